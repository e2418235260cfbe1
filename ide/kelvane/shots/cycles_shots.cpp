// The product window's target controls as the user meets them with the simulator connected: the
// raise-interrupt drop-down open on the debug tool bar, and the debug I/O terminal with what a
// small program printed.
#include <QApplication>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <string>

#include "core/qt/macroexpander.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "ide/frame/varnelstyle.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/shots/freshkelvaneide.h"
#include "ide/kelvane/testsupport/simulatorconnection.h"
#include "ide/targetsui/targetwindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/sim/msp430monitor.h"
#include "testsupport/fixture_program.h"
#include "testsupport/shots.h"

namespace {

// Prints a few lines over the debug I/O channel and exits.
const std::string kReport = R"(; printf over the debug I/O channel
 .data
 .PUBLIC _dbgCntrlWord, _dbgCommWord, start, ___debug_catch_me_here
_dbgCntrlWord .DV WORD = 0
_dbgCommWord .DV WORD = 0
block .DV WORD[2] = 0, 0
 .const
hello .DV CHAR[36] = "Counter example on the simulator", 10, 0
fmt .DV CHAR[16] = "Pass %d of 3", 10, 0
bye .DV CHAR[6] = "Done", 10, 0
 .text
start:
 MOV #0x0A00, SP
 MOV #hello, R14
 CALL #print
 MOV #1, R11
again:
 MOV #block, R15
 MOV #fmt, 0(R15)
 MOV R11, 2(R15)
 MOV R15, R13
 MOV #10, R12
 CALL #dbgio
 INC R11
 CMP #4, R11
 JNE again
 MOV #bye, R14
 CALL #print
 MOV #0, R13
 MOV #46, R12
 CALL #dbgio
done:
 JMP done
)" + std::string(debuggerfixture::kDebugIOPrint) + debuggerfixture::kDebugIORoutine;

// The product window on the example solution with the simulator connected.
KelvaneWindow* connectedWindow(MSP430Monitor** simulator)
{
    auto* window = static_cast<KelvaneWindow*>(freshKelvaneIde().window());
    *simulator = kelvanetest::connectSimulator(QStringLiteral(KV_BINARY_DIR));
    return window;
}

}  // namespace

KV_SHOT(interruptDropdown, "kelvane-raise-interrupt-dropdown")
{
    MSP430Monitor* sim = nullptr;
    KelvaneWindow* window = connectedWindow(&sim);
    window->switchWorkspace(2);
    // The drop-down is live while the program runs.
    window->setDebugState(ActivityState::Running);
    window->show();
    if (!QTest::qWaitForWindowExposed(window, 3000))
        std::fprintf(stderr, "interrupt drop-down shot: the window did not show\n");
    auto* raise = qobject_cast<DropdownAction*>(GuiRegistry::find(QStringLiteral("DebugRaiseInterruptDropdown")));
    for (QToolButton* b : raise ? raise->buttons() : QList<QToolButton*>())
        if (b->isVisible()) {
            raise->popup()->popup(b->mapToGlobal(QPoint(0, b->height())));
            break;
        }
    return static_cast<QWidget*>(window);
}

KV_SHOT(debugTerminal, "kelvane-debug-io-terminal")
{
    MSP430Monitor* sim = nullptr;
    KelvaneWindow* window = connectedWindow(&sim);
    static QTemporaryDir dir;
    const QString failure = debuggerfixture::buildProgram(QStringLiteral(KV_BINARY_DIR "/bin"), dir.path(),
                                                          {{"report", kReport.c_str()}}, QStringLiteral("report.kvx"));
    if (!failure.isEmpty() || !sim) {
        std::fprintf(stderr, "debug terminal shot: %s\n", qPrintable(failure));
        return static_cast<QWidget*>(window);
    }
    const QString path = dir.filePath(QStringLiteral("report.kvx"));
    static KVAXLoadFile* program = nullptr;
    delete program;
    program = new KVAXLoadFile(FilePath(path));
    program->readSections();
    sim->reset(true);
    sim->download(program, "report.kvx", true);
    window->setDebugSearchPath({dir.path()});
    window->switchWorkspace(2);
    window->debugger()->loadProgram(FilePath(path), program);
    window->debuggingStarted();
    // The simulator runs here until the program exits, which ends the session.
    window->debugger()->goFrom(program->entryPoint(), 0);
    window->showWindow(window->debugTerminalWindow(), true);
    return static_cast<QWidget*>(window);
}
