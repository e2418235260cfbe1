// Session files: any bytes loaded into a main window with open documents and two panes. Nothing
// crashes or hangs; what a load leaves, saved, loads again to the same text (so the file the IDE
// writes is one it reads back whole). "@DIR@" in an input stands for a folder holding a source
// file, an HTML page, a binary file and a subfolder, so that inputs can name real files.
#include <QApplication>
#include <QDomDocument>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <stdlib.h>

#include "fuzz/fuzz_guiapp.h"
#include "core/settings/environment_settings.h"
#include "fuzz_quiet.h"
#include "fuzz_workdir.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/sessionmanager.h"
#include "testsupport/fakemainwindow.h"

namespace {

// A pane whose whole state is one attribute; no element resets it.
class Pane : public SessionObject {
public:
    void saveSession(QDomDocument&, QDomElement& element) override
    {
        if (!state.isNull())
            element.setAttribute(QStringLiteral("state"), state);
    }
    void loadSession(QDomDocument&, QDomElement& element) override
    {
        state = element.isNull() || !element.hasAttribute(QStringLiteral("state")) ? QString()
                                                                                  : element.attribute(QStringLiteral("state"));
    }
    QString state;
};

struct World {
    QString dir;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<FakeMainWindow> main;
    SessionManager session;
    Pane bookmarks, watch;
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_session");
        auto* made = new World;
        const std::string& root = fuzzwork::directoryWith({{"main.c", "int main(void)\n{\n    return 0;\n}\n"},
                                                           {"page.htm", "<html><body>page</body></html>\n"},
                                                           {"data.bin", "\x01\x02\x03"}});
        made->dir = QString::fromStdString(root);
        QDir(made->dir).mkdir(QStringLiteral("folder"));
        made->settings = std::make_unique<EnvironmentSettings>(made->dir + QStringLiteral("/kelvane.ini"));
        made->settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(made->settings.get());
        made->main = std::make_unique<FakeMainWindow>();
        made->session.registerObject(QStringLiteral("Bookmarks"), &made->bookmarks);
        made->session.registerObject(QStringLiteral("Watch1"), &made->watch);
        return made;
    }();
    return *w;
}

// Back to a main window without documents and with its properties cleared.
void reset(World& w)
{
    FakeMainWindow& main = *w.main;
    for (const QPointer<QWidget>& d : main.documents)
        delete d.data();
    main.documents.clear();
    main.active = nullptr;
    main.lastCodeEdit = nullptr;
    main.calls.clear();
    main.buildConfiguration.clear();
    main.activeProject.clear();
    main.fileDialogInitialDirectory.clear();
    main.fileDialogDefaultFilter.clear();
    main.debugSearchPath.clear();
    main.debugSearchFileMap.clear();
    main.autoConnectTarget.clear();
    main.autoConnectCapabilities = 0;
    main.haltTimerA = false;
    w.bookmarks.state.clear();
    w.watch.state.clear();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    reset(w);
    QByteArray input(reinterpret_cast<const char*>(data), int(size));
    input.replace("@DIR@", w.dir.toUtf8());
    const QString in = w.dir + QStringLiteral("/in.kvs");
    const QString out = w.dir + QStringLiteral("/out.kvs");
    if (!write(in, input))
        std::abort();
    w.session.load(in);
    const QString first = w.session.sessionText();
    if (!w.session.save(out))
        std::abort();
    // The IDE's own file always reads back, and changes nothing.
    if (!w.session.load(out))
        std::abort();
    const QString second = w.session.sessionText();
    if (first != second)
        std::abort();
    return 0;
}
