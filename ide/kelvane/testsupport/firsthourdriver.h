#pragma once
// The first hour through the kelvane program of the build on a real X server, driven as a new user
// drives it with xdotool: File > New > Project, the "Executable"
// template, main.s43 made to call a new file, Add New File with a program that has a syntax
// error, F7 failing with the error's file and line in both views of the build log, the line
// mended and F7 again, the simulator connected, F9 in the new file, F5 to the stop, a watch typed
// into the watch window, a step, Memory 1 at the variable, Shift+F5, a bookmark and Alt+F4; then
// the program started again on what it kept. Keys go to the window xdotool gave the focus; the
// few clicks are at the places this fixed layout shows them (the window at 0,0 in 1240x860).
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <iterator>
#include <memory>

#include "ide/kelvane/testsupport/roadprogram.h"
#include "ide/kelvane/testsupport/xdodriver.h"

namespace kelvanetest {

class FirstHourDriver : public XDriver {
public:
    // With pictures on, the screen at the road's sights, by name: the New Project dialog, the
    // failed build's log, the stop with its watch.
    bool takePictures = false;
    QMap<QString, QImage> pictures;

    // Kelvane with no solution in an empty working directory (the second start: on what the
    // first kept), its window at a fixed place and size.
    bool start(const QString& program)
    {
        return startProgram(program, {}, 600);
    }

    // File > New > Project by the File menu's keys: the "Executable" the dialog selects first,
    // named Road in the working directory; the "Project Setup" wizard finished as it comes.
    bool newProject()
    {
        if (!keys(QStringLiteral("alt+f n j")))
            return fail(QStringLiteral("no File > New > Project"));
        const QString dialog = waitForWindow(QStringLiteral("^New Project$"));
        if (dialog.isEmpty())
            return fail(QStringLiteral("the New Project dialog did not show"));
        snap(QStringLiteral("new-project"));
        if (!typed(dialog, QStringLiteral("Road")) || !keysTo(dialog, QStringLiteral("Tab ctrl+a")) ||
            !typed(dialog, work()) || !keysTo(dialog, QStringLiteral("Return")))
            return fail(QStringLiteral("the New Project dialog took no name"));
        const QString wizard = waitForWindow(QStringLiteral("^Project Setup$"));
        if (wizard.isEmpty() || !keysTo(wizard, QStringLiteral("alt+f")))
            return fail(QStringLiteral("the Project Setup wizard did not show"));
        return waitFor([this] { return QFile::exists(work() + QStringLiteral("/main.s43")) && title().contains(QStringLiteral("main.s43")); }, 10000) ||
               fail(QStringLiteral("the template's main.s43 did not open"));
    }

    // main.s43, open from the template, calls sum8: two lines typed after theirs, the later first
    // so that the file's line numbers hold for the earlier.
    bool callSum8()
    {
        for (auto it = std::rbegin(kMainEdits); it != std::rend(kMainEdits); ++it) {
            const MainEdit& edit = *it;
            const int line = lineOf(QStringLiteral("main.s43"), edit.after);
            if (line <= 0 || !toLine(line) || !keys(QStringLiteral("End Return")) ||
                !typed(window, QString::fromLatin1(edit.line).trimmed()))
                return fail(QStringLiteral("main.s43 did not take the call"));
        }
        return keys(QStringLiteral("ctrl+s")) || fail(QStringLiteral("main.s43 was not saved"));
    }

    // Project > Add New File (Ctrl+N): an assembly file named sum8, its program typed and saved.
    bool addSum8(bool broken)
    {
        if (!keys(QStringLiteral("ctrl+n")))
            return fail(QStringLiteral("no Add New File"));
        const QString dialog = waitForWindow(QStringLiteral("^New File$"));
        if (dialog.isEmpty() || !keysTo(dialog, QStringLiteral("alt+c Down alt+n ctrl+a")) ||
            !typed(dialog, QStringLiteral("sum8")) || !keysTo(dialog, QStringLiteral("Return")))
            return fail(QStringLiteral("the New File dialog made no sum8.s43"));
        if (!waitFor([this] { return title().contains(QStringLiteral("sum8.s43")); }, 5000))
            return fail(QStringLiteral("sum8.s43 did not open"));
        return (typeLines(sum8Lines(broken)) && keys(QStringLiteral("ctrl+s"))) || fail(QStringLiteral("sum8.s43 was not typed"));
    }

    // F7, to its outcome in the program's log.
    bool build(const QString& outcome)
    {
        const int before = outcomes(outcome);
        const bool ended = keys(QStringLiteral("F7")) && waitFor([&] { return outcomes(outcome) > before; }, 60000);
        snap(QStringLiteral("build-") + outcome.section(QLatin1Char(' '), 1));
        return ended || fail(QStringLiteral("F7 did not end in ") + outcome);
    }

    // Both views of the build log as Copy All and Select All, Copy give them (the pane's menus).
    QString treeText()
    {
        if (!click(300, 705, 3) || !keysTo(QString(), QStringLiteral("a")))
            return QString();
        return clipboard();
    }
    QString flatText()
    {
        // The view buttons beside the pane's choice.
        if (!click(862, 614, 1) || !click(300, 680, 3) || !keysTo(QString(), QStringLiteral("a")) ||
            !click(300, 680, 3) || !keysTo(QString(), QStringLiteral("c")))
            return QString();
        const QString text = clipboard();
        click(831, 614, 1);
        return text;
    }

