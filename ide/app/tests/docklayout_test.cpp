// The dock layout on a plain widget, without the main window: the side columns follow their sites,
// and docking moves a window without changing what the workspace shows.
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <vector>

#include "core/settings/environment_settings.h"
#include "ide/app/docklayout.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/guitest.h"

namespace {

// Passes the sites' events on, as the main window's filter does.
class Forward : public QObject {
public:
    explicit Forward(DockLayout* dock) : dock(dock) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        dock->watchEvent(watched, e);
        return false;
    }

private:
    DockLayout* dock;
};

class Dock : public ::testing::Test {
protected:
    Dock()
    {
        window.resize(900, 600);
        auto* column = new QVBoxLayout(&window);
        column->addLayout(dock->build(&window, [this] { documents = new QLabel(dock->centreColumn()); }));
        for (int i = 0; i < 7; ++i)
            dock->site(i)->installEventFilter(&forward);
        window.show();
    }

    QWidget* leftColumn() const { return dock->site(0)->parentWidget(); }
    QWidget* rightColumn() const { return dock->site(4)->parentWidget(); }
    bool shown(QWidget* w) const { return w->isVisibleTo(&window); }
    // The position 0-6 whose tab group holds the page, or -1.
    int siteOf(QWidget* page) const
    {
        for (int i = 0; i < 7; ++i)
            if (dock->site(i)->tabGroup()->tabIndexOf(page) >= 0)
                return i;
        return -1;
    }
    QWidget* tool(const char* title)
    {
        auto* w = new QLabel(QString::fromLatin1(title));
        w->setWindowTitle(QString::fromLatin1(title));
        return w;
    }

    guitest::SettingsFile settings;
    QWidget window;
    DockLayout* dock = new DockLayout(&window, {});
    Forward forward{dock};
    QWidget* documents = nullptr;
};

TEST_F(Dock, ASideColumnShowsWhileOneOfItsSitesDoesAndTheCentreAlwaysShows)
{
    struct Case {
        const char* name;
        std::vector<int> sites;
        bool left, right;
    };
    const Case cases[] = {
        {"none", {}, false, false},        {"the middle left", {1}, true, false},
        {"the bottom only", {3}, false, false}, {"the bottom right", {6}, false, true},
        {"one of each side", {2, 4}, true, true},
    };
    for (const Case& c : cases) {
        // Every site shown and hidden again: the columns start from what their sites say.
        for (int i = 0; i < 7; ++i)
            dock->site(i)->show();
        for (int i = 0; i < 7; ++i)
            dock->site(i)->hide();
        for (int i : c.sites)
            dock->site(i)->show();
        EXPECT_EQ(shown(leftColumn()), c.left) << c.name;
        EXPECT_EQ(shown(rightColumn()), c.right) << c.name;
        // The last shown site of a column takes the column with it; the documents stay.
        for (int i : c.sites)
            dock->site(i)->hide();
        EXPECT_FALSE(shown(leftColumn())) << c.name;
        EXPECT_FALSE(shown(rightColumn())) << c.name;
        EXPECT_TRUE(shown(dock->centreColumn())) << c.name;
        EXPECT_TRUE(shown(documents)) << c.name;
    }
}

TEST_F(Dock, DockingMovesAWindowAndKeepsWhatTheWorkspaceShows)
{
    QWidget* editingOnly = tool("Editing Only");
    QWidget* debugOnly = tool("Debug Only");
    dock->addDockWindow(editingOnly, 0, true, false, false);
    dock->addDockWindow(debugOnly, 0, false, true, false);
    dock->applyVisibilities();
    ASSERT_TRUE(shown(editingOnly));
    ASSERT_FALSE(shown(debugOnly));

    // A window the workspace hides moves hidden; one it shows moves shown, its site with it.
    dock->dockWindow(debugOnly, 4, -1);
    EXPECT_EQ(siteOf(debugOnly), 4);
    EXPECT_FALSE(shown(debugOnly));
    EXPECT_EQ(EnvironmentSettings::instance()->dockPosition(debugOnly), 4);
    dock->dockWindow(editingOnly, 6, -1);
    EXPECT_EQ(siteOf(editingOnly), 6);
    EXPECT_TRUE(shown(editingOnly));
    EXPECT_TRUE(shown(dock->site(6)));
    EXPECT_EQ(EnvironmentSettings::instance()->dockPosition(editingOnly), 6);

    // Collapsed, a side site stays folded when a window docks there; the Bottom site is no side.
    dock->toggleCollapse();
    ASSERT_TRUE(dock->isCollapsed());
    dock->dockWindow(editingOnly, 2, -1);
    EXPECT_FALSE(shown(dock->site(2)));
    EXPECT_EQ(EnvironmentSettings::instance()->dockPosition(editingOnly), 2);
    dock->dockWindow(editingOnly, 3, -1);
    EXPECT_TRUE(shown(dock->site(3)));
    EXPECT_TRUE(shown(editingOnly));
}

}  // namespace
