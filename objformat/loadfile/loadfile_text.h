#pragma once
// Pieces shared by the text load-file readers: the file's lines, hex digit pairs and the
// section that contiguous records grow.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/hexception.h"
#include "core/base/inputfile.h"
#include "core/base/numbers.h"
#include "objformat/loadfile/loadfile.h"

namespace loadfile_text {

// The whole load file, through the one reader of regular files: "cannot open PATH" for a file that
// cannot be opened or is not a regular file, "cannot read PATH" when reading it fails (with why,
// for a file beyond the readers' bound).
template <typename Bytes>
void readLoadFile(const std::string& path, Bytes& bytes)
{
    InputFile file;
    if (!file.open(path)) {
        if (file.error().status == InputStatus::TooLarge)
            throw HException("cannot read " + path + ": " + file.error().reason());
        throw HException("cannot open " + path);
    }
    if (!file.readAll(bytes))
        throw HException("cannot read " + path);
}

// Hex digit values by character, taken once from digitValue: the readers look up every character.
struct DigitTable {
    signed char value[256];
    DigitTable()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = static_cast<signed char>(::digitValue(c, 16));
    }
};
inline const DigitTable kHexDigits;
inline int hexDigit(char c) { return kHexDigits.value[uint8_t(c)]; }

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads hex digit pairs from one line, keeping the running 8-bit sum of the bytes read.
class HexCursor {
public:
    explicit HexCursor(std::string_view line, size_t pos = 0) : line_(line), pos_(pos) {}

    uint8_t byte()
    {
        int hi = pos_ < line_.size() ? hexDigit(line_[pos_]) : -1;
        int lo = pos_ + 1 < line_.size() ? hexDigit(line_[pos_ + 1]) : -1;
        if ((hi | lo) < 0)
            throw HException("invalid ASCII encoded byte");
        pos_ += 2;
        uint8_t b = uint8_t(hi << 4 | lo);
        sum += b;
        return b;
    }
    // Big-endian number of n bytes.
    uint32_t number(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | byte();
        return v;
    }
    bool atEnd() const { return pos_ >= line_.size(); }
    char peek() const { return line_[pos_]; }
    void skip() { ++pos_; }
    size_t pos() const { return pos_; }

    uint8_t sum = 0;

private:
    std::string_view line_;
    size_t pos_;
};

// Appends records to the current section, starting a new one where an address does not follow on.
class SectionBuilder {
public:
    explicit SectionBuilder(LoadFileSections& sections) : sections_(sections) {}
    unsigned char* append(uint32_t address, size_t n);

private:
    LoadFileSections& sections_;
    ExpandingLoadFileSection* current_ = nullptr;
};

// The whole text file, handed out line by line without the line end. Errors raised while a line
// is handled get " : line N" through run().
class TextFile {
public:
    explicit TextFile(const std::string& path);

    // Calls handle(line) for each line until it returns false; at the end of the file calls
    // atEnd() (which may throw). Exceptions get the line number appended.
    template <typename Handle, typename AtEnd>
    void run(Handle&& handle, AtEnd&& atEnd)
    {
        int lineNo = 1;
        try {
            size_t pos = 0;
            while (pos < text_.size()) {
                size_t nl = text_.find('\n', pos);
                size_t end = nl == std::string::npos ? text_.size() : nl;
                std::string_view line(text_.data() + pos, end - pos);
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                if (!handle(line))
                    return;
                pos = end + 1;
                ++lineNo;
            }
            atEnd();
        } catch (const HException& e) {
            throw HException(e.message + " : line " + std::to_string(lineNo));
        }
    }

private:
    std::string text_;
};

}  // namespace loadfile_text
