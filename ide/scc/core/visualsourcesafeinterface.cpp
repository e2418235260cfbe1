/*
 * Carries out source control commands on a SourceSafe database through the automation objects that
 * vssAutomation() supplies. login() or loadSession() opens the database; after that the commands
 * and the status query go through itemForElement(), which turns a project element into a
 * repository path and fetches the item there. The path rests on the root kept in roots for each
 * solution, where an empty root records that the user declined a tie. A negative result means that
 * an automation call failed, and calls that hand back an object are also checked for a null one.
 */
#include "ide/scc/core/visualsourcesafeinterface.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdlib>

#include "core/qt/path.h"
#include "ide/scc/core/prompts.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

namespace {

QString localFile(ProjectElement* element) { return element->path().nativePath(); }

SourceControlPrompts* prompts() { return sourceControlPrompts(); }

}  // namespace

VisualSourceSafeInterface::VisualSourceSafeInterface() = default;

// The picker was built on the raw pointer held by vssDatabase, so it is dropped here, while that
// member still exists, whatever the order of the members.
VisualSourceSafeInterface::~VisualSourceSafeInterface()
{
    picker.reset();
    roots.clear();
}

// The text comes from the automation object and not from result, so callers come here straight
// after the failed call. vssAutomation() must still be the server that failed.
void VisualSourceSafeInterface::showAutomationError(int result, const QString& caption)
{
    QString text = vssAutomation()->errorDescription();
    // The cast to quint32 shows a negative code as its eight hex digits: -2147467259 becomes
    // 0x80004005, not a number with a minus sign.
    if (text.isEmpty())
        text = QStringLiteral("The SourceSafe server gave no description of the failure (result code 0x%1).")
                   .arg(quint32(result), 8, 16, QLatin1Char('0'));
    prompts()->information(caption, text);
}

// Callers pass and store the folder of the database; the name of its ini file is added here alone.
// A folder /v/db opens /v/db/srcsafe.ini.
int VisualSourceSafeInterface::open(IVSSDatabase& object, const QString& folder, const QString& user,
                                    const QString& secret)
{
    return object.Open(folder + QStringLiteral("/srcsafe.ini"), user, secret);
}

// Roots and picker belong to one login: the picker holds that login's database, and the roots are
// project paths inside it.
void VisualSourceSafeInterface::forget()
{
    picker.reset();
    roots.clear();
}

// ---- login and session

void VisualSourceSafeInterface::login()
{
    // Logging out first means that a cancelled dialog leaves the provider logged out instead of in
    // its former session.
    logout();
    QStringList names;
    QMap<QString, QString> folders;
    for (const VSSDatabaseEntry& entry : vssAutomation()->databases()) {
        // The dialog offers databases by name, so an entry without one could not be chosen. names
        // keeps the server's order, which the sorted map would lose, and its first entry is the
        // one preselected below.
        if (entry.first.isEmpty())
            continue;
        names << entry.first;
        folders.insert(entry.first, entry.second);
    }
    loggedIn = false;
    QString user, secret;
    std::unique_ptr<IVSSDatabase> object;
    if (vssAutomation()->createDatabase(object) >= 0 && object) {
        QString chosen = names.value(0);
        // user, secret and chosen live outside the loop, so after a failed open the dialog returns
        // with what was typed. The loop ends on success, on Cancel, or when no new database object
        // can be had.
        for (;;) {
            if (!prompts()->vssLogin(user, secret, names, chosen))
                break;
            const QString folder = folders.value(chosen);
            const int result = open(*object, folder, user, secret);
            if (result >= 0) {
                // The members change after a successful open, so a failed attempt leaves no
                // half-made login. database receives the folder, not the name shown in the dialog.
                database = folder;
                userName = user;
                password = secret;
                vssDatabase = std::move(object);
                loggedIn = true;
                saveSessionPassword(passwordKey(), password);
                break;
            }
            showAutomationError(result, QStringLiteral("VSS Login"));
            // Every further attempt gets a fresh object instead of reusing the one whose Open
            // failed.
            if (vssAutomation()->createDatabase(object) < 0 || !object)
                break;
        }
    }
    forget();
}

// Gives up the connection, the roots and the picker. database, userName and password keep their
// values, and loggedIn is what tells whether they are in use.
void VisualSourceSafeInterface::logout()
{
    if (loggedIn) {
        vssDatabase.reset();
        loggedIn = false;
    }
    forget();
}

void VisualSourceSafeInterface::saveSession(QDomDocument& document, QDomElement& element)
{
    if (!loggedIn)
        return;
    QDomElement login = document.createElement(QStringLiteral("Login"));
    // This is the folder, which is what loadSession() needs to open the database without the
    // server's list of names.
    login.setAttribute(QStringLiteral("database"), database);
    login.setAttribute(QStringLiteral("user"), userName);
    element.appendChild(login);
    // The roots go below the Login element, where loadSession() looks for them. The password is
    // not written as an attribute but handed to saveSessionPassword().
    roots.save(document, login);
    saveSessionPassword(passwordKey(), password);
}

