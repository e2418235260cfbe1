// Links of modules built with the object model: placement, symbols, libraries, LINKIF, partial links,
// map file, checksums and every output format.
#include <sys/resource.h>

#include "objformat/loadfile/loadfile.h"
#include "tools/linker/lenko_checksum.h"
#include "testsupport/lenko_fixture.h"

using namespace lenkotest;

namespace {

class LenkoLink : public LinkTest {
protected:
    std::string prefix() const { return binDir() + "/lenko: "; }
    bool has(const RunResult& r, const std::string& message) const
    {
        return r.err.find(prefix() + message + "\n") != std::string::npos;
    }
    // The linker with its memory bounded to 256 MB: by its address space, or, where the sanitizer's
    // shadow takes the address space, by the sanitizer's largest allocation.
    RunResult boundedLenko(const std::vector<std::string>& args)
    {
#if defined(__SANITIZE_ADDRESS__)
        const char* old = std::getenv("ASAN_OPTIONS");
        const std::string saved = old ? old : "";
        setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "max_allocation_size_mb=256").c_str(), 1);
        RunResult r = lenko(args);
        if (old)
            setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
        return r;
#else
        std::vector<std::string> words{"-c", "ulimit -v 262144 && exec \"$0\" \"$@\"", binDir() + "/lenko"};
        words.insert(words.end(), args.begin(), args.end());
        return runProgram(dir, "/bin/sh", words);
#endif
    }
    // The value column of the map line of a symbol (by-name part), or -1.
    long long mapValue(const std::string& map, const std::string& name)
    {
        std::istringstream in(map);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 31)
                continue;
            std::string n = line.substr(20);
            n = n.substr(0, n.find(' '));
            if (n == name)
                return std::stoll(line.substr(0, 8), nullptr, 16);
        }
        return -1;
    }
    // Two modules: a.kvo with start in CODE and 3 bytes of CONST, b.kvo with 2 more bytes of CODE.
    void twoModules()
    {
        {
            ObjectBuilder b;
            KVAXSection* code = b.section("CODE");
            b.label(code, "start");
            b.bytes(code, {1, 2, 3, 4});
            b.word(code, b.ref("table"));
            b.word(code, b.ref("other"));
            KVAXSection* cst = b.section("CONST", KVAXSectionFlags::Const);
            b.label(cst, "table");
            b.bytes(cst, {0xA, 0xB, 0xC});
            b.write(path("a.kvo"));
        }
        {
            ObjectBuilder b;
            KVAXSection* code = b.section("CODE");
            b.label(code, "other");
            b.bytes(code, {5, 6});
            b.write(path("b.kvo"));
        }
    }
};

