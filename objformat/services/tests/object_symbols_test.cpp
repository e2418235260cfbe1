// The symbols of an object file or executable, as the symbols window lists them.
#include "objformat/services/object_symbols.h"
#include "objformat/services/kvax_module_cache.h"
#include "testsupport/services_fixture.h"

using namespace servicestest;

namespace {

TEST(SymbolInformation, TextsFollowKindAndSize)
{
    const struct {
        SymbolKind kind;
        uint32_t address, size;
        const char *range, *sizeText, *start, *end, *hex;
    } cases[] = {
        {SymbolFunction, 0xC000, 26, "c000-c019", "26", "c000", "c019", "0000c000"},
        {SymbolLabel, 0xC000, 0, "c000", "", "c000", "", "0000c000"},
        {SymbolVariable, 0x200, 2, "0200-0201", "2", "0200", "0201", "00000200"},
        {SymbolAbsolute, 0x40, 2, "", "2", "0040", "0041", "00000040"},
        {SymbolSection, 0xC000, 0, "", "", "c000", "", "0000c000"},
        {SymbolSection, 0x1100, 1234, "1100-15d1", "1,234", "1100", "15d1", "00001100"},
        {SymbolVariable, 0x12345, 1234567, "12345-13f9cb", "1,234,567", "12345", "13f9cb", "00012345"},
    };
    for (const auto& c : cases) {
        SymbolInformation s(c.kind, "n", c.address, c.size, "", "", "", 0, false);
        SCOPED_TRACE(c.range);
        EXPECT_EQ(s.rangeText(), c.range);
        EXPECT_EQ(s.sizeText(), c.sizeText);
        EXPECT_EQ(s.startText(), c.start);
        EXPECT_EQ(s.endText(), c.end);
        EXPECT_EQ(s.hexAddressText(), c.hex);
        EXPECT_EQ(s.endAddress(), c.address + c.size - 1);
    }
}

struct Entry {
    SymbolKind kind;
    std::string name;
    uint32_t address;
    uint32_t size;
    bool local;
    std::string type, section, file;
    int line;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << e.kind << " " << e.name << " " << std::hex << e.address << std::dec << " " << e.size
               << (e.local ? " local " : " ") << e.type << " " << e.section << " " << e.file << ":" << e.line;
}

std::vector<Entry> entriesOf(ObjectFileInterface& symbols)
{
    std::vector<Entry> out;
    symbols.rewind();
    while (std::shared_ptr<const SymbolInformation> s = symbols.next())
        out.push_back({s->kind(), s->name().toStdString(), s->address(), s->size(), s->isLocal(),
                       s->typeText().toStdString(), s->sectionName().toStdString(), s->fileName().toStdString(),
                       s->line()});
    return out;
}

// An executable: a function in its scope with locals, a label, an absolute and the tools' own names.
void writeProgram(const std::string& path)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", KVAXSectionFlags::Code | KVAXSectionFlags::Load);
    KVAXLocus* declared = b.declaration("src/Main.s43", 7);
    auto* function = b.functionType();
    KVAXSymbol* main = b.label(code, "_main", 0xC000, function);
    main->locus = declared;
    b.module->addObject(main);
    b.module->addObject(b.label(code, "start", 0xC000));
    KVAXMarker* begin = b.marker(code, 0xC000);
    b.bytes(code, 0xC000, 26);
    KVAXMarker* end = b.marker(code, 0xC01A);
    b.label(code, "L$1", 0xC004);
    KVAXSection* data = b.section("IDATA", KVAXSectionFlags::Data);
    b.bytes(data, 0x0200, 10);
    KVAXSection* bss = b.section("UDATA", KVAXSectionFlags::Bss);
    b.bytes(bss, 0x0300, 6);
    KVAXSection* constants = b.section("CONST", KVAXSectionFlags::Const | KVAXSectionFlags::Load);
    b.bytes(constants, 0xD000, 1234);
    KVAXSection* eeprom = b.section("EE", KVAXSectionFlags::Eeprom);
    b.bytes(eeprom, 0x1000, 4);
    b.section("EMPTY", KVAXSectionFlags::Code);

