/*
 * Runs the line colourisers on fixed and on random lines and compares the styled output with what
 * is expected. Every coloured line goes through colour(), which sets the start state, parses into
 * a guarded buffer, splits the output into text and styles, and repeats the line through the
 * state-only pass. The language tests give it tables of start state, line, runs and end state; the
 * last two tests draw random lines for each entry of kLanguages. A parser object is shared by many
 * lines, so the start state has to be set before each one.
 */
#include "ide/editors/text/colourisers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>
#include <memory>
#include <vector>

#include "testsupport/qtprint.h"

#include <initializer_list>

namespace {

// The result of one line in two forms. runs reads well in a failure message, but its {n} marks
// shift positions; comparing by column needs styles, where index i belongs to character i.
struct Coloured {
    QString runs;    // the line with {n} wherever the style changes (a line starts in style 0)
    QString styles;  // one style digit per character
    int state = 0;
};

// Colours a line and checks the form of what comes out: every unit once and in order, markers of a
// known style, one 0 at the end, nothing written past the bound; and the state pass agrees.
Coloured colour(CodeEditParser& p, const QString& line, int start)
{
    const ushort* in = scanInput(line);
    const qsizetype bound = p.maxOutput(line.size());
    // The bound has to cover the text, the markers and the closing 0. The 16 extra units hold a
    // fill value, so a write just past the bound shows in out[bound] instead of hitting foreign
    // memory.
    std::vector<ushort> out(std::size_t(bound) + 16, 0x7777);
    p.setState(start);
    const ushort* end = p.parseLine(in, out.data());
    Coloured c;
    c.state = p.state();
    EXPECT_LE(end - out.data(), bound) << line.toStdString();
    EXPECT_EQ(out[std::size_t(bound)], 0x7777) << "written past the bound: " << line.toStdString();
    EXPECT_EQ(end[-1], 0) << line.toStdString();
    QString text;
    int style = 0, shown = 0;
    for (const ushort* u = out.data(); u < end - 1; ++u) {
        // A marker and the style after it are a pair that adds nothing to the text; the style
        // holds until the next marker.
        if (*u == 0xFFFE) {
            ++u;
            EXPECT_LT(u, end - 1) << "a marker without its style: " << line.toStdString();
            EXPECT_LE(*u, 8) << line.toStdString();
            style = *u;
            continue;
        }
        EXPECT_NE(*u, 0) << line.toStdString();
        // A change is noted only once a character follows it. Markers that cancel each other, or
        // one at the end of the line, leave no trace in runs: in plain text, 3 and then 0 before x
        // give just x.
        if (style != shown)
            c.runs += QStringLiteral("{%1}").arg(style);
        shown = style;
        c.runs += QChar(*u);
        // Styles end at 8, so one digit is enough and the index stays equal to the column.
        c.styles += QChar(u'0' + style);
        text += QChar(*u);
    }
    // Compared with the scanned units and not with line: a 0 or 0xFFFE could not come out as a
    // character above, so for this to hold scanInput has to have replaced them.
    EXPECT_EQ(text, QString(reinterpret_cast<const QChar*>(in), line.size())) << line.toStdString();
    // parseLine has moved the state on, so it is set back before the second pass over the same
    // units.
    p.setState(start);
    EXPECT_EQ(p.scanState(in, line.size()), c.state) << "state pass: " << line.toStdString();
    return c;
}

// States are plain numbers: 1 is an open comment in the C and assembly cases, 34 and 39 are the
// character codes of the quote whose string goes on in the next line, and XML has numbers of its
// own.
struct Case {
    int start;
    QString line;
    QString runs;
    int end;
};

void expectColours(CodeEditParser& p, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const Coloured got = colour(p, c.line, c.start);
        EXPECT_EQ(got.runs, c.runs) << "from state " << c.start << ": " << c.line.toStdString();
        EXPECT_EQ(got.state, c.end) << "from state " << c.start << ": " << c.line.toStdString();
    }
}

