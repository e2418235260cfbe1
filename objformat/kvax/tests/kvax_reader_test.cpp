#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/base/hexception.h"
#include "testsupport/kvax_test_support.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The empty module: pool length 0, STRINGPOOL, NULL x3, SCOPE_MODULE, DUP, 0, MKALIAS, DROP.
const Bytes kEmpty = {0, 38, 9, 9, 9, 74, 78, 0, 33, 79};

Bytes cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeat(const Bytes& b, int n)
{
    Bytes r;
    for (int i = 0; i < n; ++i)
        r.insert(r.end(), b.begin(), b.end());
    return r;
}

// A module whose pool holds `pool`, followed by `records`.
Bytes withPool(const std::string& pool, const Bytes& records)
{
    // Lengths above 7 need a one-byte LITX.
    Bytes b = pool.size() <= 7 ? Bytes{(uint8_t)pool.size(), 38} : Bytes{8, 1, (uint8_t)pool.size(), 38};
    b.insert(b.end(), pool.begin(), pool.end());
    return cat(cat(b, {9, 9, 9, 74, 78, 0, 33, 79}), records);
}

// The same with a current section "C" (the pool's first byte).
Bytes withSection(const std::string& pool, const Bytes& records)
{
    return withPool(pool, cat({0, 1, 35, 40, 78, 1, 33, 39}, records));
}

struct Result {
    KVAXModule* module = nullptr;
    std::string error;
    std::string trace;
};

Result readBytes(const Bytes& bytes, bool keepLocus = true, bool trace = false, bool header = false,
                 bool imageOnly = false)
{
    static std::vector<std::unique_ptr<HByteStream>> streams;  // outlive the test's module
    streams.emplace_back(streamOf(bytes));
    TestReader r(*streams.back(), keepLocus);
    r.setImageOnly(imageOnly);
    std::ostringstream out;
    r.setTraceStream(&out);
    Result res;
    try {
        res.module = header ? r.readHeader(trace) : r.read(trace);
    } catch (const HException& e) {
        res.error = e.message;
    }
    res.trace = out.str();
    return res;
}

}  // namespace

