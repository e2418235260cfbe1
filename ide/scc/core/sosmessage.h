#pragma once
// The SourceOffSite client's bottom layer: the connection, the growable buffer, messages with their
// header lines, plain and enciphered framing, compressed bodies, the pairing of requests and answers
// by message number, the table of message codes and the client's last error text.
//
// What it promises:
//  - Every operation blocks until done or failed; a failure returns a negative value and leaves its
//    reason in sosErrorText() (the provider shows it).
//  - A peer is never trusted with sizes: a head is at most kSosMaxHeadBytes, lengths are digits only
//    and capped, an enciphered body record's length equals its Content-Length, and a compressed body
//    must inflate to exactly its "Original-Size". A short body, a failed inflation or a stalled peer
//    (kSosSocketTimeoutMilliseconds, or sosSetSocketTimeout) fails the exchange.
//  - A header value holding CR, LF or NUL is refused before anything is sent.
//  - A body received into a local file goes to a temporary file beside it, renamed over it only when
//    the whole body arrived; on any failure the old file is as it was. Paths are absolute and joined
//    with "/"; nothing changes the process's current directory.
//  - The message counter lives for the process: the first message composed is number 1.
#include <QByteArray>
#include <QString>

#include <cstdint>

struct SOSCipher;

// A growable byte string: capacity grows in whole steps of 511 bytes; while data is set the byte at
// data[length] is zero.
struct SOSBuffer {
    char* data = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
};

void sosBufferInit(SOSBuffer* buffer);
void sosBufferFree(SOSBuffer* buffer);
// Whether the buffer holds data afterwards (room for n bytes).
bool sosBufferReserve(SOSBuffer* buffer, int32_t n);
// n negative: the text length of bytes. -1 for a null buffer or bytes, 0 when no room, else 1.
int sosBufferSet(SOSBuffer* buffer, const char* bytes, int32_t n);
int sosBufferAppend(SOSBuffer* buffer, const char* bytes, int32_t n);
// -1 for a position outside the capacity, else 0.
int sosBufferPutByte(SOSBuffer* buffer, int32_t position, char byte);

// One request or answer. The message owns its buffers.
struct SOSMessage {
    int32_t code = 0;
    SOSBuffer statusLine;  // an answer's first line without its line end
    SOSBuffer headers;     // "name:value\r\n" lines; a received head ends with the empty line's CR LF
    SOSBuffer body;        // zero-terminated; length is the body length
    int16_t compress = 0;  // 1: the body is compressed when sent
};

void sosInitMessage(SOSMessage* message);
void sosResetMessage(SOSMessage* message);

// The client's view of one connection, owned by the provider and handed to every operation. Texts
// are absent while null.
struct SOSRequest {
    int32_t code = 0;
    QByteArray host;
    int32_t port = 0;
    QByteArray database;
    QByteArray userName;
    QByteArray password;
    QByteArray project;
    QByteArray file;
    QByteArray version;
    QByteArray comment;         // sent as "Log"
    QByteArray localDirectory;  // absolute
    QByteArray label;
    QByteArray name;
    QByteArray homeDirectory;
    int16_t verbose = 0;
    int16_t recursive = 0;
    int16_t permanent = 0;
    int16_t compress = 0;
    int16_t forceGet = 0;
    int16_t leaveWritable = 0;
    QByteArray shareProject;
    int16_t branchAfterShare = 0;
    int16_t encrypted = 0;
    uint32_t keyLength = 0;
    SOSCipher* cipher = nullptr;  // owned: replaced by the login, freed by sosReleaseCipher
    uint32_t seed[6] = {};
    // 1: a Challenge greeting may be answered with the password in the clear (the user allowed it
    // for this server); otherwise only the enciphered login is made.
    int16_t allowPlainLogin = 0;
};

// Frees the request's key schedule.
void sosReleaseCipher(SOSRequest* request);

// The last failure (at most 1023 characters); success does not clear it.
const char* sosErrorText();
void sosSetErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "<text>. Error: <errno> <strerror>\n" with the given error number.
void sosSocketError(const char* text, int error);

// The code's name, "Unknown Server Number" for any other.
const char* sosMessageName(int code);

