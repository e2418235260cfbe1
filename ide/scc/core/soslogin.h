#pragma once
// The SourceOffSite greeting and login: a plain Login after a Challenge, or the secure login after a
// SecureChallenge, which proves the user's key file, hands the server a fresh connection key and
// leaves the channel enciphered under it.
//
// What it promises:
//  - A Challenge is answered with the password in the clear only when the request allows it
//    (allowPlainLogin, which the provider sets for servers the user allowed); otherwise the login
//    is refused, so a downgraded greeting cannot harvest the password.
//  - A SecureChallenge body must hold the "Key Length" bytes of its challenge.
//  - The key file is homeDirectory + "/" + the lower-case server key + ".key"; one that other users
//    can read, or that is not a regular file, is refused.
#include <QByteArray>
#include <QList>

struct SOSCipher;
struct SOSMessage;
struct SOSRequest;

// 0 when logged in, negative otherwise (the reason in sosErrorText()).
int sosLogin(int socket, SOSRequest* request);
// Reads, deciphers and checks the key file: 0 (cipher and keyLength set) or -1.
int sosLoadKeyFile(SOSRequest* request);
// Deciphers and checks a key file's contents for the request's server and user (the path names it
// in the error texts): 0 (cipher and keyLength set) or -1.
int sosCheckKeyFile(SOSRequest* request, const QByteArray& contents, const QByteArray& path);
// The key file's deciphered header text, or a null array when it carries no "Username" line.
QByteArray sosDecryptKeyFile(const unsigned char* fileKey, const QByteArray& contents, int keyLength);
// The path of the request's key file (empty for a host that may not name files).
QByteArray sosKeyFilePath(const SOSRequest* request);

// The database names of a greeting's database text: every run of printable characters followed
// by at least one other character; a last run without one is not taken.
QList<QByteArray> sosDatabaseNames(const QByteArray& text);
// The database text of a greeting message: the body, behind the challenge for a SecureChallenge;
// false when the body is shorter than its "Key Length" or that header is malformed.
bool sosGreetingDatabases(const SOSMessage* greeting, QByteArray& text);
