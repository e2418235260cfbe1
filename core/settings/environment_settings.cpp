/*
 * Keeps the program's options in an INI file and hands each out as an object that caches its text.
 * defineOptions() builds a definition and a value per table row; a value fetches its text on first
 * use through readValue() and passes changes to writeValue(), which saves them and then notifies
 * listeners. Credentials are divided: the password goes to the secret store and the rest to the
 * INI file, under the same key. File access goes through store(), which opens the file on demand,
 * and commit() drops that object when a write fails so that the next use reads the file again.
 */
#include "core/settings/environment_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include "core/qt/identity.h"
#include "core/qt/macroexpander.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_limits.h"

namespace {

// Not owned. Set by the first EnvironmentSettings constructed or by setInstance(), and null when
// there is none, so users have to check it.
EnvironmentSettings* programSettings = nullptr;

// The order must match the arrays in defineDockWindow(). The names are also part of the stored
// keys, so renaming one orphans the choices users have saved under it.
const char* const kWorkspaceNames[] = {"Editing", "Debug", "Full Screen"};
const char* const kDockSites[kDockPositionCount] = {"TopLeft",  "MiddleLeft",  "BottomLeft",  "Bottom",
                                                    "TopRight", "MiddleRight", "BottomRight", "Floating"};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// A row's text, or the one start-up composes where the catalogue leaves it open.
QString rowText(OptionId id, const char* cell, ComposedField field)
{
    // Only a null cell is composed; an empty string is a real, empty text and is kept.
    return cell ? text(cell) : composedText(id, field);
}

std::unique_ptr<PropertyClass> makeDefinition(OptionId id)
{
    const OptionRow& row = optionRow(id);
    const QString key = text(row.key);
    const QString category = text(row.category);
    const QString name = rowText(id, row.name, ComposedField::Name);
    const QString description = rowText(id, row.description, ComposedField::Description);
    const QString defaultText = rowText(id, row.defaultText, ComposedField::Default);
    std::unique_ptr<PropertyClass> def;
    // A Boolean row with a negative default position has no preset choice and falls through to the
    // branches below, where its default is taken from the text.
    if (row.type == PropertyClass::Boolean && row.defaultPosition >= 0) {
        def = std::make_unique<PropertyClass>(key, category, name, description, quint8(row.defaultPosition),
                                              rowChoices(row));
    } else if (row.type == PropertyClass::Enumeration) {
        def = std::make_unique<PropertyClass>(key, row.type, rowChoices(row), category, name, description, defaultText);
    } else if (row.hasRange()) {
        // toInt() gives 0 for a default text that is not a number.
        def = std::make_unique<PropertyClass>(key, row.type, row.minimum, row.maximum, category, name, description,
                                              defaultText.toInt());
    } else {
        def = std::make_unique<PropertyClass>(key, row.type, category, name, description, defaultText);
    }
    // The cell is dereferenced without a test, so a row without a special text needs an empty
    // string here, not null.
    if (*row.specialValueText)
        def->setSpecialValueText(text(row.specialValueText));
    return def;
}

// A hand-edited value with unquoted commas comes back from QSettings as a list: keep its text.
QString variantText(const QVariant& v)
{
    // An entry written as a,b arrives as the list "a", "b" and is returned as "a, b".
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

// What tells one version of a file from the next: QSettings replaces the file on every write.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    timespec modified{};
    // A replaced file normally shows a new inode or a new modification time; the nanoseconds tell
    // apart two writes within one second.
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

// A file that cannot be examined gets the default stamp, so two such stamps compare equal.
FileStamp fileStamp(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    return {true, st.st_ino, st.st_mtim};
}

// The type alone decides this; reading, writing and removal all ask here, so the two stores are
// used consistently.
bool holdsSecrets(const PropertyClass* definition) { return definition->type() == PropertyClass::SourceControlText; }

}  // namespace

// ---- EnvironmentPropertyValue ----

EnvironmentPropertyValue::EnvironmentPropertyValue(PropertyClass* definition, EnvironmentSettings* owner)
    : QObject(nullptr), PropertyValue(definition), owner(owner)
{
}

// A value without an owner follows whichever settings object is current. The result can still be
// null.
EnvironmentSettings* EnvironmentPropertyValue::settings() const
{
    return owner ? owner : EnvironmentSettings::instance();
}

QString EnvironmentPropertyValue::valueText() const
{
    if (!loaded) {
        EnvironmentSettings* s = settings();
        // `loaded` stays false here, so the default is not cached and the stored text is read once
        // a settings object exists.
        if (!s)
            return definition() ? definition()->defaultValue() : QString();
        loaded = true;
        cachedValue = s->readValue(definition());
    }
    return cachedValue;
}

void EnvironmentPropertyValue::setValueText(const QString& newText)
{
    const QString current = valueText();
    // Equal text causes no write and no signal. QString treats null and empty as equal, so
    // changing one to the other ends here too.
    if (newText == current) {
        cachedValue = newText;  // keeps a null/empty distinction the caller made
        return;
    }
    EnvironmentSettings* s = settings();
    if (!s)
        return;
    // Key listeners run inside writeValue and must already read the new text.
    cachedValue = newText;
    // writeValue() emits settingChanged before it returns, so listeners to that signal run ahead
    // of those to `changed`. A failed write emits neither.
    if (!s->writeValue(definition(), newText)) {
        cachedValue = current;  // the store still holds the former text
        return;
    }
    emit changed(this);
}

// Clears the cache, so the next valueText() asks the store again and gets the default if the key
// is gone. `changed` is not emitted.
void EnvironmentPropertyValue::reset()
{
    loaded = false;
    cachedValue = QString();
    if (EnvironmentSettings* s = settings())
        s->removeValue(definition());
}

// ---- EnvironmentSettings ----

EnvironmentSettings::EnvironmentSettings() : EnvironmentSettings(QString()) {}

// An empty file name stands for the user's own settings file. Nothing is opened here; that waits
// for the first store() call.
EnvironmentSettings::EnvironmentSettings(const QString& iniFileName) : QObject(nullptr), iniFileName(iniFileName)
{
    if (!programSettings) {
        programSettings = this;
        // The macro expander sits below this library; it reads the global macros through us.
        macroExpander.setGlobalMacrosReader([] {
            // Looks the settings up on each call instead of capturing `this`, so the reader stays
            // usable after this object is destroyed and then returns an empty list.
            EnvironmentSettings* s = EnvironmentSettings::instance();
            EnvironmentPropertyValue* v = s ? s->globalMacros() : nullptr;
            return v ? v->stringListValue() : QStringList();
        });
    }
}

EnvironmentSettings::~EnvironmentSettings()
{
    // Another object may have been made current through setInstance(); that one must stay in
    // place.
    if (programSettings == this)
        programSettings = nullptr;
    // Released from users to used: the list and the key index point to values, and the values
    // point to their definitions, so the definitions go last.
    optionList.reset();
    byKey.clear();
    owned.clear();
    definitions.clear();
}

EnvironmentSettings* EnvironmentSettings::instance() { return programSettings; }
void EnvironmentSettings::setInstance(EnvironmentSettings* settings) { programSettings = settings; }

QString EnvironmentSettings::rootKey()
{
    return QLatin1Char('/') + text(companyName()) + QLatin1Char('/') + text(productName()) + QLatin1Char('/');
}

QString EnvironmentSettings::userStoreFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           text(companyName()) + QLatin1Char('/') + text(productName()) + QStringLiteral(".ini");
}

