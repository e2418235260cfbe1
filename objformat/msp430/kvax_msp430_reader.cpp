/*
 * Builds MSP430 instructions from values popped off the reader's stack, and installs the MSP430
 * register naming.
 */
#include "objformat/msp430/kvax_msp430_reader.h"

#include "objformat/msp430/kvax_msp430_insn.h"

KVAXMSP430Reader::KVAXMSP430Reader(HByteStream& stream, bool keepLocus) : KVAXReader(stream, keepLocus)
{
    kvaxRegisterName = msp430RegisterName;
}

KVAXInsn* KVAXMSP430Reader::newProcessorInsn()
{
    const uint32_t opcode = uint32_t(popConstant());
    // Pops run in reverse of push order, so destination must come before source.
    KVAXExpr* destination = popExpr(true);
    KVAXExpr* source = popExpr(true);
    return new KVAXMSP430Insn(opcode, source, destination, false);
}
