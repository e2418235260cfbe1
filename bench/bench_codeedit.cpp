// The code editor's speed and memory: painting a large C file the first time, re-stating it after
// "/*" is typed on its first line, painting after an edit that changes no state, random edits of a
// million-line document, the standard scanner, loading and saving a 50 MB file and what it holds,
// a line of 10 MB painted, and the commands over large documents: Replace All and its undo, a find
// that runs to the last line, sorting and tabs, a typed key painted. Each figure with its target; a
// missed target is reported, not fatal.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QKeyEvent>

#include "core/settings/environment_settings.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/codeeditparser.h"
#include "ide/editors/text/textfile.h"
#include "testsupport/guiapp.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int missed = 0;

void report(const char* what, double value, const char* unit, double target, bool atMost)
{
    const bool met = atMost ? value <= target : value >= target;
    missed += !met;
    std::printf("%-58s %10.3f %-5s (target %s %.1f %s: %s)\n", what, value, unit, atMost ? "<=" : ">=", target, unit,
                met ? "met" : "MISSED");
}

class CWords : public CodeEditStandardParser {
public:
    CWords()
    {
        addKeywords({"int", "char", "void", "unsigned", "static", "volatile", "const", "return", "if", "else",
                     "while", "for", "struct", "switch", "case", "break", "__interrupt"});
        addSpecialWords({"NULL"});
    }
};

// Lines of C as a source file holds them: declarations, statements, comments, strings.
const char* const kBlock[] = {
    "// Timer A0 handler: counts ticks and toggles the LED; no block comment closes below.",
    "#include <msp430.h>",
    "static volatile unsigned int ticks = 0;",
    "",
    "__interrupt void timer_a0(void)",
    "{",
    "\tif (++ticks >= PERIOD) {",
    "\t\tP1OUT ^= BIT0;          // toggle the LED",
    "\t\tticks = 0;",
    "\t}",
    "\tconst char* name = \"timer \\\"A0\\\"\";",
    "\treturn;",
    "}",
    "int table[16] = {0x01, 0x02, 0x04, 0x08, 10UL, 'a', '\\n'};",
};

QStringList cLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QString::fromLatin1(kBlock[i % std::size(kBlock)]);
    return lines;
}

class BenchEdit : public CodeEdit {
public:
    BenchEdit()
    {
        setParser(&words);
        resize(800, 600);
    }
    // One full paint of the window, as the widget does it.
    void paintNow()
    {
        repaintAllLater();
        (void)grab();
    }

private:
    CWords words;
};

