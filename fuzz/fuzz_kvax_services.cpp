// A hostile executable opened by the IDE and the loader: the input is loaded through the module cache
// and then indexed, asked at addresses, mapped to and from source lines (over made-up source text),
// interlisted, listed as symbols and laid out as a load image. Only HException may come out of
// loading and the image; nothing else may fail, and the image's sections must lie inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/base/hexception.h"
#include "fuzz/fuzz_workdir.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_services.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Every source file has the same 64 lines.
class MadeUpSources : public OpenFileInterface {
public:
    MadeUpSources()
    {
        for (int i = 0; i < 64; ++i)
            text.append(i % 5 ? QString(" line %1").arg(i) : QString());
    }
    QStringList lines(const char*) override { return text; }
    QByteArray displayName(const char* path) override { return QByteArray(path); }
    QStringList text;
};

void askIndex(KVAXModuleIndex& index, const std::vector<uint32_t>& addresses)
{
    SourceAddressMapping& source = index.sourceMapping();
    InterlistingMapping& interlisting = index.interlistingMapping();
    for (uint32_t a : addresses) {
        if (KVAXInsn* item = index.insnAt(a))
            check(item->size() != 0);
        index.functionAt(a, false);
        index.functionAt(a, true);
        index.labelBefore(a);
        index.sectionAt(a);
        index.scopeAt(a);
        index.findSymbolInScope("main", a);
        QString file;
        int line = 0;
        uint32_t start = 0, size = 0;
        source.lineOfAddress(a, file, line);
        source.locusRangeOfAddress(a, start, size);
        interlisting.lineOfAddress(a, file, line);
    }
    const QStringList files = source.sourceFileNames();
    for (qsizetype f = 0; f < files.size() && f < 4; ++f) {
        const AddressedLines& text = interlisting.interlistedText(files[f]);
        check(&interlisting.interlistedText(files[f]) == &text);
        for (int line = 0; line < 70; line += 7) {
            uint32_t address = 0;
            int size = 0;
            source.addressOfLine(files[f], line, address, size);
            source.exactAddressOfLine(files[f], line, address);
            interlisting.addressOfLine(files[f], line, address, size);
        }
    }
    index.findSymbol("main");
    index.findPublic("main");
    index.findSymbolAt("main", "main.c", 0);
    index.findStruc("s");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzwork::path("in.kvx");
    if (!fuzzwork::writeFile(path, data, size))
        std::abort();
    resetKVAXModuleCache();
    const FilePath file(QString::fromStdString(path));
    std::shared_ptr<KVAXModule> module;
    try {
        module = loadKVAXModule(file);
    } catch (const HException&) {
        return 0;
    }
    std::vector<uint32_t> addresses{0, 0xFFFFFFFF};
    for (const auto& [name, section] : module->sections)
        for (KVAXFragment* fragment : section->fragments)
            for (std::size_t i = 0; i < fragment->items.size() && addresses.size() < 64; i += 1 + i / 4)
                addresses.push_back((uint32_t)fragment->items[i]->address);
    MadeUpSources sources;
    KVAXModuleIndex index("in.kvx", module, &sources);
    askIndex(index, addresses);

    KVAXLoadFile image(module);
    try {
        const LoadFileSections& sections = image.sections();
        for (const auto* list : {&sections.first(), &sections.second()})
            for (const auto& s : *list)
                check(s->size() > 0 && s->data() != nullptr);
        image.entryPoint();
    } catch (const HException&) {
    }

    KVAXObjectFileInterface symbols(file);
    symbols.rewind();
    while (std::shared_ptr<const SymbolInformation> s = symbols.next())
        s->rangeText();
    symbols.codeSize();
    return 0;
}
