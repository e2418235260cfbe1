#include "ide/frame/panes/panetools.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>

QToolBar* paneToolBar(QWidget* parent, const QString& label, const char* objectName)
{
    auto* bar = new QToolBar(label, parent);
    bar->setObjectName(QString::fromLatin1(objectName));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    return bar;
}

QString whatsThisText(const QString& title, const QString& explanation)
{
    return QStringLiteral("<b>") + QString(title).replace(QLatin1Char(' '), QLatin1String("&nbsp;")) +
           QStringLiteral("</b><p>") + explanation;
}

QIcon paneIcon(const char* name) { return QIcon(QStringLiteral(":/actions/") + QLatin1String(name) + QStringLiteral(".png")); }

QToolButton* paneToolButton(QWidget* parent, const char* icon, const QString& toolTip, const QString& statusTip,
                            const QString& whatsThis, bool toggle)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setCheckable(toggle);
    b->setIcon(paneIcon(icon));
    b->setToolTip(toolTip);
    b->setStatusTip(statusTip);
    b->setWhatsThis(whatsThis);
    return b;
}

void addStretch(QToolBar* bar)
{
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
}

void dropMenuShortcuts(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* a : menu->actions()) {
        if (a->shortcut().isEmpty())
            continue;
        if (a->parent() == menu) {
            a->setShortcut(QKeySequence());
            continue;
        }
        auto* standIn = new QAction(a->icon(), a->text(), menu);
        standIn->setEnabled(a->isEnabled());
        standIn->setCheckable(a->isCheckable());
        standIn->setChecked(a->isChecked());
        standIn->setStatusTip(a->statusTip());
        standIn->setMenu(a->menu());
        QObject::connect(standIn, &QAction::triggered, a, [a] { a->trigger(); });
        menu->insertAction(a, standIn);
        menu->removeAction(a);
    }
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}