template <typename F>
double medianMs(int rounds, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f();
        ms.push_back(msSince(start));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void paintingAndRestating()
{
    const QStringList lines = cLines(200000);
    std::vector<double> firsts;
    for (int round = 0; round < 5; ++round) {
        BenchEdit fresh;
        fresh.setLines(lines);
        const auto start = Clock::now();
        fresh.paintNow();
        firsts.push_back(msSince(start));
    }
    std::sort(firsts.begin(), firsts.end());
    const double first = firsts[firsts.size() / 2];
    double restate = 0, quiet = 0;
    BenchEdit e;
    e.setLines(lines);
    e.paintNow();
    restate = medianMs(5, [&] {
        e.insertText({0, 0}, "/*", true);
        e.paintNow();
        e.undo();
        e.paintNow();
    });
    // The undo re-states as much again: half of the pair is the typed "/*".
    restate /= 2;
    quiet = medianMs(51, [&] {
        e.insertText({100000, 3}, "x", true);
        e.paintNow();
    });
    report("200,000-line C file: first paint (with the state pass)", first, "ms", 150, true);
    report("\"/*\" typed on its first line: re-stated and painted", restate, "ms", 60, true);
    report("an edit that changes no state: painted", quiet, "ms", 8, true);
}

void randomEdits(const QString& dir)
{
    // The document as a file loads it.
    QCodeBuffer buffer;
    {
        std::string bytes;
        for (int i = 0; i < 1000000; ++i) {
            bytes += kBlock[i % std::size(kBlock)];
            bytes += '\n';
        }
        appendTextLines(buffer, bytes.data(), bytes.size());
    }
    std::mt19937 random(35);
    const int kEdits = 10000;
    const QString texts[] = {"x", "abc def", "a\nb", "\n", "int y;\n\tz = 1;\n"};
    const auto start = Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        const int line = int(random() % unsigned(buffer.lineCount()));
        const int column = int(random() % unsigned(buffer.lineLength(line) + 1));
        if (i % 3 == 2) {
            const int last = std::min(buffer.lineCount() - 1, line + int(random() % 3));
            buffer.remove({line, column}, {last, std::min(column, buffer.lineLength(last))});
        } else {
            buffer.insert({line, column}, texts[random() % std::size(texts)]);
        }
    }
    report("10,000 random edits of 1,000,000 lines: each", msSince(start) * 1000 / kEdits, "us", 5, true);

    // The same through the editor's primitives, with undo recording and transactions, on the
    // document loaded from its file.
    const QString path = dir + QStringLiteral("/million.c");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        std::string bytes;
        writeTextLines(buffer, TextEncoding::Utf8, bytes);
        f.write(bytes.data(), qint64(bytes.size()));
    }
    BenchEdit e;
    e.load(Path(path));
    const auto editorStart = Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        const int line = int(random() % unsigned(e.lineCount()));
        const int column = int(random() % unsigned(e.document().lineLength(line) + 1));
        if (i % 3 == 2)
            e.deleteText({line, 0}, {line, column}, true);
        else
            e.insertText({line, column}, texts[random() % std::size(texts)], true);
    }
    std::printf("%-58s %10.3f us    (through the editor, undo recorded)\n", "  the same as editor primitives: each",
                msSince(editorStart) * 1000 / kEdits);
}

void scanner()
{
    CWords words;
    const QStringList lines = cLines(200000);
    std::vector<std::vector<ushort>> inputs;
    qsizetype bytes = 0, longest = 0;
    for (const QString& l : lines) {
        std::vector<ushort> in(l.utf16(), l.utf16() + l.size());
        in.push_back(0);
        inputs.push_back(std::move(in));
        bytes += l.size() + 1;  // the source's bytes, its line feed included
        longest = std::max(longest, l.size());
    }
    std::vector<ushort> out(std::size_t(words.maxOutput(longest)));
    const double ms = medianMs(7, [&] {
        int state = 0;
        for (const auto& in : inputs) {
            words.setState(state);
            words.parseLine(in.data(), out.data());
            state = words.state();
        }
    });
    report("standard scanner over C source", double(bytes) / (1 << 20) / (ms / 1000), "MB/s", 150, false);
}

void bigFile(const QString& dir)
{
    const QString path = dir + QStringLiteral("/big.c");
    {
        std::ofstream f(QFile::encodeName(path).constData(), std::ios::binary);
        std::size_t written = 0;
        for (std::size_t i = 0; written < (50u << 20); ++i) {
            const char* l = kBlock[i % std::size(kBlock)];
            f << l << '\n';
            written += std::strlen(l) + 1;
        }
    }
    const double size = double(QFileInfo(path).size());
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    BenchEdit e;
    auto start = Clock::now();
    if (!e.load(Path(path)))
        std::fprintf(stderr, "bench_codeedit: cannot load %s\n", qPrintable(path));
    const double load = msSince(start);
    const double held = double(mallinfo2().uordblks - before) / size;
    e.insertText({0, 0}, "x", true);
    Edit::setBackupFileDepth(1);
    start = Clock::now();
    if (!e.save())
        std::fprintf(stderr, "bench_codeedit: cannot save %s\n", qPrintable(path));
    const double save = msSince(start);
    report("50 MB file loaded", load, "ms", 400, true);
    report("50 MB file saved (its backup kept)", save, "ms", 400, true);
    report("50 MB file held in memory, times its size", held, "x", 3.5, true);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".bak"));
}