TEST(KVAXReader, MalformedInputGivesTheReadersError)
{
    ScopedPool p;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"one NULL too many", cat(kEmpty, {9}), "bad object file: stack not empty at EOF"},
        {"one DUP too many", cat(kEmpty, {78}), "bad object file: reader empty stack"},
        {"DROP on empty stack", cat(kEmpty, {79}), "bad object file: reader empty stack"},
        {"DEFBYTES without section", cat(kEmpty, {0, 1, 44}), "bad object file: no defined section"},
        {"SETBYTES without item", cat(kEmpty, {0, 0, 35, 56}), "bad object file: no instruction defined"},
        {"flags without item", cat(kEmpty, {1, 103}), "bad object file: no instruction defined"},
        {"width 5", cat(kEmpty, {0, 5, 44}), "bad object file: operand value error (constant out of range)"},
        {"width with high bits", cat(kEmpty, {0, 8, 5, 1, 0, 0, 0, 1, 44}),
         "bad object file: operand value error (constant out of range)"},
        {"alias never defined", cat(kEmpty, {5, 32}), "bad object file: alias not defined"},
        {"alias defined twice", cat(kEmpty, {1, 0, 33}), "bad object file: alias defined more than once"},
        {"alias number beyond the file", cat(kEmpty, {1, 8, 4, 0x7F, 0xFF, 0xFF, 0xFF, 33}),
         "bad object file: alias number out of range"},
        {"negative alias", cat(kEmpty, {1, 8, 8, 255, 255, 255, 255, 255, 255, 255, 255, 33}),
         "bad object file: alias number out of range"},
        {"alias of NULL", cat(kEmpty, {9, 1, 33}), "bad object file: alias of no object"},
        {"marker number beyond the file", cat(kEmpty, {8, 4, 0x7F, 0xFF, 0xFF, 0xFF, 37}),
         "bad object file: marker number out of range"},
        {"stack overflow", cat(kEmpty, repeat({9}, 101)), "bad object file: reader stack overflow"},
        {"unknown tag 30", cat(kEmpty, {30}), "bad object file: unknown tag"},
        {"unknown tag 52", cat(kEmpty, {52}), "bad object file: unknown tag"},
        {"unknown tag 77", cat(kEmpty, {77}), "bad object file: unknown tag"},
        {"unknown tag 90", cat(kEmpty, {90}), "bad object file: unknown tag"},
        {"unknown tag 114", cat(kEmpty, {114}), "bad object file: unknown tag"},
        {"unknown tag 255", cat(kEmpty, {255}), "bad object file: unknown tag"},
        {"end inside LITX count", cat(kEmpty, {8}), "premature end of KVAX file"},
        {"end inside LITX value", cat(kEmpty, {8, 2, 1}), "premature end of KVAX file"},
        {"pool longer than the file", {8, 1, 100, 38, 'a'}, "premature end of KVAX file"},
        {"pool above the limit",
         {8, 4, 1, 0, 0, 0, 38},
         "bad object file: operand value error (constant out of range)"},
        {"string past the pool", withPool("ab", {1, 2, 35}), "bad object file: string outside the string pool"},
        {"string offset past the pool", withPool("ab", {3, 0, 35}),
         "bad object file: operand value error (constant out of range)"},
        {"C string without NUL", withPool("ab", {0, 34}), "bad object file: string outside the string pool"},
        {"PTR-REP without PTR", cat(kEmpty, {111}), "bad object file: pointer representation without pointer"},
        {"SETTYPE of NULL", cat(kEmpty, {9, 2, 58, 42}), "bad object file: operand type error (object expected)"},
        {"SETNAME of NULL", withPool("n", {9, 0, 1, 35, 43}), "bad object file: operand type error (object expected)"},
        {"MKSYMBOL before the module", {1, 38, 'x', 0, 1, 35, 29}, "bad object file: no module defined"},
        {"LIBRARY before the module", {1, 38, 'x', 0, 1, 35, 72}, "bad object file: no module defined"},
        {"symbol expected", cat(kEmpty, {1, 31}), "operand type error: symbol expected"},
        {"type expected", cat(kEmpty, {1, 5, 61}), "bad object file: operand type error (type expected)"},
        {"section expected", cat(kEmpty, {1, 39}), "bad object file: operand type error (section expected)"},
        {"string expected", cat(kEmpty, {9, 29}), "bad object file: operand type error (string expected)"},
        {"marker name not a string", withSection("C", {1, 0, 36}),
         "bad object file: operand type error (string expected)"},
        {"scope expected", {0, 38, 1, 9, 9, 74}, "bad object file: operand type error (scope expected)"},
        {"expression expected", cat(kEmpty, {9, 1, 11}), "bad object file: operand type error (expression expected)"},
        {"scope end not an expression",
         {0, 38, 9, 9, 2, 58, 74},
         "bad object file: operand type error (expression expected)"},
        {"constant expected", cat(kEmpty, {9, 55}),
         "bad object file: operand type error (constant expression expected)"},
        {"file expected", withSection("C", {1, 1, 53}), "bad object file: operand type error (file expected)"},
        {"pointer expected", cat(kEmpty, {2, 58, 2, 58, 63}), "bad object file: operand type error (pointer expected)"},
        {"structure expected", withPool("f", {2, 58, 0, 1, 35, 1, 2, 58, 68}),
         "bad object file: operand type error (structure expected)"},
        {"function type expected", withPool("s", {2, 58, 0, 1, 35, 29, 70}),
         "bad object file: operand type error (function type expected)"},
        {"marker defined twice", withSection("C", {9, 0, 36, 9, 0, 36}),
         "bad object file: marker defined more than once"},
        // One pool string given to an item again and again would make the model far larger than the file.
        {"item bytes repeated beyond the input",
         withSection("C" + std::string(200, 'x'), cat({0, 1, 44}, repeat({0, 8, 1, 201, 35, 56}, 20))),
         "bad object file: item bytes beyond the input"},
        {"expression nested too deeply", cat(kEmpty, cat({5, 93}, repeat({1, 12}, 1001))),
         "bad object file: expression nested too deeply"},
    };
    for (const Case& k : cases) {
        ObjectPool* before = currentPool();
        Result r = readBytes(k.bytes);
        EXPECT_EQ(r.error, k.error) << k.what;
        EXPECT_EQ(currentPool(), before) << k.what;
        Result t = readBytes(k.bytes, false, true);
        EXPECT_EQ(t.error, k.error) << k.what << " (trace)";
        EXPECT_EQ(readBytes(k.bytes, true, false, false, true).error, k.error) << k.what << " (image only)";
    }
}