// Opens the settings file on first use, and again after commit() has dropped the object.
// References obtained earlier are dangling after such a drop.
QSettings& EnvironmentSettings::store()
{
    if (!storeObject) {
        // Only the user's own file: no company-wide or system-wide files mixed in (QSettings reads
        // every file it is given as soon as it is made).
        const QString fileName = iniFileName.isEmpty() ? userStoreFileName() : iniFileName;
        // An empty answer means the file may be used; otherwise the text is the reason shown in
        // the warning.
        const QString refusal = settingsFileRefusal(fileName);
        if (refusal.isEmpty()) {
            storeObject = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
        } else {
            // The user's file stays as it is: this run keeps its changes in a private file of its own.
            refused = QStringLiteral("The settings file %1 is not read: %2. The defaults are used, and no change "
                                     "is saved to it.")
                          .arg(fileName, refusal);
            qWarning("%s", qPrintable(refused));
            // The folder is made once. If a failed write drops the store, reopening finds the same
            // private file with the changes already saved there.
            if (!scratch.made())
                (void)scratch.make("kv-settings");
            storeObject = std::make_unique<QSettings>(QFile::decodeName(scratch("defaults.ini").c_str()),
                                                      QSettings::IniFormat);
        }
        storeObject->setFallbacksEnabled(false);
        if (storeObject->status() == QSettings::FormatError)
            qWarning(
                "Settings file %s is malformed: its readable entries are used, and it is written anew "
                "on the next change",
                qPrintable(storeObject->fileName()));
        // The secret store outlives a reopened settings object. It lies beside the file in use:
        // dir/app.ini is paired with dir/app.secrets, and the private file gets a private one
        // likewise.
        if (!secrets) {
            const QFileInfo ini(storeObject->fileName());
            secrets = std::make_unique<SecretStore>(ini.absolutePath() + QLatin1Char('/') + ini.completeBaseName() +
                                                    QStringLiteral(".secrets"));
        }
    }
    return *storeObject;
}

