/*
 * Runs the source-control commands against a SourceOffSite server over one socket and one shared
 * request, which each command refills. An element is first mapped to a project and file name, then
 * the request is filled, sent, and the answer's code compared with the one that means success.
 * Queries fill the project tree in root, from which file status is read; the tree is opened from a
 * cache file at login and written back at logout. Logging in takes two connections: one reads the
 * database names from the greeting, the next carries the login itself.
 */
#include "ide/scc/core/sourceoffsiteinterface.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>

#include "core/qt/fileutil.h"
#include "core/qt/property.h"
#include "core/settings/environment_settings.h"
#include "ide/scc/core/prompts.h"
#include "ide/scc/core/soscommands.h"
#include "ide/scc/core/soslogin.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

namespace {

EnvironmentSettings* settings() { return EnvironmentSettings::instance(); }

// Texts for the server use the local 8-bit encoding and are read back with fromLocal8Bit; local
// paths go through Qt's file name encoding instead. The two must not be mixed.
QByteArray bytes(const QString& text) { return text.toLocal8Bit(); }
QByteArray fileBytes(const QString& path) { return QFile::encodeName(path); }

const char kPlainLoginServersKey[] = "Environment/Source Code Control/SOSPlainLoginServers";

// The servers the user allowed plain logins for: an unlisted option of its own.
EnvironmentPropertyValue* plainLoginServers()
{
    // Null without settings; callers then treat no server as allowed. The option is defined on
    // first use and found by its key from then on.
    EnvironmentSettings* s = settings();
    if (!s)
        return nullptr;
    if (EnvironmentPropertyValue* option = s->findOption(QLatin1String(kPlainLoginServersKey)))
        return option;
    return s->defineOption(std::make_unique<PropertyClass>(
                               QLatin1String(kPlainLoginServersKey), PropertyClass::StringList,
                               QStringLiteral("SourceOffSite Options"), QStringLiteral("Plain Login Servers"),
                               QStringLiteral("The servers that may be sent the password unenciphered."), QString()),
                           false);
}

// Makes the directory and every missing parent, the directory itself private.
bool makePrivatePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // Only the last directory gets mode 0700; the parents are made with the default mode, and a
    // directory that already exists keeps its mode. EEXIST counts as success when another process
    // made the directory in between.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return ::mkdir(fileBytes(path).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(path).isDir());
}

}  // namespace

SourceOffSiteInterface::SourceOffSiteInterface()
{
    // "$/" is the top project. clearFileFields leaves compress alone, so this setting holds for
    // every later request.
    request.project = "$/";
    request.compress = 1;
}

SourceOffSiteInterface::~SourceOffSiteInterface()
{
    // logout may still write root to the cache file, so the tree is freed only after it.
    logout();
    sosReleaseCipher(&request);
    sosFreeProject(root);
}

QString SourceOffSiteInterface::homeDirectory()
{
    const QString text = settings() ? settings()->sourceCodeControlSOSHome()->valueText() : QString();
    return text.isEmpty() ? sourceOffSiteHomeDefault() : text;
}

bool SourceOffSiteInterface::plainLoginsAllowed(const QString& server)
{
    // The list holds server names without ports, so one entry covers the server on every port.
    EnvironmentPropertyValue* option = plainLoginServers();
    return option && option->stringListValue().contains(server);
}

void SourceOffSiteInterface::allowPlainLogins(const QString& server)
{
    EnvironmentPropertyValue* option = plainLoginServers();
    if (!option || plainLoginsAllowed(server))
        return;
    QStringList servers = option->stringListValue();
    servers << server;
    option->setValue(servers);
}

PasswordKey SourceOffSiteInterface::passwordKey() const
{
    // The key's server part is name and port together, for example "src:8080", so the same host on
    // another port has its own stored password. The key follows the current members: they must be
    // set before a password is looked up or saved.
    return {QStringLiteral("SOS"), serverName + QLatin1Char(':') + QString::number(port), database, userName};
}

void SourceOffSiteInterface::showClientError(const QString& caption)
{
    // The error text is process-wide and success does not clear it, so call this directly after
    // the failed call, before another one can replace the text.
    sourceControlPrompts()->information(caption, QString::fromLocal8Bit(sosErrorText()));
}

void SourceOffSiteInterface::dropPicker() { picker.reset(); }

