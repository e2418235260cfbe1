/*
 * Turns the token stream of one C or C++ source into entries of a container tree: namespaces,
 * classes, structures, methods and variables with their positions and comments. parse() drives it:
 * each token at file level goes to specifiers() or namespaceLevel(), which hand over to the
 * routines for declarations, classes and namespaces, and these recurse for nested bodies. The
 * routines share the current token, a stack of words not yet interpreted, startLine, access,
 * staticFlag and depth. A declaration is gathered on the stack up to its punctuation and then
 * taken apart from the end, where the name stands. Line numbers are kept zero-based and raised by
 * one only for reports.
 */
#include "ide/editors/navigator/core/sourcebrowserparser.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "buildsystem/diagnostics.h"
#include "core/base/inputfile.h"
#include "ide/editors/navigator/core/navigator_limits.h"
#include "ide/editors/navigator/core/sourcebrowsertokenizer.h"

using namespace sbtoken;

namespace {

// The group flags of a file's group in the log, and the kind of every problem reported.
constexpr int kFileGroupFlags = 0x5000;
constexpr int kProblemKind = 4;

}  // namespace

SourceBrowserCParser::SourceBrowserCParser(SourceBrowserContainer* root, SourceBrowserLog* log) : root(root), log(log) {}

SourceBrowserCParser::~SourceBrowserCParser() = default;

// The path is removed from the tree before the read is tried, so when the file can't be read or
// exceeds kMaxSourceFileBytes the call returns false with its earlier entries already given up.
bool SourceBrowserCParser::parseFile(const QString& path)
{
    fileName = path;
    root->removeFile(path);
    std::string bytes;
    if (!readRegularFile(QFile::encodeName(path).toStdString(), bytes, nullptr, kMaxSourceFileBytes))
        return false;
    if (log)
        log->beginGroup(QStringLiteral("Parsing ") + QFileInfo(path).fileName(), kFileGroupFlags);
    // fromRawData() makes no copy, so bytes has to outlive the parse. It does: parse() drops the
    // tokenizer before it returns.
    parse(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    if (log)
        log->endGroup();
    return true;
}

bool SourceBrowserCParser::parseText(const QString& text, const QString& name)
{
    fileName = name;
    root->removeFile(name);
    parse(text.toLatin1());
    return true;
}

// ---- wording of the steps: read, push, pop, skip

void SourceBrowserCParser::read()
{
    token = tokenizer->nextToken();
    // The flag describes only the current token, so reading on clears it. skipBlock() sets it
    // after its last read() for this reason.
    braceSkipped = false;
}

int SourceBrowserCParser::line() const { return tokenizer->tokenLine() - 1; }

void SourceBrowserCParser::push() { stack.push_back({tokenizer->tokenText(), token}); }

SourceBrowserCParser::Token SourceBrowserCParser::pop()
{
    // An empty stack yields a default token instead of failing. A "virtual" followed directly by
    // '(' reaches this, gets an empty name, and classMember() then drops the entry.
    if (stack.empty())
        return {};
    Token t = std::move(stack.back());
    stack.pop_back();
    return t;
}

void SourceBrowserCParser::skipBlock()
{
    // Expects the opening '{' as the current token and ends with its matching '}' current, not the
    // token after it. For "{ a { b } }" the count runs 1, 2, 1, 0. If the input ends first, End
    // stays current and braceSkipped stays false.
    for (int open = 1; open > 0;) {
        read();
        if (token == End)
            return;
        if (token == '{')
            ++open;
        else if (token == '}')
            --open;
    }
    // Tells cStructureBody() that this '}' closed a skipped block and not the structure itself.
    braceSkipped = true;
}

void SourceBrowserCParser::skipToSemicolon()
{
    // The current token is tested before anything is read, so a call made on a ';' stays there.
    // Braces aren't counted: "enum { A, B };" runs through the '}' to the ';' behind it.
    while (token != ';' && token != End)
        read();
}

void SourceBrowserCParser::skipAngles()
{
    // Starts with '<' as the current token and stops on the '>' that matches it, which is left
    // current for the caller to pass over.
    for (int open = 1; open > 0;) {
        read();
        if (token == End)
            return;
        if (token == '<')
            ++open;
        else if (token == '>')
            --open;
    }
}

void SourceBrowserCParser::attachComment(SourceBrowserObject& entry) const
{
    const int commentLine = tokenizer->commentLine();
    if (commentLine < 0 || entry.declarationLine < 0)
        return;
    const int distance = entry.declarationLine - commentLine;
    if (distance >= 0 && distance <= 1)
        entry.comment = tokenizer->lastComment();
}

void SourceBrowserCParser::report(const QString& text, int oneBasedLine)
{
    if (log)
        log->addResult(DiagnosticData(Path(fileName), oneBasedLine, -1, text, kProblemKind), 0);
}

// The main loops of a file, a namespace and a class use this to choose specifiers() over their own
// handling. A token listed here without a case in specifiers() is simply passed over.
bool SourceBrowserCParser::isSpecifier(int t)
{
    return t == Extern || t == Union || t == Static || t == Enum || t == Typedef || t == Template || t == Throw;
}

// In a class or structure the newest entry of a name replaces the older ones; in a namespace it is
// added beside them.
void SourceBrowserCParser::addVariable(SourceBrowserContainer* c, std::shared_ptr<SourceBrowserVariable> v)
{
    // A class met again takes each data member once.
    if (c->kind == SourceBrowserObject::Class || c->kind == SourceBrowserObject::Structure)
        while (SourceBrowserVariable* old = c->findVariable(v->entryName))
            c->removeVariable(old);
    c->addObject(std::move(v));
}

SourceBrowserContainer* SourceBrowserCParser::findNamespacePath(const QString& path) const
{
    SourceBrowserContainer* at = root;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        // Each part is looked up inside the one found before, so 'A.B' needs A under the root and
        // B under A. The first part missing ends the search.
        at = at->findNamespace(part);
        if (!at)
            return nullptr;
    }
    return at == root ? nullptr : at;
}

