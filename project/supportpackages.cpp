#include "project/supportpackages.h"

#include "project/projectlimits.h"
#include "project/projectsystem.h"

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/qt/textutil.h"
#include "core/qt/xmlpp.h"
#include "objformat/archive/objectarchive.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

const QString kInstallCaption = QStringLiteral("Install Package");

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

struct SupportPackages::Member {
    QString relative;  // the checked path below the installation
    ArchiveEntry entry;
};

struct SupportPackages::Package {
    std::unique_ptr<QTemporaryFile> expanded;
    ObjectArchive archive{ArchiveEntry::Package};
    std::vector<Member> members;
};

SupportPackages::SupportPackages(const QString& installationDirectory)
    : root(QDir::cleanPath(QFileInfo(installationDirectory).absoluteFilePath()))
{
}

bool SupportPackages::open(const QString& file, bool installing, Package& package, PackageQuestions& questions)
{
    QString archivePath = file;
    if (isCompressedFile(file)) {
        package.expanded = std::make_unique<QTemporaryFile>(tempDirectory() + QStringLiteral("/kelvane-package-XXXXXX"));
        if (!package.expanded->open()) {
            questions.refused(QStringLiteral("Cannot expand %1: no temporary file can be made").arg(file));
            return false;
        }
        package.expanded->close();
        if (!uncompressFile(file, package.expanded->fileName())) {
            questions.refused(file + QStringLiteral(" is not a support package."));
            return false;
        }
        archivePath = package.expanded->fileName();
    }
    const int result = package.archive.open(bytesOf(archivePath));
    if (result == ObjectArchive::CantOpen || result == ObjectArchive::BadHeader || !package.archive.membersWithinFile()) {
        questions.refused(file + QStringLiteral(" is not a support package."));
        return false;
    }
    if (package.archive.members().size() > std::size_t(kMaxPackageMembers)) {
        questions.refused(QStringLiteral("%1 holds more than %2 files.").arg(file).arg(kMaxPackageMembers));
        return false;
    }
    for (const ArchiveMember& m : package.archive.members()) {
        const std::optional<std::string> relative = memberRelativePath(m.entry.name);
        const QString name = QString::fromLocal8Bit(m.entry.name.c_str());
        const QString path = relative ? QFile::decodeName(QByteArray::fromStdString(*relative)) : QString();
        if (!relative || m.entry.name.find('\\') != std::string::npos || !pathStaysInside(root, path)) {
            questions.refused(QStringLiteral("%1 was not %2: its file \"%3\" lies outside the installation %4.")
                                  .arg(file, installing ? QStringLiteral("installed") : QStringLiteral("removed"),
                                       name, root));
            return false;
        }
        package.members.push_back({path, m.entry});
    }
    return true;
}

bool SupportPackages::masterListOf(const QString& fileName, QString& directory, QString& listFile, QString& rootTag,
                                   bool& createIfMissing)
{
    createIfMissing = false;
    if (fileName == QLatin1String("project_templates.xml") || fileName == QLatin1String("project_templates_ctl.xml")) {
        directory = QStringLiteral("targets");
        listFile = QStringLiteral("project_templates.xml");
        rootTag = QStringLiteral("projects");
    } else if (fileName == QLatin1String("samples.xml")) {
        directory = QStringLiteral("samples");
        listFile = QStringLiteral("samples.xml");
        rootTag = QStringLiteral("examples");
    } else if (fileName == QLatin1String("target_support.xml")) {
        directory = QStringLiteral("targets");
        listFile = QStringLiteral("target_support.xml");
        rootTag = QStringLiteral("target_support");
    } else if (fileName.endsWith(QLatin1String("_package.xml"))) {
        directory = QStringLiteral("packages");
        listFile = QStringLiteral("installed_packages.xml");
        rootTag = QStringLiteral("packages");
        createIfMissing = true;
    } else {
        return false;
    }
    return true;
}

