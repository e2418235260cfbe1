/*
 * Writes and removes what the desktop reads about an installed program: settings values, menu
 * shortcuts and a file type with its handler. The items recompute their paths from their
 * macro-expanded constructor arguments and the folders installsystem gives, so removal finds the
 * files as long as the macros and the scope are the same as at installation. Files shared with
 * others are read whole, changed in memory and written back; the rest are generated afresh. The
 * association also carries the former default from installation to removal, and it refreshes the
 * desktop's databases after its files have changed. The helpers at the top turn a failed step into
 * an InstallException that names the path and the reason.
 */
#include "installer/installsystemitems.h"

#include "core/qt/fileutil.h"
#include "installer/installexceptions.h"
#include "installer/installlimits.h"
#include "installer/installmacros.h"
#include "installer/installsystem.h"
#include "installer/keyfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Starts the file names made here for entries, menus, folder entries and type packages.
// removeFromMenu also searches by it, so with another value the files of an earlier installation
// would no longer be found.
const char* const kVendor = "brackwen-";
const QString kEntryGroup = QStringLiteral("Desktop Entry");
// The group of mimeapps.list that maps a MIME type to the desktop entry ids that open it.
const QString kDefaults = QStringLiteral("Default Applications");
// The handler's record of the default it replaced, for an installation over an installation.
const QString kFormerDefault = QStringLiteral("X-Brackwen-Former-Default");

QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }

// Makes the parent folder of a file about to be written. The errno in the message is the one
// makePath leaves, so no other system call may come between the two.
void makeFolderFor(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!makePath(QDir(folder)))
        throw InstallException(QStringLiteral("Cannot create folder ") + folder + QStringLiteral(": ") +
                               installsystem::errorText(errno));
}

// Replaces the whole file, so callers that must keep earlier content have to read it first, as
// addToMenu does with the menu's ids.
void writeFile(const QString& path, const QByteArray& bytes)
{
    makeFolderFor(path);
    QString reason;
    if (writeWholeFile(path, bytes, &reason) != FileWrite::Written)
        throw InstallException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason);
}

void saveKeyFile(const KeyFile& file, const QString& path)
{
    makeFolderFor(path);
    QString reason;
    if (!file.save(path, &reason))
        throw InstallException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason);
}

// For files that are changed and saved again. A failed load throws here, because saving after it
// would replace the user's file with one that holds only our keys. Places that merely look
// something up call load themselves and treat a failure as "nothing recorded".
KeyFile loadKeyFile(const QString& path)
{
    KeyFile file;
    QString reason;
    if (!file.load(path, &reason))
        throw InstallException(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + reason);
    return file;
}

// Deletes a file that may not be there.
void removeIfThere(const QString& path)
{
    if (::unlink(bytesOf(path).constData()) != 0 && errno != ENOENT)
        throw InstallException(QStringLiteral("Cannot remove ") + path + QStringLiteral(": ") +
                               installsystem::errorText(errno));
}

// Uses lstat, so a symbolic link counts as present even when its target is gone. Any error, not
// just a missing file, counts as absent.
bool isThere(const QString& path)
{
    struct stat st;
    return ::lstat(bytesOf(path).constData(), &st) == 0;
}

// Runs one of the desktop's database tools when the system has it.
void refreshDatabase(const QString& tool, const QString& folder)
{
    // A system without the tool, or a folder that does not exist, is no error: there is nothing to
    // refresh. A tool that runs and fails does throw.
    if (!installsystem::hasTool(tool) || !QFileInfo(folder).isDir())
        return;
    const QString why = installsystem::runTool({tool, folder});
    if (!why.isEmpty())
        throw InstallException(QStringLiteral("Cannot update ") + folder + QStringLiteral(": ") + tool +
                               QLatin1Char(' ') + why);
}

// The first desktop file id of a mimeapps.list value ("a.desktop;b.desktop;").
QString firstId(const QString& value) { return value.section(QLatin1Char(';'), 0, 0).trimmed(); }

// Turns a verb's text into a plain name. The control character holds the place of "&&" while the
// single marks are removed: "&Open && Edit" becomes "Open & Edit". Removing the single marks first
// would lose the real ampersand too.
QString menuLabel(const QString& text)
{
    QString label = text;
    // "&" marks a key on the verb's text; "&&" is an ampersand.
    label.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    label.remove(QLatin1Char('&'));
    label.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return label;
}

}  // namespace