void SourceOffSiteInterface::disconnect()
{
    // The farewell message goes out in the channel's current mode, so encrypted is reset only
    // afterwards, and callers release the cipher after this call, not before. With the socket at
    // -1 nothing is sent, which makes repeated calls harmless.
    if (socket >= 0)
        sosDisconnect(socket, &request);
    socket = -1;
    request.encrypted = 0;
}

// ---- login

bool SourceOffSiteInterface::loginToServer()
{
    // Expects a fresh connection on which nothing has been read yet, since sosLogin begins with
    // the server's greeting. On false the caller disconnects and releases the cipher; on true the
    // tree in root belongs to the new login.
    const QString home = homeDirectory();
    makePrivatePath(home);
    request.homeDirectory = fileBytes(home);
    request.host = bytes(serverName);
    request.port = port;
    request.database = bytes(database);
    request.userName = bytes(userName);
    request.password = bytes(password);
    request.encrypted = 0;
    // Read from the saved list each time, so the consent that readDatabases stored takes effect on
    // the connection that follows it.
    request.allowPlainLogin = plainLoginsAllowed(serverName) ? 1 : 0;
    if (sosLogin(socket, &request) < 0)
        return false;
    loggedIn = true;
    // The password is saved only here, after the server took it, so a mistyped one is not stored
    // by a failed attempt.
    saveSessionPassword(passwordKey(), password);
    sosFreeProject(root);
    int isNew = 0;
    root = sosOpenCache(home, request.host, request.database, &cacheFile, &isNew);
    // The old tree is already freed, so root must be set again before any query uses it; without a
    // cached tree it starts as an empty top project.
    if (!root)
        root = sosNewProject("$/");
    if (isNew) {
        clearFileFields();
        request.project = "$/";
        // sosQuery sends the code found in the request and is told which answer to expect: 101
        // goes with 201, 102 with 202 and 112 with 205. A failure here is shown, but the login
        // stands.
        request.code = 101;
        if (sosQuery(socket, &root, &request, 201, 0) != 201)
            showClientError(QStringLiteral("GetInfo"));
    }
    return true;
}

bool SourceOffSiteInterface::connectToServer()
{
    // Any earlier connection is closed first, so at most one socket is open and encrypted is 0
    // when the new greeting arrives.
    disconnect();
    socket = sosConnect(bytes(serverName).constData(), port);
    if (socket >= 0)
        return true;
    sourceControlPrompts()->information(
        QStringLiteral("GetDatabases"),
        QStringLiteral("Could not connect to server %1 at port %2. Exiting...\n").arg(serverName).arg(port));
    return false;
}

bool SourceOffSiteInterface::readDatabases(QStringList& databases)
{
    if (!connectToServer())
        return false;
    SOSMessage greeting;
    sosInitMessage(&greeting);
    request.encrypted = 0;
    // A failed read is given code 0, which matches neither greeting, so it takes the same error
    // path as an unexpected answer.
    if (sosReadMessage(socket, &greeting, &request) < 0)
        greeting.code = 0;
    QByteArray text;
    const bool known = (greeting.code == 200 || greeting.code == 250) && sosGreetingDatabases(&greeting, text);
    // The code is copied because the message is reset before the code is used for the error text
    // and the choice below.
    const int code = greeting.code;
    sosResetMessage(&greeting);
    if (!known) {
        sourceControlPrompts()->information(
            QStringLiteral("GetDatabases"),
            QStringLiteral("Error:  Server response = %1 %2\n").arg(code).arg(QLatin1String(sosMessageName(code))));
        disconnect();
        return false;
    }
    // A 200 greeting needs the user's consent to a plain login, while 250 goes on without asking.
    // The question comes before any password has been sent, and a refusal ends the attempt. A
    // consent is remembered for the server, so it is asked for once.
    if (code == 200 && !plainLoginsAllowed(serverName)) {
        if (!sourceControlPrompts()->allowPlainLogin(serverName)) {
            disconnect();
            return false;
        }
        allowPlainLogins(serverName);
    }
    databases.clear();
    for (const QByteArray& name : sosDatabaseNames(text))
        databases << QString::fromLocal8Bit(name);
    disconnect();
    return true;
}

