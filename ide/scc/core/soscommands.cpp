/*
 * Turns a filled-in SOSRequest into an exchange with the server and carries the outcome into the
 * project cache, the local file's write permission and the printed or stored texts. The commands
 * share one pattern: an Exchange sends the request, a negative code returns at once, and the
 * answer code then decides whether cache and file are touched. sosGetFile and sosCheckOutFile look
 * at the cache first and may finish without fetching or asking. The cached pair of local version
 * and time stamp, written by recordLocalCopy after a transfer, is what sosNeedsGet later relies
 * on.
 */
#include "ide/scc/core/soscommands.h"

#include <sys/stat.h>
#include <cstdio>

#include "ide/scc/core/soscache.h"
#include "ide/scc/core/sosmessage.h"

namespace {

// Adds the header when the text is set; false when it may not be sent.
bool add(SOSMessage* message, const char* name, const QByteArray& value)
{
    // The value is handed on below as a plain pointer without a length, so a zero byte would
    // silently cut it short; such a value is refused instead.
    if (value.contains('\0')) {
        sosSetErrorText("The header %s holds a zero byte and is not sent.\n", name);
        return false;
    }
    // A null value means the header is left out and still counts as success, so the chain in
    // sosBuildRequest goes on. An empty array that is not null is sent as an empty header.
    return value.isNull() || sosAddHeader(&message->headers, name, value.constData()) == 0;
}

// A flag of zero sends no header at all rather than a "No", and counts as success.
bool addFlag(SOSMessage* message, const char* name, int16_t flag, const char* value)
{
    return !flag || sosAddHeader(&message->headers, name, value) == 0;
}

// The part behind the last "/" or "\\", zero bytes kept (a header holding one is refused).
QByteArray baseName(const QByteArray& file)
{
    // Null has to stay null: add() then leaves out the File header, which is how a request about a
    // whole project differs from one about a file.
    if (file.isNull())
        return QByteArray();
    // lastIndexOf gives -1 when nothing is found, so a bare name starts at 0. For "a\b/c.txt" the
    // positions are 1 and 3, and the name starts at 4: "c.txt".
    return file.mid(qMax(file.lastIndexOf('/'), file.lastIndexOf('\\')) + 1);
}

// Directories inside request->file play no part here; the base name is joined to localDirectory
// alone.
QByteArray localPath(const SOSRequest* request)
{
    return sosLocalPath(request->localDirectory.constData(), baseName(request->file).constData());
}

// "<directory>/<file>" or "<file>" for the progress and error texts.
QByteArray shownPath(const SOSRequest* request)
{
    const QByteArray file = baseName(request->file);
    return request->localDirectory.isEmpty() ? file : request->localDirectory + '/' + file;
}

void serverRefused(int code) { sosSetErrorText("Error:  Server response = %d %s\n", code, sosMessageName(code)); }

// Gives null when there is no cache root, so callers test the result. The base name is used here
// as in localPath(), so that the cache entry and the local file go by the same name.
SOSFileEntry* entryOf(SOSProject** root, const SOSRequest* request)
{
    return root && *root ? sosFileAt(*root, request->project, baseName(request->file)) : nullptr;
}

// The local file's stamp and version into the entry; an unreadable file leaves it as it was.
void recordLocalCopy(SOSFileEntry* entry, const SOSRequest* request, int version)
{
    qint64 stamp = 0;
    // Stamp and version change together or not at all, because sosNeedsGet reads them as a pair.
    // Call this only once the local file has its final content.
    if (entry && sosLocalTimeStamp(localPath(request), stamp)) {
        entry->localTime = stamp;
        entry->localVersion = version;
    }
}

void setWritable(const SOSRequest* request)
{
    const QByteArray path = localPath(request);
    // Only the value 1 keeps the file writable; any other value makes it read-only.
    if (request->leaveWritable == 1)
        sosMakeWritable(path.constData());
    else
        sosMakeReadOnly(path.constData());
}

// A missing or non-numeric version gives -1, the value a cache entry uses for "no local copy
// recorded". A copy recorded with it is therefore fetched again next time. " 12 " gives 12, "12a"
// gives -1.
int versionOf(const SOSMessage& answer)
{
    const QByteArray v = sosHeaderValue(&answer.headers, "Version");
    if (v.isNull())
        return -1;
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// Runs one exchange and hands back the answer code (negative on a failed exchange).
struct Exchange {
    SOSMessage answer;
    int code = -1;
    Exchange(int socket, int requestCode, SOSRequest* request, bool sendFile, bool intoFile)
    {
        // A failed exchange replaces the answer code by the negative result, so callers need only
        // the one test for code < 0.
        const int result = sosTransact(socket, requestCode, request, sendFile, intoFile, &answer);
        code = result < 0 ? result : answer.code;
    }
    // Frees the answer on every return path of a command. Header values have to be taken from it
    // while the Exchange is still in scope.
    ~Exchange() { sosResetMessage(&answer); }
    // A copy would share the answer's buffers, and both destructors would then reset them.
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
};

}  // namespace

bool sosLockedByUser(const QByteArray& lockedBy, const QByteArray& userName)
{
    // Without the test for an empty user name, a holder made only of blanks would count as that
    // user after the blanks are dropped.
    if (lockedBy.isNull() || userName.isEmpty())
        return false;
    qsizetype i = 0;
    while (i < lockedBy.size() && lockedBy[i] == ' ')
        ++i;
    // Compares the whole rest, case included: "  ann" matches the user "ann", while "anna" and
    // "ann " do not.
    return lockedBy.mid(i) == userName;
}

bool sosLocalTimeStamp(const QByteArray& path, qint64& stamp)
{
    struct stat st;
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0)
        return false;
    // The cache holds converted times, so the file's own time must take the same conversion before
    // sosNeedsGet compares the two for equality.
    stamp = sosConvertedTime(st.st_mtime);
    return true;
}