TEST(Colourisers, StandardScannerLanguagesByTheirWords)
{
    CodeEditCParser c;
    expectColours(c, {
                         {0, "_Bool b; __interrupt void f(void);",
                          "{3}_Bool{0} b{7};{0} {3}__interrupt{0} {3}void{0} f{7}({3}void{7});", 0},
                         {0, "sfrw P1 = wchar_t(bitand);", "{3}sfrw{0} P1 {7}={0} {3}wchar_t{7}({3}bitand{7});", 0},
                         {0, "Bool INT For", "Bool INT For", 0},
                         {0, "x = 1; /* open", "x {7}={0} {1}1{7};{0} {2}/* open", 1},
                         {1, "still */ int", "{2}still */{0} {3}int", 0},
                         {0, "s = \"ab\\", "s {7}={0} {1}\"ab\\", 34},
                         {34, "cd\"; t", "{1}cd\"{7};{0} t", 0},
                         {0, "\"open", "{1}\"open", 0},
                         {0, "#define LED 1", "{6}#define{0} LED {1}1", 0},
                         {0, "a #b c", "a {6}#b{0} c", 0},
                     });
    CodeEditJavaScriptParser js;
    expectColours(js, {
                          {0, "$x = function() { return typeof y; }",
                           "$x {7}={0} {3}function{7}(){0} {7}{{0} {3}return{0} {3}typeof{0} y{7};{0} {7}}", 0},
                          {0, "@a null", "@a null", 0},
                      });
    CodeEditJavaParser java;
    expectColours(java, {
                            {0, "if (o instanceof T) return null;",
                             "{3}if{0} {7}({0}o {3}instanceof{0} T{7}){0} {3}return{0} {3}null{7};", 0},
                            {0, "function", "function", 0},
                        });
    CodeEditBatchParser batch;
    expectColours(batch, {
                             {0, "echo off", "{3}echo{0} off", 0},
                             {0, "ECHO %PATH%", "ECHO {7}%{0}PATH{7}%", 0},
                         });
}

// Position decides here: a word in the first column is a label and stays plain, and the next one
// is the operation. So .text is plain at column 0 and style 3 after blanks, and in "loop jmp loop"
// only the middle word is coloured. Blanks keep the style before them, unlike in C. r4 and R5 are
// registers, but the mixed case Pc and sp.b are not. A line that starts with # takes style 6 to
// its end, comment included, unless it begins inside an open comment.
TEST(Colourisers, AssemblyFieldsRegistersAndComments)
{
    CodeEditAssemblyParser a;
    expectColours(a, {
                         {0, "start: mov.w #0x1F, R5 ; go", "start{7}: {3}mov.w {7}#{1}0x1F{7}, {8}R5 {2}; go", 0},
                         {0, "\tjmp loop", "\t{3}jmp {0}loop", 0},
                         {0, "loop jmp loop", "loop {3}jmp {0}loop", 0},
                         {0, "    ; note", "    {2}; note", 0},
                         {0, "x // y", "x {2}// y", 0},
                         {0, "#include \"regs.h\" ; all", "{6}#include \"regs.h\" ; all", 0},
                         {0, " mov #$FF, &$200", " {3}mov {7}#{1}$FF{7}, &{1}$200", 0},
                         {0, "$x", "{7}${0}x", 0},
                         {0, ".text", ".text", 0},
                         {0, "  .text", "  {3}.text", 0},
                         {0, " push r4", " {3}push {8}r4", 0},
                         {0, " push Pc", " {3}push {0}Pc", 0},
                         {0, "  pop sp.b", "  {3}pop {0}sp.b", 0},
                         {0, " .string \"a;b\" ; c", " {3}.string {1}\"a;b\" {2}; c", 0},
                         {0, " .byte 'a', \"b\\", " {3}.byte {1}'a'{7}, {1}\"b\\", 34},
                         {34, "c\" ; d", "{1}c\" {2}; d", 0},
                         {0, "/* c */ nop", "{2}/* c */ {3}nop", 0},
                         {0, " add r5, r6 /* to", " {3}add {8}r5{7}, {8}r6 {2}/* to", 1},
                         {1, "#x */ y", "{2}#x */ {3}y", 0},
                         {5, "# not a start state", "{6}# not a start state", 0},
                         {0, " mov_w x", " {3}mov_w {0}x", 0},
                         {0, "_a \u00e9", "{7}_{0}a \u00e9", 0},
                     });
}

// Commands match in any case, so SDR, sir and State all get style 3, and names such as IDLE and
// drPause style 6. An unknown word of plain letters is coloured like a number, as FF and
// frequencyx show. A start state is handed back as it came: 7 in, 7 out.
TEST(Colourisers, SvfWordsWhateverTheirCase)
{
    CodeEditSVFParser s;
    expectColours(
        s, {
               {0, "SDR 8 TDI (FF) SMASK (0f);", "{3}SDR {1}8 {3}TDI {7}({1}FF{7}) {3}SMASK {7}({1}0f{7});", 0},
               {0, "State IDLE;", "{3}State {6}IDLE{7};", 0},
               {0, "runtest 100 tck endstate drPause;", "{3}runtest {1}100 {6}tck {3}endstate {6}drPause{7};", 0},
               {0, "! comment", "{2}! comment", 0},
               {0, "sir 8 // x", "{3}sir {1}8 {2}// x", 0},
               {0, "FF \u00e9\tx", "{1}FF {0}\u00e9\t{1}x", 0},
               {0, "_hz frequencyx", "{7}_{6}hz {1}frequencyx", 0},
               {7, "hir 0;", "{3}hir {1}0{7};", 7},
           });
}

