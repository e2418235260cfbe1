// The navigator's declaration parser: what each construct records, the merging of declarations
// and definitions, the problems it reports, and what a file's removal leaves.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "buildsystem/diagnostics.h"
#include "ide/editors/navigator/core/navigator_limits.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/navigator/core/testsupport/sourcebrowser_dump.h"
#include "testsupport/qtprint.h"

using navigatortest::dump;

namespace {

// A log that turns each call into one line of text, so a test can compare the whole sequence,
// groups included, with a single list.
class Problems : public SourceBrowserLog {
public:
    QStringList lines;
    void clear() override { lines.clear(); }
    void beginGroup(const QString& text, int flags) override { lines << QStringLiteral("begin %1 %2").arg(text).arg(flags, 0, 16); }
    void endGroup() override { lines << QStringLiteral("end"); }
    void addMessage(const QString& text, int flags) override { lines << QStringLiteral("message %1 %2").arg(text).arg(flags, 0, 16); }
    void addResult(const DiagnosticData& d, int flags) override
    {
        // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the
        // order of %1 to %6.
        lines << QStringLiteral("%1:%2: %3 (kind %4, column %5, flags %6)")
                     .arg(d.path.nativePath())
                     .arg(d.line)
                     .arg(d.text)
                     .arg(d.kind)
                     .arg(d.column)
                     .arg(flags);
    }
};

// Parses one text into a fresh tree without a log and returns the tree's dump. The dump shows the
// file's name without its directory, so the default "/src/a.cpp" reads as "a.cpp" in the expected
// lists.
QStringList parsed(const QString& text, const QString& file = QStringLiteral("/src/a.cpp"))
{
    SourceBrowserContainer root;
    SourceBrowserCParser parser(&root, nullptr);
    parser.parseText(text, file);
    return dump(root);
}

}  // namespace