QString EnvironmentSettings::storeFileName() const
{
    // Asking for the name opens the store, hence the cast; in a refused run the answer is the
    // private file.
    return const_cast<EnvironmentSettings*>(this)->store().fileName();
}

SecretStore* EnvironmentSettings::secretStore()
{
    // Called for its side effect: store() is what creates the secret store.
    store();
    return secrets.get();
}

void EnvironmentSettings::addOption(PropertyValue* value)
{
    // Before defineOptions() there is no list, and the value is left out of it without notice.
    if (optionList)
        optionList->appendUnique(value);
}

// Makes this object the owner of both parts and returns a plain pointer, valid until the
// destructor. The value keeps a pointer to its definition, so neither may be released alone.
EnvironmentPropertyValue* EnvironmentSettings::makeOption(std::unique_ptr<PropertyClass> definition)
{
    auto value = std::make_unique<EnvironmentPropertyValue>(definition.get(), this);
    EnvironmentPropertyValue* raw = value.get();
    // The key has to be read before the next line moves the definition away.
    byKey.insert(definition->key(), raw);
    definitions.push_back(std::move(definition));
    owned.push_back(std::move(value));
    return raw;
}

EnvironmentPropertyValue* EnvironmentSettings::defineOption(std::unique_ptr<PropertyClass> definition, bool listed)
{
    EnvironmentPropertyValue* value = makeOption(std::move(definition));
    if (listed)
        addOption(value);
    return value;
}

void EnvironmentSettings::defineOptions(const QString& installationDirectory)
{
    // The projects directory belongs under the user's home on Linux, not under the installation.
    Q_UNUSED(installationDirectory);
    optionList = std::make_unique<PropertyValueList>(0);
    for (int i = 0; i < kOptionCount; ++i) {
        const auto id = static_cast<OptionId>(i);
        EnvironmentPropertyValue* value = makeOption(makeDefinition(id));
        // `values` is indexed by OptionId. Unlisted rows get a value here as well and are merely
        // absent from the list.
        values[i] = value;
        if (kOptionRows[i].listed)
            optionList->appendUnique(value);
    }
}

EnvironmentPropertyValue* EnvironmentSettings::extendedDatatip(int index) const
{
    if (index < 0 || index >= kDatatipCount)
        return nullptr;
    // Relies on the datatip options having consecutive ids from kFirstDatatip on.
    return values[static_cast<int>(kFirstDatatip) + index];
}

QString EnvironmentSettings::readValue(const PropertyClass* definition)
{
    QSettings& s = store();
    const QString key = definition->key();
    const QVariant v = s.value(key);
    // A missing key yields the default without writing it to the file, and no password is looked
    // up.
    if (!v.isValid())
        return definition->defaultValue();
    QString stored = variantText(v);
    // `secrets` may be used without a test because store() above has created it.
    if (holdsSecrets(definition))
        stored = joinCredential(stored, secrets->secret(key));
    return stored;
}

