/*
 * Separates passwords from the texts that carry them and keeps them in an owner-only INI file. The
 * credential functions share two patterns, one for a text with a password and one for a text
 * without, so a split text can be joined again and a masked one restored. SecretStore checks the
 * file with settingsFileRefusal before QSettings opens it, and narrows its mode before each write.
 */
#include "core/settings/secret_store.h"

#include "core/settings/settings_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// [:method:]user:password@host-and-path; the password runs to the last "@", which a host never holds.
const QRegularExpression& withPassword()
{
    static const QRegularExpression re(QStringLiteral("^(:[^:@]*:)?([^:@/]+):(.*)@([^@]*)$"));
    return re;
}

const QRegularExpression& withUser()
{
    static const QRegularExpression re(QStringLiteral("^(:[^:@]*:)?([^:@/]+)@([^@]*)$"));
    return re;
}

}  // namespace

CredentialText splitCredential(const QString& text)
{
    const QRegularExpressionMatch m = withPassword().match(text);
    // An empty password, as in "ann:@host", counts as none, and the text keeps its colon.
    if (!m.hasMatch() || m.capturedLength(3) == 0)
        return {text, {}};
    // ":pserver:ann:pw@host:/cvs" gives ":pserver:ann@host:/cvs" and "pw".
    return {m.captured(1) + m.captured(2) + QLatin1Char('@') + m.captured(4), m.captured(3)};
}

QString joinCredential(const QString& publicText, const QString& password)
{
    if (password.isEmpty())
        return publicText;
    const QRegularExpressionMatch m = withUser().match(publicText);
    // A text without a user part, or one that already holds a password, comes back as it is.
    if (!m.hasMatch())
        return publicText;
    return m.captured(1) + m.captured(2) + QLatin1Char(':') + password + QLatin1Char('@') + m.captured(3);
}

QString maskCredential(const QString& text)
{
    const CredentialText split = splitCredential(text);
    // The mask is four asterisks whatever the password, so its length does not show.
    return split.password.isEmpty() ? text : joinCredential(split.publicText, QStringLiteral("****"));
}

QString unmaskCredential(const QString& edited, const QString& original)
{
    const CredentialText stored = splitCredential(original);
    if (stored.password.isEmpty())
        return edited;
    // Taken from maskCredential's own result, so the two stay in step if the mask changes. Editing
    // just the host or user leaves the mask and so keeps the password.
    const QString mask = splitCredential(maskCredential(original)).password;
    const CredentialText now = splitCredential(edited);
    return now.password == mask ? joinCredential(now.publicText, stored.password) : edited;
}

QString settingsFileRefusal(const QString& fileName)
{
    struct stat st;
    // stat does not open the file, so a FIFO cannot block here.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    if (st.st_size > kMaxSettingsFileBytes)
        return QStringLiteral("it is larger than %1 bytes").arg(kMaxSettingsFileBytes);
    return {};
}

QString SecretStore::secret(const QString& key) const
{
    if (!QFileInfo::exists(file) || !settingsFileRefusal(file).isEmpty())
        return {};
    QSettings s(file, QSettings::IniFormat);
    return s.value(key).toString();
}

// The file is made (or narrowed to) owner-only before anything is written to it; QSettings keeps
// the mode of the file it replaces.
bool SecretStore::makePrivateFile() const
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    const QByteArray path = QFile::encodeName(file);
    // Without O_TRUNC the secrets already kept survive.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // The mode given to open applies to a new file alone; this narrows an existing one.
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

bool SecretStore::setSecret(const QString& key, const QString& secret)
{
    // Nothing to remove, so no file is made for it.
    if (secret.isEmpty() && !QFileInfo::exists(file))
        return true;
    if (!settingsFileRefusal(file).isEmpty())
        return false;
    if (!makePrivateFile())
        return false;
    QSettings s(file, QSettings::IniFormat);
    if (secret.isEmpty())
        s.remove(key);
    else
        s.setValue(key, secret);
    // Writes now, so that status() can report a failure; left to the destructor, it would go
    // unnoticed.
    s.sync();
    return s.status() == QSettings::NoError;
}