// In the dumps lines count from 0 and are given as first-last, so a class over seven lines has
// decl=a.cpp:0-6; "-" means that the half is absent. Members have access 1 for public, 2 for
// protected and 4 for private, and entries outside a class have 0. Bases use other numbers:
// "public E" gives 258, the tokenizer's code for "public", and a base without an access word gives
// 260.
TEST(SourceBrowserParser, EachConstructRecordsWhatItDeclares)
{
    // Some rows fix details their names don't tell. A sole "void" argument is dropped, so
    // main(void) reads "main()". When a free function's declaration and definition merge, the
    // definition's argument names win: f(int a, char *b) becomes f(int x, char *y). A method
    // defined out of its class keeps the declaration's form instead, so A::f stays "f(int)" though
    // its definition names x.
    const struct {
        const char* name;
        const char* source;
        QStringList expected;
    } cases[] = {
        {"a defined function", "int main(void) { return 0; }",
         {"method main() access=0 decl=- def=a.cpp:0-0 type='int'"}},
        {"a declaration and a later definition are one entry",
         "int f(int a, char *b);\nint f(int x, char *y) { }",
         {"method f(int x, char *y) access=0 decl=a.cpp:0-0 def=a.cpp:1-1 type='int'"}},
        {"several variables", "int a, *b, c[3];",
         {"variable a access=0 decl=a.cpp:0-0 def=- type='int'", "variable b access=0 decl=a.cpp:0-0 def=- type='int *'",
          "variable c access=0 decl=a.cpp:0-0 def=- type='int []'"}},
        {"an initial value ends the declaration", "int x = f(1, 2);",
         {"variable x access=0 decl=a.cpp:0-0 def=- type='int'"}},
        {"extern records nothing, extern \"C\" records what it holds", "extern int x;\nextern \"C\" { void g(void); }",
         {"method g() access=0 decl=a.cpp:1-1 def=- type='void'"}},
        {"a structure's members are private", "struct point { int x; int y; };",
         {"struct point access=0 decl=a.cpp:0-0 def=a.cpp", "  variable x scope=point access=4 decl=a.cpp:0-0 def=- type='int'",
          "  variable y scope=point access=4 decl=a.cpp:0-0 def=- type='int'"}},
        {"a typedef'd structure's members are public", "typedef struct { int x; int y; } point;",
         {"struct point access=0 decl=a.cpp:0-0 def=a.cpp", "  variable x scope=point access=1 decl=a.cpp:0-0 def=- type='int'",
          "  variable y scope=point access=1 decl=a.cpp:0-0 def=- type='int'"}},
        {"bases with and without access", "class D : B, public E { };",
         {"class D access=0 decl=a.cpp:0-0 def=a.cpp", "  base B access=260", "  base E access=258"}},
        {"an anonymous namespace is named after the file", "namespace { int v; }",
         {"namespace (a.cpp) access=0 decl=a.cpp:0-0 def=a.cpp",
          "  variable v scope=(a.cpp) access=0 decl=a.cpp:0-0 def=- type='int'"}},
        {"an interrupt function", "void isr(void) __interrupt[PORT1_VECTOR] { }",
         {"method isr() access=0 decl=- def=a.cpp:0-0 type='void' interrupt"}},
        {"a method with throw is defined and the body goes on", "class C {\n void f() throw(int) { }\n int after;\n};",
         {"class C access=0 decl=a.cpp:0-3 def=a.cpp", "  method f() scope=C access=4 decl=- def=a.cpp:1-1 type='void'",
          "  variable after scope=C access=4 decl=a.cpp:2-2 def=- type='int'"}},
        {"a union in a C structure is passed over", "typedef struct { int a; union { int b; } u; int c; } S;",
         {"struct S access=0 decl=a.cpp:0-0 def=a.cpp", "  variable a scope=S access=1 decl=a.cpp:0-0 def=- type='int'",
          "  variable c scope=S access=1 decl=a.cpp:0-0 def=- type='int'"}},
        {"a class defined under its outer class's name", "class Outer::Inner { };",
         {"class Inner scope=Outer access=0 decl=a.cpp:0-0 def=a.cpp"}},
        {"access sections and a virtual method",
         "class W {\npublic:\n  W();\n  virtual int size() const;\nprotected:\n  static int count;\n};",
         {"class W access=0 decl=a.cpp:0-6 def=a.cpp", "  method W() scope=W access=1 decl=a.cpp:2-2 def=-",
          "  method size() scope=W access=1 decl=a.cpp:3-3 def=- type='int' const virtual",
          "  variable count scope=W access=2 decl=a.cpp:5-5 def=- type='int'"}},
        {"an out-of-class definition completes its method",
         "class A { public: int f(int); };\nint A::f(int x) { return x; }",
         {"class A access=0 decl=a.cpp:0-0 def=a.cpp", "  method f(int) scope=A access=1 decl=a.cpp:0-0 def=a.cpp:1-1 type='int'"}},
        {"a nested class's method defined outside both",
         "namespace N { class A { void g(); }; }\nvoid N::A::g() {}",
         {"class g", "namespace N access=0 decl=a.cpp:0-0 def=-"}},
        {"an operator", "class V { bool operator==(const V &o) const; };",
         {"class V access=0 decl=a.cpp:0-0 def=a.cpp",
          "  method ==(const V &o) scope=V access=4 decl=a.cpp:0-0 def=- type='bool' const"}},
        {"a function pointer argument", "void set(void (*handler)(int), int n);",
         {"method set(void ( *handler)(int ), int n) access=0 decl=a.cpp:0-0 def=- type='void'"}},
        {"static functions", "static int helper(int);\nint plain;",
         {"method helper(int) access=0 decl=a.cpp:0-0 def=- type='int' static",
          "variable plain access=0 decl=a.cpp:1-1 def=- type='int'"}},
        {"templates, enums and typedefs of other things are passed over",
         "template <class T> T max2(T a, T b);\nenum E { A, B };\ntypedef int T;\ntypedef union { int x; } U;",
         {"method max2(T a, T b) access=0 decl=a.cpp:0-0 def=- type='T'"}},
    };
    for (const auto& c : cases) {
        // Names the row in the message of any check that fails before the iteration ends.
        SCOPED_TRACE(c.name);
        const QStringList got = parsed(QString::fromLatin1(c.source));
        // "class g" is a marker, not an expected line: the row that starts with it has its list
        // left uncompared and is checked for one dump line. value(0) gives an empty string for an
        // empty list, where indexing would be out of range.
        if (c.expected.value(0) == "class g") {
            // Only the definition's place matters here.
            EXPECT_TRUE(got.contains("  method g() scope=N.A access=4 decl=a.cpp:0-0 def=a.cpp:1-1 type='void'"))
                << got.join('\n').toStdString();
            continue;
        }
        // List equality also compares order, so a change in the dump's order fails here even when
        // the entries are right.
        EXPECT_EQ(got, c.expected);
    }
}

TEST(SourceBrowserParser, ABlockCommentJustAboveADeclarationIsItsComment)
{
    const struct {
        const char* source;
        const char* comment;
    } cases[] = {
        {"/* counts things */\nint count;", " counts things "},
        {"/* counts things */\n\nint count;", " counts things "},
        {"/* counts things */\n\n\nint count;", ""},
        {"// not a block comment\nint count;", ""},
        {"int count; /* after it */", ""},
    };
    for (const auto& c : cases) {
        SourceBrowserContainer root;
        // The parser is a temporary that ends with this statement; the entries stay readable
        // because they belong to the root.
        SourceBrowserCParser(&root, nullptr).parseText(QString::fromLatin1(c.source), QStringLiteral("a.c"));
        // Stops the test before the next line would read through a null pointer.
        ASSERT_NE(root.findVariable("count"), nullptr) << c.source;
        EXPECT_EQ(root.findVariable("count")->comment, QString::fromLatin1(c.comment)) << c.source;
    }
}

