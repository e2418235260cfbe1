// The register window for ./dev shots, on a real session of the fixture program in the simulator:
// the CPU registers open, the status register unfolded and the stack pointer in binary.
#include "testsupport/shots.h"

#include <QDomDocument>
#include <QVBoxLayout>

#include "ide/debugui/registerwindow.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"

namespace {

// Holds the session and one register window, whose state is restored from a session element built
// by hand before the program is stopped.
class RegisterShot : public QWidget {
public:
    RegisterShot()
    {
        setWindowTitle(QStringLiteral("Registers 1"));
        session.open();
        host.debuggerObject = session.debugger.get();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window = new RegisterWindow(this);
        layout->addWidget(window);
        QDomDocument document;
        // The window's state sits in a child element of the root, with attributes named after the
        // properties RegisterWindow declares.
        QDomElement root = document.createElement(QStringLiteral("Register1"));
        QDomElement state = document.createElement(QStringLiteral("RegisterWindow"));
        state.setAttribute(QStringLiteral("openGroups"), QStringLiteral("CPU Registers"));
        state.setAttribute(QStringLiteral("binaryDisplays"), QStringLiteral("@SP"));
        root.appendChild(state);
        // Loaded before the stop, so that the rows filled in there already follow the open group
        // and the binary format of @SP.
        window->loadSession(document, root);
        debuguitest::stopInInner(session, host);
    }

    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    RegisterWindow* window = nullptr;
};

}  // namespace

KV_SHOT(registersCpu, "debug-registers-cpu")
{
    auto* shot = new RegisterShot;
    shot->resize(520, 420);
    shot->QWidget::show();
    shot->window->update();
    QTreeWidget* view = shot->window->view();
    // The count is tested first because topLevelItem(0) is null in an empty tree. Only registers
    // with rows below them, such as the status register, are unfolded.
    for (int i = 0; view->topLevelItemCount() && i < view->topLevelItem(0)->childCount(); ++i)
        if (view->topLevelItem(0)->child(i)->childCount())
            view->topLevelItem(0)->child(i)->setExpanded(true);
    return shot;
}