bool sosBuildRequest(int code, const SOSRequest* request, SOSMessage* message)
{
    sosResetMessage(message);
    message->code = code;
    // The chain stops at the first header that fails, which leaves the message partly filled; on
    // false it must not be sent.
    const bool ok = add(message, "Project", request->project) && add(message, "File", baseName(request->file)) &&
                    add(message, "Version", request->version) && add(message, "Log", request->comment) &&
                    add(message, "Label", request->label) && addFlag(message, "Recursive", request->recursive, "Yes") &&
                    addFlag(message, "Permanent", request->permanent, "Yes") && add(message, "Name", request->name) &&
                    addFlag(message, "Use-Compression", request->compress, "YES") &&
                    add(message, "Share-Project", request->shareProject) &&
                    addFlag(message, "Branch After Share", request->branchAfterShare, "YES");
    // Header and message field follow the same flag, so that the announced compression and the
    // message's own setting agree.
    if (request->compress)
        message->compress = 1;
    return ok;
}

int sosCreateProject(int socket, SOSProject** root, SOSRequest* request)
{
    Exchange x(socket, 103, request, false, false);
    if (x.code < 0)
        return x.code;
    if (x.code == 300) {
        // The lookup makes missing nodes on its way, so calling it is enough to enter the new
        // project in the cache.
        if (root && *root)
            sosFindProject(*root, request->project);
        std::printf("Project successfully created: %s\n", request->project.constData());
    } else if (x.code == 409) {
        sosSetErrorText("Project not created:  Already Exists\n");
    } else {
        serverRefused(x.code);
    }
    return x.code;
}

int sosAddFile(int socket, SOSProject** root, SOSRequest* request)
{
    Exchange x(socket, 104, request, true, false);
    if (x.code < 0)
        return x.code;
    if (x.code == 300 || x.code == 303) {
        // A file just added starts at version 1, so the version is set here and not read from the
        // answer.
        recordLocalCopy(entryOf(root, request), request, 1);
        std::printf("File successfully added: %s\n", baseName(request->file).constData());
    } else if (x.code == 409) {
        sosSetErrorText("File not added:  Already Exists\n");
    } else {
        sosSetErrorText("Error adding file: %s\tServer response = %d %s\n", baseName(request->file).constData(), x.code,
                        sosMessageName(x.code));
    }
    return x.code;
}

