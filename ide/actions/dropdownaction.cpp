#include "ide/actions/dropdownaction.h"

#include <QToolBar>
#include <QToolButton>

#include "ide/actions/guiregistry.h"

DropdownAction::DropdownAction(QObject* parent, QMenu* popup, const char* name, bool toggle, bool clickOpensPopup)
    : QWidgetAction(parent), clickOpens(clickOpensPopup)
{
    init(popup, name, toggle);
}

DropdownAction::DropdownAction(const QString& text, const QIcon& icon, const QString& menuText,
                               const QKeySequence& accel, QObject* parent, QMenu* popup, const char* name, bool toggle)
    : QWidgetAction(parent)
{
    setIcon(icon);
    setText(menuText);
    setIconText(text);
    setToolTip(text);
    if (!accel.isEmpty())
        setShortcut(accel);
    init(popup, name, toggle);
}

void DropdownAction::init(QMenu* popup, const char* name, bool toggle)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setCheckable(toggle);
    setPopup(popup);
    GuiRegistry::registerObject(this);
}

void DropdownAction::setPopup(QMenu* popup)
{
    menuShown = popup;
    // The action's menu is what a menu shows as the submenu and what its buttons pop up.
    setMenu(popup);
}

QList<QToolButton*> DropdownAction::buttons() const
{
    QList<QToolButton*> out;
    for (QWidget* w : createdWidgets())
        if (auto* b = qobject_cast<QToolButton*>(w))
            out.append(b);
    return out;
}

void DropdownAction::setSplitButton(bool on)
{
    split = on;
    for (QToolButton* b : buttons())
        b->setPopupMode(on ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

QWidget* DropdownAction::createWidget(QWidget* parent)
{
    // A menu shows the action itself, with its menu as the submenu.
    if (!parent || qobject_cast<QMenu*>(parent))
        return nullptr;
    auto* button = new QToolButton(parent);
    button->setDefaultAction(this);
    button->setPopupMode(split ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setEnabled(isEnabled());
    // Looks like the tool bar's own buttons, and follows when the tool bar changes.
    if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        button->setToolButtonStyle(bar->toolButtonStyle());
        button->setIconSize(bar->iconSize());
        connect(bar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        connect(bar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
    }
    return button;
}