SourceBrowserContainer* SourceBrowserCParser::findClass(const QString& path) const
{
    // A class named from inside its namespace ("using namespace"): the last one whose qualified
    // name ends in the path.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString simple = dot < 0 ? path : path.mid(dot + 1);
    // The leading '.' makes the match stop at a whole name: 'B.C' fits 'A.B.C' but not 'A.XB.C'. A
    // class whose full name is just 'B.C' isn't matched here; outOfClassDefinition() has tried
    // that with findClassPath() before.
    const QString tail = QLatin1Char('.') + path;
    SourceBrowserContainer* found = nullptr;
    for (SourceBrowserContainer* k : root->classes())
        if (k->entryName == simple && k->qualifiedName().endsWith(tail))
            found = k;
    return found;
}

SourceBrowserMethod* SourceBrowserCParser::mergeable(const SourceBrowserContainer* c, const SourceBrowserMethod& m)
{
    // Functions of one signature defined in two files (static helpers, a main of each program) are
    // two functions: a definition merges only with an entry that has none from another file.
    for (SourceBrowserMethod* r : c->methodsWithName(m.entryName))
        if (r->sameAs(&m) &&
            !(m.hasDefinition() && r->hasDefinition() && r->definitionFile != m.definitionFile))
            return r;
    return nullptr;
}

// Writes the qualified name of c into the scope of its members. Needed after a structure is
// renamed, because members take their scope while the body is parsed and a typedef name comes only
// after the '}'.
void SourceBrowserCParser::rescope(SourceBrowserContainer* c, int level)
{
    const QString qualified = c->qualifiedName();
    const auto place = [&](SourceBrowserObject* e) { e->scope = qualified; };
    for (SourceBrowserVariable* v : c->variables())
        place(v);
    for (SourceBrowserMethod* m : c->methods())
        place(m);
    if (level >= kMaxNesting)
        return;
    for (SourceBrowserContainer* s : c->structures()) {
        // The scope is set before the recursion, since the nested call builds its own qualified
        // name from it.
        place(s);
        rescope(s, level + 1);
    }
}

// Files a class under its namespace or outer class as well, sharing the object that the root
// holds. A class is never put into itself nor twice into the same container.
void SourceBrowserCParser::addClassTo(SourceBrowserContainer* c, SourceBrowserContainer* cls, const Shared& held)
{
    if (c && held && c != cls && !c->holds(cls))
        c->addObject(held);
}

// ---- A: the file

void SourceBrowserCParser::parse(const QByteArray& bytes)
{
    root->noteFile(fileName);
    tokenizer = std::make_unique<SourceBrowserCTokenizer>(bytes);
    // Each parse starts from fresh state, so an earlier file that ended in the middle of a
    // declaration leaves no words, access or static flag behind for this one.
    token = -1;
    access = 0;
    staticFlag = false;
    startLine = -1;
    depth = 0;
    stack.clear();
    for (;;) {
        read();
        if (token == End)
            break;
        startLine = line();
        if (isSpecifier(token))
            specifiers(root);
        else
            namespaceLevel(root);
    }
    stack.clear();
    tokenizer.reset();
}

// ---- B: specifiers

