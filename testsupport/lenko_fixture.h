#pragma once
// Helpers of the linker tests: a private directory, object modules built with the model and written
// as files, the programs run as child processes, and the output read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/base/tempdir.h"
#include "testsupport/childprocess.h"
#include "objformat/archive/objectarchive.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/msp430/kvax_msp430_reader.h"

namespace lenkotest {

inline std::string binDir() { return std::string(KV_BINARY_DIR) + "/bin"; }

using testsupport::onPath;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::slurpFile;

// The arguments as one line, for the trace of a table row.
inline std::string joined(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += a + " ";
    return s;
}

inline KVAXName nm(const std::string& s) { return kvaxName(s); }

// One object module under construction; its objects live in the module's pool.
class ObjectBuilder {
public:
    ObjectBuilder()
    {
        module = new KVAXModule;
        saved = setCurrentPool(module->pool);
    }
    ~ObjectBuilder() { setCurrentPool(saved); }

    KVAXSection* section(const std::string& name, uint32_t flags = KVAXSectionFlags::Code)
    {
        if (KVAXSection* s = module->sections.get(nm(name)))
            return s;
        KVAXSection* s = module->newSection(nm(name));
        s->flags = flags;
        return s;
    }
    // A label at the current end of the section.
    KVAXSymbol* label(KVAXSection* s, const std::string& name, bool isPublic = true)
    {
        auto* marker = new KVAXMarker;
        s->addInsn(marker);
        KVAXSymbol* sym = symbol(name);
        sym->setDefinition(new KVAXMarkerExpr(marker));
        marker->labelSymbol = sym;
        if (isPublic)
            module->addObject(sym);
        return sym;
    }
    KVAXSymbol* symbol(const std::string& name)
    {
        if (KVAXObject* o = module->names.get(nm(name)))
            return static_cast<KVAXSymbol*>(o);
        auto* sym = new KVAXSymbol(nm(name));
        sym->setScope(module);
        module->addSymbol(sym);
        return sym;
    }
    KVAXExpr* ref(const std::string& name) { return new KVAXSymbolExpr(symbol(name)); }
    KVAXExpr* num(int64_t v) { return KVAXConstExpr::create(v); }
    KVAXInsn* bytes(KVAXSection* s, std::vector<uint8_t> b)
    {
        KVAXInsn* last = nullptr;
        for (uint8_t x : b)
            s->addInsn(last = new KVAXDefBytesInsn(num(x), 1));
        return last;
    }
    KVAXInsn* word(KVAXSection* s, KVAXExpr* e)
    {
        auto* i = new KVAXDefBytesInsn(e, 2);
        s->addInsn(i);
        return i;
    }
    KVAXInsn* insn(KVAXSection* s, uint32_t opcode, KVAXExpr* src = nullptr, KVAXExpr* dst = nullptr)
    {
        auto* i = new KVAXMSP430Insn(opcode, src, dst, false);
        s->addInsn(i);
        return i;
    }
    void add(KVAXSection* s, KVAXInsn* item) { s->addInsn(item); }

    void write(const std::string& path)
    {
        KVAXWriter w;
        module->write(w);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(w.data()), (std::streamsize)w.size());
    }

    KVAXModule* module;

private:
    ObjectPool* saved;
};

// Writes an object library of the given member files.
inline void writeLibrary(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    ObjectArchive a(ArchiveEntry::Tool);
    for (const auto& [name, file] : members)
        a.addMember(file, name, 0, (uint32_t)std::filesystem::file_size(file));
    ASSERT_EQ(a.write(path), ObjectArchive::Ok) << a.errorText();
    a.close();
}

// Every byte of every loadable item of a KVAX executable, by address.
inline std::map<uint32_t, uint8_t> executableBytes(const std::string& path, KVAXModule** moduleOut = nullptr)
{
    std::map<uint32_t, uint8_t> image;
    KVAXModule* m = nullptr;
    try {
        HFileInputByteStream stream(path);
        KVAXMSP430Reader reader(stream, true);
        m = reader.read();
    } catch (const HException& e) {
        ADD_FAILURE() << path << ": " << e.message;
    }
    if (moduleOut)
        *moduleOut = m;
    if (!m)
        return image;
    for (const auto& [name, section] : m->sections)
        for (KVAXFragment* f : section->fragments)
            for (KVAXInsn* item : f->items) {
                if (dynamic_cast<KVAXSpaceInsn*>(item))
                    continue;
                for (int32_t i = 0; i < item->size(); ++i)
                    image[(uint32_t)item->address + (uint32_t)i] = item->byteAt(i);
            }
    return image;
}

// The test's private directory and pool.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = setCurrentPool(&pool);
        ASSERT_TRUE(directory.make("lenko-test")) << directory.errorText();
        dir = directory.path();
    }
    void TearDown() override
    {
        setCurrentPool(previous);
        if (std::getenv("LENKO_KEEP_TEST_DIR"))
            directory.keep();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    RunResult lenko(const std::vector<std::string>& args) { return runProgram(dir, binDir() + "/lenko", args); }
    RunResult azmo(const std::vector<std::string>& args) { return runProgram(dir, binDir() + "/azmo", args); }
    void writeText(const std::string& name, const std::string& text)
    {
        std::ofstream out(path(name));
        out << text;
    }

    ObjectPool pool;
    ObjectPool* previous = nullptr;
    PrivateDirectory directory;
    std::string dir;
};

}  // namespace lenkotest
