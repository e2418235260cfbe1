#pragma once
// Where the sources of a debugged program are on disk. The debug information names each source by
// the path it had when it was built; the locator finds the file for such a path: as it is (when
// absolute), through the open solution (the active project first), the search directories (the
// session's list, then the source-path option, each with the project's macros), the map of files
// the user located or ignored, and last by asking the user. It serves single source lines to the
// debugger's listings from a small cache of files and is the object services' source locator while
// it lives.
//
// The search list and the map are the session's (the main window's debugSearchPath and
// debugSearchFileMap properties); "Yes to all" and what was found stay until the debug session
// ends (forgetSession), a build resets the cached lines.
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include "core/qt/path.h"
#include "objformat/services/source_locator.h"

class VarnelWindow;

class SourceLocator : public SourceFileLocator {
public:
    explicit SourceLocator(VarnelWindow& window);
    ~SourceLocator() override;
    SourceLocator(const SourceLocator&) = delete;
    SourceLocator& operator=(const SourceLocator&) = delete;

    // The file for a path of the debug information; empty when not found or ignored.
    FilePath locateSourceFile(const FilePath& debugPath) override;
    // The same without asking: the one absolute, clean form of the file a path names, whether the
    // editor's, the project's or the line information's (relative to its project's directory);
    // empty when there is no such file.
    FilePath findSourceFile(const FilePath& debugPath);
    // Line n (from 1) of the located file; empty outside it.
    QString sourceLine(const FilePath& debugPath, int n);
    void resetSourceLineCache();
    // The end of a debug session: files are asked for again, and looked for afresh.
    void forgetSession();

    QStringList searchPath() const { return directories; }
    void setSearchPath(const QStringList& paths);
    // From-path, to-path, ... in the map's order; an empty to-path marks an ignored file. A last
    // text without its partner is dropped.
    QStringList fileMap() const;
    void setFileMap(const QStringList& map);
    // The search-path dialog over the option, the session's list and the map.
    void editSearchPaths();

private:
    FilePath searchDirectories(const QStringList& list, const FilePath& debugPath);
    FilePath askForSourceFile(const FilePath& debugPath);

    VarnelWindow& window;
    QStringList directories;
    QMap<FilePath, FilePath> map;
    bool ignoreUnlocated = false;  // Yes to all, until the debug session ends
    bool asking = false;           // what a modal dialog's events ask meanwhile is not asked again
    struct CachedSource {
        FilePath path;
        QStringList lines;
    };
    QList<CachedSource> lineCache;  // most recently used first
    // Debug path to file for the source lines, until a build, a new search path or map, or the end
    // of the debug session.
    QHash<FilePath, FilePath> located;
};