void SourceBrowserCParser::specifiers(SourceBrowserContainer* c)
{
    switch (token) {
    case Extern:
        // The token after "extern" (or after its language string) is passed over by the caller.
        read();
        // For extern "C" { the '{' ends up current and the caller's next read() goes past it, so
        // the declarations inside are filed as if the block weren't there. For "extern int n;" the
        // type word is passed over; the lone n then has nothing before it, declarator() gives it
        // no name, and no variable is recorded.
        if (token == String)
            read();
        break;
    case Union:
        read();
        if (token == Identifier)
            read();
        if (token == '{')
            skipBlock();
        break;
    case Static:
        // Only noted here. The declaration that follows copies the flag into its method, and
        // declaration() clears it at its end, so it covers one declaration.
        staticFlag = true;
        break;
    case Enum:
        skipToSemicolon();
        break;
    case Typedef:
        read();
        if (token == Union) {
            read();
            if (token == Identifier)
                read();
            if (token == '{')
                skipBlock();
        } else if (token == Enum) {
            skipToSemicolon();
        } else if (token == Struct) {
            // Comes back with the token after the '}' current, normally the typedef name or the
            // ';'. The skip below then finishes the statement.
            cStructure(c);
        }
        if (token != End)
            skipToSemicolon();
        stack.clear();
        break;
    case Template: {
        // The header up to the '>' that closes its first '<'.
        int open = 0;
        bool opened = false;
        for (;;) {
            read();
            if (token == End)
                break;
            if (token == '<') {
                ++open;
                opened = true;
            } else if (token == '>' && opened && --open == 0) {
                break;
            }
        }
        break;
    }
    default:
        break;
    }
}

// ---- C: a declaration at namespace level

void SourceBrowserCParser::namespaceLevel(SourceBrowserContainer* c)
{
    // The routines called here share one contract: they leave the last token they used as the
    // current one, and the loop that called them reads on. Reading one token further in any of
    // them would make that loop lose a token.
    switch (token) {
    case '{':
        skipBlock();
        break;
    case Class:
    case Struct:
        classDefinition(c);
        break;
    case Const:
    case Identifier:
        declaration(c);
        break;
    case Namespace:
        namespaceDefinition(c);
        break;
    default:
        break;
    }
}

// ---- D: a declaration

void SourceBrowserCParser::declaration(SourceBrowserContainer* c)
{
    bool several = false;
    bool isOperator = false;
    bool qualified = false;
    // Words are pushed from the current token up to the first '(', ';' or '=', which stays
    // current. That token, with the flags gathered on the way, decides what the declaration is.
    push();
    for (;;) {
        read();
        if (token == End)
            break;
        // After "operator" the characters '=', '<' and '(' may belong to the symbol, so the usual
        // stops are off. In "operator()(int)" the first '(' follows Operator and is pushed, then
        // ')' is pushed, and the second '(' ends the loop as the start of the argument list.
        if (!isOperator) {
            if (token == '(' || token == ';' || token == '=')
                break;
            if (token == '<') {
                skipAngles();  // template arguments: nothing of them is kept
                continue;
            }
        } else if (token == '(' && lastCode() != Operator) {
            break;
        }
        if (token == ',')
            several = true;
        else if (token == Operator)
            isOperator = true;
        else if (token == Scope)
            qualified = true;
        push();
    }
    if (token == End || token == '{') {
        stack.clear();
    } else if (token == '(' && qualified) {
        outOfClassDefinition(c, isOperator);
    } else if (token == '(') {
        auto m = std::make_shared<SourceBrowserMethod>();
        function(*m, isOperator);
        if (!m->entryName.isEmpty()) {
            if (SourceBrowserMethod* r = mergeable(c, *m)) {
                // A declaration and a definition met apart become one entry.
                if (m->definitionLine < 0) {
                    m->definitionFile = r->definitionFile;
                    m->definitionLine = r->definitionLine;
                    m->definitionEndLine = r->definitionEndLine;
                }
                if (m->declarationLine < 0) {
                    m->declarationFile = r->declarationFile;
                    m->declarationLine = r->declarationLine;
                    m->declarationEndLine = r->declarationEndLine;
                }
                if (m->comment.isEmpty())
                    m->comment = r->comment;
                // r is a plain pointer to an entry of c, so what is needed from it has been copied
                // before it is removed.
                c->removeMethod(r);
            }
            c->addObject(m);
        }
    } else if (qualified) {
        stack.clear();  // a member defined outside its class, a qualified type
    } else if (several) {
        severalVariables(c);
    } else {
        auto v = std::make_shared<SourceBrowserVariable>();
        oneVariable(*v);
        if (!v->entryName.isEmpty())
            addVariable(c, v);
    }
    staticFlag = false;
}

// ---- E: a function

QString SourceBrowserCParser::functionName(bool isOperator)
{
    // The name is the last word pushed; what remains on the stack is the type. For "T operator +"
    // the result is "+" alone, and "operator" itself is popped and dropped, leaving T.
    if (!isOperator)
        return pop().text;
    // The operator's symbol: what follows "operator", without blanks.
    QString name;
    while (!stack.empty() && lastCode() != Operator)
        name = pop().text + name;
    pop();
    return name;
}

