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
    for (QAction* a : items)
        a->setShortcut(QKeySequence());
    return int(items.size());
}
