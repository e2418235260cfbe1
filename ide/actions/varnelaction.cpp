#include "ide/actions/varnelaction.h"

#include "ide/actions/guiregistry.h"

VarnelAction::VarnelAction(QObject* parent, const char* name, bool toggle) : QAction(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setCheckable(toggle);
    connect(this, &QAction::triggered, this, &VarnelAction::activated);
    GuiRegistry::registerObject(this);
}

VarnelAction::VarnelAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                           QObject* parent, const char* name, bool toggle)
    : QAction(icon, QString(), parent)
{
    init(text, menuText, accel, name, toggle);
}

VarnelAction::VarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
                           const char* name, bool toggle)
    : QAction(parent)
{
    init(text, menuText, accel, name, toggle);
}

void VarnelAction::init(const QString& text, const QString& menuText, const QKeySequence& accel, const char* name,
                        bool toggle)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setIconText(text);
    setToolTip(text);
    QAction::setText(expandMenuText(menuText, QString()));
    menuTemplate = menuText;
    setShortcut(accel);
    setCheckable(toggle);
    connect(this, &QAction::triggered, this, &VarnelAction::activated);
    GuiRegistry::registerObject(this);
}

QString VarnelAction::expandMenuText(const QString& menuTemplate, const QString& argument)
{
    if (!menuTemplate.contains(QLatin1String("%1")))
        return menuTemplate;
    const QString filler = argument.isEmpty() ? QString() : QLatin1Char(' ') + argument;
    return menuTemplate.arg(filler);
}

void VarnelAction::setMenuText(const QString& text)
{
    menuTemplate = text;
    if (!text.contains(QLatin1String("%1"))) {
        QAction::setText(text);
        return;
    }
    const QString shown = expandMenuText(menuTemplate, argument);
    if (shown != QAction::text())
        QAction::setText(shown);
}

void VarnelAction::setMenuTextArgument(const QString& a)
{
    argument = a;
    QAction::setText(expandMenuText(menuTemplate, argument));
}

void VarnelAction::setAccel(const QKeySequence& keys)
{
    const bool enabled = isEnabled();
    setShortcut(keys);
    QAction::setEnabled(enabled);
}

void VarnelAction::activate()
{
    if (isEnabled() && !isCheckable())
        Q_EMIT activated();
}
