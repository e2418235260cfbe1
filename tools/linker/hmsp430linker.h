#pragma once
// The linker for the MSP430 family: its target option and the output writers.
#include <string>

#include "objformat/msp430/msp430_isa.h"
#include "tools/linker/hlinker.h"

class CodeBuffer;

class HMSP430Linker : public HLinker {
public:
    HMSP430Linker();

    void writeOutput() override;
    bool targetOption(const std::string& argument) override;
    void beforePass() override {}
    bool afterPass() override { return false; }
    void reserved() override {}

    void writeExecutable(const std::string& path);
    void writeLoadImage(CodeBuffer& buffer);
};

// True for a two-operand instruction word. targetAddressSize, the bytes of a target address in data,
// comes with the object model (objformat/kvax/kvax_target.h).
inline bool isDoubleOperand(uint32_t instruction) { return (instruction & 0xFFFF) >= msp430::kFormatIFirst; }
