// The environment settings: every option of the suite, its value in the settings store, and the
// announcements of every change by option key.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "core/base/tempdir.h"
#include "core/qt/property.h"
#include "core/settings/option_table.h"

class QSettings;
class EnvironmentSettings;
class SecretStore;

// One option. Its text is read from the store the first time it is asked for, and written back only
// when it changes.
class EnvironmentPropertyValue : public QObject, public PropertyValue {
    Q_OBJECT
public:
    // The value reads and writes through `owner`, or through the program's settings object when
    // none is given.
    explicit EnvironmentPropertyValue(PropertyClass* definition, EnvironmentSettings* owner = nullptr);

    QString valueText() const override;
    // Writing the text the option holds does nothing. A different text is written to the store; once
    // the store has kept it, the settings object announces the key and then the value emits
    // `changed`. A write the store could not keep leaves the option at its former text and is
    // reported by the settings object's `settingWriteFailed` instead.
    void setValueText(const QString& text) override;

    // Back to the default: the stored entry goes, the next read gives the default. Announces nothing.
    void reset();

    bool isLoaded() const { return loaded; }

Q_SIGNALS:
    void changed(EnvironmentPropertyValue* value);

private:
    EnvironmentSettings* settings() const;

    EnvironmentSettings* owner;
    mutable bool loaded = false;
    mutable QString cachedValue;
};

class EnvironmentSettings : public QObject {
    Q_OBJECT
public:
    // Workspaces as the main window numbers them.
    enum Workspace { EditingWorkspace = 1, DebugWorkspace = 2, FullScreenWorkspace = 4 };
    using WindowOptions = QMap<QObject*, PropertyValue*>;

    // The user's store: an INI file under the user's configuration directory, named after the
    // company and the product.
    EnvironmentSettings();
    // A store in the given INI file (tools and tests that keep their own).
    explicit EnvironmentSettings(const QString& iniFileName);
    ~EnvironmentSettings() override;

    // Creates every option of the catalogue, in its order. Called once, right after construction.
    // Nothing is read from the store here.
    virtual void defineOptions(const QString& installationDirectory);

    // "/" company "/" product "/": the root under which the options live. The INI store keeps the
    // company and product in its file name, so its keys are the option keys themselves.
    static QString rootKey();
    QString storeFileName() const;
    // The user's store file, where the settings object made without a file name keeps them.
    static QString userStoreFileName();
    // Why the store file was not read (not a regular file, too large), as the user is told; empty
    // when it was. Such a run starts from the defaults and never writes the file.
    QString storeRefusal() const { return refused; }
    // The private file beside the store that keeps the secrets of the options (and of the layers
    // that keep passwords where no secret service answers).
    SecretStore* secretStore();

    PropertyValueList* options() const { return optionList.get(); }
    void addOption(PropertyValue* value);
    // Every option this object made, of the catalogue or defined later by the windows and layers
    // that own them, found by key; null when none has that key.
    EnvironmentPropertyValue* findOption(const QString& key) const { return byKey.value(key); }
    // For the layers and windows that own options of their own: the settings object keeps the
    // definition and the value, finds it by key, and lists the value when asked.
    EnvironmentPropertyValue* defineOption(std::unique_ptr<PropertyClass> definition, bool listed);

    // The stored text, or the definition's default when the store holds none.
    QString readValue(const PropertyClass* definition);
    // Stores the text and announces the key. False, announced by `settingWriteFailed` rather than
    // `settingChanged`, when the store could not keep it.
    bool writeValue(const PropertyClass* definition, const QString& text);
    // Removes the stored text so that reads give the default; announces nothing but a failure.
    bool removeValue(const PropertyClass* definition);
    // A text the store holds outside the catalogue, named as a registry value is: the parts of the
    // root key and of the key path (split at "\" or "/") as groups, then the value name. Empty when the
    // entry is missing or holds no text (a list, bytes, a group of that name), and for a value name
    // that is empty or holds a separator.
    QString storedText(const QString& valueName, const QString& rootKey, const QString& keyPath);

    EnvironmentPropertyValue* option(OptionId id) const { return values[static_cast<int>(id)]; }
    // The six extended-datatip options, in the order of their display-mode table.
    EnvironmentPropertyValue* extendedDatatip(int index) const;

    // One accessor per option of the catalogue, named as its id in options.def.
#define KV_COMPOSED nullptr
#define KV_OPTION(no, id, ...) \
    EnvironmentPropertyValue* id() const { return option(OptionId::id); }
#include "core/settings/options.def"
#undef KV_OPTION
#undef KV_COMPOSED

    // Dock windows: one visibility option per workspace and one dock-position option each.
    WindowOptions& dockVisibilities(int workspace);
    // The window's caption is its "windowTitle" property (its object name when that is empty).
    void defineDockWindow(QObject* window, int defaultPosition, bool editing, bool debug, bool fullScreen);
    int dockPosition(QObject* window) const;
    void setDockPosition(QObject* window, int index);
    // The windows that have a dock-position option, in the order they were registered.
    QList<QObject*> dockWindows() const { return dockOrder; }

    // What the editors' find and replace commands start from.
    void findSettings(QString& findText, QString& replaceText, bool& matchWholeWord, bool& matchCase, bool& useRegExp,
                      bool& searchUp);

    // The program's settings object: the first one made, unless set otherwise.
    static EnvironmentSettings* instance();
    static void setInstance(EnvironmentSettings* settings);

Q_SIGNALS:
    void settingChanged(const QString& key);
    void settingWriteFailed(const QString& key, const QString& reason);

private:
    EnvironmentPropertyValue* makeOption(std::unique_ptr<PropertyClass> definition);

    QSettings& store();
    bool commit(const QString& key, bool removal);
    void reportWriteFailure(const QString& key, const QString& fileName);

    QString iniFileName;
    std::unique_ptr<QSettings> storeObject;  // made on first use, so that defining reads nothing
    QString refused;
    PrivateDirectory scratch;  // the store of a run whose file was refused
    std::unique_ptr<SecretStore> secrets;
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> owned;
    std::unique_ptr<PropertyValueList> optionList;
    std::array<EnvironmentPropertyValue*, kOptionCount> values{};
    QHash<QString, EnvironmentPropertyValue*> byKey;

    QMap<QObject*, PropertyValue*> dockPositions;
    QList<QObject*> dockOrder;
    WindowOptions editingVisibilities, debugVisibilities, fullScreenVisibilities;
};

// The stored text of the program's settings object (empty when there is none), for the layers that
// read the store through a function.
QString readStoredText(const QString& valueName, const QString& rootKey, const QString& keyPath);

// Puts `text` first in a history list option, once, keeping at most kMaxHistoryItems items.
void addToHistory(EnvironmentPropertyValue* option, const QString& text);