void SourceOffSiteInterface::loginLoop(const QStringList& databases)
{
    while (!loggedIn) {
        // The dialog works on copies, so Cancel leaves the members as they were. After a refused
        // login the members hold the last entries, which the next round offers again. The loop
        // ends on success, on Cancel or when no connection can be made.
        QString user = userName, secret = password, chosen = database;
        if (!sourceControlPrompts()->vssLogin(user, secret, databases, chosen))
            break;
        database = chosen;
        userName = user;
        password = secret;
        // Each attempt greets anew: a server need not take a second login after a refusal.
        if (!connectToServer())
            break;
        if (!loginToServer()) {
            showClientError(QStringLiteral("Login"));
            disconnect();
            sosReleaseCipher(&request);
        }
    }
}

void SourceOffSiteInterface::login()
{
    // The old session ends first, while root and the cipher still belong to it; only then are the
    // server and port replaced.
    logout();
    if (EnvironmentSettings* s = settings()) {
        serverName = s->sourceCodeControlSOSServer()->valueText();
        port = s->sourceCodeControlSOSPort()->valueText().toInt();
    }
    QString server = serverName, portText = QString::number(port);
    if (sourceControlPrompts()->sosServer(server, portText)) {
        serverName = server;
        port = portText.toInt();
        QStringList databases;
        if (readDatabases(databases)) {
            // A password still held from before is kept; the store is asked only when there is
            // none. The lookup needs the server and port chosen in the dialog, since both are part
            // of the key.
            if (password.isEmpty())
                password = passwordStore()->password(passwordKey());
            loginLoop(databases);
        }
    }
    dropPicker();
    // A new login may lead to another server or database, so the solutions' ties to projects are
    // dropped and asked for again when needed.
    roots.clear();
}

void SourceOffSiteInterface::logout()
{
    if (loggedIn) {
        // The cache is written only after a successful login and while its file is open. The tree
        // itself stays in memory until the next login or the destructor frees it.
        if (cacheFile.open)
            sosWriteCache(root, nullptr, &cacheFile);
        loggedIn = false;
    }
    disconnect();
    sosReleaseCipher(&request);
    dropPicker();
    roots.clear();
}

// ---- session

void SourceOffSiteInterface::saveSession(QDomDocument& document, QDomElement& element)
{
    // The ties of solutions to projects are saved inside the Login element, where loadSession
    // looks for them. The password is not set as an attribute here but handed to
    // saveSessionPassword under the full key.
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("server"), serverName);
    login.setAttribute(QStringLiteral("port"), QString::number(port));
    login.setAttribute(QStringLiteral("database"), database);
    login.setAttribute(QStringLiteral("user"), userName);
    element.appendChild(login);
    roots.save(document, login);
    if (!password.isEmpty())
        saveSessionPassword(passwordKey(), password);
}

void SourceOffSiteInterface::loadSession(QDomDocument&, QDomElement& element)
{
    loggedIn = false;
    QDomElement login = element.isNull() ? QDomElement() : element.firstChildElement(QStringLiteral("Login"));
    if (login.isNull())
        return;
    takeAttribute(login, QStringLiteral("server"), serverName);
    if (login.hasAttribute(QStringLiteral("port")))
        port = login.attribute(QStringLiteral("port")).toInt();
    // A session file travels with the solution: it may name only the server of the user's settings,
    // and its user and database count only with that server.
    EnvironmentSettings* s = settings();
    const QString settingsServer = s ? s->sourceCodeControlSOSServer()->valueText() : QString();
    if (serverName != settingsServer) {
        sourceControlPrompts()->note(QStringLiteral("The SourceOffSite server %1 of the session file is ignored: it is "
                                                    "not the server of the settings. Log in from the Source Control menu.")
                                         .arg(serverName));
        serverName = settingsServer;
        port = s ? s->sourceCodeControlSOSPort()->valueText().toInt() : port;
        return;
    }
    takeAttribute(login, QStringLiteral("database"), database);
    takeAttribute(login, QStringLiteral("user"), userName);
    // The key is taken before the dialog can change the server, so that the comparison below can
    // tell whether the password still belongs to it.
    const PasswordKey stored = passwordKey();
    password = loadSessionPassword(login, stored);
    if (database.isEmpty() || userName.isEmpty())
        return;
    roots.load(login);
    // The stored server is shown before anything is connected to.
    QString server = serverName, portText = QString::number(port);
    if (!sourceControlPrompts()->sosServer(server, portText))
        return;
    serverName = server;
    port = portText.toInt();
    const PasswordKey now = passwordKey();
    // The key's server part holds the port too, so changing 8080 to 8081 alone also replaces the
    // password. Otherwise the password saved for one server would be offered to another.
    if (now.server != stored.server)
        password = passwordStore()->password(now);
    QStringList databases;
    // This step also settles the consent to plain logins, before the login dialog appears.
    if (!readDatabases(databases))
        return;
    QString user = userName, secret = password, chosen = database;
    if (!sourceControlPrompts()->vssLogin(user, secret, {database}, chosen))
        return;
    database = chosen;
    userName = user;
    password = secret;
    // One attempt only, without the loop of login(). The ties loaded above stay in force, whereas
    // login() clears them.
    if (connectToServer() && !loginToServer()) {
        disconnect();
        sosReleaseCipher(&request);
    }
}

