// The frame at work: the text log taking a million lines in one bracket under a 100,000-line
// limit, appends one by one at the limit, a 1 MB line typed a character at a time and a repaint of
// 120 by 60 cells with a colour every 8 characters; a 200-record session saved and loaded; the
// Windows list over 500 documents; the dock drag's move; 10,000 list items filled with sorting
// suspended. Each figure against its target.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/dockdrag.h"
#include "ide/frame/sessionmanager.h"
#include "ide/frame/textlogwidget.h"
#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/windowswindow.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guiapp.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void reportTime(const char* what, const std::vector<double>& rounds, double target)
{
    reportFigure(what, median(rounds), "ms", target, true);
}

void reportRate(const char* what, double count, double millis, double target)
{
    reportFigure(what, count / (millis / 1000.0), "/s", target, false);
}

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void logThroughput()
{
    QStringList lines;
    lines.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        lines << QStringLiteral("  Compiling file%1.c in project blinky\n").arg(i);
    {
        TextLogWidget log;
        log.resize(800, 600);
        log.setMaximumLines(100000);
        log.show();
        (void)QTest::qWaitForWindowExposed(&log);
        PaintCounter counter;
        log.installEventFilter(&counter);
        const auto t0 = Clock::now();
        log.beginUpdate();
        for (const QString& l : lines)
            log.appendLine(l);
        log.endUpdate();
        QApplication::processEvents();
        const auto t1 = Clock::now();
        reportRate("1 M lines in one bracket under a 100 k limit", 1e6, ms(t0, t1), 2e6);
        std::printf("    %d paint, %d lines kept\n", counter.paints, log.lineCount());
        log.removeEventFilter(&counter);

        // At the limit now: each append trims one line.
        const auto t2 = Clock::now();
        for (int i = 0; i < 200000; ++i)
            log.appendLine(lines[i]);
        const auto t3 = Clock::now();
        QApplication::processEvents();
        reportRate("appends one by one at the limit", 200000, ms(t2, t3), 2e5);
    }
    {
        TextLogWidget log;
        log.resize(800, 600);
        log.show();
        (void)QTest::qWaitForWindowExposed(&log);
        std::vector<QString> chars;
        for (int i = 0; i < 26; ++i)
            chars.push_back(QString(QChar('a' + i)));
        const auto t0 = Clock::now();
        for (int i = 0; i < 1024 * 1024; ++i)
            log.appendLine(chars[i % 26]);
        QApplication::processEvents();
        const auto t1 = Clock::now();
        reportTime("a 1 MB line typed a character at a time", {ms(t0, t1)}, 1000);
    }
}

void logRepaint()
{
    TextLogWidget log;
    const QString esc(QChar(0x1b));
    for (int i = 0; i < 200; ++i) {
        QString line;
        for (int k = 0; k < 200 / 8; ++k)
            line += esc + QStringLiteral("[3%1m").arg((i + k) % 8) + QStringLiteral("abcdefgh");
        log.appendLine(line + QLatin1Char('\n'));
    }
    log.resize(log.cellsSize(120, 60) + QSize(16, 16));
    log.show();
    (void)QTest::qWaitForWindowExposed(&log);
    log.setContentsPos(0, 0);
    std::vector<double> rounds;
    for (int r = 0; r < 60; ++r) {
        const auto t0 = Clock::now();
        log.repaint();
        rounds.push_back(ms(t0, Clock::now()));
    }
    std::printf("    %d by %d cells shown\n", log.visibleColumns(), log.visibleLines());
    reportTime("repaint of 120x60 cells, a colour every 8 characters", rounds, 4);
}

// A main window that keeps the documents a session opens and does nothing else with them, so
// that the figure is the session's own (the fake's editor group lays its tabs out anew for each).
class KeepingMainWindow : public FakeMainWindow {
public:
    Edit* openFile(const Path& path, bool, Edit::ModState) override
    {
        auto* e = new frametest::EditDouble(path, this);
        documents << e;
        return e;
    }
};

