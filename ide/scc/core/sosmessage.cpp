/*
 * Carries SourceOffSite messages over a TCP socket: it composes, compresses, enciphers, sends,
 * receives and checks them, and stores received file bodies on disk. sosTransact is the full path:
 * it has a request built, sends it, and reads answers until one belongs to that request. Sending
 * and receiving branch on request->encrypted; when it is set, head and body travel as separate
 * enciphered records, otherwise as plain bytes. A message goes out once, because sending adds
 * headers to it. Error text, message counter and timeout are process-wide, so a failure's text
 * must be read before a later failure replaces it.
 */
#include "ide/scc/core/sosmessage.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ide/scc/core/scc_limits.h"
#include "ide/scc/core/soscommands.h"
#include "ide/scc/core/soscrypto.h"

// ---- error text, names, counter

namespace {

// Holds the latest failure, cut to 1023 characters plus the terminator. Success does not clear it,
// so it means something only directly after a call has reported failure.
char errorText[1024];
// Shared by all connections and incremented before use, so the first message gets 1. sosReceive
// relies on ids being above 0, as it takes an expectedId of 0 or less as no id to check.
int messageCounter = 0;
// Limits a single wait in waitFor and not a whole transfer: a slow peer that keeps moving bytes
// can take longer in total.
int socketTimeout = kSosSocketTimeoutMilliseconds;

struct CodeName {
    int code;
    const char* name;
};
// Searched from the top by sosMessageName, so the order has no effect on the result. The goodbye
// code 199 that sosDisconnect sends has no entry and reads as "Unknown Server Number".
const CodeName kNames[] = {
    {0, "UnRecognizedCommand"},
    {1, "GetDatabases"},
    {2, "CheckOutFile"},
    {3, "UndoCheckOut"},
    {4, "AddFolder"},
    {5, "CheckInProject"},
    {6, "UndoProjectCheckOut"},
    {7, "BranchProject"},
    {100, "Login"},
    {101, "GetProjectTree"},
    {102, "GetFileList"},
    {103, "CreateProject"},
    {104, "AddFile"},
    {105, "GetFile"},
    {108, "GetFileHistory"},
    {109, "AddLabel"},
    {110, "CheckInFile"},
    {111, "GetProject"},
    {112, "GetFileInfo"},
    {113, "Delete"},
    {114, "Rename"},
    {115, "CheckOutProject"},
    {116, "ShareFile"},
    {121, "BranchFile"},
    {125, "ShareProject"},
    {200, "Challenge"},
    {201, "ProjectTree"},
    {202, "FileList"},
    {203, "File"},
    {204, "FileHistory"},
    {205, "FileInfo"},
    {250, "SecureChallenge"},
    {300, "Success"},
    {301, "CheckinComplete"},
    {302, "FileUnlocked"},
    {303, "FileAdded"},
    {304, "FileLocked"},
    {400, "OperationFailed"},
    {401, "NoSuchFileOrProject"},
    {402, "FileOrProjectNotLocked"},
    {403, "AuthorizationFailed"},
    {404, "MissingHeader"},
    {405, "InvalidLabel"},
    {406, "InvalidVersion"},
    {407, "UnrecognizedMessage"},
    {408, "InvalidProtocolVersion"},
    {409, "FileOrProjectAlreadyExists"},
    {410, "FileOrProjectAlreadyLocked"},
    {411, "UnathorizedUser"},
    {412, "ServerExpired"},
    {413, "EncryptionKeyNotFound"},
    {414, "EncryptionKeyExpired"},
    {415, "InvalidEncryptionKey"},
    {416, "BadSourceSafeIniFile"},
    {417, "MissingAutomationComponent"},
    {418, "MissingCryptographyComponent"},
    {419, "CheckinMergeFailed"},
    {420, "FailedDatabaseOpen"},
};

}  // namespace

const char* sosErrorText() { return errorText; }

// No argument may point into errorText, the result of sosErrorText() included, because the text is
// formatted straight into that array.
void sosSetErrorText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(errorText, sizeof errorText, format, args);
    va_end(args);
}

// An error of 0 stands for a failure without an errno, such as a peer that closed the connection;
// the number is then printed with no description.
void sosSocketError(const char* text, int error)
{
    sosSetErrorText("%s. Error: %d %s\n", text, error, error ? std::strerror(error) : "");
}

const char* sosMessageName(int code)
{
    for (const CodeName& n : kNames)
        if (n.code == code)
            return n.name;
    return "Unknown Server Number";
}

int sosNextMessageNumber() { return ++messageCounter; }

void sosSetSocketTimeout(int milliseconds)
{
    // Zero and negative values restore the default. Passed on to poll, a negative timeout would
    // wait without end.
    socketTimeout = milliseconds > 0 ? milliseconds : kSosSocketTimeoutMilliseconds;
}

// ---- buffers and messages

void sosBufferInit(SOSBuffer* buffer)
{
    // Overwrites the pointer without freeing it, so this is for a buffer that owns nothing yet;
    // one in use goes through sosBufferFree.
    buffer->data = nullptr;
    buffer->capacity = 0;
    buffer->length = 0;
}

void sosBufferFree(SOSBuffer* buffer)
{
    std::free(buffer->data);
    sosBufferInit(buffer);
}

