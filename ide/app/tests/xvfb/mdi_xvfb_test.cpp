// The multiple-window mode on a real X server: Ctrl+Tab typed through the server, with the
// workspace made after the main window, opens the window selector rather than QMdiArea's own
// switcher, and letting go of Ctrl brings the chosen document's window to the front; Ctrl+Shift+Tab
// the same way back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/windowselector.h"
#include "ide/help/helpview.h"
#include "testsupport/guitest.h"
#include "testsupport/xdotool.h"

namespace {

TEST(DocumentModesOnX, CtrlTabInTheWorkspaceGoesToTheWindowSelector)
{
    KV_REQUIRE_XDOTOOL();
    apptest::IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    delete w->existingHelpWindow();
    QList<Edit*> docs;
    for (const char* name : {"a.s43", "b.s43", "c.s43"})
        docs << w->openFile(Path(ide.file(QString::fromLatin1(name), "text\n")), true, Edit::Editable);
    w->multipleDocumentInterface();
    ASSERT_NE(w->documentWorkspace(), nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->focusEdit(docs[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->activeEdit() == docs[1]; }, 2000));

    bool selectorShown = false;
    guitest::whenModal([&](QWidget* shown) { selectorShown = qobject_cast<WindowSelector*>(shown) != nullptr; });
    // By activation order a, c, b: the selector opens on a, a second Tab moves it to c.
    ASSERT_TRUE(xdotool::play({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("key"), QStringLiteral("Tab"),
                               QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("key"), QStringLiteral("Tab"),
                               QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    EXPECT_TRUE(selectorShown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->activeEdit() == docs[2]; }, 2000));
    QMdiSubWindow* front = w->documentWorkspace()->currentSubWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->widget(), dynamic_cast<QWidget*>(docs[2]));

    // Ctrl+Shift+Tab opens it too, stepping back from the active document.
    selectorShown = false;
    guitest::whenModal([&](QWidget* shown) { selectorShown = qobject_cast<WindowSelector*>(shown) != nullptr; });
    ASSERT_TRUE(xdotool::play({QStringLiteral("keydown"), QStringLiteral("ctrl+shift"), QStringLiteral("key"),
                               QStringLiteral("Tab"), QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("keyup"),
                               QStringLiteral("ctrl+shift")}));
    EXPECT_TRUE(selectorShown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->activeEdit() && w->activeEdit() != docs[2]; }, 2000));
}

}  // namespace
