// The Project Explorer and the project dialogs for ./dev shots: a solution of two projects after a
// build, with code and data sizes, the "Output Files" folders and a header under its source; the same
// with a file's context menu open; and each dialog over that solution.
#include "testsupport/shots.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/fileutil.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/projectui/configurationsdialog.h"
#include "ide/projectui/newfiledialog.h"
#include "ide/projectui/projectdependenciesdialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectoptionsdialog.h"
#include "ide/projectui/projectwindow.h"
#include "ide/projectui/testsupport/blinkysolution.h"
#include "ide/projectui/testsupport/projectshotworld.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "project/standardprojectsystem.h"

namespace {


// Every shot in this file starts from one of these: either the widget is shown itself, or
// dialogShot hides it inside a dialog. The base class supplies the directory and the project
// systems, and this class adds the explorer and the traces of a build that never ran.
class ExplorerShot : public QWidget, public projectuitest::ProjectShotWorld {
public:
    ExplorerShot()
    {
        // The solution's files are written into the private directory, and the returned path is
        // what the explorer loads below.
        const QString solution = projectuitest::writeBlinkySolution(dir.path());
        setWindowTitle(QStringLiteral("Project Explorer"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        explorer = new ProjectWindow(this);
        layout->addWidget(explorer);
        resize(420, 460);
        // Items exist only once the solution is loaded, so the lookups by name have to come after
        // this.
        explorer->loadSolution(solution);
        explorer->setActiveProject(QStringLiteral("Blinky"));
        // What a build leaves: sizes, the outputs and a header under the source that includes it.
        auto find = [&](const QStringList& names) {
            // A path starts with the solution's name. As solution and project are both called
            // Blinky, {"Blinky", "Blinky"} means the project and {"Blinky", "Drivers"} its
            // neighbour.
            return ProjectItem::findItemByNamePath(explorer->getTopProjectItem(), names, 0);
        };
        // The figures add up, so change them together. For Drivers, code is 212 + 348 = 560 and
        // data 8 + 24 = 32. For Blinky, its files give 1240 + 64 = 1304 code and 180 data, and
        // with Drivers added that makes 1864 and 212.
        struct Sized {
            QStringList path;
            int code, data;
        } sizes[] = {{{"Blinky", "Blinky"}, 1864, 212},
                     {{"Blinky", "Blinky", "Source Files", "main.s43"}, 1240, 180},
                     {{"Blinky", "Blinky", "Source Files", "vectors.s43"}, 64, 0},
                     {{"Blinky", "Drivers"}, 560, 32},
                     {{"Blinky", "Drivers", "Source Files", "leds.s43"}, 212, 8},
                     {{"Blinky", "Drivers", "Source Files", "timer.s43"}, 348, 24}};
        for (const Sized& s : sizes)
            if (ProjectItem* i = find(s.path)) {
                // A path that matches no item is passed over, and the other sizes are still set.
                i->setCodeSize(s.code);
                i->setDataSize(s.data);
            }
        ProjectItem* app = find({"Blinky", "Blinky"});
        ProjectItem* main = find({"Blinky", "Blinky", "Source Files", "main.s43"});
        // The output items are put into the tree by hand, with the parent item given to the
        // constructor. The paths only need to look like a build's results; no file is written for
        // them here.
        auto* outputs = new ProjectItem(app, QStringLiteral("Output Files"), ProjectItem::OutputFolderKind);
        new ProjectItem(outputs, dir.path() + "/app/Debug/Blinky.kvx", ProjectItem::OutputKind);
        new ProjectItem(outputs, dir.path() + "/app/Debug/Blinky.hex", ProjectItem::OutputKind);
        // The header goes directly under main.s43, while the object file goes into that source's
        // own "Output Files" folder.
        new ProjectItem(main, dir.path() + "/app/board.inc", ProjectItem::OutputKind);
        auto* mainOutputs = new ProjectItem(main, QStringLiteral("Output Files"), ProjectItem::OutputFolderKind);
        new ProjectItem(mainOutputs, dir.path() + "/app/Debug/main.kvo", ProjectItem::OutputKind);
        for (QTreeWidgetItem* i : {static_cast<QTreeWidgetItem*>(app), static_cast<QTreeWidgetItem*>(main),
                                   static_cast<QTreeWidgetItem*>(outputs), static_cast<QTreeWidgetItem*>(mainOutputs)})
            i->setExpanded(true);
        // A nested item shows only when each item above it is open. For main.kvo that means the
        // project, Source Files, main.s43 and its output folder; the loop opened the others and
        // this line opens Source Files.
        find({"Blinky", "Blinky", "Source Files"})->setExpanded(true);
        find({"Blinky", "Drivers"})->setExpanded(true);
        find({"Blinky", "Drivers", "Source Files"})->setExpanded(true);
        // explorerMenu depends on this choice, since it asks the explorer for its current item.
        // dialogShot replaces it with the project.
        explorer->listView()->setCurrentItem(main);
    }
    ~ExplorerShot() override
    {
        // The explorer must go first. Left to the QWidget base, which deletes its children last,
        // it would outlive the project systems of the other base class, because bases are
        // destroyed in reverse order of declaration.
        delete explorer;
    }

    // Also a child of this widget, but deleted explicitly in the destructor.
    ProjectWindow* explorer = nullptr;
};

}  // namespace

KV_SHOT(explorerBuilt, "projectui-explorer-sizes-outputs")
{
    auto* s = new ExplorerShot;
    s->show();
    return s;
}

KV_SHOT(explorerMenu, "projectui-explorer-file-menu")
{
    auto* s = new ExplorerShot;
    s->resize(s->width(), 500);  // the menu's height below the item
    s->show();
    // The menu needs the item's place on the screen, so it opens from the event loop a little
    // after the window is shown. Giving s as the context drops the call if the widget is destroyed
    // first.
    QTimer::singleShot(150, s, [s] {
        ProjectItem* main = s->explorer->currentItem();
        QTreeWidget* view = s->explorer->listView();
        // The rectangle is in the viewport's coordinates, so the viewport has to do the mapping to
        // the screen; the view itself would be off by its frame and header. The menu is opened
        // with popup, which returns at once instead of waiting for a choice.
        const QRect rect = view->visualItemRect(main);
        VarnelPopupMenu* menu = s->explorer->makeContextMenu(main);
        // Near the start of the item's text, so that the whole menu stands over the explorer.
        menu->popup(view->viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y())));
    });
    return s;
}

