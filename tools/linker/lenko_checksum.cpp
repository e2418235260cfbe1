// Checksums over output sections: the -H requests, the table module in the program, and the values
// filled in after encoding.
#include "tools/linker/lenko_checksum.h"

#include <array>
#include <ostream>
#include <vector>

#include "cmdline/tooldiagnostics.h"
#include "tools/linker/hlinker.h"
#include "tools/linker/hmsp430linker.h"
#include "tools/linker/lenko_limits.h"

namespace lenko {

uint32_t checksumSum(const uint8_t* data, std::size_t n)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += data[i];
    return sum;
}

uint32_t checksumXor(const uint8_t* data, std::size_t n)
{
    uint32_t x = 0;
    for (std::size_t i = 0; i < n; ++i)
        x ^= data[i];
    return x;
}

uint32_t crc16(const uint8_t* data, std::size_t n)
{
    uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc = (uint16_t)((crc >> 8) | (crc << 8));
        crc ^= data[i];
        crc ^= (uint16_t)((crc & 0xFF) >> 4);
        crc ^= (uint16_t)(crc << 12);
        crc ^= (uint16_t)((crc & 0xFF) << 5);
    }
    return crc;
}

namespace {
const std::array<uint32_t, 256>& crc32Table()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}
}  // namespace

uint32_t crc32(const uint8_t* data, std::size_t n)
{
    const auto& table = crc32Table();
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t checksum(int method, const uint8_t* data, std::size_t n)
{
    switch (method) {
    case kChecksumSum: return checksumSum(data, n);
    case kChecksumXor: return checksumXor(data, n);
    case kChecksumCrc32: return crc32(data, n);
    default: return crc16(data, n);
    }
}

}  // namespace lenko

void HLinker::addChecksumRequest(const std::string& text)
{
    size_t eq = text.find('=');
    std::string list = eq == std::string::npos ? text : text.substr(0, eq);
    std::string methodName = eq == std::string::npos ? "crc16" : text.substr(eq + 1);
    static const struct {
        const char* name;
        int method;
    } kMethods[] = {{"crc16", kChecksumCrc16},
                    {"crc32", kChecksumCrc32},
                    {"lrc", kChecksumXor},
                    {"xor", kChecksumXor},
                    {"sum", kChecksumSum}};
    int method = -1;
    for (const auto& m : kMethods)
        if (methodName == m.name) {
            method = m.method;
            break;
        }
    if (method < 0) {
        warning() << "unrecognised CRC method " << methodName << ", defaulting to crc16\n";
        method = kChecksumCrc16;
    }
    for (const std::string& name : splitSectionList(list)) {
        if (checksumRequests.count(name))
            warning() << "section " << name << " has already been set for checksumming\n";
        else
            checksumRequests[name].method = method;
    }
}

void HLinker::buildChecksumModule()
{
    constexpr int kAddressSize = targetAddressSize;
    checksumModule = new KVAXModule;
    modules.push_back(checksumModule);
    ObjectPool* saved = setCurrentPool(checksumModule->pool);
    checksumSection = checksumModule->newSection(kvaxName("CHECKSUM"));
    checksumSection->flags = KVAXSectionFlags::Keep;
    for (auto& [name, request] : checksumRequests) {
        for (const char* prefix : {"___begin_", "___end_"}) {
            auto* symbol = new KVAXSymbol(kvaxName(prefix + name));
            checksumModule->addSymbol(symbol);
            checksumSection->addInsn(new KVAXDefBytesInsn(new KVAXSymbolExpr(symbol), kAddressSize));
        }
        auto* field = new KVAXSymbol(kvaxName("___checksum_" + name));
        field->setScope(checksumModule);
        checksumModule->addSymbol(field);
        checksumModule->addObject(field);
        globalSymbols.set(field->name(), field);
        auto* marker = new KVAXMarker;
        marker->labelSymbol = field;
        marker->name_ = field->name();
        checksumSection->addInsn(marker);
        field->setDefinition(new KVAXMarkerExpr(marker));
        request.item = new KVAXDefBytesInsn(KVAXConstExpr::create(0), 2);
        checksumSection->addInsn(request.item);
    }
    checksumSection->addInsn(new KVAXDefBytesInsn(KVAXConstExpr::create(0), kAddressSize));
    checksumSection->addInsn(new KVAXDefBytesInsn(KVAXConstExpr::create(0), kAddressSize));
    setCurrentPool(saved);
}

void HLinker::computeChecksums()
{
    for (auto& [name, request] : checksumRequests) {
        KVAXSection* section = findOutputSection(kvaxName(name));
        if (!section) {
            error() << "can't find section " << name << " for checksum calculations\n";
            continue;
        }
        section->computeExtent();
        const int64_t size = section->size();
        if (size > LenkoLimits::kMaxChecksumImage) {
            error() << "section " << name << " is too large for checksum calculations\n";
            continue;
        }
        std::vector<uint8_t> image(size > 0 ? (size_t)size : 0, 0);
        if (!image.empty())
            section->copyBytes(image.data());
        uint32_t value = lenko::checksum(request.method, image.data(), image.size());
        request.item->operand1 = KVAXConstExpr::create((int64_t)(uint64_t)value);
        request.item->encode();
    }
}