// What stands before a tick decides its meaning. After a name it is an operator, even across a
// blank, so clk'event and a 'b' give ticks of style 7; after :=, a number or $ it opens a literal
// of style 1. SIGNAL in capitals stays plain. Start state 1 is no open comment here, so abs is
// still coloured as a keyword.
TEST(Colourisers, VhdlKeywordsTicksAndStrings)
{
    CodeEditVHDLParser v;
    expectColours(v,
                  {
                      {0, "signal clk : std_logic := '0';", "{3}signal {0}clk {7}: {0}std_logic {7}:= {1}'0'{7};", 0},
                      {0, "if clk'event then", "{3}if {0}clk{7}'{0}event {3}then", 0},
                      {0, "a 'b'", "a {7}'{0}b{7}'", 0},
                      {0, "a - b -- note", "a {7}- {0}b {2}-- note", 0},
                      {0, "SIGNAL x", "SIGNAL x", 0},
                      {0, "x <= \"ab\\", "x {7}<= {1}\"ab\\", 34},
                      {34, "c\" x", "{1}c\" {0}x", 0},
                      {39, "c' x", "{1}c' {0}x", 0},
                      {0, "16#FF#", "{1}16{7}#{0}FF{7}#", 0},
                      {0, "a$'b'", "a${1}'b'", 0},
                      {0, "1 'x'", "{1}1 'x'", 0},
                      {1, "abs", "{3}abs", 0},
                  });
}

// The states are 1 in a comment, 2 in a tag, 3 in an instruction and 4 in a double-quoted value,
// which closes back into the tag and not into text. Single quotes guard nothing: with b='c>d' the
// first > ends the tag and the rest is text. An opening with one dash only is a tag, not a
// comment, and leaves state 2. The unknown state 9 colours as 0 does.
TEST(Colourisers, XmlTagsAttributesCommentsAndInstructions)
{
    CodeEditXMLParser x;
    // The literal holds four characters, a backslash before each angle bracket.
    EXPECT_EQ(x.delimiters(), "\\<\\>");
    expectColours(x, {
                         {0, "<a href=\"x\">text", "{3}<{5}a href={1}\"x\"{3}>{0}text", 0},
                         {0, "</a>", "{3}</{5}a{3}>", 0},
                         {0, "x <!-- c", "x {3}<!{2}-- c", 1},
                         {1, "d --> y", "{2}d --{3}>{0} y", 0},
                         {0, "<?xml version=\"1.0\"?><r/>", "{3}<?xml version=\"1.0\"?><{5}r{3}/>", 0},
                         {0, "<a", "{3}<{5}a", 2},
                         {2, "b=\"1\">", "{5}b={1}\"1\"{3}>", 0},
                         {2, "c=\"multi", "{5}c={1}\"multi", 4},
                         {4, "line\" d>", "{1}line\"{5} d{3}>", 0},
                         {0, "a <", "a {3}<", 2},
                         {3, "x ?> y", "{3}x ?>{0} y", 0},
                         {9, "t", "t", 0},
                         {0, "<!-x", "{3}<{5}!-x", 2},
                         {0, "<<a>", "{3}<{5}<a{3}>", 0},
                         {0, "<a b='c>d'>", "{3}<{5}a b='c{3}>{0}d'>", 0},
                         {0, "<!-- a -- b -->", "{3}<!{2}-- a -- b --{3}>", 0},
                     });
}

// Every colouriser, with the states it may start a line in.
struct Language {
    const char* name;
    // Makes a new parser, so that no test gets one with a state left over from another test.
    std::function<std::unique_ptr<CodeEditParser>()> make;
    std::vector<int> states;
};

