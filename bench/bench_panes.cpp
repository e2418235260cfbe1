// The panes at work: a 1 MB burst shown by the serial terminal, with and without line feeds, with the
// repaints it causes; 100,000 program outputs of 40 characters in the debug I/O terminal with a typed
// line pending; 20,000 bookmarks added, then lines inserted above all of them; a copy into a full
// clipboard ring; a 300-property set shown in the Properties window. Each figure against its target.
#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_timing.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/panes/clipboardring.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "ide/frame/panes/terminalemulator.h"
#include "ide/options/testsupport/property_fixture.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guiapp.h"

namespace {

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

void terminalBurst()
{
    for (bool feeds : {true, false}) {
        QByteArray burst(1024 * 1024, 'x');
        if (feeds)
            for (int i = 79; i < burst.size(); i += 80)
                burst[i] = '\n';
        TerminalWidget term;
        term.resize(640, 400);
        term.show();
        (void)QTest::qWaitForWindowExposed(&term);
        QApplication::processEvents();
        PaintCounter counter;
        term.installEventFilter(&counter);
        const double t = medianMs(1, [&] {
            term.displayBytes(burst);  // what one poll delivers
            QApplication::processEvents();
        });
        reportFigure(feeds ? "1 MB terminal burst, a line feed every 80 bytes" : "1 MB terminal burst, one line", t,
                     "ms", 1000, true);
        std::printf("    %d repaint(s) for the poll\n", counter.paints);
    }
}

void debugOutput()
{
    TargetIOServerTerminal term;
    term.resize(640, 400);
    term.show();
    (void)QTest::qWaitForWindowExposed(&term);
    term.typeText(QStringLiteral("typed but not finished"));
    const QString text = QStringLiteral("output line of forty characters.......\n");
    const double t = medianMs(1, [&] {
        for (int i = 0; i < 100000; ++i)
            term.appendOutput(text);
        QApplication::processEvents();
    });
    reportFigure("100,000 appendOutput of 40 characters, a line pending", t, "ms", 1000, true);
}

void bookmarks()
{
    FakeMainWindow main;
    BookmarksWindow pane;
    const Path file(QStringLiteral("/work/src/main.c"));
    const double add = medianMs(1, [&] {
        for (int i = 0; i < 20000; ++i)
            pane.addBookmark(file, i * 2 + 10, -1, 0);
    });
    reportFigure("20,000 addBookmark", add, "ms", 300, true);
    const double shift = medianMs(5, [&] { pane.linesInserted(file, 1, 3); });
    reportFigure("linesInserted over 20,000 bookmarks", shift, "ms", 10, true);
}

void clipboardRing()
{
    ClipboardRingWindow ring;
    for (int i = 0; i < 40; ++i)
        ring.addClipboardItem(QStringLiteral("fragment %1\nwith a second line").arg(i));
    int n = 0;
    const double t = medianMs(21, [&] { ring.addClipboardItem(QStringLiteral("copy %1").arg(n++)); });
    reportFigure("addClipboardItem on a full ring", t, "ms", 2, true);
}

void properties()
{
    PropertyFixture fixture;
    for (int i = 0; i < 300; ++i)
        fixture.add(PropertyClass::Text, QStringLiteral("Group %1").arg(i % 12), QStringLiteral("Property %1").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("value %1").arg(i));
    PropertiesWindow window;
    window.resize(300, 600);
    window.QWidget::show();
    (void)QTest::qWaitForWindowExposed(&window);
    window.addPropertySet(QStringLiteral("big"), nullptr, QStringLiteral("Big Properties"), fixture.list.get(), false);
    const double t = medianMs(5, [&] {
        window.showPropertySet(QStringLiteral("big"));
        QApplication::processEvents();
    });
    reportFigure("a 300-property set shown", t, "ms", 30, true);
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_panes");
    guitest::SettingsFile settings;
    terminalBurst();
    debugOutput();
    bookmarks();
    clipboardRing();
    properties();
    return 0;
}