// Expects '(' as the current token and the type and name on the stack. Afterwards the current
// token is the '}' of the body or, for a declaration, the token after the signature. In "= 0;" the
// remaining tokens are passed over one at a time by the class loop.
void SourceBrowserCParser::function(SourceBrowserMethod& m, bool isOperator)
{
    m.entryName = functionName(isOperator);
    QString type;
    for (const Token& t : stack)
        type += t.text + QLatin1Char(' ');
    // Must be empty before arguments() runs, because each argument is gathered on the same stack
    // and would otherwise start with the words of the return type.
    stack.clear();
    if (!type.isEmpty())
        m.type = type.trimmed();
    read();
    if (token != ')' && token != ';')
        arguments(m);
    m.access = access;
    m.isStatic = staticFlag;
    read();
    if (token == Const) {
        m.isConst = true;
        read();
    }
    if (token == ':')
        while (token != '{' && token != End)  // a constructor's initialiser list
            read();
    if (token == Throw) {
        while (token != ')' && token != End)
            read();
        read();
    }
    if (token == Interrupt) {
        m.isInterrupt = true;
        read();
        if (token == '[') {
            while (token != ']' && token != End)
                read();
            read();
        }
    }
    // A body makes this a definition, anything else a declaration; only one set of positions is
    // written. startLine is the line where the declaration began, set by the surrounding loop,
    // while line() is now that of the closing '}' or of the token after the signature.
    if (token == '{') {
        skipBlock();
        m.definitionLine = startLine;
        m.definitionFile = fileName;
        m.definitionEndLine = line();
    } else {
        m.declarationFile = fileName;
        m.declarationLine = startLine;
        m.declarationEndLine = line();
    }
    attachComment(m);
}

// ---- F: an out-of-class definition

void SourceBrowserCParser::outOfClassDefinition(SourceBrowserContainer* c, bool isOperator)
{
    // Taken while '(' is current, since function() moves on to the end of the body.
    const int definitionLine = line();
    const QString name = functionName(isOperator);
    // The class path: the names before the last "::" ('Outer.Inner').
    while (!stack.empty() && lastCode() != Scope)
        pop();
    QString path;
    if (!stack.empty()) {
        pop();
        path = pop().text;
        // For "void Outer::Inner::f(" the first step gave 'Inner', and this loop puts 'Outer.'
        // before it. "void" stays on the stack as the return type.
        while (lastCode() == Scope) {
            pop();
            if (stack.empty())
                break;
            path = pop().text + QLatin1Char('.') + path;
        }
    }
    // The name goes back as a plain identifier for function() to pop. An operator's symbol is
    // already put together, hence the false below.
    stack.push_back({name, Identifier});
    SourceBrowserMethod m;
    function(m, false);
    // A declaration outside a class records nothing.
    if (token == ';' || m.definitionLine < 0)
        return;
    // The class by its path, then inside the enclosing namespace or class, then one named so from
    // inside its namespace; a function of a namespace likewise.
    const QString enclosing = c->qualifiedName();
    QString looked = path;
    SourceBrowserContainer* k = root->findClassPath(path);
    if (!k && !enclosing.isEmpty()) {
        looked = enclosing + QLatin1Char('.') + path;
        k = root->findClassPath(looked);
    }
    if (!k)
        k = findClass(path);
    if (!k) {
        k = findNamespacePath(path);
        if (!k && !enclosing.isEmpty())
            k = findNamespacePath(enclosing + QLatin1Char('.') + path);
    }
    if (!k) {
        report(QStringLiteral("Class ") + looked + QStringLiteral(" not found"), definitionLine + 1);
        return;
    }
    // m serves only to find the declared method. The entry in the tree keeps its own type,
    // arguments and comment and gains just the position of the body.
    SourceBrowserMethod* r = k->findMethod(m);
    if (!r) {
        report(QStringLiteral("Method ") + name + QStringLiteral(" not found in class ") + path, definitionLine + 1);
        return;
    }
    // Returns before k->definitionFile is written: a namespace may have functions defined in many
    // files, and one of them must not take over its file.
    if (k->kind == SourceBrowserObject::Namespace) {
        r->definitionFile = fileName;
        r->definitionLine = definitionLine;
        r->definitionEndLine = line();
        return;
    }
    k->definitionFile = fileName;
    r->definitionFile = fileName;
    r->definitionLine = definitionLine;
    r->definitionEndLine = line();
}

// ---- G: a class at namespace level