// ---- settings keys

InstallSettingKeyConfigurationItem::InstallSettingKeyConfigurationItem(const QString& keyPath,
                                                                       InstallConfigurationItem* parent,
                                                                       const QString& name,
                                                                       const QString& description, int level,
                                                                       bool visible)
    : InstallConfigurationItem(parent, name, description, level, visible, -1), keyPath_(keyPath)
{
}

// Static and the same for all keys of the product, which therefore share one file and differ only
// by group. Each call expands the macros again, so a changed company or product moves the file.
QString InstallSettingKeyConfigurationItem::settingsFile()
{
    return installsystem::settingsDirectory() + QLatin1Char('/') + expandMacros(QStringLiteral("$(Company)")) +
           QLatin1Char('/') + expandMacros(QStringLiteral("$(Product)")) + QStringLiteral(".conf");
}

// Turns a registry-style path into a group name: "\Software\Editor" becomes "Software/Editor".
// Only leading separators are stripped; the inner ones stay as part of the one group name.
QString InstallSettingKeyConfigurationItem::group() const
{
    QString g = expandMacros(keyPath_);
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    return g;
}

// Guards setValue and value, since removal and the installed check go through valueNames_ alone: a
// value written under an unregistered name would never be removed.
void InstallSettingKeyConfigurationItem::checkName(const QString& name) const
{
    if (!valueNames_.contains(name))
        throw InstallException(QStringLiteral("Unregistered key: ") + name);
}

// Loads, changes and saves the whole file on each call, so the groups of other keys are kept.
// Macros are expanded before storing; the file holds the final text.
void InstallSettingKeyConfigurationItem::setValue(const QString& name, const QString& value)
{
    checkName(name);
    const QString path = settingsFile();
    KeyFile file = loadKeyFile(path);
    file.setValue(group(), name, expandMacros(value));
    saveKeyFile(file, path);
}

// A stored value is returned as it is, having been expanded when written; only the default is
// expanded here. A file that cannot be loaded gives the default as well, while an unregistered
// name still throws.
QString InstallSettingKeyConfigurationItem::value(const QString& name, const QString& defaultValue)
{
    checkName(name);
    KeyFile file;
    if (file.load(settingsFile()) && file.contains(group(), name))
        return file.value(group(), name);
    return expandMacros(defaultValue);
}

// Leaves out names that have no value, and restoreValues reads that absence as "remove". A
// snapshot taken before a change can thus be handed back to undo it.
QHash<QString, QString> InstallSettingKeyConfigurationItem::recordedValues()
{
    QHash<QString, QString> values;
    KeyFile file;
    if (file.load(settingsFile()))
        for (const QString& name : std::as_const(valueNames_))
            if (file.contains(group(), name))
                values.insert(name, file.value(group(), name));
    return values;
}

// An empty set keeps no registered name, so each of them is removed and the file goes too if that
// leaves it without keys.
void InstallSettingKeyConfigurationItem::uninstallItem() { restoreValues({}); }

void InstallSettingKeyConfigurationItem::restoreValues(const QHash<QString, QString>& values)
{
    const QString path = settingsFile();
    KeyFile file = loadKeyFile(path);
    // Only registered names are touched. With names A and B registered and only A in the values, A
    // is written back and B is removed; a value under any other name in the group stays.
    for (const QString& name : std::as_const(valueNames_)) {
        const auto kept = values.constFind(name);
        if (kept != values.constEnd())
            file.setValue(group(), name, *kept);
        else
            file.remove(group(), name);
    }
    file.removeGroupIfEmpty(group());
    // Asks about the whole file, not this group: keys of another item keep the file alive.
    if (!file.hasNoKeys()) {
        saveKeyFile(file, path);
        return;
    }
    // Nothing of ours is left: the file goes, and the company's folder when it is empty.
    removeIfThere(path);
    ::rmdir(bytesOf(QFileInfo(path).absolutePath()).constData());
}

