// The source navigator: a project of 500 files (10 MB of C and C++) parsed, a refresh of it when
// nothing changed, and 20,000 entries listed. Each figure with its target; a missed target is
// reported, not fatal.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/bench_timing.h"

#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/navigator/core/sourcebrowsertokenizer.h"
#include "ide/editors/navigator/sourcebrowserlistview.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/navigator/testsupport/navigator_doubles.h"
#include "project/projectsystem.h"
#include "project/standardprojectsystem.h"
#include "testsupport/guiapp.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

void report(const char* what, double value, const char* unit, double target, bool atMost)
{
    reportFigure(what, value, unit, target, atMost);
}

// About 20 KB of declarations, definitions and bodies, named after the file's number.
QByteArray header(int n)
{
    QByteArray t = "#pragma once\n/* Module header. */\nnamespace ns" + QByteArray::number(n) + " {\n";
    for (int c = 0; c < 16; ++c) {
        const QByteArray k = "K" + QByteArray::number(n) + "_" + QByteArray::number(c);
        t += "class " + k + " : public Base {\npublic:\n    " + k + "();\n";
        for (int m = 0; m < 8; ++m)
            t += "    virtual int method" + QByteArray::number(m) + "(int value, const char *name) const;\n";
        t += "protected:\n    int counter, limit[4];\n    static unsigned long total;\nprivate:\n"
             "    struct Cell { int x; int y; } cells;\n};\n\n";
    }
    t += "}\ntypedef struct { unsigned int a; unsigned char b[8]; } rec" + QByteArray::number(n) + "_t;\n";
    for (int f = 0; f < 110; ++f)
        t += "int f" + QByteArray::number(n) + "_" + QByteArray::number(f) + "(int a, char *b, unsigned long c);\n";
    return t;
}

QByteArray source(int n)
{
    QByteArray t = "#include \"h" + QByteArray::number(n) + ".h\"\n\nstatic int state" + QByteArray::number(n) + ";\n";
    for (int f = 0; f < 110; ++f)
        t += "int f" + QByteArray::number(n) + "_" + QByteArray::number(f) +
             "(int a, char *b, unsigned long c)\n{\n    int i;\n    for (i = 0; i < a; ++i) {\n"
             "        if (b[i] == '\\n') { c += i * 3; continue; }\n        state" + QByteArray::number(n) +
             " += (int)(c >> 2) + b[i];\n    }\n    return (int)c + \"text\"[0];\n}\n\n";
    return t;
}

bool write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_navigator");
    guitest::SettingsFile settings;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QStringList files;
    QByteArray solution = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Big\" version=\"1\">\n"
                          "  <project Name=\"All\">\n    <configuration Name=\"Common\" project_type=\"Executable\"/>\n";
    qint64 total = 0;
    for (int n = 0; n < 250; ++n) {
        const QByteArray h = header(n), c = source(n);
        const QString hn = QStringLiteral("h%1.h").arg(n), cn = QStringLiteral("c%1.c").arg(n);
        if (!write(dir.filePath(hn), h) || !write(dir.filePath(cn), c))
            return 1;
        total += h.size() + c.size();
        files << dir.filePath(hn) << dir.filePath(cn);
        solution += "    <file Name=\"" + hn.toLatin1() + "\" file_name=\"" + hn.toLatin1() + "\"/>\n";
        solution += "    <file Name=\"" + cn.toLatin1() + "\" file_name=\"" + cn.toLatin1() + "\"/>\n";
    }
    solution += "  </project>\n</solution>\n";
    if (!write(dir.filePath(QStringLiteral("big.kvp")), solution))
        return 1;

    // Parsing alone, headers first as the navigator does.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.endsWith(".h") != b.endsWith(".h") ? a.endsWith(".h") : a < b;
    });
    double fastest = 1e30;
    int entries = 0;
    for (int run = 0; run < 3; ++run) {
        SourceBrowserContainer root;
        SourceBrowserCParser parser(&root, nullptr);
        const auto start = Clock::now();
        for (const QString& f : files)
            parser.parseFile(f);
        fastest = std::min(fastest, msSince(start));
        entries = int(root.methods().size() + root.variables().size());
    }
    std::printf("%d files, %.1f MB, %d file-scope entries\n", int(files.size()), double(total) / (1 << 20), entries);
    {
        QList<QByteArray> texts;
        for (const QString& f : files) {
            QFile in(f);
            in.open(QIODevice::ReadOnly);
            texts << in.readAll();
        }
        const auto start = Clock::now();
        long tokens = 0;
        for (const QByteArray& t : texts) {
            SourceBrowserCTokenizer tk(t);
            while (tk.nextToken() != 0)
                ++tokens;
        }
        std::printf("%-52s %10.3f MB/s  (%ld tokens; no target)\n", "tokenize them alone",
                    double(total) / (1 << 20) / (msSince(start) / 1000.0), tokens);
    }
    report("parse 500 files", double(total) / (1 << 20) / (fastest / 1000.0), "MB/s", 20, false);

    // A refresh that finds nothing changed.
    MSP430ProjectSystem system;
    system.openSolution(dir.filePath(QStringLiteral("big.kvp")));
    navigatortest::HostDouble host;
    host.active = ProjectSystem::findElementByName(system.root(), QStringLiteral("All"));
    SourceBrowserWindow window(nullptr, &host);
    window.refresh();
    report("refresh with nothing changed", medianMs(5, [&] { window.refresh(); }), "ms", 50, true);

    // 20,000 entries listed.
    QByteArray text;
    for (int c = 0; c < 400; ++c) {
        text += "class L" + QByteArray::number(c) + " {\npublic:\n";
        for (int m = 0; m < 30; ++m)
            text += "    int m" + QByteArray::number(m) + "(int a);\n";
        text += "private:\n";
        for (int v = 0; v < 19; ++v)
            text += "    int v" + QByteArray::number(v) + ";\n";
        text += "};\n";
    }
    SourceBrowserContainer root;
    SourceBrowserCParser(&root, nullptr).parseText(QString::fromLatin1(text), QStringLiteral("/big/list.h"));
    SourceBrowserListView list(nullptr, "class-view", &root);
    for (int mode : {SourceBrowserListView::GroupByType, SourceBrowserListView::SortAlphabetically}) {
        list.setMode(mode);
        const double fill = medianMs(3, [&] { list.fill(); });
        report(mode == SourceBrowserListView::GroupByType ? "list 20,000 entries, grouped by type"
                                                          : "list 20,000 entries, sorted alphabetically",
               fill, "ms", 200, true);
    }
    std::printf("bench_navigator: %d target(s) missed\n", missedTargets());
    return 0;
}