void SourceBrowserCParser::classDefinition(SourceBrowserContainer* c)
{
    Shared k = classHead();
    if (!k)
        return;
    // Bounds the recursion on deeply nested input. The head is already read, so the rest is
    // skipped up to the matching '}' and nothing is recorded.
    if (depth >= kMaxNesting) {
        // Too deep: passed over, bases and body.
        while (token != '{' && token != End)
            read();
        if (token == '{')
            skipBlock();
        return;
    }
    const QString written = k->scope;
    const QString enclosing = c->qualifiedName();
    // The scope for the lookup: inside a named container its name wins, and the path written in
    // the head counts only outside one. "class A::B {" at file level is looked up as A.B.
    k->scope = written.isEmpty() || !enclosing.isEmpty() ? enclosing : written;
    Shared held;
    SourceBrowserContainer* s = k->kind == SourceBrowserObject::Class ? root->findClassPath(k->qualifiedName()) : nullptr;
    // The entry is reused, so its members and links stay. Only the place of the declaration moves,
    // and the fresh k is discarded.
    if (s) {
        // Met before: the same class, declared here now.
        s->declarationLine = k->declarationLine;
        s->declarationFile = k->declarationFile;
        held = root->shareClass(s);
    } else {
        // Classes are filed at the root whatever their scope, because findClassPath() and
        // classes() are asked there. addClassTo() below adds the second link from the namespace.
        root->addObject(k);
        s = k.get();
        held = k;
    }
    s->scope = written;
    if (s->scope.isEmpty() && c != root) {
        s->scope = enclosing;
        addClassTo(c, s, held);
    } else if (!s->scope.isEmpty() && !enclosing.isEmpty()) {
        s->scope = enclosing;
        addClassTo(c, s, held);
    }
    if (token == ':')
        baseList(s);
    classBody(s);
}

// ---- H, I: variables

void SourceBrowserCParser::severalVariables(SourceBrowserContainer* c)
{
    std::vector<std::shared_ptr<SourceBrowserVariable>> kept;
    for (;;) {
        auto v = std::make_shared<SourceBrowserVariable>();
        declarator(*v);
        // Works from the last declarator back to the first. For "int a, *b" the stack is int a , *
        // b: b is named and takes the '*', the ',' is popped, then a is named and Identifier int
        // ends the loop. The common "int " is known only now, so it is put before each kept type
        // afterwards, giving "int *" and "int".
        while (!stack.empty() && lastCode() != Identifier && lastCode() != ',')
            v->type = pop().text + v->type;
        v->declarationEndLine = line();
        kept.push_back(v);
        if (stack.empty() || lastCode() == Identifier)
            break;
        pop();  // the ','
    }
    QString prefix;
    for (const Token& t : stack)
        prefix += t.text + QLatin1Char(' ');
    stack.clear();
    for (auto& v : kept) {
        if (v->entryName.isEmpty())
            continue;
        v->type = (prefix + v->type).trimmed();
        addVariable(c, v);
    }
}

void SourceBrowserCParser::oneVariable(SourceBrowserVariable& v)
{
    declarator(v);
    QString prefix;
    for (const Token& t : stack)
        prefix += t.text + QLatin1Char(' ');
    stack.clear();
    if (!prefix.isEmpty()) {
        v.type = (prefix + v.type).trimmed();
        // Where the name belongs within the type text. For "char buf[8]" the prefix "char " has 5
        // characters and the type becomes "char []", so the name goes in at 5. With nothing behind
        // the name the type is trimmed: "int n" gives "int" and position 4.
        v.namePosition = int(prefix.size());
    }
    if (token == '=')
        skipToSemicolon();
    if (token != End)
        v.declarationEndLine = line();
    else
        v.entryName.clear();
    attachComment(v);
}

// ---- J: a namespace

void SourceBrowserCParser::namespaceDefinition(SourceBrowserContainer* c)
{
    auto n = std::make_shared<SourceBrowserContainer>(SourceBrowserObject::Namespace);
    n->declarationLine = startLine;
    n->declarationFile = n->definitionFile = fileName;
    // Done before read(), which could move the tokenizer on to a later comment.
    attachComment(*n);
    read();
    if (token == '{') {
        // An unnamed namespace is called after its file, 'src/a.cpp' giving "(a.cpp)", so that the
        // unnamed namespaces of different files stay separate.
        n->entryName = QLatin1Char('(') + fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char(')');
    } else {
        n->entryName = tokenizer->tokenText();
        for (;;) {
            read();
            if (token == '{' || token == End)
                break;
            report(QStringLiteral("Bad namespace identifier"), startLine + 1);
        }
    }
    if (depth >= kMaxNesting) {
        if (token == '{')
            skipBlock();
        return;
    }
    read();
    SourceBrowserContainer* space = c->findNamespace(n->entryName);
    if (space) {
        // Met again: the namespace now declared here when it had lost its declaration.
        if (space->declarationFile.isEmpty()) {
            space->declarationFile = n->declarationFile;
            space->declarationLine = n->declarationLine;
            if (space->definitionFile.isEmpty())
                space->definitionFile = n->definitionFile;
        }
    } else {
        c->addObject(n);
        space = n.get();
    }
    ++depth;
    // The first token is already read here, so read() comes at the end of the round. It also
    // passes the '}' that a nested block left current, and only the namespace's own '}' is seen by
    // this test.
    while (token != End && token != '}') {
        startLine = line();
        if (isSpecifier(token))
            specifiers(space);
        else
            namespaceLevel(space);
        read();
    }
    --depth;
    // The end of the block that declares it, not of one that adds to it.
    if (token != End && space->declarationFile == fileName)
        space->declarationEndLine = line();
}

