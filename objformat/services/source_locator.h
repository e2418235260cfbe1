#pragma once
// Where the source files named in debug information are on this computer. The IDE installs a
// locator that may ask the user; console programs and tests keep the default, which never asks.
#include <QStringList>

#include "core/qt/path.h"

class SourceFileLocator {
public:
    virtual ~SourceFileLocator() = default;
    // The file on disk for a source path taken from debug information, or the empty path when there
    // is none (or the user declined to name one).
    virtual FilePath locateSourceFile(const FilePath& path) = 0;
};

// Never asks: the path itself when it names a regular file, otherwise the first file of the same
// name in the search directories, in order.
class SearchPathSourceLocator : public SourceFileLocator {
public:
    explicit SearchPathSourceLocator(QStringList directories = {}) : directories(std::move(directories)) {}
    FilePath locateSourceFile(const FilePath& path) override;

    QStringList directories;
};

// The process-wide locator; null restores the default (a SearchPathSourceLocator without directories).
// The locator set stays owned by its caller and must outlive its use.
void setSourceFileLocator(SourceFileLocator* locator);
SourceFileLocator& sourceFileLocator();
