#include "ide/options/propertylistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "core/qt/property.h"
#include "core/widgets/displayutil.h"
#include "core/widgets/slotguard.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/propertylistitems.h"

QString fontDescription(const QFont& f);

namespace {

const QString kMiscellaneous = QStringLiteral("(Miscellaneous)");

PropertyListViewItem* asProperty(QTreeWidgetItem* row)
{
    return row && row->type() == PropertyListViewItem::kType ? static_cast<PropertyListViewItem*>(row) : nullptr;
}

// The open or closed box of a row with rows under it.
void paintBox(QPainter* p, const QRect& cell, const QPalette& pal, bool open)
{
    const int h = cell.height(), x = cell.left(), y = cell.top();
    p->setPen(pal.color(QPalette::WindowText));
    p->setBrush(pal.color(QPalette::Base));
    p->drawRect(x + 5, y + h / 2 - 4, 8, 8);
    p->drawLine(x + 7, y + h / 2, x + 11, y + h / 2);
    if (!open)
        p->drawLine(x + 9, y + h / 2 - 2, x + 9, y + h / 2 + 2);
    p->setBrush(Qt::NoBrush);
}

// Paints the grid's cells: group rows in the Button colour with a bold name, property rows with a
// Button strip left of the name, the value in bold unless inherited (Mid when read-only), colour
// swatches and font descriptions, Button grid lines.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(PropertyListView* grid) : QStyledItemDelegate(grid), grid(grid) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {s.width(), qMax(s.height(), option.fontMetrics.height()) + 2};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTreeWidgetItem* row = grid->rowAt(index);
        if (!row)
            return;
        const QPalette& pal = option.palette;
        const QRect cell = option.rect;
        const int column = index.column();
        p->save();
        if (row->type() == PropertyGroup::kType) {
            p->fillRect(cell, pal.color(QPalette::Button));
            if (column == 0) {
                QFont bold = option.font;
                bold.setBold(true);
                p->setFont(bold);
                p->setPen(pal.color(QPalette::ButtonText));
                p->drawText(cell.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            elideText(row->text(0), QFontMetrics(bold), cell.width() - 20));
                if (row->childCount())
                    paintBox(p, cell, pal, row->isExpanded());
            }
            p->restore();
            return;
        }
        auto* item = static_cast<PropertyListViewItem*>(row);
        const PropertyValue* value = item->propertyValue();
        const bool current = grid->currentItem() == row && column == 0;
        p->fillRect(cell, pal.color(current ? QPalette::Highlight : QPalette::Base));
        QColor pen = current ? pal.color(QPalette::HighlightedText)
                             : (value->isReadOnly() ? pal.color(QPalette::Mid) : QColor(Qt::black));
        QFont font = option.font;
        int x = cell.left();
        QString text = item->text(column);
        if (column == 0) {
            p->fillRect(QRect(cell.left(), cell.top(), 16, cell.height()), pal.color(QPalette::Button));
            x += 20;
        } else {
            x += 3;
            font.setBold(!value->isInherited());
            const int type = value->definition()->type();
            if (type == PropertyClass::Color) {
                const int side = cell.height() - 3;
                const QRect swatch(cell.left() + 1, cell.top() + 1, side, side);
                const QColor c = value->colorValue();
                p->fillRect(swatch, c.isValid() ? c : pal.color(QPalette::Base));
                p->setPen(pal.color(QPalette::Button));
                p->drawRect(swatch.adjusted(0, 0, -1, -1));
                x = swatch.right() + 4;
            } else if (type == PropertyClass::Font || type == PropertyClass::EditorFont) {
                text = fontDescription(value->fontValue(QFont()));
            }
        }
        p->setFont(font);
        p->setPen(pen);
        const int room = cell.right() - x;
        p->drawText(QRect(x, cell.top(), room, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    elideText(text, QFontMetrics(font), room));
        p->setPen(pal.color(QPalette::Button));
        p->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        if (column == 0) {
            p->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            if (row->childCount())
                paintBox(p, cell, pal, row->isExpanded());
        }
        p->restore();
    }

private:
    PropertyListView* grid;
};

}  // namespace

PropertyListView::PropertyListView(QWidget* parent, const char* name) : VarnelListView(parent, name)
{
    setIndentation(0);
    setRootIsDecorated(false);
    setExpandsOnDoubleClick(false);
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    setItemDelegate(new GridDelegate(this));
    setSorting(0, true);
    header()->show();
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::NoSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QHeaderView::sectionResized, this, &PropertyListView::updateEditorSize);
    connect(this, &QTreeWidget::currentItemChanged, this, &PropertyListView::currentRowChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &PropertyListView::saveGroupSettings);
    connect(this, &QTreeWidget::itemCollapsed, this, &PropertyListView::saveGroupSettings);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* row = itemAt(at);
        contextMenuRequested(row, viewport()->mapToGlobal(at), columnAt(at.x()));
    });
}

