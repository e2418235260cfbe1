// What only real windows show: a header dragged with the real pointer between sites, out into a
// floating window and back at the main window's edge; a floating window resized by its border.
#include <QAction>
#include <QTest>

#include "ide/frame/dockdrag.h"
#include "ide/frame/varneldockheader.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/windowselector.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/xdotool.h"

namespace {

QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
        main = std::make_unique<FakeMainWindow>();
        main->addToolWindow(explorer, MainWindowServices::TopLeft);
        main->addToolWindow(output, MainWindowServices::Bottom);
        main->resize(800, 600);
        main->move(200, 150);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->activateWindow();
        QTest::qWait(100);
        main->calls.clear();
    }
    void TearDown() override { main.reset(); }
    VarnelDockSite* site(int i) { return main->sites[i]; }

    guitest::SettingsFile settings;
    std::unique_ptr<FakeMainWindow> main;
    QWidget* explorer = FakeMainWindow::makePage("Project Explorer");
    QWidget* output = FakeMainWindow::makePage("Output");
};

TEST_F(Frame, AHeaderDraggedDocksFloatsAndDocksAgainAtTheLeftEdge)
{
    const QPoint start = centreOf(site(0)->header());
    ASSERT_TRUE(xdotool::moveTo(start));
    ASSERT_TRUE(xdotool::press());
    ASSERT_TRUE(xdotool::dragTo(start, centreOf(site(3)->tabGroup())));
    ASSERT_TRUE(guitest::waitFor([&] { return site(3)->tabGroup()->tabIndexOf(explorer) >= 0; }));
    EXPECT_FALSE(site(0)->isVisible());  // emptied, it hides
    QTest::qWait(100);

    // Out to the right of the main window: the page floats and follows the pointer.
    const QPoint outside(main->frameGeometry().right() + 150, main->frameGeometry().top() + 200);
    ASSERT_TRUE(xdotool::dragTo(centreOf(site(3)->tabGroup()), outside));
    ASSERT_TRUE(guitest::waitFor([&] { return explorer->window() != main.get(); }));
    auto* floating = qobject_cast<VarnelFloatingWindow*>(explorer->window());
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isVisible());
    QPointer<VarnelFloatingWindow> gone = floating;

    // Within 50 pixels of the left edge, where no site shows: the hidden TopLeft site takes it.
    const QPoint edge(main->frameGeometry().left() + 30, main->frameGeometry().top() + 300);
    ASSERT_TRUE(xdotool::dragTo(outside, edge));
    ASSERT_TRUE(guitest::waitFor([&] { return site(0)->tabGroup()->tabIndexOf(explorer) >= 0; }));
    ASSERT_TRUE(xdotool::release());
    ASSERT_TRUE(guitest::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone.isNull();
    }));
    EXPECT_TRUE(site(0)->isVisible());
    EXPECT_EQ(site(0)->tabGroup()->visiblePage(), explorer);
    EXPECT_FALSE(dockDragActive());
    EXPECT_TRUE(main->calls.contains("dockedWidget Bottom Project Explorer"));
    EXPECT_TRUE(main->calls.contains("dockedWidget TopLeft Project Explorer"));
}

TEST_F(Frame, AFloatingWindowResizedByItsBorderStopsAt100By70)
{
    auto* page = FakeMainWindow::makePage("Watch 1");
    page->resize(300, 200);
    auto* window = new VarnelFloatingWindow(page, main.get());
    window->setParent(main.get(), Qt::Tool | Qt::FramelessWindowHint);
    window->move(1100, 300);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect before = window->frameGeometry();
    // The bottom-right corner, dragged far up and to the left.
    const QPoint corner = before.bottomRight() - QPoint(1, 1);
    ASSERT_TRUE(xdotool::moveTo(corner));
    ASSERT_TRUE(xdotool::press());
    ASSERT_TRUE(xdotool::dragTo(corner, corner - QPoint(400, 300)));
    ASSERT_TRUE(xdotool::release());
    ASSERT_TRUE(guitest::waitFor([&] { return window->size() == QSize(100, 70); }));
    EXPECT_EQ(window->pos(), before.topLeft());
    // The left edge dragged far right: 101 wide from the right edge, which stays.
    const QRect now = window->frameGeometry();
    const QPoint left(now.left() + 1, now.top() + 40);
    ASSERT_TRUE(xdotool::moveTo(left));
    ASSERT_TRUE(xdotool::press());
    ASSERT_TRUE(xdotool::dragTo(left, left + QPoint(300, 0)));
    ASSERT_TRUE(xdotool::release());
    ASSERT_TRUE(guitest::waitFor([&] { return window->width() == 101; }));
    EXPECT_EQ(window->frameGeometry().right(), now.right());
}

TEST_F(Frame, CtrlHeldTabTwiceThenReleasedActivatesTheThirdDocument)
{
    QStringList names{"a.c", "b.c", "c.c", "d.c"};
    QList<QWidget*> docs;
    for (const QString& n : names) {
        auto* e = new frametest::EditDouble(Path("/work/" + n), main.get());
        main->addDocument(e);
        docs << e;
    }
    main->setActive(docs[0]);
    main->editorGroup->showPage(docs[0], true);
    // The main window's next-window and previous-window commands.
    for (int step : {1, -1}) {
        auto* command = new QAction(main.get());
        command->setShortcut(step == 1 ? QKeySequence("Ctrl+Tab") : QKeySequence("Ctrl+Shift+Backtab"));
        QObject::connect(command, &QAction::triggered, main.get(), [this, step] {
            auto* selector = new WindowSelector(main.get(), "window-selector", step);
            selector->exec();
            delete selector;
        });
        main->addAction(command);
    }
    main->activateWindow();
    ASSERT_TRUE(guitest::waitFor([&] { return main->isActiveWindow(); }));
    // The selector runs its own loop while Ctrl is held: the keys come as one chain, played while
    // the application runs.
    ASSERT_TRUE(xdotool::play({"keydown", "ctrl", "key", "Tab", "sleep", "0.4", "key", "Tab", "sleep", "0.2",
                               "keyup", "ctrl"}));
    ASSERT_TRUE(guitest::waitFor([&] { return main->active.data() == docs[2]; }, 8000));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(main->editorGroup->visiblePage(), docs[2]);

    // Forward once, back twice: the one before.
    ASSERT_TRUE(guitest::waitFor([&] { return main->isActiveWindow(); }));
    ASSERT_TRUE(xdotool::play({"keydown", "ctrl", "key", "Tab", "sleep", "0.4", "key", "shift+Tab", "sleep", "0.2",
                               "key", "shift+Tab", "sleep", "0.2", "keyup", "ctrl"}));
    ASSERT_TRUE(guitest::waitFor([&] { return main->active.data() == docs[1]; }, 8000));
    EXPECT_EQ(main->editorGroup->visiblePage(), docs[1]);
}

}  // namespace
