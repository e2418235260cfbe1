/*
 * Carries out source control requests by running the cvs program in the directory of the file
 * concerned. The commands go through runCvs, which builds the argument list, checks the CVSROOT
 * and turns a program that cannot start into a logout. The login and session methods set that root
 * and keep its password out of the session document, while status answers come from a cache with
 * one entry per directory. Commands that may delete or revert a working file copy it first, and
 * failures reach the user through the prompts object.
 */
#include "ide/scc/core/cvsinterface.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "core/settings/secret_store.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "ide/scc/core/cvsroot.h"
#include "ide/scc/core/prompts.h"
#include "ide/scc/core/scc_limits.h"

namespace {

// May give null, so each use in this file tests the pointer before reading a setting.
EnvironmentSettings* settings() { return EnvironmentSettings::instance(); }

QString workingPath(ProjectElement* element) { return element->fileInfo().absoluteFilePath(); }

// A copy of the file under a name no file has ("<file><suffix>", then "<file><suffix>.1", ...):
// the copy never replaces anything. Empty when none could be made.
QString backUp(const QString& path, const QString& suffix)
{
    // The number of tries is bounded, so a directory full of old backups ends in an empty result
    // instead of an endless search.
    for (int n = 0; n < kMaxBackupNameTries; ++n) {
        const QString name = path + suffix + (n ? QStringLiteral(".%1").arg(n) : QString());
        // exists() follows links and is false for a dangling one; the second test keeps such a
        // name from being taken as free.
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        // QFile::copy refuses to overwrite, so a name that appears after the test above makes the
        // copy fail and leaves that file alone.
        if (QFile::copy(path, name))
            return name;
        if (QFileInfo::exists(name))
            continue;  // taken meanwhile
        // The copy failed although the name is still free, so another suffix would not help.
        return QString();
    }
    return QString();
}

// Puts the backup back over the working file; false (the backup stays) when it cannot.
bool putBack(const QString& backup, const QString& path)
{
    // The backup lies beside the working file, so this is a rename within one directory: it
    // replaces the target in one step and the backup name disappears.
    return ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(path).constData()) == 0;
}

QString notPutBack(const QString& backup)
{
    return QStringLiteral("The working file could not be put back; its copy is ") + backup;
}

}  // namespace

CVSInterface::CVSInterface() = default;

CVSInterface::~CVSInterface() { cache.clear(); }

// Without settings the edit commands count as unsupported.
bool CVSInterface::editSupported() const
{
    return settings() && settings()->sourceCodeControlCVSEditSupported()->boolValue();
}

bool CVSInterface::checkOutSupported() { return editSupported(); }

// Names the store entry for a root's password. With server host, port 2401, path /cvs and user dev
// the key is "CVS", "host:2401", "/cvs", "dev"; without a port the server is just "host". The
// password is no part of the key, so saving and looking up meet at the same entry.
PasswordKey CVSInterface::passwordKeyOf(const QString& cvsRoot)
{
    const CvsRoot r = parseCvsRoot(cvsRoot);
    const QString server = r.port.isEmpty() ? r.host : r.host + QLatin1Char(':') + r.port;
    return {QStringLiteral("CVS"), server, r.path, r.user};
}

// ---- session and login

void CVSInterface::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement login = document.createElement(QStringLiteral("Login"));
    // Only the public part goes into the document; the password, if the root holds one, goes to
    // the password store under the key of that public part.
    const CredentialText split = splitCredential(root);
    login.setAttribute(QStringLiteral("CVSRoot"), split.publicText);
    element.appendChild(login);
    if (!split.password.isEmpty())
        saveSessionPassword(passwordKeyOf(split.publicText), split.password);
}

// Gives the first line of CVS/Root, trimmed. An empty directory name, or a file that cannot be
// read within the size limit, gives an empty string.
QString CVSInterface::workingCopyRoot(const QString& directory)
{
    QByteArray bytes;
    if (directory.isEmpty() || !readWholeFile(directory + QStringLiteral("/CVS/Root"), bytes, kMaxCvsRootFileBytes))
        return QString();
    const qsizetype end = bytes.indexOf('\n');
    return QString::fromLocal8Bit(end < 0 ? bytes : bytes.left(end)).trimmed();
}