void VisualSourceSafeInterface::loadSession(QDomDocument&, QDomElement& element)
{
    loggedIn = false;
    QDomElement login = element.isNull() ? QDomElement() : element.firstChildElement(QStringLiteral("Login"));
    if (login.isNull())
        return;
    takeAttribute(login, QStringLiteral("database"), database);
    takeAttribute(login, QStringLiteral("user"), userName);
    password = loadSessionPassword(login, passwordKey());
    if (database.isEmpty() || userName.isEmpty())
        return;
    // The dialog works on copies, so Cancel leaves the members as they were read from the session.
    // chosen is a folder here, and the list offered holds just that one, whereas login() offers
    // names and maps them to folders.
    QString user = userName, secret = password, chosen = database;
    if (!prompts()->vssLogin(user, secret, {database}, chosen))
        return;
    database = chosen;
    userName = user;
    password = secret;
    std::unique_ptr<IVSSDatabase> object;
    if (database.isEmpty() || vssAutomation()->createDatabase(object) < 0 || !object)
        return;
    // Unlike login(), this does not ask again: one failed open ends the restore without a box,
    // logged out.
    if (open(*object, database, userName, password) < 0)
        return;
    vssDatabase = std::move(object);
    loggedIn = true;
    saveSessionPassword(passwordKey(), password);
    // Roots are read last, once the database they refer to is open. Declined ties come back as
    // empty roots, so the user is not asked about them again.
    roots.load(login);
}

// ---- items

std::unique_ptr<IVSSItem> VisualSourceSafeInterface::itemForElement(ProjectElement* element, QString& path,
                                                                    bool showErrors)
{
    // A null result covers every reason for having no item. path may be set even then, and
    // addFiles() relies on that to learn where a missing file belongs; an empty path means that
    // there is no tie to derive it from.
    std::unique_ptr<IVSSItem> item;
    if (!loggedIn || !vssDatabase)
        return item;
    ProjectElement* solution = rootOwnerOf(element);
    if (!solution)
        return item;
    QString root;
    // A file does not start the picker. Until its solution is tied, it is simply not controlled,
    // so a status walk over many files cannot open a dialog for each.
    if (element->kind == ProjectElement::File) {
        if (!roots.find(solution, root))
            return item;
        path = repositoryItemPath(root, element);
    } else if (roots.find(solution, root)) {
        // An empty root is a remembered refusal: it ends the lookup without a question.
        if (root.isEmpty())
            return item;
        path = repositoryItemPath(root, element);
    } else {
        // The picker is kept for later solutions of the same login and holds a raw pointer to the
        // database, so it must be dropped through forget() when the login changes.
        if (!picker)
            picker = prompts()->vssPicker(vssDatabase.get());
        if (!pickProjectFor(picker.get(), element->fileInfo().filePath())) {
            // Storing the refusal keeps the next status query from opening the picker again.
            roots.add(solution, QString());
            return item;
        }
        const QString selected = picker->selectedProject();
        const QString name = element->fileInfo().fileName();
        path = selected + QLatin1Char('/') + name;
        // Tests whether the chosen project already holds the file: $/Firmware and blinky.kvp give
        // $/Firmware/blinky.kvp. A failure is read as absent and leads to the offer to add it.
        if (vssDatabase->VSSItem(path, false, item) < 0 || !item) {
            if (!prompts()->ask(SourceControlPrompts::QuestionYesNo, QString(),
                                selected + QStringLiteral(" does not contain ") + name +
                                    QStringLiteral(" do you want to add it?"))) {
                // Declining the add counts as declining the tie, although a project was picked.
                roots.add(solution, QString());
                return nullptr;
            }
            std::unique_ptr<IVSSItem> project;
            int result = vssDatabase->VSSItem(selected + QLatin1Char('/'), false, project);
            if (result < 0 || !project) {
                // This box and the two below appear even when showErrors is false, because the
                // user has just asked for the add.
                showAutomationError(result, QStringLiteral("VSSItem"));
                return nullptr;
            }
            // Add() reads the file from disk, so unsaved changes to the solution have to be
            // written first.
            if (ProjectSystem* system = ProjectSystem::instance())
                system->saveSolution();
            std::unique_ptr<IVSSItem> added;
            result = project->Add(localFile(element), QStringLiteral("Created"), 0, added);
            if (result < 0 || !added) {
                showAutomationError(result, QStringLiteral("VSSAdd"));
                return nullptr;
            }
            result = added->Checkout(QStringLiteral("Created"), localFile(element), VSSFLAG_GETYES);
            if (result < 0) {
                showAutomationError(result, QStringLiteral("VSSCheckout"));
                return nullptr;
            }
        }
        // The tie is stored after all steps have succeeded. A failure above leaves the solution
        // without a root, and the next query offers the picker again.
        roots.add(solution, selected);
        item.reset();
    }
    cleanPath(path);
    const int result = vssDatabase->VSSItem(path, false, item);
    // Status queries and addFiles() pass false for showErrors, since a missing item is an ordinary
    // answer for them; the other commands need the item and report its absence.
    if (result < 0 || !item) {
        if (showErrors)
            showAutomationError(result, QStringLiteral("GetVSSItem"));
        return nullptr;
    }
    return item;
}

