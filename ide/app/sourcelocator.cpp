#include "ide/app/sourcelocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "buildsystem/buildsystem.h"
#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "debugger/debuggerhost.h"
#include "ide/app/appoption.h"
#include "ide/app/varnelwindow.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "objformat/services/services_limits.h"
#include "project/projectsystem.h"

namespace {

// Files whose lines stay read at once: an interleaved listing goes back and forth between a
// module's sources, and each read is a whole file.
constexpr int kCachedSourceFiles = 8;

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Lines without their ends, for LF, CR and CRLF alike; a final line end adds no empty line.
QStringList textLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// A regular file of sane size as lines; nothing for anything else.
QStringList readSourceLines(const FilePath& path)
{
    std::string bytes;
    if (!readRegularFile(QFile::encodeName(path.nativePath()).toStdString(), bytes, nullptr,
                         uint64_t(ServicesLimits::kMaxSourceFileBytes)))
        return {};
    return textLines(decodeFileText(QByteArray::fromStdString(bytes)));
}

}  // namespace

SourceLocator::SourceLocator(VarnelWindow& window) : window(window) { setSourceFileLocator(this); }

SourceLocator::~SourceLocator()
{
    if (&sourceFileLocator() == this)
        setSourceFileLocator(nullptr);
}

void SourceLocator::forgetSession()
{
    ignoreUnlocated = false;
    located.clear();
}

// ---- The session's lists

QStringList SourceLocator::fileMap() const
{
    QStringList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out << it.key().nativePath() << it.value().nativePath();
    return out;
}

// Where a path was found may change with either: it is looked for afresh.
void SourceLocator::setSearchPath(const QStringList& paths)
{
    directories = paths;
    located.clear();
}

void SourceLocator::setFileMap(const QStringList& pairs)
{
    located.clear();
    map.clear();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        map.insert(FilePath(pairs.at(i)), FilePath(pairs.at(i + 1)));
}

void SourceLocator::editSearchPaths()
{
    EnvironmentPropertyValue* sourcePath = option(OptionId::debuggerSourcePath);
    DebugSearchPathDialog dialog(sourcePath->stringListValue(), directories, map, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sourcePath->setValue(dialog.searchPaths());
    directories = dialog.sessionSearchPaths();
    map = dialog.fileMap();
    located.clear();
}

// ---- Finding a file

FilePath SourceLocator::searchDirectories(const QStringList& list, const FilePath& debugPath)
{
    if (list.isEmpty())
        return {};
    MacroTable macros;
    ProjectElement* project = window.activeProjectElement();
    if (BuildSystem* system = BuildSystem::instance(); project && system)
        macros = system->expandMacros(project, window.buildConfiguration());
    else
        macros = macroExpander.globalMacros(true);
    const QString asWritten = debugPath.nativePath();
    const QString name = QFileInfo(asWritten).fileName();
    for (const QString& directory : list) {
        const QString expanded = MacroExpander::expand(macros, directory);
        if (expanded.isEmpty())
            continue;
        // The recorded relative path first, so that a tree of sources keeps its like-named files apart.
        for (const QString& tail : {asWritten, name}) {
            const FilePath candidate(expanded + QLatin1Char('/') + tail);
            if (!tail.isEmpty() && isFile(candidate.nativePath()))
                return candidate;
        }
    }
    return {};
}

FilePath SourceLocator::findSourceFile(const FilePath& debugPath)
{
    if (debugPath.isEmpty())
        return {};
    const auto onDisk = [](const QString& path) { return FilePath(existingFilePath(path)); };
    const QString text = debugPath.nativePath();
    // A relative name is the project's, never the IDE's working directory's.
    if (QFileInfo(text).isAbsolute() && isFile(text))
        return onDisk(text);
    if (ProjectSystem* system = ProjectSystem::instance(); system && system->root()) {
        // The assembler names a source as the build gave it, relative to its project's directory:
        // the active project's files first, then the solution's. Names keep their case.
        ProjectElement* active = window.activeProjectElement();
        for (ProjectElement* element :
             {ProjectSystem::findFile(system->root(), debugPath),
              active ? ProjectSystem::findFileElement(active->firstChild, text) : nullptr,
              ProjectSystem::findFileElement(system->root(), text)})
            if (element && isFile(element->path().nativePath()))
                return onDisk(QFileInfo(element->path().nativePath()).absoluteFilePath());
        if (active && QFileInfo(text).isRelative())
            if (const FilePath inProject = onDisk(QDir(ProjectSystem::projectDirectory(active)).filePath(text));
                !inProject.isEmpty())
                return inProject;
    }
    for (const QStringList& list : {directories, option(OptionId::debuggerSourcePath)->stringListValue()})
        if (FilePath found = searchDirectories(list, debugPath); !found.isEmpty())
            return onDisk(QFileInfo(found.nativePath()).absoluteFilePath());
    if (auto mapped = map.constFind(debugPath); mapped != map.cend() && !mapped->isEmpty())
        return onDisk(QFileInfo(mapped->nativePath()).absoluteFilePath());
    return {};
}

FilePath SourceLocator::locateSourceFile(const FilePath& debugPath)
{
    if (debugPath.isEmpty())
        return {};
    if (FilePath found = findSourceFile(debugPath); !found.isEmpty())
        return found;
    // Ignored once: nobody is asked again.
    if (auto mapped = map.constFind(debugPath); mapped != map.cend() && mapped->isEmpty())
        return {};
    if (ignoreUnlocated) {
        map.insert(debugPath, FilePath());
        return {};
    }
    return askForSourceFile(debugPath);
}

FilePath SourceLocator::askForSourceFile(const FilePath& debugPath)
{
    if (asking)
        return {};
    asking = true;
    const QString name = QFileInfo(debugPath.nativePath()).fileName();
    QString directory = window.dialogInitialDirectory();
    if (directory.isEmpty())
        directory = window.installationDirectory();
    const QString chosen = window.chooseExistingFile(directory, name, QStringLiteral("Locate ") + name);
    FilePath result;
    if (!chosen.isEmpty()) {
        result = FilePath(chosen);
        map.insert(debugPath, result);
    } else {
        const auto answer = showMessageBox(
            &window, QMessageBox::Warning, QStringLiteral("Debug"), QStringLiteral("Ignore ") + debugPath.nativePath() + QStringLiteral(" in future?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, QMessageBox::Yes);
        if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll)
            map.insert(debugPath, FilePath());
        if (answer == QMessageBox::YesToAll)
            ignoreUnlocated = true;
    }
    asking = false;
    return result;
}

// ---- Source lines

QString SourceLocator::sourceLine(const FilePath& debugPath, int n)
{
    // A listing asks line by line: each path is located once until the cache is reset, so that
    // nobody is asked twice for the same missing file.
    FilePath file;
    if (auto known = located.constFind(debugPath); known != located.cend()) {
        file = *known;
    } else {
        file = locateSourceFile(debugPath);
        located.insert(debugPath, file);
    }
    if (file.isEmpty())
        return {};
    qsizetype at = 0;
    while (at < lineCache.size() && lineCache.at(at).path != file)
        ++at;
    if (at == lineCache.size()) {
        lineCache.prepend({file, readSourceLines(file)});
        if (lineCache.size() > kCachedSourceFiles)
            lineCache.removeLast();
    } else if (at > 0) {
        lineCache.move(at, 0);
    }
    const QStringList& lines = lineCache.constFirst().lines;
    return n >= 1 && n <= lines.size() ? lines.at(n - 1) : QString();
}

void SourceLocator::resetSourceLineCache()
{
    lineCache.clear();
    located.clear();
}
