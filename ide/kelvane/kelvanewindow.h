#pragma once
// The product's main window: the one connection between the IDE and a debug target. It connects and
// disconnects the targets of the Targets window, wires their signals to the debugger, the target log
// and the status bar, reacts to their state changes, errors and lost connections, answers which
// debug commands the connected (or the remembered) target permits, asks before a connect stops a
// debug session and starts a session on the connected target.
#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "core/qt/cachedtextfile.h"
#include "core/qt/path.h"
#include "ide/loadfiles/disassemblylines.h"
#include "ide/loadfiles/loadfileviews.h"
#include "ide/app/debugsession.h"
#include "ide/app/varnelwindow.h"
#include "script/esclass.h"
#include "targets/targetinterface.h"

class DropdownAction;
class InterruptAction;
class QActionGroup;
class QMenu;
class LoadFileInterface;
class MemoryMapWorkspace;
class TargetIOServer;
class TargetIOServerWindow;
class TargetWindow;
class VarnelAction;
class WindowAction;

// A target's script methods as a context sees them: the calls go to the target while it exists and
// is connected, and are script errors after it went, so an old context never reaches a freed target.
class TargetScriptGuard : public ESClass {
public:
    explicit TargetScriptGuard(TargetInterface* target);
    // The target's prototype in the context, its methods dispatched through this guard.
    void install(ESContext* context);
    void release() { target.clear(); }
    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;

private:
    QPointer<TargetInterface> target;
};

class KelvaneWindow : public VarnelWindow, public LoadFileViewHost {
    Q_OBJECT
    Q_PROPERTY(QString autoConnectTarget READ autoConnectTarget WRITE setAutoConnectTarget)
    Q_PROPERTY(uint autoConnectCapabilities READ autoConnectCapabilities WRITE setAutoConnectCapabilities)

public:
    // The product's systems come from the factory the layers above pass down.
    explicit KelvaneWindow(ProductSystems& product);
    ~KelvaneWindow() override;

    // The process's product window; null before it is made.
    static KelvaneWindow* instance();

    TargetInterface* targetInterface() override { return target.data(); }
    bool isTargetConnected() override;
    bool hasAutoConnectTarget() override { return !rememberedPath.isEmpty(); }
    bool targetCanDebug() override { return can(TargetInterface::CanDebug); }
    bool targetCanAttach() override { return can(TargetInterface::CanAttach); }
    bool targetCanRun() override { return can(TargetInterface::CanRun); }
    bool targetCanLoad() override { return can(TargetInterface::CanLoad); }
    bool targetCanVerify() override { return can(TargetInterface::CanVerify); }
    bool targetCanAccessMemory() override;
    bool targetCanReset() override;

    // The connected target's path in the Targets tree, else the remembered one; likewise its word.
    QString autoConnectTarget() const;
    void setAutoConnectTarget(const QString& path) { rememberedPath = path; }
    uint autoConnectCapabilities() const;
    void setAutoConnectCapabilities(uint word) { rememberedCapabilities = word; }

    void connectActions() override;
    void installScriptClasses(ESContext* context) override;
    bool canExit(const QString& caption) override;
    bool confirmStopDebugging() override;
    bool startDebugging(ProjectElement* project, bool reset, bool download) override;
    QWidget* createProjectWindow() override;
    // One line per instruction of the bytes at the address, each tied to its bytes in the record.
    virtual void disassembleBytes(uint32_t address, size_t size, const unsigned char* data, QStringList& lines,
                                  DisassemblyLines& record) = 0;
    // What a build adds after its outcome about the executable at the path (the KVAX layer's).
    virtual QString executableSummary(const QString& path) = 0;
    // A debug start counts cycles afresh: base and paused value 0, counting.
    void restartCycleCounter();
    // The server of the running program's debug I/O; none before the first connection.
    TargetIOServer* ioServer() const;
    // Empties the "Debug I/O Terminal".
    void clearDebugTerminal();
    // The entry address of the program last started; a restart runs from it.
    uint32_t startAddress() const { return entry; }

    // ---- Cycle counter, interrupt sources and the debug I/O terminal (kelvanewindow_cycles.cpp)
    using VarnelWindow::setDebugState;
    void setDebugState(int newState) override;
    TargetIOServer* debugIOServer() override { return ioServer(); }
    // A source the target can raise: name as tool text, menuText ("name\tPriority n - vector") in
    // the drop-down's menu; the first one added is switched on.
    void addInterruptSource(int identifier, const QString& name, const QString& menuText);
    const QList<InterruptAction*>& interruptSources() const { return sources; }
    InterruptAction* selectedInterruptSource() const { return selectedSource; }
    TargetIOServerWindow* debugTerminalWindow() const { return terminalWindow; }

protected:
    // Product options: the dialog the option commands run, with the target and terminal pages.
    EnvironmentOptionsDialog* createEnvironmentOptionsDialog() override;

public Q_SLOTS:
    void connectTargetInterface(TargetInterface* newTarget) { connectTargetInterface(newTarget, true); }
    void connectTargetInterface(TargetInterface* newTarget, bool promptOnError) override;
    void saveSettings() override;
    void editorSaved(Edit* edit) override;
    void settingChanged(const QString& key) override;
    void debugRestartClicked() override;
    void debugStopClicked() override;
    void targetStateChanged(const TargetInterface::TargetState& state);
    void invalidateLoadDependencyChecking() override;
    // The cycle counter: counting while its pause action is enabled, else showing the paused value.
    void cycleCounterReset();
    void cycleCounterPause();
    void cycleCounterStart();
    uint64_t cycleCount();

Q_SIGNALS:
    void raiseInterrupt(int source);

private Q_SLOTS:
    void targetErrorOccurred(const char* text);
    void targetDebugBreakOccurred();
    void targetExitOccurred(int code);
    void showTargetError(const QString& text);
    void logTargetError(const QString& text);
    void targetContextMenuRequested(const QPoint& point);
    void pollExternalDisconnection();
    void cycleCounterMenuRequested(const QPoint& point);
    void interruptPressed();
    void interruptSourceToggled(bool on);
    void debugInterruptsClicked();
    void debugInterruptsToggled(bool on);
    void debugTerminalInputRequested();
    void debugTerminalOutputUpdated();

