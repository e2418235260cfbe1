/*
 * Copies the bytes of a module's loadable sections into one buffer and describes them as runs of
 * consecutive addresses. readSections walks the same items twice, first to add up their sizes and
 * then to copy them and cut the runs, which point into the buffer instead of owning bytes.
 * entryPoint works from the section extents alone, so it needs no earlier readSections. The
 * factory picks this load file by key or file name and leaves other cases to its base class.
 */
#include "objformat/services/kvax_loadfile.h"

#include <QFile>

#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/services_limits.h"

namespace {

uint32_t kindOf(const KVAXSection* section) { return section->flags & KVAXSectionFlags::KindMask; }

bool loadable(const KVAXSection* section) { return (section->flags & KVAXSectionFlags::Load) != 0; }

// Items that go into the image: placed, with bytes. An unplaced item has nowhere to go.
bool imaged(KVAXInsn* item, int32_t& size)
{
    // Both passes of readSections rely on this one test: the buffer is sized by the items it
    // accepts, so a different test in either pass could send the writes past the end.
    size = item->size();
    return size > 0 && item->address != -1;
}

}  // namespace

KVAXLoadFile::KVAXLoadFile(const FilePath& path) : module_(loadKVAXModule(path)) {}

KVAXLoadFile::KVAXLoadFile(std::shared_ptr<KVAXModule> module) : module_(std::move(module)) {}

KVAXLoadFile::~KVAXLoadFile() = default;

uint32_t KVAXLoadFile::entryPoint() const
{
    uint32_t lowest = 0xFFFFFFFF;
    if (!module_)
        return lowest;
    for (const auto& [name, section] : module_->sections) {
        if (!loadable(section) || kindOf(section) == KVAXSectionFlags::Eeprom)
            continue;
        // The extent is computed on demand, and lowest is read only after that.
        if (!section->extentComputed)
            section->computeExtent();
        // A section without a placed byte loads nothing, so it says nothing about the entry.
        if (section->lowest == -1)
            continue;
        // Addresses compare as unsigned numbers, so 0x80000000 ranks above 0x1000.
        lowest = std::min(lowest, (uint32_t)section->lowest);
    }
    return lowest;
}

bool KVAXLoadFile::readSections()
{
    // The runs go before the buffer they point into. A throw for an oversized image therefore
    // leaves both lists empty, and a null module gives empty lists and still succeeds.
    sections_.first().clear();
    sections_.second().clear();
    image_.reset();
    if (!module_)
        return true;
    // The sum has 64 bits so that many large items cannot wrap it around below the limit.
    uint64_t total = 0;
    for (const auto& [name, section] : module_->sections) {
        if (!loadable(section))
            continue;
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                int32_t n;
                if (imaged(item, n))
                    total += (uint64_t)n;
            }
    }
    if (total > ServicesLimits::kMaxLoadImageBytes)
        throw HException("load image too large: " + std::to_string(total) + " bytes");
    image_.reset(new unsigned char[total ? total : 1]);
    unsigned char* write = image_.get();
    for (const auto& [name, section] : module_->sections) {
        if (!loadable(section))
            continue;
        const bool eeprom = kindOf(section) == KVAXSectionFlags::Eeprom;
        // Takes over a finished run. A section without imaged items still hands in its opening
        // run, which is dropped here because it is empty.
        auto add = [&](std::unique_ptr<StandardLoadFileSection> run) {
            if (run->size() == 0)
                return;
            if (eeprom)
                sections_.add2(std::move(run));
            else
                sections_.add(std::move(run));
        };
        if (!section->extentComputed)
            section->computeExtent();
        const std::string sectionName = kvaxText(section->name());
        // Only a first guess: if the first imaged item lies elsewhere, the run, still empty, is
        // moved there by setAddress.
        const uint32_t start = section->lowest == -1 ? 0 : (uint32_t)section->lowest;
        auto run = std::make_unique<StandardLoadFileSection>(sectionName, start, 0, write);
        uint32_t next = start;
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                int32_t n;
                if (!imaged(item, n))
                    continue;
                const uint32_t address = (uint32_t)item->address;
                // A gap or a step back ends the run. With 4 bytes at 0x100, 2 at 0x104 and 4 at
                // 0x200, next is 0x106 when the third item comes, so a run of 6 bytes closes and
                // another opens at 0x200. In the buffer the two stay adjacent, since write does
                // not skip the gap.
                if (address != next) {
                    if (run->size() != 0) {
                        add(std::move(run));
                        run = std::make_unique<StandardLoadFileSection>(sectionName, address, 0, write);
                    } else {
                        run->setAddress(address);
                    }
                    next = address;
                }
                for (int32_t i = 0; i < n; ++i)
                    *write++ = item->byteAt(i);
                run->setSize(run->size() + (size_t)n);
                next += (uint32_t)n;
            }
        add(std::move(run));
    }
    return true;
}

KVAXLoadFileFactory::KVAXLoadFileFactory()
{
    rows_.insert(rows_.begin(), Row{"kvx", std::string("*") + executableFileSuffix(), "Orvanta Executable"});
}

KVAXLoadFileFactory& KVAXLoadFileFactory::instance()
{
    static KVAXLoadFileFactory factory;
    return factory;
}

std::unique_ptr<LoadFileInterface> KVAXLoadFileFactory::create(const std::string& path, const std::string& key)
{
    // The constructor loads the module at once, but the new load file has no runs until
    // readSections is called.
    if (key == "kvx")
        return std::make_unique<KVAXLoadFile>(FilePath(QFile::decodeName(path.c_str())));
    return LoadFileFactory::create(path, key);
}

std::string KVAXLoadFileFactory::typeOfFile(const std::string& path) const
{
    // Anywhere in the file's own name ("prog.kvx.bak" too), in either case; not in its directories.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Two spellings are tried, the suffix as given and the one in capitals; a mixed one goes on to
    // the base factory.
    for (const std::string& suffix : {std::string(executableFileSuffix()), inCapitals(executableFileSuffix())})
        if (name.find(suffix) != std::string::npos)
            return "kvx";
    return LoadFileFactory::typeOfFile(path);
}