// Makes room for n bytes plus a terminator that capacity does not count. It grows in steps of 511:
// from empty, n = 600 gives (600 + 510) / 511 = 2 steps, so capacity 1022 and 1023 bytes
// allocated. On failure the old contents stay as they were. A negative n only asks whether there
// is storage, and 0 bytes on a buffer without storage allocates nothing and returns false.
bool sosBufferReserve(SOSBuffer* buffer, int32_t n)
{
    if (n < 0)
        return buffer->data != nullptr;
    int64_t capacity = buffer->capacity;
    if (capacity < n)
        capacity += (int64_t(n) - capacity + 510) / 511 * 511;
    // Keeps the capacity within int32_t, with one byte to spare for the terminator. The sum above
    // is done in 64 bits so that rounding up cannot overflow before this test.
    if (capacity > INT32_MAX - 1)
        return false;
    if (capacity != buffer->capacity || (!buffer->data && capacity > 0)) {
        char* data = static_cast<char*>(std::malloc(size_t(capacity) + 1));
        if (!data)
            return false;
        if (buffer->data && buffer->length > 0)
            std::memcpy(data, buffer->data, size_t(buffer->length));
        data[buffer->data ? buffer->length : 0] = 0;
        std::free(buffer->data);
        buffer->data = data;
        buffer->capacity = int32_t(capacity);
    }
    return buffer->data != nullptr;
}

// Returns 1 when stored, 0 when there was no storage for it and -1 for a null argument, so callers
// compare with 1 instead of testing for non-zero. A negative n means bytes is a C string to be
// measured.
int sosBufferSet(SOSBuffer* buffer, const char* bytes, int32_t n)
{
    if (!buffer || !bytes)
        return -1;
    if (n < 0)
        n = int32_t(std::strlen(bytes));
    if (!sosBufferReserve(buffer, n))
        return 0;
    // The source may overlap the buffer's own storage as long as n fits the present capacity. When
    // the buffer has to grow, the old storage is already freed at this point.
    std::memmove(buffer->data, bytes, size_t(n));
    buffer->length = n;
    buffer->data[n] = 0;
    return 1;
}

int sosBufferAppend(SOSBuffer* buffer, const char* bytes, int32_t n)
{
    if (!buffer || !bytes)
        return -1;
    if (buffer->length == 0)
        return sosBufferSet(buffer, bytes, n);
    if (n < 0)
        n = int32_t(std::strlen(bytes));
    // The sum is taken in 64 bits before it is narrowed for the reserve call; near INT32_MAX a
    // 32-bit sum would overflow before the limit could be checked.
    if (int64_t(buffer->length) + n > INT32_MAX - 1 || !sosBufferReserve(buffer, buffer->length + n))
        return 0;
    std::memcpy(buffer->data + buffer->length, bytes, size_t(n));
    buffer->length += n;
    buffer->data[buffer->length] = 0;
    return 1;
}

int sosBufferPutByte(SOSBuffer* buffer, int32_t position, char byte)
{
    // A position equal to capacity is allowed because of the extra terminator byte that
    // sosBufferReserve allocates. The length is left alone, so a byte written past it does not
    // become part of the contents.
    if (!buffer || !buffer->data || position < 0 || position > buffer->capacity)
        return -1;
    buffer->data[position] = byte;
    return 0;
}

// As with sosBufferInit, this is for a message that owns no buffers yet; sosResetMessage is the
// call for one that has been used.
void sosInitMessage(SOSMessage* message)
{
    message->code = 0;
    sosBufferInit(&message->statusLine);
    sosBufferInit(&message->headers);
    sosBufferInit(&message->body);
    message->compress = 0;
}

void sosResetMessage(SOSMessage* message)
{
    sosBufferFree(&message->statusLine);
    sosBufferFree(&message->headers);
    sosBufferFree(&message->body);
    sosInitMessage(message);
}

// Clearing the pointer matters as much as freeing: sosEncipherRecord and sosReadRecord test for a
// null cipher and fail. The encrypted flag is not changed here, so an enciphered channel refuses
// further traffic and does not fall back to plain.
void sosReleaseCipher(SOSRequest* request)
{
    sosFreeCipher(request->cipher);
    request->cipher = nullptr;
}

// ---- headers

