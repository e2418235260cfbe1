#include "targets/debugio/targetioserver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <deque>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/base/numbers.h"
#include "targets/debugio/debugio_limits.h"
#include "targets/debugio/targetformat.h"
#include "targets/targetmemory.h"

namespace {

using debugio_limits::kMaxTargetString;
using debugio_limits::kMaxTransfer;

constexpr int64_t kNoFile = -1;
constexpr int64_t kNoInput = -2;

// Whether a program's fopen mode is one the C library knows: r, w or a, then at most one "+" and
// one "b" in either order. Anything else is refused rather than handed to the host.
bool validMode(const QByteArray& mode, int* flags)
{
    if (mode.isEmpty() || mode.size() > 3)
        return false;
    bool plus = false, binary = false;
    for (qsizetype i = 1; i < mode.size(); ++i) {
        if (mode[i] == '+' && !plus)
            plus = true;
        else if (mode[i] == 'b' && !binary)
            binary = true;
        else
            return false;
    }
    switch (mode[0]) {
    case 'r': *flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return false;
    }
    return true;
}

}  // namespace

// One request being served: the memories, the argument cursor, the strings read for it and the
// callbacks of the print and scan engines.
struct TargetIOServer::Call {
    TargetIOServer& server;
    TargetMemoryInterface* data;
    TargetMemoryInterface* code;
    uint32_t commWord;
    uint32_t cursor = 0;
    int pointerSize;
    bool floats = false;  // 4-byte floats in place of 8-byte doubles
    std::deque<QByteArray> strings;
    TargetIOCallbacks callbacks;

