#include "ide/actions/varnelaction.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QShortcut>
#include <QThread>
#include <QWidget>

#include <algorithm>

#include "ide/actions/guiregistry.h"

namespace {

// The widget that owns an action's keys: the first widget up its parents (a group's parent for a
// member of a group).
QWidget* hostWidget(QObject* object)
{
    for (; object; object = object->parent())
        if (object->isWidgetType())
            return static_cast<QWidget*>(object);
    return nullptr;
}

}  // namespace

// The second keys bound on one widget. It watches the actions of that widget, so that a second key
// yields to an enabled action whose own key is the same sequence, and takes over again when that
// action is disabled, loses the key or leaves.
class SecondKeys : public QObject {
    Q_OBJECT
public:
    explicit SecondKeys(QWidget* host) : QObject(host), host(host) { host->installEventFilter(this); }

    static SecondKeys* of(QWidget* host)
    {
        if (auto* keys = host->findChild<SecondKeys*>(QString(), Qt::FindDirectChildrenOnly))
            return keys;
        return new SecondKeys(host);
    }

    // Makes the action's second key live or dead as its state and the host's actions say.
    void update(VarnelAction* action, QShortcut* shortcut)
    {
        bound.removeIf([](const Binding& b) { return b.action.isNull(); });
        auto it = std::find_if(bound.begin(), bound.end(), [action](const Binding& b) { return b.action == action; });
        if (it == bound.end())
            it = bound.insert(bound.end(), Binding{action, nullptr});
        it->blocker = nullptr;
        if (action->isEnabled() && !action->isCheckable())
            for (QAction* a : host->actions())
                if (a != action && a->isEnabled() && a->shortcuts().contains(action->globalAccel())) {
                    it->blocker = a;
                    break;
                }
        shortcut->setEnabled(action->isEnabled() && !action->isCheckable() && !it->blocker);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != host ||
            (type != QEvent::ActionChanged && type != QEvent::ActionAdded && type != QEvent::ActionRemoved))
            return false;
        const QAction* changed = static_cast<QActionEvent*>(event)->action();
        const QList<QKeySequence> own = changed->shortcuts();
        QList<VarnelAction*> again;
        for (const Binding& b : std::as_const(bound))
            if (b.action && b.action.data() != changed &&
                (b.blocker.data() == changed || own.contains(b.action->globalAccel())))
                again.append(b.action.data());
        for (VarnelAction* a : again)
            QMetaObject::invokeMethod(a, "updateSecondKey", Qt::DirectConnection);
        return false;
    }

private:
    struct Binding {
        QPointer<VarnelAction> action;
        QPointer<QAction> blocker;  // the enabled action whose own key took the sequence
    };
    QWidget* host;
    QList<Binding> bound;
};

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
    GuiRegistry::registerObject(this);
}

VarnelAction::VarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
                           const char* name, bool toggle)
    : QAction(parent)
{
    init(text, menuText, accel, name, toggle);
    GuiRegistry::registerObject(this);
}

VarnelAction::VarnelAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                           const QKeySequence& globalAccel, QObject* parent, const char* name, bool toggle)
    : QAction(icon, QString(), parent)
{
    init(text, menuText, accel, name, toggle);
    setGlobalAccel(globalAccel);
    GuiRegistry::registerObject(this);
}

VarnelAction::VarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel,
                           const QKeySequence& globalAccel, QObject* parent, const char* name, bool toggle)
    : QAction(parent)
{
    init(text, menuText, accel, name, toggle);
    setGlobalAccel(globalAccel);
    GuiRegistry::registerObject(this);
}

VarnelAction::~VarnelAction() { delete secondShortcut.data(); }

void VarnelAction::init(const QString& text, const QString& menuText, const QKeySequence& accel, const char* name,
                        bool toggle)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setIconText(text);
    setToolTip(text);
    QAction::setText(expandMenuText(menuText, QString()));
    menuTemplate = menuText;
    if (!accel.isEmpty())
        setShortcut(accel);
    setCheckable(toggle);
    connect(this, &QAction::triggered, this, &VarnelAction::activated);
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

void VarnelAction::setGlobalAccel(const QKeySequence& keys)
{
    delete secondShortcut.data();
    secondKeys = keys;
    QWidget* host = hostWidget(parent());
    if (keys.isEmpty() || !host)
        return;
    secondShortcut = new QShortcut(keys, host);
    secondShortcut->setContext(Qt::WindowShortcut);
    connect(secondShortcut.data(), &QShortcut::activated, this, &VarnelAction::activate);
    connect(this, &QAction::enabledChanged, this, &VarnelAction::updateSecondKey, Qt::UniqueConnection);
    connect(this, &QAction::checkableChanged, this, &VarnelAction::updateSecondKey, Qt::UniqueConnection);
    updateSecondKey();
}

bool VarnelAction::isGlobalAccelLive() const { return secondShortcut && secondShortcut->isEnabled(); }

void VarnelAction::updateSecondKey()
{
    if (!secondShortcut)
        return;
    if (auto* host = qobject_cast<QWidget*>(secondShortcut->parent()))
        SecondKeys::of(host)->update(this, secondShortcut.data());
}

void VarnelAction::activate()
{
    if (isEnabled() && !isCheckable())
        Q_EMIT activated();
}

// ---- DeferredVarnelAction ----

DeferredVarnelAction::DeferredVarnelAction(const QString& text, const QIcon& icon, const QString& menuText,
                                           const QKeySequence& accel, QObject* parent, const char* name, bool toggle)
    : VarnelAction(text, icon, menuText, accel, parent, name, toggle)
{
    connect(this, &VarnelAction::activated, this, &DeferredVarnelAction::onActivated);
}

DeferredVarnelAction::DeferredVarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel,
                                           QObject* parent, const char* name, bool toggle)
    : VarnelAction(text, menuText, accel, parent, name, toggle)
{
    connect(this, &VarnelAction::activated, this, &DeferredVarnelAction::onActivated);
}

void DeferredVarnelAction::onActivated()
{
    // Level 1 is the application's own loop; a context menu's exec() runs a second one, whose
    // handling must be over before the command starts its work.
    if (QThread::currentThread()->loopLevel() < 2)
        Q_EMIT deferredActivated();
    else
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kDeferredActivateEvent)));
}

void DeferredVarnelAction::customEvent(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(kDeferredActivateEvent))
        Q_EMIT deferredActivated();
}

void emitActivated(QAction* action)
{
    if (auto* v = qobject_cast<VarnelAction*>(action))
        Q_EMIT v->activated();
    else if (action)
        Q_EMIT action->triggered(action->isChecked());
}

#include "varnelaction.moc"