// ---- status

void SourceOffSiteInterface::beginStatusQuery()
{
    // A new batch starts with no projects marked as fetched, so each project it touches is queried
    // again once, and later files of that project are answered from the tree.
    dropPicker();
    fetchedProjects.clear();
    inQuery = true;
}

void SourceOffSiteInterface::clearFileFields()
{
    // Resets what belongs to a single command. The connection data, project, code, compress and
    // the cipher state are left alone, so a caller must still set project and code itself.
    request.file = QByteArray();
    request.version = QByteArray();
    request.comment = QByteArray();
    request.label = QByteArray();
    request.name = QByteArray();
    request.shareProject = QByteArray();
    request.localDirectory = QByteArray();
    request.recursive = request.permanent = request.forceGet = request.leaveWritable = 0;
    request.branchAfterShare = 0;
    request.verbose = 0;
}

SOSRequest& SourceOffSiteInterface::projectRequest(const QByteArray& project, int code)
{
    // The result is the shared request, not a copy: use it before the next command refills it. The
    // project must not refer to a field that clearFileFields empties.
    clearFileFields();
    request.project = project;
    request.code = code;
    return request;
}

bool SourceOffSiteInterface::repositoryPath(ProjectElement* element, QString& fullPath, QString& project,
                                            QString& fileName)
{
    // Maps an element to its repository path, asking the user on first need. The map of roots has
    // three states for a solution: no entry means not asked yet, an empty text means declined,
    // anything else is the project it is tied to. Because the question may send queries and add
    // the file, callers must not have filled the request beforehand.
    ProjectElement* solution = rootOwnerOf(element);
    if (!solution)
        return false;
    QString rootText;
    QString full;
    if (roots.find(solution, rootText)) {
        if (rootText.isEmpty())
            return false;
        full = repositoryItemPath(rootText, element);
    } else if (element->kind == ProjectElement::File) {
        return false;
    } else {
        // The picker is kept for further elements until dropPicker, so a batch does not create it
        // again for each one.
        if (!picker)
            picker = sourceControlPrompts()->sosPicker(this);
        if (!pickProjectFor(picker.get(), element->fileInfo().filePath())) {
            // The empty text records the refusal, so later elements of this solution fail quietly
            // instead of asking again.
            roots.add(solution, QString());
            return false;
        }
        const QString chosen = picker->selectedProject();
        const QString name = element->fileInfo().fileName();
        clearFileFields();
        request.project = bytes(chosen);
        request.file = bytes(name);
        request.code = 112;
        if (sosQuery(socket, &root, &request, 205, 0) != 205) {
            if (!sourceControlPrompts()->ask(
                    SourceControlPrompts::WarningYesNo, QString(),
                    chosen + QStringLiteral(" does not contain ") + name + QStringLiteral(" do you want to add it?"))) {
                roots.add(solution, QString());
                return false;
            }
            // addAndCheckOut uses the project and file that were put into the request for the
            // query above.
            addAndCheckOut(element);
        }
        roots.add(solution, chosen);
        full = repositoryItemPath(chosen, element);
    }
    // "$/App/src/main.cpp" splits into project "$/App/src" and file "main.cpp". "$/App.sln" gives
    // "$", which the test below turns into "$/".
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    fullPath = full;
    project = full.left(slash);
    fileName = full.mid(slash + 1);
    // The top project is "$/" in requests.
    if (project == QLatin1String("$"))
        project = QStringLiteral("$/");
    return true;
}

