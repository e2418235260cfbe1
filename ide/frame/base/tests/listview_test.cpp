// The frame's list view and item, and the popup menu, as far as the option pages use them.
#include "ide/frame/base/varnellistview.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/guitest.h"

namespace {

QStringList topTexts(const QTreeWidget& view)
{
    QStringList out;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        out << view.topLevelItem(i)->text(0);
    return out;
}

TEST(VarnelListView, SortingSuspendedAndResumed)
{
    VarnelListView view;
    view.setSorting(0, true);
    for (const char* t : {"b", "c", "a"})
        new VarnelListViewItem(&view, QStringList{QString::fromLatin1(t)});
    EXPECT_EQ(topTexts(view), (QStringList{"a", "b", "c"}));
    view.suspendSorting();
    view.suspendSorting();
    new VarnelListViewItem(&view, view.topLevelItem(2), QStringList{"0"});
    view.resumeSorting();
    EXPECT_EQ(topTexts(view), (QStringList{"a", "b", "c", "0"}));  // still off after one resume
    view.setSorting(0, false);  // sorts at once, remembered for the resume
    view.suspendSorting();
    view.resumeSorting();
    view.resumeSorting();
    EXPECT_EQ(topTexts(view), (QStringList{"c", "b", "a", "0"}));
    EXPECT_EQ(view.sortingColumn(), 0);
    EXPECT_FALSE(view.sortingAscending());
    view.setSorting(-1);
    EXPECT_FALSE(view.isSortingEnabled());
}

TEST(VarnelListView, ExpandAndCollapseFromTheCurrentItem)
{
    VarnelListView view;
    view.setSorting(-1);
    auto* first = new VarnelListViewItem(&view, QStringList{"first"});
    auto* child = new VarnelListViewItem(first, QStringList{"child"});
    auto* grandchild = new VarnelListViewItem(child, QStringList{"grandchild"});
    new VarnelListViewItem(grandchild, QStringList{"leaf"});
    view.expandAll();  // no current item: nothing
    EXPECT_FALSE(first->isExpanded());
    view.setCurrentItem(first);
    view.expandAll();
    EXPECT_TRUE(first->isExpanded() && child->isExpanded() && grandchild->isExpanded());
    view.collapseAll();  // the first top-level item stays open
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(child->isExpanded() || grandchild->isExpanded());
    view.setCurrentItem(child);
    view.expandAll();
    view.collapseAll();
    EXPECT_FALSE(child->isExpanded());
    EXPECT_EQ(view.minimumSizeHint(), QSize(40, 40));
    view.header()->hide();
    EXPECT_EQ(view.minimumSizeHint(), QSize(40, 15));
    EXPECT_EQ(view.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(view.frameStyle(), QFrame::Box | QFrame::Plain);
}

TEST(VarnelListViewItem, FontsOfTheFlags)
{
    VarnelListView view;
    QFont base(QStringLiteral("DejaVu Sans"), 9);
    view.setFont(base);
    auto* item = new VarnelListViewItem(&view, QStringList{"x"});
    EXPECT_FALSE(item->data(0, Qt::FontRole).isValid());
    item->setBold(true);
    QFont f = item->data(0, Qt::FontRole).value<QFont>();
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_EQ(f.family(), base.family());
    item->setFixedPitch(true);
    item->setUnderline(true);
    f = item->data(1, Qt::FontRole).value<QFont>();
    EXPECT_EQ(f.families(), (QStringList{"Courier New", "courier"}));
    EXPECT_EQ(f.pointSize(), 10);
    EXPECT_TRUE(f.underline());
    item->setTextColor(Qt::red);
    EXPECT_EQ(item->data(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST(VarnelPopupMenu, DarkerTextAreaAndAcceleratorsRemoved)
{
    QWidget parent;
    VarnelPopupMenu menu(&parent, "menu");
    const QColor base = parent.palette().color(QPalette::Base);
    EXPECT_EQ(menu.palette().color(QPalette::Base),
              QColor(base.red() * 248 / 256, base.green() * 248 / 256, base.blue() * 248 / 256));
    EXPECT_EQ(removeMenuAccelerators(&menu), 0);
}

// The context menu shares its actions with the window, whose keys must keep working.
TEST(VarnelPopupMenu, AcceleratorsLeaveTheMenuButStayWithTheActions)
{
    QWidget window;
    auto* one = new QAction(QStringLiteral("One"), &window);
    one->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    one->setCheckable(true);
    auto* two = new QAction(QStringLiteral("Two"), &window);
    two->setShortcut(QKeySequence(QStringLiteral("Ctrl+2")));
    auto* plain = new QAction(QStringLiteral("Plain"), &window);
    window.addActions({one, two, plain});
    QSignalSpy ones(one, &QAction::triggered);

    VarnelPopupMenu menu(&window, "menu");
    menu.addAction(one);
    menu.insertSeparator();
    menu.addAction(two);
    menu.addAction(plain);
    EXPECT_EQ(removeMenuAccelerators(&menu), 4);

    EXPECT_EQ(one->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(two->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(3), plain);
    for (QAction* item : items)
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    QAction* copy = items.at(0);
    EXPECT_EQ(copy->text(), QStringLiteral("One"));
    EXPECT_TRUE(copy->isCheckable());

    // Chosen in the menu, the action runs once and the item shows its state.
    copy->trigger();
    EXPECT_EQ(ones.size(), 1);
    EXPECT_TRUE(one->isChecked());
    EXPECT_TRUE(copy->isChecked());
    one->setEnabled(false);
    one->setText(QStringLiteral("Uno"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->text(), QStringLiteral("Uno"));
    one->setEnabled(true);

    // The window's key still reaches the action.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(ones.size(), 2);
    EXPECT_FALSE(one->isChecked());
    EXPECT_FALSE(copy->isChecked());

    delete one;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.actions().size(), 3);
}

}  // namespace

namespace {

QImage rowImage(VarnelListView& view, QTreeWidgetItem* item)
{
    const QImage all = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return all.copy(view.visualItemRect(item));
}

TEST(VarnelListViewItem, ASelectedRowHighlightsOnlyItsFirstColumnsText)
{
    VarnelListView view;
    view.setColumnCount(2);
    view.setSorting(-1);
    view.resize(400, 200);
    auto* item = new VarnelListViewItem(&view, QStringList{"main.c", "120"});
    new VarnelListViewItem(&view, QStringList{"other.c", "7"});
    view.header()->resizeSection(0, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    item->setSelected(true);
    const QImage row = rowImage(view, item);
    const QColor highlight = view.palette().color(QPalette::Highlight);
    const int textWidth = view.fontMetrics().horizontalAdvance("main.c");
    int first = -1, last = -1;
    for (int x = 0; x < row.width(); ++x)
        if (QColor(row.pixel(x, row.height() / 2)) == highlight) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_NEAR(first, 2, 1);             // the text starts at 4, the mark 2 before it
    EXPECT_NEAR(last - first + 1, textWidth + 4, 2);
    EXPECT_LT(last, 200);                 // the second column is not highlighted
}

TEST(VarnelListViewItem, WidthsAndLinesOfTheFlags)
{
    VarnelListView view;
    view.setPaintFlag(true);
    view.resize(300, 200);
    auto* plain = new VarnelListViewItem(&view, QStringList{"plain"});
    auto* bold = new VarnelListViewItem(&view, QStringList{"plain"});
    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    bold->setBold(true);
    bold->setBold(true);  // unchanged: nothing recomputed
    EXPECT_EQ(changed.count(), 1);
    QStyleOptionViewItem opt;
    opt.font = view.font();
    const QModelIndex p = view.indexFromItem(plain), b = view.indexFromItem(bold);
    const QFont boldFont = VarnelListViewItem::variantFont(&view, true, false, false);
    EXPECT_EQ(view.itemDelegate()->sizeHint(opt, p).width(), view.fontMetrics().horizontalAdvance("plain") + 15);
    EXPECT_EQ(view.itemDelegate()->sizeHint(opt, b).width(), QFontMetrics(boldFont).horizontalAdvance("plain") + 25);
    EXPECT_EQ(view.itemDelegate()->sizeHint(opt, b).height(), QFontMetrics(boldFont).lineSpacing());
    plain->setIcon(0, QPixmap(16, 16));
    EXPECT_EQ(view.itemDelegate()->sizeHint(opt, p).width(), view.fontMetrics().horizontalAdvance("plain") + 15 + 16 + 3);
    EXPECT_EQ(VarnelListViewItem::shownText("a long file name.c", true, view.fontMetrics(), 20), "a long file name.c");
    EXPECT_TRUE(VarnelListViewItem::shownText("a long file name.c", false, view.fontMetrics(), 40).endsWith("..."));

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage row = rowImage(view, plain);
    EXPECT_EQ(QColor(row.pixel(row.width() - 5, row.height() - 1)), view.palette().color(QPalette::Button));
    view.setPaintFlag(false);
    const QImage bare = rowImage(view, plain);
    EXPECT_EQ(QColor(bare.pixel(bare.width() - 5, bare.height() - 1)), view.palette().color(QPalette::Base));
}

}  // namespace
