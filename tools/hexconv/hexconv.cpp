// The program hex: options, the executable read, its sections laid out and split over the lanes.
#include "tools/hexconv/hexconv.h"

#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "cmdline/argparse.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/base/toolmain.h"
#include "objformat/kvax/kvax.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "objformat/msp430/msp430_encoding.h"

namespace {

// A section larger than the target's address space cannot come from a link, while a few bytes of a
// file can claim a 2 GB extent: such a section is refused rather than laid out.
constexpr int64_t kMaxSectionImage = int64_t(msp430::kAddressMask) + 1;

class HexArgParse : public ArgParse {
public:
    HexArgParse(ToolDiagnostics& d, HexSettings& s) : ArgParse(d), settings(s)
    {
        addOption("-F", Joined, &HexArgParse::format);
        addOption("-o", NextWord, &HexArgParse::output);
        addOption("-b", Joined, &HexArgParse::blank);
        addOption("-T", Joined, &HexArgParse::section);
        addOption("-W", Joined, &HexArgParse::busWidth);
        addOption("-V", NoValue, &HexArgParse::version);
    }

    void fileArgument(const char* word) override
    {
        ++inputs;
        inputName = word;
    }
    void format(const char*, const char* v)
    {
        settings.format = v;
        ++formats;
    }
    void output(const char*, const char* v)
    {
        settings.prefix = v;
        ++outputs;
    }
    // Leading decimal digits only, 0 when there are none; the low 8 bits.
    void blank(const char*, const char* v) { settings.blank = (uint8_t)std::strtol(v, nullptr, 10); }
    void section(const char*, const char* v) { settings.sections.insert(kvaxName(v)); }
    void busWidth(const char*, const char* v)
    {
        settings.busWidth = std::strtol(v, nullptr, 10);
        ++widths;
    }
    void version(const char*, const char*);

    HexSettings& settings;
    std::string inputName;
    int formats = 0, inputs = 0, outputs = 0, widths = 0;
};

void writeBanner(std::ostream& err)
{
    err << productFamilyName() << " File Extractor   Release " << productVersion() << "\n"
        << "Copyright (c) " << companyName() << ". All rights reserved.\n\n";
}

void writeBuildLine(std::ostream& err) { err << buildLine() << "\n"; }

void HexArgParse::version(const char*, const char*)
{
    writeBanner(diagnostics->stream);
    writeBuildLine(diagnostics->stream);
}

void writeUsage(std::ostream& err)
{
    writeBanner(err);
    err << "Usage: hex [options]... file\n\n"
        << "-Ffmt       select output format 'fmt' [srec, hex, tek, bin]\n"
        << "-bx         Set blank byte to x\n"
        << "-o file     write output with 'file' as a prefix\n"
        << "-Tsec       include section 'sec' in output\n"
        << "-V          display tool version information\n"
        << "-W[124]     set bus width to 1, 2, or 4 bytes (default: 1)\n";
}

struct Lane {
    std::unique_ptr<CodeBuffer> ordinary;
    std::unique_ptr<CodeBuffer> eeprom;
};

std::unique_ptr<CodeBuffer> makeWriter(const HexSettings& s, long lane, bool eeprom)
{
    std::unique_ptr<CodeBuffer> writer =
        createCodeBuffer(s.format, hexFileName(s.prefix, s.format, s.busWidth, lane, eeprom));
    if (!writer)
        throw HException("output format " + s.format + " not recognised");
    return writer;
}

bool converted(KVAXSection* section, const HexSettings& s)
{
    if (s.sections.size() == 0)
        return (section->flags & KVAXSectionFlags::Load) != 0;
    return s.sections.contains(section->name());
}

// The section's bytes from its first address, gaps between its items blank.
std::vector<uint8_t> sectionImage(KVAXSection* section, int64_t size, uint8_t blank)
{
    if (size > kMaxSectionImage)
        throw HException("section " + kvaxText(section->name()) + " of " + std::to_string(size) +
                         " bytes does not fit the address space");
    std::vector<uint8_t> image((std::size_t)size, blank);
    section->copyBytes(image.data());
    return image;
}

// Byte A of the image goes to lane A mod width, at address A / width there.
void distribute(std::vector<Lane>& lanes, bool eeprom, uint32_t first, const std::vector<uint8_t>& image)
{
    const uint32_t width = (uint32_t)lanes.size();
    if (width == 1) {
        CodeBuffer& out = eeprom ? *lanes[0].eeprom : *lanes[0].ordinary;
        out.setAddress(first);
        out.putBytes(image.data(), image.size());
        return;
    }
    std::vector<CodeBuffer*> writers;
    for (Lane& lane : lanes)
        writers.push_back(eeprom ? lane.eeprom.get() : lane.ordinary.get());
    for (std::size_t i = 0; i < image.size(); ++i) {
        const uint32_t address = first + (uint32_t)i;
        CodeBuffer* out = writers[address % width];
        if (i < width)
            out->setAddress(address / width);
        out->putByte(image[i]);
    }
}

}  // namespace