// Compares roots without their passwords, so a password that differs or is absent does not matter.
// An empty root is allowed, as it names no server.
bool CVSInterface::sessionRootAllowed(const QString& text, const QString& directory)
{
    const QString given = splitCredential(text).publicText;
    if (given.isEmpty())
        return true;
    const QString setting = settings() ? settings()->sourceCodeControlCVSRoot()->valueText() : QString();
    // The given text is not empty at this point, so an unset setting or an unreadable CVS/Root
    // cannot match it.
    return given == splitCredential(setting).publicText || given == splitCredential(workingCopyRoot(directory)).publicText;
}

void CVSInterface::loadSession(QDomDocument&, QDomElement& element)
{
    // A session without a Login element changes neither the root nor the login state.
    const QDomElement login = element.isNull() ? QDomElement() : element.firstChildElement(QStringLiteral("Login"));
    if (login.isNull())
        return;
    QString text = login.attribute(QStringLiteral("CVSRoot"));
    // A session file travels with the solution: it may not choose the server cvs connects to.
    const ProjectSystem* projects = ProjectSystem::instance();
    const QString solution = projects ? projects->solutionFilePath() : QString();
    // With no solution open the directory stays empty, workingCopyRoot then gives nothing, and
    // only the root from the settings can match.
    const QString directory = solution.isEmpty() ? QString() : QFileInfo(solution).absolutePath();
    if (!sessionRootAllowed(text, directory)) {
        sourceControlPrompts()->note(
            QStringLiteral("The CVSROOT %1 of the session file is ignored: it is neither the working copy's "
                           "CVS/Root nor the CVSROOT of the settings. cvs takes the working copy's own.")
                .arg(maskCredential(splitCredential(text).publicText)));
        // Loading goes on with an empty root; for that runCvs passes no -d option, and cvs reads
        // the root from the working copy.
        text.clear();
    }
    const CredentialText split = splitCredential(text);
    if (!split.password.isEmpty()) {
        // Written before passwords left the session: moved to the store, left out of the next save.
        saveSessionPassword(passwordKeyOf(split.publicText), split.password);
    } else if (text.contains(QLatin1Char('@'))) {
        // An @ means the root names a user, so the password is fetched under the key that
        // saveSession used. A root without one is taken as it stands.
        text = joinCredential(text, passwordStore()->password(passwordKeyOf(text)));
    }
    // A refused root leaves both the previous root and the previous login state in place.
    if (acceptRoot(text, QStringLiteral("CVS Login")))
        loggedIn = true;
}

// The member root changes only when the text passes the check; otherwise the user sees the reason
// with the password masked.
bool CVSInterface::acceptRoot(const QString& text, const QString& caption)
{
    QString reason;
    if (!isSafeCvsRoot(text, &reason)) {
        sourceControlPrompts()->information(
            caption, QStringLiteral("The CVSROOT %1 is refused: %2.").arg(maskCredential(text), reason));
        return false;
    }
    root = text;
    return true;
}

void CVSInterface::login()
{
    // The root from the settings is stored before the dialog opens. After a cancelled dialog, or
    // an entry that is refused, root therefore holds the settings' value and loggedIn is false.
    root = settings() ? settings()->sourceCodeControlCVSRoot()->valueText() : QString();
    QString edited = root;
    if (!sourceControlPrompts()->cvsLogin(edited)) {
        loggedIn = false;
        return;
    }
    loggedIn = acceptRoot(edited, QStringLiteral("CVS Login"));
}

// Only the flag changes; root is kept.
void CVSInterface::logout() { loggedIn = false; }

// Starts a round of status questions with an empty cache. While inBatch is set, lookupStatus
// answers from the directory's cached listing: ten files in one directory cost a single status run
// instead of one for each file.
void CVSInterface::beginStatusQuery()
{
    cache.clear();
    inBatch = true;
}

// ---- running cvs

