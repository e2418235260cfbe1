// The text load-file readers: Intel hex, Motorola S-record, TI hex text and the hex listing.
#include <algorithm>

#include "objformat/loadfile/loadfile_text.h"

namespace loadfile_text {

unsigned char* SectionBuilder::append(uint32_t address, size_t n)
{
    if (n == 0)
        return nullptr;  // an empty record starts no section
    if (!current_ || uint64_t(current_->address()) + current_->size() != address) {
        auto section = std::make_unique<ExpandingLoadFileSection>("", address);
        current_ = section.get();
        sections_.add(std::move(section));
    }
    return current_->grow(n);
}

TextFile::TextFile(const std::string& path) { readLoadFile(path, text_); }

}  // namespace loadfile_text

using namespace loadfile_text;

IntelHexLoadFile::IntelHexLoadFile(const std::string& path)
{
    TextFile file(path);
    SectionBuilder builder(sections_);
    uint32_t segmentBase = 0, linearBase = 0;
    file.run(
        [&](std::string_view line) {
            if (line.empty() || line[0] != ':')
                throw HException("missing record mark in hex file");
            HexCursor in(line, 1);
            unsigned count = in.byte();
            unsigned high = in.byte();
            unsigned low = in.byte();
            unsigned type = in.byte();
            switch (type) {
            case 0: {
                uint32_t address = ((high << 8 | low | linearBase << 16)) + segmentBase * 16;
                unsigned char* out = builder.append(address, count);
                for (unsigned i = 0; i < count; ++i)
                    out[i] = in.byte();
                break;
            }
            case 1: break;
            case 2: segmentBase = in.number(2); break;
            case 3:  // four bytes big-endian, as srec_cat writes it, like type 5
            case 5:
                entry_ = in.number(4);
                entryKnown_ = true;
                break;
            case 4: linearBase = in.number(2); break;
            default: break;
            }
            in.byte();
            if (in.sum != 0)
                throw HException("invalid checksum");
            return type != 1;
        },
        [] { throw HException("invalid end of file in hex file"); });
}

SRecordLoadFile::SRecordLoadFile(const std::string& path)
{
    TextFile file(path);
    SectionBuilder builder(sections_);
    uint32_t dataRecords = 0;
    file.run(
        [&](std::string_view line) {
            if (line.empty() || line[0] != 'S')
                throw HException("no leading 'S' character");
            char type = line.size() > 1 ? line[1] : '\0';
            HexCursor in(line, 2);
            unsigned count = in.byte();
            auto lengthAfter = [&](unsigned addressBytes) {
                if (count < addressBytes + 1)
                    throw HException("invalid record length");
                return count - addressBytes - 1;
            };
            switch (type) {
            case '0':
                for (unsigned i = lengthAfter(0); i > 0; --i)
                    in.byte();
                break;
            case '1':
            case '2':
            case '3': {
                unsigned addressBytes = unsigned(type - '0') + 1;
                unsigned n = lengthAfter(addressBytes);
                uint32_t address = in.number(int(addressBytes));
                unsigned char* out = builder.append(address, n);
                for (unsigned i = 0; i < n; ++i)
                    out[i] = in.byte();
                ++dataRecords;
                break;
            }
            case '5':
                if (in.number(2) != (dataRecords & 0xFFFF))
                    throw HException("incorrect data record count");
                break;
            case '6':  // the 24-bit count that files of more than 65535 records carry
                if (in.number(3) != (dataRecords & 0xFFFFFF))
                    throw HException("incorrect data record count");
                break;
            case '7':
            case '8':
            case '9':
                entry_ = in.number('9' - type + 2);
                entryKnown_ = true;
                break;
            default: break;
            }
            uint8_t sum = in.sum;
            if (in.byte() != uint8_t(~sum))
                throw HException("invalid checksum");
            return true;
        },
        [] {});
}

TIHexLoadFile::TIHexLoadFile(const std::string& path)
{
    TextFile file(path);
    SectionBuilder builder(sections_);
    uint32_t address = 0;
    file.run(
        [&](std::string_view line) {
            if (!line.empty() && line[0] == '@') {
                // Any number of digits: other writers give five for 0x10000 and above.
                size_t end = 1;
                while (end < line.size() && uint8_t(line[end]) >= 0x21)
                    ++end;
                uint64_t value = 0;
                if (end == 1)
                    throw HException("invalid address");
                for (size_t i = 1; i < end; ++i) {
                    int d = hexDigit(line[i]);
                    if (d < 0)
                        throw HException("invalid ASCII encoded byte");
                    value = value << 4 | unsigned(d);
                    if (value > UINT32_MAX)
                        throw HException("invalid address");
                }
                address = uint32_t(value);
                return true;
            }
            if (!line.empty() && line[0] == 'q')
                return false;
            // Data: digit pairs separated by blanks.
            HexCursor in(line);
            uint8_t bytes[256];
            size_t n = 0;
            while (true) {
                while (!in.atEnd() && isBlank(in.peek()))
                    in.skip();
                if (in.atEnd())
                    break;
                bytes[n++] = in.byte();
                if (!in.atEnd() && !isBlank(in.peek()))
                    throw HException("invalid seperator");
                if (n == sizeof bytes) {
                    std::copy(bytes, bytes + n, builder.append(address, n));
                    address += uint32_t(n);
                    n = 0;
                }
            }
            if (n) {
                std::copy(bytes, bytes + n, builder.append(address, n));
                address += uint32_t(n);
            }
            return true;
        },
        [] { throw HException("unexpected end of file"); });
}

HexLoadFile::HexLoadFile(const std::string& path)
{
    TextFile file(path);
    SectionBuilder builder(sections_);
    file.run(
        [&](std::string_view line) {
            if (line.size() < 8)
                throw HException("invalid address");
            while (line.size() > 8 && isBlank(line.back()))
                line.remove_suffix(1);
            HexCursor in(line);
            uint32_t address = in.number(4);
            size_t n = (line.size() - 8 + 2) / 3;
            unsigned char* out = builder.append(address, n);
            for (size_t i = 0; i < n; ++i) {
                if (in.atEnd() || in.peek() != ' ')
                    throw HException("invalid seperator");
                in.skip();
                out[i] = in.byte();
            }
            return true;
        },
        [] {});
}
