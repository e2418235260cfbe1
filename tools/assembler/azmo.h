#pragma once
// The assembler azmo: its run state, reader, name tables, expression parser and statement loop.
// One AzmoState is the whole of a run; the program makes one, tests make one per case.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cmdline/tooldiagnostics.h"
#include "objformat/kvax/kvax.h"
#include "tools/assembler/azmo_limits.h"
#include "tools/assembler/cpp/cpp.h"

namespace azmo {

// Token kinds; the decades give the operator precedence.
enum Tok : int {
    T_EOL = 1,
    T_EOF = 2,
    T_BLANK = 3,
    T_INT = 4,
    T_FLOAT_F = 5,
    T_FLOAT_D = 6,
    T_STRING = 7,
    T_DEFINED = 8,
    T_HIGH = 9,
    T_LOW = 10,
    T_UHALF = 11,
    T_LHALF = 12,
    T_DOLLAR = 13,
    T_SIZEOF = 14,
    T_STARTOF = 15,
    T_ENDOF = 16,
    T_TILDE = 17,
    T_IDENT = 18,
    T_LPAREN = 19,
    T_RPAREN = 20,
    T_LBRACKET = 21,
    T_RBRACKET = 22,
    T_FIELD = 23,
    T_BANG = 24,
    T_STAR = 31,
    T_SLASH = 32,
    T_PERCENT = 33,
    T_PLUS = 61,
    T_MINUS = 62,
    T_SHL = 91,
    T_SHR = 92,
    T_ASHR = 93,
    T_LT = 121,
    T_LE = 122,
    T_GT = 123,
    T_GE = 124,
    T_ASSIGN = 151,
    T_EQ = 152,
    T_NE = 153,
    T_AMP = 181,
    T_CARET = 211,
    T_BAR = 241,
    T_LAND = 271,
    T_LOR = 301,
    T_COLON = 331,
    T_DCOLON = 332,
    T_HASH = 333,
    T_AT = 334,
    T_COMMA = 335,
};

// How nextToken and skipBlanks read: a run of blanks as a token of its own (the first token of a
// statement), blanks skipped, or blanks skipped and full stops inside names (mnemonics: "MOV.B").
enum TokenMode : int { kBlankTokens = 0, kSkipBlanks = 1, kDottedNames = 2 };

struct InputSource {
    KVAXName name = nullptr;
    std::string text;  // the whole text of the source (a file is read at once)
    std::size_t cursor = 0;
    int32_t line = 0;
    InputSource* parent = nullptr;
};

class AzmoLexer {
public:
    ~AzmoLexer();
    int nextToken(TokenMode mode);
    int skipBlanks(TokenMode mode);
    std::string readRestOfLine();
    void skipRestOfLine();
    void readAngleName();
    const char* currentFileName() const;
    int32_t currentLine() const { return source ? source->line : 0; }
    void setPosition(int32_t line, KVAXName name);
    void pushText(std::string text, KVAXName name, int32_t line);
    bool includeFile(const std::string& path, bool angleForm);
    void rewind(int32_t line);
    void closeSource();
    std::ostream& error();
    std::ostream& warning();
    // Counts nothing; the caller ends the run (stopRun).
    std::ostream& fatal();
    // The same at another position of the source (a directive's line, read before its block).
    std::ostream& errorAt(const char* name, int32_t line);
    std::ostream& warningAt(const char* name, int32_t line);

    int kind = T_EOF;
    KVAXName text = nullptr;
    int32_t value = 0;
    double floatValue = 0;
    std::set<std::string> includedFiles;
    InputSource* source = nullptr;
    int level = 0;
    bool warningsEnabled = true;
    bool warningsAreErrors = false;
    bool fileMarkers = false;
    bool rawStrings = false;  // a backslash in a string is an ordinary character

private:
    int cur();  // the current character, -1 at end of input (fetches a line when needed)
    void advance() { ++pos; }
    int peek(std::size_t ahead);  // a character further on in the current line (0 past it)
    bool readLine();
    void popSource();
    void emitFileMarker(KVAXName name);
    void lexNumber();
    void lexFloat(std::string digits);
    int escape();
    void gatherName(std::string& out, bool dots);

