#pragma once
// The layer of the product window that knows the suite's own object format: it decodes raw bytes
// through the debugger for the load-file views, lists KVAX object and executable files, sums a
// built executable's code and data and installs the tool chain's diagnostics parser.
#include <memory>

#include "ide/kelvane/kelvanewindow.h"

class KVAXByteDisassembler;

class KVAXKelvaneWindow : public KelvaneWindow {
    Q_OBJECT
public:
    KVAXKelvaneWindow();
    ~KVAXKelvaneWindow() override;

    void disassembleBytes(uint32_t address, size_t size, const unsigned char* data, QStringList& lines,
                          DisassemblyLines& record) override;

private:
    std::unique_ptr<KVAXByteDisassembler> bytes;
};