    auto* scope = new KVAXScope(b.module, new KVAXMarkerExpr(begin), new KVAXMarkerExpr(end));
    scope->scopeKind = SCOPE_FUNCTION;
    scope->functionSymbol = main;
    auto* intType = new KVAXSimpleType(KVAX_INT, 2);
    intType->name_ = nm("int");
    KVAXMarker* counterPlace = b.marker(data, 0x0204);
    b.symbol("counter", new KVAXMarkerExpr(counterPlace), scope)->type = intType;
    b.symbol("inRegister", new KVAXRegisterExpr(5), scope)->type = intType;
    b.symbol("inPair", new KVAXBinaryExpr(OP_PAIR, new KVAXRegisterExpr(12), new KVAXRegisterExpr(13)), scope);
    b.symbol("undefinedHere", nullptr, scope);
    b.absolute("LIMIT", 0x40);
    b.write(path);
}

TEST(KVAXObjectFileInterface, ListsSectionsThenPublicsThenScopeSymbolsOnce)
{
    resetKVAXModuleCache();
    TempDir dir;
    writeProgram(dir.path("Main.kvx"));
    KVAXObjectFileInterface symbols{FilePath(dir.qpath("Main.kvx"))};
    const std::vector<Entry> expected{
        {SymbolSection, "CODE", 0xC000, 26, false, "", "", "", 0},
        {SymbolSection, "IDATA", 0x200, 10, false, "", "", "", 0},
        {SymbolSection, "UDATA", 0x300, 6, false, "", "", "", 0},
        {SymbolSection, "CONST", 0xD000, 1234, false, "", "", "", 0},
        {SymbolSection, "EE", 0x1000, 4, false, "", "", "", 0},
        {SymbolSection, "EMPTY", 0, 0, false, "", "", "", 0},
        {SymbolFunction, "_main", 0xC000, 26, false, "()", "CODE", "src/Main.s43", 7},  // size from its scope
        {SymbolLabel, "start", 0xC000, 0, false, "", "CODE", "", 0},
        {SymbolAbsolute, "LIMIT", 0x40, 0, true, "", "", "", 0},
        {SymbolVariable, "counter", 0x204, 2, true, "int", "IDATA", "", 0},
    };
    EXPECT_EQ(entriesOf(symbols), expected);
    EXPECT_EQ(symbols.codeSize(), 26 + 1234);
    EXPECT_EQ(symbols.dataSize(), 10 + 6);
    // Rewinding hands out the same entries again; they outlive the interface.
    symbols.rewind();
    std::shared_ptr<const SymbolInformation> first = symbols.next();
    symbols.rewind();
    EXPECT_EQ(symbols.next(), first);
    resetKVAXModuleCache();
}

TEST(KVAXObjectFileInterface, AFileThatCannotBeLoadedListsNothing)
{
    TempDir dir;
    dir.write("bad.kvo", "\x01\x02");
    for (const char* name : {"missing.kvx", "bad.kvo"}) {
        KVAXObjectFileInterface symbols{FilePath(dir.qpath(name))};
        EXPECT_TRUE(entriesOf(symbols).empty()) << name;
        EXPECT_EQ(symbols.codeSize(), 0);
        EXPECT_EQ(symbols.dataSize(), 0);
        EXPECT_EQ(symbols.next(), nullptr);
    }
}

TEST(KVAXObjectFileInterface, IsMadeForObjectFilesAndExecutablesOnly)
{
    const struct {
        const char* name;
        bool made;
    } cases[] = {{"a.kvo", true},  {"dir/b.kvx", true},  {"C.KVX", true},
                 {"a.kva", false}, {"a.kvx.hex", false}, {"kvx", false}};
    for (const auto& c : cases)
        EXPECT_EQ(makeObjectFileInterface(FilePath(c.name)) != nullptr, c.made) << c.name;
}

}  // namespace