PropertyListView::~PropertyListView()
{
    filling = true;
    if (PropertyListViewItem* row = asProperty(currentItem()))
        row->closeEditor();
}

QRect PropertyListView::cellRect(QTreeWidgetItem* row, int column) const
{
    const QRect r = visualItemRect(row);
    return QRect(header()->sectionViewportPosition(column), r.top(), header()->sectionSize(column), r.height());
}

int PropertyListView::rowHeight(QTreeWidgetItem* row) const { return visualItemRect(row).height(); }

void PropertyListView::forget(QTreeWidgetItem* row)
{
    for (int i = 0; i < row->childCount(); ++i)
        forget(row->child(i));
    if (PropertyListViewItem* p = asProperty(row)) {
        p->closeEditor();
        if (itemsByDefinition.value(p->propertyValue()->definition()) == p)
            itemsByDefinition.remove(p->propertyValue()->definition());
    }
}

QTreeWidgetItem* PropertyListView::groupFor(const PropertyClass* definition)
{
    const QString name = definition->category().isEmpty() ? kMiscellaneous : definition->category();
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->type() == PropertyGroup::kType && topLevelItem(i)->text(0) == name)
            return topLevelItem(i);
    auto* group = new PropertyGroup(this, name);
    if (!openStates.contains(name))
        openStates.insert(name, true);
    return group;
}

void PropertyListView::applyOpenStates()
{
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        QTreeWidgetItem* row = *it;
        if (row->childCount())
            row->setExpanded(openStates.value(row->text(0), false));
    }
}

void PropertyListView::fill(PropertyValueList* list, PropertyOperations* ops, bool byCategory)
{
    properties = list;
    operations = ops;
    if (PropertyListViewItem* row = asProperty(currentItem()))
        row->closeEditor();
    filling = true;
    clear();
    itemsByDefinition.clear();
    if (list) {
        suspendSorting();
        for (PropertyValue* v : *list) {
            if (v->definition()->name().contains(QLatin1Char('\\')))
                continue;
            PropertyListViewItem* row = byCategory ? new PropertyListViewItem(groupFor(v->definition()), v)
                                                   : new PropertyListViewItem(this, nullptr, v);
            itemsByDefinition.insert(v->definition(), row);
        }
        resumeSorting();
        // Sorting again makes the header clickable and shows its indicator: the grid has neither.
        header()->setSectionsClickable(false);
        header()->setSortIndicatorShown(false);
        for (PropertyValue* v : *list) {
            const QString name = v->definition()->name();
            const qsizetype slash = name.indexOf(QLatin1Char('\\'));
            if (slash < 0)
                continue;
            const QString parentName = name.left(slash);
            QTreeWidgetItemIterator it(this);
            for (; *it; ++it) {
                if ((*it)->text(0) == parentName) {
                    itemsByDefinition.insert(v->definition(), new PropertyListViewItem(*it, v));
                    break;
                }
            }
        }
    }
    applyOpenStates();
    fitNameColumn();
    filling = false;
    grouped = byCategory;
}

void PropertyListView::fitNameColumn()
{
    // Names are shown whole where the grid has the room: the column widens to the longest one, up
    // to 60% of the grid; beyond that they are shortened with "...".
    int widest = 0;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font()), groups(bold);
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        const QFontMetrics& fm = (*it)->type() == PropertyGroup::kType ? groups : plain;
        widest = qMax(widest, fm.horizontalAdvance((*it)->text(0)) + 26);
    }
    const int limit = viewport()->width() * 6 / 10;
    const int wanted = qMin(widest, qMax(limit, header()->sectionSize(0)));
    if (wanted > header()->sectionSize(0))
        header()->resizeSection(0, wanted);
}

void PropertyListView::setProperties(PropertyValueList* list, PropertyOperations* ops) { fill(list, ops, false); }

void PropertyListView::setPropertiesGrouped(PropertyValueList* list, PropertyOperations* ops)
{
    fill(list, ops, true);
    QTreeWidgetItem* first = topLevelItem(0);
    if (first && first->childCount()) {
        QWidget* focused = QApplication::focusWidget();
        setCurrentItem(first->child(0));
        if (focused && focused != QApplication::focusWidget())
            focused->setFocus();
    }
}

