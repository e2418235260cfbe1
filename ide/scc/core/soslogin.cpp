/*
 * Logs the client in on a connected socket. sosLogin reads the server's greeting, checks its
 * protocol version and goes on with the plain login for code 200 or the secure one for 250. The
 * secure path opens the user's key file, proves itself by returning the server's challenge under
 * that key, and hands over a fresh connection key that replaces the first one in request->cipher.
 * request->encrypted is switched around the single messages, so the order of these steps is part
 * of the protocol. The remaining functions read the key file and the list of databases a greeting
 * carries.
 */
#include "ide/scc/core/soslogin.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ide/scc/core/scc_limits.h"
#include "ide/scc/core/soscache.h"
#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/sosmessage.h"

namespace {

const char kLoginFailed[] = "Login Failed.  Could not authenticate user name and password.\n";

// Reads a login answer and judges it.
int loginAnswer(int socket, SOSRequest* request)
{
    SOSMessage answer;
    sosInitMessage(&answer);
    const int read = sosReadMessage(socket, &answer, request);
    // Starts as a failure; only a 300 turns it into success, and a failed read keeps its own
    // negative code.
    int result = read < 0 ? read : -1;
    if (read >= 0) {
        if (answer.code == 300) {
            result = 0;
        } else if (answer.code == 403) {
            sosSetErrorText("%s", kLoginFailed);
        } else {
            sosSetErrorText(
                "Unexpected server message after login.  Expected a 300 Success, but got a %d (%s)\n"
                "Server Message Body = %.400s.\n",
                answer.code, sosMessageName(answer.code), answer.body.data ? answer.body.data : "");
        }
    }
    sosResetMessage(&answer);
    return result;
}

int sendLogin(int socket, SOSRequest* request, const QList<QPair<const char*, QByteArray>>& headers,
              const QByteArray& body)
{
    SOSMessage login;
    sosInitMessage(&login);
    login.code = 100;
    for (const auto& [name, value] : headers)
        if (value.contains('\0') || sosAddHeader(&login.headers, name, value.constData()) != 0) {
            // Sets its own text only for a zero byte, the case in which sosAddHeader was not
            // called.
            if (value.contains('\0'))
                sosSetErrorText("The header %s holds a zero byte and is not sent.\n", name);
            sosResetMessage(&login);
            return -1;
        }
    if (!body.isEmpty())
        sosBufferSet(&login.body, body.constData(), int32_t(body.size()));
    const int sent = sosSendMessage(socket, &login, request);
    sosResetMessage(&login);
    return sent;
}

int plainLogin(int socket, SOSRequest* request)
{
    // Tested before anything is sent, because the password would go out as an ordinary readable
    // header.
    if (!request->allowPlainLogin) {
        sosSetErrorText(
            "The server %.200s offers only the plain login, which sends the password unenciphered; "
            "plain login is not allowed for this server.\n",
            request->host.constData());
        return -1;
    }
    if (request->verbose)
        std::printf("Received Challenge from server\n");
    const int sent = sendLogin(socket, request,
                               {{"Protocol-Version", "2.0"},
                                {"Database", request->database},
                                {"Username", request->userName},
                                {"Password", request->password}},
                               QByteArray());
    return sent < 0 ? sent : loginAnswer(socket, request);
}

int secureLogin(int socket, SOSRequest* request, const SOSMessage& greeting)
{
    if (request->homeDirectory.isEmpty()) {
        sosSetErrorText("Unable to find key file: no SOSHome directory specified\n");
        return -1;
    }
    // Words 2 and 3 take the clock readings here, and sosSeedRandom adds words 4 and 5 later, so
    // the two pairs are read at different moments.
    request->seed[2] = uint32_t(std::clock());
    request->seed[3] = uint32_t(std::time(nullptr));
    if (request->verbose)
        std::printf("Received Secure Challenge from server\n");
    // Sets request->cipher and request->keyLength from the key file; both are needed from here on.
    if (sosLoadKeyFile(request) != 0)
        return -1;
    const int keyLength = int(request->keyLength);
    // The challenge is the first keyLength bytes of the body, so a shorter body must be refused
    // before the copy below reads it.
    if (greeting.body.length < keyLength) {
        sosSetErrorText("The server's SecureChallenge holds %d bytes, fewer than its key length of %d.\n",
                        greeting.body.length, keyLength);
        return -1;
    }
    const QByteArray challenge(greeting.body.data, keyLength);
    const QByteArray length = QByteArray::number(keyLength);
    // This first message goes out unenciphered and therefore carries neither password nor
    // database, only the user and the key length.
    request->encrypted = 0;
    int sent =
        sendLogin(socket, request,
                  {{"Protocol-Version", "2.0"}, {"Username", request->userName}, {"Key Length", length}}, QByteArray());
    if (sent < 0)
        return sent;
    // From here the key file's cipher is in use; password, challenge and new key are sent only
    // under it.
    request->encrypted = 1;
    sosSeedRandom(request->seed);
    QByteArray key(keyLength, Qt::Uninitialized);
    if (!sosRandomBytes(reinterpret_cast<unsigned char*>(key.data()), keyLength)) {
        sosSetErrorText("Could not draw a connection key from the system's random source\n");
        return -1;
    }
    // The body is the challenge followed by the new key, 32 bytes for a key length of 16.
    // Returning the challenge under the key file's key shows that the client holds that key.
    sent = sendLogin(socket, request,
                     {{"Protocol-Version", "2.0"},
                      {"Username", request->userName},
                      {"Password", request->password},
                      {"Database", request->database},
                      {"Key Length", length}},
                     challenge + key);
    if (sent < 0)
        return sent;
    // The second login had to leave under the old cipher, so the change to the connection key
    // comes only after sending. The answer is read with encrypted at 0, and the flag goes back to
    // 1 for what follows.
    request->encrypted = 0;
    sosReleaseCipher(request);
    request->cipher = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), keyLength);
    key.fill(0);
    const int result = loginAnswer(socket, request);
    request->encrypted = 1;
    return result;
}

