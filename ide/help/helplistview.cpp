#include "ide/help/helplistview.h"

#include <QKeyEvent>
#include <QMouseEvent>

HelpListView::HelpListView(QWidget* parent, const char* name) : VarnelListView(parent, name) {}

void HelpListView::showRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    scrollToItem(item);
    setCurrentItem(item);
    item->setSelected(true);
}

void HelpListView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit returnPressed(currentItem());
        return;
    }
    VarnelListView::keyPressEvent(e);
}

void HelpListView::mouseReleaseEvent(QMouseEvent* e)
{
    VarnelListView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit clicked(itemAt(e->position().toPoint()));
}