// ---- K: a C structure

void SourceBrowserCParser::cStructure(SourceBrowserContainer* c)
{
    while (token != '{' && token != ';' && token != End) {
        push();
        read();
    }
    if (token != '{') {
        stack.clear();
        return;
    }
    auto s = std::make_shared<SourceBrowserContainer>(SourceBrowserObject::Structure);
    s->declarationLine = startLine;
    s->declarationFile = s->definitionFile = fileName;
    if (!c->qualifiedName().isEmpty())
        s->scope = c->qualifiedName();
    // The last word before '{' is the tag, if there is one. A name after the '}' replaces it
    // further down.
    if (lastCode() == Identifier)
        s->entryName = lastText();
    // The members gather their words on the same stack, so the head must be gone before the body
    // starts.
    stack.clear();
    if (depth >= kMaxNesting) {
        skipBlock();
        // Leaves the token after the '}' current, just as the normal path does.
        read();
        return;
    }
    read();
    ++depth;
    cStructureBody(s.get());
    --depth;
    read();
    s->declarationEndLine = line();
    if (token == Identifier) {
        s->entryName = tokenizer->tokenText();  // the typedef name
        // Its members were filed before the structure had its name.
        rescope(s.get(), 0);
    }
    attachComment(*s);
    if (!s->entryName.isEmpty())
        c->addObject(s);
}

void SourceBrowserCParser::cStructureBody(SourceBrowserContainer* s)
{
    // Members are recorded as public, and the access of the surrounding class is restored at the
    // end.
    const int saved = access;
    access = SourceBrowserObject::Public;
    // A '}' ends the structure only if no skipBlock() stopped on it. In "union { int a; } u;" the
    // union's '}' is current with braceSkipped set, so the loop reads on instead of ending the
    // structure early.
    while (token != End && !(token == '}' && !braceSkipped)) {
        startLine = line();
        switch (token) {
        case Union:
            read();
            if (token == Identifier)
                read();
            if (token == '{')
                skipBlock();  // the '}' now current closes the union
            break;
        case Enum:
            skipToSemicolon();
            break;
        case Struct:
            cStructure(s);
            break;
        case Identifier:
            declaration(s);
            break;
        default:
            report(QStringLiteral("Bad struct declaration"), startLine + 1);
            break;
        }
        if (token == End || (token == '}' && !braceSkipped))
            break;
        read();
    }
    access = saved;
}

// ---- L: arguments

void SourceBrowserCParser::arguments(SourceBrowserMethod& m)
{
    // Each round gathers one argument on the stack, which oneVariable() empties again. It stops on
    // ')', ';' or End and leaves that token for function().
    for (;;) {
        bool defaultValue = false;
        while (token != ',' && token != ')' && token != ';' && token != End) {
            if (token == '=') {
                defaultValue = true;
                read();
                continue;
            }
            // In "int n = 5" everything from the '=' to the end of the argument is read but not
            // pushed, so the default value never reaches the type.
            if (defaultValue) {
                read();
                continue;
            }
            if (token != '(') {
                push();
                read();
                continue;
            }
            read();
            if (token != '*') {
                read();  // a '(' not followed by '*' goes with the token after it
                continue;
            }
            // A pointer to a function: "(*name)" then its parameter list.
            stack.push_back({QStringLiteral("("), '('});
            stack.push_back({QStringLiteral("*"), '*'});
            read();
            if (token == Identifier) {
                push();
                read();
            }
            while (token != ')' && token != ';' && token != End) {
                push();
                read();
            }
            if (token == End)
                break;
            const bool closed = token == ')';
            push();
            read();
            if (closed && token == '(') {
                // The parameter list is pushed whole, with parentheses counted, so a ',' inside
                // "void (*cb)(int, int)" doesn't end the outer argument.
                for (int open = 0;;) {
                    if (token == '(')
                        ++open;
                    else if (token == ')')
                        --open;
                    push();
                    read();
                    if (open == 0 || token == ';' || token == End)
                        break;
                }
            }
        }
        if (!stack.empty()) {
            SourceBrowserVariable v;
            oneVariable(v);
            auto a = std::make_unique<SourceBrowserArgument>();
            a->name = v.entryName.trimmed();
            a->type = v.type.trimmed();
            a->namePosition = v.namePosition;
            // "f(void)" has no arguments. An unnamed parameter such as "int" is kept with an empty
            // name, and "void *p" passes because its type is "void *".
            if (a->type != QLatin1String("void"))
                m.addArgument(std::move(a));
        }
        if (token != ',')
            return;
        read();
    }
}

