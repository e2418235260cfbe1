#include "installer/installmacros.h"

#include "core/qt/path.h"
#include "installer/installexceptions.h"
#include "installer/installlimits.h"
#include "installer/installsystem.h"

#include <QDir>
#include <QLibraryInfo>

InstallMacros& InstallMacros::instance()
{
    static InstallMacros table;
    return table;
}

void InstallMacros::refresh(const QString& name, Entry& entry)
{
    entry.reference = QStringLiteral("$(") + name + QLatin1Char(')');
    entry.substitution = entry.path ? toNativeSeparators(entry.value) : entry.value;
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
        if (work == current)
            return current;
        if (lastPasses_ >= kMaxMacroPasses || work.size() > kMaxExpandedLength) {
            QString name;
            for (auto it = entries_.begin(); it != entries_.end() && name.isEmpty(); ++it)
                if (work.contains(it->reference))
                    name = it.key();
            throw InstallException(QStringLiteral("Cannot expand $(%1): its value refers to itself").arg(name));
        }
        current = std::move(work);
    }
    ++lastPasses_;
    return current;
}

void setMacro(const QString& name, const QString& value) { InstallMacros::instance().setMacro(name, value); }

void setPathMacro(const QString& name, const QString& value) { InstallMacros::instance().setPathMacro(name, value); }

QString expandMacros(const QString& text) { return InstallMacros::instance().expand(text); }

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
    setPathMacro(QStringLiteral("CurrentDir"), QDir::currentPath());
    setPathMacro(QStringLiteral("OSRootDir"), installsystem::osRootDirectory());
    setPathMacro(QStringLiteral("OSDir"), installsystem::osDirectory());
    setPathMacro(QStringLiteral("HomeDir"), installsystem::homeDirectory());
    setPathMacro(QStringLiteral("TmpDir"), installsystem::temporaryDirectory());
}

QString destinationProblem(const QString& destination)
{
    if (destination.contains(QStringLiteral("$(")))
        return QStringLiteral("The destination folder must not contain \"$(\"");
    if (!QDir::isAbsolutePath(destination))
        return QStringLiteral("The destination folder must be an absolute path");
    QString clean = QDir::cleanPath(destination);
    if (clean == QLatin1String("/"))
        return QStringLiteral("The destination folder must not be the root folder");
    if (clean == QDir::cleanPath(installsystem::homeDirectory()))
        return QStringLiteral("The destination folder must not be the home folder");
    return QString();
}