int sosNeedsGet(int socket, SOSRequest* request, SOSProject** root, const QByteArray& project, const QByteArray& file,
                const QByteArray& directory)
{
    // Without a cache there is no record that could prove the local copy current, so the file is
    // fetched.
    if (request->forceGet == 1 || !root || !*root)
        return 1;
    SOSFileEntry* entry = sosFileAt(*root, project, file);
    // The tests that need no network come first; the server is asked only when a complete record
    // exists and the local file still matches it.
    if (!entry || entry->localVersion == -1 || entry->localTime == 0)
        return 1;
    qint64 stamp = 0;
    // Any difference counts, older as well as newer, and so does a file whose status cannot be
    // read.
    if (!sosLocalTimeStamp(sosLocalPath(directory.constData(), file.constData()), stamp) || stamp != entry->localTime)
        return 1;
    // Works on a copy so that the caller's request keeps its own project and file.
    SOSRequest copy = *request;
    copy.cipher = request->cipher;
    copy.project = project;
    copy.file = file;
    Exchange x(socket, 112, &copy, false, false);
    // A failed question counts as "fetch"; the caller's own exchange then shows whether the
    // connection still works.
    if (x.code < 0)
        return 1;
    // Only fills a gap: a holder already in the cache is not replaced here.
    if (entry->lockedBy.isNull())
        entry->lockedBy = sosHeaderValue(&x.answer.headers, "Locked-By");
    // With 7 cached, an answer of "7" gives 0 and "8" gives 1. A missing version reads as -1,
    // which cannot equal the cached version because -1 was ruled out above, so the file is
    // fetched.
    return versionOf(x.answer) != entry->localVersion ? 1 : 0;
}

int sosGetFile(int socket, SOSProject** root, SOSRequest* request)
{
    const QByteArray file = baseName(request->file);
    if (!sosNeedsGet(socket, request, root, request->project, file, request->localDirectory)) {
        if (request->verbose)
            std::printf("File already up to date: %s\n", shownPath(request).constData());
        // The write permission is applied even when nothing was fetched, and the code is that of a
        // real fetch, so callers see one kind of success.
        setWritable(request);
        return 203;
    }
    Exchange x(socket, 105, request, false, true);
    if (x.code < 0)
        return x.code;
    if (x.code != 203) {
        serverRefused(x.code);
        return x.code;
    }
    // The exchange has already written the file, so the stamp taken here is that of the new copy.
    // The holder is overwritten even with null, since an absent header means nobody was reported.
    if (SOSFileEntry* entry = entryOf(root, request)) {
        recordLocalCopy(entry, request, versionOf(x.answer));
        entry->lockedBy = sosHeaderValue(&x.answer.headers, "Locked-By");
    }
    if (request->verbose)
        std::printf("Got file: %s\n", shownPath(request).constData());
    // Changing permissions does not alter the modification time, so the stamp recorded above stays
    // valid.
    setWritable(request);
    return 203;
}

int sosCheckOutFile(int socket, SOSProject** root, SOSRequest* request)
{
    SOSFileEntry* entry = entryOf(root, request);
    if (entry && sosLockedByUser(entry->lockedBy, request->userName)) {
        std::printf("File already locked: %s\n", shownPath(request).constData());
        return 304;
    }
    Exchange x(socket, 106, request, false, false);
    if (x.code < 0)
        return x.code;
    // Both success codes are returned as 304, the same value the shortcut through the cache gives.
    if (x.code == 300 || x.code == 304) {
        std::printf("Checked out file: %s\n", shownPath(request).constData());
        if (entry)
            entry->lockedBy = request->userName;
        return 304;
    }
    serverRefused(x.code);
    return x.code;
}

int sosUndoCheckOut(int socket, SOSProject**, SOSRequest* request)
{
    Exchange x(socket, 107, request, false, false);
    if (x.code < 0)
        return x.code;
    if (x.code == 300 || x.code == 302)
        std::printf("Unlocked file %s, now replacing local copy ...\n", baseName(request->file).constData());
    else
        serverRefused(x.code);
    return x.code;
}