// The deciphered key file consists of header lines like those of a message, so the message parser
// is used on a temporary buffer.
QByteArray fileHeader(const QByteArray& text, const char* name)
{
    SOSBuffer headers;
    sosBufferInit(&headers);
    sosBufferSet(&headers, text.constData(), int32_t(text.size()));
    QByteArray value = sosHeaderValue(&headers, name);
    sosBufferFree(&headers);
    return value;
}

// The bytes of a "Key" or "Hash" value from its third character on; false unless it gives n bytes.
bool hexBytes(const QByteArray& value, int n, QByteArray& out)
{
    // fromHex skips characters that are not hex digits, so a damaged value comes out too short and
    // fails the size test. For n = 16 the value must have 2 + 32 = 34 characters. The first two
    // are not examined.
    out = QByteArray::fromHex(value.mid(2));
    return value.size() == 2 + 2 * n && out.size() == n;
}

// Whether a "Protocol-Version" value reads as a number of 2.0 or more (independent of the locale).
bool atLeastVersionTwo(const QByteArray& value)
{
    qsizetype i = 0;
    while (i < value.size() && value[i] == ' ')
        ++i;
    long long major = 0;
    const qsizetype first = i;
    // Only the digits before the first other character count: "2.0" gives 2, "10.1" gives 10 and
    // "1.9" gives 1. The limit of nine digits keeps the sum from overflowing.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9' && i - first < 9; ++i)
        major = major * 10 + (value[i] - '0');
    return i > first && major >= 2;
}

}  // namespace

QByteArray sosKeyFilePath(const SOSRequest* request)
{
    // The host becomes part of a file name, so one that is not plain gives a null path, which
    // sosLoadKeyFile reports as a file it cannot open.
    if (!sosIsPlainHost(request->host) || request->homeDirectory.isEmpty())
        return QByteArray();
    return request->homeDirectory + '/' + sosServerDirectoryName(request->host).toLower() + ".key";
}