// Returns false when the element has no item, and then leaves the outputs alone. Once the item is
// found the result is true, even if later calls fail; a failed comparison leaves different as the
// caller set it.
bool VisualSourceSafeInterface::fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut,
                                           bool& different, bool& oldVersion)
{
    QString path;
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, false);
    if (!item)
        return false;
    repositoryPath = path;
    bool differs = false;
    if (item->IsDifferent(localFile(element), differs) >= 0)
        different = differs;
    checkedOut = false;
    oldVersion = false;
    long state = VSSFILE_NOTCHECKEDOUT;
    // A state that cannot be read counts as not checked out; the rest of the query goes on.
    if (item->IsCheckedOut(state) < 0 || state != VSSFILE_CHECKEDOUT_ME)
        return true;
    // The state names the user but not the place. The same user may have the file checked out into
    // another folder, so the entries are searched for the one made into this file's folder.
    std::unique_ptr<IVSSCheckouts> checkouts;
    long count = 0;
    if (item->Checkouts(checkouts) < 0 || !checkouts || checkouts->Count(count) < 0)
        return true;
    const Path folder(element->fileInfo().absolutePath());
    // The collection counts from 1, so count itself is a valid index. An entry that cannot be read
    // is skipped and the search goes on.
    for (long i = 1; i <= count; ++i) {
        std::unique_ptr<IVSSCheckout> checkout;
        QString spec, machine;
        if (checkouts->Item(i, checkout) < 0 || !checkout || checkout->LocalSpec(spec) < 0 ||
            checkout->Machine(machine) < 0)
            continue;
        if (Path(spec) != folder)
            continue;
        long checkedOutVersion = 0, current = 0;
        // A check-out of version 2 while the item stands at 3 is old. If either number cannot be
        // read it counts as current, but still as checked out.
        oldVersion = checkout->VersionNumber(checkedOutVersion) >= 0 && item->VersionNumber(current) >= 0 &&
                     checkedOutVersion < current;
        checkedOut = true;
        break;
    }
    return true;
}

// ---- commands

void VisualSourceSafeInterface::addFiles(ProjectElement* element, const QString& comment)
{
    if (!loggedIn || !vssDatabase)
        return;
    const QString caption = QStringLiteral("Add To Source Control");
    QString path;
    // The lookup serves two ends: an item means there is nothing to add, and without one path
    // tells where the file would go.
    if (itemForElement(element, path, false)) {
        prompts()->information(caption, path + QStringLiteral(" already exists"));
        return;
    }
    QString declined;
    // The user now asks for the solution outright, which overrides an earlier refusal. Removing
    // the empty root lets the second lookup open the picker again.
    if (path.isEmpty() && element->kind == ProjectElement::Solution && roots.find(element, declined)) {
        roots.remove(element);
        if (itemForElement(element, path, false)) {
            prompts()->information(caption, path + QStringLiteral(" already exists"));
            return;
        }
    }
    if (path.isEmpty()) {
        prompts()->information(caption, element->path().nativePath() +
                                            QStringLiteral("\nbelongs to a solution that is not tied to a SourceSafe "
                                                           "project, so it was not added."));
        return;
    }
    if (!prompts()->ask(SourceControlPrompts::ConfirmYesNo, caption,
                        QStringLiteral("Add ") + element->path().nativePath() + QStringLiteral("\nat ") + path +
                            QStringLiteral("?")))
        return;
    // The last part is the file's own name, so the loop stops before it. For
    // $/Firmware/fw/src/main.c it looks up $/, $/Firmware/, $/Firmware/fw/ and $/Firmware/fw/src/,
    // and makes each missing level inside the one before, which current holds.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString accumulated;
    std::unique_ptr<IVSSItem> current;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        accumulated += parts[i] + QLatin1Char('/');
        std::unique_ptr<IVSSItem> level;
        int result = vssDatabase->VSSItem(accumulated, false, level);
        if (result >= 0 && level) {
            current = std::move(level);
            continue;
        }
        // Without a level above there is nothing to create a project in. This can happen for the
        // first part alone, as later rounds have current set.
        if (!current) {
            showAutomationError(result, QStringLiteral("VSSItem"));
            return;
        }
        result = current->NewSubproject(parts[i], comment, level);
        if (result < 0 || !level) {
            showAutomationError(result, QStringLiteral("NewSubProject"));
            return;
        }
        current = std::move(level);
    }
    if (!current) {
        // A path with a single part skips the loop, so there is no result of a call to show and
        // the general failure code takes its place.
        showAutomationError(kVssFailed, QStringLiteral("VSSItem"));
        return;
    }
    std::unique_ptr<IVSSItem> added;
    int result = current->Add(localFile(element), comment, 0, added);
    if (result < 0 || !added) {
        showAutomationError(result, QStringLiteral("VSSAdd"));
        return;
    }
    // A new file is left checked out, ready for editing. If this fails the file stays in the
    // database and only the box tells of it.
    result = added->Checkout(QStringLiteral("Created"), localFile(element), VSSFLAG_GETYES);
    if (result < 0)
        showAutomationError(result, QStringLiteral("VSSCheckout"));
}