int sosCheckInFile(int socket, SOSProject** root, SOSRequest* request)
{
    Exchange x(socket, 110, request, true, false);
    if (x.code < 0)
        return x.code;
    if (x.code == 300 || x.code == 301) {
        // The server's new version now belongs to the content on disk, so the next sosNeedsGet can
        // find the copy current.
        recordLocalCopy(entryOf(root, request), request, versionOf(x.answer));
        setWritable(request);
        std::printf("File %s successfully checked in.\n", baseName(request->file).constData());
    } else if (x.code == 402) {
        sosSetErrorText("File Not Checked In:  You do not have this file checked out.\n");
    } else {
        serverRefused(x.code);
    }
    return x.code;
}

int sosDelete(int socket, SOSProject** root, SOSRequest* request)
{
    Exchange x(socket, 113, request, false, false);
    if (x.code < 0)
        return x.code;
    if (x.code != 300) {
        serverRefused(x.code);
        return x.code;
    }
    if (root && *root) {
        if (SOSProject* node = sosFindProject(*root, request->project)) {
            // A null file name means the request was for the whole project. For "$/" the parent is
            // null, and the cache keeps its root.
            if (!request->file.isNull())
                sosRemoveFileEntry(node, sosFileEntry(node, baseName(request->file)));
            else
                sosRemoveSubproject(node->parent, node);
        }
    }
    std::printf(request->file.isNull() ? "Project successfully deleted.\n" : "File successfully deleted.\n");
    return 300;
}

int sosQuery(int socket, SOSProject** root, SOSRequest* request, int expectedCode, short print)
{
    Exchange x(socket, request->code, request, false, false);
    if (x.code < 0)
        return x.code;
    if (x.code != expectedCode) {
        serverRefused(x.code);
        return x.code;
    }
    SOSProject* node = nullptr;
    if (root) {
        const QByteArray body(x.answer.body.data ? x.answer.body.data : "", x.answer.body.length);
        switch (request->code) {
        case 101: {
            // For a first request below the root, the whole tree is fetched beforehand so that the
            // node gets its surroundings. The nested call finds *root set and asks for "$/", so it
            // goes no deeper than one level.
            if (!*root) {
                *root = sosNewProject("$/");
                if (request->project != "$/") {
                    SOSRequest whole = *request;
                    whole.project = "$/";
                    sosQuery(socket, root, &whole, 201, 0);
                }
            }
            node = sosFindProject(*root, request->project);
            // The tree starts behind the first line; a body without a line feed merges nothing and
            // is not an error.
            qsizetype offset = body.indexOf('\n');
            if (node && offset >= 0) {
                ++offset;
                // Gives -1 although the exchange itself succeeded; what was read before the
                // malformed spot stays in the cache.
                if (!sosReadProjectTree(body, node, offset)) {
                    sosSetErrorText("The server's project tree for %s is malformed.\n", request->project.constData());
                    return -1;
                }
            }
            break;
        }
        case 112: {
            if (!*root)
                break;
            SOSFileEntry* entry = sosFileAt(*root, request->project, baseName(request->file));
            if (!entry)
                return -1;
            // Date and version keep their cached values when the answer lacks them, while the
            // holder is always replaced, because its absence is itself the news.
            const QByteArray date = sosHeaderValue(&x.answer.headers, "Date");
            if (!date.isNull())
                entry->serverDate = sosParseDate(date.constData());
            if (!sosHeaderValue(&x.answer.headers, "Version").isNull())
                entry->serverVersion = versionOf(x.answer);
            entry->lockedBy = sosHeaderValue(&x.answer.headers, "Locked-By");
            break;
        }
        case 102:
            if (*root && (node = sosFindProject(*root, request->project)))
                sosMergeFileList(node, body.constData(), body.size());
            break;
        default: break;
        }
    }
    if (print == 1) {
        if (expectedCode == 201) {
            sosPrintTree(node, 0);
        } else {
            // The first letter selects the label: V, D, and otherwise the lock holder. Headers the
            // answer lacks print nothing.
            for (const char* name : {"Version", "Date", "Locked-By"}) {
                const QByteArray value = sosHeaderValue(&x.answer.headers, name);
                if (!value.isNull())
                    std::printf(name[0] == 'V'   ? "Version: %s\n"
                                : name[0] == 'D' ? "Remote Date: %s\n"
                                                 : "Locked By: %s\n",
                                value.constData());
            }
            std::printf("%s\n", x.answer.body.data ? x.answer.body.data : "");
        }
    }
    return x.code;
}
