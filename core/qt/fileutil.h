#pragma once
// Files, processes and the platform: checked writes, copies that keep times and modes, the compressed
// package format, child programs from argument vectors, the installation and temporary directories,
// dynamic libraries. Failures are results (false, -1, null), never exceptions.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

class QObject;

// Where writing needs the user's word: the IDE installs dialogs, console programs keep the default,
// which answers yes (a tool writes where it was told to).
class FileWriteQuestions {
public:
    virtual ~FileWriteQuestions() = default;
    virtual bool confirmOverwrite(const QString& fileName) = 0;
    virtual bool confirmCreateDirectory(const QString& directory) = 0;
    virtual void reportCannotCreateDirectory(const QString& directory) = 0;
};
void setFileWriteQuestions(FileWriteQuestions* questions);  // null restores the default
FileWriteQuestions* fileWriteQuestions();

bool confirmFileWrite(const QString& fileName, QIODevice::OpenMode mode);
bool makePath(QDir dir);

namespace QTx {
// A file that asks before it is opened for writing over an existing file or into a missing directory.
class QCheckedFile : public QFile {
public:
    explicit QCheckedFile(const QString& name) : QFile(name) {}
    ~QCheckedFile() override = default;
    bool open(OpenMode mode) override;
};
}  // namespace QTx

// Copies one file keeping times and permissions. The copy is written beside the destination and
// renamed over it, so a failure leaves no partial file; copying a file onto itself is refused. As
// with opening the destination for writing, a symbolic link is written through and an existing
// file we may not write is refused (here and in writeFileData).
// `reason` (when given) gets the system's text for a copy that failed. `replaceReadOnly`: a read-only
// destination file is replaced too, but never a read-only file a link names (OutputFile::Options).
bool copyFile(const QString& source, const QString& destination, QString* reason = nullptr,
              bool replaceReadOnly = false);
bool copyFileWithAttributes(const char* source, char* buffer, int bufferSize, const char* destination,
                            std::string* reason = nullptr, bool replaceReadOnly = false);
bool removeFile(const QString& path);
// Whether `directory`/`relative` stays inside the directory when every symbolic link on the way that
// exists is followed; a link that names nothing (a write would follow it anywhere) does not. The
// relative path holds no "." or ".." components.
bool pathStaysInside(const QString& directory, const QString& relative);
// Whether the file `path` names, as the system resolves it (every link, "." and ".."), lies inside
// `directory` (resolved the same way). A path that names nothing is taken as written, its "." and
// ".." removed.
bool resolvesInside(const QString& directory, const QString& path);
// True when both are regular files of the same size and bytes.
bool sameFileContents(const QString& first, const QString& second);
bool setFileWritable(const QString& path, bool writable);
// The modification time's UTC calendar read back as local standard time (what packages store); 0 on failure.
qint64 fileModificationTime(const QString& path);
// The time to give a file so that fileModificationTime reads it back as `modificationTime`.
qint64 fileSystemTime(qint64 modificationTime);
// The bytes as the whole file, through the one output writer (QSaveFile commits a file whose last
// write was cut short): on any failure the old file stays as it was. `reason` (when given) gets the
// system's text for a file that could not be made or written.
enum class FileWrite { Written, CantCreate, WriteFailed };
FileWrite writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
// The same, where an existing file we may not write is replaced too (its directory must be writable):
// the new file is made whole in a private directory beside it, then renamed over it, so nothing of
// the old file goes before the new one is complete.
FileWrite replaceWholeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
// As writeWholeFile, for a file of the program's own, written without the user naming it (a session, a
// solution saved again, a cache, a record): a symbolic link or a file that is not regular under the
// name is refused and left as it is, so that nothing is written through it ("it is a symbolic link").
FileWrite writeOwnFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
// Writes a whole new file (owner read/write, or read-only) with the given time; false on any failure.
bool writeFileData(const QString& path, qint64 length, const char* data, bool makeReadOnly, qint64 time);

// The compressed package form: 7A F4 31 B2 01 00 00 00, then qCompress output.
bool isCompressedFile(const QString& path);
bool compressFile(const QString& source, const QString& destination);
bool uncompressFile(const QString& source, const QString& destination);

// The command line of a child process as text, for display and logs only.
QString commandLineText(const QStringList& arguments);
// Starts arguments[0] with the rest as its arguments (no shell): -1 when it cannot be started, the exit
// status when waiting (128 + n for a signal), 0 otherwise. An empty workingDirectory keeps ours.
int runProcess(const QStringList& arguments, bool wait, const QString& workingDirectory, bool detached);
// The words a child process is started with: the program as a file name, its arguments in the local
// 8-bit encoding.
std::vector<std::string> childWords(const QStringList& arguments);
// "mailto:" with every field percent-encoded; empty when the address could pass for an option.
QString mailToUrl(const QString& address, const QString& subject, const QString& body);
bool openMailTo(const QString& address, const QString& subject, const QString& body);
// Starts the browser (a program path or name, as the environment option holds it) with the address as
// its one argument, detached and not waited for. False when it cannot start, or when the address
// is empty or begins with "-" and so could pass for one of the browser's options.
bool openWebBrowser(const QString& browser, const QString& address);

QString installDirectory();
QString applicationFilePath();
QString applicationDirPath();
QString tempDirectory();
void sleepMilliseconds(int milliseconds);
void beep();

void* loadLibrary(const QString& fileName);  // absolute paths only
void* resolveSymbol(void* library, const QString& symbol);
bool unloadLibrary(void* library);

// The session file of a solution file: its directory, its complete base name and ".kvs". The IDE
// keeps the solution's session there; a build must never write it.
QString solutionSessionFile(const QString& solutionFile);
// How a text file's bytes are read, one rule for every reader: bytes that are all valid UTF-8 are
// UTF-8, and a byte-order mark they begin with is no character of the text (columns count from the
// first character after it) but is remembered, so that the file can be written back with it; any
// other file is Latin-1, each byte one character.
enum class TextEncoding { Utf8, Latin1, Utf8WithMark };
// A file's text as that rule reads it; `encoding` (when given) gets how it was read.
QString decodeFileText(const char* bytes, std::size_t size, TextEncoding* encoding = nullptr);
QString decodeFileText(const QByteArray& bytes);
// The whole regular file through the one reader (at most `limit` bytes): true with its bytes; false
// with the reader's reason (when asked for) for a file that is missing, not a regular file (a FIFO
// never blocks), too large or unreadable.
bool readWholeFile(const QString& path, QByteArray& bytes, qint64 limit, QString* reason = nullptr);
// A script file's text (kMaxScriptFile at most) through the one reader of regular files: true with
// the text; false with the reader's reason (when asked for) for a file that is missing, not a
// regular file, too large or unreadable.
bool readScriptFile(const QString& path, QString& text, QString* reason = nullptr);
QString formatFileDateTime(const QDateTime& time);
QString xmlDocTypeName(const QString& fileName);
bool isAncestorOf(const QObject* object, const QObject* ancestor);
