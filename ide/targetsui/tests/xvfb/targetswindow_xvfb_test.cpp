// What only a real window shows: the Target menu opened from the menu bar and its "&1 Connect"
// item chosen by its digit, and a target dragged onto a folder with the pointer.
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>

#include "core/qt/macroexpander.h"
#include "ide/actions/varnelaction.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/targetsui_doubles.h"
#include "testsupport/guitest.h"
#include "testsupport/xdotool.h"

namespace {

class RealTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
        window = new TargetWindow(&host, &main);
        host.window = window;
        main.setCentralWidget(window);
        folder = new ObjectTreeFolder;
        folder->setObjectName(QStringLiteral("Lab"));
        window->objectTree()->addObject(folder);
        first = new BoardTarget(QStringLiteral("First"));
        window->objectTree()->clearSelection();
        window->objectTree()->addObject(first);
        // Dropped objects are made by the tree's factory: the dragged one is a simulator.
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        second = createTargetTreeObject("MSP430Monitor", nullptr);
        second->setObjectName(QStringLiteral("Second"));
        window->objectTree()->clearSelection();
        window->objectTree()->addObject(second);
        main.resize(360, 320);
        main.move(60, 60);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QTest::qWait(100);
    }
    QPoint centreOf(QObject* object)
    {
        const QRect r = window->objectTree()->visualItemRect(window->objectTree()->itemOf(object));
        return window->objectTree()->viewport()->mapToGlobal(r.center());
    }

    FakeTargetHost host;
    QMainWindow main;
    TargetWindow* window = nullptr;
    ObjectTreeFolder* folder = nullptr;
    BoardTarget* first = nullptr;
    QObject* second = nullptr;
};

TEST_F(RealTargets, TheTargetMenusFirstItemConnectsTheFirstTarget)
{
    QMenu* menu = window->targetMenu();
    const QRect title = main.menuBar()->actionGeometry(menu->menuAction());
    ASSERT_FALSE(title.isEmpty());
    ASSERT_TRUE(xdotool::click(main.menuBar()->mapToGlobal(title.center())));
    ASSERT_TRUE(guitest::waitFor([menu] { return menu->isVisible(); }, 3000)) << "the menu did not open";
    // The folder holds no target, so the first top-level target is number 1.
    bool found = false;
    for (QAction* a : menu->actions())
        found = found || a->text() == QLatin1String("&1 Connect First");
    EXPECT_TRUE(found);
    ASSERT_TRUE(xdotool::key(QStringLiteral("1")));
    ASSERT_TRUE(guitest::waitFor([this] { return host.connected != nullptr; }, 3000));
    EXPECT_EQ(host.connected, first);
    EXPECT_TRUE(first->isConnected());
}

TEST_F(RealTargets, ATargetDraggedOntoAFolderMovesIntoIt)
{
    const QPoint from = centreOf(second);
    const QPoint to = centreOf(folder);
    // The drag runs its own event loop from the first moves on: the rest of the gesture comes from
    // a process of its own, so that nothing here waits inside that loop.
    QString script = QStringLiteral("sleep 0.4");
    for (int step = 1; step <= 6; ++step) {
        const QPoint p = from + (to - from) * step / 6;
        script += QStringLiteral("; xdotool mousemove %1 %2; sleep 0.1").arg(p.x()).arg(p.y() + step % 2);
    }
    script += QStringLiteral("; xdotool mousemove %1 %2; sleep 0.2; xdotool mouseup 1").arg(to.x()).arg(to.y());
    ASSERT_TRUE(xdotool::moveTo(from));
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), script}));
    ASSERT_TRUE(xdotool::run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 3; ++step)
        xdotool::run({QStringLiteral("mousemove"), QString::number(from.x() + 4 * step), QString::number(from.y())});
    ASSERT_TRUE(guitest::waitFor([this] { return window->objectTree()->findObject("/Lab/Second") != nullptr; }, 4000))
        << "nothing landed in the folder";
    QTest::qWait(100);
    EXPECT_EQ(window->objectTree()->findObject(QStringLiteral("/Second")), nullptr) << "moved, not copied";
    EXPECT_EQ(window->objectTree()->topLevelItemCount(), 2);
    EXPECT_TRUE(window->objectTree()->isModified());
}

}  // namespace