namespace {

bool holdsLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// Changes ASCII letters only and ignores the locale, so header names and file suffixes compare the
// same on every system.
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

int sosAddHeader(SOSBuffer* headers, const char* name, const char* value)
{
    if (!headers || !name || !value)
        return -1;
    // Since a line break ends a header, a value holding one could add headers of its own or end
    // the head early. A colon in the name would move the point where name and value are split.
    if (holdsLineBreak(name) || std::strchr(name, ':') || holdsLineBreak(value)) {
        sosSetErrorText("The header %.64s holds a line break and is not sent.\n", name);
        return -1;
    }
    const int32_t nameLength = int32_t(std::strlen(name));
    const int32_t valueLength = int32_t(std::strlen(value));
    if (sosBufferAppend(headers, name, nameLength) != 1 || sosBufferAppend(headers, ":", 1) != 1 ||
        sosBufferAppend(headers, value, valueLength) != 1 || sosBufferAppend(headers, "\r\n", 2) != 1) {
        sosSetErrorText("Out of memory composing a message\n");
        return -1;
    }
    return 0;
}

int sosAddHeaderInt(SOSBuffer* headers, const char* name, long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return sosAddHeader(headers, name, text);
}

// Returns the first header of that name, in any letter case. A null array means the header is
// missing, while an empty value gives an empty array that is not null; callers depend on the
// difference. Blanks after the colon are kept: "Content-Length: 12" yields " 12".
QByteArray sosHeaderValue(const SOSBuffer* headers, const char* name)
{
    if (!headers || !headers->data || headers->length == 0 || !name)
        return QByteArray();
    const char* text = headers->data;
    const char* end = text + headers->length;
    const size_t nameLength = std::strlen(name);
    for (const char* line = text; line < end;) {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        // The line must be longer than the name, which keeps the comparison inside the line and
        // leaves room for the colon.
        if (size_t(lineEnd - line) > nameLength) {
            bool same = true;
            for (size_t i = 0; i < nameLength && same; ++i)
                same = upper(line[i]) == upper(name[i]);
            if (same) {
                const char* p = line + nameLength;
                while (p < lineEnd && *p == ' ')
                    ++p;
                // The name must end here, or a longer name with the same beginning would match:
                // looking for "Content" in "Content-Length:5" arrives at "-" and moves on to the
                // next line.
                if (p < lineEnd && *p == ':')
                    return QByteArray(p + 1, int(lineEnd - p - 1));
            }
        }
        line = lineEnd;
        while (line < end && (*line == '\r' || *line == '\n'))
            ++line;
    }
    return QByteArray();
}

// Gives -1 for a missing header, and 0 for a value that does not start with a number. It is used
// for message ids; sizes go through the stricter sosHeaderLength.
long long sosHeaderInt(const SOSBuffer* headers, const char* name)
{
    const QByteArray value = sosHeaderValue(headers, name);
    if (value.isNull())
        return -1;
    return std::strtoll(value.constData(), nullptr, 10);
}

// Returns -1 for a missing header and -2 for one that is malformed or above the cap, so that
// callers can treat absence differently. Leading blanks are skipped but trailing ones are refused:
// " 120" gives 120, "12 " gives -2.
long long sosHeaderLength(const SOSBuffer* headers, const char* name, long long cap)
{
    const QByteArray value = sosHeaderValue(headers, name);
    if (value.isNull())
        return -1;
    int i = 0;
    while (i < value.size() && value[i] == ' ')
        ++i;
    const int first = i;
    long long n = 0;
    for (; i < value.size(); ++i) {
        // The digit count is checked before the multiplication, which keeps n from overflowing as
        // long as a number of kSosMaxLengthDigits digits fits a long long. Leading zeros count as
        // digits too.
        if (value[i] < '0' || value[i] > '9' || i - first >= kSosMaxLengthDigits)
            return -2;
        n = n * 10 + (value[i] - '0');
    }
    if (i == first || n > cap)
        return -2;
    return n;
}

long long sosContentLength(const SOSBuffer* headers)
{
    // A missing header means there is no body and becomes 0. The -2 of a malformed one is passed
    // on, and sosReceive then gives up, because it could not tell where the body ends.
    const long long n = sosHeaderLength(headers, "Content-Length", kSosMaxBodyBytes);
    return n == -1 ? 0 : n;
}

// Writes the code line, the headers and an empty line. The two headers are added to the message
// itself, which is how sosTransact can read the id after sending. Composing the same message twice
// would leave two of each, and sosHeaderValue would find the older. bodyLength counts the body
// after compression but before enciphering.
void sosComposeHead(SOSMessage* message, SOSBuffer* out, int32_t bodyLength)
{
    sosAddHeaderInt(&message->headers, "Message-ID", sosNextMessageNumber());
    sosAddHeaderInt(&message->headers, "Content-Length", bodyLength);
    char code[24];
    std::snprintf(code, sizeof code, "%d\r\n", message->code);
    sosBufferSet(out, code, -1);
    if (message->headers.length > 0)
        sosBufferAppend(out, message->headers.data, message->headers.length);
    sosBufferAppend(out, "\r\n", 2);
}

// ---- sockets

namespace {

// Waits until the socket is ready; false with errno set (ETIMEDOUT for a stalled peer).
bool waitFor(int socket, short events)
{
    pollfd p{socket, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, socketTimeout);
        // A positive result also covers a socket in error or hung up; the send or recv that
        // follows then reports the actual reason. A wait interrupted by a signal starts again with
        // the full timeout.
        if (n > 0)
            return true;
        if (n == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

// The bytes sent, or -1 with errno set.
ssize_t sendAll(int socket, const char* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        if (!waitFor(socket, POLLOUT))
            return -1;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error, where SIGPIPE would by default end
        // the process. MSG_DONTWAIT keeps the call from blocking beyond the timeout: if the socket
        // is not ready after all, EAGAIN leads back to waitFor.
        const ssize_t n = ::send(socket, data + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return -1;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

// Up to length bytes, stopping early only when the peer closed: the bytes got, or -1 with errno set.
ssize_t receiveAll(int socket, char* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        if (!waitFor(socket, POLLIN))
            return -1;
        const ssize_t n = ::recv(socket, data + done, length - done, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return -1;
        }
        // The peer has closed. The short count is returned without setting errno, so callers must
        // tell a short count from -1 before they use errno.
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// A host that may name files and reach a resolver: a name or an address, nothing else.
bool isPlainHost(const char* host)
{
    // A slash or backslash is refused because the host may become part of a file name, where it
    // would lead into another directory. Bytes from 0x80 up are accepted; the cast keeps them from
    // comparing as negative numbers below 0x20.
    if (!host || !*host || *host == '-')
        return false;
    for (const char* p = host; *p; ++p)
        if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f)
            return false;
    return true;
}

}  // namespace

// Returns a connected IPv4 socket that is non-blocking and closed on exec, or -1 with the error
// text set. The caller owns it and ends it with sosDisconnect.
int sosConnect(const char* host, int port)
{
    if (!isPlainHost(host)) {
        sosSetErrorText("Can't get server host entry: \"%.200s\" is not a host name or address.\n", host ? host : "");
        return -1;
    }
    if (port <= 0 || port > 65535) {
        sosSocketError("Couldn't convert port to network byte order.", EINVAL);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    // A dotted address is used as it is, without asking the resolver. For a name, the first
    // address found is the one tried; the others are not.
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int status = ::getaddrinfo(host, nullptr, &hints, &found);
        if (status != 0 || !found) {
            sosSetErrorText("Can't get server host entry. Error: %d %s\n", status,
                            status == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(status));
            return -1;
        }
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) {
        sosSocketError("Can't create socket.", errno);
        return -1;
    }
    int error = 0;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        // A non-blocking connect normally reports EINPROGRESS. Becoming writable only says that
        // the attempt is over, so its outcome must be fetched with SO_ERROR; without that step a
        // refused connection would pass for an open one.
        if (error == EINPROGRESS) {
            error = waitFor(s, POLLOUT) ? 0 : errno;
            socklen_t size = sizeof error;
            if (error == 0 && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(s);
        sosSocketError("Can't connect to server.", error);
        return -1;
    }
    // Turns off the delay that gathers small writes, so a short request is not held back while
    // earlier data awaits its acknowledgement.
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

// The goodbye is an attempt whose result is ignored, and the socket is closed even if shutdown
// fails, so the descriptor must not be used again whatever is returned. On an enciphered channel,
// call this before sosReleaseCipher, or the goodbye cannot be enciphered.
int sosDisconnect(int socket, SOSRequest* request)
{
    if (socket < 0)
        return 0;
    SOSMessage bye;
    sosInitMessage(&bye);
    bye.code = 199;
    sosSendMessage(socket, &bye, request);
    sosResetMessage(&bye);
    int result = 0;
    if (::shutdown(socket, SHUT_RDWR) != 0) {
        sosSocketError("Can't shutdown socket.", errno);
        result = -1;
    }
    ::close(socket);
    return result;
}

// ---- enciphered records

QByteArray sosEncipherRecord(const SOSCipher* cipher, const char* data, qint64 length)
{
    // A record is 8 random bytes in the clear, the enciphered 16-byte length field, then the
    // enciphered data. The random bytes are copied into the record before the first sosEncipher
    // call, and sosReadRecord deciphers the two parts in the same order with the same chain. A
    // null cipher or a lack of random bytes gives a null array.
    unsigned char chain[8];
    if (!cipher || !sosRandomBytes(chain, 8))
        return QByteArray();
    char field[17];
    // The length is left-aligned and filled up with blanks: 123 becomes "123" and 13 blanks. The
    // 17th byte holds the terminator and is not sent.
    std::snprintf(field, sizeof field, "%-16lld", length);
    QByteArray record(reinterpret_cast<const char*>(chain), 8);
    record += sosEncipher(field, 16, cipher, chain);
    record += sosEncipher(data, length, cipher, chain);
    return record;
}

namespace {

// The data length of a deciphered 16-character length field, -1 when it is not digits (then only
// blanks) or longer than the cap.
qint64 fieldLength(const char field[16], qint64 cap)
{
    // "120" followed by 13 blanks gives 120; "12 4" or a field of blanks alone gives -1.
    qint64 n = 0;
    int i = 0;
    for (; i < 16 && field[i] != ' '; ++i) {
        if (field[i] < '0' || field[i] > '9' || i >= kSosMaxLengthDigits)
            return -1;
        n = n * 10 + (field[i] - '0');
    }
    if (i == 0)
        return -1;
    for (; i < 16; ++i)
        if (field[i] != ' ')
            return -1;
    return n > cap ? -1 : n;
}

// A short count means the peer closed, and errno may then hold something unrelated, so 0 is
// reported in its place.
void receiveFailure(const char* text, ssize_t got) { sosSocketError(text, got < 0 ? errno : 0); }

}  // namespace

// Returns the data length, where 0 is a valid empty record, or -1. An exactLength below 0 accepts
// any length up to maxLength. After a failure the socket may stand in the middle of a record, so
// the next read would not begin at a message.
qint64 sosReadRecord(int socket, const SOSCipher* cipher, QByteArray& data, qint64 maxLength, qint64 exactLength,
                     const char* shortFixedPartLabel, const char* shortLengthLabel, const char* dataLabel)
{
    data.clear();
    if (!cipher) {
        sosSetErrorText("Internal Error:  no channel key for an enciphered message\n");
        return -1;
    }
    unsigned char chain[8];
    ssize_t got = receiveAll(socket, reinterpret_cast<char*>(chain), 8);
    if (got != 8) {
        receiveFailure(shortFixedPartLabel, got);
        return -1;
    }
    char sealed[16], field[16];
    got = receiveAll(socket, sealed, 16);
    if (got != 16) {
        receiveFailure(shortLengthLabel, got);
        return -1;
    }
    sosDecipher(sealed, field, 16, cipher, chain);
    // The length is checked before anything is allocated for the data, so a record cannot claim
    // more memory than maxLength rounded up to a whole block.
    const qint64 length = fieldLength(field, maxLength);
    if (length < 0) {
        sosSetErrorText("The server sent an enciphered record whose length is not a number up to %lld.\n",
                        static_cast<long long>(maxLength));
        return -1;
    }
    if (exactLength >= 0 && length != exactLength) {
        sosSetErrorText("The server sent an enciphered body of %lld bytes for a Content-Length of %lld.\n",
                        static_cast<long long>(length), static_cast<long long>(exactLength));
        return -1;
    }
    // Data travels in blocks of 8 and takes at least one: lengths 0, 7 and 8 occupy 8 bytes,
    // length 9 occupies 16. The whole blocks must be read, or the padding would be taken for the
    // start of the next record.
    const qint64 padded = length <= 7 ? 8 : (length + 7) / 8 * 8;
    QByteArray sealedData(padded, Qt::Uninitialized);
    got = receiveAll(socket, sealedData.data(), size_t(padded));
    if (got != padded) {
        receiveFailure(dataLabel, got);
        return -1;
    }
    data.resize(padded);
    sosDecipher(sealedData.constData(), data.data(), padded, cipher, chain);
    data.truncate(int(length));
    return length;
}

// ---- sending

namespace {

// The body compressed (zlib's default level); false when it could not be.
bool compressBody(const char* data, qint64 length, QByteArray& out)
{
    // compressBound gives the worst case, so data that does not shrink still fits; the array is
    // cut to the real size afterwards.
    uLongf size = compressBound(uLong(length));
    out.resize(qsizetype(size));
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data), uLong(length)) !=
        Z_OK) {
        sosSetErrorText("Error compressing the message body\n");
        return false;
    }
    out.resize(qsizetype(size));
    return true;
}

// Head and body sent in one call: plain, or as records on the enciphered channel.
int sendHeadAndBody(int socket, SOSMessage* message, SOSRequest* request, const char* body, qint64 length)
{
    SOSBuffer head;
    sosBufferInit(&head);
    sosComposeHead(message, &head, int32_t(length));
    QByteArray out;
    if (request && request->encrypted) {
        out = sosEncipherRecord(request->cipher, head.data, head.length);
        // An empty body gets no record of its own, since sosReceive expects none when
        // Content-Length is 0.
        if (!out.isEmpty() && length > 0) {
            const QByteArray record = sosEncipherRecord(request->cipher, body, length);
            // If the body cannot be enciphered the head is dropped as well. A head sent alone
            // would leave the server waiting for the body it announces.
            out = record.isEmpty() ? QByteArray() : out + record;
        }
        if (out.isEmpty()) {
            std::printf("Error encrypting data\n");
            sosSetErrorText("Error encrypting data\n");
            sosBufferFree(&head);
            return -1;
        }
    } else {
        out = QByteArray(head.data, head.length);
        if (length > 0)
            out.append(body, qsizetype(length));
    }
    sosBufferFree(&head);
    const ssize_t sent = sendAll(socket, out.constData(), size_t(out.size()));
    if (sent < 0)
        sosSocketError("Net error during attempt to send message.", errno);
    // Counts everything put on the wire, including the head and any record overhead, so it is not
    // the body length.
    return int(sent < 0 ? -1 : sent);
}

}  // namespace

int sosSendMessage(int socket, SOSMessage* message, SOSRequest* request)
{
    const char* body = message->body.data ? message->body.data : "";
    qint64 length = message->body.length;
    QByteArray packed;
    if (length > 0 && message->compress == 1) {
        // Original-Size must be added before sendHeadAndBody composes the head, and it holds the
        // size before compression. Content-Length is then taken from the packed length.
        if (sosAddHeaderInt(&message->headers, "Original-Size", length) != 0 || !compressBody(body, length, packed))
            return -1;
        body = packed.constData();
        length = packed.size();
    }
    return sendHeadAndBody(socket, message, request, body, length);
}

int sosSendFileMessage(int socket, SOSMessage* message, const char* fileName, const char* localDirectory,
                       SOSRequest* request)
{
    if (localDirectory && *localDirectory && !QFileInfo(QFile::decodeName(localDirectory)).isDir()) {
        sosSetErrorText("Could not change to working directory %s.  Error Num=%d\n", localDirectory, ENOENT);
        return -1;
    }
    const QByteArray path = sosLocalPath(localDirectory, fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        sosSetErrorText("Could not open file %s.  Error Num=%d\n", fileName ? fileName : "", errno);
        return -1;
    }
    struct stat st;
    // The size is taken from the open descriptor, so it belongs to the file that is going to be
    // read even if the name is replaced meanwhile. Directories, pipes and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kSosMaxBodyBytes) {
        const int error = errno ? errno : EFBIG;
        ::close(fd);
        sosSetErrorText("Could not get file size for file %s.  Error Num=%d\n", fileName ? fileName : "", error);
        return -1;
    }
    const qint64 size = st.st_size;
    // The head announces the body's length, so a compressed file must be packed before the head
    // can be written, and a record is enciphered from data held in memory. A plain file is read
    // and sent piece by piece without loading it whole.
    const bool whole = (request && request->encrypted) || message->compress != 0;
    int result = 0;
    if (whole) {
        QByteArray contents(size, Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, contents.data() + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        // The file became shorter or could not be read. Nothing has been sent yet, so the
        // connection is still in step.
        if (done != size) {
            ::close(fd);
            sosSetErrorText("Error reading file %s\n", fileName ? fileName : "");
            return -1;
        }
        QByteArray packed;
        if (message->compress != 0) {
            if (sosAddHeaderInt(&message->headers, "Original-Size", size) != 0 ||
                !compressBody(contents.constData(), size, packed)) {
                ::close(fd);
                return -1;
            }
            contents = packed;
        }
        result = sendHeadAndBody(socket, message, request, contents.constData(), contents.size());
    } else {
        SOSBuffer head;
        sosBufferInit(&head);
        sosComposeHead(message, &head, int32_t(size));
        ssize_t sent = sendAll(socket, head.data, size_t(head.length));
        sosBufferFree(&head);
        char piece[kSosFilePieceBytes];
        qint64 done = 0;
        while (sent >= 0 && done < size) {
            const ssize_t n = ::read(fd, piece, sizeof piece);
            if (n < 0 && errno == EINTR)
                continue;
            // Here the head has already promised size bytes, so a file that ends early leaves the
            // server waiting for the rest; the connection cannot carry another message after this.
            if (n <= 0) {
                sosSetErrorText("Error reading file %s\n", fileName ? fileName : "");
                sent = -1;
                break;
            }
            sent = sendAll(socket, piece, size_t(n));
            if (sent < 0)
                sosSocketError("Net error during attempt to send message.", errno);
            done += n;
        }
        // This is the count of the last piece, or of the head for an empty file, so only its sign
        // tells the caller something.
        result = int(sent < 0 ? -1 : sent);
    }
    // After a failed send the earlier error text is kept; a close error is reported only when all
    // else went well.
    if (::close(fd) != 0 && result >= 0) {
        sosSetErrorText("Could not close file %s.  Error Num=%d\n", fileName ? fileName : "", errno);
        return -1;
    }
    return result;
}

// ---- receiving

namespace {

// The plain head up to and including CR LF CR LF, never a byte of the body: peeked, then taken.
bool readPlainHead(int socket, QByteArray& head)
{
    head.clear();
    char chunk[4096];
    for (;;) {
        if (!waitFor(socket, POLLIN)) {
            sosSocketError("Net error during attempt to read headers. (RH1)", errno);
            return false;
        }
        // Peeking leaves the bytes in the socket, because this chunk may already contain the start
        // of the body, which readWireBody has to find there.
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0) {
            sosSocketError("Net error during attempt to read headers. (RH1)", n < 0 ? errno : 0);
            return false;
        }
        // Where the head ends within what was peeked, counting what was taken before.
        const qsizetype before = head.size();
        head.append(chunk, n);
        // The end mark may be split between two chunks, so the search goes back 3 bytes. With 100
        // bytes taken, the last three being CR LF CR, and a next chunk of LF and "abc", it starts
        // at 97 and finds the mark there; take is 97 + 4 - 100 = 1, and "abc" stays in the socket.
        const qsizetype from = qMax<qsizetype>(0, before - 3);
        const qsizetype end = head.indexOf("\r\n\r\n", from);
        const qsizetype take = end >= 0 ? end + 4 - before : n;
        head.truncate(before + take);
        if (head.size() > kSosMaxHeadBytes) {
            sosSetErrorText("The server's message head is longer than %d bytes.\n", kSosMaxHeadBytes);
            return false;
        }
        // Removes from the socket just the bytes already copied into head. take is never more than
        // what was peeked, so it fits the chunk.
        if (receiveAll(socket, chunk, size_t(take)) != take) {
            sosSocketError("Net error during attempt to read headers. (RH1)", errno);
            return false;
        }
        if (end >= 0)
            return true;
    }
}

// Splits the head into the status line, the code and the header lines.
bool takeHead(SOSMessage* message, const QByteArray& head)
{
    const qsizetype lineEnd = head.indexOf("\r\n");
    if (lineEnd < 0) {
        sosSocketError("Error during attempt to read message line. (RNBL1)", 0);
        sosBufferSet(&message->statusLine, "No Response Code Read", -1);
        message->code = 0;
        return false;
    }
    sosBufferSet(&message->statusLine, head.constData(), int32_t(lineEnd));
    int code = 0;
    // "300 OK" gives 300, and a line that starts with no digit gives 0. Stopping after 9 digits
    // keeps the code within an int.
    for (qsizetype i = 0; i < lineEnd && i < 9 && head[i] >= '0' && head[i] <= '9'; ++i)
        code = code * 10 + (head[i] - '0');
    message->code = code;
    // Freed first because a head may have no header lines at all, and headers from an earlier
    // message would otherwise remain.
    sosBufferFree(&message->headers);
    const qsizetype rest = head.size() - lineEnd - 2;
    if (rest > 0)
        sosBufferSet(&message->headers, head.constData() + lineEnd + 2, int32_t(rest));
    return true;
}

// Inflates a compressed body to exactly its "Original-Size".
bool inflateBody(const SOSMessage* message, const QByteArray& packed, QByteArray& out)
{
    const long long size = sosHeaderLength(&message->headers, "Original-Size", kSosMaxBodyBytes);
    if (size < 0) {
        sosSetErrorText("The server's compressed body has no valid Original-Size.\n");
        return false;
    }
    // The spare byte exposes a body that is too long. For an Original-Size of 100 the room is 101:
    // a stream of 101 bytes inflates but fails the length test below, and a longer one makes
    // uncompress fail. It also bounds the memory by the checked size, whatever the stream holds.
    out.resize(qsizetype(size) + 1);
    uLongf length = uLongf(size) + 1;
    const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size()));
    if (status != Z_OK) {
        sosSetErrorText("The server's compressed body could not be inflated (zlib error %d).\n", status);
        return false;
    }
    if (length != uLongf(size)) {
        sosSetErrorText("The server's body inflated to %lu bytes, not the %lld of its Original-Size.\n",
                        static_cast<unsigned long>(length), size);
        return false;
    }
    out.truncate(qsizetype(size));
    return true;
}

// The presence of the header decides, whatever its value, even an empty one.
bool compressed(const SOSMessage* message) { return !sosHeaderValue(&message->headers, "Use-Compression").isNull(); }

// The body as it came over the wire (Content-Length bytes), plain or in its record.
bool readWireBody(int socket, SOSRequest* request, qint64 length, QByteArray& wire, const char* fixedLabel,
                  const char* lengthLabel, const char* dataLabel)
{
    // The Content-Length is passed as the exact length, so a record that disagrees with the head
    // is refused.
    if (request && request->encrypted)
        return sosReadRecord(socket, request->cipher, wire, kSosMaxBodyBytes, length, fixedLabel, lengthLabel,
                             dataLabel) >= 0;
    wire.resize(qsizetype(length));
    const ssize_t got = receiveAll(socket, wire.data(), size_t(length));
    if (got < 0) {
        sosSocketError("Net error during attempt to read message body.", errno);
        return false;
    }
    if (got != length) {
        sosSetErrorText(
            "Read different number of bytes in message body than expected.\n"
            "Expected Body Length: %lld\tActual bytes read: %lld\n",
            static_cast<long long>(length), static_cast<long long>(got));
        return false;
    }
    return true;
}

// Writes the bytes to a temporary file beside the target and renames it over the target.
bool replaceFile(const QByteArray& target, const char* data, qint64 length, const char* shownName)
{
    QByteArray path = target;
    const QFileInfo info(QFile::decodeName(target));
    // A rename onto a symbolic link would replace the link, so the file it points to becomes the
    // target. A link that points nowhere is itself replaced.
    if (info.isSymLink() && info.exists())
        path = QFile::encodeName(info.canonicalFilePath());
    // The temporary file lies in the target's directory because rename does not work across file
    // systems. Until the rename the old file is untouched, and a reader sees either the old
    // contents or the complete new ones.
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        sosSetErrorText("Could not open file %s.  Error Num=%d\n", shownName, errno);
        return false;
    }
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // umask can only be read by setting it, hence the two calls. mkostemp creates the file for its
    // owner alone, and fchmod gives it the mode of an ordinary new file: with a umask of 022, 0666
    // & ~022 is 0644. The mode of a replaced file is not carried over.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool written = done == length && ::fchmod(fd, 0666 & ~mask) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        sosSetErrorText("Could not close file %s.  Error Num=%d\n", shownName, written ? errno : error);
        return false;
    }
    if (::rename(temporary.constData(), path.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        sosSetErrorText("Could not open file %s.  Error Num=%d\n", shownName, renameError);
        return false;
    }
    return true;
}

}  // namespace

