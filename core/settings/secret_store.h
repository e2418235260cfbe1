// Passwords never go into the settings file. A text that carries one (a CVSROOT of the form
// ":pserver:user:password@host:/path") is stored without it, and the password is kept in a file
// beside the settings that only the user may read.
#pragma once

#include <QString>

struct CredentialText {
    QString publicText;  // the text without its password
    QString password;    // empty: the text carries none
};

// Splits "[:method:]user:password@rest" into the text without ":password" and the password.
CredentialText splitCredential(const QString& text);
// Puts a password back into a text made by splitCredential.
QString joinCredential(const QString& publicText, const QString& password);
// The text as it may be shown: its password, if any, replaced by asterisks.
QString maskCredential(const QString& text);
// An edit of the text that maskCredential showed for `original`: where the edit left the mask in
// place of the password, the original's password is put back; anything else stays as edited.
QString unmaskCredential(const QString& edited, const QString& original);

// Why QSettings may not open the file: empty for a missing file or a regular one of at most
// kMaxSettingsFileBytes; else "it is not a regular file" (a FIFO would block the start) or "it is
// larger than N bytes" (it would fill memory). Links are followed: the file they name is checked.
QString settingsFileRefusal(const QString& fileName);

class SecretStore {
public:
    explicit SecretStore(QString fileName) : file(std::move(fileName)) {}

    const QString& fileName() const { return file; }
    // The secret kept for the key, or an empty text.
    QString secret(const QString& key) const;
    // Keeps the secret (an empty one removes the key). False when the file could not be written.
    bool setSecret(const QString& key, const QString& secret);

private:
    bool makePrivateFile() const;

    QString file;
};
