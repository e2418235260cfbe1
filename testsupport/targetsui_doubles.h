#pragma once
// Doubles of the target windows' tests and shots: the Properties window that records its sets, the
// main window's side of the Targets window, and a JTAG-like target over a memory that records its
// erases, and one whose EEM is a register file.
#include <QMap>
#include <map>
#include <memory>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "core/qt/property.h"
#include "ide/targetsui/propertypane.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindow.h"
#include "ide/targetsui/targetwindowhost.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/msp430monitorinterface.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

class RecordingPropertyPane : public ObjectPropertyPane {
public:
    RecordingPropertyPane() { setObjectPropertyPane(this); }
    ~RecordingPropertyPane() override { setObjectPropertyPane(nullptr); }
    void addPropertySet(const QString& name, QWidget*, const QString& title, PropertyValueList* list, bool) override
    {
        lists.insert(name, list);
        titles.insert(name, title);
    }
    void removePropertySet(const QString& name) override
    {
        lists.remove(name);
        titles.remove(name);
    }
    void redrawPropertySet(const QString&) override { ++redraws; }
    void showPropertySet(const QString& name) override { shown = name; }

    // The titles of the set's values in order.
    QStringList valueTitles(const QString& name) const
    {
        QStringList out;
        if (PropertyValueList* l = lists.value(name))
            for (PropertyValue* v : *l)
                out << (v->definition() ? v->definition()->name() : QString());
        return out;
    }

    QMap<QString, PropertyValueList*> lists;
    QMap<QString, QString> titles;
    QString shown;
    int redraws = 0;
};

// Memory that records what is erased.
class ErasableMemory : public TargetMemoryInterface {
public:
    ErasableMemory() : TargetMemoryInterface(false, 2, true), bytes(0x10000, 0xFF) {}
    void write(uint32_t a, uint32_t n, const uint8_t* d) override
    {
        for (uint32_t i = 0; i < n && a + i < bytes.size(); ++i)
            bytes[a + i] = d[i];
    }
    void read(uint32_t a, uint32_t n, uint8_t* d) override
    {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = a + i < bytes.size() ? bytes[a + i] : 0;
    }
    void erase(uint32_t a, uint32_t n, uint32_t* start, uint32_t* length) override
    {
        if (failErase)
            throw HException("erase failed");
        erases.emplace_back(a, n);
        *start = a;
        *length = n;
    }
    void eraseAll() override
    {
        if (failErase)
            throw HException("erase failed");
        ++eraseAlls;
    }
    void beginErase() override { calls.push_back("beginErase"); }
    void endErase() override { calls.push_back("endErase"); }

    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> erases;
    std::vector<std::string> calls;
    int eraseAlls = 0;
    bool failErase = false;
};

// A target with the JTAG targets' capabilities by default.
class BoardTarget : public TargetInterface {
public:
    explicit BoardTarget(const QString& name, int capabilities = 0x57F)
        : TargetInterface(capabilities, nullptr, "Board")
    {
        setObjectName(name);
    }
    void connectTarget() override { connected = true; }
    void disconnectTarget() override { connected = false; }
    bool isConnected() const override { return connected; }
    TargetMemoryInterface* memory() override { return &flash; }
    TargetMemoryInterface* dataMemory() override { return &flash; }
    bool reset(bool stayStopped) override
    {
        resets.push_back(stayStopped);
        return true;
    }
    void go() override { ++goes; }
    void goFrom(uint32_t, bool) override {}
    void step() override {}
    bool waitForStop(int, int, int) override { return false; }
    void beginOperation() override { flash.calls.push_back("beginOperation"); }
    void endOperation() override { flash.calls.push_back("endOperation"); }

    ErasableMemory flash;
    bool connected = false;
    std::vector<bool> resets;
    int goes = 0;
};