void PropertyListView::setPropertyLists(PropertyValueList* list, bool closeEditor, PropertyOperations* ops)
{
    if (!list)
        return;
    operations = ops;
    properties = list;
    if (closeEditor)
        if (PropertyListViewItem* row = asProperty(currentItem()))
            row->closeEditor();
    filling = true;
    QHash<const PropertyClass*, PropertyListViewItem*> kept;
    QList<PropertyValue*> fresh;
    for (PropertyValue* v : *list) {
        if (PropertyListViewItem* row = itemsByDefinition.value(v->definition())) {
            row->setPropertyValue(v);
            kept.insert(v->definition(), row);
        } else {
            fresh << v;
        }
    }
    // Rows that go: a kept row under one of them moves out first, so that it is not lost with it.
    const QList<PropertyListViewItem*> rows = itemsByDefinition.values();
    for (PropertyListViewItem* row : rows) {
        if (kept.value(row->propertyValue()->definition()) == row)
            continue;
        for (int i = row->childCount() - 1; i >= 0; --i) {
            PropertyListViewItem* child = asProperty(row->child(i));
            if (child && kept.value(child->propertyValue()->definition()) == child) {
                row->takeChild(i);
                if (grouped)
                    groupFor(child->propertyValue()->definition())->addChild(child);
                else
                    addTopLevelItem(child);
            }
        }
        forget(row);
        delete row;
    }
    itemsByDefinition = kept;
    if (grouped)
        for (int i = topLevelItemCount() - 1; i >= 0; --i)
            if (topLevelItem(i)->childCount() == 0)
                delete topLevelItem(i);
    for (PropertyValue* v : fresh) {
        PropertyListViewItem* row = grouped ? new PropertyListViewItem(groupFor(v->definition()), v)
                                            : new PropertyListViewItem(this, nullptr, v);
        itemsByDefinition.insert(v->definition(), row);
    }
    applyOpenStates();
    filling = false;
    doItemsLayout();
    reopenEditor();
}

void PropertyListView::setCurrentItem(QTreeWidgetItem* row)
{
    if (!row)
        return;
    if (row == currentItem()) {
        if (PropertyListViewItem* p = asProperty(row); p && !p->hasEditor())
            p->createEditor();
        return;
    }
    QTreeWidget::setCurrentItem(row);
}

void PropertyListView::currentRowChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    guarded("PropertyListView::currentRowChanged", [&] {
        if (PropertyListViewItem* p = asProperty(previous))
            p->closeEditor();
        Q_EMIT selectionChanged(current);
        if (filling)
            return;
        if (PropertyListViewItem* p = asProperty(current))
            p->createEditor();
    });
}

void PropertyListView::reopenEditor()
{
    if (PropertyListViewItem* p = asProperty(currentItem())) {
        p->closeEditor();
        p->createEditor();
    }
}

void PropertyListView::updateEditorSize()
{
    if (!filling)
        reopenEditor();
}

void PropertyListView::resizeEvent(QResizeEvent* e)
{
    VarnelListView::resizeEvent(e);
    fitNameColumn();
    updateEditorSize();
}

void PropertyListView::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    QTreeWidgetItem* row = itemAt(at);
    const int column = columnAt(at.x());
    VarnelListView::mousePressEvent(e);
    if (row)
        itemPressed(row, at, column);
}

void PropertyListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidgetItem* row = itemAt(e->position().toPoint());
    VarnelListView::mouseDoubleClickEvent(e);
    if (row)
        itemDoubleClicked(row);
}

void PropertyListView::itemPressed(QTreeWidgetItem* row, const QPoint& position, int column)
{
    if (column == 0 && position.x() < 20)
        row->setExpanded(!row->isExpanded());
    Q_EMIT selectionChanged(row);
}

void PropertyListView::itemDoubleClicked(QTreeWidgetItem* row)
{
    if (PropertyListViewItem* p = asProperty(row))
        p->doubleClicked();
}

void PropertyListView::contextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPos, int)
{
    guarded("PropertyListView::contextMenuRequested", [&] {
        PropertyListViewItem* p = asProperty(row);
        if (!p || !operations)
            return;
        const QStringList entries = operations->entries(p->propertyValue());
        if (entries.isEmpty())
            return;
        VarnelPopupMenu menu(this);
        for (const QString& e : entries)
            menu.addAction(e);
        QAction* chosen = menu.exec(globalPos);
        if (!chosen)
            return;
        p->closeEditor();
        operations->perform(p->propertyValue(), chosen->text());
        Q_EMIT valueChanged(p);
    });
}

void PropertyListView::saveGroupSettings()
{
    if (filling)
        return;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        if ((*it)->childCount())
            openStates.insert((*it)->text(0), (*it)->isExpanded());
}

void PropertyListView::selectProperty(const QString& name)
{
    if (currentItem() && currentItem()->text(0) == name)
        return;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if ((*it)->text(0) == name) {
            setCurrentItem(*it);
            return;
        }
    }
}
