// The product window debugging the example on the simulator, for ./dev shots.
#include <QTest>

#include <cstdio>
#include <QTimer>

#include "ide/actions/guiregistry.h"
#include "ide/app/debugsession.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/kelvane/shots/freshkelvaneide.h"
#include "ide/kelvane/testsupport/simulatorconnection.h"
#include "testsupport/childprocess.h"
#include "testsupport/shots.h"

// The example built by the tool chain and stopped on the simulator at the breakpoint on its ADD line:
// " [break]" in the title, the breakpoint in the margin, R12 = 9 in Registers 1 and the call stack.
KV_SHOT(debugStoppedAtBreakpoint, "kelvane-debug-stopped-at-breakpoint")
{
    apptest::IdeFixture& ide = freshKelvaneIde();
    VarnelWindow* window = ide.window();
    const QString solution = ide.scratchPath(QStringLiteral("solution"));
    const auto built = testsupport::runProgram(solution.toStdString(), KV_BINARY_DIR "/bin/teskbuild",
                                               {"-config", "Debug", "counter.kvp"});
    if (built.status != 0) {
        std::fprintf(stderr, "%s%s", built.out.c_str(), built.err.c_str());
        return static_cast<QWidget*>(window);
    }
    if (!kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR)))
        return static_cast<QWidget*>(window);
    const QString main = solution + QStringLiteral("/counter/main.s43");
    auto* editor = dynamic_cast<CodeEdit*>(window->openFile(Path(main), true, Edit::Editable));
    if (!editor)
        return static_cast<QWidget*>(window);
    const QList<QByteArray> lines = apptest::readFile(main).split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains("ADD     R12, &TOTAL")) {
            editor->setCursorPosition({i, 0});
            BreakpointWindow::instance()->toggleBreakpoint(Path(main), i + 1, 0);
        }
    // The simulator runs until it stops: should the breakpoint be missed, Break ends the run.
    QTimer::singleShot(5000, window, [window] {
        if (window->debugSession().state() == ActivityState::Running)
            window->commands()->DebugBreak->activate();
    });
    window->debugStartActiveClicked();
    if (!QTest::qWaitFor([window] { return window->debugSession().state() == ActivityState::Stopped; }, 5000))
        std::fprintf(stderr, "stopped-at-breakpoint shot: the program did not stop\n");
    // The stop brought the Debug workspace up; the call stack and the registers join it.
    ide.commands()->ShowCallsWindow->trigger();
    ide.commands()->ShowRegister1Window->trigger();
    // The CPU registers open, R12 among them.
    if (auto* registers = qobject_cast<RegisterWindow*>(GuiRegistry::find(QStringLiteral("Register1Window"))))
        for (int i = 0; i < registers->view()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = registers->view()->topLevelItem(i);
            group->setExpanded(true);
            for (int j = 0; j < group->childCount(); ++j)
                if (group->child(j)->text(0) == QLatin1String("R12"))
                    registers->view()->scrollToItem(group->child(j), QAbstractItemView::PositionAtCenter);
        }
    window->focusEdit(editor);
    return static_cast<QWidget*>(window);
}
