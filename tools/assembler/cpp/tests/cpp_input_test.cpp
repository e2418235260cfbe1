// Input handling, line markers, messages, conditionals, #include and #line.
#include <filesystem>
#include <fstream>

#include "tools/assembler/cpp/cpp_tool_sink.h"
#include "tools/assembler/cpp/tests/cpp_fixture.h"

namespace azmo::cpp::testing {
namespace {

using Input = CppTest;

TEST_F(Input, CommentsAndBlanksAreRemovedAndLinesKeepTheirNumbers)
{
    const std::string out =
        run("  mov r4, r5   ; don't care\n"
            "add r5,r6 // it's fine\n"
            "x /* one\n two */ y\n"
            "last\\\n"
            "  joined\n"
            "after\n");
    EXPECT_EQ(plain(out), "mov r4, r5\nadd r5,r6\nx y\nlast joined\nafter");
    EXPECT_NE(out.find("\n  mov r4, r5\n"), std::string::npos);
    EXPECT_EQ(said.lines, std::vector<std::string>{});
    EXPECT_EQ(origin(out, "mov"), "main.s:1");
    EXPECT_EQ(origin(out, "x   y"), "main.s:3");
    EXPECT_EQ(origin(out, "joined"), "main.s:5");
    EXPECT_EQ(origin(out, "after"), "main.s:7");
}

TEST_F(Input, CommentCharactersInsideLiteralsAreText)
{
    expectCases({
        {".byte ';', \"a;b//c/*d*/\" ; real comment\n", ".byte ';', \"a;b//c/*d*/\""},
        {".byte '\\'', \"\\\";\" ; x\n", ".byte '\\'', \"\\\";\""},
    });
}

TEST_F(Input, CarriageReturnLineEndsBehaveAsNewlines)
{
    const std::string unix = run("#define A 1\n; it's\nmov #A, r5\n#if A\nyes\n#endif\n");
    const std::string dos = run("#define A 1\r\n; it's\r\nmov #A, r5\r\n#if A\r\nyes\r\n#endif\r\n");
    EXPECT_EQ(unix, dos);
    EXPECT_EQ(said.lines, std::vector<std::string>{});
}

TEST_F(Input, StarLineIsNotACommentToThePreprocessor)
{
    run("* it's an assembler comment\n");
    EXPECT_EQ(said.lines,
              std::vector<std::string>{"main.s(1): error E1023: unterminated string or character constant"});
    EXPECT_EQ(pp->errorCount(), 1);
}

TEST_F(Input, TrigraphsAreReplaced)
{
    const std::string q = "??";  // kept apart so that the compiler sees no trigraph here
    EXPECT_EQ(plain(run(q + "=define A " + q + "( " + q + ")\nA " + q + "! " + q + "-\n")), "[ ] | ~");
}

TEST_F(Input, EndOfFileConditions)
{
    run("abc");
    EXPECT_EQ(said.lines, std::vector<std::string>{"main.s(1): warning W1023: no newline at end of file"});
    said.lines.clear();
    EXPECT_EQ(plain(run("a /* open\n\n")), "a");
    EXPECT_EQ(said.lines, std::vector<std::string>{"main.s(1): warning W1023: end of file inside comment"});
    said.lines.clear();
    run("x \"abc\\");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_TRUE(said_("main.s(1): fatal: end of file in string or character constant")) << said.all();
}

TEST_F(Input, UnreadableInputIsStatusOne)
{
    result = pp->preprocessFile("nothere.s");
    EXPECT_EQ(result.status, kStatusCantOpenInput);
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0].rfind("azmo: fatal: can't open input file '", 0), 0u) << said.lines[0];
    EXPECT_NE(said.lines[0].find("/nothere.s'"), std::string::npos);
}

TEST_F(Input, NamesKeepTheirCaseInMarkersFileAndMessages)
{
    files["Src/Inc/Defs.H"] = "#warning here\nx __FILE__\n";
    pp->addUserInclude("Inc");
    const std::string out = run("#include \"Defs.H\"\n", "Src\\Main.S");
    EXPECT_NE(out.find("#line 1 \"Src/Main.S\""), std::string::npos) << out;
    EXPECT_NE(out.find("#line 1 \"Src/Inc/Defs.H\""), std::string::npos) << out;
    EXPECT_NE(out.find("x \"Src/Inc/Defs.H\""), std::string::npos) << out;
    EXPECT_EQ(said.lines,
              std::vector<std::string>{"Src/Inc/Defs.H(1): warning W1023: included from Src/Main.S(1): #warning here"});
}