void VisualSourceSafeInterface::removeFile(ProjectElement* element)
{
    QString path;
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, true);
    if (!item)
        return;
    if (!prompts()->ask(
            SourceControlPrompts::ConfirmYesNo, QStringLiteral("Remove From Source Control"),
            QStringLiteral("Are you sure you want to remove\n") + path + QStringLiteral("\nfrom Source Control?\n")))
        return;
    // Sets the item's deleted mark and does nothing to the local file. The question comes after
    // the lookup so that it can name the path in the database.
    const int result = item->putDeleted(true);
    if (result < 0)
        showAutomationError(result, QStringLiteral("VSSPutDeleted"));
}

void VisualSourceSafeInterface::getLatest(ProjectElement* element)
{
    QString path;
    // Errors are shown for a lookup that fails in the database, but being logged out or untied
    // returns without a box. The commands below share this pattern.
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, true);
    if (!item)
        return;
    const int result = item->Get(localFile(element), 0);
    if (result < 0)
        showAutomationError(result, QStringLiteral("Get"));
}

QString VisualSourceSafeInterface::getTemporaryCopy(ProjectElement* element)
{
    QString path;
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, true);
    if (!item)
        return QString();
    // The directory for all copies is made on first use and then shared.
    if (!copies.made() && !copies.make("kelvane-vss"))
        return QString();
    // A directory of its own per copy keeps the file's name; the copies' directory goes with the
    // provider.
    QByteArray slot = QByteArray::fromStdString(copies.path()) + "/copy-XXXXXX";
    // mkdtemp() writes the unique name over the X characters in slot, so it needs a buffer of its
    // own, and it creates the directory for this user alone.
    if (!::mkdtemp(slot.data()))
        return QString();
    const QString copy = QFile::decodeName(slot) + QLatin1Char('/') + element->fileInfo().fileName();
    const int result = item->Get(copy, 0);
    // A Get that reports success without leaving a file also counts as failed. Its result is not
    // negative then, so kVssFailed is shown instead.
    if (result < 0 || !QFileInfo(copy).isFile()) {
        showAutomationError(result < 0 ? result : kVssFailed, QStringLiteral("Get"));
        return QString();
    }
    registerTemporaryCopy(copy);
    return copy;
}

void VisualSourceSafeInterface::checkOut(ProjectElement* element, const QString& comment, bool replaceLocalCopy)
{
    QString path;
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, true);
    if (!item)
        return;
    // The flag decides whether the check-out also fetches the stored version: GETYES replaces the
    // local file, GETNO keeps the text that is there.
    const int result = item->Checkout(comment, localFile(element), replaceLocalCopy ? VSSFLAG_GETYES : VSSFLAG_GETNO);
    if (result < 0)
        showAutomationError(result, QStringLiteral("VSSCheckout"));
}

// The second argument has no effect here: the undo passes flags 0 whatever the caller chose.
void VisualSourceSafeInterface::undoCheckOut(ProjectElement* element, bool)
{
    QString path;
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, true);
    if (!item)
        return;
    const int result = item->UndoCheckout(localFile(element), 0);
    if (result < 0)
        showAutomationError(result, QStringLiteral("VSSUndoCheckout"));
}

void VisualSourceSafeInterface::checkIn(ProjectElement* element, const QString& comment)
{
    QString path;
    std::unique_ptr<IVSSItem> item = itemForElement(element, path, true);
    if (!item)
        return;
    const int result = item->Checkin(comment, localFile(element), 0);
    if (result < 0)
        showAutomationError(result, QStringLiteral("VSSCheckin"));
}
