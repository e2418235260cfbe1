#pragma once
// The text of a disassembly or listing view and the address range each line shows, and the one
// source of per-instruction text the load-file view asks for its bytes.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "objformat/addressrangemap.h"

struct DisassemblyLines {
    QStringList lines;
    // Values are line numbers counting from 1 in the order the lines were added.
    AddressRangeMap addresses;

    // Appends a line; a size above 0 ties [address, address + size) to it.
    void append(const QString& text, uint32_t address, uint32_t size)
    {
        lines.append(text);
        if (size > 0)
            addresses.add(uint32_t(lines.size()), address, size);
    }
};

// Decodes the instructions of a run of bytes into lines (the main window's, owned by its KVAX layer).
class ByteDisassembler {
public:
    virtual ~ByteDisassembler() = default;
    // Appends one line per instruction of [data, data + size) at the address to the record, each
    // tied to its bytes, then copies the record's lines to `lines`. Never reads outside the bytes.
    virtual void disassembleBytes(uint32_t address, size_t size, const unsigned char* data, QStringList& lines,
                                  DisassemblyLines& record) = 0;
};