void InstallSettingKeyConfigurationItem::checkItemInstalled()
{
    KeyFile file;
    int present = 0;
    if (file.load(settingsFile()))
        for (const QString& name : std::as_const(valueNames_))
            present += file.contains(group(), name) ? 1 : 0;
    // With three registered names, three present mean full, one or two partial, none not
    // installed. The test for more than zero matters when no name is registered: 0 == 0 would
    // otherwise count as fully installed.
    setInstalled(present == valueNames_.size() && present > 0 ? fullyInstalled
                 : present > 0                                 ? partiallyInstalled
                                                               : notInstalled);
}

// ---- shortcuts

InstallShortcutConfigurationItem::InstallShortcutConfigurationItem(int allUsers, int folder, const QString& link,
                                                                   const QString& target,
                                                                   const QString& workingDirectory,
                                                                   const QString& arguments,
                                                                   InstallConfigurationItem* parent,
                                                                   const QString& name, const QString& description,
                                                                   int level, bool visible)
    : InstallConfigurationItem(parent, name, description, level, visible, -1),
      allUsers_(allUsers),
      folder_(folder),
      link_(link),
      target_(target),
      workingDirectory_(workingDirectory),
      arguments_(arguments)
{
}

// The last non-empty component of the link, so "Tools/Extra/Editor" gives "Editor". It is both the
// visible name and the base of the entry's file name.
QString InstallShortcutConfigurationItem::linkName() const
{
    return expandMacros(link_).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

// For folder 0 the link itself is the path and gets only the suffix. Otherwise the file name comes
// from the last component alone, so two links with the same name in different submenus share one
// entry file.
QString InstallShortcutConfigurationItem::shortcutPath() const
{
    if (folder_ == 0)
        return expandMacros(link_) + QStringLiteral(".desktop");
    return installsystem::applicationsDirectory() + QLatin1Char('/') + QLatin1String(kVendor) +
           desktopIdPart(linkName()) + QStringLiteral(".desktop");
}

// "Tools/Extra/Editor" gives Tools and Extra, and a link without a folder gives an empty list. An
// empty list tells addToMenu and removeFromMenu that there is no submenu to handle.
QStringList InstallShortcutConfigurationItem::menuFolders() const
{
    if (folder_ == 0)
        return {};
    QStringList parts = expandMacros(link_).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    return parts;
}

// One menu file per complete folder path, shared by the shortcuts in that folder. Meaningful only
// when menuFolders is not empty, which both callers check first.
QString InstallShortcutConfigurationItem::menuFile() const
{
    return installsystem::mergedMenusDirectory() + QLatin1Char('/') + QLatin1String(kVendor) +
           desktopIdPart(menuFolders().join(QLatin1Char('-'))) + QStringLiteral(".menu");
}

// Depth counts from 0 and names the path down to that level: for Tools/Extra, depth 0 is built
// from "Tools" and depth 1 from "Tools-Extra". Shortcuts below the same upper folder thus share
// its entry.
QString InstallShortcutConfigurationItem::directoryFile(int depth) const
{
    return installsystem::desktopDirectoriesDirectory() + QLatin1Char('/') + QLatin1String(kVendor) +
           desktopIdPart(menuFolders().mid(0, depth + 1).join(QLatin1Char('-'))) + QStringLiteral(".directory");
}

QByteArray InstallShortcutConfigurationItem::entryText() const
{
    // The target is one word even when its path holds spaces. The arguments are split at spaces
    // outside double quotes, so --open "My File" adds two words.
    QStringList command{expandMacros(target_)};
    command += QProcess::splitCommand(expandMacros(arguments_));
    KeyFile entry;
    entry.setValue(kEntryGroup, QStringLiteral("Type"), QStringLiteral("Application"));
    entry.setValue(kEntryGroup, QStringLiteral("Version"), QStringLiteral("1.0"));
    entry.setValue(kEntryGroup, QStringLiteral("Name"), linkName());
    entry.setValue(kEntryGroup, QStringLiteral("Comment"), name());
    entry.setValue(kEntryGroup, QStringLiteral("Exec"), desktopExecLine(command));
    const QString folder = expandMacros(workingDirectory_);
    // Without a working directory the key is left out rather than written empty.
    if (!folder.isEmpty())
        entry.setValue(kEntryGroup, QStringLiteral("Path"), folder);
    entry.setValue(kEntryGroup, QStringLiteral("Terminal"), QStringLiteral("false"));
    return entry.toBytes();
}

namespace {

// The desktop file ids a menu file of ours includes.
QStringList menuEntries(const QString& path)
{
    // A menu file that is missing or cannot be opened gives an empty list, so the first shortcut
    // of a folder needs no special case.
    QStringList ids;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ids;
    QXmlStreamReader in(file.read(kMaxKeyFileBytes));
    while (!in.atEnd())
        if (in.readNext() == QXmlStreamReader::StartElement && in.name() == QLatin1String("Filename"))
            ids << in.readElementText();
    return ids;
}

// Builds nested menus: for Tools and Extra, Applications holds Tools, which holds Extra. Both
// folder lists are read with the same index, so they must be of equal length.
QByteArray menuDocument(const QStringList& folders, const QStringList& directoryIds, const QStringList& ids)
{
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(1);
    out.writeDTD(QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">"));
    out.writeStartElement(QStringLiteral("Menu"));
    out.writeTextElement(QStringLiteral("Name"), QStringLiteral("Applications"));
    for (qsizetype i = 0; i < folders.size(); ++i) {
        out.writeStartElement(QStringLiteral("Menu"));
        out.writeTextElement(QStringLiteral("Name"), folders[i]);
        out.writeTextElement(QStringLiteral("Directory"), directoryIds[i]);
    }
    // The elements opened in the loop above are still open, so the Include lands in the innermost
    // folder. The second loop then closes one element per folder, and the last call closes
    // Applications.
    out.writeStartElement(QStringLiteral("Include"));
    for (const QString& id : ids)
        out.writeTextElement(QStringLiteral("Filename"), id);
    out.writeEndElement();
    for (qsizetype i = 0; i < folders.size(); ++i)
        out.writeEndElement();
    out.writeEndElement();
    out.writeEndDocument();
    return bytes;
}

}  // namespace

