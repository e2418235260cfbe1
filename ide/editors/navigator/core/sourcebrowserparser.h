#pragma once
// The source navigator's declaration parser: one C or C++ source read into a root container, with
// the functions and methods (and their arguments), variables and data members, classes and
// structures (with their bases and members) and namespaces it declares, each with the file and
// lines of its declaration and definition and the block comment written just above it.
//
// A forgiving recogniser, not a compiler: it passes over what it does not recognise (function
// bodies, enumerations, unions, initial values, typedefs of anything but structures, template
// headers, preprocessor lines) and never stops on an error. Three kinds of problem go to the log
// as diagnostics of kind 4 with one-based lines: "Bad struct declaration", "Bad namespace
// identifier", "Method <name> not found in class <class>" and "Class <class> not found".
//
// A file parsed again first has its entries removed; a class met again (in another file, or twice)
// is the same class: its methods merge by signature and its data members by name. Namespaces,
// classes and structures nested deeper than kMaxNesting are passed over.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "ide/editors/navigator/core/sourcebrowserobject.h"

class DiagnosticData;
class SourceBrowserCTokenizer;

// Where the parser and the navigator report: the build system's output log (BuildLog) in the IDE.
class SourceBrowserLog {
public:
    virtual ~SourceBrowserLog() = default;
    virtual void clear() = 0;
    // A nested group line; flags as the log's groups take them.
    virtual void beginGroup(const QString& text, int flags) = 0;
    virtual void endGroup() = 0;
    virtual void addMessage(const QString& text, int flags) = 0;
    virtual void addResult(const DiagnosticData& diagnostic, int flags) = 0;
};

class SourceBrowserCParser {
public:
    // The log may be null: then nothing is reported.
    SourceBrowserCParser(SourceBrowserContainer* root, SourceBrowserLog* log);
    ~SourceBrowserCParser();

    // The file, read through the one reader, in a log group "Parsing <file name>"; false (nothing
    // changed but the file's former entries) when it cannot be read.
    bool parseFile(const QString& path);
    // A text (an editor's document), without a log group.
    bool parseText(const QString& text, const QString& fileName);

private:
    using Token = SourceBrowserCToken;
    using Shared = std::shared_ptr<SourceBrowserContainer>;

    void parse(const QByteArray& bytes);
    void read();
    int line() const;
    void push();
    Token pop();
    int lastCode() const { return stack.empty() ? -1 : stack.back().code; }
    QString lastText() const { return stack.empty() ? QString() : stack.back().text; }
    void skipBlock();
    void skipToSemicolon();
    void skipAngles();
    void attachComment(SourceBrowserObject& entry) const;
    void report(const QString& text, int oneBasedLine);
    static bool isSpecifier(int token);
    void addVariable(SourceBrowserContainer* c, std::shared_ptr<SourceBrowserVariable> v);
    SourceBrowserContainer* findClass(const QString& path) const;
    SourceBrowserContainer* findNamespacePath(const QString& path) const;

    void specifiers(SourceBrowserContainer* c);
    void namespaceLevel(SourceBrowserContainer* c);
    void declaration(SourceBrowserContainer* c);
    void function(SourceBrowserMethod& m, bool isOperator);
    QString functionName(bool isOperator);
    void outOfClassDefinition(SourceBrowserContainer* c, bool isOperator);
    void classDefinition(SourceBrowserContainer* c);
    void severalVariables(SourceBrowserContainer* c);
    void oneVariable(SourceBrowserVariable& v);
    void namespaceDefinition(SourceBrowserContainer* c);
    void cStructure(SourceBrowserContainer* c);
    void cStructureBody(SourceBrowserContainer* s);
    void arguments(SourceBrowserMethod& m);
    Shared classHead();
    void baseList(SourceBrowserContainer* s);
    void classBody(SourceBrowserContainer* k);
    bool classMember(SourceBrowserContainer* k);
    void declarator(SourceBrowserVariable& v);
    void addClassTo(SourceBrowserContainer* c, SourceBrowserContainer* cls, const Shared& held);
    static SourceBrowserMethod* mergeable(const SourceBrowserContainer* c, const SourceBrowserMethod& m);
    static void rescope(SourceBrowserContainer* c, int level);

    SourceBrowserContainer* root;
    SourceBrowserLog* log;
    std::unique_ptr<SourceBrowserCTokenizer> tokenizer;
    int token = -1;
    QString fileName;
    int access = 0;
    std::vector<Token> stack;
    bool staticFlag = false;
    int startLine = -1;
    // The current '}' closed a block that was skipped (not the body being read).
    bool braceSkipped = false;
    int depth = 0;
};
