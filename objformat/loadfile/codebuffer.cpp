#include "objformat/loadfile/codebuffer.h"

#include <algorithm>
#include <cstring>

namespace {

std::string baseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Hex digits needed for a number, at least one.
int digitsOf(uint32_t value)
{
    int n = 1;
    while (n < 8 && (value >> (4 * n)) != 0)
        ++n;
    return n;
}

// "00".."FF": the writers turn every byte of a load file into two of these characters.
struct HexPairs {
    char text[512];
    constexpr HexPairs() : text()
    {
        const char* digits = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            text[2 * i] = digits[i >> 4];
            text[2 * i + 1] = digits[i & 15];
        }
    }
};
constexpr HexPairs kHexPairs;

// The low n bytes of a number, big-endian, into out.
void bigEndian(uint32_t value, int n, uint8_t* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = uint8_t(value >> (8 * (n - 1 - i)));
}

}  // namespace

void RecordCodeBuffer::hexBytes(const uint8_t* bytes, size_t n, bool separate)
{
    if (n == 0)
        return;
    std::string& b = out_.buffer();
    size_t at = b.size();
    size_t step = separate ? 3 : 2;
    b.resize(at + n * step - (separate ? 1 : 0), ' ');
    char* p = b.data() + at;
    for (size_t i = 0; i < n; ++i, p += step)
        std::memcpy(p, kHexPairs.text + 2 * bytes[i], 2);
}

void RecordCodeBuffer::hexDigits(uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string& b = out_.buffer();
    for (int i = digits - 1; i >= 0; --i)
        b.push_back(kDigits[(value >> (4 * i)) & 15]);
}

void RecordCodeBuffer::endLine()
{
    out_.buffer().push_back('\n');
    out_.written();
}

void RecordCodeBuffer::setAddress(uint32_t address)
{
    if (address == address_)
        return;
    flushRecord();
    address_ = recordStart_ = address;
}

void RecordCodeBuffer::putByte(uint8_t byte)
{
    record_[count_++] = byte;
    ++address_;
    if (count_ == loadfile_limits::kRecordBytes)
        flushRecord();
}

void RecordCodeBuffer::putBytes(const uint8_t* bytes, size_t n)
{
    while (n) {
        const size_t k = std::min(n, loadfile_limits::kRecordBytes - count_);
        std::memcpy(record_ + count_, bytes, k);
        count_ += k;
        address_ += uint32_t(k);
        bytes += k;
        n -= k;
        if (count_ == loadfile_limits::kRecordBytes)
            flushRecord();
    }
}

void RecordCodeBuffer::flushRecord()
{
    if (count_)
        writeRecord(recordStart_, record_, count_);
    count_ = 0;
    recordStart_ = address_;
}

void RecordCodeBuffer::finish(uint32_t entry)
{
    flushRecord();
    writeEnd(entry);
    commit();
}

void HexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, size_t n)
{
    uint8_t address[4];
    bigEndian(start, 4, address);
    hexBytes(address, 4);
    text(" ");
    hexBytes(bytes, n, true);
    endLine();
}

void IntelHexBuffer::putByte(uint8_t byte)
{
    RecordCodeBuffer::putByte(byte);
    // A record never crosses a 64 KB boundary: its upper address bits come from the last type 04.
    if ((address_ & 0xFFFF) == 0)
        flushRecord();
}

void IntelHexBuffer::putBytes(const uint8_t* bytes, size_t n)
{
    while (n) {
        const size_t k = std::min<size_t>(n, 0x10000 - (address_ & 0xFFFF));
        RecordCodeBuffer::putBytes(bytes, k);
        if ((address_ & 0xFFFF) == 0)
            flushRecord();
        bytes += k;
        n -= k;
    }
}

void IntelHexBuffer::writeIntelRecord(uint8_t type, uint16_t address, const uint8_t* bytes, size_t n)
{
    uint8_t record[5 + loadfile_limits::kRecordBytes] = {uint8_t(n), uint8_t(address >> 8), uint8_t(address), type};
    std::copy(bytes, bytes + n, record + 4);
    uint8_t sum = 0;
    for (size_t i = 0; i < n + 4; ++i)
        sum += record[i];
    record[n + 4] = uint8_t(-sum);
    text(":");
    hexBytes(record, n + 5);
    endLine();
}

void IntelHexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, size_t n)
{
    if ((start >> 16) != upper_) {
        upper_ = start >> 16;
        uint8_t linear[2] = {uint8_t(upper_ >> 8), uint8_t(upper_)};
        writeIntelRecord(4, 0, linear, 2);
    }
    writeIntelRecord(0, uint16_t(start), bytes, n);
}

// The plain end record: srec_cat warns about an entry address in it once type 04 records came
// before, so the entry address is not written.
void IntelHexBuffer::writeEnd(uint32_t) { writeIntelRecord(1, 0, nullptr, 0); }

void TIHexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, size_t n)
{
    if (!haveNext_ || start != next_) {
        // The whole address, in an even number of digits (at least four) so that readers which
        // take the address as digit pairs agree.
        int width = start <= 0xFFFF ? 2 : start <= 0xFFFFFF ? 3 : 4;
        uint8_t address[4];
        bigEndian(start, width, address);
        text("@");
        hexBytes(address, size_t(width));
        endLine();
    }
    hexBytes(bytes, n, true);
    endLine();
    next_ = start + uint32_t(n);
    haveNext_ = true;
}

void TIHexBuffer::writeEnd(uint32_t)
{
    text("q");
    endLine();
}

