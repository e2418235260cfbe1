// What only a real window shows: the data tip that the pointer resting on a row brings up, the
// in-place editor a click opens, and Quick Watch running modally under typed keys.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include "testsupport/debugui_windows.h"
#include "testsupport/xdotool.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

// Shows the main window on a real display and stops the program, so that watches have values
// before the pointer and keys are used.
class RealWindows : public Windows {
protected:
    void SetUp() override
    {
        KV_REQUIRE_XDOTOOL();
        Windows::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the code below could use windows that were not built.
        if (HasFatalFailure())
            return;
        main->move(40, 40);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->activateWindow();
        stopInInner();
    }
    // Gives screen coordinates, as the pointer needs. Only y is a centre; x lies 20 pixels into
    // the column.
    QPoint centreOf(VariableViewItem* row, int column)
    {
        QRect r = watch->view()->visualItemRect(row);
        const int x = watch->view()->header()->sectionViewportPosition(column) + 20;
        return watch->view()->viewport()->mapToGlobal(QPoint(x, r.center().y()));
    }
};

TEST_F(RealWindows, ADataTipOverARowShowsTheExtendedRows)
{
    watch->addWatch(QStringLiteral("(table)[1]"));
    VariableViewItem* row = watch->view()->itemOf(QStringLiteral("(table)[1]"));
    ASSERT_NE(row, nullptr);
    // Starts 40 pixels below the row so that the pointer really moves onto it, even if it already
    // rested there.
    ASSERT_TRUE(xdotool::moveTo(centreOf(row, 0) + QPoint(0, 40)));
    ASSERT_TRUE(xdotool::moveTo(centreOf(row, 0)));
    ASSERT_TRUE(guitest::waitFor([] { return QToolTip::isVisible(); }, 6000)) << "no tip came up";
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains(QStringLiteral("<u>(table)[1]</u>"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("&nbsp;hexadecimal</font>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>20</b>"))) << "the decimal row";
    // The tip belongs to the whole application; left up, it could satisfy a later wait for a
    // visible tip.
    QToolTip::hideText();
}

TEST_F(RealWindows, AClickOnTheValueOpensItsEditorAndEnterWrites)
{
    watch->addWatch(QStringLiteral("(table)[2]"));
    VariableViewItem* row = watch->view()->itemOf(QStringLiteral("(table)[2]"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(xdotool::click(centreOf(row, 1)));
    // Keys go to the widget with the focus, so typing must wait for the editor.
    ASSERT_TRUE(guitest::waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }))
        << "no editor opened";
    ASSERT_TRUE(xdotool::key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(xdotool::type(QStringLiteral("0x77")));
    ASSERT_TRUE(xdotool::key(QStringLiteral("Return")));
    // Reads the program's memory, not the row's text: element 2 of two-byte elements lies 4 bytes
    // in.
    ASSERT_TRUE(guitest::waitFor([&] { return word(kTable + 4) == 0x77; })) << word(kTable + 4);
}

TEST_F(RealWindows, QuickWatchRunsModally)
{
    QuickWatchDialog dialog(main.get(), QString(), 0);
    bool modal = false;
    QString shown;
    // Queued before exec(), which blocks until the dialog closes; the steps run inside its event
    // loop.
    QTimer::singleShot(300, [&] {
        modal = QApplication::activeModalWidget() == &dialog;
        dialog.activateWindow();
        dialog.expressionEdit()->setFocus();
        xdotool::type(QStringLiteral("origin"));
        xdotool::key(QStringLiteral("Return"));
        guitest::waitFor([&] { return dialog.view()->topLevelItemCount() > 0; });
        if (dialog.view()->topLevelItemCount())
            shown = dialog.view()->topLevelItem(0)->text(0);
        auto* close = dialog.findChild<QPushButton*>();
        if (close)
            xdotool::click(close->mapToGlobal(close->rect().center()));
        // If the click does not close the dialog, this ends exec() so the test cannot hang.
        QTimer::singleShot(3000, &dialog, &QDialog::reject);
    });
    dialog.exec();
    EXPECT_TRUE(modal);
    EXPECT_EQ(shown, QStringLiteral("origin"));
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