QByteArray sosDecryptKeyFile(const unsigned char* fileKey, const QByteArray& contents, int keyLength)
{
    // Eight bytes of chaining value and eight of enciphered length come before the text, so
    // anything shorter cannot be a key file.
    if (contents.size() < 16)
        return QByteArray();
    SOSCipher* cipher = sosNewCipher(fileKey, keyLength);
    if (!cipher)
        return QByteArray();
    unsigned char chain[8];
    std::memcpy(chain, contents.constData(), 8);
    char field[9] = {};
    sosDecipher(contents.constData() + 8, field, 8, cipher, chain);
    qsizetype length = 0;
    int i = 0;
    // The length is decimal text ending at the first other character: "120" followed by blanks
    // gives 120. Eight digits at most keep it small.
    for (; i < 8 && field[i] >= '0' && field[i] <= '9'; ++i)
        length = length * 10 + (field[i] - '0');
    const qsizetype rest = (contents.size() - 16) / 8 * 8;
    QByteArray text(rest, Qt::Uninitialized);
    // Continues with the chain left by the length field; starting afresh would garble the first
    // block of the text.
    if (rest > 0)
        sosDecipher(contents.constData() + 16, text.data(), rest, cipher, chain);
    sosFreeCipher(cipher);
    // A wrong key usually shows here already, as a field without a leading digit or a length
    // beyond the data.
    if (i == 0 || length > rest)
        return QByteArray();
    text.truncate(length);
    // The presence of a Username line is the test that the key was right. It lets sosCheckKeyFile
    // try one key length after the other.
    if (fileHeader(text, "Username").isNull())
        return QByteArray();
    return text;
}

int sosLoadKeyFile(SOSRequest* request)
{
    const QByteArray path = sosKeyFilePath(request);
    request->userName = request->userName.toLower();
    // O_NOFOLLOW makes the open fail when the key file itself is a symbolic link.
    const int fd = path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        sosSetErrorText("Unable to open key file: %s\n", path.constData());
        return -1;
    }
    struct stat st;
    // The checks use the open descriptor and not the path, so they apply to the very file that is
    // read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kSosMaxKeyFileBytes) {
        ::close(fd);
        sosSetErrorText("Unable to open key file: %s\n", path.constData());
        return -1;
    }
    // Read or write permission for group or others is enough to reject the file.
    if (st.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) {
        ::close(fd);
        sosSetErrorText(
            "The key file %s may be read or written by other users; it is not used until only its "
            "owner may (chmod 600).\n",
            path.constData());
        return -1;
    }
    QByteArray contents(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::read(fd, contents.data() + done, size_t(contents.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    // The file may have shrunk since its size was taken; only the bytes really read are kept.
    contents.truncate(done);
    return sosCheckKeyFile(request, contents, path);
}

int sosCheckKeyFile(SOSRequest* request, const QByteArray& contents, const QByteArray& path)
{
    const QByteArray serverKey = sosServerDirectoryName(request->host).toLower();
    // Repeated here because this function can be called without sosLoadKeyFile, and both digests
    // below depend on the lower-case name.
    request->userName = request->userName.toLower();
    // The file's key is derived from server and user together: for the host "Srv.Local" and the
    // user "Ann" it is the MD5 of "srvann". A file made for another pair therefore does not
    // decipher.
    const QByteArray digest = sosMd5(serverKey + request->userName);
    const auto* fileKey = reinterpret_cast<const unsigned char*>(digest.constData());
    QByteArray text = sosDecryptKeyFile(fileKey, contents, 16);
    if (text.isNull())
        text = sosDecryptKeyFile(fileKey, contents, 7);
    if (text.isNull()) {
        sosSetErrorText("Unable to decrypt user key: %s\n", path.constData());
        return -1;
    }
    const QByteArray keyValue = fileHeader(text, "Key");
    const QByteArray format = fileHeader(text, "Key-Format");
    // Two leading characters plus two per byte: 34 characters mean 16 bytes, 16 characters mean 7,
    // and any other size is refused.
    const int length = keyValue.size() == 34 ? 16 : keyValue.size() == 16 ? 7 : 0;
    if (length == 0 || format.trimmed() != "1") {
        sosSetErrorText("Incompatible key format\n");
        return -1;
    }
    QByteArray key, hash;
    if (!hexBytes(keyValue, length, key)) {
        sosSetErrorText("Incompatible key format\n");
        return -1;
    }
    const QByteArray hashValue = fileHeader(text, "Hash");
    // The stored hash is the beginning of the MD5 of key and user name, as long as the key itself.
    // It ties the key to this user and reveals a damaged file.
    if (hashValue.isNull() || !hexBytes(hashValue, length, hash) || !sosMd5(key + request->userName).startsWith(hash)) {
        sosSetErrorText("Bad key file\n");
        return -1;
    }
    // Reached only after all checks, so a rejected key file leaves the request's cipher and key
    // length as they were.
    sosReleaseCipher(request);
    request->cipher = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), length);
    request->keyLength = uint32_t(length);
    key.fill(0);
    return 0;
}

