// Macro definition and expansion, the -D and -U options, and #if expressions.
#include "tools/assembler/cpp/tests/cpp_fixture.h"

namespace azmo::cpp::testing {
namespace {

using Macros = CppTest;

TEST_F(Macros, ExpansionCases)
{
    expectCases({
        {"#define A 1\nmov #A,r5\n", "mov # 1,r5"},
        {"#define F(x) (x)\nF F (2)\n", "F (2)"},  // a name without "(" stays
        {"#define SELF SELF+1\nSELF\n", "SELF+1"},
        {"#define F(a,b) a-b\nF( (1,2) , 3)\n", "(1,2)-3"},
        {"#define F() ok\nF()\n", "ok"},
        {"#define S(x) #x\nS(  a   \"q\\\"\" 'c'  b )\n", "\"a \\\"q\\\\\\\"\\\" 'c' b\""},
        {"#define P(a,b) a##b\nP(+,=) P(x,1) P(,y) P(z,) P(,)\n", "+= x1 y z"},
        {"#define E(x) [x]\n#define N 4\nE(N) E()\n", "[4] []"},
        {"#define G(x) x\nG(a ## b)\n", "a ## b"},  // "##" in an argument is plain text
        {"#define F(x) x F\nF(1)(2)\n", "1 F(2)"},
        {"#define C(x) x\nC(C(C(5)))\n", "5"},
        {"#define AB done\n#define J(a,b) a##b\nJ(A,B)\n", "done"},
    });
}

TEST_F(Macros, SpacingAtSeams)
{
    const std::string out = run("#define A x\n#define N nop\n(A) [A] A,A A+A  A\n    N\n   __LINE__\n");
    EXPECT_NE(out.find("\n(x) [x] x,x x + x x\n    nop\n   5\n"), std::string::npos) << out;
}

TEST_F(Macros, CallsMaySpanLines)
{
    const std::string out = run("#define F(a,b) a+b\nF(1,\n  2)\nnext\nF\n\n(3,4)\nend\n");
    EXPECT_EQ(plain(out), "1+2\nnext\n3+4\nend");
    EXPECT_EQ(origin(out, "next"), "main.s:4");
    EXPECT_EQ(origin(out, "end"), "main.s:8");
    EXPECT_EQ(plain(run("#define F(a) a\nF\n#define G 1\nG\n")), "F\n1");
}

TEST_F(Macros, ExpansionErrors)
{
    expectCases({
        {"#define F(a) a\nF(1,2)\n", "F(1,2)", "error E1023: disagreement in number of macro arguments to 'F'"},
        {"#define F(a,b) a\nF(1)\n", "F(1)", "error E1023: disagreement in number of macro arguments to 'F'"},
        {"#define F(a) a\nF(1\n", "F(1", "error E1023: end of file in macro argument list"},
        {"#define F(a) #b a\nF(1)\n", "#b 1", "error E1023: '#' is not followed by a macro parameter"},
        {"#define F(a) # 5\nF(1)\n", "# 5", "error E1023: '#' is not followed by a macro parameter"},
        {"#define F(a) ## a\nF(1)\n", "## 1", "error E1023: '##' occurs at border of replacement"},
        {"#define P(a,b) a##b\nP(+,x)\n", "+x", "warning W1023: bad token +x produced by ##"},
        {"#define F(a,a) a\n", "", "error E1023: duplicate macro argument 'a'"},
        {"#define F(a,) a\nF(1)\n", "F(1)", "error E1023: syntax error in macro parameters"},
        {"#define F(a b) a\n", "", "error E1023: syntax error in macro parameters"},
        {"#define A 1\n#define A 2\nA\n", "2", "error E1023: macro redefinition of A"},
        {"#define F(x) x\n#define F(y) y\n", "", "error E1023: macro redefinition of F"},
        {"#define A 1 2\n#define A 1  2\nA\n", "1 2", ""},
    });
}

TEST_F(Macros, TooManyArgumentsIsFatal)
{
    std::string args = "0";
    for (int i = 1; i < 31; ++i)
        args += "," + std::to_string(i);
    EXPECT_EQ(plain(run("#define F(x) x\nF(" + args + ")\n")), "F(" + args + ")");  // 31: a mismatch only
    run("#define F(x) x\nF(" + args + ",31)\n");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_EQ(said.lines.back(), "main.s(2): fatal: too many macro arguments");
}

TEST_F(Macros, BuffersFollowTheData)
{
    const std::string left(3000, 'a'), right(3000, 'b');
    EXPECT_EQ(plain(run("#define P(a,b) a##b\nP(" + left + "," + right + ")\n")), left + right);
    EXPECT_EQ(said.lines, std::vector<std::string>{});
    std::string wide;
    for (int i = 0; i < 2000; ++i)
        wide += "w" + std::to_string(i) + " ";
    const std::string out = plain(run("#define W " + wide + "\nW W\n"));
    EXPECT_EQ(out.size(), 2 * wide.size() - 1);
}

TEST_F(Macros, LongStringizingIsCut)
{
    const std::string arg(300, 'z');
    EXPECT_EQ(plain(run("#define S(x) #x\nS(" + arg + ")\n")), "\"\"");
    EXPECT_EQ(said.lines, std::vector<std::string>{"main.s(2): error E1023: stringified macro argument is too long"});
}

TEST_F(Macros, RunawayExpansionIsStopped)
{
    std::string src = "#define a0 x x\n";
    for (int i = 1; i < 30; ++i)
        src += "#define a" + std::to_string(i) + " a" + std::to_string(i - 1) + " a" + std::to_string(i - 1) + "\n";
    run(src + "a29\n");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_EQ(said.lines.back(), "main.s(31): fatal: fatal error: macro expansion too large");
    const std::string open(1000, '('), close(1000, ')');
    std::string nested;
    for (int i = 0; i < 1000; ++i)
        nested += "F(";
    run("#define F(x) x\n" + nested + "1" + close + "\n");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_NE(said.lines.back().find("macro calls nested too deeply"), std::string::npos);
}

TEST_F(Macros, FullHideSetsAndLongCallsStayBounded)
{
    // After 30 names the hide set stops growing, so a self-reference at the end of a longer chain would
    // expand without end; the expansion limit ends it.
    std::string src;
    for (int i = 0; i < 31; ++i)
        src += "#define m" + std::to_string(i) + " m" + std::to_string(i + 1) + "\n";
    run(src + "#define m31 m31 z\nm0\n");
    EXPECT_EQ(result.status, kStatusFatal);
    EXPECT_NE(said.lines.back().find("macro expansion too large"), std::string::npos);
    // One call over many lines takes them in without going back over what it has.
    std::string call = "#define F(x) [x]\nF(";
    for (int i = 0; i < 20000; ++i)
        call += "a\n";
    run(call + ")\nafter\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(origin(result.text, "after"), "main.s:20003");
}

TEST_F(Macros, DefineAndUndefineOptions)
{
    EXPECT_EQ(pp->define("ONE"), 0);
    EXPECT_EQ(pp->define("EMPTY="), 0);
    EXPECT_EQ(pp->define("V=a  b"), 0);
    EXPECT_EQ(pp->define("EQ==x"), 0);
    EXPECT_EQ(pp->define("GONE=1"), 0);
    EXPECT_EQ(pp->undefine("GONE"), 0);
    EXPECT_EQ(pp->undefine("__LINE__"), 0);
    EXPECT_EQ(plain(run("[ONE] [EMPTY] [V] [EQ] [GONE] __LINE__\n")), "[1] [] [a b] [=x] [GONE] 1");
    EXPECT_EQ(said.lines, std::vector<std::string>{});
    for (const char* bad : {"=1", "", "F(x)=x", "3=4"}) {
        said.lines.clear();
        EXPECT_EQ(pp->define(bad), kStatusFatal) << bad;
        EXPECT_EQ(said.lines, std::vector<std::string>{std::string("azmo: fatal: illegal -D or -U argument ") + bad});
    }
    EXPECT_EQ(pp->undefine("a b"), kStatusFatal);
    said.lines.clear();
    EXPECT_EQ(pp->define("ONE=2"), 0);
    EXPECT_EQ(said.lines, std::vector<std::string>{"azmo: macro redefinition of ONE"});
}

TEST_F(Macros, DefinitionsCarryOverToTheNextFile)
{
    run("#define KEEP 7\n");
    EXPECT_EQ(plain(run("KEEP\n", "second.s")), "7");
}

// ---- #if

TEST_F(Macros, ConditionValues)
{
    struct Case {
        const char* expr;
        bool value;
    };
    const Case cases[] = {
        {"0x80000000 > 0", true},  // unsigned: does not fit in 32 signed bits
        {"-1 < 0u", false},        // unsigned comparison
        {"-1 < 0", true},
        {"2147483648 < 0", true},  // decimal stays signed and wraps at 32 bits
        {"0b101 == 5", true},
        {"017 == 15", true},
        {"10UL == 10", true},
        {"defined X && X > 2", false},
        {"defined(ONE) && !defined NONE", true},
        {"UNKNOWN == 0", true},
        {"(1 ? 2 : 3) == 2 && (0 ? 2 : 3) == 3", true},
        {"1 ? 0 ? 5 : 6 : 7", true},
        {"-8 >> 1 == -4", true},
        {"0xFFFFFFF8 >> 1 == 0x7FFFFFFC", true},
        {"1 << 33 == 2", true},
        {"-7 / 2 == -3 && -7 % 2 == -1", true},
        {"'a' == 97 && '\\n' == 10 && '\\101' == 65 && '\\x41' == 65", true},
        {"~0 == -1 && !0 == 1 && +3 == 3", true},
        {"(3 & 6) == 2 && (3 | 4) == 7 && (3 ^ 1) == 2", true},
        {"0 && 1/0", false},
        {"1 || 1/0", true},
        {"1 - 1", false},
        {"(((((((1)))))))", true},
    };
    std::vector<CppTest::Case> checks;
    for (const Case& c : cases)
        checks.push_back(
            {std::string("#define ONE\n#if ") + c.expr + "\nyes\n#else\nno\n#endif\n", c.value ? "yes" : "no"});
    expectCases(checks);
}

TEST_F(Macros, ConditionMessages)
{
    struct Case {
        const char* expr;
        bool value;
        const char* message;
    };
    const Case cases[] = {
        {"1/0", true, "error E1023: undefined expression value"},
        {"0 % 0", false, "error E1023: undefined expression value"},
        {"1, 1", false, "warning W1023: syntax error in #if/#endif"},
        {"*1", false, "error E1023: illegal operator * or & in #if/#elsif"},
        {"1 = 1", false, "error E1023: bad operator '=' in #if/#elsif"},
        {"1 +", false, "error E1023: syntax error in #if/#elsif"},
        {"", false, "error E1023: syntax error in #if/#elsif"},
        {"(1", false, "error E1023: syntax error in #if/#elsif"},
        {"1 2", false, "error E1023: syntax error in #if/#elsif"},
        {"1 ? 2", false, "error E1023: bad ?: in #if/endif"},
        {"1 : 2", false, "error E1023: bad ?: in #if/endif"},
        {"1.5", false, "error E1023: bad number '1.5' in #if/#elsif"},
        {"0x", false, "error E1023: bad number '0x' in #if/#elsif"},
        {"09 == 9", true, "warning W1023: bad digit '9' in number"},
        {"\"s\"", false, "error E1023: string in #if/#elsif"},
        {"''", false, "error E1023: empty character constant"},
        {"'\\q' == 0", true, "warning W1023: undefined escape '\\q' in character constant"},
        {"'\\xff' == 255", true, "warning W1023: character constant taken as not signed"},
        {"'ab' == 0x6162", true, "warning W1023: multi-byte character constant undefined"},
        {"L'a' == 97", true, "warning W1023: wide chararacter constant value undefined"},
        {"defined(", false, "error E1023: syntax error in 'defined'"},
        {"1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1))))))))))))"
         "))))))))))))))))))))",
         false, "error E1023: Eval botch (stack overflow)"},
    };
    std::vector<CppTest::Case> checks;
    for (const Case& c : cases)
        checks.push_back({std::string("#if ") + c.expr + "\nyes\n#else\nno\n#endif\n", c.value ? "yes" : "no",
                          std::string("main.s(1): ") + c.message});
    expectCases(checks);
}

}  // namespace
}  // namespace azmo::cpp::testing