// The lists also hold states that no case above ends in, such as -1 and 7 for C; the form of the
// output has to hold from those too.
const Language kLanguages[] = {
    {"C", [] { return std::make_unique<CodeEditCParser>(); }, {0, 1, 34, 39, -1, 7}},
    {"batch", [] { return std::make_unique<CodeEditBatchParser>(); }, {0, 1, 34, 39}},
    {"JavaScript", [] { return std::make_unique<CodeEditJavaScriptParser>(); }, {0, 1, 34, 39}},
    {"Java", [] { return std::make_unique<CodeEditJavaParser>(); }, {0, 1, 34, 39}},
    {"assembly", [] { return std::make_unique<CodeEditAssemblyParser>(); }, {0, 1, 34, 39, -1, 7}},
    {"SVF", [] { return std::make_unique<CodeEditSVFParser>(); }, {0, 3}},
    {"VHDL", [] { return std::make_unique<CodeEditVHDLParser>(); }, {0, 34, 39, 1}},
    {"XML", [] { return std::make_unique<CodeEditXMLParser>(); }, {0, 1, 2, 3, 4, -1, 5}},
};

// Builds a line of at least n characters, n being below maxLength. A whole word may overshoot:
// with maxLength 40, n is at most 39, and "signal" added at 38 characters gives 44. About one draw
// in six is a word, which brings in keywords and comment marks that single characters would seldom
// form.
QString randomLine(QRandomGenerator& random, int maxLength)
{
    // 0xFFFE is the marker itself and 0xD800 half of a surrogate pair. The last 0 is an entry like
    // the others and no terminator, so std::size counts it rightly.
    static const char16_t alphabet[] = {u'/', u'*',  u'"', u'\'', u'\\',  u'#',   u'a',   u'R',   u'5',   u'_',
                                        u' ', u'\t', u'$', u'@',  u';',   u'.',   u'!',   u'-',   u'<',   u'>',
                                        u'?', u'=',  u'F', u'x',  0xFFFE, 0xFFFD, 0x00E9, 0xD800, 0x0001, 0};
    static const char* const words[] = {"mov", "int", "sdr", "signal", "<!--", "-->", "?>", "</", "/>"};
    QString line;
    const int n = int(random.bounded(maxLength));
    while (line.size() < n) {
        if (random.bounded(6) == 0)
            line += QString::fromLatin1(words[random.bounded(int(std::size(words)))]);
        else
            line += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
    }
    return line;
}

TEST(Colourisers, AnyLineFromAnyStateKeepsTheForm)
{
    // The fixed seed gives the same lines on every run. All languages draw from one sequence, so a
    // new entry in kLanguages changes the lines of those after it.
    QRandomGenerator random(133);
    for (const Language& l : kLanguages) {
        const auto p = l.make();
        for (int round = 0; round < 1500; ++round) {
            const QString line = randomLine(random, 40);
            for (int start : l.states) {
                const Coloured c = colour(*p, line, start);
                // colour() reports with EXPECT and goes on, so the test stops here at the first
                // bad line and names its language and state.
                ASSERT_FALSE(::testing::Test::HasFailure())
                    << l.name << " from " << start << ": " << line.toStdString();
            }
        }
        // No line at all gives the end unit alone.
        ushort out[4] = {1, 1, 1, 1};
        // The parser still holds the state of the last random line.
        p->setState(0);
        EXPECT_EQ(p->parseLine(nullptr, out), out + 1) << l.name;
        EXPECT_EQ(out[0], 0) << l.name;
    }
}

// prefixEnd tells how much of a line has to be coloured for its first needed characters to look
// right. The answer may lie beyond needed: in C, int cut after two characters leaves "in", which
// would lose the keyword's colour unless it is coloured alike, so the cut has to move on.
TEST(Colourisers, APrefixColoursAsTheWholeLine)
{
    QRandomGenerator random(1330);
    for (const Language& l : kLanguages) {
        const auto p = l.make();
        for (int round = 0; round < 300; ++round) {
            const QString line = randomLine(random, 30);
            const int start = l.states[random.bounded(int(l.states.size()))];
            const Coloured whole = colour(*p, line, start);
            for (qsizetype needed = 0; needed <= line.size(); ++needed) {
                const qsizetype cut = p->prefixEnd(scanInput(line), line.size(), needed);
                ASSERT_GE(cut, needed) << l.name;
                ASSERT_LE(cut, line.size()) << l.name;
                const Coloured part = colour(*p, line.left(cut), start);
                // Compared by styles, since left(needed) has to count characters and runs holds
                // marks as well. Beyond needed the two may differ.
                ASSERT_EQ(part.styles.left(needed), whole.styles.left(needed))
                    << l.name << " from " << start << " cut at " << cut << " for " << needed << ": "
                    << line.toStdString();
            }
        }
    }
}

}  // namespace
