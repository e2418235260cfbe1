#pragma once
// The KVAX layer's disassembly of raw bytes through the debugger's disassembler. An instruction
// whose length is 0 or runs past the bytes ends the run with one data line for the bytes left.
#include <memory>

#include "ide/loadfiles/disassemblylines.h"

class KVAXDebugger;

class KVAXByteDisassembler : public ByteDisassembler {
public:
    // The debugger that decodes (not owned); none: an MSP430 debugger of its own.
    explicit KVAXByteDisassembler(KVAXDebugger* debugger = nullptr);
    ~KVAXByteDisassembler() override;

    void disassembleBytes(uint32_t address, size_t size, const unsigned char* data, QStringList& lines,
                          DisassemblyLines& record) override;

private:
    std::unique_ptr<KVAXDebugger> own_;
    KVAXDebugger* debugger_;
};

// The data line of bytes no instruction covers: their hexadecimal values, the first few listed.
QString disassemblyDataLine(const unsigned char* data, size_t size);
