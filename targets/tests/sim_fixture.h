#pragma once
// A connected simulator with a program assembled line by line: "@ADDR" moves on, "=W1 W2 ..." puts
// raw words (extension words and forms the little assembler lacks), anything else is one
// instruction. Registers are set and read directly; memory goes through the raw accesses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "testsupport/msp430_encode_line.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetservices.h"

namespace simtest {

inline void useBuiltDeviceTable()
{
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
}

// A project that selects one device (by its table name) and answers a few properties.
class FakeServices : public TargetServices {
public:
    QString device;
    std::map<QString, QString> properties;
    QString scriptFile;
    std::vector<QString> scripts;
    bool scriptResult = true;

    QString activeProjectProperty(const QString& key) const override
    {
        auto it = properties.find(key);
        return it == properties.end() ? QString() : it->second;
    }
    QString targetScriptFile() const override { return scriptFile; }
    bool hasDeviceGroup() const override { return !device.isEmpty(); }
    QString selectedDevice() const override { return device; }
    QString deviceProperty(const QString& d, const QString& property, const QString& def) const override
    {
        return property == QLatin1String("msp430_identify_string") ? d : def;
    }
    bool runScript(const QString& text) override
    {
        scripts.push_back(text);
        return scriptResult;
    }
};

inline std::map<uint32_t, uint8_t> assemble(const std::vector<std::string>& lines, uint32_t start = 0x1100)
{
    std::map<uint32_t, uint8_t> image;
    uint32_t address = start;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (line[0] == '@') {
            address = uint32_t(std::stoul(line.substr(1), nullptr, 0));
            continue;
        }
        std::vector<uint8_t> bytes;
        if (line[0] == '=') {
            std::istringstream words(line.substr(1));
            std::string w;
            while (words >> w) {
                const uint32_t v = uint32_t(std::stoul(w, nullptr, 16));
                bytes.push_back(uint8_t(v));
                bytes.push_back(uint8_t(v >> 8));
            }
        } else {
            bytes = encodeLine(testasm::assemble(line, address), address);
        }
        if (bytes.empty())
            throw std::runtime_error("cannot assemble: " + line);
        for (uint8_t b : bytes)
            image[address++] = b;
    }
    return image;
}

class Simulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        useBuiltDeviceTable();
        setTargetServices(&services);
    }
    void TearDown() override
    {
        if (sim && sim->isConnected())
            sim->disconnectTarget();
        sim.reset();
        setTargetServices(nullptr);
    }
    // Connects with the project's device (none: the default map of a plain MSP430).
    void connect(const QString& device = QString())
    {
        services.device = device;
        sim = std::make_unique<MSP430Monitor>();
        sim->connectTarget();
    }
    void load(const std::vector<std::string>& lines, uint32_t start = 0x1100)
    {
        if (!sim)
            connect();
        for (const auto& [a, b] : assemble(lines, start))
            sim->memory()->writeUint8(a, b);
        sim->registers()->setPc(start);
    }
    uint32_t& reg(int n) { return sim->registerSet()->values[n]; }
    uint32_t sr() { return reg(2); }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            sim->step();
    }
    // Runs until the program reaches "JMP $" (at most limit instructions).
    void runToEnd(int limit = 100000)
    {
        for (int i = 0; i < limit; ++i) {
            const uint32_t pc = reg(0);
            if (sim->memory()->readUint16(pc) == 0x3FFF)
                return;
            sim->step();
        }
        FAIL() << "no JMP $ reached";
    }
    uint16_t word(uint32_t a) { return sim->memory()->readUint16(a); }
    uint8_t byte(uint32_t a) { return sim->memory()->readUint8(a); }
    // Runs the program with every error kind stopping the run; the text of the error that stopped
    // it, empty when the run reached "JMP $" (where a breakpoint waits).
    std::string runForError(uint32_t* where = nullptr)
    {
        for (int kind : {0, 1, 2, 5, 6})
            sim->setStopOnError(sim->errorKindName(kind), true);
        sim->go();
        const char* text = sim->lastError(where);
        return text ? text : "";
    }

    FakeServices services;
    std::unique_ptr<MSP430Monitor> sim;
};

}  // namespace simtest