    // ---- Download, verification and the load-file kinds (kelvanewindow_download.cpp)
public:
    bool executeProject(ProjectElement* project) override;
    bool verifyProject(ProjectElement* project) override;
    // Whether a debug start goes on: builds first when asked to, or when the user answers Yes.
    bool buildBeforeDebug(ProjectElement* project);
    // Whether the target takes the project's processor, or the user wants to go on anyway.
    bool checkTargetProcessor(ProjectElement* project);
    // The project's load-file type, else the one the file's name suggests.
    QString loadFileTypeOf(const QString& path, ProjectElement* project);
    // A new reader of the file; HException when it is missing or of no known type.
    std::unique_ptr<LoadFileInterface> createLoadFile(const QString& path, const QString& typeName);
    // The window's open load file of the program, made afresh when the file or type changed.
    LoadFileInterface* openLoadFile(const QString& path, const QString& typeName, ProjectElement* project);
    // Downloads inside one memory access and verifies when the target and the option allow it; a
    // failed verify is HException "Verifier has found errors.".
    void downloadProgram(TargetInterface* target, LoadFileInterface* loadFile, const QString& path) override;
    // Whether the target holds the load file; a difference is offered in the diff dialog.
    bool verifyProgram(TargetInterface* target, LoadFileInterface* loadFile, const QString& path,
                       bool reportSuccess) override;
    // A new reader of the file with its addresses, for the Targets window's download and verify.
    std::unique_ptr<LoadFileInterface> targetLoadFile(const QString& path, const QString& typeName) override;
    // The load-file kinds open their disassembly here.
    bool disassemble(FileType* type, const QString& path, bool flag) override;
    // ---- LoadFileViewHost
    QWidget* viewParent() override { return this; }
    CodeEdit* codeEditorShowing(const Path& path) override;
    void focusEditor(CodeEdit* editor) override;
    void addToWorkspace(CodeEdit* view) override;
    ByteDisassembler& byteDisassembler() override { return *windowBytes; }

Q_SIGNALS:
    // The program a start, an execution or a verification opened, before anything is downloaded.
    void usingLoadFile(LoadFileInterface* loadFile);

private:
    void registerLoadFileTypes();
    // Connects the remembered target when none is; whether one is connected then.
    bool connectRememberedTarget();
    QString programPath(ProjectElement* project);
    // The load and entry addresses a file does not hold: the project's, else asked (load) or 0.
    void placeLoadFile(LoadFileInterface* file, const QString& path, ProjectElement* project);
    // An address text of the project, read with automatic base and checked to fit the target.
    uint32_t addressOf(const QString& text, const char* what, uint64_t length);
    std::unique_ptr<LoadFileInterface> loadFile;
    FileStamp loadFileStamp;
    std::unique_ptr<ByteDisassembler> windowBytes;
    std::unique_ptr<MemoryMapWorkspace> memoryMaps;

private:
    // The capability (one bit) of the connected target, else of the remembered one.
    bool can(TargetInterface::Capability bit);
    bool debugging() const { return debugSession().isDebugging(); }
    void disconnectTargetInterface();
    void releaseTargetInterface();
    // The label's text from the count; show: also shown (a state change).
    void refreshCycleCounter(bool show);
    TargetWindow* targetsWindow() const;
    // Cycle counter, interrupt sources and the debug I/O terminal (kelvanewindow_cycles.cpp).
    void createTargetControls();
    void connectTargetControls();
    void createIOServer();
    // The connection's part: counter at 0, its actions and the sources as the target's word says.
    void enableTargetControls();
    void releaseTargetControls();
    void clearInterruptSources();
    uint64_t targetCycles() const;

    QPointer<TargetInterface> target;
    QString rememberedPath;
    uint rememberedCapabilities = 0;
    uint32_t entry = 0;
    // The program last downloaded and its time, which a later start may skip.
    FilePath downloadedPath;
    QDateTime downloadedTime;
    std::vector<std::unique_ptr<TargetScriptGuard>> guards;  // one per connection, for old contexts
    QTimer pollTimer;
    bool polling = false;

    // Cycle counter, interrupt sources and the debug I/O terminal.
    // In 64 bits as the target counts: a run at full speed passes 2^32 cycles in minutes.
    uint64_t cycleBase = 0;
    uint64_t cyclePaused = 0;
    uint64_t cyclePauseMark = 0;
    VarnelAction* cycleResetAction = nullptr;
    VarnelAction* cyclePauseAction = nullptr;
    VarnelAction* cycleStartAction = nullptr;
    QActionGroup* sourceGroup = nullptr;
    QMenu* interruptMenu = nullptr;
    DropdownAction* raiseAction = nullptr;
    QList<InterruptAction*> sources;
    InterruptAction* selectedSource = nullptr;
    QActionGroup* enableGroup = nullptr;
    VarnelAction* enableInterruptsAction = nullptr;
    VarnelAction* disableInterruptsAction = nullptr;
    VarnelAction* terminalAction = nullptr;
    TargetIOServerWindow* terminalWindow = nullptr;
    WindowAction* terminalWindowAction = nullptr;
    TargetIOServer* server = nullptr;
};
