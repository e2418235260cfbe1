// The program hex: options, the executable read, its sections laid out and split over the lanes.
#include "tools/hexconv/hexconv.h"

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "cmdline/argparse.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/base/outputfile.h"
#include "core/base/toolmain.h"
#include "objformat/kvax/kvax.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "objformat/msp430/msp430_encoding.h"

namespace {

// A section larger than the target's address space cannot come from a link, while a few bytes of a
// file can claim a 2 GB extent: such a section is refused rather than laid out.
constexpr int64_t kMaxSectionImage = int64_t(msp430::kAddressMask) + 1;

// The value of decimal digits alone, at most `max`; nothing for any other text.
std::optional<long> decimal(const char* text, long max)
{
    if (!*text)
        return std::nullopt;
    long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        value = value * 10 + (*p - '0');
        if (value > max)
            return std::nullopt;
    }
    return value;
}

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
    // A byte in decimal; anything else is no blank byte.
    void blank(const char*, const char* v)
    {
        if (std::optional<long> byte = decimal(v, 0xFF))
            settings.blank = (uint8_t)*byte;
        else
            diagnostics->error() << "bad blank byte -b" << v << "\n";
    }
    void section(const char*, const char* v)
    {
        settings.sections.insert(kvaxName(v));
        sectionNames.push_back(v);
    }
    void busWidth(const char*, const char* v)
    {
        const std::optional<long> width = decimal(v, 4);
        settings.busWidth = width ? *width : 0;
        widthText = v;
        ++widths;
    }
    void version(const char*, const char*);

    HexSettings& settings;
    std::string inputName;
    std::string widthText;                  // the -W value as typed
    std::vector<std::string> sectionNames;  // the -T values as typed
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

bool selected(KVAXSection* section, const HexSettings& s)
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

std::vector<KVAXSection*> convertedSections(KVAXModule* module, const HexSettings& s)
{
    std::vector<KVAXSection*> list;
    for (const auto& [name, section] : module->sections)
        if (selected(section, s) && section->size() > 0)
            list.push_back(section);
    return list;
}

void convertModule(KVAXModule* module, const HexSettings& s)
{
    std::vector<Lane> lanes((std::size_t)s.busWidth);
    for (long i = 0; i < s.busWidth; ++i) {
        lanes[(std::size_t)i].ordinary = makeWriter(s, i, false);
        lanes[(std::size_t)i].eeprom = makeWriter(s, i, true);
    }
    for (KVAXSection* section : convertedSections(module, s)) {
        const int64_t size = section->size();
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
        diagnostics.error() << "bad bus width -W" << args.widthText << "\n";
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
    // Nothing is written unless every section asked for is there and some bytes are placed.
    for (const std::string& name : args.sectionNames)
        if (!module->sections.contains(kvaxName(name)))
            diagnostics.error() << "no section " << name << " in " << args.inputName << "\n";
    if (diagnostics.errorCount)
        return kHexFailed;
    bool placed = false;
    for (KVAXSection* section : convertedSections(module, settings))
        placed = placed || section->lowest != -1;
    if (!placed) {
        diagnostics.error() << "no placed bytes to convert in " << args.inputName << "\n";
        return kHexFailed;
    }
    try {
        convertModule(module, settings);
    } catch (const OutputFileError& e) {
        if (e.kind != OutputFileError::CantOpen)
            throw;
        throw HException("can't open " + e.path + " for writing: " + e.reason);
    }
    return kHexOk;
}

}  // namespace

int hexMain(int argc, const char* const* argv, std::ostream& err, bool releaseModel)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "hex", err);
    return runToolMain(diagnostics, kHexFailed, [&] { return run(diagnostics, argc, argv, releaseModel); });
}