SupportPackages::Outcome SupportPackages::install(const QStringList& packages, PackageQuestions& questions)
{
    Outcome outcome;
    for (const QString& file : packages) {
        Package package;
        if (!open(file, true, package, questions))
            continue;
        for (const Member& m : package.members) {
            const QString dest = root + u'/' + m.relative;
            makePath(QFileInfo(dest).absoluteDir());
            QByteArray data(qsizetype(m.entry.size), Qt::Uninitialized);
            const bool read = package.archive.file().readAt(m.entry.offset, data.data(), m.entry.size);
            const qint64 existing = fileModificationTime(dest);
            bool write = read;
            if (read && existing == qint64(m.entry.time)) {
                write = false;  // the same file is installed
            } else if (read && existing > qint64(m.entry.time)) {
                const PackageQuestions::Answer a = questions.overwriteNewer(dest);
                if (a == PackageQuestions::Cancel) {
                    questions.information(QStringLiteral("Package Installation"), QStringLiteral("Installation Cancelled"));
                    outcome.stopped = true;
                    return outcome;
                }
                write = a == PackageQuestions::Yes;
            }
            if (write || !read) {
                // A file installed read-only before is made writable, never removed: it stays whole
                // until the new one replaces it.
                if (existing != 0 && !QFileInfo(dest).isWritable())
                    setFileWritable(dest, true);
                if (!read || !writeFileData(dest, data.size(), data.constData(), !m.entry.writable,
                                            fileSystemTime(m.entry.time))) {
                    if (questions.error(QStringLiteral("Cannot create ") + dest + QStringLiteral(" for writing")) ==
                        PackageQuestions::Cancel) {
                        questions.information(QStringLiteral("Package Installation"),
                                              QStringLiteral("Installation Failed"));
                        outcome.stopped = true;
                        return outcome;
                    }
                }
            }
            QString directory, listFile, rootTag;
            bool create = false;
            if (masterListOf(QFileInfo(m.relative).fileName(), directory, listFile, rootTag, create) &&
                !updatePackageList(questions, true, directory, listFile, rootTag, m.relative, create)) {
                questions.information(kInstallCaption, QStringLiteral("Installation Failed"));
                outcome.stopped = true;
                return outcome;
            }
        }
        ++outcome.done;
    }
    return outcome;
}

SupportPackages::Outcome SupportPackages::remove(const QStringList& packages, PackageQuestions& questions)
{
    Outcome outcome;
    for (const QString& file : packages) {
        Package package;
        if (!open(file, false, package, questions))
            continue;
        for (const Member& m : package.members) {
            removeFile(root + u'/' + m.relative);
            QString directory, listFile, rootTag;
            bool create = false;
            if (masterListOf(QFileInfo(m.relative).fileName(), directory, listFile, rootTag, create))
                updatePackageList(questions, false, directory, listFile, rootTag, m.relative, false);
        }
        ++outcome.done;
    }
    return outcome;
}

bool SupportPackages::updatePackageList(PackageQuestions& questions, bool add, const QString& directory,
                                        const QString& listFile, const QString& rootTag, const QString& memberPath,
                                        bool createIfMissing)
{
    const QString path = root + u'/' + directory + u'/' + listFile;
    auto problem = [&](const QString& text) { return questions.error(text) != PackageQuestions::Cancel; };
    QString text;
    if (createIfMissing && !QFileInfo::exists(path)) {
        text = u'<' + rootTag + QStringLiteral("/>");
    } else {
        std::string bytes;
        if (!readRegularFile(bytesOf(path), bytes))
            return problem(QStringLiteral("Cannot access ") + path);
        text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    QDomDocument document;
    if (!document.setContent(text))
        return problem(QStringLiteral("Failed to load xml file ") + path);
    QDomElement list = document.documentElement();
    if (list.tagName() != rootTag)
        return problem(QStringLiteral("Failed to find xml tag ") + rootTag);
    const QString relative = ProjectSystem::relativeFilePath(root + u'/' + directory, root + u'/' + memberPath);
    QDomElement found;
    for (QDomElement e = list.firstChildElement(QStringLiteral("include")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("include"))) {
        if (e.attribute(QStringLiteral("filename")) == relative) {
            found = e;
            break;
        }
    }
    if (add) {
        if (!found.isNull())
            return true;
        QDomElement include = document.createElement(QStringLiteral("include"));
        include.setAttribute(QStringLiteral("filename"), relative);
        list.appendChild(include);
    } else if (!found.isNull()) {
        list.removeChild(found);
    }
    makePath(QFileInfo(path).absoluteDir());
    if (writeWholeFile(path, document.toByteArray(2)) != FileWrite::Written)
        return problem(QStringLiteral("Cannot write ") + path);
    return true;
}

// ---- pages

namespace {

void collectPackages(const QDomElement& element, QList<QDomElement>& out)
{
    for (QDomElement e = element; !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("package"))
            out.append(e);
        collectPackages(e.firstChildElement(), out);
    }
}

QString tableHead(const QString& heading)
{
    return QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">") + heading +
           QStringLiteral("</tr>");
}

}  // namespace

