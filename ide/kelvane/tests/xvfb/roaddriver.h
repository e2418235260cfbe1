#pragma once
// The road through the kelvane program of the build on a real X server, driven as a user drives it
// with xdotool: the example solution opened, built, the simulator connected in the Targets window,
// F9 on the loop's ADD and F5 to the stop there, the registers, and the total in Memory 1 after
// Break. The shots program takes a picture at each state; the xvfb test checks the short road.
#include "ide/kelvane/testsupport/xdodriver.h"
#include "testsupport/xmlfixture.h"

namespace kelvanetest {

class RoadDriver : public XDriver {
public:
    static constexpr const char* kAdd = "ADD     R12, &TOTAL";

    // Kelvane on a copy of the example solution with counter.kvp open, its window at a fixed place
    // and size so that the pictures and the clicks below find the same layout each time.
    bool start(const QString& program, const QString& example)
    {
        copyTree(example, work());
        return startProgram(program, {QStringLiteral("counter.kvp")}, 500);
    }

    // Build > Build Solution by its key, to the build's outcome in the log.
    bool build()
    {
        return (keys(QStringLiteral("shift+F7")) &&
                waitFor([this] { return home.logCount(QStringLiteral("info: kelvane: build: Build complete")) == 1; }, 60000)) ||
               fail(QStringLiteral("Build Solution did not complete"));
    }

    // main.s43 by File > Open, the caret down to the loop's ADD, F9 there and F5 to the stop.
    bool breakAtAdd()
    {
        const int line = lineOf(QStringLiteral("counter/main.s43"), kAdd);
        if (line <= 0 || !keys(QStringLiteral("ctrl+o")))
            return fail(QStringLiteral("no File > Open"));
        QString dialog;
        if (!waitFor([&] { return !(dialog = windowsNamed(QStringLiteral("^Open File$")).value(0)).isEmpty(); }, 5000))
            return fail(QStringLiteral("the Open File dialog did not show"));
        if (!typed(dialog, work() + QStringLiteral("/counter/main.s43")) || !keysTo(dialog, QStringLiteral("Return")) ||
            !waitFor([this] { return title().contains(QStringLiteral("main.s43")); }, 5000))
            return fail(QStringLiteral("main.s43 did not open"));
        if (!toLine(line) || !keys(QStringLiteral("F9")) || !keys(QStringLiteral("F5")))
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

private:
    bool stopped()
    {
        return waitFor([this] { return title().contains(QStringLiteral(" [break]")); }, 15000);
    }
};

}  // namespace kelvanetest
