#pragma once
// The one abstraction of a debug target: a node of the target tree, a Qt object whose signals the
// main window and the loader follow, and an object scripts can reach. The base downloads, verifies
// and uploads load files through the target's memory, checks that they fit, runs the project's
// reset and attach scripts and serves the script methods; concrete targets supply connection, run
// control and the memory. Failures are HException; download, verify and upload close their log
// group and write their failure line before the exception goes on.
#include <QString>
#include <memory>

#include "script/esclass.h"
#include "targets/objecttreeobject.h"
#include "targets/targetscript.h"

class LoadFileInterface;
class LoadFileSections;
class TargetMemoryInterface;
class TargetRegisterInterface;

class TargetInterface : public ObjectTreeObject, public ESClass {
    Q_OBJECT
    Q_PROPERTY(QString device_id READ connectedDeviceId)
    Q_PROPERTY(bool loaderEraseAll READ loaderEraseAll WRITE setLoaderEraseAll)
public:
    enum TargetState { Connected = 0, Disconnected = 1, NeverConnected = 2, Running = 3, Stopped = 4 };
    Q_ENUM(TargetState)

    // What a target can do: the bits of capabilities(). The main window enables its commands from
    // them, the Targets window its reset and erase commands.
    enum Capability : int {
        CanReadMemory = 0x01,
        CanWriteMemory = 0x02,
        CanAccessMemory = CanReadMemory | CanWriteMemory,  // both bits
        CanLoad = 0x04,
        CanVerify = 0x08,  // a download is verified when the option asks for it
        CanReset = 0x10,
        CanDebug = 0x20,
        CanRun = 0x40,  // a program runs without the debugger
        CanRaiseInterrupts = 0x80,
        CanEraseRange = 0x100,  // and the loader may erase all memory first (loaderEraseAll)
        CountsCycles = 0x200,
        CanAttach = 0x400,  // the debugger attaches to a running program
        CanEraseAll = 0x800,
        CountsInstructions = 0x1000,
    };

    TargetInterface(int capabilities, QObject* parent, const char* typeName);
    ~TargetInterface() override;

    const QPixmap* pixmap(bool open) const override;
    bool isBold() const override { return isConnected(); }
    bool isPropertyEnabled(const QMetaProperty* property) const override;
    VarnelObjectPropertyValue* propertyValue(const QMetaProperty* property) override;

    virtual void connectTarget() = 0;
    virtual void disconnectTarget() = 0;
    virtual bool isConnected() const = 0;
    virtual bool pollsForDisconnection() const { return false; }
    virtual TargetMemoryInterface* memory() = 0;
    virtual TargetMemoryInterface* dataMemory() = 0;
    virtual TargetMemoryInterface* eepromMemory() { return nullptr; }
    virtual TargetRegisterInterface* registers() { return nullptr; }
    // Cycles run since the last reset, in 64 bits: a long run passes 2^32 within minutes.
    virtual uint64_t cycleCount() const { return 0; }
    virtual bool matchesDevice(const QString&) const { return true; }
    virtual int capabilities() const { return capabilities_; }
    // False when the reset script fails; with stayStopped false the target runs afterwards.
    virtual bool reset(bool stayStopped) = 0;
    virtual void go() = 0;
    virtual void goFrom(uint32_t address, bool freeRun) = 0;
    virtual bool attach() { return runAttachScript(); }
    virtual void step() = 0;
    virtual bool waitForStop(int a, int b, int c) = 0;
    virtual void beginOperation() {}
    virtual void endOperation() {}
    virtual void download(LoadFileInterface* file, const char* fileName, bool checkFit);
    virtual void upload(LoadFileInterface* layout, const char* fileName, LoadFileSections* result);
    virtual void checkLoadSection(LoadFileInterface* file);
    virtual bool verify(LoadFileInterface* file, const char* fileName);
    virtual bool loaderEraseAll() const { return loaderEraseAll_; }
    virtual int interruptCount() const { return 0; }
    virtual void interruptName(int n, int* vectorIndex, QString* name, QString* description) const;
    virtual QString* addressText(QString* out, uint32_t address) const;
    virtual void prepareConnect() {}

    // Defines the "TargetInterface" object with this target's methods on the context's global
    // object and returns it.
    virtual ESObject* createScriptPrototype(ESContext* context);
    // A script method (targetscript.h); a memory failure is HException, a wrong argument
    // TargetScriptError.
    TargetScriptResult callScriptMethod(TargetScriptMethod method, const TargetScriptArguments& args);
    // The engine's entry: the methods' failures become script errors.
    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;

    QString connectedDeviceId() const { return isConnected() ? deviceId : QString(); }
    void setLoaderEraseAll(bool on) { loaderEraseAll_ = on; }
    bool runResetScript();
    bool runAttachScript();

public Q_SLOTS:
    virtual void raiseInterrupt(int) {}

Q_SIGNALS:
    void stateChanged(const TargetInterface::TargetState& state);
    void commRXReady();
    // total -1: only the done count changed; a task text starts a new run.
    void progress(int done, int total, const char* task, const char* units);
    void message(const QString& text);
    // flags: low byte the kind (4 error), 0x100 bold; 256 closes a good operation, 260 a failed one.
    void message(const QString& text, int flags);
    void error(const QString& text);
    void success(const QString& text);
    void beginGroup(const QString& title, int flags);
    void endGroup(const QString& text);

protected:
    QString deviceId;

private:
    bool runProjectScript(const QString& property, const QString& what);
    QString targetScriptText();
    template <typename Pass>
    void forEachPass(LoadFileInterface* file, Pass pass);

    int capabilities_;
    bool loaderEraseAll_ = false;
    std::unique_ptr<VarnelObjectPropertyValue> deviceIdValue;
    std::unique_ptr<VarnelObjectPropertyValue> eraseAllValue;
};

// Flag words of the log lines.
namespace target_log {
constexpr int kError = 4;
constexpr int kBold = 0x100;
constexpr int kDone = 256;
constexpr int kFailed = 260;
}  // namespace target_log
