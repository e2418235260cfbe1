#pragma once
// What the Targets window asks of the main window: the connected target, which only the main window
// changes; the stale memory windows and the load-file record; making, downloading and verifying a
// load file; the expansion of the window's file paths. The main window implements it and installs
// itself; tests use the double of testsupport/targetsui_doubles.h.
#include <QString>
#include <memory>

class LoadFileInterface;
class TargetInterface;

class TargetWindowHost {
public:
    virtual ~TargetWindowHost() = default;

    virtual TargetInterface* targetInterface() = 0;
    // Asks to stop a running debug session first (nothing changes when the user declines),
    // disconnects the connected target, connects the given one, reports a failed connect, then has
    // the Targets window show the connected target and refresh.
    virtual void connectTargetInterface(TargetInterface* target, bool ask) = 0;
    virtual void invalidateMemoryWindows() = 0;
    virtual void invalidateLoadDependencyChecking() = 0;
    // The load file of a path and type key without a project (asks a load address for types
    // without addresses); null when the user cancelled.
    virtual std::unique_ptr<LoadFileInterface> loadFile(const QString& path, const QString& typeKey) = 0;
    virtual void download(TargetInterface* target, LoadFileInterface* file, const QString& fileName) = 0;
    virtual bool verify(TargetInterface* target, LoadFileInterface* file, const QString& fileName, bool show) = 0;
    // A path with the global macros expanded.
    virtual QString expandPath(const QString& path) = 0;
};
