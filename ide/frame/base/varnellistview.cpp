#include "ide/frame/base/varnellistview.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "core/widgets/displayutil.h"

namespace {

// Cells as the IDE paints them: flat on Base, the picture at 2, the text after it (4 without one).
class ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(VarnelListView* view) : QStyledItemDelegate(view), view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect r = opt.rect;
        const int h = r.height();
        p->save();
        p->fillRect(r, opt.palette.base());
        const QVariant foreground = index.data(Qt::ForegroundRole);
        const QColor ink = foreground.isValid() ? foreground.value<QBrush>().color() : opt.palette.color(QPalette::Text);
        int x = r.x() + 4;
        int avail = r.width() - 4;
        int left = r.x() + 2;
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
            // The box in the row's own text colour.
            QStyleOptionViewItem box = opt;
            const int side = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, view);
            box.rect = QRect(left, r.y() + (h - side) / 2, side, side);
            box.state = opt.state & ~QStyle::State_HasFocus;
            box.state |= opt.checkState == Qt::Checked ? QStyle::State_On
                         : opt.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                 : QStyle::State_Off;
            box.palette.setColor(QPalette::Text, ink);
            box.palette.setColor(QPalette::WindowText, ink);
            view->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, view);
            left += side + 4;
            x = left + 2;
            avail = r.right() + 1 - x;
        }
        if (!opt.icon.isNull()) {
            const QPixmap pm = opt.icon.pixmap(opt.decorationSize, QIcon::Normal);
            const QSize ps = pm.deviceIndependentSize().toSize();
            p->drawPixmap(left, r.y() + (h - ps.height()) / 2, pm);
            x = left + ps.width() + 7;
            avail = r.right() + 1 - x;
        }
        const bool fixed = index.data(VarnelListView::FixedPitchRole).toBool();
        const QFontMetrics fm(opt.font);
        const QString text = VarnelListViewItem::shownText(index.data(Qt::DisplayRole).toString(), fixed, fm, avail);
        const QRect textRect(x, r.y(), std::max(avail, 0), h);
        const int align = index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                              : (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        p->setFont(opt.font);
        if ((opt.state & QStyle::State_Selected) && index.column() == 0 && !text.isEmpty()) {
            QRect mark = fm.boundingRect(textRect, align, text);
            mark.translate(-2, 0);
            mark.setWidth(mark.width() + 4);
            mark.setTop(r.y());
            mark.setHeight(h);
            p->fillRect(mark, opt.palette.highlight());
            p->setPen(opt.palette.color(QPalette::HighlightedText));
        } else {
            p->setPen(ink);
        }
        p->setClipping(false);
        p->drawText(textRect, align, text);
        if ((opt.state & QStyle::State_HasFocus) && view->showFocus() && index.column() == 0) {
            QRect frame = r;
            frame.setLeft(x - 2);
            const QString shown = VarnelListViewItem::shownText(index.data(Qt::DisplayRole).toString(), fixed, fm,
                                                                frame.width() - 2);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.rect = QRect(frame.left(), r.y(), fm.horizontalAdvance(shown) + 4, h);
            focus.backgroundColor = opt.palette.color(QPalette::Base);
            view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, view);
        }
        p->restore();
    }

    // Measured from the font alone, without laying the text out: a list of thousands of rows asks
    // for every row's size.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant fontData = index.data(Qt::FontRole);
        const QFont font = fontData.isValid() ? fontData.value<QFont>() : option.font;
        const QFontMetrics fm(font);
        int width = fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 15;
        int height = fm.height();
        if (fontData.isValid()) {
            // Bold, underlined or fixed pitch: room for the wider font, and its line height.
            width += 10;
            height = fm.lineSpacing();
        }
        if (!index.data(Qt::DecorationRole).isNull()) {
            const QSize picture = option.decorationSize.isValid() ? option.decorationSize : QSize(16, 16);
            width += picture.width() + 3;
            height = std::max(height, picture.height());
        }
        if (index.data(Qt::CheckStateRole).isValid()) {
            const int side = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, view);
            width += side + 4;
            height = std::max(height, side);
        }
        return {width, height};
    }

private:
    VarnelListView* view;
};

}  // namespace

VarnelListView::VarnelListView(QWidget* parent, const char* name) : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setLineWidth(1);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusPolicy(Qt::ClickFocus);
    setUniformRowHeights(false);
    setItemDelegate(new ItemDelegate(this));
}

void VarnelListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!flag)
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Button));
    painter->drawLine(0, option.rect.bottom(), viewport()->width(), option.rect.bottom());
    painter->restore();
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
// The base class takes the texts before this class exists: they are kept for sorting here.
VarnelListViewItem::VarnelListViewItem(QTreeWidget* view, const QStringList& texts)
    : QTreeWidgetItem(view, texts), sortTexts(texts)
{
}
VarnelListViewItem::VarnelListViewItem(QTreeWidgetItem* parent, const QStringList& texts)
    : QTreeWidgetItem(parent, texts), sortTexts(texts)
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

void VarnelListViewItem::setData(int column, int role, const QVariant& value)
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0) {
        while (sortTexts.size() <= column)
            sortTexts.append(QString());
        sortTexts[column] = value.toString();
    }
    QTreeWidgetItem::setData(column, role, value);
}

bool VarnelListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* view = treeWidget();
    const int column = view ? view->sortColumn() : 0;
    // Thousands of rows sort in n log n comparisons: the kept texts spare a variant each time.
    if (const auto* o = dynamic_cast<const VarnelListViewItem*>(&other))
        return sortTexts.value(column) < o->sortTexts.value(column);
    return QTreeWidgetItem::operator<(other);
}

QString VarnelListViewItem::shownText(const QString& text, bool fixedPitch, const QFontMetrics& metrics, int width)
{
    return fixedPitch ? text : elideText(text, metrics, width);
}

QVariant VarnelListViewItem::data(int column, int role) const
{
    if (role == VarnelListView::FixedPitchRole)
        return fixedPitch;
    if (role == Qt::FontRole && (bold || underline || fixedPitch))
        return variantFont(treeWidget(), bold, underline, fixedPitch);
    if (role == Qt::ForegroundRole && color.isValid())
        return color;
    return QTreeWidgetItem::data(column, role);
}
