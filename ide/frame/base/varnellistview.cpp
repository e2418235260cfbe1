#include "ide/frame/base/varnellistview.h"

#include <QEvent>
#include <QHeaderView>

#include "core/widgets/displayutil.h"

VarnelListView::VarnelListView(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setLineWidth(1);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusPolicy(Qt::ClickFocus);
    setUniformRowHeights(false);
}

void VarnelListView::applySorting(int column, bool ascending)
{
    if (column < 0) {
        setSortingEnabled(false);
        return;
    }
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    header()->setSortIndicator(column, order);
    setSortingEnabled(true);
    sortItems(column, order);
}

void VarnelListView::setSorting(int column, bool ascending)
{
    rememberedColumn = column;
    rememberedAscending = ascending;
    applySorting(column, ascending);
}

void VarnelListView::suspendSorting()
{
    if (suspensions++ == 0)
        applySorting(-1, true);
}

void VarnelListView::resumeSorting()
{
    if (suspensions > 0 && --suspensions == 0)
        applySorting(rememberedColumn, rememberedAscending);
}

void VarnelListView::setPaintMode(int m)
{
    if (m != mode) {
        mode = m;
        viewport()->update();
    }
}

void VarnelListView::setPaintFlag(bool on)
{
    if (on != flag) {
        flag = on;
        viewport()->update();
    }
}

void VarnelListView::setShowFocus(bool on)
{
    if (on != focusShown) {
        focusShown = on;
        viewport()->update();
    }
}

void VarnelListView::setOpenRecursive(QTreeWidgetItem* item, bool open)
{
    while (item) {
        item->setExpanded(open);
        setOpenRecursive(item->child(0), open);
        QTreeWidgetItem* parent = item->parent();
        QTreeWidget* view = item->treeWidget();
        const int index = parent ? parent->indexOfChild(item) : view ? view->indexOfTopLevelItem(item) : -1;
        if (index < 0)
            break;
        item = parent ? parent->child(index + 1) : view->topLevelItem(index + 1);
    }
}

static void setSubtreeOpen(QTreeWidgetItem* item, bool open)
{
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setExpanded(open);
        setSubtreeOpen(item->child(i), open);
    }
}

void VarnelListView::expandAll()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    item->setExpanded(true);
    setSubtreeOpen(item, true);
}

void VarnelListView::collapseAll()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    if (item != topLevelItem(0))
        item->setExpanded(false);
    setSubtreeOpen(item, false);
}

QSize VarnelListView::minimumSizeHint() const { return QSize(40, header()->isHidden() ? 15 : 40); }

bool VarnelListView::event(QEvent* e)
{
    const bool result = QTreeWidget::event(e);
    if (e->type() == QEvent::Paint)
        paintFlatFrame(this);
    return result;
}

// ---- VarnelListViewItem ----

VarnelListViewItem::VarnelListViewItem(QTreeWidget* view) : QTreeWidgetItem(view) {}
VarnelListViewItem::VarnelListViewItem(QTreeWidgetItem* parent) : QTreeWidgetItem(parent) {}
VarnelListViewItem::VarnelListViewItem(QTreeWidget* view, QTreeWidgetItem* after) : QTreeWidgetItem(view, after) {}
VarnelListViewItem::VarnelListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after)
    : QTreeWidgetItem(parent, after)
{
}
VarnelListViewItem::VarnelListViewItem(QTreeWidget* view, const QStringList& texts) : QTreeWidgetItem(view, texts) {}
VarnelListViewItem::VarnelListViewItem(QTreeWidgetItem* parent, const QStringList& texts)
    : QTreeWidgetItem(parent, texts)
{
}
VarnelListViewItem::VarnelListViewItem(QTreeWidget* view, QTreeWidgetItem* after, const QStringList& texts)
    : QTreeWidgetItem(view, after)
{
    for (int i = 0; i < texts.size(); ++i)
        setText(i, texts[i]);
}
VarnelListViewItem::VarnelListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QStringList& texts)
    : QTreeWidgetItem(parent, after)
{
    for (int i = 0; i < texts.size(); ++i)
        setText(i, texts[i]);
}

QFont VarnelListViewItem::variantFont(const QWidget* view, bool bold, bool underline, bool fixedPitch)
{
    QFont font = view ? view->font() : QFont();
    if (fixedPitch) {
        const int size = font.pointSize() > 0 ? font.pointSize() + 1 : 10;
        font = QFont(QStringLiteral("Courier New,courier"), size);
    }
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    return font;
}

void VarnelListViewItem::flagsChanged() { emitDataChanged(); }

void VarnelListViewItem::setBold(bool on)
{
    if (on != bold) {
        bold = on;
        flagsChanged();
    }
}

void VarnelListViewItem::setUnderline(bool on)
{
    if (on != underline) {
        underline = on;
        flagsChanged();
    }
}

void VarnelListViewItem::setFixedPitch(bool on)
{
    if (on != fixedPitch) {
        fixedPitch = on;
        flagsChanged();
    }
}

void VarnelListViewItem::setTextColor(const QColor& c)
{
    if (c != color) {
        color = c;
        flagsChanged();
    }
}

QVariant VarnelListViewItem::data(int column, int role) const
{
    if (role == Qt::FontRole && (bold || underline || fixedPitch))
        return variantFont(treeWidget(), bold, underline, fixedPitch);
    if (role == Qt::ForegroundRole && color.isValid())
        return color;
    return QTreeWidgetItem::data(column, role);
}
