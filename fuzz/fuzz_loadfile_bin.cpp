// The binary reader: the first two bytes give a load address (in 16-byte steps, below 1 MB), the
// file is read there, written as a paged binary image and read back at address 0.
#include "fuzz/fuzz_loadfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_loadfile;
    const std::string in = workDirectory() + "/in.bin";
    const std::string out = workDirectory() + "/out.bin";
    check(fuzzwork::writeFile(in, data, size));
    uint32_t address = size >= 2 ? uint32_t(data[0] | data[1] << 8) << 4 : 0;

    auto file = LoadFileFactory().create(in, "bin");
    check(file && !file->holdsAddresses());
    file->setLoadAddress(address);
    LoadFileSections& sections = file->sections();
    check(sections.first().size() == 1 && sections.first()[0]->size() == size);
    check(sections.first()[0]->address() == address);

    auto writer = createCodeBuffer("bin", out);
    writer->setAddress(address);
    for (size_t i = 0; i < size; ++i)
        writer->putByte(data[i]);
    writer->finish(0);
    auto back = LoadFileFactory().create(out, "bin");
    const auto& image = *back->sections().first()[0];
    check(image.address() == 0 && image.size() == (size ? address + size : 1));
    for (size_t i = 0; i < size; ++i)
        check(image.data()[address + i] == data[i]);
    file->mergeSections(0);
    check(sections.first().size() == 1);
    return 0;
}
