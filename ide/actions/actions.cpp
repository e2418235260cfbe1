#include "ide/actions/actions.h"

#include <QByteArray>
#include <QWidget>
#include <QtGlobal>

#include <type_traits>

#include "core/qt/identity.h"
#include "core/settings/environment_settings.h"

namespace {

enum Group { NoGroup, WorkspaceModes, DebugModes, TextSizes, GroupCount };

const char* const kNames[] = {
#define KV_ACTION(member, name, ...) name,
#define KV_PROPERTY_ACTION(member, name, ...) name,
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
};
static_assert(sizeof kNames / sizeof kNames[0] == kActionCount);

template <class Cls>
constexpr ActionClass classOf()
{
    return std::is_same_v<Cls, DeferredVarnelAction> ? ActionClass::Deferred : ActionClass::Varnel;
}

const ActionClass kClasses[] = {
#define KV_ACTION(member, name, cls, ...) classOf<cls>(),
#define KV_PROPERTY_ACTION(member, ...) ActionClass::Property,
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
};

Actions* theTable = nullptr;

// A text of the table with the product's names put in for their place holders.
QString productText(const char* text)
{
    QString s = QString::fromUtf8(text);
    if (s.contains(QLatin1Char('{'))) {
        s.replace(QLatin1String("{ShortName}"), QString::fromUtf8(productShortName()));
        s.replace(QLatin1String("{ProductName}"), QString::fromUtf8(productName()));
    }
    return s;
}

// The tool text a row gives by leaving it out: the menu text without its mnemonic marks, its place
// marker, a final "..." and the keypad label after a tab.
QString impliedToolText(QString menu)
{
    const qsizetype tab = menu.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        menu.truncate(tab);
    menu.remove(QLatin1String("%1"));
    menu.remove(QLatin1Char('&'));
    if (menu.endsWith(QLatin1String("...")))
        menu.chop(3);
    return menu;
}

QKeySequence keysOf(const char* text)
{
    return *text ? QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText) : QKeySequence();
}

// What one build of the table shares between its rows: the pictures (several rows show one) and the
// groups, each made just before its first member.
class RowMaker {
public:
    explicit RowMaker(QObject* parent) : parent(parent) {}

    QIcon picture(const char* name)
    {
        if (!*name)
            return QIcon();
        QIcon& icon = pictures[QByteArray::fromRawData(name, qstrlen(name))];
        if (icon.isNull())
            icon = QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(name)));
        return icon;
    }

    QObject* owner(Group group)
    {
        if (group == NoGroup)
            return parent;
        if (!groups[group]) {
            groups[group] = new QActionGroup(parent);
            groups[group]->setExclusive(true);
        }
        return groups[group];
    }
    QActionGroup* group(Group g) const { return groups[g]; }

    template <class Cls>
    Cls* make(const char* name, bool toggle, Group group, const char* menuText, const char* toolText, const char* key,
              const char* secondKey, const char* icon, const char* statusTip, const char* whatsThis)
    {
        const QString menu = productText(menuText);
        const QString tool = *toolText ? productText(toolText) : impliedToolText(menu);
        const char* objectName = *name ? name : nullptr;
        const QIcon pic = picture(icon);
        Cls* a;
        if constexpr (std::is_same_v<Cls, DeferredVarnelAction>) {
            a = pic.isNull() ? new Cls(tool, menu, keysOf(key), owner(group), objectName, toggle)
                             : new Cls(tool, pic, menu, keysOf(key), owner(group), objectName, toggle);
        } else if (*secondKey) {
            a = pic.isNull()
                    ? new Cls(tool, menu, keysOf(key), keysOf(secondKey), owner(group), objectName, toggle)
                    : new Cls(tool, pic, menu, keysOf(key), keysOf(secondKey), owner(group), objectName, toggle);
        } else {
            a = pic.isNull() ? new Cls(tool, menu, keysOf(key), owner(group), objectName, toggle)
                             : new Cls(tool, pic, menu, keysOf(key), owner(group), objectName, toggle);
        }
        if (*statusTip)
            a->setStatusTip(productText(statusTip));
        if (*whatsThis)
            a->setWhatsThis(productText(whatsThis));
        return a;
    }

    PropertyAction* makeBound(EnvironmentSettings* settings, const char* name, OptionId option, const char* menuText,
                              const char* toolText, const char* key, const char* icon, const char* toolTip,
                              const char* whatsThisTitle)
    {
        EnvironmentPropertyValue* value = settings->option(option);
        const PropertyClass* definition = value->definition();
        const QString menu = menuText ? productText(menuText) : definition->name();
        const QString tool = toolText ? productText(toolText) : definition->name();
        auto* a = new PropertyAction(value, tool, picture(icon), menu, keysOf(key), parent, name);
        a->setToolTip(toolTip ? QString::fromUtf8(toolTip) : definition->description());
        a->setWhatsThis(QLatin1String("<b>") + QString::fromUtf8(whatsThisTitle) + QLatin1String("</b><p>") +
                        definition->description());
        return a;
    }

private:
    QObject* parent;
    QHash<QByteArray, QIcon> pictures;
    QActionGroup* groups[GroupCount] = {};
};

}  // namespace

Actions::Actions(QObject* parent) : QObject(parent)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    if (!settings)
        qFatal("Actions: the settings object must exist before the action table");
    RowMaker maker(parent);
#define KV_ACTION(member, name, cls, toggle, group, menu, tool, key, second, icon, status, whats) \
    member = maker.make<cls>(name, toggle, group, menu, tool, key, second, icon, status, whats);  \
    rows[static_cast<int>(ActionId::member)] = member;
#define KV_PROPERTY_ACTION(member, name, option, menu, tool, key, icon, tip, title)                \
    member = maker.makeBound(settings, name, OptionId::option, menu, tool, key, icon, tip, title); \
    rows[static_cast<int>(ActionId::member)] = member;
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
    debugModes = maker.group(DebugModes);
    webBrowserTextSizes = maker.group(TextSizes);

    QList<QAction*> all;
    all.reserve(kActionCount);
    for (VarnelAction* a : rows) {
        all.append(a);
        const QString n = a->objectName();
        if (!n.isEmpty() && !byName.contains(n))
            byName.insert(n, a);
    }
    // Keys of actions work only on a widget that holds them: the parent window holds them all.
    if (parent && parent->isWidgetType())
        static_cast<QWidget*>(parent)->addActions(all);
}

Actions::~Actions()
{
    if (theTable == this)
        theTable = nullptr;
}

const char* Actions::name(ActionId id) { return kNames[static_cast<int>(id)]; }

ActionClass Actions::actionClass(ActionId id) { return kClasses[static_cast<int>(id)]; }

void Actions::activateActionByName(const QString& name) const
{
    if (name.isEmpty())
        return;
    QAction* action = nullptr;
    const auto it = byName.constFind(name);
    if (it != byName.constEnd() && *it && (*it)->objectName() == name)
        action = it->data();
    else if (parent())
        action = parent()->findChild<QAction*>(name);
    if (action && action->isEnabled())
        emitActivated(action);
}

Actions* Actions::instance() { return theTable; }

void Actions::setInstance(Actions* table) { theTable = table; }