    Call(TargetIOServer& server, TargetMemoryInterface* data, TargetMemoryInterface* code, uint32_t commWord)
        : server(server), data(data), code(code), commWord(commWord), pointerSize(data->pointerSize())
    {
        callbacks.context = this;
        callbacks.intBits = pointerSize == 2 ? 16 : 32;
        callbacks.nextInt = [](TargetIOCallbacks* c) { return (int)self(c).nextIntArgument(); };
        callbacks.nextLong = [](TargetIOCallbacks* c) { return (int64_t)self(c).nextBytes(4); };
        callbacks.nextLongLong = [](TargetIOCallbacks* c) { return (int64_t)self(c).nextBytes(8); };
        callbacks.nextDouble = [](TargetIOCallbacks* c) { return self(c).nextDouble(); };
        callbacks.nextPointer = [](TargetIOCallbacks* c) { return self(c).nextPointer(); };
        callbacks.nextString = [](TargetIOCallbacks* c) {
            return self(c).string(self(c).data, (uint32_t)self(c).nextPointer()).constData();
        };
        // A print count goes to the address its argument slot holds.
        auto count = [](TargetIOCallbacks* c, int64_t n) {
            Call& call = self(c);
            call.data->writeInteger((uint32_t)call.nextPointer(), call.pointerSize, (uint64_t)n);
        };
        callbacks.storeCountLong = [](TargetIOCallbacks* c, int64_t n) {
            Call& call = self(c);
            call.data->writeInteger((uint32_t)call.nextPointer(), 4, (uint64_t)n);
        };
        callbacks.storeCount = count;
        auto byte = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) {
            self(c).data->writeUint8((uint32_t)a, (uint8_t)v);
        };
        auto shortValue = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) {
            self(c).data->writeInteger((uint32_t)a, 2, v);
        };
        auto intValue = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) {
            self(c).data->writePointer((uint32_t)a, v);
        };
        auto longValue = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) {
            self(c).data->writeInteger((uint32_t)a, 4, v);
        };
        auto longLong = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) {
            self(c).data->writeInteger((uint32_t)a, 8, v);
        };
        void (*stores[5])(TargetIOCallbacks*, uint64_t, uint64_t) = {byte, shortValue, intValue, longValue, longLong};
        for (int i = 0; i < 5; ++i)
            callbacks.store[i] = callbacks.storeConverted[i] = stores[i];
        callbacks.storeFloat = [](TargetIOCallbacks* c, uint64_t a, float v) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            self(c).data->writeInteger((uint32_t)a, 4, bits);
        };
        callbacks.storeDouble = [](TargetIOCallbacks* c, uint64_t a, double v) {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            self(c).data->writeInteger((uint32_t)a, 8, bits);
        };
        callbacks.storeLongDouble = [](TargetIOCallbacks*, uint64_t, double) {};
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    static Call& self(TargetIOCallbacks* c) { return *static_cast<Call*>(c->context); }

    // ---- arguments
    uint64_t word() { return data->readPointer(commWord); }
    int64_t wordAsInt()
    {
        const uint64_t v = word();
        return pointerSize == 2 ? (int64_t)(int16_t)v : pointerSize == 4 ? (int64_t)(int32_t)v : (int64_t)v;
    }
    void startBlock() { cursor = (uint32_t)word(); }
    uint64_t nextBytes(int size)
    {
        const uint64_t v = data->readInteger(cursor, size);
        cursor += (uint32_t)size;
        return v;
    }
    uint64_t nextPointer() { return nextBytes(pointerSize); }
    // int, char, short and handles: sign-extended from 16 bits on a 16-bit target.
    int64_t nextIntArgument()
    {
        const uint64_t v = nextPointer();
        return pointerSize == 2 ? (int64_t)(int16_t)v : pointerSize == 4 ? (int64_t)(int32_t)v : (int64_t)v;
    }
    double nextDouble()
    {
        if (floats) {
            const uint32_t bits = (uint32_t)nextBytes(4);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        const uint64_t bits = nextBytes(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A terminated target string, kept until the request ends.
    const QByteArray& string(TargetMemoryInterface* memory, uint32_t address)
    {
        QByteArray text;
        uint8_t piece[debugio_limits::kStringPiece];
        while (text.size() < kMaxTargetString) {
            const uint32_t n = std::min<uint32_t>(debugio_limits::kStringPiece, room(memory, address));
            if (n == 0)
                break;
            memory->read(address, n, piece);
            const uint8_t* end = static_cast<const uint8_t*>(std::memchr(piece, 0, n));
            const uint32_t used = end ? uint32_t(end - piece) : n;
            text.append(reinterpret_cast<const char*>(piece),
                        std::min<qsizetype>(used, kMaxTargetString - text.size()));
            if (end)
                break;
            address += n;
        }
        strings.push_back(text);
        return strings.back();
    }

    // The block of fread and fwrite: buffer pointer, element size, count and handle.
    struct Transfer {
        uint32_t buffer;
        uint64_t size;
        uint64_t count;
        int64_t handle;
    };
    Transfer transferArguments()
    {
        startBlock();
        Transfer t{};
        t.buffer = (uint32_t)nextPointer();
        t.size = (uint64_t)nextIntArgument() & 0xFFFFFFFFu;
        t.count = (uint64_t)nextIntArgument() & 0xFFFFFFFFu;
        t.handle = nextIntArgument();
        return t;
    }

    // ---- results and transfers
    void result(int64_t value) { data->writePointer(commWord, (uint64_t)value); }
    // Bytes from the address to the end of the memory range that holds it (none outside every
    // range), and never more than a transfer may move.
    static uint32_t room(TargetMemoryInterface* memory, uint32_t address)
    {
        const MemoryRange* r = memory->memoryRanges()->find(address);
        if (!r)
            return 0;
        return (uint32_t)std::min<uint64_t>(uint64_t(r->high) - address + 1, kMaxTransfer);
    }
    uint32_t clampedTransfer(uint32_t address, uint64_t wanted)
    {
        return (uint32_t)std::min<uint64_t>(wanted, room(data, address));
    }
    void writeBytes(uint32_t address, const QByteArray& bytes)
    {
        const uint32_t n = clampedTransfer(address, (uint64_t)bytes.size());
        if (n)
            data->write(address, n, reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    QByteArray readBytes(uint32_t address, uint64_t wanted)
    {
        QByteArray bytes(clampedTransfer(address, wanted), '\0');
        if (!bytes.isEmpty())
            data->read(address, (uint32_t)bytes.size(), reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    }
    // A line into a buffer of size bytes: at most size - 1 characters and the terminating zero.
    void writeLine(uint32_t buffer, QByteArray line, int64_t size)
    {
        const int64_t limit = std::min<int64_t>(size - 1, (int64_t)room(data, buffer) - 1);
        if (limit < 0)
            return;
        if (line.size() > limit)
            line.truncate((qsizetype)limit);
        line.append('\0');
        writeBytes(buffer, line);
    }
};

TargetIOServer::TargetIOServer(QObject* parent, TargetIOTerminal* terminal) : QObject(parent), terminal_(terminal) {}

TargetIOServer::~TargetIOServer() { closeAllFiles(); }

void TargetIOServer::closeAllFiles()
{
    for (FILE*& f : files) {
        if (f)
            std::fclose(f);
        f = nullptr;
    }
}

int TargetIOServer::openFileCount() const
{
    return (int)std::count_if(files.begin(), files.end(), [](FILE* f) { return f != nullptr; });
}

void TargetIOServer::setAllowedDirectories(const QStringList& directories) { allowed = directories; }

FILE* TargetIOServer::fileOf(int64_t handle) const
{
    if (handle < debugio_limits::kFirstFileHandle || handle >= (int64_t)files.size())
        return nullptr;
    return files[(size_t)handle];
}

void TargetIOServer::showOutput(const QString& text)
{
    if (terminal_)
        terminal_->appendOutput(text);
    Q_EMIT outputUpdated();
}

// ---- host files

QByteArray TargetIOServer::confinedPath(const QByteArray& name, QString* reason) const
{
    QString path = QFile::decodeName(name);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) {
        *reason = QStringLiteral("the name is empty");
        return {};
    }
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) {
            *reason = QStringLiteral("the name leaves the allowed directories");
            return {};
        }
    // The directories as the file system names them, so that a name is compared with what it opens.
    QStringList roots;
    for (const QString& d : allowed) {
        const QString canonical = QFileInfo(d).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir())
            roots << canonical;
    }
    if (roots.isEmpty()) {
        *reason = QStringLiteral("no directory is allowed for debug I/O files");
        return {};
    }
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QString candidate = QDir::cleanPath(absolute ? path : roots.first() + QLatin1Char('/') + path);
    for (const QString& root : roots) {
        const QString prefix = root == QLatin1String("/") ? root : root + QLatin1Char('/');
        if (!candidate.startsWith(prefix) || candidate.size() == prefix.size())
            continue;
        // Below the allowed directory no component may be a symbolic link: a link could lead out.
        QString walked = root;
        const QStringList parts = candidate.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            walked += QLatin1Char('/') + part;
            struct stat st;
            if (::lstat(QFile::encodeName(walked).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
                *reason = QStringLiteral("the name passes through a symbolic link");
                return {};
            }
        }
        return QFile::encodeName(candidate);
    }
    *reason = QStringLiteral("the name leaves the allowed directories");
    return {};
}

int64_t TargetIOServer::openFile(Call&, const QByteArray& name, const QByteArray& mode)
{
    int flags = 0;
    if (!validMode(mode, &flags))
        return kNoFile;
    auto slot = std::find(files.begin() + debugio_limits::kFirstFileHandle, files.end(), nullptr);
    if (slot == files.end())
        return kNoFile;
    QString reason;
    const QByteArray path = confinedPath(name, &reason);
    if (path.isEmpty()) {
        showOutput(QStringLiteral("Debug I/O: fopen of \"%1\" refused: %2\n").arg(QString::fromLatin1(name), reason));
        return kNoFile;
    }
    // Never through a final symbolic link, and never blocking on a FIFO or device: only regular
    // files are the program's to open.
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return kNoFile;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray hostMode = mode;
    hostMode.replace('b', "");
    FILE* f = ::fdopen(fd, hostMode.constData());
    if (!f) {
        ::close(fd);
        return kNoFile;
    }
    *slot = f;
    return slot - files.begin();
}

// ---- terminal input

QString TargetIOServer::terminalLine(Call& call)
{
    const QString line = terminal_ ? terminal_->takeLine() : QString();
    if (line.isNull()) {
        call.result(kNoInput);
        Q_EMIT inputRequested();
    }
    return line;
}

int64_t TargetIOServer::terminalChar(bool needLine)
{
    const bool ready = terminal_ && (needLine ? terminal_->completedLineCount() > 0 : terminal_->hasInput());
    if (!ready) {
        Q_EMIT inputRequested();
        return kNoInput;
    }
    const QChar c = terminal_->takeChar();
    return c.unicode() > 0xFF ? 0 : (int64_t)(int8_t)(uint8_t)c.unicode();
}

// ---- formatted requests

namespace {

void putToFile(OutputSink* sink, char c) { std::fputc((unsigned char)c, static_cast<FILE*>(sink->context)); }

int readFromFile(CharSource* source)
{
    FILE* f = static_cast<FILE*>(static_cast<ScanSource*>(source)->context);
    const int c = std::fgetc(f);
    return c == EOF ? -1 : c;
}

void pushBackToFile(ScanSource* source, int c) { std::ungetc(c, static_cast<FILE*>(source->context)); }

}  // namespace

bool TargetIOServer::fileArgument(Call& call, int64_t firstTerminal, int64_t lastTerminal, FILE** file)
{
    const int64_t handle = call.nextIntArgument();
    *file = nullptr;
    if (handle >= firstTerminal && handle <= lastTerminal)
        return true;
    *file = fileOf(handle);
    if (!*file)
        call.result(kNoFile);
    return *file != nullptr;
}

void TargetIOServer::formattedOutput(Call& call, bool toFile, bool codeFormat, bool floats)
{
    call.startBlock();
    call.floats = floats;
    FILE* file = nullptr;
    if (toFile && !fileArgument(call, 1, 2, &file))
        return;
    const QByteArray& format = call.string(codeFormat ? call.code : call.data, (uint32_t)call.nextPointer());
    if (file) {
        OutputSink sink = OutputSink::toCallback(putToFile, file);
        call.result(formatTargetOutput(&sink, format.constData(), &call.callbacks));
        return;
    }
    char buffer[debugio_limits::kTerminalBuffer];
    OutputSink sink = OutputSink::toBuffer(buffer, sizeof buffer);
    const int n = formatTargetOutput(&sink, format.constData(), &call.callbacks);
    showOutput(QString::fromLatin1(buffer));
    call.result(n);
}

void TargetIOServer::formattedInput(Call& call, bool fromFile, bool codeFormat)
{
    call.startBlock();
    FILE* file = nullptr;
    if (fromFile && !fileArgument(call, 0, 0, &file))
        return;
    const QByteArray& format = call.string(codeFormat ? call.code : call.data, (uint32_t)call.nextPointer());
    if (file) {
        ScanSource source = ScanSource::ofCallbacks(readFromFile, pushBackToFile, file);
        call.result(scanTargetInput(&source, format.constData(), &call.callbacks));
        return;
    }
    const QString line = terminalLine(call);
    if (line.isNull())
        return;
    const QByteArray text = line.toLatin1();
    ScanSource source = ScanSource::ofText(text.constData());
    call.result(scanTargetInput(&source, format.constData(), &call.callbacks));
}

// ---- the requests

void TargetIOServer::serveRequest(TargetMemoryInterface* data, TargetMemoryInterface* code, int requestCode,
                                  unsigned commWordAddress)
{
    if (!data || requestCode < DivideByZero || requestCode > ScanfCode2)
        return;
    Call call(*this, data, code ? code : data, commWordAddress);
    const Request request = Request(requestCode);
    switch (request) {
    case DivideByZero:
    case StackOverflow:
    case StackUnderflow:
    case Assertion:
    case ErrorText: serveError(call, request); break;
    case FileOpen:
    case FileFlush:
    case FileClose:
    case FileRewind:
    case FileSize:
    case FileClearError:
    case FileEof:
    case FileError:
    case FileSeek:
    case FileTell: serveFileControl(call, request); break;
    case FilePrintf:
    case Printf:
    case FilePrintfFloat:
    case PrintfFloat:
    case FilePrintfCode:
    case PrintfCode:
    case FilePrintfCodeFloat:
    case PrintfCodeFloat:
    case FileScanf:
    case FileScanf2:
    case Scanf:
    case Scanf2:
    case FileScanfCode:
    case FileScanfCode2:
    case ScanfCode:
    case ScanfCode2: serveFormatted(call, request); break;
    case FileGetc:
    case FileGets:
    case FilePutc:
    case FilePuts:
    case GetChar:
    case GetKey:
    case Gets:
    case PutChar:
    case Puts: serveCharacters(call, request); break;
    case ReadInt:
    case ReadUnsigned:
    case ReadLong:
    case ReadUnsignedLong:
    case ReadLongLong:
    case ReadUnsignedLongLong:
    case ReadFloat:
    case ReadDouble: serveReadValue(call, request); break;
    case FileRead:
    case FileWrite: serveTransfer(call, request); break;
    case DebugBreak:
    case InputAvailable:
    case Nothing:
    case Exit:
    case Time:
    case Divide64: serveControl(call, request); break;
    }
}

void TargetIOServer::serveError(Call& call, Request request)
{
    switch (request) {
    case DivideByZero: Q_EMIT errorOccurred("divide by zero"); break;
    case StackOverflow: Q_EMIT errorOccurred("stack overflow"); break;
    case StackUnderflow: Q_EMIT errorOccurred("stack underflow"); break;
    case Assertion: Q_EMIT errorOccurred("assert() failed"); break;
    default: Q_EMIT errorOccurred(call.string(call.data, (uint32_t)call.word()).constData()); break;
    }
}

void TargetIOServer::serveFileControl(Call& call, Request request)
{
    if (request == FileOpen) {
        call.startBlock();
        const QByteArray name = call.string(call.data, (uint32_t)call.nextPointer());
        const QByteArray mode = call.string(call.data, (uint32_t)call.nextPointer());
        call.result(openFile(call, name, mode));
        return;
    }
    if (request == FileSeek) {
        call.startBlock();
        const int64_t handle = call.nextIntArgument();
        const int64_t offset = (int32_t)call.nextBytes(4);
        const int64_t origin = call.nextIntArgument();
        FILE* f = fileOf(handle);
        call.result(f ? std::fseek(f, (long)offset, (int)origin) : kNoFile);
        return;
    }
    if (request == FileTell) {
        call.startBlock();
        const int64_t handle = call.nextIntArgument();
        const uint32_t where = (uint32_t)call.nextPointer();
        FILE* f = fileOf(handle);
        if (!f) {
            call.result(kNoFile);
            return;
        }
        call.data->writeInteger(where, 4, (uint64_t)std::ftell(f));
        call.result(0);
        return;
    }
    // The rest take the handle in the communication word.
    const int64_t handle = call.wordAsInt();
    FILE* f = fileOf(handle);
    if (!f) {
        call.result(kNoFile);
        return;
    }
    int64_t r = 0;
    switch (request) {
    case FileFlush: r = std::fflush(f); break;
    case FileClose:
        r = std::fclose(f);
        files[(size_t)handle] = nullptr;
        break;
    case FileRewind: std::rewind(f); break;
    case FileSize:
        std::fseek(f, 0, SEEK_END);
        r = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        break;
    case FileClearError: std::clearerr(f); break;
    case FileEof: r = std::feof(f) != 0; break;
    default: r = std::ferror(f) != 0; break;
    }
    call.result(r);
}

void TargetIOServer::serveFormatted(Call& call, Request request)
{
    switch (request) {
    case FilePrintf: formattedOutput(call, true, false, false); break;
    case Printf: formattedOutput(call, false, false, false); break;
    case FilePrintfFloat: formattedOutput(call, true, false, true); break;
    case PrintfFloat: formattedOutput(call, false, false, true); break;
    case FilePrintfCode: formattedOutput(call, true, true, false); break;
    case PrintfCode: formattedOutput(call, false, true, false); break;
    case FilePrintfCodeFloat: formattedOutput(call, true, true, true); break;
    case PrintfCodeFloat: formattedOutput(call, false, true, true); break;
    case FileScanf:
    case FileScanf2: formattedInput(call, true, false); break;
    case Scanf:
    case Scanf2: formattedInput(call, false, false); break;
    case FileScanfCode:
    case FileScanfCode2: formattedInput(call, true, true); break;
    default: formattedInput(call, false, true); break;  // ScanfCode, ScanfCode2
    }
}

void TargetIOServer::serveCharacters(Call& call, Request request)
{
    switch (request) {
    case FileGetc: {
        const int64_t handle = call.wordAsInt();
        if (handle == 0) {
            call.result(terminalChar(true));
            break;
        }
        FILE* f = fileOf(handle);
        call.result(f ? std::fgetc(f) : kNoFile);
        break;
    }
    case FileGets: {
        call.startBlock();
        const uint32_t buffer = (uint32_t)call.nextPointer();
        const int64_t size = call.nextIntArgument();
        const int64_t handle = call.nextIntArgument();
        if (handle == 0) {
            const QString line = terminalLine(call);
            if (line.isNull())
                break;
            call.writeLine(buffer, line.toLatin1(), size);
            call.result(0);
            break;
        }
        FILE* f = fileOf(handle);
        if (!f || size < 1) {
            call.result(kNoFile);
            break;
        }
        // At most what the buffer and the target's memory can take.
        const uint32_t n = call.clampedTransfer(buffer, (uint64_t)size);
        if (n == 0) {
            call.result(kNoFile);
            break;
        }
        QByteArray line(n, '\0');
        if (!std::fgets(line.data(), (int)n, f)) {
            call.result(kNoFile);
            break;
        }
        line.truncate((qsizetype)std::strlen(line.constData()));
        call.writeLine(buffer, line, n);
        call.result(0);
        break;
    }
    case FilePutc: {
        call.startBlock();
        const int64_t character = call.nextIntArgument();
        const int64_t handle = call.nextIntArgument();
        if (handle == 1 || handle == 2) {
            showOutput(QString(QChar::fromLatin1((char)character)));
            call.result(character);
            break;
        }
        FILE* f = fileOf(handle);
        call.result(f ? std::fputc((int)(uint8_t)character, f) : kNoFile);
        break;
    }
    case FilePuts: {
        call.startBlock();
        const QByteArray text = call.string(call.data, (uint32_t)call.nextPointer());
        const int64_t handle = call.nextIntArgument();
        if (handle == 1 || handle == 2) {
            showOutput(QString::fromLatin1(text));
            call.result(1);
            break;
        }
        FILE* f = fileOf(handle);
        call.result(f ? std::fputs(text.constData(), f) : kNoFile);
        break;
    }
    case GetChar: call.result(terminalChar(true)); break;
    case GetKey: call.result(terminalChar(false)); break;
    case Gets: {
        const uint32_t buffer = (uint32_t)call.word();
        const QString line = terminalLine(call);
        if (line.isNull())
            break;
        call.writeLine(buffer, line.toLatin1(), (int64_t)kMaxTransfer);
        call.result(0);
        break;
    }
    case PutChar:
        showOutput(QString(QChar::fromLatin1((char)(call.word() & 0xFF))));
        call.result(0);
        break;
    default:  // Puts
        showOutput(QString::fromLatin1(call.string(call.data, (uint32_t)call.word())) + QLatin1Char('\n'));
        call.result(0);
        break;
    }
}

void TargetIOServer::serveReadValue(Call& call, Request request)
{
    const uint32_t variable = (uint32_t)call.word();
    const QString line = terminalLine(call);
    if (line.isNull())
        return;
    const QByteArray text = line.toLatin1();
    if (request == ReadFloat || request == ReadDouble) {
        const double d = parseDouble(text.constData());
        if (request == ReadFloat)
            call.callbacks.storeFloat(&call.callbacks, variable, (float)d);
        else
            call.callbacks.storeDouble(&call.callbacks, variable, d);
    } else {
        const int size = request <= ReadUnsigned ? call.pointerSize : request <= ReadUnsignedLong ? 4 : 8;
        call.data->writeInteger(variable, size, (uint64_t)parseInt64(text.constData()));
    }
    call.result(0);
}

void TargetIOServer::serveTransfer(Call& call, Request request)
{
    const auto [buffer, size, count, handle] = call.transferArguments();
    if (request == FileWrite) {
        FILE* f = handle == 1 || handle == 2 ? nullptr : fileOf(handle);
        if (!f && handle != 1 && handle != 2) {
            call.result(kNoFile);
            return;
        }
        const QByteArray bytes = call.readBytes(buffer, std::min(size * count, kMaxTransfer));
        if (!f) {
            const qsizetype zero = bytes.indexOf('\0');
            showOutput(QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero)));
            call.result((int64_t)count);
            return;
        }
        const size_t items = size ? (size_t)(bytes.size() / (qsizetype)size) : 0;
        call.result(items ? (int64_t)std::fwrite(bytes.constData(), (size_t)size, items, f) : 0);
        return;
    }
    // FileRead
    if (handle == 0) {
        if (size == 0 || count == 0) {
            call.result(0);
            return;
        }
        const QString line = terminalLine(call);
        if (line.isNull())
            return;
        QByteArray bytes = line.toLatin1();
        bytes.truncate((qsizetype)std::min<uint64_t>((uint64_t)bytes.size(), std::min(size * count, kMaxTransfer)));
        const uint32_t n = call.clampedTransfer(buffer, (uint64_t)bytes.size());
        bytes.truncate(n);
        call.writeBytes(buffer, bytes);
        call.result((int64_t)(n / size));
        return;
    }
    FILE* f = fileOf(handle);
    if (!f) {
        call.result(kNoFile);
        return;
    }
    if (size == 0 || count == 0) {
        call.result(0);
        return;
    }
    const uint64_t items = std::min<uint64_t>(count, call.clampedTransfer(buffer, size * count) / size);
    QByteArray bytes((qsizetype)(items * size), '\0');
    const size_t got = items ? std::fread(bytes.data(), (size_t)size, (size_t)items, f) : 0;
    bytes.truncate((qsizetype)(got * size));
    call.writeBytes(buffer, bytes);
    call.result((int64_t)got);
}

void TargetIOServer::serveControl(Call& call, Request request)
{
    switch (request) {
    case DebugBreak: Q_EMIT debugBreakOccurred(); break;
    case InputAvailable: call.result(terminal_ && terminal_->hasInput() ? 1 : 0); break;
    case Exit: Q_EMIT exitOccurred((int)call.wordAsInt()); break;
    case Time:
        call.data->writeInteger((uint32_t)call.word(), 4, (uint64_t)std::time(nullptr));
        call.result(0);
        break;
    case Divide64: {
        call.startBlock();
        const int64_t dividend = (int64_t)call.nextBytes(8);
        const int64_t divisor = (int64_t)call.nextBytes(8);
        // Neither can be divided on the host without a trap; the program gets an error result.
        if (divisor == 0 || (dividend == INT64_MIN && divisor == -1)) {
            call.result(-1);
            break;
        }
        call.data->writeInteger(call.cursor, 8, (uint64_t)(dividend / divisor));
        call.result(0);
        break;
    }
    default: break;  // Nothing
    }
}