// Returns the body length when the body is kept in the message, 0 when there is none or it went to
// a file, and -1 on failure. The message should be freshly initialised or reset: without a body in
// the answer, an old one in message->body would remain.
int sosReceive(int socket, SOSMessage* message, SOSRequest* request, const char* fileName, const char* localDirectory,
               bool makeWritable, int expectedId)
{
    const bool encrypted = request && request->encrypted;
    QByteArray head;
    if (encrypted) {
        if (sosReadRecord(socket, request->cipher, head, kSosMaxHeadBytes, -1,
                          "Net error during attempt to read headers. (RH2)",
                          "Net error during attempt to read headers. (RH3)",
                          "Net error during attempt to read message. (RH4)") < 0)
            return -1;
        if (!head.endsWith("\r\n\r\n") && !head.endsWith("\r\n")) {
            sosSetErrorText("Error during attempt to read message line. (RNBL1)\n");
            return -1;
        }
    } else if (!readPlainHead(socket, head)) {
        return -1;
    }
    if (!takeHead(message, head))
        return -1;
    const long long length = sosContentLength(&message->headers);
    if (length < 0) {
        sosSetErrorText("The server's Content-Length is not a number up to %lld.\n",
                        static_cast<long long>(kSosMaxBodyBytes));
        return -1;
    }
    // Codes from 300 up are results and errors, so their body goes to the message; written to the
    // file, an error text would replace the user's contents.
    bool toFile = fileName && *fileName && message->code < 300;
    if (toFile && expectedId > 0) {
        // An answer to some other request must not overwrite this request's file, so its body goes
        // to memory, where sosTransact discards it. An answer without Response-To is accepted.
        const long long answersTo = sosHeaderInt(&message->headers, "Response-To");
        toFile = answersTo < 0 || answersTo == expectedId;
    }
    // With a file wanted, an empty body carries on, so that an empty file is created or an old one
    // emptied.
    if (!toFile && length == 0)
        return 0;
    QByteArray wire;
    if (length > 0 && !readWireBody(socket, request, length, wire,
                                    toFile ? "Net error during attempt to read message line. (SBTF1)"
                                           : "Net error during attempt to read message line. (GMB1)",
                                    toFile ? "Net error during attempt to read message line. (SBTF2)"
                                           : "Net error during attempt to read message line. (GMB2)",
                                    toFile ? "Net error during attempt to read message body. (SBTF4)"
                                           : "Net error during attempt to read message body."))
        return -1;
    QByteArray body;
    if (compressed(message) && length > 0) {
        if (!inflateBody(message, wire, body))
            return -1;
    } else {
        body = wire;
    }
    if (!toFile) {
        if (sosBufferSet(&message->body, body.constData(), int32_t(body.size())) != 1) {
            sosSetErrorText("Out of memory reading the message body\n");
            return -1;
        }
        return int(body.size());
    }
    // By now the body has been received, inflated and checked, so a broken transfer creates no
    // directories and leaves an existing file alone.
    if (localDirectory && *localDirectory && sosEnterDirectory(localDirectory) != 0)
        return -1;
    const QByteArray target = sosLocalPath(localDirectory, fileName);
    if (makeWritable)
        sosMakeWritable(target.constData());
    return replaceFile(target, body.constData(), body.size(), fileName) ? 0 : -1;
}

