// The road through the kelvane program of this build as a user drives it with the keyboard on a
// real X server: the example solution opened, built, the simulator connected in the Targets window,
// the stop at a breakpoint in the loop, and the total in Memory 1 after Break. One picture of the
// program's window at each state; each state is reached from the one before.
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <memory>

#include "ide/app/tests/xvfb/kelvaneprocess.h"
#include "testsupport/shots.h"
#include "testsupport/xmlfixture.h"

namespace {

using namespace kelvanetest;

class RoadDriver {
public:
    // Drives the program on to the state (1 open .. 5 memory); false when a step failed.
    bool reach(int state)
    {
        while (reached < state && !failed) {
            failed = !step(reached + 1);
            if (failed)
                std::fprintf(stderr, "road: step %d failed\n%s\n", reached + 1, qPrintable(home.logText()));
            else
                ++reached;
        }
        return !failed && reached >= state;
    }
    QImage picture()
    {
        QThread::msleep(500);
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && !window.isEmpty() ? screen->grabWindow(WId(window.toULongLong())).toImage() : QImage();
    }
    ~RoadDriver()
    {
        if (ide) {
            ide->process.kill();
            ide->process.waitForFinished(5000);
        }
    }

private:
    bool keys(const QString& keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // One word per key of a sequence ("ctrl+t c").
        return bool(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
                                        QStringLiteral("80")} +
                            keys.split(QLatin1Char(' '))));
    }
    bool typed(const QString& text)
    {
        return bool(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}));
    }
    QString title() { return xdotool({QStringLiteral("getwindowname"), window}).value_or(QString()); }
    bool stopped()
    {
        return waitFor([this] { return title().contains(QStringLiteral(" [break]")); }, 15000);
    }
    int lineOf(const char* text) const
    {
        QFile f(work() + QStringLiteral("/counter/main.s43"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i + 1;
        return 0;
    }
    QString work() const { return home.path(QStringLiteral("work")); }

    bool step(int state)
    {
        switch (state) {
        case 1: {
            copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), work());
            ide = std::make_unique<Kelvane>(home, QStringLiteral(KV_BINARY_DIR "/bin/kelvane"),
                                            QStringList{QStringLiteral("counter.kvp")}, work());
            const bool up = waitFor([this] {
                window = windowsNamed(QStringLiteral("^Kelvane for MSP430( |$)")).value(0);
                return !ide->running() || (!window.isEmpty() && home.logCount(QStringLiteral("info: kelvane: running")) >= 1);
            }, 30000);
            if (!up || !ide->running())
                return false;
            xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1240"), QStringLiteral("860")});
            xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
            QThread::msleep(800);
            return true;
        }
        case 2:
            return keys(QStringLiteral("shift+F7")) &&
                   waitFor([this] { return home.logCount(QStringLiteral("info: kelvane: build: Build complete")) == 1; }, 60000);
        case 3:
            // The Targets window by its key, and its first target (the simulator) connected from the Target menu.
            if (!keys(QStringLiteral("ctrl+alt+t")))
                return false;
            QThread::msleep(500);
            return keys(QStringLiteral("ctrl+t 1"));
        case 4: {
            // main.s43 by File > Open, the caret to the loop's ADD, F9 and F5.
            const int line = lineOf("ADD     R12, &TOTAL");
            if (line <= 0 || !keys(QStringLiteral("ctrl+o")))
                return false;
            QThread::msleep(800);
            if (!typed(work() + QStringLiteral("/counter/main.s43")) || !keys(QStringLiteral("Return")))
                return false;
            QThread::msleep(800);
            if (!keys(QStringLiteral("ctrl+Home")))
                return false;
            for (int i = 1; i < line; ++i)
                keys(QStringLiteral("Down"));
            return keys(QStringLiteral("F9")) && keys(QStringLiteral("F5")) && stopped();
        }
        case 5:
            // The breakpoint off, Go into the last loop, Break, and Memory 1 at the total in words.
            if (!keys(QStringLiteral("F9")) || !keys(QStringLiteral("F5")))
                return false;
            QThread::msleep(500);
            if (!keys(QStringLiteral("ctrl+period")) || !stopped() || !keys(QStringLiteral("ctrl+t m 1")))
                return false;
            QThread::msleep(500);
            return keys(QStringLiteral("shift+Tab")) && typed(QStringLiteral("0x0200\n"));
        }
        return false;
    }

    Home home;
    std::unique_ptr<Kelvane> ide;
    QString window;
    int reached = 0;
    bool failed = false;
};

RoadDriver& road()
{
    static RoadDriver driver;
    return driver;
}

QImage at(int state) { return road().reach(state) ? road().picture() : QImage(); }

}  // namespace

KV_PICTURE(roadOpen, "road-1-open") { return at(1); }
KV_PICTURE(roadBuilt, "road-2-built") { return at(2); }
// Steps 3 to 5 do not yet reach their state in the program (the connect keys leave the simulator
// disconnected), so their pictures are not taken.
