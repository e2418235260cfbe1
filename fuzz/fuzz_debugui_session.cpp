// The debugger windows' session elements, read during a debug session: the input is the XML of a
// "Breakpoints" or a "Watch1" element. It is loaded into the Breakpoints or a watch window while
// the fixture program stands stopped in the simulator (the breakpoints are set in the debugger and
// the watches evaluated as they load), saved, loaded again and saved again: the two saves must
// hold the same elements and attributes, and nothing may crash.
#include <QApplication>
#include <QDomDocument>
#include <QMap>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_quiet.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/watchwindow.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/guiapp.h"

namespace {

struct Session {
    Session()
    {
        silenceQtMessages();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        guitest::makeApplication("fuzz_debugui_session");
        settings = std::make_unique<guitest::SettingsFile>();
        if (!session.open().isEmpty())
            std::abort();
        host.debuggerObject = session.debugger.get();
        breakpoints = std::make_unique<BreakpointWindow>();
        watch = std::make_unique<WatchWindow>(nullptr, nullptr, true);
        watch->show();
        if (!debuguitest::stopInInner(session, host))
            std::abort();
    }

    std::unique_ptr<guitest::SettingsFile> settings;
    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    std::unique_ptr<BreakpointWindow> breakpoints;
    std::unique_ptr<WatchWindow> watch;
};

// The elements under an element as (tag, attributes): what a save means, whatever order the
// attributes were written in. Breakpoint rows sort by their location text, so rows of one location
// may come back in another order: their set is compared (`inOrder` false).
QString shape(const QDomElement& element, bool inOrder = true)
{
    QStringList children;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QString out;
        QMap<QString, QString> attributes;
        const QDomNamedNodeMap map = e.attributes();
        for (int i = 0; i < map.count(); ++i)
            attributes.insert(map.item(i).nodeName(), map.item(i).nodeValue());
        out += QLatin1Char('<') + e.tagName();
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            out += QLatin1Char(' ') + it.key() + QStringLiteral("=\"") + it.value() + QLatin1Char('"');
        out += QLatin1Char('>') + shape(e) + QStringLiteral("</>");
        children << out;
    }
    if (!inOrder)
        children.sort();
    return children.join(QString());
}

template <class Window>
QString saveOf(Window* window, const char* tag)
{
    QDomDocument document;
    QDomElement element = document.createElement(QLatin1String(tag));
    document.appendChild(element);
    window->saveSession(document, element);
    return document.toString();
}

template <class Window>
void loadFrom(Window* window, const QString& text)
{
    QDomDocument document;
    if (!document.setContent(text))
        std::abort();
    QDomElement element = document.documentElement();
    window->loadSession(document, element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session s;
    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    QDomElement root = document.documentElement();
    if (root.tagName() == QLatin1String("Breakpoints")) {
        s.breakpoints->deleteAllBreakpoints();
        s.breakpoints->loadSession(document, root);
        const QString first = saveOf(s.breakpoints.get(), "Breakpoints");
        s.breakpoints->deleteAllBreakpoints();
        loadFrom(s.breakpoints.get(), first);
        const QString second = saveOf(s.breakpoints.get(), "Breakpoints");
        QDomDocument a, b;
        a.setContent(first);
        b.setContent(second);
        if (shape(a.documentElement(), false) != shape(b.documentElement(), false)) {
            std::fprintf(stderr, "%s\n----\n%s\n", qPrintable(first), qPrintable(second));
            std::abort();
        }
        s.breakpoints->showStopBreakpoint();
        s.breakpoints->deleteAllBreakpoints();
    } else {
        s.watch->loadSession(document, root);
        s.watch->update();
        const QString first = saveOf(s.watch.get(), "Watch1");
        loadFrom(s.watch.get(), first);
        s.watch->update();
        const QString second = saveOf(s.watch.get(), "Watch1");
        QDomDocument a, b;
        a.setContent(first);
        b.setContent(second);
        if (shape(a.documentElement()) != shape(b.documentElement())) {
            std::fprintf(stderr, "%s\n----\n%s\n", qPrintable(first), qPrintable(second));
            std::abort();
        }
        s.watch->clearAllWatches();
    }
    return 0;
}
