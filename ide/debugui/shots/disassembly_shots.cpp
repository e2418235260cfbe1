// The disassembly and mixed views for ./dev shots, on a real session of the fixture program stopped
// in `inner`: the disassembly around the stop with its line marked and a breakpoint on a call, and
// main.s43 with its machine code interleaved.
#include "testsupport/shots.h"

#include <QVBoxLayout>

#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/disassemblyview.h"
#include "ide/editors/text/colouriserregistry.h"
#include "objformat/services/source_locator.h"
#include "objformat/services/source_text_cache.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"

namespace {

// The session of one picture, stopped, with the Breakpoints window the views ask (not shown);
// owned by the picture's top-level widget.
class CodeShot : public QWidget {
public:
    explicit CodeShot(const QString& title)
    {
        setWindowTitle(title);
        if (colouriserRegistry().colouriserNames().isEmpty())
            registerStandardColourisers(colouriserRegistry());
        session.open();
        sources.directories = {session.directoryPath()};
        setSourceFileLocator(&sources);
        clearOpenFiles();
        host.debuggerObject = session.debugger.get();
        breakpoints = new BreakpointWindow(this);
        breakpoints->hide();
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        debuguitest::stopInInner(session, host);
        pc = session.debugger->frameAt(0)->registers->pc();
    }
    ~CodeShot() override
    {
        host.endSession();
        setSourceFileLocator(nullptr);
        clearOpenFiles();
    }

    sessiontest::SimulatorSession session;
    SearchPathSourceLocator sources;
    debuguitest::DebugHostDouble host;
    BreakpointWindow* breakpoints = nullptr;
    QVBoxLayout* layout = nullptr;
    unsigned pc = 0;
};

}  // namespace

KV_SHOT(disassemblyStopped, "debug-disassembly-stopped")
{
    auto* shot = new CodeShot(QStringLiteral("disassembly"));
    auto* view = new DisassemblyCodeEdit(shot);
    shot->layout->addWidget(view);
    // As the main window shows a stop without source: the range the debugger chooses for it.
    QString range;
    shot->session.debugger->lineOfAddress(SymbolicDebuggerInterface::Disassembly, shot->pc, 0, &range);
    view->locate(Path(range), shot->pc, true, shot->pc);
    const unsigned callTwice = shot->session.symbol(QStringLiteral("main")) + 0x0A;
    for (int l = 0; l < view->lineCount(); ++l)
        if (view->lineAddress(l) == int(callTwice))
            view->setBreakpoint(l, 2);
    shot->resize(620, 420);
    shot->show();
    QApplication::processEvents();
    view->setFocus();
    view->scrollMiddle();
    return shot;
}

KV_SHOT(mixedStopped, "debug-mixed-stopped")
{
    auto* shot = new CodeShot(QStringLiteral("main.s43 [interleaved]"));
    auto* view = new IntermixedCodeEdit(shot);
    shot->layout->addWidget(view);
    const QString file = shot->session.sourceFile(QStringLiteral("main.s43"));
    QStringList lines;
    shot->session.debugger->sourceText(SymbolicDebuggerInterface::Interleaved, file, &lines);
    view->setFileName(Path(file), true);
    view->setLines(lines);
    shot->resize(620, 420);
    shot->show();
    QApplication::processEvents();
    view->setFocus();
    const int line = shot->session.debugger->lineOfAddress(SymbolicDebuggerInterface::Interleaved, shot->pc, 0, nullptr);
    if (line > 0) {
        view->setHighlightedLine(line - 1);
        view->gotoPosition(0, line - 1);
    }
    // The stop is near the file's end: the pane ends with it.
    view->setTopLine(std::max(0, view->lineCount() - view->visibleLines()));
    return shot;
}
