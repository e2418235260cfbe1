#pragma once
// From a line of a program's text to its address and back, for the two text views the debugger
// offers: the source files themselves (through the module's source positions) and the interlisting,
// each source line followed by the instructions made from it. Both work on the tables of the
// module's index, which owns them. Misses are false or an empty list; nothing throws.
#include <cstdint>
#include <map>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "objformat/addressrangemap.h"
#include "objformat/kvax/kvax_model.h"

class KVAXModuleIndex;

// Display lines and, for each line that shows bytes, their address range (the value is the 1-based
// line number).
struct AddressedLines {
    QStringList lines;
    AddressRangeMap ranges;
};

class LineAddressMapping {
public:
    virtual ~LineAddressMapping() = default;
    virtual bool addressOfLine(const QString& file, int line, uint32_t& address, int& size) = 0;
    virtual bool lineOfAddress(uint32_t address, QString& file, int& line) = 0;
    // The text lines shown for the file.
    virtual QStringList lineTable(const QString& file) = 0;
    // The file name as 8-bit text (the local file-name encoding).
    virtual QByteArray fileNameText(const QString& file);
};

class SourceAddressMapping : public LineAddressMapping {
public:
    explicit SourceAddressMapping(KVAXModuleIndex& index) : index(index) {}

    // The address of the line's source position and the bytes that follow it up to the next one.
    bool addressOfLine(const QString& file, int line, uint32_t& address, int& size) override;
    // The source position of the item that starts exactly at the address.
    bool lineOfAddress(uint32_t address, QString& file, int& line) override;
    QStringList lineTable(const QString& file) override;
    QByteArray fileNameText(const QString& file) override;

    // The address of the line's source position alone.
    bool exactAddressOfLine(const QString& file, int line, uint32_t& address);
    // The whole address range of the source position of the item that starts at the address.
    bool locusRangeOfAddress(uint32_t address, uint32_t& start, uint32_t& size);

    // The files that at least one source position names, in the order first met.
    const KVAXNameSet& sourceFiles() const { return files; }
    QStringList sourceFileNames() const;
    void addSourceFile(KVAXName file) { files.insert(file); }

private:
    KVAXModuleIndex& index;
    KVAXNameSet files;
};

class InterlistingMapping : public LineAddressMapping {
public:
    explicit InterlistingMapping(KVAXModuleIndex& index) : index(index) {}

    // The range of the instruction shown on that interlisting line.
    bool addressOfLine(const QString& file, int line, uint32_t& address, int& size) override;
    // The interlisting line of the instruction that starts at the address.
    bool lineOfAddress(uint32_t address, QString& file, int& line) override;
    QStringList lineTable(const QString& file) override { return interlistedText(file).lines; }

    // Made on first use and kept; the same object for every later request.
    const AddressedLines& interlistedText(const QString& file);

private:
    KVAXModuleIndex& index;
    std::map<QString, std::unique_ptr<AddressedLines>> texts;
};

// Each tab becomes one space and then spaces up to the next multiple of 8, or 8 more where that
// space already reached one.
QString expandListingTabs(const QString& text);
