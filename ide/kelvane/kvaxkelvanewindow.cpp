#include "ide/kelvane/kvaxkelvanewindow.h"

#include "debugger/kvaxdebugger.h"
#include "ide/loadfiles/kvaxbytedisassembler.h"

KVAXKelvaneWindow::KVAXKelvaneWindow() = default;

KVAXKelvaneWindow::~KVAXKelvaneWindow() = default;

void KVAXKelvaneWindow::disassembleBytes(uint32_t address, size_t size, const unsigned char* data,
                                         QStringList& lines, DisassemblyLines& record)
{
    if (!bytes)
        bytes = std::make_unique<KVAXByteDisassembler>(qobject_cast<KVAXDebugger*>(debugger()));
    bytes->disassembleBytes(address, size, data, lines, record);
}