    std::string line;
    std::size_t pos = 0;
    bool atEnd = false;
    int lastKind = 0;  // the kind of the previous token, for the field-selection full stop
};

// A replayed text: the compiled body of a macro (or of a .REPTI/.REPTC block).
enum MacroPieceKind : int {
    kParameterPiece = 0,        // the text of argument `index`
    kLiteralPiece = 1,          // `text` itself
    kExpansionNumberPiece = 2,  // the expansion counter in decimal
    kSymbolValuePiece = 3,      // the constant value of the symbol named `text`
};
struct MacroPiece {
    MacroPieceKind kind;
    int index = 0;
    std::string text;
};

struct AzmoMacro {
    std::string name;
    KVAXName fileName = nullptr;
    int32_t line = 0;
    int32_t parameterCount = 0;
    std::vector<MacroPiece> pieces;
};

enum RepeatKind : int { kRept = 0, kLoop = 1, kReptI = 2 /* .REPTI and .REPTC */ };
struct RepeatBlock {
    RepeatKind kind;
    KVAXName fileName = nullptr;
    int32_t line = 0;
    int32_t remaining = 0;
    KVAXExpr* condition = nullptr;
    std::shared_ptr<AzmoMacro> macro;
    std::vector<std::string> arguments;
    std::size_t nextArgument = 0;
};

// The base of every statement parser: parse() runs with the first token after the keyword read.
class AzmoParser {
public:
    virtual void parse() = 0;
    // A string operand taken as written, backslashes and all (file names made on Windows).
    virtual bool rawStringOperand() const { return false; }
    virtual ~AzmoParser() = default;
};

// The assembler's typed expression: an inner expression and its type; it never reaches a file.
class KVAXTypeExpr : public KVAXExpr {
public:
    KVAXTypeExpr(KVAXExpr* inner, KVAXType* t) : inner(inner) { type = t; }
    void setMark(bool flag) override
    {
        marked = flag;
        inner->setMark(flag);
    }
    bool isConstant() override { return inner->isConstant(); }
    bool equals(KVAXExpr* other) override { return inner->equals(other); }
    KVAXValue evaluate() override { return inner->evaluate(); }
    std::string text() override { return inner->text(); }
    void write(KVAXWriter& writer) override { inner->write(writer); }
    KVAXExpr* inner;
};
// The expression a model object may hold: typed expressions give their inner one.
KVAXExpr* plain(KVAXExpr* e);

class ExprListInitialiser {
public:
    virtual ~ExprListInitialiser() = default;
    virtual void emit(KVAXExpr* expression, KVAXType* type) = 0;
    // False (reported) when the type has too many elements to initialise: nothing is emitted then.
    bool initialise(std::vector<KVAXExpr*> list, KVAXType* type);

private:
    int walk(KVAXType* type);
    std::vector<KVAXExpr*> items;
    std::size_t used = 0;
    std::unordered_map<KVAXType*, int64_t> counted;  // scalar elements of the types met
};

class SearchFile {
public:
    virtual ~SearchFile() = default;
    void add(const std::string& directory) { directories.push_back(directory); }
    // Reads the first directory/name that is a file we can read, and records its full path. False
    // when there is none, or when a file found cannot be read (`why` says so: too large, a read
    // error), which ends the search.
    bool open(const std::string& name, std::string& contents, InputError& why);
    std::vector<std::string> directories;
    std::string fullPath;
};
// A file found that cannot be read: one too large, or one whose reading failed.
inline bool unreadable(const InputError& why)
{
    return why.status == InputStatus::TooLarge || why.status == InputStatus::ReadFailed;
}
// The name with every "\\" made "/": both separate path components.
std::string slashes(const std::string& name);
// Absolute form of a file name, separators "/".
std::string fullPathOf(const std::string& name);
// Reads a whole file through the run's reader (AzmoState::reader).
bool readFile(const std::string& path, std::string& contents, InputError& why);

// The conditional stack's entries: sets of these bits.
enum ConditionBits : int {
    kBranchAssembled = 1,
    kBranchSkipped = 2,
    kBranchTaken = 4,  // a branch of this block has been assembled
    kElseSeen = 8,
};
// The entries that occur.
enum ConditionState : int {
    kAssembling = kBranchAssembled | kBranchTaken,                  // 5
    kSkipping = kBranchSkipped,                                     // 2
    kSkippingAfterTaken = kBranchSkipped | kBranchTaken,            // 6
    kElseAssembling = kElseSeen | kBranchTaken | kBranchAssembled,  // 13
    kElseSkipping = kElseSeen | kBranchTaken | kBranchSkipped,      // 14
};

// Everything one run of the assembler holds.
struct AzmoState {
    explicit AzmoState(ToolDiagnostics& diagnostics);
    ~AzmoState();
    AzmoState(const AzmoState&) = delete;
    AzmoState& operator=(const AzmoState&) = delete;

    ToolDiagnostics& diagnostics;
    ObjectPool pool;
    ObjectPool* previousPool = nullptr;
    AzmoState* previousState = nullptr;
    KVAXModule* module = nullptr;
    AzmoLexer lexer;

    // keyword table
    std::unordered_map<KVAXName, AzmoParser*> keywords;
    std::unordered_map<KVAXName, bool> always;
    std::vector<std::unique_ptr<AzmoParser>> parsers;
    std::unordered_map<KVAXName, int> operatorKeywords;
    std::unordered_map<KVAXName, KVAXType*> types;
    KVAXType* typeByte = nullptr;
    KVAXType* typeWord = nullptr;
    KVAXType* typeLong = nullptr;

    std::vector<KVAXScope*> scopes;  // newest last; the module at the bottom
    std::map<std::string, std::shared_ptr<AzmoMacro>> macros;
    int32_t expansionCounter = 0;
    std::vector<RepeatBlock> repeats;
    std::vector<int> conditionals;  // ConditionState entries, newest last

