#pragma once
// What the drivers of kelvane on a real X server share: the program started in places of its own,
// its main window found and put at 0,0 in 1240x860 (the clicks of the drivers are at places this
// layout shows), and the keys, text and clicks sent with xdotool. There is no window manager on
// the X server: the keys go to a window only once xdotool has given it the focus, so each press
// names the window it is meant for.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <memory>

#include "ide/app/testsupport/kelvaneprocess.h"

namespace kelvanetest {

class XDriver {
public:
    static constexpr const char* kSimulator = "MSP430 Core Simulator";

    ~XDriver() { quit(); }

    // What went wrong in the last step, with the program's log.
    QString failure;

    // The program's window as the screen shows it.
    QImage picture()
    {
        QThread::msleep(400);
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && !window.isEmpty() ? screen->grabWindow(WId(window.toULongLong())).toImage() : QImage();
    }
    QString title() { return xdotool({QStringLiteral("getwindowname"), window}).value_or(QString()); }
    QString work() const { return home.path(QStringLiteral("work")); }
    const Home& places() const { return home; }
    void quit()
    {
        if (ide && ide->running()) {
            ide->process.kill();
            ide->process.waitForFinished(5000);
        }
    }

    // The Targets window by its key (the focus goes to its tree, on the first target), Space
    // selects the simulator and Ctrl+T, C is the window's Connect.
    bool connectSimulator()
    {
        const QString connected =
            QStringLiteral("info: kelvane: target: Connected target interface \"%1\"").arg(QLatin1String(kSimulator));
        const int before = home.logCount(connected);
        return (keys(QStringLiteral("ctrl+alt+t")) && pause(400) && keys(QStringLiteral("space")) &&
                keys(QStringLiteral("ctrl+t c")) && waitFor([&] { return home.logCount(connected) > before; }, 10000)) ||
               fail(QStringLiteral("the simulator did not connect"));
    }


protected:
    // The program with the arguments in the working directory, to its main window (a new one when
    // it was started before).
    bool startProgram(const QString& program, const QStringList& arguments, int settleMs)
    {
        ide = std::make_unique<Kelvane>(home, program, arguments, work());
        window.clear();
        const int runs = home.logCount(QStringLiteral("info: kelvane: running"));
        const bool up = waitFor([&] {
            window = windowsNamed(QStringLiteral("^Kelvane for MSP430( |$)")).value(0);
            return !ide->running() ||
                   (!window.isEmpty() && home.logCount(QStringLiteral("info: kelvane: running")) > runs);
        }, 30000);
        if (!up || !ide->running())
            return fail(QStringLiteral("the main window did not show"));
        xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1240"), QStringLiteral("860")});
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
        QThread::msleep(settleMs);
        return true;
    }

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
    // none named: to the window that has it (a pop-up menu).
    bool keysTo(const QString& target, const QString& keys)
    {
        if (!target.isEmpty() && !xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), target}))
            return false;
        const bool sent = bool(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                   QStringLiteral("--delay"), QStringLiteral("60")} +
                                       keys.split(QLatin1Char(' '))));
        QThread::msleep(200);
        return sent;
    }
    bool keys(const QString& keys) { return keysTo(window, keys); }
    bool typed(const QString& target, const QString& text)
    {
        return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), target}) &&
               xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("--"), text});
    }
    // A click at a point of the main window.
    bool click(int x, int y, int button)
    {
        const bool done = bool(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                                        QString::number(y), QStringLiteral("click"), QString::number(button)}));
        QThread::msleep(300);
        return done;
    }
    // The active editor's caret on the line, counted down from the file's top.
    bool toLine(int line)
    {
        QStringList down{QStringLiteral("ctrl+Home")};
        for (int i = 1; i < line; ++i)
            down << QStringLiteral("Down");
        return keys(down.join(QLatin1Char(' ')));
    }
    // The line of the file (below the working directory) that holds the text, 0 for none.
    int lineOf(const QString& file, const char* text) const
    {
        QFile f(work() + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i + 1;
        return 0;
    }
    Home home;
    std::unique_ptr<Kelvane> ide;
    QString window;
};

}  // namespace kelvanetest
