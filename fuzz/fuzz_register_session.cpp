// The register, memory and trace windows during a debug session. An input that is no session
// element (a "Root" document, any other, or bytes that are no XML at all) becomes the register
// description file and is read at the register window's next load; a "Register1" or "Memory1"
// element is loaded into that window as from a session file. Each window then updates on the
// fixture program stopped in the simulator and is saved; a "TraceWindow" element sets up the trace
// window and runs its menu. Nothing may crash, and a restored group list never holds an empty name.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/qt/macroexpander.h"
#include "fuzz/fuzz_quiet.h"
#include "ide/debugui/memorywindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/debugui/tracewindows.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/guiapp.h"

namespace {

struct Session {
    Session()
    {
        silenceQtMessages();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        guitest::makeApplication("fuzz_register_session");
        settings = std::make_unique<guitest::SettingsFile>();
        if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("targets")))
            std::abort();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), dir.path());
        if (!session.open().isEmpty())
            std::abort();
        host.debuggerObject = session.debugger.get();
        registers = std::make_unique<RegisterWindow>(nullptr);
        memory = std::make_unique<MemoryWindow>(nullptr, 1);
        registers->show();
        memory->show();
        trace = std::make_unique<TraceWindow>(nullptr);
        counts = std::make_unique<ExecutionCountWindow>(nullptr);
        trace->show();
        counts->show();
        if (!debuguitest::stopInInner(session, host))
            std::abort();
    }

    QTemporaryDir dir;
    std::unique_ptr<guitest::SettingsFile> settings;
    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    std::unique_ptr<RegisterWindow> registers;
    std::unique_ptr<MemoryWindow> memory;
    std::unique_ptr<TraceWindow> trace;
    std::unique_ptr<ExecutionCountWindow> counts;
};

template <class Window>
void save(Window* window, const char* tag)
{
    QDomDocument document;
    QDomElement element = document.createElement(QLatin1String(tag));
    document.appendChild(element);
    window->saveSession(document, element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QDomDocument document;
    const bool parsed = bool(document.setContent(text));
    QDomElement root = document.documentElement();
    // A "TraceWindow" element: its settings reach the target at a start, then every menu entry.
    if (parsed && root.tagName() == QLatin1String("TraceWindow")) {
        s.trace->loadSession(document, root);
        s.trace->start();
        s.trace->update();
        s.counts->update();
        std::unique_ptr<VarnelPopupMenu> menu(s.trace->buildContextMenu());
        for (int id = 0; id < TraceWindow::EntryCount; ++id)
            if (QAction* entry = s.trace->menuEntry(id); entry && entry->isEnabled())
                entry->trigger();
        if (s.trace->displayLines().size() != s.trace->list()->topLevelItemCount())
            std::abort();
        save(s.trace.get(), "TraceWindow");
        return 0;
    }
    if (parsed && root.tagName() == QLatin1String("Memory1")) {
        s.memory->loadSession(document, root);
        s.memory->update();
        save(s.memory.get(), "Memory1");
        return 0;
    }
    s.registers->reset();
    if (parsed && root.tagName() == QLatin1String("Register1")) {
        s.registers->loadSession(document, root);
        for (const QString& group : s.registers->visibleGroups())
            if (group.simplified().isEmpty())
                std::abort();
    } else {
        QFile file(s.dir.filePath(QStringLiteral("targets/cpu_registers.xml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::abort();
    }
    s.registers->update();
    if (!s.registers->isLoaded())
        std::abort();
    for (int id = 1; s.registers->menuEntry(id); ++id)
        s.registers->activated(id);
    save(s.registers.get(), "Register1");
    return 0;
}
