#include "tools/linker/lenko/hmsp430linker.h"

#include "objformat/loadfile/codebuffer.h"
#include "objformat/loadfile/outputfile.h"
#include "tools/linker/lenko/lenko_limits.h"

HMSP430Linker::HMSP430Linker() = default;

std::unique_ptr<HLinker> makeTargetLinker()
{
    return std::make_unique<HMSP430Linker>();
}

bool HMSP430Linker::targetOption(const std::string& argument)
{
    if (argument != "-fcpu6")
        return false;
    avoidCpu6 = true;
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

void HMSP430Linker::writeExecutable(const std::string& path)
{
    KVAXWriter writer;
    writer.code->growthStep = LenkoLimits::kExecutableStreamStep;
    writer.stringPool->growthStep = LenkoLimits::kExecutableStreamStep;
    outputModule->write(writer);   // ends with the writer's finish(): the pool in front of the code
    // The file appears only when every byte is written; a failed write leaves none behind.
    OutputFile out(path);
    out.write(reinterpret_cast<const char*>(writer.data()), writer.size());
    out.commit();
}

void HMSP430Linker::writeLoadImage(CodeBuffer& buffer)
{
    for (const auto& [name, section] : outputModule->sections)
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                buffer.setAddress((uint32_t)item->address);
                if (dynamic_cast<KVAXSpaceInsn*>(item))
                    continue;   // reserved space holds no contents
                const int32_t n = item->size();
                for (int32_t i = 0; i < n; ++i)
                    buffer.putByte(item->byteAt(i));
            }
    uint32_t entry = 0;
    if (entrySymbol) {
        KVAXValue v = entrySymbol->value();
        if (!v.invalid)
            entry = (uint32_t)v.value;
    }
    buffer.finish(entry);
}
