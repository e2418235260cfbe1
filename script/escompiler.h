#pragma once
// The compiler: lexer, recursive-descent parser building ESNode trees, and the code generator.
// One ESCompiler serves one evaluate or one Function construction.
#include "script/escode.h"
#include "script/escontext.h"

#include <QHash>
#include <QString>

#include <deque>
#include <vector>

// Token codes: characters below 128 stand for themselves.
enum ESToken : int {
    T_EOF = 128,
    T_ANDASSIGN = 129,
    T_ORASSIGN,
    T_XORASSIGN,
    T_SHLASSIGN,
    T_SHRASSIGN,
    T_USHRASSIGN,
    T_ADDASSIGN,
    T_SUBASSIGN,
    T_MULASSIGN,
    T_DIVASSIGN,
    T_MODASSIGN,
    T_OROR = 140,
    T_ANDAND,
    T_IDENT3,
    T_NIDENT3,
    T_EQ,
    T_NE,
    T_LE,
    T_GE,
    T_SHL,
    T_SHR,
    T_USHR,
    T_INC,
    T_DEC,
    T_NUMBER = 153,
    T_NAME = 159,
    T_STRING = 161,
    T_THIS = 162,
    T_TYPEOF,
    T_DELETE,
    T_VOID,
    T_WHILE,
    T_FOR,
    T_BREAK,
    T_CONTINUE,
    T_WITH,
    T_RETURN,
    T_FUNCTION,
    T_VAR,
    T_IF,
    T_ELSE,
    T_IN,
    T_NEW,
    T_CASE,
    T_DEFAULT,
    T_SWITCH,
    T_TRUE,
    T_FALSE,
    T_NULL,
    // node kinds only
    N_POSTINC = 186,
    N_POSTDEC,
    N_NEG,
    N_POS,
    N_CALL = 190,
    N_FORIN = 192,
    N_ARRAY = 195,
    N_OBJECT = 196,
    N_ELISION = 197,
    N_LABEL = 198,
    T_CATCH = 199,
    T_CLASS,
    T_CONST,
    T_DEBUGGER,
    T_DO,
    T_ENUM,
    T_EXPORT,
    T_EXTENDS,
    T_FINALLY,
    T_IMPORT,
    T_SUPER,
    T_THROW,
    T_TRY,
    N_TRY = 212,
    N_SEQ = 59,   // statement list
    N_PROP = 58,  // property of an object initialiser
};

struct ESFunctionInfo;

struct ESNode {
    int kind = 0;
    int line = 0;
    int depth = 1;
    bool declaration = false;  // a hoisted function declaration
    double number = 0;
    ESAtom* name = nullptr;
    ESNode* a = nullptr;
    ESNode* b = nullptr;
    ESNode* c = nullptr;
    ESNode* d = nullptr;
    std::vector<ESNode*> list;
    ESFunctionInfo* fn = nullptr;
    // Generator state of statements.
    std::vector<uint32_t> breaks;
    std::vector<uint32_t> continues;
};

struct ESFunctionInfo {
    ESCode* code = nullptr;
    ESFunctionInfo* parent = nullptr;
    ESNode* body = nullptr;
    ESAtom* name = nullptr;
    uint32_t childIndex = 0;    // position in the parent's function table
    bool dynamicScope = false;  // written inside with or catch: free names are looked up by name
};

class ESCompiler {
public:
    explicit ESCompiler(ESContext* context);
    ~ESCompiler();
    ESCompiler(const ESCompiler&) = delete;
    ESCompiler& operator=(const ESCompiler&) = delete;

    void setSource(const QString& text);
    ESCode* compileProgram();
    ESObject* compileFunction(const QString& parameters, const QString& body);
    static QString tokenName(int token);

private:
    friend struct ESGenerator;
    // lexer
    int nextToken();
    int peekToken();
    int lexToken();
    void expect(int token);
    void expectSemicolon();
    void readNumber(QChar first);
    void readString(QChar quote);
    [[noreturn]] void syntaxError(const QString& text);
    bool labelFollows();

    // parser
    ESNode* node(int kind, ESNode* a = nullptr, ESNode* b = nullptr, ESNode* c = nullptr, ESNode* d = nullptr);
    std::vector<ESNode*> parseStatementList(int end);
    ESNode* parseStatement();
    ESNode* parseBlock();
    ESNode* parseVar(bool inFor, int* count);
    ESNode* parseIf();
    ESNode* parseFor();
    ESNode* parseSwitch();
    ESNode* parseTry();
    ESNode* parseFunction(bool declaration);
    ESNode* parseExpression();
    ESNode* parseAssignment();
    ESNode* parseConditional();
    ESNode* parseOr();
    ESNode* parseAnd();
    ESNode* parseBinary(int level);
    ESNode* parseUnary();
    ESNode* parsePostfix();
    ESNode* parseMember();
    ESNode* parsePrimary();
    ESNode* parseArray();
    ESNode* parseObject();
    void declareVariable(ESAtom* name, uint32_t flags, bool fresh);
    ESAtom* newName();
    void enter();
    void leave() { --nesting; }

    ESContext* c;
    QString source;
    qsizetype pos = 0;
    int line = 1;
    int tokenLine = 1;
    bool newline = false;
    int pushedBack = -1;
    int pushedLine = 0;
    bool pushedNewline = false;
    double tokenNumber = 0;
    ESAtom* tokenAtom = nullptr;
    double pushedNumber = 0;
    ESAtom* pushedAtom = nullptr;
    int withDepth = 0;
    int functionDepth = 0;
    int nesting = 0;

    ESFunctionInfo* current = nullptr;  // null at top level
    ESCode* currentCode = nullptr;
    std::deque<ESNode> nodes;
    std::deque<ESFunctionInfo> functions;
    std::vector<ESFunctionInfo*> toGenerate;
    std::vector<ESCode*> made;  // every code made here, handed to the context's heap at the end
};

// Generates one function or the program from its tree.
void generateFunction(ESCompiler* compiler, ESContext* c, ESFunctionInfo* fn);
void generateProgram(ESCompiler* compiler, ESContext* c, ESCode* code, const std::vector<ESNode*>& program);
