#include "objformat/listing.h"

#include <cstdio>

#include "core/base/inputfile.h"
#include "objformat/kvax/kvax_model.h"

namespace {

const char kLowerDigits[] = "0123456789abcdef";

// `digits` lower-case hex digits of value.
void appendHex(std::string& out, uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        out.push_back(kLowerDigits[(value >> (4 * i)) & 15]);
}

// The unplaced item's columns: as wide as an address and a full byte column.
constexpr int kUnplacedColumns = 22;

}  // namespace

const char* sectionKindWord(uint32_t flags)
{
    switch (flags & KVAXSectionFlags::KindMask) {
    case KVAXSectionFlags::Code: return "CODE";
    case KVAXSectionFlags::Data: return "DATA";
    case KVAXSectionFlags::Bss: return "BSS";
    case KVAXSectionFlags::Const: return "CONST";
    case KVAXSectionFlags::Abs: return "ABS";
    case KVAXSectionFlags::Eeprom: return "EEPROM";
    }
    return nullptr;
}

// ---- SourceLine

std::string SourceLine::locateFile(KVAXName) { return std::string(); }

bool SourceLine::read(const std::string& path, Lines& lines)
{
    std::string text;
    if (path.empty() || !readRegularFile(path, text))
        return false;
    // Every line feed ends a line, a carriage return before it goes with it; what follows the last
    // line feed is the last line, even when it is empty.
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            break;
        std::size_t end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
        lines.emplace_back(text, start, end - start);
        start = nl + 1;
    }
    lines.emplace_back(text, start, std::string::npos);
    return true;
}

const SourceLine::Lines* SourceLine::linesOf(KVAXName name)
{
    auto found = files.find(name);
    if (found != files.end())
        return found->second.get();
    auto lines = std::make_unique<Lines>();
    const std::string text = kvaxText(name);
    bool ok = read(text, *lines);
    for (std::size_t i = 0; !ok && i < searchDirectories.size(); ++i)
        ok = read(kvaxText(searchDirectories[i]) + "/" + text, *lines);
    if (!ok)
        ok = read(locateFile(name), *lines);
    if (!ok)
        lines.reset();
    return files.emplace(name, std::move(lines)).first->second.get();
}

std::string SourceLine::lineText(KVAXName name, int32_t n)
{
    const Lines* lines = linesOf(name);
    if (lines && n > 0 && (std::size_t)n <= lines->size())
        return (*lines)[(std::size_t)n - 1];
    return "File " + kvaxText(name) + " line " + std::to_string(n);
}

// ---- DumpSections

void DumpSections::writeSectionTable(KVAXModule* module, SourceLine* source, bool showAllBytes,
                                     bool showInstrumentation)
{
    static const std::string kBlank;
    for (const auto& [name, section] : module->sections) {
        outputLine(kBlank, -1, 0);
        std::string header;
        if (const char* kind = sectionKindWord(section->flags))
            header = std::string(kind) + " ";
        header += "SECTION ";
        header += kvaxText(section->name());
        header += (section->flags & KVAXSectionFlags::Load) ? " [LOAD=YES]" : " [LOAD=NO]";
        outputLine(header, -1, 0);
        const bool isCode = (section->flags & KVAXSectionFlags::KindMask) == KVAXSectionFlags::Code;
        for (KVAXFragment* fragment : section->fragments) {
            outputLine(kBlank, -1, 0);
            for (KVAXInsn* item : fragment->items)
                writeItem(isCode, item, source, showAllBytes, showInstrumentation);
        }
    }
}

void DumpSections::addressColumn(int32_t address)
{
    switch (targetAddressSize) {
    case 2: appendHex(line, (uint32_t)address & 0xFFFF, 4); break;
    case 3: appendHex(line, (uint32_t)address & 0xFFFFFF, 6); break;
    case 4: appendHex(line, (uint32_t)address, 8); break;
    default: return;
    }
    line += "  ";
}

void DumpSections::byteColumn(KVAXInsn* item, int32_t from, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        appendHex(line, item->byteAt(from + i), 2);
}

void DumpSections::appendExpanded(const std::string& text)
{
    for (char c : text) {
        if (c != '\t') {
            line.push_back(c);
            continue;
        }
        line.push_back(' ');
        while (line.size() % 8 != 0)
            line.push_back(' ');
    }
}

void DumpSections::writeItem(bool isCode, KVAXInsn* item, SourceLine* source, bool showAllBytes,
                             bool showInstrumentation)
{
    static const std::string kBlank;
    const int32_t address = item->address;
    int32_t size = item->size();
    if (size < 0)
        size = 0;

    const bool isSource = source && item->kind() == KVAXKind::Locus;
    if (isSource != lastWasSource)
        outputLine(kBlank, -1, 0);
    lastWasSource = isSource;

    line.clear();
    if (isSource) {
        auto* locus = static_cast<KVAXLocus*>(item);
        line += "  ";
        std::string text;
        if (showLineNumbers) {
            char number[16];
            std::snprintf(number, sizeof number, "%4d: ", locus->line);
            text = number;
        }
        text += source->lineText(locus->filename ? locus->filename->fileName : nullptr, locus->line);
        appendExpanded(text);
    } else {
        if (address == -1) {
            line.append(kUnplacedColumns, ' ');
        } else {
            if (showInstrumentation) {
                if (item->instrumentation != 0) {
                    char count[24];
                    std::snprintf(count, sizeof count, "%7d / ", item->instrumentation);
                    line += count;
                } else {
                    line.append(10, ' ');
                }
            }
            if (showAddresses)
                addressColumn(address);
            else
                line += "\xA0\t";
            const int32_t shown = size < ListingLimits::kBytesPerLine ? size : ListingLimits::kBytesPerLine;
            byteColumn(item, 0, shown);
            line.append((std::size_t)(ListingLimits::kBytesPerLine - shown) * 2, ' ');
        }
        line += "  ";
        appendExpanded(item->listingText());
    }
    if (isCode)
        outputLine(line, address, size);
    else
        outputLine(line, -1, 0);

    if (!showAllBytes || isSource || size <= ListingLimits::kBytesPerLine)
        return;
    int32_t listed = size < ListingLimits::kMaxListedItemBytes ? size : ListingLimits::kMaxListedItemBytes;
    if (listed - ListingLimits::kBytesPerLine > continuationBytesLeft)
        listed = (int32_t)continuationBytesLeft + ListingLimits::kBytesPerLine;
    continuationBytesLeft -= listed - ListingLimits::kBytesPerLine;
    for (int32_t offset = ListingLimits::kBytesPerLine; offset < listed; offset += ListingLimits::kBytesPerLine) {
        line.clear();
        // An unplaced item has no address to count from.
        if (address == -1)
            line.append((std::size_t)targetAddressSize * 2 + 2, ' ');
        else
            addressColumn(address + offset);
        const int32_t left = listed - offset;
        byteColumn(item, offset, left < ListingLimits::kBytesPerLine ? left : ListingLimits::kBytesPerLine);
        outputLine(line, -1, 0);
    }
}
