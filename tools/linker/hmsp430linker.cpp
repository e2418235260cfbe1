#include "tools/linker/hmsp430linker.h"

#include <utility>

#include "core/base/outputfile.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/msp430/msp430_encoding.h"
#include "tools/linker/lenko_limits.h"
#include "tools/linker/msp430optimizer.h"

HMSP430Linker::HMSP430Linker()
{
    addressSpace = int64_t(msp430::kAddressMask) + 1;
    optimizer = std::make_unique<MSP430Optimizer>(this);
}

std::unique_ptr<HLinker> makeTargetLinker() { return std::make_unique<HMSP430Linker>(); }

bool HMSP430Linker::targetOption(const std::string& argument)
{
    if (argument != "-fcpu6")
        return false;
    avoidCpu6 = true;
    optimizerRequested = true;
    static_cast<MSP430Optimizer*>(optimizer.get())->avoidCpu6 = true;
    return true;
}

void HMSP430Linker::writeOutput()
{
    if (outputFormat == "kvx") {
        writeExecutable(outputFileName);
        return;
    }
    std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(outputFormat, outputFileName);
    if (!buffer)
        fatalEnd("format -F" + outputFormat + " not recognised");
    writeLoadImage(*buffer);
}

namespace {

// The writer finishes the image at the end of every module record, also of a module nested as a
// child scope, which would leave the executable unreadable. The input modules below the output
// module are therefore written through plain scopes of the module kind that take their place: same
// names, children and markers, and the same records in the file.
void standInModuleScopes(KVAXModule* output)
{
    for (KVAXScope*& child : output->children) {
        if (child->kind() != KVAXKind::Module)
            continue;
        KVAXScope* module = child;
        auto* scope = new KVAXScope;
        scope->scopeKind = module->scopeKind;
        scope->name_ = module->name_;
        scope->scope = output;
        scope->startMarker = module->startMarker;
        scope->endMarker = module->endMarker;
        scope->functionSymbol = module->functionSymbol;
        // The children and the names (in their order) move over whole: the module is not written
        // itself, and nothing looks at it afterwards.
        scope->children = std::move(module->children);
        for (KVAXScope* grandChild : scope->children)
            grandChild->scope = scope;
        scope->names = std::move(module->names);
        for (const auto& [name, object] : scope->names)
            if (object->scope == module)
                object->scope = scope;
        child = scope;
    }
}

// A reference that marking resolved holds the global symbol, whose record holds its module's scope,
// whose symbols hold further references: written as they are, a chain of calls through many modules
// nests the records as deep as the chain. The reference takes the global's own definition instead
// (the same value), so that every record nests only a few levels.
void flattenResolvedReferences(const std::vector<KVAXModule*>& modules, const KVAXNameMap<KVAXSymbol*>& globals)
{
    for (KVAXModule* m : modules) {
        if (!m->marked)
            continue;
        for (KVAXSymbol* s : m->symbols) {
            if (!s->definition || s->definition->kind() != KVAXKind::SymbolExpr)
                continue;
            KVAXSymbol* target = static_cast<KVAXSymbolExpr*>(s->definition)->symbol;
            if (target != s && target && target->definition && globals.get(target->name()) == target &&
                target->name() == s->name())
                s->definition = target->definition;
        }
    }
}

}  // namespace

void HMSP430Linker::writeExecutable(const std::string& path)
{
    flattenResolvedReferences(modules, globalSymbols);
    standInModuleScopes(outputModule);
    KVAXWriter writer;
    writer.code->growthStep = LenkoLimits::kExecutableStreamStep;
    writer.stringPool->growthStep = LenkoLimits::kExecutableStreamStep;
    outputModule->write(writer);  // ends with the writer's finish(): the pool in front of the code
    // The file appears only when every byte is written; a failed write leaves none behind.
    OutputFile out(path);
    out.write(reinterpret_cast<const char*>(writer.data()), writer.size());
    out.commit();
}

// The sections that carry the load flag (HLinker::applySectionFlags), as the hex converter takes them.
void HMSP430Linker::writeLoadImage(CodeBuffer& buffer)
{
    for (const auto& [name, section] : outputModule->sections) {
        if (!(section->flags & KVAXSectionFlags::Load))
            continue;
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                buffer.setAddress((uint32_t)item->address);
                if (dynamic_cast<KVAXSpaceInsn*>(item))
                    continue;  // reserved space holds no contents
                const int32_t n = item->size();
                for (int32_t i = 0; i < n; ++i)
                    buffer.putByte(item->byteAt(i));
            }
    }
    uint32_t entry = 0;
    if (entrySymbol) {
        KVAXValue v = entrySymbol->value();
        if (!v.invalid)
            entry = (uint32_t)v.value;
    }
    buffer.finish(entry);
}