QString EnvironmentSettings::storedText(const QString& valueName, const QString& rootKey, const QString& keyPath)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    // A separator in the value name would lead into another group, so such a name is refused.
    if (valueName.isEmpty() || valueName.contains(separators))
        return {};
    // Both kinds of slash separate, and empty parts vanish: root "\A\B", path "C//D" and name "E"
    // give the key "A/B/C/D/E".
    QStringList parts = (rootKey + QLatin1Char('/') + keyPath).split(separators, Qt::SkipEmptyParts);
    parts << valueName;
    const QVariant value = store().value(parts.join(QLatin1Char('/')));
    // Gives text only for a plain string; a missing entry, or one that unquoted commas turned into
    // a list, gives a null string.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString readStoredText(const QString& valueName, const QString& rootKey, const QString& keyPath)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    return settings ? settings->storedText(valueName, rootKey, keyPath) : QString();
}

// Writes what is pending and checks that the file took it. On failure the store object is dropped,
// so that the next use reads the file as it is instead of retrying a stale change.
bool EnvironmentSettings::commit(const QString& key, bool removal)
{
    // Copied now because the failure path still needs the name after the store object is gone.
    const QString fileName = storeObject->fileName();
    // Has to be taken before sync(), or there would be nothing to compare the written file with.
    const FileStamp before = fileStamp(fileName);
    storeObject->sync();
    bool kept = false;
    switch (storeObject->status()) {
    case QSettings::NoError: kept = true; break;
    case QSettings::AccessError: break;
    // A removal is accepted without looking at the file, since removing an absent key can leave
    // nothing to write and the file unchanged.
    case QSettings::FormatError:
        // The file was malformed when read; QSettings keeps that status and would not show a failed
        // write, so look at the file itself: a kept change replaces it.
        kept = removal || (fileStamp(fileName).exists && !(fileStamp(fileName) == before));
        break;
    }
    if (kept)
        return true;
    storeObject.reset();
    reportWriteFailure(key, fileName);
    return false;
}

void EnvironmentSettings::reportWriteFailure(const QString& key, const QString& fileName)
{
    const QString reason = QStringLiteral("cannot write %1").arg(fileName);
    qWarning("Setting \"%s\" not saved: %s", qPrintable(key), qPrintable(reason));
    emit settingWriteFailed(key, reason);
}

bool EnvironmentSettings::writeValue(const PropertyClass* definition, const QString& newText)
{
    QSettings& s = store();
    const QString key = definition->key();
    QString stored = newText;
    QString formerSecret;
    if (holdsSecrets(definition)) {
        // Remembered so that the password can be put back if the INI file refuses its half.
        formerSecret = secrets->secret(key);
        const CredentialText split = splitCredential(newText);
        // The password goes first: if it cannot be saved, the INI file has not been touched and
        // the old pair remains intact.
        if (!secrets->setSecret(key, split.password)) {
            reportWriteFailure(key, secrets->fileName());
            return false;
        }
        stored = split.publicText;
    }
    s.setValue(key, stored);
    // A failed commit destroys the object `s` refers to, so `s` must not be used after this call.
    if (!commit(key, false)) {
        if (holdsSecrets(definition))
            secrets->setSecret(key, formerSecret);  // stays paired with the text the file still holds
        return false;
    }
    emit settingChanged(key);
    return true;
}

// Unlike writeValue() this emits no settingChanged, so code that shows the value has to refresh by
// itself.
bool EnvironmentSettings::removeValue(const PropertyClass* definition)
{
    QSettings& s = store();
    const QString key = definition->key();
    // An absent key and an empty value differ: after removal readValue() returns the default,
    // while a stored empty text is returned as it is.
    s.remove(key);
    if (holdsSecrets(definition))
        secrets->setSecret(key, QString());
    return commit(key, true);
}

EnvironmentSettings::WindowOptions& EnvironmentSettings::dockVisibilities(int workspace)
{
    switch (workspace) {
    case DebugWorkspace: return debugVisibilities;
    case FullScreenWorkspace: return fullScreenVisibilities;
    // Takes the editing workspace and also any number that names no workspace.
    default: return editingVisibilities;
    }
}

