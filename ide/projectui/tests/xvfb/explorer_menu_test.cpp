// A right click with the real pointer on a file of the explorer opens its context menu there; Escape
// closes it. The pointer comes from xdotool on the X server that ./dev test starts.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "testsupport/xdotool.h"

#include <QMenu>

namespace projectuitest {
namespace {

class ExplorerWindow : public ExplorerFixture {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
        ExplorerFixture::SetUp();
        explorer = std::make_unique<ProjectWindow>(nullptr);
        explorer->resize(360, 480);
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
    }
};

TEST_F(ExplorerWindow, ARightClickOpensTheFilesMenu)
{
    explorer->move(60, 60);
    explorer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(explorer.get()));
    explorer->activateWindow();
    QTest::qWait(100);
    ProjectItem* main = item({"Counter", "Counter", "Source Files", "main.s43"});
    ASSERT_TRUE(main);
    QTreeWidget* view = explorer->listView();
    view->scrollToItem(main);
    const QPoint at = view->viewport()->mapToGlobal(view->visualItemRect(main).center());
    QStringList entries;
    QPoint shownAt;
    guitest::whenModal([&](QWidget* w) {
        if (auto* m = qobject_cast<QMenu*>(w)) {
            shownAt = m->pos();
            for (QAction* a : m->actions())
                if (!a->isSeparator())
                    entries << a->text();
        }
        xdotool::key("Escape");
    });
    ASSERT_TRUE(xdotool::moveTo(at));
    ASSERT_TRUE(xdotool::click(3));
    ASSERT_TRUE(guitest::waitFor([&] { return !entries.isEmpty(); }, 3000));
    EXPECT_EQ(entries.value(0), "&Open");
    EXPECT_TRUE(entries.contains("Open in File Mana&ger"));
    EXPECT_LE((shownAt - at).manhattanLength(), 4);
    EXPECT_EQ(explorer->currentItem(), main);
    EXPECT_TRUE(guitest::waitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
}

}  // namespace
}  // namespace projectuitest
