#pragma once
// The text of the source files a program was built from, read once per file as a list of lines and
// kept until the debugger releases its program. Missing and unreadable files give the empty list;
// the locator is the one that talks to the user.
#include <map>

#include <QByteArray>
#include <QString>
#include <QStringList>

class SourceFileLocator;

class OpenFileInterface {
public:
    virtual ~OpenFileInterface() = default;
    // The lines of the file named by `path` (8-bit text, the local file-name encoding), without their
    // line ends. Lists are implicitly shared: a copy stays valid after the cache is cleared.
    virtual QStringList lines(const char* path) = 0;
    // The text under which the file is shown.
    virtual QByteArray displayName(const char* path) = 0;
};

class OpenFiles : public OpenFileInterface {
public:
    // Null: the process-wide locator at each call (see sourceFileLocator()).
    explicit OpenFiles(SourceFileLocator* locator = nullptr) : locator(locator) {}

    QStringList lines(const char* path) override;
    // The path text itself.
    QByteArray displayName(const char* path) override { return QByteArray(path ? path : ""); }
    void clear() { files.clear(); }

private:
    SourceFileLocator* locator;
    // By the native path of the file on disk, so that names resolving to one file share its entry.
    std::map<QString, QStringList> files;
};

// The process-wide cache that module indexes read through.
OpenFiles& openFiles();
// Forgets every file of the process-wide cache (the debugger calls this when it releases its program).
void clearOpenFiles();