namespace {

// What a load image takes from a section: its size, extent and placed bytes over a blank of 0xEE.
std::string imageOf(KVAXModule* m)
{
    std::ostringstream out;
    for (const auto& [name, section] : m->sections) {
        const int32_t size = section->size();
        out << kvaxText(name) << " size " << size << " from " << section->lowest << " to " << section->highest
            << " fragments " << section->fragments.size() << ":";
        if (size > 0 && section->lowest != -1) {
            std::vector<uint8_t> bytes((std::size_t)size, 0xEE);
            section->copyBytes(bytes.data());
            for (uint8_t b : bytes)
                out << ' ' << (int)b;
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace

// Reading the placed bytes only gives every section the size, extent and bytes of a full reading,
// and every input the same error.
TEST(KVAXReader, ImageOnlyKeepsTheBytesAndTheErrors)
{
    ScopedPool p;
    auto at = [](uint8_t address) { return Bytes{8, 1, address, 55}; };
    const Bytes insn = {9, 9, 1, 45};  // two null operands, opcode 1: two bytes
    auto bytesOf = [](uint8_t offset) { return Bytes{8, 1, offset, 2, 35, 56}; };  // two bytes of the pool
    Bytes records = {1, 1, 35, 40, 78, 2, 33, 79};                                 // section D, not yet selected
    for (const Bytes& r : {
             cat(at(0x10), cat(insn, bytesOf(2))),
             // bytes given after a marker still belong to the instruction before it
             cat(at(0x12), cat(insn, cat({9, 0, 36}, bytesOf(4)))),
             cat(at(0x14), insn),                   // no bytes: zeros
             cat(at(0x16), Bytes{9, 1, 44}),        // a data item the next instruction overlaps
             cat(at(0x16), cat(insn, bytesOf(6))),  // later bytes win
             cat(at(0x20), cat(insn, bytesOf(8))),  // a gap
             Bytes{50},                             // a new fragment, the next address follows on
             cat(at(0x22), cat(insn, bytesOf(2))),
             Bytes{2, 32, 39},  // section D: unplaced instructions only
             Bytes{8, 4, 0xFF, 0xFF, 0xFF, 0xFF, 55},
             insn,
             insn,
             Bytes{1, 32, 39},  // back to C, its second fragment
             cat(at(0x24), cat(insn, bytesOf(4))),
         })
        records = cat(records, r);
    const Bytes file = withSection("CDabcdefgh", records);
    Result full = readBytes(file);
    ASSERT_EQ(full.error, "");
    Result image = readBytes(file, true, false, false, true);
    ASSERT_EQ(image.error, "");
    EXPECT_EQ(imageOf(image.module), imageOf(full.module));
    EXPECT_NE(imageOf(full.module).find("C size 22 from 16 to 37 fragments 2: 97 98 99 100 0 0 101 102 238"),
              std::string::npos)
        << imageOf(full.module);
    EXPECT_NE(imageOf(full.module).find("D size 4 from -1 to -1"), std::string::npos);
    // The first three instructions, a marker among them, make one item; the marker stays beside it.
    auto items = [](KVAXModule* m) {
        std::size_t n = 0;
        for (KVAXFragment* f : m->sections.get(nm("C"))->fragments)
            n += f->items.size();
        return n;
    };
    EXPECT_EQ(items(full.module), 9u);
    EXPECT_EQ(items(image.module), 7u);

    // The sample, and every cut of it.
    const Bytes whole = writeModule(buildSampleModule());
    Result sample = readBytes(whole, true, false, false, true);
    ASSERT_EQ(sample.error, "");
    EXPECT_EQ(imageOf(sample.module), imageOf(readBytes(whole).module));
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + (long)n);
        EXPECT_EQ(readBytes(cut, true, false, false, true).error, readBytes(cut).error) << "cut at " << n;
    }
}

TEST(KVAXReader, WellFormedEdges)
{
    ScopedPool p;
    // The empty module; a nesting just below the limit; a LITX count of 0 and one of 9.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty module", kEmpty},
        {"deep but allowed", cat(kEmpty, cat(cat({5, 93}, repeat({1, 12}, 999)), {79}))},
        {"LITX of no bytes", cat(kEmpty, {8, 0, 79})},
        {"LITX of nine bytes", cat(kEmpty, {8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 79})},
        {"C string", withPool(std::string("ab\0", 3), {0, 34, 79})},
        {"NOP", cat(kEmpty, {83})},
        {"RESET_LOCUS outside sections", cat(kEmpty, {97})},
    };
    for (const Case& k : cases) {
        Result r = readBytes(k.bytes);
        EXPECT_EQ(r.error, "") << k.what;
        EXPECT_NE(r.module, nullptr) << k.what;
    }
    // No SCOPE_MODULE: no module, and no error.
    EXPECT_EQ(readBytes({0, 38}).module, nullptr);
    EXPECT_EQ(readBytes({}).module, nullptr);
}

TEST(KVAXReader, ReadingRestoresThePoolAndKeepsTheModuleInItsOwn)
{
    ObjectPool outer;
    ObjectPool* previous = setCurrentPool(&outer);
    Bytes image;
    {
        ScopedPool build;
        image = writeModule(buildSampleModule());
    }
    Result r = readBytes(image);
    ASSERT_NE(r.module, nullptr);
    EXPECT_EQ(currentPool(), &outer);
    EXPECT_TRUE(outer.owns(r.module));
    KVAXSection* code = r.module->sections.get(nm("CODE"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(r.module->pool->owns(code));
    EXPECT_FALSE(outer.owns(code));
    r.module->releasePool();
    setCurrentPool(previous);
}

TEST(KVAXReader, HeaderOnly)
{
    ScopedPool p;
    Bytes image = writeModule(buildSampleModule());
    Result h = readBytes(image, true, false, true);
    ASSERT_NE(h.module, nullptr) << h.error;
    EXPECT_TRUE(h.module->libraries.contains(nm("libc.kva")));
    EXPECT_EQ(h.module->attributes.get(nm("dependencies")), nm("Src/Main.s43;inc/Defs.h"));
    EXPECT_TRUE(h.module->sections.empty());
    EXPECT_TRUE(h.module->publics.empty());
    EXPECT_EQ(h.module->linkOrderPriority, 10);
    Result all = readBytes(image);
    ASSERT_NE(all.module, nullptr);
    // One stream read twice, header first: the reader leaves the stream as it found it.
    std::unique_ptr<HByteStream> one(streamOf(image));
    TestReader(*one, true).readHeader();
    KVAXModule* whole = TestReader(*one, true).read();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->sections.size(), 2u);
    EXPECT_EQ(all.module->sections.size(), 2u);
    EXPECT_EQ(all.module->linkOrderPriority, 3);
}

TEST(KVAXReader, ModelOfTheSample)
{
    ScopedPool p;
    Result r = readBytes(writeModule(buildSampleModule()));
    ASSERT_NE(r.module, nullptr) << r.error;
    KVAXModule* m = r.module;
    KVAXSymbol* main = m->publics.get(nm("main"));
    ASSERT_NE(main, nullptr);
    // The label takes the symbol's name.
    ASSERT_EQ(main->definition->kind(), KVAXKind::MarkerExpr);
    KVAXMarker* start = static_cast<KVAXMarkerExpr*>(main->definition)->marker;
    EXPECT_EQ(start->name(), nm("main"));
    EXPECT_EQ(start->labelSymbol, main);
    EXPECT_EQ(start->address, 0x4400);
    // Declaration position, file name case kept.
    ASSERT_NE(main->locus, nullptr);
    EXPECT_EQ(main->locus->line, 12);
    EXPECT_EQ(main->locus->recordKind, 101);
    EXPECT_EQ(main->locus->filename->fileName, nm("Src/Main.s43"));
    // Function type with its frame and parameters.
    ASSERT_TRUE(main->type && main->type->isFunction());
    auto* fn = static_cast<KVAXFunctionType*>(main->type);
    EXPECT_EQ(fn->frameB, 4);
    EXPECT_EQ(fn->frameC, 0x30);
    EXPECT_EQ(kvaxText(fn->name()), "(INT(2))->(FLOAT(4))");
    // Items, addresses, stack adjustment and flags.
    KVAXSection* code = m->sections.get(nm("CODE"));
    EXPECT_EQ(code->flags, 0xD0001u);
    ASSERT_EQ(code->fragments.size(), 2u);
    auto& items = code->fragments[0]->items;
    ASSERT_GE(items.size(), 4u);
    KVAXInsn* jump = items[2];
    EXPECT_EQ(jump->kind(), KVAXKind::Insn);
    EXPECT_EQ(jump->stackAdjust, 4);
    EXPECT_EQ(jump->insnFlags, 5u);  // only the low 16 bits are in the file
    EXPECT_EQ(jump->byteCount, 4);
    EXPECT_EQ(jump->locus, items[1]);
    EXPECT_EQ(items[1]->locus, items[1]);
    EXPECT_EQ(code->fragments[1]->items[1]->instrumentation, 7);
    // Scopes.
    ASSERT_EQ(m->children.size(), 1u);
    KVAXScope* f = m->children[0];
    EXPECT_EQ(f->scopeKind, SCOPE_FUNCTION);
    EXPECT_EQ(f->functionSymbol, main);
    EXPECT_EQ(f->startMarker->marker, start);
    ASSERT_EQ(f->children.size(), 1u);
    EXPECT_TRUE(f->names.contains(nm("i")));
    // Codelets and patches.
    KVAXSymbol* hook = nullptr;
    for (KVAXSymbol* s : m->codeletSymbols)
        if (s->name() == nm("hook"))
            hook = s;
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(hook->patchable && hook->patched);
    EXPECT_EQ(hook->patchNumber, 9);
    EXPECT_EQ(hook->value().codelet, 2);
    // Types: the recursive structure through its pointer.
    auto* list = static_cast<KVAXSymbol*>(m->names.get(nm("list")));
    ASSERT_TRUE(list && list->type && list->type->isArray());
    auto* ptr = static_cast<KVAXPtrType*>(list->type->subType());
    EXPECT_EQ(ptr->representation, 111);
    ASSERT_TRUE(ptr->pointee && ptr->pointee->isStruc());
    KVAXField* next = ptr->pointee->field(nm("next"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->type, ptr);
    EXPECT_EQ(static_cast<KVAXDynamicField*>(next)->bitOffset, 16);
    // INIT finds its section in the module it was read in.
    KVAXInsn* init = code->fragments[1]->items.back();
    EXPECT_EQ(init->size(), m->sections.get(nm("DATA"))->size());
}

TEST(KVAXReader, SourcePositions)
{
    ScopedPool p;
    // Section C, file "f", LOCUS line 7, two FILL items, RESET_LOCUS, one more FILL.
    Bytes bytes = withSection("Cf", {1,  1,  35, 54, 2, 33,  // MKFILENAME "f", alias 2
                                     2,  32, 7,  53,         // LOCUS
                                     0,  1,  47, 0,  1, 47,  // two FILLs
                                     97, 0,  1,  47});       // RESET_LOCUS, FILL
    for (bool keep : {true, false}) {
        Result r = readBytes(bytes, keep);
        ASSERT_NE(r.module, nullptr) << r.error;
        auto& items = r.module->sections.get(nm("C"))->fragments[0]->items;
        ASSERT_EQ(items.size(), 5u);
        auto* locus = static_cast<KVAXLocus*>(items[0]);
        EXPECT_EQ(locus->line, 7);
        EXPECT_EQ(locus->filename->fileName, nm("f"));
        EXPECT_EQ(items[1]->locus, locus);
        EXPECT_EQ(items[2]->locus, keep ? locus : nullptr);
        EXPECT_EQ(items[3]->kind(), KVAXKind::Insn);  // the reset, kept as an item
        EXPECT_EQ(items[4]->locus, nullptr);
    }
}

TEST(KVAXReader, AddressesAndStackAdjustmentsAreSticky)
{
    ScopedPool p;
    // SETPC 0x100, FILL, ADJUST_STACK 3, FILL, INSN without operands.
    Result r = readBytes(withSection("C", {8, 2, 1, 0, 55, 0, 1, 47, 3, 99, 0, 1, 47, 10, 8, 2, 0x43, 0x03, 45}));
    ASSERT_NE(r.module, nullptr) << r.error;
    auto& items = r.module->sections.get(nm("C"))->fragments[0]->items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->address, 0x100);
    EXPECT_EQ(items[1]->address, 0x100);
    EXPECT_EQ(items[1]->stackAdjust, 3);
    EXPECT_EQ(items[2]->stackAdjust, 3);
    EXPECT_EQ(static_cast<KVAXProcessorInsn*>(items[2])->opcode, 0x4303u);
}

TEST(KVAXReader, Trace)
{
    ScopedPool p;
    Result r = readBytes(kEmpty, true, true);
    EXPECT_EQ(r.trace,
              "1\tLIT0\tn:0 \n"
              "2\tSTRINGPOOL\t\n"
              "3\tNULL\tunk \n"
              "4\tNULL\tunk unk \n"
              "5\tNULL\tunk unk unk \n"
              "6\tSCOPE_MODULE\tscp \n"
              "7\tDUP\tscp scp \n"
              "8\tLIT0\tscp scp n:0 \n"
              "9\tMKALIAS\tscp \n"
              "10\tDROP\t\n");
    Result bad = readBytes(cat(kEmpty, {30}), true, true);
    EXPECT_NE(bad.trace.find("\n11\ttag=30\n"), std::string::npos);
    EXPECT_EQ(bad.error, "bad object file: unknown tag");

    Result named =
        readBytes(withPool("x", {8, 2, 1, 0, 55, 0, 1, 35, 29, 97, 78, 2, 58, 42, 8, 1, 200, 99, 3, 8, 1, 25, 33, 79}),
                  true, true);
    ASSERT_EQ(named.error, "");
    for (const char* line : {"\tSETPC 256\t\n", "\tMKSYMBOL\tsym:x \n", "\tCHAR | UNSIGNED | INT\tsym:x sym:x typ \n",
                             "\tADJUST_STACK 200\t", "\tLITX\tsym:x n:3 n:25 \n", "\t\tsym:x \n"})
        EXPECT_NE(named.trace.find(line), std::string::npos) << line << "\n" << named.trace;
    Result fn = readBytes(cat(kEmpty, {0, 0, 0, 66, 79}), true, true);
    EXPECT_NE(fn.trace.find("\tFUNCTION\tfcn \n"), std::string::npos);
}

TEST(KVAXReader, InputsFoundByFuzzingAreRefusedCleanly)
{
    // Each file of tests/data is a malformed object that once went wrong; it must give an error or a
    // module, and nothing else.
    ScopedPool p;
    std::string dir = std::string(KV_SOURCE_DIR) + "/objformat/kvax/tests/data";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    int files = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++files;
        for (bool trace : {false, true}) {
            Result r = readBytes(bytes, true, trace);
            if (r.module) {
                Bytes again = writeModule(r.module);
                Result back = readBytes(again);
                if (back.module) {
                    EXPECT_EQ(writeModule(back.module), again) << e->d_name;
                }
            }
        }
    }
    closedir(d);
    EXPECT_GT(files, 0);
}

// A file cut at a record boundary, where the format shows it: a pool whose last strings are never
// used, a public label no section places, a section made but never selected.
TEST(KVAXReader, AFileCutAtARecordBoundaryIsRefused)
{
    ScopedPool p;
    const Bytes whole = writeModule(buildSampleModule());
    Result all = readBytes(whole, true, true);
    ASSERT_EQ(all.error, "");
    // The record boundaries, from the trace (a line whose stack is empty ends a record), and the
    // place of the last record that uses a string of the pool.
    std::vector<std::size_t> boundaries;
    std::size_t lastString = 0;
    std::istringstream lines(all.trace);
    std::string line, previous;
    while (std::getline(lines, line)) {
        const std::size_t at = std::stoul(line);
        if (!previous.empty() && previous.back() == '\t')
            boundaries.push_back(at - 1);
        if (line.find("str:") != std::string::npos && line.find("str: ") == std::string::npos &&
            line.find("\tMKSTRING\t") != std::string::npos)
            lastString = at;
        previous = line;
    }
    ASSERT_GT(boundaries.size(), 20u);
    int refused = 0;
    for (std::size_t b : boundaries) {
        if (b >= lastString)
            break;
        Result cut = readBytes(Bytes(whole.begin(), whole.begin() + (long)b));
        EXPECT_EQ(cut.error.rfind("bad object file: truncated: ", 0), 0u) << "cut at " << b << ": " << cut.error;
        ++refused;
    }
    EXPECT_GT(refused, 20);

    // What each check finds: the strings of the pool, a public label, a section's record.
    Result unused = readBytes(withPool("abc", {}));
    EXPECT_EQ(unused.error, "bad object file: truncated: the strings past byte 0 of the pool's 3 are never used");
    // "start": MKSYMBOL with an unplaced marker, public.
    Result label = readBytes(withPool("start", {0, 5, 35, 29, 78, 0, 37, 41, 51}));
    EXPECT_EQ(label.error, "bad object file: truncated: the public label start has no place in any section");
    Result section = readBytes(withPool("C", {0, 1, 35, 40, 79}));
    EXPECT_EQ(section.error, "bad object file: truncated: a section is made but never selected");
    // The header alone asks for none of this.
    EXPECT_EQ(readBytes(withPool("abc", {}), true, false, true).error, "");
}