SRecordBuffer::SRecordBuffer(const std::string& path) : RecordCodeBuffer(path)
{
    std::string name = baseName(path).substr(0, loadfile_limits::kMaxHeaderName);
    writeSRecord('0', 0, 2, reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

void SRecordBuffer::writeSRecord(char type, uint32_t address, int addressBytes, const uint8_t* bytes, size_t n)
{
    uint8_t record[6 + loadfile_limits::kMaxHeaderName];
    size_t length = 1 + size_t(addressBytes) + n;
    record[0] = uint8_t(length);
    bigEndian(address, addressBytes, record + 1);
    std::copy(bytes, bytes + n, record + 1 + addressBytes);
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += record[i];
    record[length] = uint8_t(~sum);
    const char head[3] = {'S', type, '\0'};
    text(head);
    hexBytes(record, length + 1);
    endLine();
}

void SRecordBuffer::writeRecord(uint32_t start, const uint8_t* bytes, size_t n)
{
    if (start <= 0xFFFF)
        writeSRecord('1', start, 2, bytes, n);
    else if (start <= 0xFFFFFE)
        writeSRecord('2', start, 3, bytes, n);
    else
        writeSRecord('3', start, 4, bytes, n);
}

// The end record is as wide as the entry address needs.
void SRecordBuffer::writeEnd(uint32_t entry)
{
    if (entry <= 0xFFFF)
        writeSRecord('9', entry, 2, nullptr, 0);
    else if (entry <= 0xFFFFFF)
        writeSRecord('8', entry, 3, nullptr, 0);
    else
        writeSRecord('7', entry, 4, nullptr, 0);
}

void TekHexBuffer::writeTekRecord(int type, uint32_t address, const uint8_t* bytes, size_t n)
{
    int addressDigits = digitsOf(address);
    unsigned length = unsigned(6 + addressDigits + 2 * int(n));
    // The checksum adds the value of every digit of the record but its own two.
    unsigned sum = (length >> 4) + (length & 15) + unsigned(type) + unsigned(addressDigits);
    for (int i = 0; i < addressDigits; ++i)
        sum += (address >> (4 * i)) & 15;
    for (size_t i = 0; i < n; ++i)
        sum += unsigned(bytes[i] >> 4) + (bytes[i] & 15u);
    text("%");
    hexDigits(length, 2);
    hexDigits(unsigned(type), 1);
    hexDigits(sum & 0xFF, 2);
    hexDigits(unsigned(addressDigits), 1);
    hexDigits(address, addressDigits);
    hexBytes(bytes, n);
    endLine();
}

void TekHexBuffer::writeRecord(uint32_t start, const uint8_t* bytes, size_t n) { writeTekRecord(6, start, bytes, n); }

void TekHexBuffer::writeEnd(uint32_t entry) { writeTekRecord(8, entry, nullptr, 0); }

BinaryBuffer::Page& BinaryBuffer::pageOf(uint32_t address)
{
    uint32_t index = address / loadfile_limits::kBinaryPageSize;
    if (!lastPage_ || index != lastIndex_) {
        auto& page = pages_[index];
        if (!page) {
            page = std::make_unique<Page>();
            page->fill(0xFF);
        }
        lastPage_ = page.get();
        lastIndex_ = index;
    }
    return *lastPage_;
}

void BinaryBuffer::putByte(uint8_t byte)
{
    pageOf(address_)[address_ % loadfile_limits::kBinaryPageSize] = byte;
    highest_ = std::max(highest_, address_);
    ++address_;
}

void BinaryBuffer::putBytes(const uint8_t* bytes, size_t n)
{
    // A page at a time: within one the addresses do not wrap.
    while (n) {
        const uint32_t offset = address_ % loadfile_limits::kBinaryPageSize;
        const size_t k = std::min<size_t>(n, loadfile_limits::kBinaryPageSize - offset);
        std::memcpy(pageOf(address_).data() + offset, bytes, k);
        highest_ = std::max(highest_, address_ + uint32_t(k - 1));
        address_ += uint32_t(k);
        bytes += k;
        n -= k;
    }
}

void BinaryBuffer::finish(uint32_t)
{
    static const Page zeros{};
    const uint32_t pageSize = loadfile_limits::kBinaryPageSize;
    uint32_t lastIndex = highest_ / pageSize;
    for (uint32_t index = 0;; ++index) {
        size_t n = index == lastIndex ? highest_ % pageSize + 1 : pageSize;
        auto it = pages_.find(index);
        const Page& page = it == pages_.end() ? zeros : *it->second;
        out_.write(reinterpret_cast<const char*>(page.data()), n);
        if (index == lastIndex)
            break;
    }
    commit();
}

template <typename Writer>
static std::unique_ptr<CodeBuffer> makeWriter(const std::string& path)
{
    return std::make_unique<Writer>(path);
}

std::unique_ptr<CodeBuffer> createCodeBuffer(const std::string& key, const std::string& path)
{
    static const struct {
        const char* key;
        std::unique_ptr<CodeBuffer> (*make)(const std::string&);
    } writers[] = {{"hex", makeWriter<IntelHexBuffer>}, {"lst", makeWriter<HexBuffer>},
                   {"srec", makeWriter<SRecordBuffer>}, {"bin", makeWriter<BinaryBuffer>},
                   {"tek", makeWriter<TekHexBuffer>},   {"txt", makeWriter<TIHexBuffer>}};
    for (const auto& w : writers)
        if (key == w.key)
            return w.make(path);
    return nullptr;
}

std::string hexFileName(const std::string& prefix, const std::string& format, long busWidth, long lane, bool eeprom)
{
    if (busWidth == 1) {
        if (!eeprom)
            return prefix + "." + format;
        return format == "hex" ? prefix + ".eep" : prefix + "_eep." + format;
    }
    return prefix + (eeprom ? "_eep." : ".") + std::to_string(lane) + "." + format;
}