void convertModule(KVAXModule* module, const HexSettings& s)
{
    std::vector<Lane> lanes((std::size_t)s.busWidth);
    for (long i = 0; i < s.busWidth; ++i) {
        lanes[(std::size_t)i].ordinary = makeWriter(s, i, false);
        lanes[(std::size_t)i].eeprom = makeWriter(s, i, true);
    }
    for (const auto& [name, section] : module->sections) {
        if (!converted(section, s))
            continue;
        const int64_t size = section->size();
        if (size <= 0)
            continue;
        const uint32_t first = section->lowest == -1 ? 0 : (uint32_t)section->lowest;
        const bool eeprom = (section->flags & KVAXSectionFlags::KindMask) == KVAXSectionFlags::Eeprom;
        distribute(lanes, eeprom, first, sectionImage(section, size, s.blank));
    }
    for (Lane& lane : lanes) {
        lane.ordinary->finish(0);
        lane.ordinary.reset();
        lane.eeprom->finish(0);
        lane.eeprom.reset();
    }
}

namespace {

int run(ToolDiagnostics& diagnostics, int argc, const char* const* argv, bool releaseModel)
{
    if (argc <= 1) {
        writeUsage(diagnostics.stream);
        return kHexOk;
    }
    HexSettings settings;
    HexArgParse args(diagnostics, settings);
    args.parse(argc - 1, argv + 1);
    if (args.formats > 1)
        diagnostics.error() << "more than one file format requested\n";
    if (args.inputs > 1)
        diagnostics.error() << "more than one input file supplied\n";
    if (args.outputs > 1)
        diagnostics.error() << "more than one output file supplied\n";
    if (args.widths > 1)
        diagnostics.error() << "more than one buswidth supplied\n";
    if (settings.busWidth != 1 && settings.busWidth != 2 && settings.busWidth != 4)
        diagnostics.error() << "bad bus width -W" << settings.busWidth << "\n";
    if (args.outputs == 0)
        settings.prefix = args.inputName;
    // A run that reported an error fails, with or without an input file.
    if (diagnostics.errorCount)
        return kHexFailed;
    if (args.inputs == 0)
        return kHexOk;

    ObjectPool runPool;
    ObjectPool* previous = setCurrentPool(&runPool);
    struct Restore {
        ObjectPool* previous;
        ObjectPool& pool;
        bool release;
        ~Restore()
        {
            setCurrentPool(previous);
            if (!release)
                pool.abandon();
        }
    } restore{previous, runPool, releaseModel};
    HFileInputByteStream stream(args.inputName);
    KVAXMSP430Reader reader(stream, false);
    // Only the placed bytes are converted.
    reader.setImageOnly(true);
    KVAXModule* module = reader.read();
    if (!module)
        throw HException("no module in " + args.inputName);
    setCurrentPool(module->pool);
    convertModule(module, settings);
    return kHexOk;
}

}  // namespace

int hexMain(int argc, const char* const* argv, std::ostream& err, bool releaseModel)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "hex", err);
    return runToolMain(diagnostics, kHexFailed, [&] { return run(diagnostics, argc, argv, releaseModel); });
}