// Makes the submenu known to the desktop: one .directory entry per level for its visible name,
// then the menu file that ties the levels and the shortcuts together.
void InstallShortcutConfigurationItem::addToMenu()
{
    const QStringList folders = menuFolders();
    if (folders.isEmpty())
        return;
    QStringList directoryIds;
    for (qsizetype depth = 0; depth < folders.size(); ++depth) {
        const QString path = directoryFile(int(depth));
        directoryIds << QFileInfo(path).fileName();
        KeyFile entry;
        entry.setValue(kEntryGroup, QStringLiteral("Type"), QStringLiteral("Directory"));
        entry.setValue(kEntryGroup, QStringLiteral("Name"), folders[depth]);
        writeFile(path, entry.toBytes());
    }
    // The menu file is rewritten whole, so the ids already in it are read first; otherwise a
    // second shortcut in the folder would push out the first. The check for the id keeps a
    // repeated installation from listing it twice.
    QStringList ids = menuEntries(menuFile());
    const QString id = QFileInfo(shortcutPath()).fileName();
    if (!ids.contains(id))
        ids << id;
    writeFile(menuFile(), menuDocument(folders, directoryIds, ids));
}

// Takes this shortcut's id out of the folder's menu file. While other ids remain, the file is
// written again with the same folders and their .directory entries stay; after the last one the
// file goes, and so do the entries no longer needed.
void InstallShortcutConfigurationItem::removeFromMenu()
{
    const QStringList folders = menuFolders();
    if (folders.isEmpty())
        return;
    const QString menu = menuFile();
    QStringList ids = menuEntries(menu);
    ids.removeAll(QFileInfo(shortcutPath()).fileName());
    if (!ids.isEmpty()) {
        QStringList directoryIds;
        for (qsizetype depth = 0; depth < folders.size(); ++depth)
            directoryIds << QFileInfo(directoryFile(int(depth))).fileName();
        writeFile(menu, menuDocument(folders, directoryIds, ids));
        return;
    }
    // Deleted before the listing below; if it were still there, its own mention of the folders
    // would count as use and keep their entries.
    removeIfThere(menu);
    // A folder's entry goes unless another menu of ours still names it.
    const QDir merged(installsystem::mergedMenusDirectory());
    const QStringList others =
        merged.entryList({QLatin1String(kVendor) + QStringLiteral("*.menu")}, QDir::Files | QDir::Hidden);
    for (qsizetype depth = 0; depth < folders.size(); ++depth) {
        const QString path = directoryFile(int(depth));
        const QString id = QFileInfo(path).fileName();
        bool used = false;
        for (const QString& other : others) {
            QFile f(merged.filePath(other));
            // Looks for the file name in the raw text, without parsing. If Tools/Extra goes while
            // Tools/More remains, the entry for Tools is still named there and stays, and the one
            // for Extra is removed.
            if (f.open(QIODevice::ReadOnly) && f.read(kMaxKeyFileBytes).contains(id.toUtf8()))
                used = true;
        }
        if (!used)
            removeIfThere(path);
    }
}