int sosReadMessage(int socket, SOSMessage* message, SOSRequest* request)
{
    return sosReceive(socket, message, request, nullptr, nullptr, false);
}

// Expects an answer that owns no buffers, since it is initialised here without freeing; the caller
// releases it afterwards with sosResetMessage, after a failure too. A result of 0 or more says
// that an answer arrived, and its code must still be looked at to see whether the request
// succeeded.
int sosTransact(int socket, int code, SOSRequest* request, bool sendFileBody, bool receiveIntoFile, SOSMessage* answer)
{
    sosInitMessage(answer);
    SOSMessage message;
    sosInitMessage(&message);
    if (!sosBuildRequest(code, request, &message)) {
        sosResetMessage(&message);
        return -1;
    }
    const int sent = sendFileBody ? sosSendFileMessage(socket, &message, request->file.constData(),
                                                       request->localDirectory.constData(), request)
                                  : sosSendMessage(socket, &message, request);
    if (sent < 0) {
        sosResetMessage(&message);
        return sent;
    }
    // The id was assigned by sosComposeHead during the send, so it can be read only after sending
    // and before the message is reset.
    const long long id = sosHeaderInt(&message.headers, "Message-ID");
    sosResetMessage(&message);
    if (id < 0) {
        sosSetErrorText("Internal Error:  No MessageID associated with server request!\n");
        return -1;
    }
    // Only the last part of the name is used, so "src/a.c" arrives as "a.c" directly in
    // localDirectory. A null name ends up as an empty string, and sosReceive then keeps the body
    // in memory.
    const QByteArray file = request->file.isNull() ? QByteArray() : QByteArray(sosBaseName(request->file.constData()));
    for (int skipped = 0;; ++skipped) {
        sosResetMessage(answer);
        const int result = receiveIntoFile ? sosReceive(socket, answer, request, file.constData(),
                                                        request->localDirectory.constData(), true, int(id))
                                           : sosReceive(socket, answer, request, nullptr, nullptr, false);
        if (result < 0)
            return result;
        const long long answersTo = sosHeaderInt(&answer->headers, "Response-To");
        if (answersTo < 0 || answersTo == id)
            return result;
        // The count starts at 0, so kSosMaxStaleAnswers answers to other requests are passed over
        // and the next one ends the wait. Without a limit, a server that keeps sending them would
        // hold the caller here.
        if (skipped >= kSosMaxStaleAnswers) {
            sosSetErrorText("The server sent more than %d answers to earlier requests.\n", kSosMaxStaleAnswers);
            return -1;
        }
    }
}