void EnvironmentSettings::defineDockWindow(QObject* window, int defaultPosition, bool editing, bool debug,
                                           bool fullScreen)
{
    if (!window)
        return;
    // The title is read as a property because the window is known only as a QObject. It becomes
    // part of the keys, so under a changed title the saved choices are no longer found.
    QString caption = window->property("windowTitle").toString();
    if (caption.isEmpty())
        caption = window->objectName();
    // This array, `workspaces` and kWorkspaceNames are read with the same index and must keep the
    // same order.
    const bool shown[] = {editing, debug, fullScreen};
    const int workspaces[] = {EditingWorkspace, DebugWorkspace, FullScreenWorkspace};
    for (int i = 0; i < 3; ++i) {
        const QString workspace = text(kWorkspaceNames[i]);
        // A window titled Output gets the key Environment/Workspace/Debug/DockVisibilities/Output
        // for the debug workspace. The default is a position in the choices: 0 is Hide, 1 is Show.
        auto def = std::make_unique<PropertyClass>(
            QStringLiteral("Environment/Workspace/") + workspace + QStringLiteral("/DockVisibilities/") + caption,
            workspace + QStringLiteral(" Workspace Options"), caption + QStringLiteral(" Window"),
            QStringLiteral("Show or hide the ") + caption + QStringLiteral(" window when the ") + workspace +
                QStringLiteral(" workspace is active."),
            quint8(shown[i] ? 1 : 0), QStringList{QStringLiteral("Hide"), QStringLiteral("Show")});
        dockVisibilities(workspaces[i]).insert(window, makeOption(std::move(def)));
    }
    QStringList sites;
    for (const char* site : kDockSites)
        sites << text(site);
    int position = defaultPosition;
    // Brought into range here because `position` indexes `sites` below; a default of -1 thus
    // becomes the first site.
    if (position < 0 || position >= kDockPositionCount) {
        qWarning("Dock window \"%s\": default position %d is not one of 0 to %d; using %s", qPrintable(caption),
                 defaultPosition, kDockPositionCount - 1, kDockSites[0]);
        position = 0;
    }
    auto def = std::make_unique<PropertyClass>(
        QStringLiteral("Environment/Workspace/DockSites/") + caption, PropertyClass::Enumeration, sites,
        QStringLiteral("Dock Site Workspace Options"), caption + QStringLiteral(" Window"),
        QStringLiteral("Dock position of ") + caption + QLatin1Char('.'), sites[position]);
    // Must come before the insert, which would make the test always fail. Defining a window again
    // replaces its option but keeps its place in the order.
    if (!dockPositions.contains(window))
        dockOrder.append(window);
    dockPositions.insert(window, makeOption(std::move(def)));
}

int EnvironmentSettings::dockPosition(QObject* window) const
{
    PropertyValue* v = dockPositions.value(window);
    // An unknown window answers 0, the same number as the first dock site, so the result does not
    // tell the two cases apart.
    return v ? v->intValue() : 0;
}

void EnvironmentSettings::setDockPosition(QObject* window, int index)
{
    if (PropertyValue* v = dockPositions.value(window))
        v->setValue(index);
}

void EnvironmentSettings::findSettings(QString& findText, QString& replaceText, bool& matchWholeWord, bool& matchCase,
                                       bool& useRegExp, bool& searchUp)
{
    // Kept as the full text: a search for any character must survive the round trip.
    const QStringList finds = textEditorFindHistory()->stringListValue();
    const QStringList replaces = textEditorReplaceHistory()->stringListValue();
    // The histories run from newest to oldest, as addToHistory() keeps them, so the first entry is
    // the latest search.
    findText = finds.isEmpty() ? QString() : finds.first();
    replaceText = replaces.isEmpty() ? QString() : replaces.first();
    matchWholeWord = textEditorFindMatchWholeWord()->boolValue();
    matchCase = textEditorFindMatchCase()->boolValue();
    useRegExp = textEditorFindUseRegExp()->boolValue();
    searchUp = textEditorFindSearchUp()->boolValue();
}

void addToHistory(EnvironmentPropertyValue* option, const QString& newText)
{
    if (!option || newText.isEmpty())
        return;
    QStringList items = option->stringListValue();
    // Taking the text out before putting it in front moves a repeated entry instead of doubling
    // it: adding b to a, b, c gives b, a, c. The comparison is case-sensitive.
    items.removeOne(newText);
    items.prepend(newText);
    // Drops from the old end. A loop also shortens a stored list that was already over the limit.
    while (items.size() > kMaxHistoryItems)
        items.removeLast();
    option->setValue(items);
}
