#pragma once
// The IDE's table of commands: one object that makes every command once, in the order of
// actions.def, and holds each in a member named after it. The main window makes it first, with
// itself as the parent, and keeps it as the process-wide instance; the windows reach the commands
// through it to put them into their menus, to enable them and to fill their menu-text arguments.
// The actions are children of the parent (group members of their group) and are added to it when
// the parent is a widget, so that their keys work before any menu holds them. The table connects
// nothing (commandconnector.h does); rows start enabled, toggles off but for the setting-bound ones.
//
// Needs the program's settings object (EnvironmentSettings::instance()) for the setting-bound rows.
#include <QActionGroup>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

#include "ide/actions/propertyaction.h"
#include "ide/actions/varnelaction.h"

// One row of the table, by its member.
enum class ActionId : int {
#define KV_ACTION(member, ...) member,
#define KV_PROPERTY_ACTION(member, ...) member,
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
    Count
};
inline constexpr int kActionCount = static_cast<int>(ActionId::Count);

// The kind of action a row makes and how the main window hears of it.
enum class ActionClass { Varnel, Deferred, Property };

class Actions : public QObject {
    Q_OBJECT
public:
    explicit Actions(QObject* parent);
    ~Actions() override;

#define KV_ACTION(member, name, cls, ...) cls* member = nullptr;
#define KV_PROPERTY_ACTION(member, ...) PropertyAction* member = nullptr;
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
    // The exclusive groups the table keeps (the workspace modes are reached through their actions).
    QActionGroup* debugModes = nullptr;
    QActionGroup* webBrowserTextSizes = nullptr;

    VarnelAction* action(ActionId id) const { return rows[static_cast<int>(id)]; }
    // The row's internal name as the table gives it ("" for the nameless row).
    static const char* name(ActionId id);
    static ActionClass actionClass(ActionId id);

    // Emits activated() of the first action of that name among the parent's children, once, when
    // there is one and it is enabled; a toggle keeps its state. An empty name reaches nothing.
    void activateActionByName(const QString& name) const;

    // The table the windows use; null until the main window sets it, and again when it is deleted.
    static Actions* instance();
    static void setInstance(Actions* table);

private:
    std::array<VarnelAction*, kActionCount> rows{};
    // The first row of each name; looked up before the parent's children are searched.
    QHash<QString, QPointer<QAction>> byName;
};