int CVSInterface::runCvs(const QString& command, const QStringList& globalOptions, const QStringList& commandOptions,
                         const QString& workingDirectory, const QString& file, QStringList& out, QStringList& err,
                         const QByteArray* input, QByteArray* output)
{
    // The results are emptied before anything can fail, so an early return never leaves the lines
    // of a previous command with the caller.
    out.clear();
    err.clear();
    if (output)
        output->clear();
    const QString program = settings() ? settings()->sourceCodeControlCVSExecutable()->valueText() : QString();
    QStringList arguments{program};
    if (!root.isEmpty())
        arguments << QStringLiteral("-d") << root;
    // cvs takes global options before the command name and command options after it. A search by
    // findControlledDirectory gives: program, -d root, -n -q, update, -l. The -- added below ends
    // the options, so a file name that starts with a dash is still read as a name.
    arguments << globalOptions << command << commandOptions;
    if (!file.isEmpty())
        arguments << QStringLiteral("--") << file;
    QString reason;
    // Checked again for each run, because login also puts the settings' value into root without
    // going through acceptRoot. A refusal starts nothing, and the login state stays.
    if (!isSafeCvsRoot(root, &reason)) {
        sourceControlPrompts()->information(
            QString(), QStringLiteral("The CVSROOT %1 is refused: %2.").arg(maskCredential(root), reason));
        return CvsRunner::kNotStarted;
    }
    // A missing directory is a failed command, not a program that cannot start (which logs out).
    if (!workingDirectory.isEmpty() && !QFileInfo(workingDirectory).isDir()) {
        // The message is placed in err so that callers which pass it to reportFailure have
        // something to show.
        err << QStringLiteral("the directory %1 does not exist").arg(workingDirectory);
        return 1;
    }
    ++runs;
    CvsRunResult result = cvs.run(arguments, workingDirectory, input);
    if (result.status == CvsRunner::kNotStarted) {
        sourceControlPrompts()->information(QString(), QStringLiteral("failed to start process ") + program);
        // A program that cannot start ends the login. Any other failure comes back as its status
        // with the lines cvs wrote.
        loggedIn = false;
        return CvsRunner::kNotStarted;
    }
    out = std::move(result.outputLines);
    err = std::move(result.errorLines);
    if (output)
        *output = std::move(result.output);
    return result.status;
}

// Runs in the file's own directory with the bare file name, since cvs looks for its CVS
// administration directory there.
int CVSInterface::runCvsForFile(const QString& command, const QStringList& globalOptions,
                                const QStringList& commandOptions, ProjectElement* element, QStringList& out,
                                QStringList& err, const QByteArray* input, QByteArray* output)
{
    const QFileInfo& info = element->fileInfo();
    return runCvs(command, globalOptions, commandOptions, info.absolutePath(), info.fileName(), out, err, input,
                  output);
}

// The message starts with the file's native path, followed by the error lines, one below the
// other.
void CVSInterface::reportFailure(const QString& title, ProjectElement* element, const QStringList& err) const
{
    QString text = element->path().nativePath() + QLatin1Char('\n') + err.join(QLatin1Char('\n'));
    // cvs may quote the CVSROOT it was given: its password is not shown.
    if (!splitCredential(root).password.isEmpty())
        text.replace(root, maskCredential(root));
    sourceControlPrompts()->information(title, text);
}

// Climbs from the given directory towards the root until cvs accepts one. The parameter is both
// input and result and changes only on success. The -n option makes update report without touching
// files, and -l keeps it out of subdirectories.
bool CVSInterface::findControlledDirectory(QString& directory)
{
    QDir dir(directory);
    for (;;) {
        QStringList out, err;
        // cvs also answers for a plain directory that holds working copies: only a working
        // directory of its own is asked.
        if (QFileInfo(dir.filePath(QStringLiteral("CVS/Entries"))).isFile() &&
            runCvs(QStringLiteral("update"), {QStringLiteral("-n"), QStringLiteral("-q")}, {QStringLiteral("-l")},
                   dir.absolutePath(), QString(), out, err) == 0) {
            directory = dir.absolutePath();
            return true;
        }
        // Ends the climb at the file system root, and also when the parent directory does not
        // exist.
        if (dir.isRoot() || !dir.cdUp())
            return false;
    }
}

// ---- status

const CVSFileStatus* CVSInterface::lookupStatus(ProjectElement* element)
{
    // Has three cases: a directory not yet in the cache is listed whole, a directory that failed
    // before gives null, and a known one is refreshed for this file alone unless a batch is
    // running.
    const QFileInfo& info = element->fileInfo();
    const QString directory = info.absolutePath();
    const QString name = info.fileName();
    QStringList out, err;
    auto found = cache.find(directory);
    if (found == cache.end()) {
        if (runCvs(QStringLiteral("status"), {}, {QStringLiteral("-l")}, directory, QString(), out, err) != 0) {
            // The null entry remembers the failure, so later questions about this directory run no
            // cvs until beginStatusQuery empties the cache.
            cache.emplace(directory, nullptr);
            return nullptr;
        }
        auto status = std::make_unique<CVSDirectoryStatus>();
        parseStatus(*status, out);
        // Editors are merged into the status just parsed. If this run fails, the status is still
        // used without them.
        if (editSupported() &&
            runCvs(QStringLiteral("editors"), {}, {QStringLiteral("-l")}, directory, QString(), out, err) == 0)
            parseEditors(directory, *status, out);
        found = cache.emplace(directory, std::move(status)).first;
    } else if (!found->second) {
        return nullptr;
    } else if (!inBatch) {
        CVSDirectoryStatus& status = *found->second;
        // When the refresh fails, the status from the earlier run stays in the cache and is
        // returned.
        if (runCvs(QStringLiteral("status"), {}, {QStringLiteral("-l")}, directory, name, out, err) == 0) {
            parseStatus(status, out);
            if (editSupported() && runCvs(QStringLiteral("editors"), {}, {}, directory, name, out, err) == 0)
                parseEditors(directory, status, out);
        }
    }
    // The pointer leads into the cache, so a later lookup or a cleared cache can make it stale;
    // fileStatus copies the fields at once. A name cvs did not list gives null.
    const auto entry = found->second->constFind(name);
    return entry == found->second->constEnd() ? nullptr : &*entry;
}