TEST(SourceBrowserParser, ProblemsGoToTheLogWithTheirLines)
{
    const QString file = QStringLiteral("/src/p.cpp");
    SourceBrowserContainer root;
    Problems log;
    SourceBrowserCParser parser(&root, &log);
    // Each line but the second holds one problem. The second declares B properly, so that the
    // third fails for its missing method h and not for a missing class.
    parser.parseText(QStringLiteral("int A::f() { }\n"
                                    "class B { void g(); };\n"
                                    "void B::h() { }\n"
                                    "namespace Q extra words { }\n"
                                    "typedef struct { const int x; } T;\n"),
                     file);
    EXPECT_EQ(log.lines, (QStringList{"/src/p.cpp:1: Class A not found (kind 4, column -1, flags 0)",
                                      "/src/p.cpp:3: Method h not found in class B (kind 4, column -1, flags 0)",
                                      "/src/p.cpp:4: Bad namespace identifier (kind 4, column -1, flags 0)",
                                      "/src/p.cpp:4: Bad namespace identifier (kind 4, column -1, flags 0)",
                                      "/src/p.cpp:5: Bad struct declaration (kind 4, column -1, flags 0)"}));
    // Without a log nothing is reported and the parse is the same.
    SourceBrowserContainer quiet;
    // The class comes after the faulty definition, so finding B shows that the parser went past
    // the problem with no log to tell.
    SourceBrowserCParser(&quiet, nullptr).parseText(QStringLiteral("int A::f() { }\nclass B { void g(); };\n"), file);
    EXPECT_NE(quiet.findClass("B"), nullptr);
}

// The second body repeats m and f and adds g. Members already there are matched rather than added
// again, and their place moves to the latest body, hence 1-1 throughout.
TEST(SourceBrowserParser, AClassMetTwiceTakesEachMemberOnce)
{
    const QString twice = QStringLiteral("class K { int m; void f(); };\nclass K { int m; void f(); void g(); };\n");
    SourceBrowserContainer root;
    SourceBrowserCParser(&root, nullptr).parseText(twice, QStringLiteral("/src/k.h"));
    // The dump lists methods before variables, whatever their order in the source: m is written
    // first but comes last.
    EXPECT_EQ(dump(root), (QStringList{"class K access=0 decl=k.h:1-1 def=k.h",
                                       "  method f() scope=K access=4 decl=k.h:1-1 def=- type='void'",
                                       "  method g() scope=K access=4 decl=k.h:1-1 def=- type='void'",
                                       "  variable m scope=K access=4 decl=k.h:1-1 def=- type='int'"}));
}

// Three files share the namespace N, so no single file owns it. The source defines f inside a
// reopened N and free from outside as N::free, and both forms must find their declarations.
TEST(SourceBrowserParser, ParsingAFileAgainNeitherLosesNorDuplicates)
{
    // a.h declares, b.h adds to the same namespace, a.cpp defines out of class.
    const QString header = QStringLiteral("namespace N {\nclass A : public Base {\npublic:\n  int f(int);\n  int data;\n};\nint free(void);\n}\n");
    const QString other = QStringLiteral("namespace N {\nint shared;\nstruct P { int q; };\n}\n");
    const QString source = QStringLiteral("namespace N {\nint A::f(int x) { return x; }\n}\nint N::free(void) { return 0; }\n");
    SourceBrowserContainer root;
    SourceBrowserCParser parser(&root, nullptr);
    parser.parseText(header, QStringLiteral("/p/a.h"));
    parser.parseText(other, QStringLiteral("/p/b.h"));
    parser.parseText(source, QStringLiteral("/p/a.cpp"));
    const QStringList first = dump(root);
    // Makes sure that the definition has joined its declaration before the dump serves as the
    // reference; two equally incomplete trees would compare equal below.
    ASSERT_TRUE(first.contains("  method f(int) scope=N.A access=1 decl=a.h:3-3 def=a.cpp:1-1 type='int'"))
        << first.join('\n').toStdString();
    // Touching the header: its entries go and come back; the definitions from a.cpp stay.
    parser.parseText(header, QStringLiteral("/p/a.h"));
    // Equality with the first dump covers order and line numbers too, so an entry that came back
    // in another place would fail.
    EXPECT_EQ(dump(root), first);
    parser.parseText(other, QStringLiteral("/p/b.h"));
    EXPECT_EQ(dump(root), first);
    // A header's removal keeps what the others put in the namespace.
    root.removeFile(QStringLiteral("/p/a.h"));
    const QStringList left = dump(root);
    EXPECT_TRUE(left.contains("  variable shared scope=N access=0 decl=b.h:1-1 def=- type='int'")) << left.join('\n').toStdString();
    // The class A stays because f still has its definition in a.cpp. The method keeps its public
    // access even though the header that gave it is gone; just its declaration turns to "-".
    EXPECT_TRUE(left.contains("  method f(int) scope=N.A access=1 decl=- def=a.cpp:1-1 type='int'")) << left.join('\n').toStdString();
    EXPECT_FALSE(left.join('\n').contains("data"));
    // The search is case-sensitive and the dump starts a base's line with "base ", so this looks
    // for any base left on A. Bases come from the class's own declaration and go with it.
    EXPECT_FALSE(left.join('\n').contains("base "));
    root.removeFile(QStringLiteral("/p/b.h"));
    root.removeFile(QStringLiteral("/p/a.cpp"));
    // With the last file gone nothing holds N or A any more, so the emptied containers must go
    // too, not just their members.
    EXPECT_EQ(dump(root), QStringList());
}