bool sosGreetingDatabases(const SOSMessage* greeting, QByteArray& text)
{
    const QByteArray body(greeting->body.data ? greeting->body.data : "", greeting->body.length);
    // Without a secure challenge the whole body is the database text.
    if (greeting->code != 250) {
        text = body;
        return true;
    }
    // A secure greeting puts its challenge first: with a key length of 16 the names start at byte
    // 16. A missing or unusable length, or one beyond the body, gives false and leaves text alone.
    const long long keyLength = sosHeaderLength(&greeting->headers, "Key Length", 72);
    if (keyLength < 0 || keyLength > body.size())
        return false;
    text = body.mid(qsizetype(keyLength));
    return true;
}

QList<QByteArray> sosDatabaseNames(const QByteArray& text)
{
    QList<QByteArray> names;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        // A name is a run of printable ASCII characters, blanks included; any other byte separates
        // names.
        while (i < text.size() && text[i] >= ' ' && text[i] <= '~')
            ++i;
        // A name counts only when a separator follows it: "A\0B\0" gives A and B, while "A\0B"
        // gives A alone.
        if (i == text.size())
            break;
        // The run is empty when the text begins with a separator.
        if (i > start)
            names << text.mid(start, i - start);
        while (i < text.size() && !(text[i] >= ' ' && text[i] <= '~'))
            ++i;
    }
    return names;
}

int sosLogin(int socket, SOSRequest* request)
{
    SOSMessage greeting;
    sosInitMessage(&greeting);
    // The greeting arrives before any key is agreed, so it must be read as plain data even if the
    // request was used before.
    request->encrypted = 0;
    int result = sosReadMessage(socket, &greeting, request);
    if (result >= 0) {
        const QByteArray version = sosHeaderValue(&greeting.headers, "Protocol-Version");
        // The version is judged before the code, so an older server is refused whichever login it
        // offers. A missing header counts as too old.
        if (!atLeastVersionTwo(version)) {
            sosSetErrorText("Incompatible protocol version: Expected %s, Received %.40s", "2.0",
                            version.isNull() ? "" : version.constData());
            result = -1;
        } else if (greeting.code == 200) {
            result = plainLogin(socket, request);
        } else if (greeting.code == 250) {
            result = secureLogin(socket, request, greeting);
        } else {
            sosSetErrorText("Unexpected server message.  Expected a 200 Challenge, but got a %d (%s)\n", greeting.code,
                            sosMessageName(greeting.code));
            result = -1;
        }
    }
    sosResetMessage(&greeting);
    // Callers get 0 for success or the negative code of the step that failed.
    return result < 0 ? result : 0;
}