    KVAXSection* currentSection = nullptr;
    bool assembling = true;
    bool endSeen = false;
    bool noOptimise = false;
    bool msp430x = false;
    bool debugInfo = false;
    bool linkIfOpen = false;
    KVAXFilename* currentFileMarker = nullptr;
    std::string sectionCode, sectionData, sectionZeroed, sectionConst, sectionVectors;
    SearchFile userSearch, systemSearch;
    // Every file of the run is read through this, the preprocessor's files too; tests and the
    // fuzzer put their own in its place.
    cpp::CppFileReader reader = cpp::readSourceFile;
    KVAXName sfrb = nullptr, sfrw = nullptr;
    std::string lastFile;  // where the last input file ended, for the checks after it
    int32_t lastLine = 0;

    // statement state
    KVAXName pendingLabel = nullptr;
    bool labelHadColon = false;
    KVAXSymbol* labelSymbol = nullptr;
    KVAXMarker* labelMarker = nullptr;
    KVAXMarker* locationMarker = nullptr;
    std::string keyword;
    int exprDepth = 0;

    // The work of the run against its budgets (azmo_limits.h); tests and the fuzzer lower them.
    int64_t linesRead = 0;
    int64_t lineBudget = kMaxLinesRead;
    int64_t itemsMade = 0;
    int64_t itemBudget = kMaxItems;
    int64_t expansionBytes = 0;
    int64_t expansionBudget = kMaxExpansionBytes;
    // Bytes that the sizing directives put in each section (an origin sets the position), against
    // the address space; instructions and data, a few bytes each, are the items budget's and the
    // linker's to bound.
    struct SectionBytes {
        int64_t bytes = 0;
        bool reported = false;
    };
    std::unordered_map<const KVAXSection*, SectionBytes> sectionBytes;
};

extern AzmoState* az;  // the current run
inline AzmoLexer& lex() { return az->lexer; }

// ---- start-up (statement loop and tables)
void startUp();
void registerKeyword(const char* keyword, AzmoParser* parser, bool always);
void registerDirective(const char* keyword, AzmoParser* parser, bool always);
void registerDirectives();  // the directive table and the built-in types
void registerMSP430();      // register names and mnemonic table

// ---- the run's budgets
// Reports the fatal text at the current source position and ends the run (ToolExit, status 1).
[[noreturn]] void stopRun(const std::string& text);
// Appends an item to a section, within the item budget; every item of the run goes in this way.
void appendItem(KVAXSection* section, KVAXInsn* item);
// The current section grows by `bytes` (reserved, filled or included), or its position becomes an
// origin; beyond the address space it is reported once.
void sectionBytes(int64_t bytes, bool origin);

// ---- statement loop and shared services
void statementLoop();
void defineLabelHere();
void checkNoLabel();
bool requireSection();
void emitItem(KVAXInsn* item);
void selectSection(const std::string& name, uint32_t kind);
void updateAssembling();
bool atStatementEnd();    // end of line or of input
bool insideDefinition();  // a structure or procedure is open

// ---- symbols, macros, repeats
KVAXSymbol* findSymbol(KVAXName name);
KVAXSymbol* findInModule(KVAXName name);
KVAXSymbol* newSymbol(KVAXName name);
KVAXSymbol* newSymbolIn(KVAXScope* scope, KVAXName name);
KVAXExpr* symbolReference(KVAXName name);
void defineRegister(const char* name, int number);
void defineConstantSymbol(KVAXName name, int64_t value);
void undefineSymbol(KVAXName name);
void removeName(KVAXScope* scope, KVAXName name);
bool sectionExists(KVAXName name);
void compileMacroBody(AzmoMacro& macro, const std::string& body, const std::vector<std::string>& parameterNames);
std::string expandMacro(AzmoMacro& macro, const std::string& argumentText);
bool invokeMacro(KVAXName name);
std::vector<std::string> splitList(const std::string& text, bool characterMode);
void startRept(const std::string& body, int32_t count, KVAXName fileName, int32_t line);
void startLoop(const std::string& body, KVAXExpr* condition, KVAXName fileName, int32_t line);
void startReptI(std::shared_ptr<AzmoMacro> macro, std::vector<std::string> arguments, KVAXName fileName, int32_t line);
void endRepeatPass();

// ---- expressions and types
KVAXExpr* parseExpression();
KVAXExpr* parsePrimary();
int parseRegister();
KVAXExpr* parseRegisterOrExpression();
void parseExpressionList(std::vector<KVAXExpr*>& list, bool stringsAllowed);
bool checkAbsolute(KVAXExpr* expression, const std::string& keyword);
KVAXType* parseType();
KVAXType* defineSimpleType(const char* name, int32_t kind, int32_t size);
void enterType(KVAXType* type);
void fillOperatorKeywords();
// The token kind after the operator-keyword mapping.
int mappedKind();
KVAXConstExpr* constant(int64_t value);

}  // namespace azmo