TEST_F(Input, MessagesOfTheControlLines)
{
    run("#error stop  here\n#warning careful\n#remark noted\n");
    EXPECT_EQ(said.lines, (std::vector<std::string>{"main.s(1): error E1023: #error stop  here",
                                                    "main.s(2): warning W1023: #warning careful",
                                                    "main.s(3): note N1023: #remark noted"}));
    EXPECT_EQ(pp->errorCount(), 1);
    EXPECT_EQ(pp->warningCount(), 1);
}

TEST_F(Input, ControlLinesThatPassToTheOutput)
{
    expectCases({
        {"#pragma vector=5\n", "#pragma vector=5"},
        {"#\n", "#"},
        {"# \"x\"\n", "# \"x\"", "main.s(1): error E1023: bad control line"},
        {"#frob it\n", "#frob it", "main.s(1): warning W1023: unknown preprocessor control 'frob'"},
        {"#endif\n", "#endif", "main.s(1): error E1023: #endif with no #if"},
        {"#else\n", "#else", "main.s(1): error E1023: #else with no #if"},
        {"#elif 1\n", "#elif 1", "main.s(1): error E1023: #elif with no #if"},
        {"#line x\n", "#line x", "main.s(1): error E1023: syntax error in #line"},
    });
}

TEST_F(Input, ControlLinesThatAreDropped)
{
    std::vector<Case> cases;
    for (auto [line, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"#defined", "error E1023: bad syntax for control line"},
             {"#__LINE__", "error E1023: preprocessor control '__LINE__' not yet implemented"},
             {"#define 3", "error E1023: #define'd token is not a name"},
             {"#define __FILE__ x", "error E1023: #define'd token '__FILE__' can't be redefined"},
             {"#define defined 1", "error E1023: #define'd token 'defined' can't be redefined"},
             {"#undef", "error E1023: syntax error in #undef"},
             {"#undef a b", "error E1023: syntax error in #undef"},
             {"#include", "error E1023: syntax error in #include"},
             {"#include \"a.h\" x", "error E1023: syntax error in #include"},
             {"#include <>", "error E1023: syntax error in #include"},
             {"#include <a.h", "error E1023: syntax error in #include"},
             {"#line 0", "error E1023: bad value for #line"},
             {"#line 32769", "error E1023: bad value for #line"},
             {"#eval 1/0", "error E1023: undefined expression value"},
         })
        cases.push_back({std::string(line) + "\n", "", std::string("main.s(1): ") + message});
    expectCases(cases);
}

TEST_F(Input, LineControlRenumbersAndRenames)
{
    const std::string out = run("a\n#line 100\nb\n# 7 \"Other.s\"\nc\n#define L 20\n#line L\nd\n");
    EXPECT_EQ(origin(out, "a"), "main.s:1");
    EXPECT_EQ(origin(out, "b"), "main.s:100");
    EXPECT_EQ(origin(out, "c"), "Other.s:7");
    EXPECT_EQ(origin(out, "d"), "Other.s:20");
    run("#line 5\n#error here\n");
    EXPECT_EQ(said.lines.back(), "main.s(5): error E1023: #error here");
}