    // The error line, where the failed build left the caret, typed again with its comma.
    bool mendAddLine()
    {
        return (editorOf(QStringLiteral("sum8.s43")) && toLine(kSum8AddLine) && keys(QStringLiteral("End shift+Home")) &&
                typed(window, sum8Lines(false).value(kSum8AddLine - 1).trimmed()) && keys(QStringLiteral("ctrl+s"))) ||
               fail(QStringLiteral("the ADD line was not mended"));
    }

    // sum8.s43 brought forward (Ctrl+Tab through the editors), F9 on the ADD and F5 to the stop.
    bool breakInSum8()
    {
        if (!editorOf(QStringLiteral("sum8.s43")) || !toLine(kSum8AddLine) || !keys(QStringLiteral("F9")))
            return fail(QStringLiteral("no breakpoint in sum8.s43"));
        return f5ToStop() || fail(QStringLiteral("F5 did not stop in sum8.s43"));
    }
    bool f5ToStop() { return keys(QStringLiteral("F5")) && stopped(QStringLiteral("sum8.s43")); }

    // Watch 1 by its keys, the entry row clicked and SUM typed into it; then Locate Memory (Ctrl+T, Y)
    // puts Memory 1 at the watched word.
    bool watchSum()
    {
        if (!keys(QStringLiteral("ctrl+t w 1")) || !pause(400) || !click(100, 660, 1) || !typed(window, QStringLiteral("SUM")) ||
            !keysTo(QString(), QStringLiteral("Return")))
            return fail(QStringLiteral("the watch did not take SUM"));
        pause(500);
        snap(QStringLiteral("watch"));
        return (keys(QStringLiteral("Home")) && keys(QStringLiteral("ctrl+t y")) && pause(500)) ||
               fail(QStringLiteral("Locate Memory did not follow the watch"));
    }

    bool step() { return (keys(QStringLiteral("F10")) && stopped(QStringLiteral("sum8.s43"))) || fail(QStringLiteral("F10 did not stop")); }

    bool stop()
    {
        return (keys(QStringLiteral("shift+F5")) && waitFor([this] { return !title().contains(QLatin1Char('[')); }, 5000)) ||
               fail(QStringLiteral("Shift+F5 did not stop"));
    }
    // A bookmark on the ADD of sum8.s43 (Ctrl+F2).
    bool bookmark()
    {
        return (editorOf(QStringLiteral("sum8.s43")) && toLine(kSum8AddLine) && keys(QStringLiteral("ctrl+F2"))) ||
               fail(QStringLiteral("no bookmark"));
    }

    // Alt+F4 to the window manager, to the program's end. The manager runs for this alone: with
    // one, the window of a first start comes up maximised, and the clicks' places move.
    bool altF4()
    {
        WindowManager manager;
        if (!manager.up)
            return fail(QStringLiteral("openbox did not start"));
        QThread::msleep(500);
        if (!keys(QStringLiteral("alt+F4")))
            return fail(QStringLiteral("no Alt+F4"));
        const auto status = ide->wait(20000);
        return (status && *status == 0) || fail(QStringLiteral("Alt+F4 did not end the program"));
    }

    QString session() const
    {
        QFile f(work() + QStringLiteral("/Road.kvs"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
private:
    void snap(const QString& name)
    {
        if (!takePictures)
            return;
        QThread::msleep(400);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            pictures.insert(name, screen->grabWindow(0, 0, 0, 1240, 860).toImage());
    }
    int outcomes(const QString& outcome) const
    {
        int n = 0;
        for (const QString& line : home.logText().split(QLatin1Char('\n')))
            n += line.startsWith(QStringLiteral("info: kelvane: build: ") + outcome);
        return n;
    }
    QString waitForWindow(const QString& pattern)
    {
        QString found;
        waitFor([&] { return !(found = windowsNamed(pattern).value(0)).isEmpty(); }, 8000);
        return found;
    }
    // Each line typed over what the editor indents by itself.
    bool typeLines(const QStringList& lines)
    {
        for (const QString& line : lines)
            if (!keys(QStringLiteral("shift+Home")) || !typed(window, line) || !keys(QStringLiteral("Return")))
                return false;
        return true;
    }
    // Ctrl+Tab through the open editors until the file's is the active one, then a click into its
    // text: the keys that follow go to it, wherever the focus was.
    bool editorOf(const QString& file)
    {
        for (int i = 0; i < 4 && !title().endsWith(QStringLiteral(" - ") + file); ++i)
            keys(QStringLiteral("ctrl+Tab"));
        return title().endsWith(QStringLiteral(" - ") + file) && click(500, 400, 1);
    }
    bool stopped(const QString& file)
    {
        return waitFor([&] { return title().startsWith(QStringLiteral("Kelvane for MSP430 [break] - ") + file); }, 15000);
    }
    // The clipboard as another program of the display left it.
    static QString clipboard()
    {
        QThread::msleep(300);
        return QGuiApplication::clipboard()->text();
    }
};

}  // namespace kelvanetest
