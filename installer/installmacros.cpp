/*
 * Keeps one process-wide table of macros and replaces the "$(Name)" references of a text by their
 * values, pass after pass until the text settles. The setters store a value as given and refresh
 * the two strings derived from it, which are what expansion searches for and puts in.
 * setProductIdentity() fills that table with the product's values and the places of this system.
 * destinationProblem() stands beside it and judges a folder by the path the system would reach,
 * even when parts of that path have yet to be made.
 */
#include "installer/installmacros.h"

#include "core/qt/fileutil.h"
#include "installer/installexceptions.h"
#include "installer/installlimits.h"
#include "installer/installsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <climits>
#include <cstdlib>

InstallMacros& InstallMacros::instance()
{
    static InstallMacros table;
    return table;
}

// Has to run after each change of value or path: expand() reads only these two derived strings, so
// a skipped refresh would leave the old text in use.
void InstallMacros::refresh(const QString& name, Entry& entry)
{
    entry.reference = QStringLiteral("$(") + name + QLatin1Char(')');
    entry.substitution = entry.path ? nativePath(entry.value) : entry.value;
}

InstallMacros::Entry& InstallMacros::entry(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        it = entries_.insert(name, Entry());
        refresh(name, *it);
    }
    return *it;
}

void InstallMacros::setMacro(const QString& name, const QString& value)
{
    Entry& e = entry(name);
    e.value = value;
    refresh(name, e);
}

void InstallMacros::setPathMacro(const QString& name, const QString& value)
{
    Entry& e = entry(name);
    e.value = value;
    e.path = true;
    refresh(name, e);
}

// One pass visits the entries in key order, so order decides how many passes are needed. With A =
// "$(B)" and B = "x", "$(A)" becomes "x" in one pass, as B comes after A; with B = "$(A)" and A =
// "x", "$(B)" needs two.
QString InstallMacros::expand(const QString& text) const
{
    static const QString opening = QStringLiteral("$(");
    lastPasses_ = 0;
    QString current = text;
    // A text without a reference comes back from the first pass unchanged.
    while (current.contains(opening)) {
        QString work = current;
        for (const Entry& e : entries_)
            if (work.contains(e.reference))
                work.replace(e.reference, e.substitution);
        ++lastPasses_;
        // A reference to a name that is not in the table ends here: it is never replaced, so the
        // pass changes nothing and the text goes back with the reference still in it.
        if (work == current)
            return current;
        // With A = "$(A)x" each pass adds one character, so the pass bound stops it after 32. The
        // length is looked at after a whole pass, not between two replacements.
        if (lastPasses_ >= kMaxMacroPasses || work.size() > kMaxExpandedLength) {
            QString name;
            for (auto it = entries_.begin(); it != entries_.end() && name.isEmpty(); ++it)
                if (work.contains(it->reference))
                    name = it.key();
            throw InstallException(QStringLiteral("Cannot expand $(%1): its value refers to itself").arg(name));
        }
        current = std::move(work);
    }
    // Counts the settling pass that the loop condition saved: "$(A)" with A = "x" takes one
    // replacing pass and reports 2.
    ++lastPasses_;
    return current;
}

void setMacro(const QString& name, const QString& value) { InstallMacros::instance().setMacro(name, value); }

void setPathMacro(const QString& name, const QString& value) { InstallMacros::instance().setPathMacro(name, value); }

QString expandMacros(const QString& text) { return InstallMacros::instance().expand(text); }

QString nativePath(const QString& path)
{
    // "/opt/app/" gives "/opt/app" and "/opt//" gives "/opt/"; the size test is what keeps "/".
    return path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

void setProductIdentity(const QString& company, const QString& product, const QString& version,
                        const QString& sourceDirectory, const QString& destinationDirectory,
                        const QString& programFolder, const QString& installerDirectory, const QString& productKey)
{
    setMacro(QStringLiteral("Company"), company);
    setMacro(QStringLiteral("Product"), product);
    setMacro(QStringLiteral("Version"), version);
    setPathMacro(QStringLiteral("SrcDir"), sourceDirectory);
    setPathMacro(QStringLiteral("DestDir"), destinationDirectory);
    setPathMacro(QStringLiteral("ProgramFolderDir"), programFolder);
    setPathMacro(QStringLiteral("InstallerDir"), installerDirectory);
    setPathMacro(QStringLiteral("ProductRegKey"), productKey);
    setMacro(QStringLiteral("QtDllName"), QStringLiteral("libQt%1Widgets.so.%1").arg(QT_VERSION_MAJOR));
    // Read once, at this call: a later change of the working directory does not reach the macro.
    setPathMacro(QStringLiteral("CurrentDir"), QDir::currentPath());
    setPathMacro(QStringLiteral("OSRootDir"), installsystem::osRootDirectory());
    setPathMacro(QStringLiteral("OSDir"), installsystem::osDirectory());
    setPathMacro(QStringLiteral("HomeDir"), installsystem::homeDirectory());
    setPathMacro(QStringLiteral("TmpDir"), tempDirectory());
}

namespace {

// The folder a path names as the system resolves it: every link of the part that exists followed,
// then "." and ".." taken away as the system would take them in the folders still to be made.
QString resolvedFolder(const QString& path)
{
    QString at = QStringLiteral("/");
    bool real = true;  // `at` exists: its links are resolved
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
            at = slash <= 0 ? QStringLiteral("/") : at.left(slash);
            // Back in a folder that exists: what follows is looked at again.
            real = real || QFileInfo::exists(at);
            continue;
        }
        at = at == QLatin1String("/") ? at + part : at + QLatin1Char('/') + part;
        // Links are followed part by part so that a ".." after a link leaves the link's target:
        // with /a/link pointing to /data/x, "/a/link/.." is /data and not /a. Once a part cannot
        // be resolved, the names after it are only joined.
        if (real) {
            char resolved[PATH_MAX];
            if (::realpath(QFile::encodeName(at).constData(), resolved))
                at = QFile::decodeName(resolved);
            else
                real = false;
        }
    }
    return at;
}

}  // namespace

QString destinationProblem(const QString& destination)
{
    if (destination.contains(QStringLiteral("$(")))
        return QStringLiteral("The destination folder must not contain \"$(\"");
    if (!QDir::isAbsolutePath(destination))
        return QStringLiteral("The destination folder must be an absolute path");
    const QString folder = resolvedFolder(destination);
    if (folder == QLatin1String("/"))
        return QStringLiteral("The destination folder must not be the root folder");
    // Both sides are resolved, so a link to the home folder, or a home folder that is itself
    // reached by a link, is recognised too.
    if (folder == resolvedFolder(installsystem::homeDirectory()))
        return QStringLiteral("The destination folder must not be the home folder");
    return QString();
}