void session()
{
    QTemporaryDir dir;
    std::vector<double> saves, loads;
    for (int round = 0; round < 9; ++round) {
        const QString file = dir.filePath(QStringLiteral("s.kvs"));
        {
            FakeMainWindow main;
            for (int i = 0; i < 200; ++i) {
                auto* e = new frametest::EditDouble(Path(dir.filePath(QStringLiteral("f%1.c").arg(i))), &main);
                main.addDocument(e);
            }
            SessionManager s;
            const auto t0 = Clock::now();
            s.save(file);
            saves.push_back(ms(t0, Clock::now()));
        }
        for (int i = 0; i < 200; ++i) {
            QFile f(dir.filePath(QStringLiteral("f%1.map").arg(i)));
            (void)f.open(QIODevice::WriteOnly);
        }
        QFile text(file);
        (void)text.open(QIODevice::ReadOnly);
        QByteArray bytes = text.readAll();
        text.close();
        // Re-opened as documents of no session kind, whose editors cost the least.
        bytes.replace(".c\"", ".map\"");
        (void)text.open(QIODevice::WriteOnly | QIODevice::Truncate);
        text.write(bytes);
        text.close();
        KeepingMainWindow main;
        SessionManager s;
        const auto t0 = Clock::now();
        s.load(file);
        loads.push_back(ms(t0, Clock::now()));
        if (main.openEditors().size() != 200)
            std::printf("    only %lld documents came back\n", (long long)main.openEditors().size());
    }
    reportTime("a 200-record session saved", saves, 20);
    reportTime("a 200-record session loaded", loads, 20);
}

void windowsList()
{
    FakeMainWindow main;
    for (int i = 0; i < 500; ++i) {
        auto* e = new frametest::EditDouble(Path(QStringLiteral("/work/src/file%1.%2").arg(i).arg(i % 3 ? "c" : "h")), &main);
        e->lines = i * 7;
        e->size = i * 131;
        main.addDocument(e);
    }
    std::vector<double> first, again;
    for (int round = 0; round < 9; ++round) {
        WindowsWindow windows;
        windows.resize(320, 600);
        windows.show();
        (void)QTest::qWaitForWindowExposed(&windows);
        // Each time until the list is drawn anew.
        const auto t0 = Clock::now();
        windows.refresh();
        QApplication::processEvents();
        const auto t1 = Clock::now();
        windows.refresh();
        QApplication::processEvents();
        const auto t2 = Clock::now();
        first.push_back(ms(t0, t1));
        again.push_back(ms(t1, t2));
    }
    reportTime("windows list refresh of 500 documents, first", first, 20);
    reportTime("windows list refresh of 500 documents, again", again, 20);
}

void dockMove()
{
    FakeMainWindow main;
    QWidget* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = FakeMainWindow::makePage(QStringLiteral("Pane %1").arg(i));
        main.addToolWindow(pages[i], i == 0 ? MainWindowServices::TopLeft : i == 1 ? MainWindowServices::Bottom
                                                                                   : MainWindowServices::TopRight);
    }
    main.addToolWindow(FakeMainWindow::makePage(QStringLiteral("Stays")), MainWindowServices::TopLeft);
    main.show();
    (void)QTest::qWaitForWindowExposed(&main);
    QApplication::processEvents();
    VarnelDockHeader* header = main.sites[MainWindowServices::TopLeft]->header();
    main.sites[MainWindowServices::TopLeft]->tabGroup()->showPage(pages[0], true);
    auto event = [header](QEvent::Type type, const QPoint& g) {
        return std::make_unique<QMouseEvent>(type, header->mapFromGlobal(g), g, Qt::LeftButton,
                                             type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                             Qt::NoModifier);
    };
    const QPoint start = header->mapToGlobal(header->rect().center());
    dockDragStart(header, event(QEvent::MouseButtonPress, start).get());
    // Moves within the site the page left: the common case between two sites or windows.
    std::vector<double> rounds;
    for (int i = 0; i < 2000; ++i) {
        const auto move = event(QEvent::MouseMove, start + QPoint(i % 7, i % 5));
        const auto t0 = Clock::now();
        dockDragMove(move.get());
        rounds.push_back(ms(t0, Clock::now()));
    }
    dockDragEnd(header, event(QEvent::MouseButtonRelease, start).get());
    reportTime("dockDragMove", rounds, 1);
}

void listFill()
{
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        VarnelListView view;
        view.setSorting(0, true);
        view.resize(400, 600);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
        const auto t0 = Clock::now();
        view.suspendSorting();
        for (int i = 0; i < 10000; ++i)
            new VarnelListViewItem(&view, QStringList{QStringLiteral("item %1").arg((i * 7919) % 10000)});
        view.resumeSorting();
        QApplication::processEvents();
        rounds.push_back(ms(t0, Clock::now()));
    }
    reportTime("10,000 items filled with sorting suspended", rounds, 50);
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_frame");
    guitest::SettingsFile settings;
    logThroughput();
    logRepaint();
    session();
    windowsList();
    dockMove();
    listFill();
    return 0;
}