void InstallShortcutConfigurationItem::installItem()
{
    // The entry comes first, so the menu file is written only once the entry it names exists. For
    // folder 0 addToMenu returns at once and the entry is all there is.
    writeFile(shortcutPath(), entryText());
    addToMenu();
}

void InstallShortcutConfigurationItem::uninstallItem()
{
    ::unlink(bytesOf(shortcutPath()).constData());
    // Works after the entry is gone, because the id is derived from the path and not read from the
    // file.
    removeFromMenu();
}

void InstallShortcutConfigurationItem::checkItemInstalled()
{
    setInstalled(isThere(shortcutPath()) ? fullyInstalled : notInstalled);
}

// ---- the file association

InstallFileAssociationConfigurationItem::InstallFileAssociationConfigurationItem(
    int allUsers, const QString& extension, const QString& typeDescription, const QString& associationName,
    InstallConfigurationItem* parent, const QString& name, const QString& description, int level, bool visible,
    int osMask)
    : InstallConfigurationItem(parent, name, description, level, visible, osMask),
      allUsers_(allUsers),
      extension_(extension),
      typeDescription_(typeDescription),
      associationName_(associationName)
{
}

void InstallFileAssociationConfigurationItem::addVerb(const QString& verb, const QStringList& command)
{
    // Order matters: installItem makes a handler of the first verb only.
    verbs_.append({verb, command});
}

// The common part of the type, the handler and the package names. A class part of foo-bar gives
// application/x-foo-bar, brackwen-foo-bar.desktop and packages/brackwen-foo-bar.xml, so changing
// the association name between installation and removal would lose track of all three.
QString InstallFileAssociationConfigurationItem::classPart() const
{
    return desktopIdPart(expandMacros(associationName_), true);
}

QString InstallFileAssociationConfigurationItem::mimeType() const
{
    return QStringLiteral("application/x-") + classPart();
}

QString InstallFileAssociationConfigurationItem::handlerId() const
{
    return QLatin1String(kVendor) + classPart() + QStringLiteral(".desktop");
}

QString InstallFileAssociationConfigurationItem::handlerPath() const
{
    return installsystem::applicationsDirectory() + QLatin1Char('/') + handlerId();
}

QString InstallFileAssociationConfigurationItem::packagePath() const
{
    return installsystem::mimeDirectory() + QStringLiteral("/packages/") + QLatin1String(kVendor) + classPart() +
           QStringLiteral(".xml");
}

// Decides whether a former default can be given back. An empty id would test the folder's own
// path, and one with a slash could point outside the lookup folders, so both are refused.
bool InstallFileAssociationConfigurationItem::entryExists(const QString& id) const
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return false;
    for (const QString& folder : installsystem::applicationLookupDirectories())
        if (QFileInfo(folder + QLatin1Char('/') + id).isFile())
            return true;
    return false;
}