void writePackageFileRows(const QDomElement& element, QMap<QString, QStringList>& rowsByCategory,
                          const QString& category)
{
    QString current = category;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("group")) {
            current = e.attribute(QStringLiteral("title"));
        } else if (e.tagName() == QLatin1String("file")) {
            const QString file =
                MacroExpander::expand(macroExpander.globalMacros(true), e.attribute(QStringLiteral("file_name")));
            QString key = current;
            if (key.isEmpty()) {
                if (file.endsWith(QLatin1String(".kvp")))
                    key = QStringLiteral("Solution Files");
                else if (file.endsWith(QLatin1String(".htm")) || file.endsWith(QLatin1String(".html")))
                    key = QStringLiteral("Documentation");
                else
                    key = QStringLiteral("ZZ");
            }
            rowsByCategory[key].append(QStringLiteral("<tr><td><a href=\"file://") + escapeHtml(file) +
                                       QStringLiteral("\">") + escapeHtml(e.attribute(QStringLiteral("title"))) +
                                       QStringLiteral("</a></td></tr>"));
        }
        writePackageFileRows(e, rowsByCategory, current);
    }
}

PackagesPageCache::PackagesPageCache(const QString& installationDirectory) : root(installationDirectory) {}

PackagesPageCache& PackagesPageCache::instance()
{
    static PackagesPageCache cache(installDirectory());
    return cache;
}

QString PackagesPageCache::page(const QString& name)
{
    if (!built)
        build();
    return pages.value(name);
}

void PackagesPageCache::build()
{
    QList<QDomElement> packages;
    XmlPP reader;
    if (reader.loadFile(root + QStringLiteral("/packages/installed_packages.xml"), QString(), true))
        collectPackages(reader.document().documentElement(), packages);
    QStringList rows;
    for (const QDomElement& p : std::as_const(packages)) {
        auto a = [&](const char* name) { return p.attribute(QString::fromLatin1(name)); };
        const QString cpuManufacturer = a("cpu_manufacturer");
        const QString cpuName = a("cpu_name").isEmpty() ? a("cpu_family") : a("cpu_name");
        const QString boardName = a("board_name");
        const QString boardManufacturer = a("board_manufacturer").isEmpty() ? cpuManufacturer : a("board_manufacturer");
        const bool board = !boardName.isEmpty();
        QString title = a("title");
        if (title.isEmpty()) {
            if (!board)
                title = cpuManufacturer + u' ' + cpuName + QStringLiteral(" CPU Support Package");
            else if (boardName.endsWith(QLatin1String("board"), Qt::CaseInsensitive))
                title = boardManufacturer + u' ' + boardName + QStringLiteral(" Support Package");
            else
                title = boardManufacturer + u' ' + boardName + QStringLiteral(" Board Support Package");
        }
        QString description = a("description");
        if (description.isEmpty()) {
            description = board ? QStringLiteral("This package contains project templates, system files and example "
                                                 "programs for the <b>") +
                                      boardManufacturer + u' ' + boardName + QStringLiteral("</b>.")
                                : QStringLiteral("This package contains project templates and system files for the <b>") +
                                      cpuManufacturer + u' ' + cpuName + QStringLiteral("</b>.");
        }
        const QString shown = escapeHtml(title);
        rows.append(QStringLiteral("<tr><td><a href=\"dynamic:\\\\packages\\") + shown + QStringLiteral("\">") + shown +
                    QStringLiteral("</a></td><td>") + escapeHtml(a("version")) + QStringLiteral("</td></tr>\n"));
        QMap<QString, QStringList> byCategory;
        writePackageFileRows(p, byCategory);
        QString html = QStringLiteral("<p>") + description + QStringLiteral("</p>");
        for (auto it = byCategory.constBegin(); it != byCategory.constEnd(); ++it) {
            const QString heading = it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files") : escapeHtml(it.key());
            html += tableHead(QStringLiteral("<td><b>") + heading + QStringLiteral("</b></td>")) + it.value().join(QString()) +
                    QStringLiteral("</table>");
        }
        pages.insert(title, html);
    }
    QString index;
    if (!rows.isEmpty()) {
        rows.sort();
        index = QStringLiteral("<p>The following support packages have been installed, click on the links to get more "
                               "information on each package and its contents:</p>\n") +
                tableHead(QStringLiteral("<td><b>Package</b></td><td><b>Version</b></td>")) + rows.join(u'\n') +
                QStringLiteral("</table>");
    } else {
        index = QStringLiteral("<p>There are no packages currently installed.</p>");
    }
    index += QStringLiteral("<p>To install a support package click <b>Tools > Install Package</b>, select the package "
                            "file you wish to install using the file browser and then click <b>Install</b>.</p>");
    pages.insert(QStringLiteral("Installed Packages"), index);
    built = true;
}

bool packagesPage(const QUrl& url, QString& title, QString& html)
{
    if (url.host() != QLatin1String("packages"))
        return false;
    title = url.path().mid(1);
    if (title.isEmpty())
        title = QStringLiteral("Installed Packages");
    html = PackagesPageCache::instance().page(title);
    return true;
}
