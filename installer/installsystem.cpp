/*
 * Works out where an installation puts its files and runs the system's helper tools. Most paths
 * depend on isSystemScope(): root or a staged run gets the shared folders, passed through
 * systemPath() to go below the prefix, and other users get folders below their home or the XDG
 * ones. The environment is read again at each call and nothing is cached here, so a change of a
 * variable shows in the next path asked for.
 */
#include "installer/installsystem.h"

#include "core/base/childprocess.h"
#include "installer/installlimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace installsystem {

namespace {

QString join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// An empty or relative value is ignored, as the XDG base directory specification requires, and the
// fallback below the home folder is used.
QString xdgDirectory(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return join(homeDirectory(), fallbackBelowHome);
}

}  // namespace

// A staged install is a system install kept below its prefix, whoever runs it.
bool isSystemScope() { return ::geteuid() == 0 || isStaged(); }

bool isStaged() { return !rootPrefix().isEmpty(); }

// An empty result means no staging. The value is made absolute and cleaned, so "stage/" set while
// in /tmp gives /tmp/stage, and "/" counts as no prefix at all.
QString rootPrefix()
{
    const QString value = qEnvironmentVariable(kRootPrefixVariable);
    if (value.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
    return clean == QLatin1String("/") ? QString() : clean;
}

// The argument must start with a slash, since the prefix is simply put before it: /tmp/stage and
// /opt give /tmp/stage/opt. The root itself maps to the bare prefix, without a slash at the end.
QString systemPath(const QString& absolute)
{
    const QString prefix = rootPrefix();
    if (prefix.isEmpty())
        return absolute;
    return absolute == QLatin1String("/") ? prefix : prefix + absolute;
}

QString osRootDirectory() { return systemPath(QStringLiteral("/")); }
QString osDirectory() { return systemPath(QStringLiteral("/etc")); }

QString programFilesDirectory()
{
    return isSystemScope() ? systemPath(QStringLiteral("/opt")) : join(homeDirectory(), QStringLiteral(".local/opt"));
}

QString homeDirectory() { return QDir::cleanPath(QDir::homePath()); }

QString configHome() { return xdgDirectory("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString dataHome() { return xdgDirectory("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QStringList dataDirectories()
{
    QStringList dirs;
    for (const QString& d : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            dirs << QDir::cleanPath(d);
    // The standard defaults also apply when the variable is set but holds no absolute path.
    if (dirs.isEmpty())
        dirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    return dirs;
}

QString settingsDirectory() { return isSystemScope() ? join(osDirectory(), QStringLiteral("xdg")) : configHome(); }

static QString shareDirectory()
{
    return isSystemScope() ? systemPath(QStringLiteral("/usr/local/share")) : dataHome();
}

QString applicationsDirectory() { return join(shareDirectory(), QStringLiteral("applications")); }
QString desktopDirectoriesDirectory() { return join(shareDirectory(), QStringLiteral("desktop-directories")); }
QString mergedMenusDirectory() { return join(settingsDirectory(), QStringLiteral("menus/applications-merged")); }
QString mimeDirectory() { return join(shareDirectory(), QStringLiteral("mime")); }
QString mimeAppsListPath() { return join(settingsDirectory(), QStringLiteral("mimeapps.list")); }

// The folder this installation writes to comes first, and duplicates are dropped. Staged below
// /tmp/stage the list is /tmp/stage/usr/local/share/applications, then
// /tmp/stage/usr/share/applications.
QStringList applicationLookupDirectories()
{
    QStringList dirs{applicationsDirectory()};
    QStringList shares;
    if (isSystemScope())
        shares << QStringLiteral("/usr/share");
    else
        shares = dataDirectories();
    for (const QString& share : shares) {
        const QString d = join(isSystemScope() ? systemPath(share) : share, QStringLiteral("applications"));
        if (!dirs.contains(d))
            dirs << d;
    }
    return dirs;
}

int osVersionBit() { return isSystemScope() ? 0x20 : 0x2; }

QString errorText(int error)
{
    // The text is made a single line without its full stop, so that it can be put inside a longer
    // message.
    QString text = QString::fromLocal8Bit(std::strerror(error)).simplified();
    if (text.size() > 1 && text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

bool hasTool(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// Returns an empty string for success, otherwise the reason as text. The first word is the
// program, so the list must not be empty.
QString runTool(const QStringList& words)
{
    std::vector<std::string> argv;
    for (const QString& w : words)
        argv.push_back(QFile::encodeName(w).toStdString());
    ChildOptions options;
    options.output = ChildOptions::Null;
    options.error = ChildOptions::Capture;
    ChildProcess child;
    if (!child.start(argv, options))
        return child.startError() == ENOENT ? QStringLiteral("not found") : errorText(child.startError());
    const std::optional<int> status = child.waitFor(kSystemToolTimeoutMs);
    // No status means that the time ran out; the child is then stopped, and the code from stop()
    // decides, so 0 still counts as success.
    const int code = status ? *status : child.stop();
    if (code == 0)
        return QString();
    QString why = status ? QStringLiteral("exited with status %1").arg(code)
                         : QStringLiteral("did not finish within %1 seconds").arg(kSystemToolTimeoutMs / 1000);
    // The tool's error output is joined into one line and cut to 300 characters to keep the
    // message short.
    const QString said = QString::fromLocal8Bit(child.errorOutput()).simplified();
    if (!said.isEmpty())
        why += QStringLiteral(": ") + said.left(300);
    return why;
}

}  // namespace installsystem