// A JTAG board whose EEM is a plain register file; reads at an odd address read the register
// below unless a read view is set, and the storage data register reads the slot the storage
// address selects.
class EemBoard : public BoardTarget, public MSP430MonitorInterface {
public:
    EemBoard() : BoardTarget(QStringLiteral("EEM board")) { connected = true; }
    uint16_t ramStart() const override { return 0x200; }
    uint16_t ramEnd() const override { return 0x9FF; }
    uint16_t mainFlashStart() const override { return 0x1100; }
    uint32_t mainFlashEnd() const override { return 0xFFFF; }
    uint16_t infoFlashStart() const override { return 0x1000; }
    uint16_t infoFlashEnd() const override { return 0x10FF; }
    bool isExtendedCpu() const override { return false; }
    bool eemAvailable() const override { return usable; }
    int triggerCount() const override { return triggers; }
    int readEemRegister(int a) override
    {
        reads.push_back(a);
        if (a == 0x9D)
            return slots[(regs[0x9A] >> 2) & 7][regs[0x9A] & 3];
        if (auto it = views.find(a); it != views.end())
            return it->second;
        return regs[a & ~1];
    }
    void writeEemRegister(int a, int v) override
    {
        writes.emplace_back(a, v);
        regs[a & ~1] = v;
    }

    bool usable = true;
    int triggers = 8;
    std::map<int, int> regs, views;
    int slots[8][4] = {};
    std::vector<int> reads;
    std::vector<std::pair<int, int>> writes;
};

// The main window's side: connects as the real one does and records the rest.
class FakeTargetHost : public TargetWindowHost {
public:
    TargetInterface* targetInterface() override { return connected; }
    void connectTargetInterface(TargetInterface* target, bool) override
    {
        ++connectCalls;
        if (connected && declineStop)
            return;
        if (connected)
            connected->disconnectTarget();
        connected = nullptr;
        if (target) {
            target->connectTarget();
            if (target->isConnected())
                connected = target;
        }
        if (window) {
            window->ensureTargetInterfaceVisible(connected);
            window->refresh();
        }
    }
    void invalidateMemoryWindows() override { ++memoryInvalidations; }
    void invalidateLoadDependencyChecking() override { ++loadInvalidations; }
    std::unique_ptr<LoadFileInterface> loadFile(const QString& path, const QString& typeKey) override
    {
        auto file = KVAXLoadFileFactory::instance().create(path.toStdString(), typeKey.toStdString());
        if (!file)
            return nullptr;
        if (!file->holdsAddresses())
            file->setLoadAddress(binaryAddress);
        file->readSections();
        return file;
    }
    void download(TargetInterface* target, LoadFileInterface* file, const QString& name) override
    {
        target->beginOperation();
        target->download(file, name.toLocal8Bit().constData(), false);
        target->endOperation();
        downloads << name;
    }
    bool verify(TargetInterface* target, LoadFileInterface* file, const QString& name, bool) override
    {
        const bool ok = target->verify(file, name.toLocal8Bit().constData());
        verified << QStringLiteral("%1 %2").arg(name, ok ? QStringLiteral("ok") : QStringLiteral("failed"));
        return ok;
    }
    QString expandPath(const QString& path) override { return MacroExpander::expand(macros, path); }

    TargetWindow* window = nullptr;
    TargetInterface* connected = nullptr;
    bool declineStop = false;
    int connectCalls = 0;
    int memoryInvalidations = 0;
    int loadInvalidations = 0;
    uint32_t binaryAddress = 0xC000;
    MacroTable macros;
    QStringList downloads;
    QStringList verified;
};

// The explorer and main window behind the Symbol Browser: an executable project whose output is the
// given file; the commands are recorded.
class RecordingSymbolsHost : public SymbolsWindowHost {
public:
    QString activeProjectType() override { return type; }
    QString activeProjectOutputFile() override { return output; }
    void navigateTo(const QString& file, int line, int) override { calls << QStringLiteral("go %1:%2").arg(file).arg(line); }
    void addWatch(const QString&, int, const QString& e) override { calls << QStringLiteral("watch ") + e; }
    void setExpressionBreakpoint(const QString&, int, const QString& e) override { calls << QStringLiteral("break ") + e; }
    void locateMemory(unsigned a, unsigned n) override { calls << QStringLiteral("memory %1 %2").arg(a, 0, 16).arg(n); }
    void locateDisassembly(unsigned a) override { calls << QStringLiteral("code %1").arg(a, 0, 16); }
    QString type = QStringLiteral("Executable");
    QString output;
    QStringList calls;
};