bool SourceOffSiteInterface::fileStatus(ProjectElement* element, QString& repositoryPathText, bool& checkedOut,
                                        bool& different, bool& oldVersion)
{
    if (!loggedIn)
        return false;
    QString full, project, name;
    if (!repositoryPath(element, full, project, name))
        return false;
    // The path is set before the file is known to be on the server. addFiles relies on this: false
    // with a path means the file can be added there, false without one means there is no project
    // for it.
    repositoryPathText = full;
    const QByteArray projectBytes = bytes(project), nameBytes = bytes(name);
    // One query covers a whole project, so further files of it cost no query while the name stays
    // in the set.
    if (!fetchedProjects.contains(project)) {
        clearFileFields();
        request.project = projectBytes;
        request.code = 102;
        sosQuery(socket, &root, &request, 202, 0);
        fetchedProjects << project;
    }
    SOSFileEntry* entry = sosFindFile(root, projectBytes, nameBytes);
    if (!entry)
        return false;
    // Outside a batch the single file is asked for again, so its lock and version are current. The
    // entry is looked up anew because the query can change the tree, and the earlier pointer may
    // no longer be valid.
    if (!inQuery) {
        clearFileFields();
        request.project = projectBytes;
        request.file = nameBytes;
        request.code = 112;
        sosQuery(socket, &root, &request, 205, 0);
        entry = sosFindFile(root, projectBytes, nameBytes);
        if (!entry)
            return false;
    }
    checkedOut = sosLockedByUser(entry->lockedBy, request.userName);
    qint64 stamp = 0;
    // Decided by time, not by content: with a recorded time of 1000, a file stamped 1005 is
    // different and one stamped 1000 is not. When no stamp can be read, the file counts as not
    // different. Likewise, local version 3 against server version 5 is old.
    different = sosLocalTimeStamp(fileBytes(element->path().canonicalPath()), stamp) && entry->localTime < stamp;
    oldVersion = entry->localVersion < entry->serverVersion;
    return true;
}

// ---- commands

bool SourceOffSiteInterface::prepareFileRequest(ProjectElement* element)
{
    // The path comes first because repositoryPath may use the shared request for its own queries;
    // filling the request before it would lose the fields.
    QString full, project, name;
    if (!loggedIn || !repositoryPath(element, full, project, name))
        return false;
    clearFileFields();
    request.project = bytes(project);
    request.file = bytes(name);
    request.localDirectory = fileBytes(element->fileInfo().absolutePath());
    return true;
}

void SourceOffSiteInterface::addFiles(ProjectElement* element, const QString&)
{
    if (!loggedIn)
        return;
    QString path;
    bool checkedOut = false, different = false, oldVersion = false;
    if (fileStatus(element, path, checkedOut, different, oldVersion)) {
        sourceControlPrompts()->information(QStringLiteral("Add To Source Control"),
                                            path + QStringLiteral(" already exists"));
        return;
    }
    QString declined;
    // An entry together with an empty path means that the user declined earlier. Adding the
    // solution itself reopens the question: with the entry removed, fileStatus asks for a project
    // again.
    if (path.isEmpty() && element->kind == ProjectElement::Solution && roots.find(element, declined)) {
        roots.remove(element);
        if (fileStatus(element, path, checkedOut, different, oldVersion)) {
            sourceControlPrompts()->information(QStringLiteral("Add To Source Control"),
                                                path + QStringLiteral(" already exists"));
            return;
        }
    }
    if (path.isEmpty()) {
        // Nothing to add it at: the solution is not tied to a project (or the user declined).
        sourceControlPrompts()->information(
            QStringLiteral("Add To Source Control"),
            element->path().nativePath() + QStringLiteral("\nbelongs to a solution that is not tied to a "
                                                          "SourceOffSite project, so it was not added."));
        return;
    }
    if (!sourceControlPrompts()->ask(SourceControlPrompts::ConfirmYesNo, QStringLiteral("Add To Source Control"),
                                     QStringLiteral("Add ") + element->path().nativePath() + QStringLiteral("\nat ") +
                                         path + QStringLiteral("?")))
        return;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    // Creates each project on the way down, since a parent has to exist before its child. For
    // "$/App/src/main.cpp" the prefix is "$/", then "$/App", then "$/App/src"; the last part is
    // the file name and is left out. After the loop the prefix is the file's own project.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        prefix = i == 0   ? parts[0] + QLatin1Char('/')
                 : i == 1 ? prefix + parts[i]
                          : prefix + QLatin1Char('/') + parts[i];
        clearFileFields();
        request.project = bytes(prefix);
        sosCreateProject(socket, &root, &request);
    }
    clearFileFields();
    request.project = bytes(prefix);
    request.file = bytes(parts.value(parts.size() - 1));
    addAndCheckOut(element);
}

