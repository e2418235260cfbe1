// The IDE's layout file: random files go through the preprocessor and the GUI builder into
// offscreen menus, a menu bar, a tool bar and window layouts, over registered actions, menus and
// windows. Nothing crashes, nothing hangs, and whatever the file says a window is only ever placed
// in one of the seven dock sites.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <stdlib.h>

#include "fuzz/fuzz_guiapp.h"
#include "fuzz_quiet.h"
#include "fuzz_workdir.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/guibuilder.h"

namespace {

class Host : public LayoutHost {
public:
    void dockWindow(QWidget*, int site, int) override
    {
        if (site < 0 || site > 6)
            std::abort();
    }
    void runScript(const QString&) override {}
};

struct World {
    QWidget owner;
    Host host;
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_layoutfile");
        auto* made = new World;
        for (const char* action : {"FileOpen", "EditCopy", "EditUndo", "A"}) {
            auto* a = new VarnelAction(QString::fromLatin1(action), QString::fromLatin1(action), QKeySequence(),
                                       &made->owner, action);
            GuiRegistry::registerObject(a, QString::fromLatin1(action));
        }
        auto* menu = new QMenu(&made->owner);
        GuiRegistry::registerObject(menu, QStringLiteral("RegisteredMenu"));
        for (const char* window : {"OutputWindow", "ProjectWindow", "W"}) {
            auto* pane = new QWidget(&made->owner);
            GuiRegistry::registerObject(pane, QString::fromLatin1(window));
        }
        return made;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    World& w = world();
    const std::string file = fuzzwork::path("varnel.xml");
    if (!fuzzwork::writeFile(file, data, size))
        std::abort();
    GUIBuilder builder;
    builder.setHost(&w.host);
    if (!builder.load(QString::fromStdString(file)))
        return 0;
    std::unique_ptr<QMenuBar> bar(new QMenuBar);
    std::unique_ptr<QToolBar> tools(new QToolBar);
    std::unique_ptr<QMenu> popup(new QMenu);
    int n = 0;
    for (const QString& name : builder.namesOf(QStringLiteral("definemenubar")))
        if (++n < 8)
            builder.populate(bar.get(), name);
    for (const QString& name : builder.namesOf(QStringLiteral("definetoolbar")))
        if (++n < 16)
            builder.populate(tools.get(), name);
    for (const QString& name : builder.namesOf(QStringLiteral("definemenu")))
        if (++n < 24)
            builder.populate(popup.get(), name);
    for (int i = 0; i < 4; ++i)
        builder.layoutWindows(i);
    for (const QString& name : builder.namesOf(QStringLiteral("definelayout")))
        builder.layoutWindows(name);
    return 0;
}
