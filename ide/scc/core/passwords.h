#pragma once
// Login passwords of the providers, kept out of session, settings and project files.
//
// What it promises:
//  - A password is kept in the desktop's secret service through libsecret, keyed by provider,
//    server, database and user, when a session bus with a secret service is there; otherwise in the
//    settings' private secret file (mode 0600). Nothing else ever holds it.
//  - A session file written before this held its passwords enciphered in a "password" attribute:
//    such a password is read once, moved into the store, and the attribute is dropped, so the next
//    save leaves it out.
#include <QString>

class QDomElement;
class SecretStore;

struct PasswordKey {
    QString provider;
    QString server;
    QString database;
    QString user;
};

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The password kept for the key, or an empty text.
    virtual QString password(const PasswordKey& key) = 0;
    // Keeps the password; an empty one removes it. False when it could not be kept.
    virtual bool setPassword(const PasswordKey& key, const QString& password) = 0;
};

// The secret service when one answers, else the secret file (null: the program's settings' file).
class DesktopPasswordStore : public PasswordStore {
public:
    explicit DesktopPasswordStore(SecretStore* file = nullptr) : file(file) {}
    QString password(const PasswordKey& key) override;
    bool setPassword(const PasswordKey& key, const QString& password) override;

    // Whether a session bus is there to ask for a secret service.
    static bool sessionBusAvailable();
    // The file fallback's key of a password.
    static QString fileKey(const PasswordKey& key);

private:
    SecretStore* secretFile() const;

    SecretStore* file;
};

// The program's store; null restores the desktop store over the settings' secret file.
void setPasswordStore(PasswordStore* store);
PasswordStore* passwordStore();

// The password of a session's login element: an older session's enciphered "password" attribute is
// deciphered, moved into the store and removed from the element; otherwise the store's.
QString loadSessionPassword(QDomElement& login, const PasswordKey& key);
// Keeps the password in the store; the element gets no password attribute.
bool saveSessionPassword(const PasswordKey& key, const QString& password);