void SourceOffSiteInterface::addAndCheckOut(ProjectElement* element)
{
    // The caller must have set project and file in the request; only the local directory is filled
    // in here. A failed step is shown and the next one still runs, so the user may see several
    // messages.
    request.localDirectory = fileBytes(element->fileInfo().absolutePath());
    if (sosAddFile(socket, &root, &request) != 303)
        showClientError(QStringLiteral("AddFile"));
    if (sosCheckOutFile(socket, &root, &request) != 304)
        showClientError(QStringLiteral("CheckOutFile"));
    // The query refreshes the file's entry in the tree after the add and the check-out, so that a
    // following status sees the new lock.
    request.code = 112;
    if (sosQuery(socket, &root, &request, 205, 0) != 205)
        showClientError(QStringLiteral("GetInfo"));
    setFileWritable(element->fileInfo().absoluteFilePath(), true);
}

void SourceOffSiteInterface::removeFile(ProjectElement* element)
{
    if (prepareFileRequest(element) && sosDelete(socket, &root, &request) != 300)
        showClientError(QStringLiteral("DeleteFile"));
}

void SourceOffSiteInterface::getLatest(ProjectElement* element)
{
    if (!prepareFileRequest(element))
        return;
    request.leaveWritable = 0;
    if (sosGetFile(socket, &root, &request) != 203)
        showClientError(QStringLiteral("GetFile"));
}

QString SourceOffSiteInterface::getTemporaryCopy(ProjectElement* element)
{
    if (!prepareFileRequest(element))
        return QString();
    if (!copies.made() && !copies.make("kelvane-sos"))
        return QString();
    // A directory of its own per copy: the file keeps its name, and no copy replaces another. The
    // copies' directory goes with the provider.
    QByteArray slot = QByteArray::fromStdString(copies.path()) + "/copy-XXXXXX";
    if (!::mkdtemp(slot.data()))
        return QString();
    request.localDirectory = slot;
    request.leaveWritable = 0;
    // The copy is fetched with an empty tree instead of root, so the fetch is not recorded as the
    // working file's local version and time, which fileStatus compares.
    SOSProject* none = nullptr;
    const int answer = sosGetFile(socket, &none, &request);
    const QString path = QFile::decodeName(slot) + QLatin1Char('/') + QString::fromLocal8Bit(request.file);
    if (answer != 203 || !QFileInfo(path).isFile()) {
        showClientError(QStringLiteral("GetFile"));
        return QString();
    }
    // Registered only once the file exists; from then on removeTemporaryCopy accepts the path.
    registerTemporaryCopy(path);
    return path;
}

void SourceOffSiteInterface::checkOut(ProjectElement* element, const QString&, bool replaceLocalCopy)
{
    if (!prepareFileRequest(element))
        return;
    // The check-out comes first: if it is refused, the local file is not replaced.
    if (sosCheckOutFile(socket, &root, &request) != 304) {
        showClientError(QStringLiteral("CheckOutFile"));
        return;
    }
    if (replaceLocalCopy) {
        request.leaveWritable = 1;
        if (sosGetFile(socket, &root, &request) != 203)
            showClientError(QStringLiteral("GetFile"));
    }
}

void SourceOffSiteInterface::undoCheckOut(ProjectElement* element, bool replaceLocalCopy)
{
    if (!prepareFileRequest(element))
        return;
    if (sosUndoCheckOut(socket, &root, &request) != 302)
        showClientError(QStringLiteral("UndoCheckOut"));
    if (replaceLocalCopy) {
        // leaveWritable is 0 here but 1 in checkOut, because after an undo the file is no longer
        // held for editing.
        request.leaveWritable = 0;
        if (sosGetFile(socket, &root, &request) != 203)
            showClientError(QStringLiteral("GetFile"));
    }
}

void SourceOffSiteInterface::checkIn(ProjectElement* element, const QString&)
{
    if (!prepareFileRequest(element))
        return;
    request.leaveWritable = 0;
    if (sosCheckInFile(socket, &root, &request) != 301)
        showClientError(QStringLiteral("CheckInFile"));
}