// A definition completes a declaration that has none yet. Once one.c has filled the header's
// helper, the one in two.c can't join it and becomes an entry of its own.
TEST(SourceBrowserParser, FunctionsDefinedInTwoFilesStayTwo)
{
    SourceBrowserContainer root;
    SourceBrowserCParser parser(&root, nullptr);
    parser.parseText(QStringLiteral("int helper(void);\n"), QStringLiteral("/p/h.h"));
    parser.parseText(QStringLiteral("static int helper(void) { return 1; }\nint main(void) { return 0; }\n"), QStringLiteral("/p/one.c"));
    parser.parseText(QStringLiteral("static int helper(void) { return 2; }\nint main(void) { return 0; }\n"), QStringLiteral("/p/two.c"));
    // The merged helper is static although the header doesn't say so: the flag comes from the
    // definition.
    EXPECT_EQ(dump(root), (QStringList{"method helper() access=0 decl=h.h:0-0 def=one.c:0-0 type='int' static",
                                       "method main() access=0 decl=- def=one.c:1-1 type='int'",
                                       "method helper() access=0 decl=- def=two.c:0-0 type='int' static",
                                       "method main() access=0 decl=- def=two.c:1-1 type='int'"}));
    // Parsing one of them again replaces only its own.
    parser.parseText(QStringLiteral("static int helper(void) { return 1; }\nint main(void) { return 0; }\n"), QStringLiteral("/p/one.c"));
    // Removing one.c's part leaves three entries: the header's helper without a definition and the
    // two from two.c. The new parse completes that helper and adds main, which makes four; a
    // helper that wasn't matched would make five.
    EXPECT_EQ(root.methods().size(), 4);
}

// The bound must hold for namespaces, structures and classes alike, so each kind is nested in
// itself. Past the bound the parser must still match the braces, or it couldn't tell where the
// outermost scope ends.
TEST(SourceBrowserParser, NestingBeyondTheBoundIsPassedOver)
{
    for (const char* open : {"namespace n%1 {", "struct s%1 {", "class c%1 {"}) {
        QString text;
        // Taken from the limit itself, so the text stays 40 levels too deep if the limit changes.
        const int levels = kMaxNesting + 40;
        // The number makes each name different: "namespace n0 {namespace n1 {" and so on.
        for (int i = 0; i < levels; ++i)
            text += QString::fromLatin1(open).arg(i);
        text += QStringLiteral("int deepest;");
        // A namespace closes with "}" alone, while a structure or class also needs the semicolon.
        for (int i = 0; i < levels; ++i)
            text += QString::fromLatin1(open).startsWith("namespace") ? QStringLiteral("}") : QStringLiteral("};");
        text += QStringLiteral("\nint after;");
        SourceBrowserContainer root;
        SourceBrowserCParser(&root, nullptr).parseText(text, QStringLiteral("deep.cpp"));
        EXPECT_LE(navigatortest::nestingDepth(root), kMaxNesting) << open;
        // Found at the root, this shows that the skipped levels were closed correctly; a
        // miscounted brace would put "after" into some scope or lose it.
        EXPECT_NE(root.findVariable("after"), nullptr) << open;
        // The removal has to work through the deepest tree the parser builds and leave no empty
        // scope behind.
        root.removeFile(QStringLiteral("deep.cpp"));
        EXPECT_TRUE(root.isEmpty()) << open;
    }
}

TEST(SourceBrowserParser, CrlfSourcesGiveTheSameLinesAsLf)
{
    // The sample puts line ends where they matter: after a block comment, behind the backslash of
    // a continued directive and inside a class body. Line numbers are part of the dump, so
    // counting "\r\n" as two lines would show in the comparison.
    const QString lf = QStringLiteral("/* c */\nint a;\n#define X \\\n 1\nclass B {\n  void f();\n};\n");
    QString crlf = lf;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(parsed(crlf), parsed(lf));
}
