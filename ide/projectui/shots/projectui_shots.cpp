// The Project Explorer for ./dev shots: a solution of two projects after a build, with code and data
// sizes, the "Output Files" folders and a header under its source; and the same with a file's
// context menu open.
#include "testsupport/shots.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/fileutil.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "project/standardprojectsystem.h"

namespace {

const char* const kSolution = R"(<!DOCTYPE Kelvane_Project_File>
<solution Name="Blinky" version="1">
  <project Name="Drivers">
    <configuration Name="Common" project_directory="drivers" project_type="Library"/>
    <folder Name="Source Files">
      <configuration Name="Common" filter="s43;inc"/>
      <file Name="leds.s43" file_name="leds.s43"/>
      <file Name="timer.s43" file_name="timer.s43"/>
    </folder>
  </project>
  <project Name="Blinky">
    <configuration Name="Common" project_dependencies="Drivers" project_directory="app" project_type="Executable"/>
    <folder Name="Source Files">
      <configuration Name="Common" filter="s43;inc"/>
      <file Name="main.s43" file_name="main.s43"/>
      <file Name="board.inc" file_name="board.inc"/>
      <file Name="vectors.s43" file_name="vectors.s43"/>
    </folder>
    <folder Name="Notes"/>
  </project>
</solution>
)";

class ExplorerShot : public QWidget {
public:
    ExplorerShot()
    {
        QDir().mkpath(dir.path() + "/app");
        QDir().mkpath(dir.path() + "/drivers");
        for (const char* f : {"app/main.s43", "app/board.inc", "app/vectors.s43", "drivers/leds.s43", "drivers/timer.s43"})
            writeWholeFile(dir.path() + "/" + f, "  nop\n");
        writeWholeFile(dir.path() + "/blinky.kvp", kSolution);
        ProjectSystem::setInstance(&projects);
        setWindowTitle(QStringLiteral("Project Explorer"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        explorer = new ProjectWindow(this);
        layout->addWidget(explorer);
        resize(420, 460);
        explorer->loadSolution(dir.path() + "/blinky.kvp");
        explorer->setActiveProject(QStringLiteral("Blinky"));
        // What a build leaves: sizes, the outputs and a header under the source that includes it.
        auto find = [&](const QStringList& names) {
            return ProjectItem::findItemByNamePath(explorer->getTopProjectItem(), names, 0);
        };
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
                i->setCodeSize(s.code);
                i->setDataSize(s.data);
            }
        ProjectItem* app = find({"Blinky", "Blinky"});
        ProjectItem* main = find({"Blinky", "Blinky", "Source Files", "main.s43"});
        auto* outputs = new ProjectItem(app, QStringLiteral("Output Files"), ProjectItem::OutputFolderKind);
        new ProjectItem(outputs, dir.path() + "/app/Debug/Blinky.kvx", ProjectItem::OutputKind);
        new ProjectItem(outputs, dir.path() + "/app/Debug/Blinky.hex", ProjectItem::OutputKind);
        new ProjectItem(main, dir.path() + "/app/board.inc", ProjectItem::OutputKind);
        auto* mainOutputs = new ProjectItem(main, QStringLiteral("Output Files"), ProjectItem::OutputFolderKind);
        new ProjectItem(mainOutputs, dir.path() + "/app/Debug/main.kvo", ProjectItem::OutputKind);
        for (QTreeWidgetItem* i : {static_cast<QTreeWidgetItem*>(app), static_cast<QTreeWidgetItem*>(main),
                                   static_cast<QTreeWidgetItem*>(outputs), static_cast<QTreeWidgetItem*>(mainOutputs)})
            i->setExpanded(true);
        find({"Blinky", "Blinky", "Source Files"})->setExpanded(true);
        find({"Blinky", "Drivers"})->setExpanded(true);
        find({"Blinky", "Drivers", "Source Files"})->setExpanded(true);
        explorer->listView()->setCurrentItem(main);
    }
    ~ExplorerShot() override
    {
        delete explorer;
        ProjectSystem::setInstance(nullptr);
    }

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem builds{QStringList{"hex"}};
    projectuitest::ProjectUiWorld world;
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
    s->show();
    QTimer::singleShot(150, s, [s] {
        ProjectItem* main = s->explorer->currentItem();
        QTreeWidget* view = s->explorer->listView();
        const QRect rect = view->visualItemRect(main);
        VarnelPopupMenu* menu = s->explorer->makeContextMenu(main);
        menu->popup(view->viewport()->mapToGlobal(rect.center()));
    });
    return s;
}

KV_SHOTS_MAIN()