// ---- M: a class head

SourceBrowserCParser::Shared SourceBrowserCParser::classHead()
{
    const bool isClass = token == Class;
    read();
    auto k = std::make_shared<SourceBrowserContainer>(isClass ? SourceBrowserObject::Class : SourceBrowserObject::Structure);
    k->declarationLine = line();
    k->declarationFile = k->definitionFile = fileName;
    while (token == Identifier || token == Scope) {
        push();
        read();
    }
    k->entryName = stack.empty() ? QStringLiteral("(Anonymous)") : pop().text;
    // Builds the scope from right to left: for "A::B::C" the name is C, then the scope is 'B',
    // then 'A.B'. A "::" with nothing before it yields no class.
    while (lastCode() == Scope) {
        pop();
        if (stack.empty())
            return nullptr;
        const QString part = pop().text;
        k->scope = k->scope.isEmpty() ? part : part + QLatin1Char('.') + k->scope;
    }
    // Words before the name (an export macro) belong to no declaration.
    stack.clear();
    if (token != ':' && token != '{')
        return nullptr;  // a forward declaration, a variable of a class type
    return k;
}

// ---- N: bases

void SourceBrowserCParser::baseList(SourceBrowserContainer* s)
{
    int baseAccess = -1;
    while (token != '{' && token != End) {
        read();
        if (token == Public || token == Protected || token == Private) {
            // The access of a base is the token code itself. In "class D : public B, C" B gets
            // Public, and C, which starts with an identifier, gets Private again instead of
            // inheriting the word before it.
            baseAccess = token;
            read();
        } else if (token == Identifier) {
            baseAccess = Private;
        }
        QString name;
        while (token != ',' && token != '{' && token != End) {
            if (token == '<') {
                // The whole template argument list, a blank after each ','.
                name += QLatin1Char('<');
                // Counted so that a ',' or a nested list inside the angles doesn't end the base.
                // "Map<A,B>" becomes "Map<A, B>".
                for (int open = 1; open > 0;) {
                    read();
                    if (token == End)
                        break;
                    if (token == '<')
                        ++open;
                    else if (token == '>')
                        --open;
                    name += tokenizer->tokenText();
                    if (token == ',')
                        name += QLatin1Char(' ');
                }
                if (token == End)
                    break;
                read();
                continue;
            }
            name += tokenizer->tokenText();
            read();
        }
        if (baseAccess == -1 || name.isEmpty())
            continue;
        // A class met again lists each base once.
        auto& bases = s->bases();
        const auto same = std::find_if(bases.begin(), bases.end(), [&](const SourceBrowserBaseClass& b) { return b.name == name; });
        // The entry keeps its place in the list and takes the access written now.
        if (same != bases.end())
            same->access = baseAccess;
        else
            s->addBase({name, baseAccess});
    }
}

// ---- O, Q: a class body and its members

void SourceBrowserCParser::classBody(SourceBrowserContainer* k)
{
    if (token != '{')
        return;
    if (depth >= kMaxNesting) {
        skipBlock();
        return;
    }
    // A nested class starts with its own access. Restoring it lets the members after an inner
    // class continue under the access word of the outer one.
    const int saved = access;
    attachComment(*k);
    access = SourceBrowserObject::Private;
    ++depth;
    for (;;) {
        read();
        startLine = line();
        if (isSpecifier(token))
            specifiers(k);
        else if (classMember(k))
            break;
        if (token == End)
            break;
    }
    --depth;
    access = saved;
}