// The time a stalled peer is waited for; 0 or less restores the default.
void sosSetSocketTimeout(int milliseconds);
// A connected IPv4 stream socket, or -1 with the error text set.
int sosConnect(const char* host, int port);
// Sends 199 on the channel in its mode, shuts the socket down and closes it; 0, or -1 when the
// shut-down failed (the socket is closed all the same).
int sosDisconnect(int socket, SOSRequest* request);

// Header lines. sosAddHeader refuses (-1, error text set) a name or value with CR, LF or NUL, and a
// name with a colon.
int sosAddHeader(SOSBuffer* headers, const char* name, const char* value);
int sosAddHeaderInt(SOSBuffer* headers, const char* name, long long value);
// The value of the first line whose name matches (case-insensitively, at a line start, the colon
// directly behind or after blanks), leading blanks kept; a null array when none matches.
QByteArray sosHeaderValue(const SOSBuffer* headers, const char* name);
// The value as a decimal number, -1 when absent.
long long sosHeaderInt(const SOSBuffer* headers, const char* name);
// A length header: -1 when absent, -2 when it is not digits only (leading blanks allowed) or above
// the cap, else the value.
long long sosHeaderLength(const SOSBuffer* headers, const char* name, long long cap);
// "Content-Length", 0 when absent, -2 when malformed.
long long sosContentLength(const SOSBuffer* headers);

// The next message number (process-wide).
int sosNextMessageNumber();
// Appends "Message-ID" and "Content-Length" to the message's headers and gives the head's text.
void sosComposeHead(SOSMessage* message, SOSBuffer* out, int32_t bodyLength);

// Sends a message whose body is in memory: the last send's result (bytes), negative on failure.
int sosSendMessage(int socket, SOSMessage* message, SOSRequest* request);
// Sends a message whose body is the local file localDirectory + "/" + fileName (fileName alone when
// it is absolute or no directory is given): the last send's result, -1 on a local failure.
int sosSendFileMessage(int socket, SOSMessage* message, const char* fileName, const char* localDirectory,
                       SOSRequest* request);
// Reads one whole message. With a file name and an answer code below 300 the body goes into that
// local file (made writable first when makeWritable is set); otherwise into memory. An answer whose
// "Response-To" is present and differs from expectedId (when above 0) never goes into the file.
// 0 or more on success, -1 on failure.
int sosReceive(int socket, SOSMessage* message, SOSRequest* request, const char* fileName, const char* localDirectory,
               bool makeWritable, int expectedId = 0);
int sosReadMessage(int socket, SOSMessage* message, SOSRequest* request);
// Builds the request for the code (soscommands.h), sends it (the file request->file in
// request->localDirectory as body when sendFileBody is set) and reads answers until the one that
// belongs to it. Negative on failure, else the last read's result; the answer's code is in answer.
int sosTransact(int socket, int code, SOSRequest* request, bool sendFileBody, bool receiveIntoFile, SOSMessage* answer);

// Enciphered records (Blowfish-CBC under the channel key, soscrypto.h): the 8-byte chaining value,
// the 16-byte length field and the data padded with blanks to whole blocks (one block at least).
// The record for the data, or an empty array when the chaining value could not be drawn.
QByteArray sosEncipherRecord(const SOSCipher* cipher, const char* data, qint64 length);
// Reads one record's data: -1 with the error text (the labels name the step, e.g. "RH2", "RH3",
// "RH4") or the data length. maxLength bounds L; exactLength (0 or more) must equal it.
qint64 sosReadRecord(int socket, const SOSCipher* cipher, QByteArray& data, qint64 maxLength, qint64 exactLength,
                     const char* shortFixedPartLabel, const char* shortLengthLabel, const char* dataLabel);

// Text helpers.
bool sosStartsWithNoCase(const char* text, const char* prefix);
bool sosEndsWithNoCase(const char* text, const char* suffix);
// The part behind the last "/" or "\", the whole text without one, null for null.
const char* sosBaseName(const char* path);

// Local files. sosEnterDirectory creates the missing directories of an absolute path (the current
// directory is never changed): 0, or the error number with the error text set.
int sosEnterDirectory(const char* path);
int sosMakeReadOnly(const char* path);
int sosMakeWritable(const char* path);
// directory + "/" + name, or the name alone when it is absolute or there is no directory.
QByteArray sosLocalPath(const char* directory, const char* name);