void longLine()
{
    QString line;
    line.reserve(10 << 20);
    while (line.size() < (10 << 20))
        line += QStringLiteral("int a = \"s\"; /* c */ x += 0x1F; ");
    BenchEdit e;
    e.setLines({line});
    auto start = Clock::now();
    e.paintNow();
    report("a 10 MB line: first paint (with its state pass)", msSince(start), "ms", 100, true);
    report("a 10 MB line: painted again", medianMs(5, [&] { e.paintNow(); }), "ms", 100, true);
    e.setLeftColumn(9 << 20);
    report("a 10 MB line: painted scrolled 9 M columns right", medianMs(5, [&] { e.paintNow(); }), "ms", 100, true);
}

// A million lines, every tenth holding the word once.
QStringList needleLines()
{
    QStringList lines = cLines(1000000);
    for (int i = 5; i < lines.size(); i += 10)
        lines[i] = QStringLiteral("\tcount = needle + 1;");
    return lines;
}

void commands()
{
    guitest::SettingsFile settings;
    auto setFind = [&](const QString& find, const QString& replace, bool matchCase) {
        settings->textEditorFindHistory()->setValue(QStringList{find});
        settings->textEditorReplaceHistory()->setValue(QStringList{replace});
        settings->textEditorFindMatchCase()->setValue(matchCase);
    };
    {
        BenchEdit e;
        e.setLines(needleLines());
        setFind("needle", "pin", true);
        auto start = Clock::now();
        e.replaceAll();
        const double replace = msSince(start);
        start = Clock::now();
        e.undo();
        const double undo = msSince(start);
        report("Replace All of 100,000 matches in 1,000,000 lines", replace, "ms", 300, true);
        report("  its undo", undo, "ms", 300, true);
    }
    {
        BenchEdit e;
        QStringList lines = cLines(1000000);
        lines.last() = QStringLiteral("int lastOne;");
        e.setLines(lines);
        auto once = [&](bool matchCase) {
            return medianMs(5, [&] {
                e.clearSelection();
                e.setCursorPosition({0, 0});
                e.find(e.caretPosition(), matchCase ? "lastOne" : "lastone", false, false, matchCase, false, false,
                       false);
            });
        };
        report("a find whose only match is on the last of 1,000,000 lines, any case", once(false), "ms", 100, true);
        report("  the same, matching case", once(true), "ms", 100, true);
    }
    {
        BenchEdit e;
        e.editOptions().tabSize = 4;
        QStringList lines = cLines(100000);
        std::mt19937 random(37);
        std::shuffle(lines.begin(), lines.end(), random);
        e.setLines(lines);
        auto all = [&] { e.setSelection(CodeEditRange({0, 0}, e.documentEndPosition())); };
        all();
        auto start = Clock::now();
        e.sortAscending();
        report("sorting 100,000 lines", msSince(start), "ms", 100, true);
        {
            // The same lines, each made distinct.
            BenchEdit d;
            QStringList unique = lines;
            for (int i = 0; i < unique.size(); ++i)
                unique[i] += QStringLiteral(" // %1").arg(random() % 1000000);
            d.setLines(unique);
            d.setSelection(CodeEditRange({0, 0}, d.documentEndPosition()));
            start = Clock::now();
            d.sortAscending();
            report("  100,000 distinct lines", msSince(start), "ms", 100, true);
        }
        all();
        start = Clock::now();
        e.untabify();
        report("untabifying 100,000 lines", msSince(start), "ms", 100, true);
        all();
        start = Clock::now();
        e.tabify();
        report("tabifying 100,000 lines", msSince(start), "ms", 100, true);
    }
    {
        BenchEdit e;
        e.setLines(cLines(1000000));
        e.setCursorPosition({500000, 4});
        e.paintNow();
        const double typed = medianMs(1000, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&e, &press);
            e.paintNow();
        });
        report("a typed character in a 1,000,000-line document, painted", typed, "ms", 8, true);
    }
}

}  // namespace

// With an argument "commands" only the commands' figures are taken.
int main(int argc, char** argv)
{
    const bool onlyCommands = argc > 1 && std::strcmp(argv[1], "commands") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_codeedit");
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_codeedit: cannot make a temporary directory\n");
        return 1;
    }
    if (!onlyCommands) {
        paintingAndRestating();
        randomEdits(dir.path());
        scanner();
        bigFile(dir.path());
        longLine();
    }
    commands();
    std::printf("bench_codeedit: %d target(s) missed\n", missed);
    return 0;
}
