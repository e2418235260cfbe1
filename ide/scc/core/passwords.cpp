/*
 * Keeps source control passwords in the desktop's Secret Service through libsecret, or in the
 * private secret file when there is no session bus or the service fails. Reading and writing both
 * try the service first, under the same four attributes, and the file uses one string built from
 * them. The session functions go through passwordStore(), so an installed store replaces the
 * desktop one for them too. Loading a session also moves a password found in it into the store.
 */
#include "ide/scc/core/passwords.h"

#include <QByteArray>
#include <QDomElement>
#include <QFileInfo>
#include <QUrl>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "core/settings/environment_settings.h"
#include "core/settings/secret_store.h"
#include "ide/scc/core/passwordcipher.h"

namespace {

// The schema name and attribute names are part of how stored items are found, so changing one
// would hide the passwords already kept. The names must also match those passed in the lookup,
// clear and store calls; the null entry ends the list.
const SecretSchema* schema()
{
    static const SecretSchema s = {"org.kelvane.SourceControl.Password",
                                   SECRET_SCHEMA_NONE,
                                   {{"provider", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"database", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Owns the UTF-8 bytes behind the constData() pointers given to libsecret, so it must live until
// the call returns.
struct Attributes {
    explicit Attributes(const PasswordKey& key)
        : provider(key.provider.toUtf8()), server(key.server.toUtf8()), database(key.database.toUtf8()),
          user(key.user.toUtf8())
    {
    }
    QByteArray provider, server, database, user;
};

// What went wrong talking to the service, without any secret in it.
void warnService(const char* what, GError* error)
{
    // Takes over the error and frees it, so callers must not touch it afterwards. A null error is
    // allowed, since a call can fail without giving one.
    qWarning("Secret service: %s failed (%s); the private secret file is used instead", what,
             error && error->message ? error->message : "no reason given");
    if (error)
        g_error_free(error);
}

// Not owned here; null selects the desktop store.
PasswordStore* installed = nullptr;

}  // namespace

bool DesktopPasswordStore::sessionBusAvailable()
{
    // Tells only that a bus seems to be there, not that a secret service answers on it; callers
    // still need their fallback.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

QString DesktopPasswordStore::fileKey(const PasswordKey& key)
{
    QStringList parts;
    // Encoding each part turns "|" into "%7C" and "/" into "%2F", so the joined key cannot be read
    // two ways: server "a|b" with database "c" differs from server "a" with database "b|c".
    for (const QString* part : {&key.provider, &key.server, &key.database, &key.user})
        parts << QString::fromLatin1(QUrl::toPercentEncoding(*part));
    return QStringLiteral("Source Code Control Passwords/") + parts.join(QLatin1Char('|'));
}

SecretStore* DesktopPasswordStore::secretFile() const
{
    // A store given to this object goes before the one from the settings; the result is null when
    // there are no settings either.
    if (file)
        return file;
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    return settings ? settings->secretStore() : nullptr;
}

QString DesktopPasswordStore::password(const PasswordKey& key)
{
    if (sessionBusAvailable()) {
        const Attributes a(key);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "provider", a.provider.constData(),
                                                   "server", a.server.constData(), "database", a.database.constData(),
                                                   "user", a.user.constData(), nullptr);
        // Nothing found without an error is no failure: the search goes on in the file, where a
        // password may have been put while the service was away.
        if (found) {
            const QString text = QString::fromUtf8(found);
            // The string belongs to libsecret's allocator and is freed only after the copy is
            // made.
            secret_password_free(found);
            return text;
        }
        if (error)
            warnService("looking up a password", error);
    }
    SecretStore* store = secretFile();
    return store ? store->secret(fileKey(key)) : QString();
}

bool DesktopPasswordStore::setPassword(const PasswordKey& key, const QString& password)
{
    SecretStore* store = secretFile();
    if (sessionBusAvailable()) {
        const Attributes a(key);
        GError* error = nullptr;
        bool kept = false;
        if (password.isEmpty()) {
            secret_password_clear_sync(schema(), nullptr, &error, "provider", a.provider.constData(), "server",
                                       a.server.constData(), "database", a.database.constData(), "user",
                                       a.user.constData(), nullptr);
            // The call's own result is false also when there was nothing to remove, so the error
            // decides; removing an absent password succeeds.
            kept = !error;
        } else {
            const QByteArray secret = password.toUtf8();
            // The three-argument arg() fills all places in one pass, so a "%1" inside a user name
            // stays as it is. The label is for display; lookups go by the attributes.
            const QByteArray label = QStringLiteral("%1 password of %2 on %3").arg(key.provider, key.user, key.server).toUtf8();
            kept = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                              secret.constData(), nullptr, &error, "provider", a.provider.constData(),
                                              "server", a.server.constData(), "database", a.database.constData(),
                                              "user", a.user.constData(), nullptr);
        }
        if (kept) {
            // A copy kept in the file while no service answered is stale now.
            if (store && !store->secret(fileKey(key)).isEmpty())
                store->setSecret(fileKey(key), QString());
            return true;
        }
        warnService(password.isEmpty() ? "removing a password" : "keeping a password", error);
    }
    // Reached without a bus or after a failure of the service. An empty password is passed on as
    // well, and without a file the result is false.
    return store && store->setSecret(fileKey(key), password);
}

void setPasswordStore(PasswordStore* store) { installed = store; }

PasswordStore* passwordStore()
{
    static DesktopPasswordStore desktop;
    // Chosen anew at each call, so setPasswordStore takes effect at once and a null pointer brings
    // the desktop store back.
    return installed ? installed : &desktop;
}

QString loadSessionPassword(QDomElement& login, const PasswordKey& key)
{
    // A password in the session wins over the stored one and overwrites it.
    if (!login.isNull() && login.hasAttribute(QStringLiteral("password"))) {
        const QString password = decryptText(login.attribute(QStringLiteral("password")));
        // QDomElement refers to shared data, so this takes the attribute out of the caller's
        // document too. It must come after the decryption, which reads it.
        login.removeAttribute(QStringLiteral("password"));
        passwordStore()->setPassword(key, password);
        return password;
    }
    return passwordStore()->password(key);
}

bool saveSessionPassword(const PasswordKey& key, const QString& password)
{
    // In the desktop store, an empty password removes the entry.
    return passwordStore()->setPassword(key, password);
}
