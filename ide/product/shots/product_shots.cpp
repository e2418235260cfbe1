// The product's Project Explorer for ./dev shots: an executable project's context menu with the
// memory-map, section-placement and target-processor commands, the processor pop-up open over it,
// from the installation's own memory map, placement and processors (staged in the build tree).
#include "testsupport/shots.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/product/kelvaneprojectwindow.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/testsupport/blinkysolution.h"
#include "ide/projectui/testsupport/projectshotworld.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "project/standardprojectsystem.h"

namespace {


class ProductExplorerShot : public QWidget, public projectuitest::ProjectShotWorld {
public:
    ProductExplorerShot()
    {
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        setDefaultPlacementFiles();
        const QString solution = projectuitest::writeBlinkySolution(dir.path());
        world.host.configuration = QStringLiteral("Debug");
        setWindowTitle(QStringLiteral("Project Explorer"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        explorer = new KelvaneProjectWindow(this);
        layout->addWidget(explorer);
        resize(560, 740);  // room for the menu and its processor pop-up
        explorer->loadSolution(solution);
        explorer->setActiveProject(QStringLiteral("Blinky"));
        project = ProjectItem::findItemByNamePath(explorer->getTopProjectItem(), {"Blinky", "Blinky"}, 0);
        explorer->listView()->setCurrentItem(project);
    }
    ~ProductExplorerShot() override
    {
        delete menu;
        delete explorer;
    }

    KelvaneProjectWindow* explorer = nullptr;
    ProjectItem* project = nullptr;
    VarnelPopupMenu* menu = nullptr;
};

}  // namespace

KV_SHOT(projectMenu, "product-explorer-project-menu")
{
    auto* s = new ProductExplorerShot;
    s->show();
    QTimer::singleShot(150, s, [s] {
        QTreeWidget* view = s->explorer->listView();
        const QRect rect = view->visualItemRect(s->project);
        s->menu = s->explorer->makeContextMenu(s->project);
        s->menu->popup(view->viewport()->mapToGlobal(QPoint(rect.left() + 60, rect.center().y())));
        // The processor pop-up opens beside its item, the current processor checked.
        QTimer::singleShot(150, s, [s] {
            QAction* item = s->explorer->targetProcessorMenu()->menuAction();
            s->menu->setActiveAction(item);
            QMenu* processors = s->explorer->targetProcessorMenu();
            const QRect at = s->menu->actionGeometry(item);
            processors->popup(s->menu->mapToGlobal(at.topRight()));
        });
    });
    return s;
}

KV_SHOTS_MAIN()
