/*
 * Turns the pointer's place over a list of steps into a highlighted run from the top, a caption
 * and, on release, one signal. The list passes hover to its owner, which rewords the label; the
 * chosen row goes straight to whatever is connected.
 */
#include "ide/app/undowidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

QMyListBox::QMyListBox(QUndoWidget* parent) : QListWidget(parent), owner(parent)
{
    // Without tracking, moves arrive only while a button is held and hovering would select
    // nothing.
    setMouseTracking(true);
}

void QMyListBox::mouseMoveEvent(QMouseEvent* e)
{
    QListWidgetItem* under = itemAt(e->position().toPoint());
    if (!under)
        return;
    int index = row(under);
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(i <= index);
    // The count shown never runs past the last entry that is at least partly in view.
    const int top = row(itemAt(QPoint(1, 1)));
    const int rowHeight = qMax(1, sizeHintForRow(0));
    // Rounding up counts a cut-off row: a height of 100 with rows of 18 gives (100 + 17) / 18 = 6,
    // so from row 0 the caption stops at index 5, "6 Actions".
    const int visible = (viewport()->height() + rowHeight - 1) / rowHeight;
    const int lastVisible = qMax(0, top) + visible - 1;
    if (index >= lastVisible)
        index = lastVisible;
    owner->updateCaption(index);
}

void QMyListBox::mousePressEvent(QMouseEvent* e)
{
    // The selection follows the pointer only; a press changes nothing.
    e->accept();
}

void QMyListBox::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidgetItem* under = itemAt(e->position().toPoint());
    if (!under || e->button() != Qt::LeftButton)
        return;
    // Emitted while the menu is still open; a slot may hide it, hence the visibility test. The
    // menu is found as the grandparent: list, QUndoWidget, QMenu.
    Q_EMIT selected(row(under));
    if (isVisible() && parentWidget())
        if (auto* menu = qobject_cast<QMenu*>(parentWidget()->parentWidget()))
            menu->close();
}

QUndoWidget::QUndoWidget(QWidget* parent, const QString& word) : QWidget(parent), word(word)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    list = new QMyListBox(this);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::Panel);
    list->setFrameShadow(QFrame::Sunken);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list->setUniformItemSizes(true);
    list->setFixedWidth(170);
    // In single selection each setSelected(true) would clear the rows selected before it.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    column->addWidget(list);
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(3, 3, 3, 3);
    label = new QLabel(box);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMidLineWidth(3);
    label->setMargin(3);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    column->addWidget(box);
    updateCaption(0);
}

void QUndoWidget::updateCaption(int index)
{
    if (index > 0)
        label->setText(QStringLiteral("%1 %2 Actions").arg(word, QString::number(index + 1)));
    else
        label->setText(QStringLiteral("%1 1 Action").arg(word));
}