TEST_F(LenkoLink, GroupsPlaceSectionsBackToBackAndEveryFormatAgrees)
{
    twoModules();
    RunResult r = lenko({"-TCODE,CONST=4000-FFDF", "a.kvo", "b.kvo", "-o", "p.kvx", "-Mp.map"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<uint32_t, uint8_t> image = executableBytes(path("p.kvx"));
    // CODE: a's 4 bytes, two words, then b's bytes; CONST directly behind, not aligned.
    const std::vector<std::pair<uint32_t, uint8_t>> expect = {
        {0x4000, 1},    {0x4001, 2},    {0x4002, 3}, {0x4003, 4}, {0x4004, 0x0A}, {0x4005, 0x40},
        {0x4006, 0x08}, {0x4007, 0x40}, {0x4008, 5}, {0x4009, 6}, {0x400A, 0xA},  {0x400C, 0xC}};
    for (auto [a, v] : expect)
        EXPECT_EQ(image[a], v) << std::hex << a;
    EXPECT_EQ(image.size(), 13u);
    std::string map = slurpFile(path("p.map"));
    EXPECT_EQ(mapValue(map, "other"), 0x4008);
    EXPECT_EQ(mapValue(map, "table"), 0x400A);

    // The load files of the same link hold the same bytes at the same addresses.
    struct Format {
        const char* key;
        std::unique_ptr<LoadFileInterface> (*read)(const std::string&);
    };
    const Format formats[] = {
        {"hex",
         [](const std::string& p) -> std::unique_ptr<LoadFileInterface> {
             return std::make_unique<IntelHexLoadFile>(p);
         }},
        {"srec",
         [](const std::string& p) -> std::unique_ptr<LoadFileInterface> {
             return std::make_unique<SRecordLoadFile>(p);
         }},
        {"txt",
         [](const std::string& p) -> std::unique_ptr<LoadFileInterface> { return std::make_unique<TIHexLoadFile>(p); }},
        {"lst",
         [](const std::string& p) -> std::unique_ptr<LoadFileInterface> { return std::make_unique<HexLoadFile>(p); }},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.key);
        std::string out = std::string("p.") + f.key;
        r = lenko({"-TCODE,CONST=4000-FFDF", "a.kvo", "b.kvo", "-o", out, std::string("-F") + f.key});
        ASSERT_EQ(r.status, 0) << r.err;
        std::unique_ptr<LoadFileInterface> load = f.read(path(out));
        std::map<uint32_t, uint8_t> got;
        for (const auto& s : load->sections().first())
            for (size_t i = 0; i < s->size(); ++i)
                got[s->address() + (uint32_t)i] = s->data()[i];
        EXPECT_EQ(got, image);
    }
    // The binary image runs from address 0 to the last byte.
    r = lenko({"-TCODE,CONST=4000-FFDF", "a.kvo", "b.kvo", "-o", "p.bin", "-Fbin"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bin = slurpFile(path("p.bin"));
    ASSERT_EQ(bin.size(), 0x400Du);
    for (auto [a, v] : image)
        EXPECT_EQ((uint8_t)bin[a], v);
    // -Fkvx is the default.
    r = lenko({"-TCODE,CONST=4000-FFDF", "a.kvo", "b.kvo", "-o", "q.kvx", "-Fkvx"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(slurpFile(path("q.kvx")), slurpFile(path("p.kvx")));
}

TEST_F(LenkoLink, GroupAddressesReadAsHexadecimal)
{
    twoModules();
    for (const char* group :
         {"-TCODE,CONST=8000h", "-TCODE,CONST=0x8000", "-TCODE,CONST=0X8000-0xFFFF", "-T,CODE,,CONST=8000"}) {
        SCOPED_TRACE(group);
        RunResult r = lenko({group, "a.kvo", "b.kvo", "-o", "p.kvx", "-M"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(mapValue(r.out, "start"), 0x8000);
        EXPECT_EQ(mapValue(r.out, "table"), 0x800A);
    }
}

TEST_F(LenkoLink, ExecutableReadsBackWithSectionsPublicsAndScopes)
{
    twoModules();
    {
        ObjectBuilder b;  // attributes only: reached by nothing, they still reach the output
        b.module->setAttribute(nm("codeletid"), nm("7"));
        b.module->setAttribute(nm("version"), nm("1"));
        b.module->setAttribute(nm("tool"), nm("azmo"));
        b.write(path("attr.kvo"));
    }
    ASSERT_EQ(
        lenko({"-TCODE,CONST=4000", "a.kvo", "b.kvo", "attr.kvo", "-o", "p.kvx", "-Aversion=3", "-GCODE=RX", "-g"})
            .status,
        0);
    KVAXModule* m = nullptr;
    executableBytes(path("p.kvx"), &m);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->sections.contains(nm("CODE")));
    EXPECT_TRUE(m->sections.contains(nm("CONST")));
    EXPECT_TRUE(m->publics.contains(nm("start")));
    EXPECT_TRUE(m->publics.contains(nm("other")));
    EXPECT_EQ(m->attributes.get(nm("version")), nm("3"));  // -A wins over the module's value
    EXPECT_EQ(m->attributes.get(nm("tool")), nm("azmo"));
    EXPECT_FALSE(m->attributes.contains(nm("codeletid")));
    // -G adds its flags; every section with contents carries the load flag.
    EXPECT_EQ(m->sections.get(nm("CODE"))->flags, KVAXSectionFlags::Code | 0x50000u | KVAXSectionFlags::Load);
    EXPECT_EQ(m->sections.get(nm("CONST"))->flags, KVAXSectionFlags::Const | KVAXSectionFlags::Load);
    // With -g each transferred fragment starts with a source-position reset.
    int resets = 0;
    for (KVAXInsn* item : m->sections.get(nm("CODE"))->fragments.at(0)->items)
        resets += dynamic_cast<KVAXResetLocusInsn*>(item) != nullptr;
    EXPECT_EQ(resets, 2);
    // Both input modules were reached: they are the output's child scopes.
    EXPECT_EQ(m->children.size(), 2u);
    KVAXSymbol* other = m->publics.get(nm("other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->value().value, 0x4008);
}

TEST_F(LenkoLink, EveryGLetterAddsItsOwnBit)
{
    twoModules();
    struct Case {
        const char* flags;
        uint32_t bits;
    };
    const Case cases[] = {{"R", 0x10000}, {"W", 0x20000},    {"X", 0x40000},
                          {"L", 0x80000}, {"RWXL", 0xF0000}, {"WW", 0x20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        RunResult r = lenko({"-TCODE,CONST=4000", "a.kvo", "b.kvo", "-o", "g.kvx", std::string("-GCODE=") + c.flags});
        ASSERT_EQ(r.status, 0) << r.err;
        KVAXModule* m = nullptr;
        executableBytes(path("g.kvx"), &m);
        ASSERT_NE(m, nullptr);
        // Sections with contents load unless some section is given L; then only those do.
        const uint32_t constLoads = (c.bits & KVAXSectionFlags::Load) ? 0 : KVAXSectionFlags::Load;
        EXPECT_EQ(m->sections.get(nm("CODE"))->flags, KVAXSectionFlags::Code | KVAXSectionFlags::Load | c.bits);
        EXPECT_EQ(m->sections.get(nm("CONST"))->flags, KVAXSectionFlags::Const | constLoads);
    }
    // Small letters are not flags.
    for (const char* small : {"r", "w", "x", "l"}) {
        RunResult r = lenko({"-TCODE,CONST=4000", "a.kvo", "b.kvo", "-o", "g.kvx", std::string("-GCODE=") + small});
        EXPECT_EQ(r.status, 10) << small;
        EXPECT_TRUE(has(r, std::string("unsupported section flag ") + small)) << r.err;
    }
}

TEST_F(LenkoLink, SymbolsDuplicatesUndefinedAndEntry)
{
    twoModules();
    {
        ObjectBuilder b;  // defines "other" again
        KVAXSection* code = b.section("CODE");
        b.label(code, "other");
        b.bytes(code, {9});
        b.write(path("dup.kvo"));
    }
    RunResult r = lenko({"-TCODE,CONST=4000", "a.kvo", "b.kvo", "dup.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "duplicate symbol 'other'")) << r.err;
    // A -D symbol counts as a definition too.
    r = lenko({"-TCODE,CONST=4000", "-Dother=5", "a.kvo", "b.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "duplicate symbol 'other'")) << r.err;

    // Two references to one missing name: one message.
    {
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, "_main");
        b.word(code, b.ref("gone"));
        b.word(code, b.ref("gone"));
        b.write(path("u.kvo"));
    }
    r = lenko({"-TCODE=4000", "u.kvo", "-o", "u.kvx"});
    EXPECT_EQ(r.status, 10);
    size_t first = r.err.find("undefined symbol 'gone'");
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("undefined symbol 'gone'", first + 1), std::string::npos);
    // _main is the second choice of entry; -D gives the missing name a value.
    r = lenko({"-TCODE=4000", "-Dgone=0x10", "u.kvo", "-o", "u.hex", "-Fhex", "-M"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The constant is listed with an empty section column.
    EXPECT_NE(r.out.find("      10            gone                \n"), std::string::npos) << r.out;

    // One section name of two kinds.
    {
        ObjectBuilder b;
        b.bytes(b.section("CODE", KVAXSectionFlags::Data), {1});
        b.label(b.section("CODE"), "data_in_code");
        b.write(path("kind.kvo"));
    }
    r = lenko({"-TCODE,CONST=4000", "-Kdata_in_code", "a.kvo", "b.kvo", "kind.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "section flags mismatch for section 'CODE'")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("p.kvx")));

    // Without start, _main or a root the link has no entry.
    {
        ObjectBuilder b;
        b.label(b.section("CODE"), "nothing");
        b.write(path("n.kvo"));
    }
    r = lenko({"-TCODE=4000", "n.kvo", "-o", "n.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "can't find an entry symbol (start or _main)")) << r.err;
    // A kept section is a root: no entry symbol is needed, and the load file's entry is 0.
    {
        ObjectBuilder b;
        KVAXSection* v = b.section("VECT", KVAXSectionFlags::Code | KVAXSectionFlags::Keep);
        b.bytes(v, {0x34, 0x12});
        b.write(path("k.kvo"));
    }
    r = lenko({"-TVECT=FFFE", "k.kvo", "-o", "k.srec", "-Fsrec", "-Kmissing"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: kept symbol 'missing' not found in object files"), std::string::npos);
    EXPECT_NE(slurpFile(path("k.srec")).find("S9030000FC"), std::string::npos);
}

TEST_F(LenkoLink, LibraryMembersComeInOnlyByReference)
{
    {
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, "start");
        b.word(code, b.ref("used"));
        b.word(code, b.ref("both"));
        b.label(code, "both");  // also defined by a member: the object's definition wins
        b.module->addLibrary(nm("auto"));
        b.write(path("main.kvo"));
    }
    auto member = [&](const std::string& file, const std::string& name, uint8_t byte, const char* attr) {
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, name);
        b.bytes(code, {byte});
        if (name == "used")
            b.label(code, "both");
        if (attr)
            b.module->setAttribute(nm("from"), nm(attr));
        b.write(path(file));
    };
    member("used.kvo", "used", 0x11, nullptr);
    member("unused.kvo", "unused", 0x22, "unused");
    std::filesystem::create_directory(path("lib"));
    writeLibrary(path("lib/libauto.kva"), {{"used.kvo", path("used.kvo")}, {"unused.kvo", path("unused.kvo")}});

    RunResult r = lenko({"-TCODE=4000", "-Llib", "main.kvo", "-o", "p.kvx", "-M"});
    ASSERT_EQ(r.status, 0) << r.err;
    KVAXModule* m = nullptr;
    auto image = executableBytes(path("p.kvx"), &m);
    EXPECT_EQ(image.size(), 5u);  // two words and the member's byte
    EXPECT_EQ(image[0x4004], 0x11);
    EXPECT_EQ(image[0x4002], 0x04);  // "both" of the object, at 0x4004
    EXPECT_EQ(mapValue(r.out, "unused"), -1);
    EXPECT_EQ(mapValue(r.out, "used"), 0x4004);
    // The member nothing reached still gives its attributes.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->attributes.get(nm("from")), nm("unused"));

    // Without automatic libraries the reference stays undefined; -l names the library again.
    r = lenko({"-TCODE=4000", "-Llib", "-l-", "main.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "undefined symbol 'used'")) << r.err;
    EXPECT_EQ(lenko({"-TCODE=4000", "-Llib", "-l-", "-lauto", "main.kvo", "-o", "p.kvx"}).status, 0);
    // A library file on the command line works the same; a missing -l library is no error.
    r = lenko({"-TCODE=4000", "-l-", "-lnothere", "lib/libauto.kva", "main.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A library record that would climb out of the library directory is not followed.
    {
        ObjectBuilder b;
        b.label(b.section("CODE"), "start");
        b.module->addLibrary(nm("../lib/auto"));
        b.write(path("climb.kvo"));
    }
    std::filesystem::create_directory(path("sub"));
    r = lenko({"-TCODE=4000", "-Lsub", "climb.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r, "warning: library name '../lib/auto' in climb.kvo ignored: not a plain name")) << r.err;
    // -e may name a public that only a member defines; it keeps that member.
    r = lenko({"-TCODE=4000", "-Llib", "-eunused", "main.kvo", "-o", "p.kvx", "-M"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mapValue(r.out, "unused"), 0x4000);
}

TEST_F(LenkoLink, DamagedLibrariesAreWarningsOrFatal)
{
    {
        ObjectBuilder b;
        b.label(b.section("CODE"), "start");
        b.write(path("a.kvo"));
    }
    writeText("junk.kva", "not an archive at all");
    RunResult r = lenko({"-TCODE=4000", "junk.kva", "a.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("warning: can't open archive file junk.kva\n"), std::string::npos) << r.err;
    r = lenko({"-TCODE=4000", "-w", "junk.kva", "a.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    r = lenko({"-TCODE=4000", "-we", "junk.kva", "a.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "can't open archive file junk.kva")) << r.err;

    // A row whose size runs past the end of the file: the read error, nothing reserved for it.
    writeLibrary(path("good.kva"), {{"a.kvo", path("a.kvo")}});
    std::string bytes = slurpFile(path("good.kva"));
    ASSERT_GE(bytes.size(), 8u + 72u);
    bytes[8 + 68] = bytes[8 + 69] = bytes[8 + 70] = (char)0xFF;  // size field of the first row
    {
        std::ofstream out(path("bad.kva"), std::ios::binary);
        out << bytes;
    }
    r = lenko({"-TCODE=4000", "bad.kva", "a.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(has(r, "fatal: read error on bad.kva [bad.kva]")) << r.err;
    // Every byte of the size field spoilt (a negative or a 4 GB size, as one reads it), under a bounded
    // address space: the same read error, and nothing allocated for the size.
    for (int i = 0; i < 4; ++i)
        bytes[8 + 68 + i] = (char)0xFF;
    {
        std::ofstream out(path("bad4.kva"), std::ios::binary);
        out << bytes;
    }
    r = boundedLenko({"-TCODE=4000", "bad4.kva", "a.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_TRUE(has(r, "fatal: read error on bad4.kva [bad4.kva]")) << r.err;
    // A member that is not an object file.
    writeLibrary(path("text.kva"), {{"x.kvo", path("junk.kva")}});
    r = lenko({"-TCODE=4000", "text.kva", "a.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("fatal: bad object file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" [text.kva]\n"), std::string::npos) << r.err;
}

TEST_F(LenkoLink, LinkIfRegionsAndSectionSymbols)
{
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.word(code, b.ref("___begin_DATA"));
    b.word(code, b.ref("___end_DATA"));
    b.word(code, b.ref("inside"));
    b.add(code, new KVAXLinkIf(b.num(0)));
    b.bytes(code, {0xEE, 0xEE});
    b.label(code, "inside");
    b.add(code, new KVAXEndLinkIf);
    b.add(code, new KVAXLinkIf(b.num(1)));
    b.bytes(code, {0x77});
    b.add(code, new KVAXEndLinkIf);
    KVAXSection* data = b.section("DATA", KVAXSectionFlags::Data);
    b.label(data, "d");
    b.bytes(data, {1, 2, 3});
    b.word(code, b.ref("d"));
    b.write(path("l.kvo"));
    RunResult r = lenko({"-TCODE=4000", "-TDATA=200", "l.kvo", "-o", "l.kvx", "-M"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = executableBytes(path("l.kvx"));
    // Words: begin and end of DATA, then "inside" (a marker of the dropped region keeps its place,
    // now behind the words), the kept byte, the word of d.
    EXPECT_EQ(image[0x4000], 0x00);
    EXPECT_EQ(image[0x4001], 0x02);
    EXPECT_EQ(image[0x4002], 0x03);
    EXPECT_EQ(image[0x4004], 0x06);
    EXPECT_EQ(image[0x4006], 0x77);
    EXPECT_EQ(image.count(0x4009), 0u) << "the dropped bytes are gone";
    EXPECT_EQ(mapValue(r.out, "___end_DATA"), 0x203);
    EXPECT_EQ(mapValue(r.out, "inside"), 0x4006);
}

TEST_F(LenkoLink, PartialLinkKeepsEverythingAndEncodesNothing)
{
    twoModules();
    {
        ObjectBuilder b;
        b.bytes(b.section("LOOSE", KVAXSectionFlags::Data), {7});  // reached by no symbol
        b.write(path("c.kvo"));
    }
    RunResult r = lenko({"-r", "a.kvo", "b.kvo", "c.kvo", "-o", "part.kvo"});
    ASSERT_EQ(r.status, 0) << r.err;
    KVAXModule* m = nullptr;
    executableBytes(path("part.kvo"), &m);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->sections.contains(nm("LOOSE")));
    EXPECT_EQ(m->sections.get(nm("CODE"))->fragments.size(), 2u);  // one per transferred fragment
    EXPECT_FALSE(m->publics.contains(nm("___begin_CODE")));
    // The partial output links again.
    r = lenko({"-TCODE,CONST,LOOSE=4000", "part.kvo", "-o", "p.kvx"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(LenkoLink, PlacementWarningsAndChecks)
{
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.bytes(code, {1, 2, 3, 4});
    b.bytes(b.section("DATA", KVAXSectionFlags::Data | KVAXSectionFlags::Keep), {5, 6});
    b.section("EMPTY", KVAXSectionFlags::Data | KVAXSectionFlags::Keep);
    b.add(b.section("EMPTY"), new KVAXMarker);
    b.bytes(b.section("FREE", KVAXSectionFlags::Data | KVAXSectionFlags::Keep), {9});
    b.word(code, b.ref("___begin_DATA"));
    b.write(path("w.kvo"));
    struct Case {
        std::vector<std::string> options;
        int status;
        std::vector<std::string> messages;
        std::vector<std::string> absent;
    };
    const std::string overflow = "CODE overflows group--data ends at 0x4005 and group ends at 0x4004";
    const Case cases[] = {
        // FREE is in no group: placed at 0 with one warning. EMPTY holds no bytes, so it overlaps nothing.
        {{"-TCODE=4000-4005", "-TDATA,EMPTY=200"},
         0,
         {"warning: section FREE has not been placed; defaulting to zero"},
         {"overflows", "overlap", "EMPTY and", "and EMPTY"}},
        {{"-TCODE=4000-4004", "-TDATA,EMPTY,FREE=200"}, 0, {"warning: " + overflow}, {"placed"}},
        {{"-TCODE=4000-4004", "-TDATA,EMPTY,FREE=200", "-we"}, 10, {overflow}, {"warning"}},
        {{"-TCODE=4000-4004", "-TDATA,EMPTY,FREE=200", "-w"}, 0, {}, {"overflows"}},
        // DATA laid over CODE's last bytes; EMPTY at the same place still overlaps nothing.
        {{"-TCODE=4000", "-TDATA,EMPTY=4004", "-TFREE=300"}, 0, {"warning: CODE and DATA overlap"}, {"EMPTY"}},
        {{"-TCODE=4000", "-TDATA,EMPTY=4004", "-TFREE=300", "-we"}, 10, {"CODE and DATA overlap"}, {}},
        // CODE ends at 0x4005: one byte in common overlaps; starting just after it only touches.
        {{"-TCODE=4000", "-TDATA,EMPTY=4005", "-TFREE=300"}, 0, {"warning: CODE and DATA overlap"}, {}},
        {{"-TCODE=4000", "-TDATA,EMPTY=4006", "-TFREE=300"}, 0, {}, {"overlap"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-estart", "w.kvo", "-o", "w.hex", "-Fhex"});
        SCOPED_TRACE(joined(args));
        std::filesystem::remove(path("w.hex"));
        RunResult r = lenko(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const auto& m : c.messages)
            EXPECT_TRUE(has(r, m)) << r.err;
        for (const auto& m : c.absent)
            EXPECT_EQ(r.err.find(m), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::exists(path("w.hex")), c.status == 0);
    }
}

TEST_F(LenkoLink, RelaxedJumpMovesTheRestOfTheGroup)
{
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.insn(code, 0x3C00, b.ref("far"));  // JMP far: out of reach once the fill is placed
    b.add(code, new KVAXFillInsn(0x43, 2000));
    b.label(code, "far");
    b.insn(code, 0x4130);
    KVAXSection* cst = b.section("CONST", KVAXSectionFlags::Const);
    b.label(cst, "k");
    b.bytes(cst, {0x5A});
    b.word(code, b.ref("k"));
    b.write(path("j.kvo"));
    RunResult r = lenko({"-TCODE,CONST=4000", "j.kvo", "-o", "j.kvx", "-M"});
    ASSERT_EQ(r.status, 0) << r.err;
    // BR #far takes 4 bytes: far at 0x4004 + 2000, CONST behind the return and the word.
    EXPECT_EQ(mapValue(r.out, "far"), 0x4004 + 2000);
    EXPECT_EQ(mapValue(r.out, "k"), 0x4004 + 2000 + 4);
    auto image = executableBytes(path("j.kvx"));
    EXPECT_EQ(image[0x4000], 0x30);
    EXPECT_EQ(image[0x4001], 0x40);  // MOV #far, PC
    EXPECT_EQ(image[0x4002], (0x4004 + 2000) & 0xFF);
    EXPECT_EQ(image[0x4004 + 2000 + 4], 0x5A);
}

TEST_F(LenkoLink, OscillatingSizesStopWithAnInternalError)
{
    // The reserved space is 8 minus itself: 0, 8, 0, 8... and DATA behind CODE moves every pass.
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    KVAXSymbol* s = b.label(code, "start");
    auto* e = new KVAXSymbol(nm("e"));
    KVAXExpr* distance = KVAXBinaryExpr::create(OP_SUB, new KVAXSymbolExpr(e), new KVAXSymbolExpr(s));
    b.add(code, new KVAXSpaceInsn(KVAXBinaryExpr::create(OP_SUB, b.num(8), distance)));
    auto* m = new KVAXMarker;
    b.add(code, m);
    e->setDefinition(new KVAXMarkerExpr(m));
    b.bytes(code, {1});
    b.bytes(b.section("DATA", KVAXSectionFlags::Data | KVAXSectionFlags::Keep), {2});
    b.write(path("o.kvo"));
    RunResult r = lenko({"-TCODE,DATA=4000", "-estart", "o.kvo", "-o", "o.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("fatal: internal error: address resolution does not settle after "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("still moving: DATA\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("o.kvx")));
}

TEST_F(LenkoLink, WriteErrorLeavesNoOutput)
{
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.bytes(code, std::vector<uint8_t>(6000, 0x55));
    b.write(path("big.kvo"));
    for (const char* format : {"-Fhex", "-Fkvx"}) {
        SCOPED_TRACE(format);
        writeText("old.out", "old contents");
        // A file-size limit makes the writes fail after the output was opened.
        const std::string script =
            "ulimit -f 8; trap '' XFSZ; exec " + binDir() + "/lenko -TCODE=4000 big.kvo -o old.out " + format;
        RunResult r = runProgram(dir, "/bin/sh", {"-c", script});
        EXPECT_EQ(r.status, 10) << r.err;
        EXPECT_NE(r.err.find("fatal: error writing old.out"), std::string::npos) << r.err;
        EXPECT_EQ(slurpFile(path("old.out")), "old contents");
        // Nothing but the input, the old file and what the runner keeps is left in the directory.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "big.kvo" || name == "old.out" || name == ".stdout" || name == ".stderr")
                << entry.path();
        }
    }
}

TEST_F(LenkoLink, MapFileLayout)
{
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    b.label(code, "start");
    b.bytes(code, {1, 2});
    KVAXSymbol* longName = b.label(code, "a_rather_long_symbol_name");
    longName->patchable = true;
    b.bytes(code, {3});
    b.label(code, "b");
    b.word(code, b.ref("a_rather_long_symbol_name"));
    b.word(code, b.ref("b"));
    b.word(code, b.ref("mone"));
    b.write(path("m.kvo"));
    RunResult r = lenko({"-TCODE=4000", "m.kvo", "-o", "m.kvx", "-Mm.map", "-Dminus=-1", "-Dmone=0xFFFFFFFF"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expect =
        "\nSYMBOLS BY NAME\n\n"
        "    4002 CODE       a_rather_long_symbol_name (patchable)\n"
        "    4003 CODE       b                   \n"
        "ffffffff            mone                \n"
        "    4000 CODE       start               \n"
        "\n\nSYMBOLS BY VALUE\n\n"
        "ffffffff            mone                \n"
        "    4000 CODE       start               \n"
        "    4002 CODE       a_rather_long_symbol_name (patchable)\n"
        "    4003 CODE       b                   \n";
    EXPECT_EQ(slurpFile(path("m.map")), expect);
    // -M- and -M write the same map to standard output, once the output is written: after every
    // verbose line.
    for (const char* option : {"-M-", "-M"}) {
        r = lenko({"-TCODE=4000", "m.kvo", "-o", "m.kvx", option, "-v", "-Dmone=0xFFFFFFFF"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string tail = "Write file...\n" + expect;
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail) << r.out;
    }
    // A map that cannot be written is reported without changing the status.
    r = lenko({"-TCODE=4000", "m.kvo", "-o", "m.kvx", "-Dmone=1", "-Mno/such/dir/m.map"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Can't open no/such/dir/m.map for writing: No such file or directory\n"), std::string::npos) << r.err;
}

// Names that share their first eight bytes or more, that are prefixes of one another, or that hold
// bytes above 0x7F are listed in the byte order of the whole name.
TEST_F(LenkoLink, MapOrdersNamesByEveryByte)
{
    const std::vector<std::string> written = {"abcdefgz", "abc\xE9",      "abcdefgh_b", "abcdefgh",   "Z",
                                              "abcz",     "abcdefgh\xE9", "start",      "abcdefgh_a", "abcdefg"};
    const std::vector<std::string> byName = {
        "Z", "abcdefg", "abcdefgh", "abcdefgh_a", "abcdefgh_b", "abcdefgh\xE9", "abcdefgz", "abcz", "abc\xE9", "start"};
    ObjectBuilder b;
    KVAXSection* code = b.section("CODE");
    for (const std::string& name : written) {
        b.label(code, name);
        b.bytes(code, {0});
    }
    for (const std::string& name : written)
        b.word(code, b.ref(name));
    b.write(path("n.kvo"));
    RunResult r = lenko({"-TCODE=4000", "n.kvo", "-o", "n.kvx", "-Mn.map"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string map = slurpFile(path("n.map"));
    const size_t from = map.find("SYMBOLS BY NAME\n\n"), to = map.find("\n\nSYMBOLS BY VALUE");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::istringstream lines(map.substr(from, to - from));
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string value, section, name;
        if (fields >> value >> section >> name && section == "CODE")
            listed.push_back(name);
    }
    EXPECT_EQ(listed, byName);
}

}  // namespace

namespace {

TEST_F(LenkoLink, LongCallChainThroughManyModulesWritesAndReadsBack)
{
    // Each module refers to the next: written as resolved, the records would nest as deep as the chain.
    constexpr int kModules = 900;
    std::vector<std::string> args = {"-TCODE=4000", "-o", "chain.kvx"};
    for (int i = 0; i < kModules; ++i) {
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, i == 0 ? "start" : "f" + std::to_string(i));
        if (i + 1 < kModules)
            b.word(code, b.ref("f" + std::to_string(i + 1)));
        std::string file = "m" + std::to_string(i) + ".kvo";
        b.write(path(file));
        args.push_back(file);
    }
    RunResult r = lenko(args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = executableBytes(path("chain.kvx"));
    EXPECT_EQ(image.size(), 2u * (kModules - 1));
    EXPECT_EQ(image[0x4000], 0x02);  // f1 directly behind start's word
}

}  // namespace
