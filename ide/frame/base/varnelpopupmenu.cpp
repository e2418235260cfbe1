#include "ide/frame/base/varnelpopupmenu.h"

#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <qdrawutil.h>

namespace {

QColor darker248(const QColor& c) { return QColor(c.red() * 248 / 256, c.green() * 248 / 256, c.blue() * 248 / 256); }

int openItemWidth = 0;

}  // namespace

void setOpenMenuBarItemWidth(int width) { openItemWidth = width; }

int takeOpenMenuBarItemWidth()
{
    const int width = openItemWidth;
    openItemWidth = 0;
    return width;
}

VarnelPopupMenu::VarnelPopupMenu(QWidget* parent, const char* name) : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, darker248(p.color(group, QPalette::Base)));
    setPalette(p);
}

void VarnelPopupMenu::paintEvent(QPaintEvent* e)
{
    QMenu::paintEvent(e);
    // The frame: two pixels of Base, a Dark outline on the outermost pixels, and the icon column's
    // Button line continued into the frame.
    QPainter p(this);
    const QRect r = rect();
    qDrawPlainRect(&p, r, palette().color(QPalette::Base), 2);
    qDrawPlainRect(&p, r, palette().color(QPalette::Dark), 1);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(1, 2, 1, r.height() - 3);
    // Opened from the menu bar: no border under the open item, so that the two read as one.
    const int joined = takeOpenMenuBarItemWidth();
    if (joined > 0 && qobject_cast<QMenuBar*>(parentWidget())) {
        p.setPen(palette().color(QPalette::Midlight));
        p.drawLine(1, 0, joined - 2, 0);
    }
}

int removeMenuAccelerators(QMenu* menu)
{
    if (!menu)
        return 0;
    const QList<QAction*> items = menu->actions();
    for (QAction* a : items) {
        if (a->shortcuts().isEmpty())
            continue;
        // The action is shared with the menu bar and tool bars, which keep its keys: this menu holds a
        // key-less copy that follows the action and runs it.
        auto* copy = new QAction(menu);
        copy->setObjectName(a->objectName());
        copy->setData(a->data());
        const auto follow = [copy, a] {
            copy->setText(a->text());
            copy->setIconText(a->iconText());
            copy->setIcon(a->icon());
            copy->setToolTip(a->toolTip());
            copy->setStatusTip(a->statusTip());
            copy->setWhatsThis(a->whatsThis());
            copy->setFont(a->font());
            copy->setCheckable(a->isCheckable());
            copy->setChecked(a->isChecked());
            copy->setEnabled(a->isEnabled());
            copy->setVisible(a->isVisible());
            copy->setMenu(a->menu());
        };
        follow();
        QObject::connect(a, &QAction::changed, copy, follow);
        QObject::connect(a, &QAction::toggled, copy, follow);
        QObject::connect(copy, &QAction::triggered, a, [a, follow] {
            a->trigger();
            follow();
        });
        QObject::connect(copy, &QAction::hovered, a, &QAction::hover);
        QObject::connect(a, &QObject::destroyed, copy, &QObject::deleteLater);
        menu->insertAction(a, copy);
        menu->removeAction(a);
    }
    return int(items.size());
}