// Notes the former default, writes the type package and the handler, then makes the handler the
// default and refreshes the databases. The order counts: the former default must be read before
// the files that hold it are overwritten, and the tools must run on the finished files.
void InstallFileAssociationConfigurationItem::installItem()
{
    const QString type = mimeType();
    const QString list = installsystem::mimeAppsListPath();
    KeyFile defaults = loadKeyFile(list);
    // The extension's former owner, given back on removal. Installed over an installation of ours,
    // it is the one our handler recorded, not our own handler.
    lastAssociationName_ = defaults.contains(kDefaults, type) ? defaults.value(kDefaults, type) : QString();
    if (firstId(lastAssociationName_) == handlerId()) {
        // Say editor.desktop was the default before the first installation. A second one finds our
        // handler in its place and takes editor.desktop from the handler's record. This has to
        // happen before that handler is written again below.
        KeyFile ours;
        if (ours.load(handlerPath()) && ours.contains(kEntryGroup, kFormerDefault))
            lastAssociationName_ = ours.value(kEntryGroup, kFormerDefault);
    }

    QByteArray package;
    QXmlStreamWriter xml(&package);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeTextElement(QStringLiteral("comment"), expandMacros(typeDescription_));
    // The attribute written next belongs to this empty element, which needs no end call; the two
    // that follow close mime-type and mime-info. The pattern is "*" plus the extension as given,
    // so the extension must bring its dot: ".abc" gives "*.abc".
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extension_);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    writeFile(packagePath(), package);

    if (!verbs_.isEmpty()) {
        // Expanded word by word, so a macro whose value holds spaces, such as a folder, stays
        // within one argument.
        QStringList command;
        for (const QString& word : verbs_.first().command)
            command << expandMacros(word);
        KeyFile entry;
        entry.setValue(kEntryGroup, QStringLiteral("Type"), QStringLiteral("Application"));
        entry.setValue(kEntryGroup, QStringLiteral("Version"), QStringLiteral("1.0"));
        entry.setValue(kEntryGroup, QStringLiteral("Name"), menuLabel(expandMacros(verbs_.first().verb)));
        entry.setValue(kEntryGroup, QStringLiteral("Comment"), expandMacros(typeDescription_));
        entry.setValue(kEntryGroup, QStringLiteral("Exec"), desktopExecLine(command, {QStringLiteral("%f")}));
        entry.setValue(kEntryGroup, QStringLiteral("MimeType"), type + QLatin1Char(';'));
        // Keeps the handler out of the menus while it can still open files of its type.
        entry.setValue(kEntryGroup, QStringLiteral("NoDisplay"), QStringLiteral("true"));
        entry.setValue(kEntryGroup, QStringLiteral("Terminal"), QStringLiteral("false"));
        // The former default still equals our own handler when the old one had no record. It is
        // then not written, as the handler would name itself as its predecessor.
        if (!lastAssociationName_.isEmpty() && firstId(lastAssociationName_) != handlerId())
            entry.setValue(kEntryGroup, kFormerDefault, lastAssociationName_);
        writeFile(handlerPath(), entry.toBytes());
    }

    // Replaces the type's whole list with our handler. The former value was kept whole, not just
    // its first id, so a list such as "a.desktop;b.desktop;" can come back complete.
    defaults.setValue(kDefaults, type, handlerId());
    saveKeyFile(defaults, list);
    refreshDatabase(QStringLiteral("update-mime-database"), installsystem::mimeDirectory());
    refreshDatabase(QStringLiteral("update-desktop-database"), installsystem::applicationsDirectory());
}

void InstallFileAssociationConfigurationItem::uninstallItem()
{
    // Goes before the former default is looked at: if that is our own handler, entryExists no
    // longer finds it in this folder.
    removeIfThere(handlerPath());
    const QString type = mimeType();
    const QString list = installsystem::mimeAppsListPath();
    KeyFile defaults = loadKeyFile(list);
    // Acts only while our handler is still the first choice. If the user has since picked another
    // program, that choice stays and the list is not written.
    if (defaults.contains(kDefaults, type) && firstId(defaults.value(kDefaults, type)) == handlerId()) {
        // The former default comes from installItem on this object or from setLastAssociationName.
        // If its program has gone in the meantime, the type's key is removed instead of pointing
        // to a missing entry.
        if (!lastAssociationName_.isEmpty() && entryExists(firstId(lastAssociationName_))) {
            defaults.setValue(kDefaults, type, lastAssociationName_);
        } else {
            defaults.remove(kDefaults, type);
            defaults.removeGroupIfEmpty(kDefaults);
        }
        // A list left with nothing but white space is deleted rather than kept as an empty file.
        if (defaults.toBytes().trimmed().isEmpty())
            removeIfThere(list);
        else
            saveKeyFile(defaults, list);
    }
    removeIfThere(packagePath());
    refreshDatabase(QStringLiteral("update-mime-database"), installsystem::mimeDirectory());
    refreshDatabase(QStringLiteral("update-desktop-database"), installsystem::applicationsDirectory());
}

void InstallFileAssociationConfigurationItem::checkItemInstalled()
{
    // The handler entry alone decides; the package and the default in mimeapps.list are not
    // checked.
    setInstalled(isThere(handlerPath()) ? fullyInstalled : notInstalled);
}
