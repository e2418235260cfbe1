#pragma once
// The listing of a KVAX module: per section a header, per item one line of address, bytes and text,
// optionally interleaved with the source lines the items came from. The generator writes nowhere
// itself: each finished line goes to outputLine() with the address range it stands for, so that a
// console tool prints it and a view ties it to addresses.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objformat/kvax/kvax_object.h"
#include "objformat/kvax/kvax_target.h"

namespace ListingLimits {
// Bytes of one item listed in continuation lines, and of all items of one listing together: no real
// item, nor a real program, is larger than the MSP430X address space, while a file of a few bytes
// can claim a 2 GB fill, and a few more a thousand of them.
inline constexpr int32_t kMaxListedItemBytes = 1 << 20;
inline constexpr int64_t kMaxListedBytes = 4 << 20;
// Bytes shown on an item's own line, and on each continuation line.
inline constexpr int32_t kBytesPerLine = 8;
}  // namespace ListingLimits

// The word of a section's kind: "CODE", "DATA", "BSS", "CONST", "ABS", "EEPROM"; null for none.
const char* sectionKindWord(uint32_t flags);

// The lines of source files, read once each and kept (an absent file is remembered as absent).
class SourceLine {
public:
    using Lines = std::vector<std::string>;

    virtual ~SourceLine() = default;
    // Another path to try for a file that opened neither by its name nor in a search directory;
    // empty for none.
    virtual std::string locateFile(KVAXName name);

    // The file's lines, or null when it cannot be found.
    const Lines* linesOf(KVAXName name);
    // Line n (from 1), or "File NAME line N" when the file or the line is not there.
    std::string lineText(KVAXName name, int32_t n);

    // Tried in order, as directory "/" name, for a file that cannot be opened by its own name.
    std::vector<KVAXName> searchDirectories;

private:
    bool read(const std::string& path, Lines& lines);

    std::map<KVAXName, std::unique_ptr<Lines>> files;
};

class DumpSections {
public:
    virtual ~DumpSections() = default;

    // One finished line; an address of -1 and a size of 0 mean the line stands for no bytes.
    virtual void outputLine(const std::string& text, int address, int size) = 0;

    // Every section of the module in its order, every fragment and item in order.
    void writeSectionTable(KVAXModule* module, SourceLine* source, bool showAllBytes, bool showInstrumentation);
    // One item: a source line for a locus when a source is given, else an item line.
    void writeItem(bool isCode, KVAXInsn* item, SourceLine* source, bool showAllBytes, bool showInstrumentation);

    bool lastWasSource = false;
    bool showLineNumbers = true;
    bool showAddresses = true;

private:
    void addressColumn(int32_t address);
    void byteColumn(KVAXInsn* item, int32_t from, int32_t count);
    void appendExpanded(const std::string& text);

    std::string line;  // the line being built; kept so that its storage is reused
    int64_t continuationBytesLeft = ListingLimits::kMaxListedBytes;
};
