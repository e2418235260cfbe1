// The dropdown action on a real X server, pressed with the pointer through xdotool: the popup opens
// on the press, before any release; a disabled action's buttons open nothing.
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ide/actions/dropdownaction.h"
#include "testsupport/guitest.h"

namespace {

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

class DropdownOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        popup.addAction(QStringLiteral("Simulator"));
        popup.addAction(QStringLiteral("Flash Emulation Tool"));
        drop = new DropdownAction(QStringLiteral("Targets"), QIcon(), QStringLiteral("&Targets"), QKeySequence(),
                                  &window, &popup, "xvfbDropTargets");
        window.addToolBar(QStringLiteral("one"))->addAction(drop);
        window.addToolBar(QStringLiteral("two"))->addAction(drop);
        window.setCentralWidget(new QWidget);
        window.resize(400, 200);
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(drop->buttons().size(), 2);
    }
    void TearDown() override
    {
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        popup.close();
    }

    // Presses (and holds) the left button over the tool button.
    void pressOn(QToolButton* button)
    {
        const QPoint at = button->mapToGlobal(button->rect().center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        QTest::qWait(50);
        ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    }

    QMainWindow window;
    QMenu popup;
    DropdownAction* drop = nullptr;
};

TEST_F(DropdownOnX, ThePopupOpensOnPress)
{
    // The button runs the popup in a loop of its own; a timer sees it open while the button is held.
    bool shown = false, active = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &popup, [&] {
        if (!popup.isVisible())
            return;
        shown = true;
        active = QApplication::activePopupWidget() == &popup;
        popup.close();
    });
    watch.start(20);
    pressOn(drop->buttons().last());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 3000));
    EXPECT_TRUE(active);
}

TEST_F(DropdownOnX, DisablingDisablesEveryButton)
{
    drop->setEnabled(false);
    for (QToolButton* b : drop->buttons())
        EXPECT_FALSE(b->isEnabled());
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &popup, [&] {
        shown = shown || popup.isVisible();
        popup.close();
    });
    watch.start(20);
    pressOn(drop->buttons().first());
    QTest::qWait(300);
    EXPECT_FALSE(shown);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    drop->setEnabled(true);
    for (QToolButton* b : drop->buttons())
        EXPECT_TRUE(b->isEnabled());
}

}  // namespace
