#pragma once
// The road through the kelvane program of the build on a real X server, driven as a user drives it
// with xdotool: the example solution opened, built, the simulator connected in the Targets window,
// F9 on the loop's ADD and F5 to the stop there, the registers, and the total in Memory 1 after
// Break. The shots program takes a picture at each state; the xvfb test checks the short road.
//
// There is no window manager on the X server: the keys go to a window only once xdotool has
// given it the focus, so each press names the window it is meant for.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <memory>

#include "ide/app/testsupport/kelvaneprocess.h"
#include "testsupport/xmlfixture.h"

namespace kelvanetest {

class RoadDriver {
public:
    static constexpr const char* kSimulator = "MSP430 Core Simulator";
    static constexpr const char* kAdd = "ADD     R12, &TOTAL";

    ~RoadDriver()
    {
        if (ide) {
            ide->process.kill();
            ide->process.waitForFinished(5000);
        }
    }

    // What went wrong in the last step, with the program's log.
    QString failure;

    // Kelvane on a copy of the example solution with counter.kvp open, its window at a fixed place
    // and size so that the pictures and the clicks below find the same layout each time.
    bool start(const QString& program, const QString& example)
    {
        copyTree(example, work());
        ide = std::make_unique<Kelvane>(home, program, QStringList{QStringLiteral("counter.kvp")}, work());
        const bool up = waitFor([this] {
            window = windowsNamed(QStringLiteral("^Kelvane for MSP430( |$)")).value(0);
            return !ide->running() || (!window.isEmpty() && home.logCount(QStringLiteral("info: kelvane: running")) >= 1);
        }, 30000);
        if (!up || !ide->running())
            return fail(QStringLiteral("the main window did not show"));
        xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1240"), QStringLiteral("860")});
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
        QThread::msleep(500);
        return true;
    }

    // Build > Build Solution by its key, to the build's outcome in the log.
    bool build()
    {
        return (keys(QStringLiteral("shift+F7")) &&
                waitFor([this] { return home.logCount(QStringLiteral("info: kelvane: build: Build complete")) == 1; }, 60000)) ||
               fail(QStringLiteral("Build Solution did not complete"));
    }

    // The Targets window by its key (the focus goes to its tree, on the first target), Space
    // selects the simulator and Ctrl+T, C is the window's Connect.
    bool connectSimulator()
    {
        const QString connected =
            QStringLiteral("info: kelvane: target: Connected target interface \"%1\"").arg(QLatin1String(kSimulator));
        return (keys(QStringLiteral("ctrl+alt+t")) && pause(400) && keys(QStringLiteral("space")) &&
                keys(QStringLiteral("ctrl+t c")) && waitFor([&] { return home.logCount(connected) == 1; }, 10000)) ||
               fail(QStringLiteral("the simulator did not connect"));
    }

    // main.s43 by File > Open, the caret down to the loop's ADD, F9 there and F5 to the stop.
    bool breakAtAdd()
    {
        const int line = lineOf(kAdd);
        if (line <= 0 || !keys(QStringLiteral("ctrl+o")))
            return fail(QStringLiteral("no File > Open"));
        QString dialog;
        if (!waitFor([&] { return !(dialog = windowsNamed(QStringLiteral("^Open File$")).value(0)).isEmpty(); }, 5000))
            return fail(QStringLiteral("the Open File dialog did not show"));
        if (!typed(dialog, work() + QStringLiteral("/counter/main.s43")) || !keysTo(dialog, QStringLiteral("Return")) ||
            !waitFor([this] { return title().contains(QStringLiteral("main.s43")); }, 5000))
            return fail(QStringLiteral("main.s43 did not open"));
        QStringList down{QStringLiteral("ctrl+Home")};
        for (int i = 1; i < line; ++i)
            down << QStringLiteral("Down");
        if (!keys(down.join(QLatin1Char(' '))) || !keys(QStringLiteral("F9")) || !keys(QStringLiteral("F5")))
            return fail(QStringLiteral("the keys did not reach the editor"));
        return stopped() || fail(QStringLiteral("F5 did not stop at the breakpoint"));
    }

    // Registers 1 by its keys, its CPU group opened.
    bool showRegisters()
    {
        return (keys(QStringLiteral("ctrl+t r 1")) && pause(400) && keys(QStringLiteral("Home Right")) && pause(300)) ||
               fail(QStringLiteral("no Registers 1"));
    }

    // Clear All Breakpoints, Go into the last loop, Break, and Memory 1 at 0x0200 in 16 bits.
    bool totalInMemory()
    {
        if (!keys(QStringLiteral("ctrl+shift+F9")) || !keys(QStringLiteral("F5")) ||
            !waitFor([this] { return title().contains(QStringLiteral(" [run]")); }, 5000))
            return fail(QStringLiteral("Go did not run"));
        QThread::msleep(300);
        if (!keys(QStringLiteral("ctrl+period")) || !stopped())
            return fail(QStringLiteral("Break did not stop"));
        if (!keys(QStringLiteral("ctrl+t m 1")))
            return fail(QStringLiteral("no Memory 1"));
        QThread::msleep(500);
        // The address and size fields of the window's bar and its view, where this fixed layout
        // shows them (the window at 0,0 in 1240x860): the focus does not reach the fields by keys.
        const auto field = [this](int x, int y, const QString& text) {
            return click(x, y, 1) && keys(QStringLiteral("ctrl+a")) && typed(window, text) && keys(QStringLiteral("Return"));
        };
        if (!field(177, 614, QStringLiteral("0x0200")) || !field(400, 614, QStringLiteral("16")))
            return fail(QStringLiteral("the Memory 1 fields did not take the address"));
        // The view's menu, and 1&6 Bits in it.
        if (!click(400, 720, 3) || !pause(500) || !keysTo(QString(), QStringLiteral("6")))
            return fail(QStringLiteral("no 16 Bits in the Memory 1 menu"));
        return pause(400);
    }

    // The program's window as the screen shows it.
    QImage picture()
    {
        QThread::msleep(400);
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && !window.isEmpty() ? screen->grabWindow(WId(window.toULongLong())).toImage() : QImage();
    }

    QString title() { return xdotool({QStringLiteral("getwindowname"), window}).value_or(QString()); }
    const Home& places() const { return home; }

private:
    bool fail(const QString& what)
    {
        failure = what + QStringLiteral("\n") + home.logText();
        return false;
    }
    static bool pause(int ms)
    {
        QThread::msleep(ms);
        return true;
    }
    // The keys, one word per key of a sequence ("ctrl+t c"), to the window given the focus first;
    // none named: to the window that has it (a popup menu).
    bool keysTo(const QString& target, const QString& keys)
    {
        if (!target.isEmpty() && !xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), target}))
            return false;
        const bool sent = bool(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                   QStringLiteral("--delay"), QStringLiteral("60")} +
                                       keys.split(QLatin1Char(' '))));
        QThread::msleep(150);
        return sent;
    }
    bool keys(const QString& keys) { return keysTo(window, keys); }
    bool typed(const QString& target, const QString& text)
    {
        return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), target}) &&
               xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    // A click at a point of the main window.
    bool click(int x, int y, int button)
    {
        const bool done = bool(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                        QString::number(y), QStringLiteral("click"), QString::number(button)}));
        QThread::msleep(200);
        return done;
    }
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

    Home home;
    std::unique_ptr<Kelvane> ide;
    QString window;
};

}  // namespace kelvanetest