bool CVSInterface::fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut, bool& different,
                              bool& oldVersion)
{
    const CVSFileStatus* status = lookupStatus(element);
    // False means the status is unknown, and the output parameters keep the caller's values.
    if (!status)
        return false;
    repositoryPath = status->repositoryPath;
    checkedOut = status->checkedOut;
    different = status->different;
    oldVersion = status->oldVersion;
    return true;
}

// ---- commands

void CVSInterface::addFiles(ProjectElement* element, const QString& comment)
{
    const QFileInfo& info = element->fileInfo();
    QString controlled = info.absolutePath();
    // Moves controlled up to the nearest directory that is already a working directory; what lies
    // between it and the file still has to be added.
    if (!findControlledDirectory(controlled)) {
        reportFailure(QStringLiteral("Add To Source Control"), element,
                      {QStringLiteral(" is not in a CVS controlled directory hierarchy")});
        return;
    }
    QStringList components;
    QString relative;
    // With controlled at /w and the file /w/src/io/a.s43, the components are src, io and a.s43,
    // and the loop adds src, src/io and src/io/a.s43.
    if (ProjectSystem::relativeDirectory(controlled, info.absolutePath(), relative))
        components = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts) << info.fileName();
    QString path;
    QStringList out, err;
    for (const QString& component : components) {
        // Goes from the top down, as cvs can add an entry only when the directory that holds it is
        // already under its control.
        path = path.isEmpty() ? component : path + QLatin1Char('/') + component;
        if (runCvs(QStringLiteral("add"), {}, {}, controlled, path, out, err) != 0) {
            reportFailure(QStringLiteral("Add To Source Control (cvs add)"), element, err);
            // Stops at the first failure; directories added before it stay added.
            return;
        }
    }
    // Directories enter the repository with the add itself, but a file does so only with this
    // commit.
    if (runCvsForFile(QStringLiteral("commit"), {}, {QStringLiteral("-m"), comment}, element, out, err) != 0)
        reportFailure(QStringLiteral("Add To Source Control (cvs commit)"), element, err);
}

void CVSInterface::removeFile(ProjectElement* element)
{
    const QString path = workingPath(element);
    QString backup;
    // backup stays empty when there is no working file, and the last step then has nothing to put
    // back. When a file exists but cannot be copied, cvs is not run at all.
    if (QFileInfo::exists(path) && (backup = backUp(path, QStringLiteral(".removed"))).isEmpty()) {
        reportFailure(QStringLiteral("Remove From Source Control"), element,
                      {QStringLiteral("The working file could not be backed up, so it was not removed.")});
        return;
    }
    QStringList out, err;
    // The -f option makes cvs delete the working file itself, which is why the copy above has to
    // exist first. The commit runs only after a successful remove, and its empty -m text keeps cvs
    // from opening an editor.
    if (runCvsForFile(QStringLiteral("remove"), {}, {QStringLiteral("-f")}, element, out, err) != 0)
        reportFailure(QStringLiteral("Remove From Source Control (cvs remove)"), element, err);
    else if (runCvsForFile(QStringLiteral("commit"), {}, {QStringLiteral("-m"), QString()}, element, out, err) != 0)
        reportFailure(QStringLiteral("Remove From Source Control (cvs commit)"), element, err);
    // The working file stays whatever cvs did.
    if (!backup.isEmpty() && !putBack(backup, path))
        reportFailure(QStringLiteral("Remove From Source Control"), element, {notPutBack(backup)});
}

