#pragma once
// The KVAX reader that makes MSP430 instructions from INSN records.
#include "objformat/kvax/kvax_reader.h"

class KVAXMSP430Reader : public KVAXReader {
public:
    KVAXMSP430Reader(HByteStream& stream, bool keepLocus);

    // Pops the opcode, the destination and the source (each may be null) and makes the
    // instruction from them unchanged.
    KVAXInsn* newProcessorInsn() override;
    const char* processorName() override { return "MSP430"; }
};