// A dialog over the solution: the dialog is the shot; the explorer and its world stay hidden in it.
QWidget* dialogShot(const std::function<QDialog*(ExplorerShot*)>& make)
{
    // The world is built first because make may read or change its projects. The dialog must come
    // back without s as its parent, since s becomes the dialog's child below; the callers pass
    // nullptr for the parent.
    auto* s = new ExplorerShot;
    // Moves the selection from main.s43 to the project before the dialog is made, so that a dialog
    // which looks at the selection finds a project.
    s->explorer->listView()->setCurrentItem(
        ProjectItem::findItemByNamePath(s->explorer->getTopProjectItem(), {"Blinky", "Blinky"}, 0));
    QDialog* d = make(s);
    // The dialog now owns the world, which is deleted only after the dialog's own destructor has
    // run.
    s->setParent(d);
    s->hide();
    d->show();
    return d;
}

ProjectElement* blinky(ExplorerShot* s)
{
    // The item is used without a check, so the example solution has to keep a project called
    // Blinky.
    return ProjectItem::findItemByNamePath(s->explorer->getTopProjectItem(), {"Blinky", "Blinky"}, 0)->element();
}

KV_SHOT(options, "projectui-project-options")
{
    return dialogShot([](ExplorerShot*) {
        // At the size it opens with: every tab shows whole.
        return new ProjectOptionsDialog(nullptr);
    });
}

KV_SHOT(configurations, "projectui-project-configurations")
{
    return dialogShot([](ExplorerShot*) {
        auto* d = new ProjectConfigurationsDialog(nullptr);
        QTreeWidget* tree = d->configurationTree();
        // MatchExactly has the value 0, so MatchRecursive alone still compares the whole text. If
        // no Profile is found, the tree keeps the selection it opened with.
        const auto found = tree->findItems(QStringLiteral("Profile"), Qt::MatchRecursive);
        if (!found.isEmpty())
            tree->setCurrentItem(found.first());
        return d;
    });
}

KV_SHOT(macros, "projectui-macros")
{
    return dialogShot([](ExplorerShot* s) {
        // Two macros in one value, split by the semicolon: Board is launchpad and Clock is
        // 8000000. They are stored before the dialog is built from the same project.
        ProjectSystem::setPropertyValue(blinky(s), s->projects.elementProperty(ProjectSystem::Macros), "Common",
                                        "Board=launchpad;Clock=8000000");
        auto* d = new MacroDialog(nullptr, blinky(s));
        // Page numbers count from 0, so this is the third page.
        d->pages()->setCurrentIndex(2);
        return d;
    });
}

KV_SHOT(dependencies, "projectui-project-dependencies")
{
    // The same dialog class serves this shot and buildOrder below; the last argument alone tells
    // them apart.
    return dialogShot([](ExplorerShot* s) { return new ProjectDependenciesDialog(nullptr, blinky(s), true); });
}

KV_SHOT(buildOrder, "projectui-project-build-order")
{
    return dialogShot([](ExplorerShot* s) { return new ProjectDependenciesDialog(nullptr, blinky(s), false); });
}

KV_SHOT(batchBuild, "projectui-batch-build")
{
    return dialogShot([](ExplorerShot* s) {
        // The value is set on the root of the project tree, not on the Blinky project, and before
        // the dialog is created.
        ProjectSystem::setPropertyValue(s->projects.root(),
                                        s->projects.elementProperty(ProjectSystem::BatchBuildConfigurations), "Common",
                                        "Release");
        return new BatchBuildConfigurationsDialog(nullptr);
    });
}

KV_SHOT(newFile, "projectui-new-file")
{
    return dialogShot([](ExplorerShot* s) {
        // The dialog is given the folder directly, because the item selected by dialogShot is the
        // project and not its Source Files.
        ProjectItem* sources = ProjectItem::findItemByNamePath(s->explorer->getTopProjectItem(),
                                                               {"Blinky", "Blinky", "Source Files"}, 0);
        auto* d = new NewFileDialog(nullptr, sources);
        const QPixmap c = projectui_icons::fileTemplate("c"), asm43 = projectui_icons::fileTemplate("s43");
        d->addTemplate(new NewFileTemplate(d, "C", "C File", "Creates a C source file.", "c", c));
        d->addTemplate(new NewFileTemplate(d, "C", "Header File", "Creates a C header file.", "h", c));
        d->addTemplate(new NewFileTemplate(d, "Assembly", "Assembly File", "Creates an assembly file.", "s43", asm43));
        d->addTemplate(new NewFileTemplate(d, "Misc", "Memory Map File", "Creates a memory map.", "xml", c));
        // The group is chosen after the templates are added, since they are what brings the name
        // "C" into the dialog here.
        d->setCurrentGroup("C");
        return d;
    });
}

// The main function for the shots stands once in a program. The shots for the memory map and the
// new project define theirs without this line.
KV_SHOTS_MAIN()