// Returns true when the body is over. Blocks inside leave their '}' current and classBody() reads
// past it, so a '}' arriving here is the class's own.
bool SourceBrowserCParser::classMember(SourceBrowserContainer* k)
{
    switch (token) {
    case End:
        return true;
    case '}':
        k->declarationEndLine = line();
        return true;
    case Class:
    case Struct: {
        Shared q = classHead();
        if (!q)
            return false;
        if (depth >= kMaxNesting) {
            while (token != '{' && token != End)
                read();
            if (token == '{')
                skipBlock();
            return false;
        }
        // A nested class is looked up and filed at the root under its full name, then linked into
        // k, so a definition like "Outer::Inner::f" can find it by path.
        q->scope = k->qualifiedName();
        SourceBrowserContainer* cls =
            q->kind == SourceBrowserObject::Class ? root->findClassPath(q->qualifiedName()) : nullptr;
        Shared held;
        if (cls) {
            cls->declarationLine = q->declarationLine;
            cls->declarationFile = q->declarationFile;
            cls->scope = q->scope;
            held = root->shareClass(cls);
        } else {
            root->addObject(q);
            cls = q.get();
            held = q;
        }
        addClassTo(k, cls, held);
        if (token == ':')
            baseList(cls);
        classBody(cls);
        return false;
    }
    case Public:
        access = SourceBrowserObject::Public;
        return false;
    case Protected:
        access = SourceBrowserObject::Protected;
        return false;
    case Private:
        access = SourceBrowserObject::Private;
        return false;
    case Const:
    case Identifier:
        declaration(k);
        return false;
    case Virtual: {
        read();
        auto m = std::make_shared<SourceBrowserMethod>();
        bool isOperator = false;
        while (token != '(' && token != ';' && token != End) {
            if (token == Operator)
                isOperator = true;
            push();
            read();
        }
        if (token != '(') {
            stack.clear();
            return false;
        }
        function(*m, isOperator);
        if (m->entryName.isEmpty())
            return false;
        // A class read again replaces the method but takes over the position of the body already
        // known, which may lie in another file.
        if (SourceBrowserMethod* r = k->findMethod(*m)) {
            m->definitionFile = r->definitionFile;
            m->definitionLine = r->definitionLine;
            m->definitionEndLine = r->definitionEndLine;
            k->removeMethod(r);
        }
        m->isVirtual = true;
        k->addObject(m);
        return false;
    }
    default:
        // The ':' after an access keyword, '~' of a destructor, "friend", a leading "operator".
        return false;
    }
}

// ---- P: a declarator

void SourceBrowserCParser::declarator(SourceBrowserVariable& v)
{
    // Takes the stack apart from its end and leaves the words before the name to the caller. For
    // "void (*cb)(int)" the list becomes "(int ) ", the ')' before it is added, and cb is taken as
    // the name. "void ( *" remains, from which oneVariable() makes "void ( * )(int )" with the
    // name at 9.
    QString suffix;
    if (lastCode() == ')') {
        int open = 0;
        bool inArray = false;
        bool leaveNext = false;
        do {
            const Token t = pop();
            bool leaveOut = leaveNext;
            leaveNext = false;
            if (t.code == ')') {
                ++open;
                // For a "(void)" list the next token popped is the word void; leaving it out turns
                // the list into "()".
                if (lastText() == QLatin1String("void"))
                    leaveNext = true;
            }
            // Read from the right, ']' comes first and switches inArray on, and '[' switches it
            // off. The brackets of a parameter stay and its size is left out.
            if (t.code == '[')
                inArray = false;
            if (inArray)
                leaveOut = true;
            // A parameter's name: an identifier after a type word, '*', '&' or '}'.
            if (t.code == Identifier &&
                (lastCode() == Identifier || lastCode() == '*' || lastCode() == '&' || lastCode() == '}'))
                leaveOut = true;
            if (!leaveOut)
                suffix = (t.code == '(' ? t.text : t.text + QLatin1Char(' ')) + suffix;
            if (t.code == '(')
                --open;
            if (t.code == ']')
                inArray = true;
        } while (!stack.empty() && open != 0);
        if (lastCode() == ')')
            suffix = pop().text + suffix;
    }
    // One dimension per round, with sizes dropped: "a[2][3]" gives the suffix "[][]".
    while (lastCode() == ']') {
        for (;;) {
            const Token t = pop();
            if (t.code == '[' || t.code == ']')
                suffix = t.text + suffix;
            if (t.code == '[' || stack.empty())
                break;
        }
    }
    if (lastCode() == Number)  // a bit-field's width
        while (!stack.empty() && lastCode() != Identifier)
            pop();
    if (lastCode() == Identifier) {
        Token t = pop();
        const int before = lastCode();
        // An identifier is a name only if something that can end a type, or a ',', stands before
        // it. A lone "int" goes back on the stack, and the caller makes it the type of an unnamed
        // entry.
        if (stack.empty() || !(before == Identifier || before == '}' || before == '*' || before == ',' || before == '&'))
            stack.push_back(std::move(t));
        else
            v.entryName = t.text;
    }
    v.type = suffix.trimmed();
    v.declarationFile = fileName;
    // The stack keeps no lines, so this is the line of the token that ended the declarator, such
    // as the ';' or '='.
    v.declarationLine = line();
    v.access = access;
}
