// The memory window for ./dev shots, on a real session of the fixture program in the simulator:
// bytes with their characters and two values changed since the last read (red), and words in
// signed decimal.
#include "testsupport/shots.h"

#include <QDomDocument>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ide/debugui/memorywindow.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"

namespace {

// The session and the window of one picture, owned by the picture's top-level widget.
class MemoryShot : public QWidget {
public:
    explicit MemoryShot(const char* title)
    {
        setWindowTitle(QLatin1String(title));
        session.open();
        host.debuggerObject = session.debugger.get();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window = new MemoryWindow(this, 1);
        layout->addWidget(window);
        QDomDocument document;
        QDomElement none;
        window->loadSession(document, none);
        debuguitest::stopInInner(session, host);
        table = session.symbol(QStringLiteral("table"));
    }
    void show(const char* address, const char* size)
    {
        window->addressEdit()->setText(QLatin1String(address));
        window->sizeEdit()->setText(QLatin1String(size));
        window->evaluate();
    }

    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    MemoryWindow* window = nullptr;
    unsigned table = 0;
};

}  // namespace

KV_SHOT(memoryChanged, "debug-memory-changed")
{
    auto* shot = new MemoryShot("Memory 1");
    shot->resize(560, 220);
    shot->QWidget::show();
    const char text[] = "Counter at rest.";
    for (unsigned i = 0; i < sizeof text - 1; ++i)
        shot->session.target->memory()->writeUint8(shot->table + 16 + i, uint8_t(text[i]));
    shot->show("&table", "64");
    shot->session.target->memory()->writeUint8(shot->table + 3, 0x5a);
    shot->session.target->memory()->writeUint8(shot->table + 20, 0x2a);
    shot->window->update();
    return shot;
}

KV_SHOT(memorySigned, "debug-memory-signed-words")
{
    auto* shot = new MemoryShot("Memory 1");
    shot->resize(660, 160);
    shot->QWidget::show();
    shot->window->list()->setFocus();
    shot->show("&table", "32");
    QMetaObject::invokeMethod(shot->window, "sizeInBytesSelected", Q_ARG(int, 2));
    QMetaObject::invokeMethod(shot->window, "radixSelected", Q_ARG(int, 11));
    return shot;
}