TEST_F(Input, BuiltInNames)
{
    const std::string out = plain(run("\n\nl __LINE__\nf __FILE__\nd __DATE__\nt __TIME__\n"));
    EXPECT_NE(out.find("l 3\nf \"main.s\"\n"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(
        out, std::regex("d \"[A-Z][a-z][a-z] [ 1-3][0-9] [0-9]{4}\"\nt \"[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\"")))
        << out;
    EXPECT_EQ(
        plain(
            run("#ifdef __LINE__\nyes\n#endif\n#ifdef __STDC__\nno\n#endif\n#ifndef __STDC_VERSION__\nnone\n#endif\n")),
        "yes\nnone");
}

// ---- conditionals

TEST_F(Input, ConditionalsChooseOneBranch)
{
    expectCases({
        {"#if 1\na\n#else\nb\n#endif\n", "a"},
        {"#if 0\na\n#else\nb\n#endif\n", "b"},
        {"#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\n", "b"},
        {"#if 0\na\n#elif 0\nb\n#else\nd\n#endif\n", "d"},
        {"#define X\n#ifdef X\na\n#endif\n#ifndef X\nb\n#endif\n", "a"},
        {"#if 0\n#if 1\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\n", "d"},
        {"#if 0\n#bogus\n#error no\n#include <nothing>\nit's skipped\n#endif\nz\n", "z"},
        {"#if 1\n#elif 1/0\n#endif\nok\n", "ok"},  // a condition after a taken branch is not evaluated
    });
}

TEST_F(Input, ConditionalErrors)
{
    expectCases({
        {"#if 1\na\n#else\n#elif 1\nb\n#endif\n", "a", "main.s(4): error E1023: #elif after #else"},
        {"#if 1\n#else\n#else\nb\n#endif\n", "", "main.s(3): error E1023: #else after #else"},
        {"#if 1\n#else x\nb\n#endif\n", "", "main.s(2): error E1023: syntax error in #else"},
        {"#if 1\na\n#endif x\n", "a", "main.s(3): warning W1023: syntax error in #endif"},
        {"#ifdef\na\n#endif\n", "", "main.s(1): error E1023: syntax error in #ifdef/#ifndef"},
        {"#ifndef a b\na\n#endif\n", "", "main.s(1): error E1023: syntax error in #ifdef/#ifndef"},
        {"#if 1\na\n", "a", "main.s(2): error E1023: unterminated #if/#ifdef/#ifndef"},
    });
}

TEST_F(Input, ThirtyOneLevelsNestAndTheThirtySecondIsFatal)
{
    std::string src;
    for (int i = 0; i < 31; ++i)
        src += "#if 1\n";
    src += "deep\n";
    for (int i = 0; i < 31; ++i)
        src += "#endif\n";
    EXPECT_EQ(plain(run(src)), "deep");
    EXPECT_EQ(result.status, 0);
    run("#if 1\n" + src + "#endif\n");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_EQ(said.lines.back(), "main.s(32): fatal: too many nested #if controls");
}

// ---- include

TEST_F(Input, IncludeSearchOrder)
{
    files["one/a.h"] = "one\n";
    files["two/a.h"] = "two\n";
    files["sys/a.h"] = "sys\n";
    files["a.h"] = "next to the source\n";
    EXPECT_EQ(plain(run("#include \"a.h\"\n")), "");
    EXPECT_EQ(said.lines, std::vector<std::string>{"main.s(1): error E1023: can't find include file \"a.h\""});
    pp->addSystemInclude("sys");
    EXPECT_EQ(plain(run("#include \"a.h\"\n#include <a.h>\n")), "sys\nsys");
    pp->addUserInclude("one");
    pp->addUserInclude("two");
    EXPECT_EQ(plain(run("#include \"a.h\"\n#include <a.h>\n")), "one\nsys");
    pp->addUserInclude(".");
    files.erase("one/a.h");
    files.erase("two/a.h");
    EXPECT_EQ(plain(run("#include \"a.h\"\n")), "next to the source");
}

TEST_F(Input, IncludeJoinsWithSlashAndAcceptsBothSeparators)
{
    files["src/inc/x.h"] = "x\n";
    files["/abs/dir/y.h"] = "y\n";
    pp->addUserInclude("inc\\");
    pp->addSystemInclude("\\abs");
    EXPECT_EQ(plain(run("#include \"x.h\"\n#include <dir\\y.h>\n#include \"\\abs\\dir/y.h\"\n", "src\\main.s")),
              "x\ny\ny");
    EXPECT_EQ(said.lines, std::vector<std::string>{});
    const std::vector<std::string> tail(pp->filesRead().end() - 4, pp->filesRead().end());
    EXPECT_EQ(tail[1], "src/inc/x.h");
    EXPECT_EQ(tail[2], "/abs/dir/y.h");
    EXPECT_EQ(tail[3], "/abs/dir/y.h");
}

TEST_F(Input, IncludedTextAndLineNumbers)
{
    files["defs.h"] = "#define TWO 2\nin_header\n";
    pp->addUserInclude(".");
    const std::string out = run("first\n#include \"defs.h\"\nTWO\n");
    EXPECT_EQ(plain(out), "first\nin_header\n2");
    EXPECT_EQ(origin(out, "in_header"), "defs.h:2");
    EXPECT_EQ(origin(out, "2"), "main.s:3");
    EXPECT_EQ(pp->filesRead().back(), "defs.h");
}

TEST_F(Input, IncludeNameFromAMacroAndTheAngleForm)
{
    files["sys/io.h"] = "io\n";
    pp->addSystemInclude("sys");
    EXPECT_EQ(plain(run("#define H <io.h>\n#include H\n#define Q \"io.h\"\n#include Q\n")), "io\nio");
    EXPECT_EQ(said.lines, std::vector<std::string>{});
}

TEST_F(Input, IncludeLimitsAndConditionalsAcrossFiles)
{
    files["self.h"] = "#include \"self.h\"\n";
    pp->addUserInclude(".");
    run("#include \"self.h\"\n");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_NE(said.lines.back().find(": too many nested #include directives"), std::string::npos) << said.all();
    EXPECT_NE(said.lines.back().find("self.h(1): fatal: included from self.h(1): "), std::string::npos)
        << said.lines.back();
    said.lines.clear();
    files["open.h"] = "#if 1\n";
    files["close.h"] = "#endif\n";
    EXPECT_EQ(plain(run("#include \"open.h\"\nafter\n#if 1\n#include \"close.h\"\n#endif\n")), "after\n#endif");
    EXPECT_EQ(said.lines, (std::vector<std::string>{
                              "open.h(1): error E1023: included from main.s(1): unterminated conditional in #include",
                              "close.h(1): error E1023: included from main.s(4): #endif with no #if"}));
}

TEST_F(Input, FilesReadListsSourcesAndEveryInclude)
{
    files["main.s"] = "#include \"lost.h\"\n";
    result = pp->preprocessFile("main.s");
    ASSERT_EQ(pp->filesRead().size(), 2u);
    EXPECT_EQ(pp->filesRead()[0].back(), 's');
    EXPECT_EQ(pp->filesRead()[0][0], '/');
    EXPECT_EQ(pp->filesRead()[1], "lost.h");
}

// Fuzz seeds and every input the fuzzer ever found a fault with run to an end, with a status of theirs.
TEST_F(Input, FuzzInputsRunToAnEnd)
{
    const std::filesystem::path dir = std::filesystem::path(KV_SOURCE_DIR) / "fuzz/corpus/azmo_cpp";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files["self.h"] = text.str();
        fresh();
        pp->addUserInclude(".");
        run(text.str());
        EXPECT_TRUE(result.status == 0 || result.status == kStatusFatal) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(ToolSink, MessagesCountWithTheToolsDiagnostics)
{
    std::ostringstream err;
    ToolDiagnostics diagnostics("azmo", err);
    ToolDiagnosticsCppSink sink(diagnostics);
    CppPreprocessor pp(sink, [](const std::string&, std::string&, InputError*) { return false; });
    pp.preprocessText("a.s", "#warning w\n#error e\n#remark r\n");
    EXPECT_EQ(pp.define("=x"), kStatusFatal);
    EXPECT_EQ(pp.define("ok=1"), 0);
    EXPECT_EQ(pp.define("ok=2"), 0);
    EXPECT_EQ(err.str(),
              "a.s(1): warning W1023: #warning w\n"
              "a.s(2): error E1023: #error e\n"
              "a.s(3): note N1023: #remark r\n"
              "azmo: fatal: illegal -D or -U argument =x\n"
              "azmo: macro redefinition of ok\n");
    EXPECT_EQ(diagnostics.errorCount, 2);
    EXPECT_EQ(diagnostics.warningCount, 1);
}

}  // namespace
}  // namespace azmo::cpp::testing
