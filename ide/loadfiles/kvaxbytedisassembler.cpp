#include "ide/loadfiles/kvaxbytedisassembler.h"

#include <algorithm>
#include <vector>

#include "debugger/msp430debugger.h"

namespace {

constexpr QChar kCodeMark(0xA0);
// Bytes past the end the disassembler may read for its longest instruction: the code cache holds
// them as zeros, so a read past the data never reaches a connected target.
constexpr size_t kReadAhead = 8;
// Bytes a data line lists before "...".
constexpr size_t kDataLineBytes = 16;
// The column the disassembler starts its instruction text at.
constexpr int kTextColumn = 27;

}  // namespace

QString disassemblyDataLine(const unsigned char* data, size_t size)
{
    QString hex, values;
    const size_t shown = std::min(size, kDataLineBytes);
    for (size_t i = 0; i < shown; ++i) {
        if (i < 6)
            hex += QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0'));
        values += (i ? QStringLiteral(", 0x") : QStringLiteral("0x")) +
                  QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0'));
    }
    if (shown < size)
        values += QStringLiteral(", ...");
    QString line = QLatin1Char(' ') + hex;
    line = line.leftJustified(kTextColumn, QLatin1Char(' '), true);
    return line + QStringLiteral(".BYTE ") + values;
}

KVAXByteDisassembler::KVAXByteDisassembler(KVAXDebugger* debugger)
    : own_(debugger ? nullptr : std::make_unique<MSP430Debugger>()), debugger_(debugger ? debugger : own_.get())
{
}

KVAXByteDisassembler::~KVAXByteDisassembler() = default;

void KVAXByteDisassembler::disassembleBytes(uint32_t address, size_t size, const unsigned char* data,
                                            QStringList& lines, DisassemblyLines& record)
{
    if (size > 0 && data) {
        std::vector<uint8_t> bytes(data, data + size);
        bytes.resize(size + kReadAhead, 0);
        debugger_->setCodeCache(address, unsigned(bytes.size()), bytes.data());
        size_t offset = 0;
        while (offset < size) {
            const size_t left = size - offset;
            const uint32_t at = uint32_t(address + offset);
            int length = 0;
            bool hasTarget = false;
            unsigned target = 0;
            const char* text = debugger_->disassemble(at, &length, &hasTarget, &target);
            if (length <= 0 || size_t(length) > left || !text) {
                record.append(kCodeMark + disassemblyDataLine(data + offset, left), at, uint32_t(left));
                break;
            }
            record.append(kCodeMark + QString::fromLatin1(text), at, uint32_t(length));
            offset += size_t(length);
        }
        // Stepping fills the cache afresh; nothing of this file stays for it.
        debugger_->setCodeCache(0, 0, nullptr);
    }
    lines = record.lines;
}
