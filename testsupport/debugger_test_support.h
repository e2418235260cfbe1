#pragma once
// Doubles of the debugger's tests, benchmark and fuzz target: a target memory of known bytes and an
// evaluator that reads through it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QString>

#include "debugger/debugger.h"
#include "objformat/kvax/kvax.h"

namespace debuggertest {

// A 64 KB address space whose valid ranges are RAM at 0x200 to 0x9FF and flash at 0x4000 to
// 0xFFFF; it counts the accesses that reach it.
class MemoryDouble : public TargetMemoryInterface {
public:
    MemoryDouble() : TargetMemoryInterface(false, 2, true), image(0x10000, 0)
    {
        memoryRanges()->add(0x200, 0x9FF, true);
        memoryRanges()->add(0x4000, 0xFFFF, true);
    }
    void write(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        ++writes;
        std::memcpy(image.data() + address, data, length);
    }
    void read(uint32_t address, uint32_t length, uint8_t* data) override
    {
        ++reads;
        std::memcpy(data, image.data() + address, length);
    }
    void set(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), image.begin() + address);
    }
    void setWord(uint32_t address, uint16_t v) { set(address, {uint8_t(v), uint8_t(v >> 8)}); }
    // The bytes of every section the program places within the 64 KB.
    void loadSections(KVAXModule& module)
    {
        for (const auto& [name, section] : module.sections) {
            section->computeExtent();
            if (section->lowest < 0 || section->highest >= (int32_t)image.size())
                continue;
            std::vector<uint8_t> bytes((size_t)section->size());
            section->copyBytes(bytes.data());
            std::copy(bytes.begin(), bytes.end(), image.begin() + section->lowest);
        }
    }
    uint16_t word(uint32_t address) const { return uint16_t(image[address] | image[address + 1] << 8); }

    std::vector<uint8_t> image;
    int reads = 0;
    int writes = 0;
};

// An evaluator over the doubles, with its own lexer: data and code memory are the one memory.
class TestEvaluator : public KVAXExpressionEvaluator {
public:
    TestEvaluator() : TestEvaluator(std::make_unique<ExpressionLexer>()) {}
    TargetMemoryInterface* targetMemory(int space) override
    {
        return space == DebugMarkerType::DataMemory || space == DebugMarkerType::CodeMemory ? &memory : nullptr;
    }

    // Parses and evaluates the text in the context; a location gives the value there.
    DebugValue value(const QString& text, const DebugContext* context = nullptr)
    {
        DebugValue v = location(text, context);
        if (MarkerType* m = v.kind() == DebugValue::Marker ? v.marker() : nullptr)
            return valueOf(m);
        return v;
    }
    // The same, a location kept as it is (valid until the next evaluation).
    DebugValue location(const QString& text, const DebugContext* context = nullptr)
    {
        setContext(context);
        std::unique_ptr<Expression> tree = parse(text);
        return tree ? tree->evaluate() : DebugValue(QStringLiteral("no tree"), 0);
    }
    // The value's decimal and hexadecimal texts and type name, or "error: " and the message.
    QString shown(const QString& text, const DebugContext* context = nullptr)
    {
        try {
            const DebugValue v = value(text, context);
            QString s =
                v.toString(10) + QLatin1Char(' ') + v.toString(16) + QLatin1Char(' ') + QLatin1String(v.typeName());
            return s;
        } catch (const ParserException& e) {
            return QStringLiteral("error: ") + e.text();
        }
    }

    MemoryDouble memory;
    std::unique_ptr<ExpressionLexer> ownLexer;

private:
    explicit TestEvaluator(std::unique_ptr<ExpressionLexer> lexer)
        : KVAXExpressionEvaluator(lexer.get(), 0, 2), ownLexer(std::move(lexer))
    {
    }
};

}  // namespace debuggertest
