#include "objformat/loadfile/loadfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/base/hexception.h"
#include "objformat/loadfile/loadfile_limits.h"
#include "objformat/loadfile/loadfile_text.h"

ExpandingLoadFileSection::ExpandingLoadFileSection(std::string name, uint32_t address)
    : StandardLoadFileSection(std::move(name), address, 0, nullptr)
{
}

ExpandingLoadFileSection::~ExpandingLoadFileSection() { std::free(block_); }

unsigned char* ExpandingLoadFileSection::grow(size_t n)
{
    if (size_ + n > capacity_) {
        // Doubling keeps appending one record at a time linear in the file size.
        size_t capacity = std::max<size_t>({capacity_ * 2, size_ + n, 256});
        auto* block = static_cast<unsigned char*>(std::realloc(block_, capacity));
        if (!block)
            throw std::bad_alloc();
        block_ = block;
        capacity_ = capacity;
        data_ = block_;
    }
    unsigned char* end = block_ + size_;
    size_ += n;
    return end;
}

UploadLoadFileSection::UploadLoadFileSection(std::string name, uint32_t address, size_t size)
    : StandardLoadFileSection(std::move(name), address, size, nullptr), bytes_(new unsigned char[size]())
{
    data_ = bytes_.get();
}

static uint64_t sumSizes(const LoadFileSections::List& list)
{
    uint64_t total = 0;
    for (const auto& s : list)
        total += s->size();
    return total;
}

uint64_t LoadFileSections::totalSize() const { return sumSizes(first_); }
uint64_t LoadFileSections::totalSize2() const { return sumSizes(second_); }

LoadFileSectionInterface* LoadFileSections::findSection(uint32_t address, size_t length) const
{
    for (const auto& s : first_) {
        if (s->address() <= address && uint64_t(s->address()) + s->size() >= uint64_t(address) + length)
            return s.get();
    }
    return nullptr;
}

LoadFileInterface::~LoadFileInterface() = default;

LoadFileSections& LoadFileInterface::sections()
{
    if (!sectionsRead_) {
        if (!readSections())
            throw HException("cannot read sections from load file");
        sectionsRead_ = true;
    }
    return sections_;
}

void LoadFileInterface::mergeSections(unsigned char fill)
{
    auto& list = sections_.first();
    if (list.empty())
        return;
    uint64_t lowest = UINT64_MAX, highestEnd = 0;
    for (const auto& s : list) {
        lowest = std::min<uint64_t>(lowest, s->address());
        highestEnd = std::max<uint64_t>(highestEnd, s->address() + uint64_t(s->size()));
    }
    if (highestEnd == 0)
        return;
    uint64_t span = highestEnd - lowest;
    if (span > loadfile_limits::kMaxMergeSpan)
        throw HException("sections span too large an address range to merge");
    std::unique_ptr<unsigned char[]> block(new unsigned char[span]);
    std::memset(block.get(), fill, span);
    for (const auto& s : list) {
        if (s->size())
            std::memcpy(block.get() + (s->address() - lowest), s->data(), s->size());
    }
    sections_.clear();
    sections_.add(std::make_unique<StandardLoadFileSection>("Contiguous section", uint32_t(lowest), span, block.get()));
    mergedBlocks_.push_back(std::move(block));
}

void LoadFileInterface::sortSections()
{
    auto byAddress = [](const auto& a, const auto& b) { return a->address() < b->address(); };
    std::sort(sections_.first().begin(), sections_.first().end(), byAddress);
    std::sort(sections_.second().begin(), sections_.second().end(), byAddress);
}

BinaryLoadFile::BinaryLoadFile(const std::string& path) { loadfile_text::readLoadFile(path, bytes_); }

void BinaryLoadFile::setLoadAddress(uint32_t address)
{
    if (address == loadAddress_)
        return;
    sections_.clear();
    sectionsRead_ = false;
    loadAddress_ = address;
}

bool BinaryLoadFile::readSections()
{
    sections_.add(std::make_unique<StandardLoadFileSection>("data", loadAddress_, bytes_.size(), bytes_.data()));
    return true;
}

LoadFileFactory::LoadFileFactory()
    : rows_{{"bin", "*.bin *.rom", "Binary"},
            {"ihex", "*.hex", "Intel Hex"},
            {"hex", "*.lst", "Hex"},
            {"tihex", "*.txt", "TI Hex"},
            {"srec", "*.s19 *.srec", "Motorola S-Record"}}
{
}

template <typename Reader>
static std::unique_ptr<LoadFileInterface> makeReader(const std::string& path)
{
    return std::make_unique<Reader>(path);
}

std::unique_ptr<LoadFileInterface> LoadFileFactory::create(const std::string& path, const std::string& key)
{
    static const struct {
        const char* key;
        std::unique_ptr<LoadFileInterface> (*make)(const std::string&);
    } readers[] = {{"bin", makeReader<BinaryLoadFile>},
                   {"ihex", makeReader<IntelHexLoadFile>},
                   {"hex", makeReader<HexLoadFile>},
                   {"tihex", makeReader<TIHexLoadFile>},
                   {"srec", makeReader<SRecordLoadFile>}};
    for (const auto& r : readers)
        if (key == r.key)
            return r.make(path);
    return nullptr;
}

std::string LoadFileFactory::typeOfFile(const std::string& path) const
{
    static const struct {
        const char* suffix;
        const char* key;
    } suffixes[] = {{".bin", "bin"},   {".BIN", "bin"},   {".rom", "bin"},  {".ROM", "bin"},   {".hex", "ihex"},
                    {".HEX", "ihex"},  {".lst", "hex"},   {".LST", "hex"},  {".txt", "tihex"}, {".TXT", "tihex"},
                    {".srec", "srec"}, {".SREC", "srec"}, {".s19", "srec"}, {".S19", "srec"}};
    for (const auto& s : suffixes) {
        size_t n = std::strlen(s.suffix);
        if (path.size() >= n && path.compare(path.size() - n, n, s.suffix) == 0)
            return s.key;
    }
    return {};
}