// An update merges repository changes into the working file, so local edits are kept or marked as
// conflicts.
void CVSInterface::getLatest(ProjectElement* element)
{
    QStringList out, err;
    if (runCvsForFile(QStringLiteral("update"), {}, {}, element, out, err) != 0)
        reportFailure(QStringLiteral("Get Latest (cvs update)"), element, err);
}

bool CVSInterface::makePrivateDirectory()
{
    // Made at the first request and shared by later copies; make is not called again once the
    // directory exists.
    return copies.made() || copies.make("kelvane-cvs");
}

QString CVSInterface::getTemporaryCopy(ProjectElement* element)
{
    QStringList out, err;
    QByteArray bytes;
    // The -p option sends the repository's text to standard output and leaves the working file
    // alone. The raw bytes are used, not the split lines, so line endings and a missing last
    // newline survive.
    if (runCvsForFile(QStringLiteral("update"), {}, {QStringLiteral("-p")}, element, out, err, nullptr, &bytes) !=
        0) {
        reportFailure(QStringLiteral("Get Temporary (cvs update)"), element, err);
        return QString();
    }
    if (!makePrivateDirectory())
        return QString();
    // mkstemp writes the chosen name into this buffer, so it must be modifiable: main.s43.XXXXXX
    // might become main.s43.a1B2c3. It creates a new file, so several copies of one file can exist
    // side by side.
    QByteArray name = QFile::encodeName(QString::fromStdString(copies.path()) + QLatin1Char('/') +
                                        element->fileInfo().fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return QString();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the data; done moves on by what was taken and the loop
        // offers the rest. An interrupted call is repeated, and any other failure leaves done
        // short of the size.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // Closing can report a write error that came late, so its result counts too. An empty file
    // passes with done and size both 0.
    const bool closed = ::close(fd) == 0;
    if (done != bytes.size() || !closed) {
        ::unlink(name.constData());
        return QString();
    }
    const QString path = QFile::decodeName(name);
    // Only a complete copy is registered; a partial one has been deleted above.
    registerTemporaryCopy(path);
    return path;
}

// Runs cvs edit, which makes the working file writable and announces the user as an editor. The
// comment and the flag are not used.
void CVSInterface::checkOut(ProjectElement* element, const QString&, bool)
{
    QStringList out, err;
    if (runCvsForFile(QStringLiteral("edit"), {}, {}, element, out, err) != 0)
        reportFailure(QStringLiteral("Checkout (cvs edit)"), element, err);
}

void CVSInterface::undoCheckOut(ProjectElement* element, bool)
{
    const QString path = workingPath(element);
    QString backup;
    // The same precaution as in removeFile: unedit replaces a changed file with its unedited text,
    // so without a copy nothing is undone.
    if (QFileInfo::exists(path) && (backup = backUp(path, QStringLiteral(".unedit"))).isEmpty()) {
        reportFailure(QStringLiteral("Undo Checkout (cvs unedit)"), element,
                      {QStringLiteral("The working file could not be backed up, so its check-out was not undone.")});
        return;
    }
    // unedit asks whether to revert a changed file; the answer is yes.
    const QByteArray yes("y\n");
    QStringList out, err;
    if (runCvsForFile(QStringLiteral("unedit"), {}, {}, element, out, err, &yes) != 0) {
        reportFailure(QStringLiteral("Undo Checkout (cvs unedit)"), element, err);
        // unedit may have failed after it touched the file, so the copy goes back and the user's
        // changes are kept.
        if (!backup.isEmpty() && !putBack(backup, path))
            reportFailure(QStringLiteral("Undo Checkout (cvs unedit)"), element, {notPutBack(backup)});
        return;
    }
    // After success the reverted file is the wanted result and the copy has no further use.
    if (!backup.isEmpty())
        QFile::remove(backup);
}

void CVSInterface::checkIn(ProjectElement* element, const QString& comment)
{
    QStringList out, err;
    if (runCvsForFile(QStringLiteral("commit"), {}, {QStringLiteral("-m"), comment}, element, out, err) != 0) {
        reportFailure(QStringLiteral("Checkin (cvs commit)"), element, err);
        // A failed commit leaves the check-out in place, so the user can go on editing and try
        // again.
        return;
    }
    // The file now equals its committed revision, so unedit has no changes to ask about and,
    // unlike in undoCheckOut, gets no answer as input.
    if (editSupported() && runCvsForFile(QStringLiteral("unedit"), {}, {}, element, out, err) != 0)
        reportFailure(QStringLiteral("Checkin (cvs unedit)"), element, err);
}