// ---- text and local files

bool sosStartsWithNoCase(const char* text, const char* prefix)
{
    // An empty prefix matches nothing, unlike in the usual prefix tests.
    if (!text || !prefix || !*text || !*prefix)
        return false;
    const size_t n = std::strlen(prefix);
    if (std::strlen(text) < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    return true;
}

bool sosEndsWithNoCase(const char* text, const char* suffix)
{
    if (!text || !suffix || !*text || !*suffix)
        return false;
    const size_t t = std::strlen(text), n = std::strlen(suffix);
    if (t < n)
        return false;
    // Compares the tail of the text: for "main.CPP" and ".cpp" it starts at 8 - 4 = 4 and matches.
    return sosStartsWithNoCase(text + t - n, suffix);
}

// Both kinds of slash separate, so names from either system work. The result points into path and
// lives only as long as it does; a path that ends in a separator gives an empty string.
const char* sosBaseName(const char* path)
{
    if (!path)
        return nullptr;
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

QByteArray sosLocalPath(const char* directory, const char* name)
{
    const QByteArray file = name ? QByteArray(name) : QByteArray();
    // An absolute name wins over the directory. Otherwise exactly one slash is ensured between
    // them: "/w" or "/w/" with "a.c" both give "/w/a.c".
    if (!directory || !*directory || file.startsWith('/'))
        return file;
    QByteArray path(directory);
    if (!path.endsWith('/'))
        path += '/';
    return path + file;
}

// Creates the missing directories along the path and leaves the process's working directory as it
// is. Returns 0 or an errno value, so failure is positive here and not -1.
int sosEnterDirectory(const char* path)
{
    if (!path || !*path)
        return 0;
    const QByteArray whole(path);
    // Starting at 1 avoids an empty first part for an absolute path: "/a/b" is handled as "/a" at
    // 2 and "/a/b" at 4. Parents come first, as mkdir makes one level only.
    for (qsizetype at = 1; at <= whole.size(); ++at) {
        if (at < whole.size() && whole[at] != '/')
            continue;
        const QByteArray part = whole.left(at);
        struct stat st;
        if (::stat(part.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                sosSetErrorText("Could not change to working directory %s.  Error Num=%d\n", part.constData(), ENOTDIR);
                return ENOTDIR;
            }
            continue;
        }
        // EEXIST is accepted because another process may create the directory between the stat and
        // this call.
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            sosSetErrorText("Could not create directory %s.  Error Num=%d\n", part.constData(), error);
            return error;
        }
    }
    return 0;
}

int sosMakeReadOnly(const char* path)
{
    struct stat st;
    if (!path || ::stat(path, &st) != 0)
        return -1;
    // Clears the owner's write bit alone, so 0644 becomes 0444 and 0664 becomes 0464. The mask
    // 07777 removes the file type bits that stat reports along with the permissions.
    const int result = ::chmod(path, st.st_mode & ~mode_t(S_IWUSR) & 07777);
    if (result != 0)
        std::printf("Warning:  Could not make file %s read-only\n", path);
    return result;
}

int sosMakeWritable(const char* path)
{
    struct stat st;
    if (!path || ::stat(path, &st) != 0)
        return -1;
    // A file its owner can already write is left alone and counts as success. Otherwise the
    // owner's bit is added, so 0444 becomes 0644; failures here are printed and do not reach
    // sosErrorText().
    if (st.st_mode & S_IWUSR)
        return 0;
    const int result = ::chmod(path, (st.st_mode | S_IWUSR) & 07777);
    if (result != 0)
        std::printf("Warning:  Could not make file %s read-write\n", path);
    return result;
}
