// The module index over modules built in memory: items, functions, labels, sections and scopes at
// addresses, and symbols by name.
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/line_mappings.h"
#include "objformat/services/source_text_cache.h"
#include "testsupport/services_fixture.h"

using namespace servicestest;

namespace {

std::string nameOf(KVAXObject* object) { return object ? kvaxText(object->name()) : "(none)"; }

// Functions at 0xC000 and 0xC100 with a data symbol between them, and a label sharing helper's address.
struct FunctionModule {
    FunctionModule()
    {
        // First in the module's order, so that it holds its addresses inside CODE's extent.
        KVAXSection* data = b.section("CONST", KVAXSectionFlags::Const | KVAXSectionFlags::Load);
        b.label(data, "table", 0xC080, new KVAXSimpleType(KVAX_INT, 2));
        b.bytes(data, 0xC080, 8);
        KVAXSection* code = b.section("CODE", kCode | KVAXSectionFlags::Executable);
        b.label(code, "_main", 0xC000, b.functionType());
        b.bytes(code, 0xC000, 4);
        b.bytes(code, 0xC004, 2);
        b.label(code, "alias", 0xC100);
        b.label(code, "helper", 0xC100, b.functionType());
        b.bytes(code, 0xC100, 2);
        index = std::make_unique<KVAXModuleIndex>("f.kvx", b.shared(), nullptr);
    }
    ModuleBuilder b;
    std::unique_ptr<KVAXModuleIndex> index;
};

TEST(ModuleIndex, FunctionAtTakesTheNearestSymbolOnlyWhenItIsAFunction)
{
    FunctionModule m;
    const struct {
        uint32_t address;
        bool exact;
        const char* expected;
    } cases[] = {
        {0xC000, true, "_main"},   {0xC050, false, "_main"},      {0xC050, true, "(none)"},  {0xC07F, false, "_main"},
        {0xC090, false, "(none)"},                             // the nearest symbol is data
        {0xC100, true, "helper"},  {0xC100, false, "helper"},  // a label at the same address
        {0xC150, false, "helper"}, {0xFFFFFFFF, false, "helper"}, {0xBFFF, false, "(none)"}, {0, false, "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(m.index->functionAt(c.address, c.exact)), c.expected)
            << std::hex << c.address << (c.exact ? " exact" : "");
}

TEST(ModuleIndex, InsnAtAndSectionAtByAddress)
{
    FunctionModule m;
    const struct {
        uint32_t address;
        int insnSize;  // 0: none
        const char* section;
    } cases[] = {
        {0xC000, 4, "CODE"},   {0xC001, 0, "CODE"},   {0xC004, 2, "CODE"},
        {0xC005, 0, "CODE"},   {0xC080, 0, "CONST"},  // data is not indexed as items
        {0xC087, 0, "CONST"},  {0xC088, 0, "CODE"},   {0xC101, 0, "CODE"},
        {0xC102, 0, "(none)"}, {0xBFFF, 0, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        KVAXInsn* item = m.index->insnAt(c.address);
        EXPECT_EQ(item ? item->size() : 0, c.insnSize);
        EXPECT_EQ(nameOf(m.index->sectionAt(c.address)), c.section);
    }
}

// Items are indexed in sections of code, of absolute addresses and of no kind, with the source
// line of each; data of every kind is not.
TEST(ModuleIndex, ItemsOfCodeAbsoluteAndUnkindedSectionsAreIndexed)
{
    namespace flags = KVAXSectionFlags;
    const struct {
        const char* name;
        uint32_t kind;
        bool indexed;
    } sections[] = {
        {"NONE", flags::None, true},      {"CODE", flags::Code, true}, {"ABS", flags::Abs, true},
        {"DATA", flags::Data, false},     {"BSS", flags::Bss, false},  {"CONST", flags::Const, false},
        {"EEPROM", flags::Eeprom, false},
    };
    ModuleBuilder b;
    uint32_t address = 0x0200;
    for (const auto& s : sections) {
        KVAXSection* section = b.section(s.name, s.kind | flags::Load);
        b.locus(section, "k.s43", (int)(address >> 4), (int32_t)address);
        b.bytes(section, (int32_t)address, 2);
        address += 0x10;
    }
    KVAXModuleIndex index("k.kvx", b.shared(), nullptr);
    address = 0x0200;
    for (const auto& s : sections) {
        SCOPED_TRACE(s.name);
        KVAXInsn* item = index.insnAt(address);
        EXPECT_EQ(item != nullptr, s.indexed);
        const KVAXModuleIndex::ItemPosition* position = index.itemStartingAt(address);
        ASSERT_EQ(position != nullptr, s.indexed);
        if (position) {
            EXPECT_EQ(position->item, item);
            EXPECT_EQ(position->line, (int32_t)(address >> 4));
        }
        EXPECT_EQ(nameOf(index.sectionAt(address)), s.name);
        address += 0x10;
    }
}

// Labels, scopes and locals: main with a nested block, and a label inside main.
struct ScopeModule {
    ScopeModule()
    {
        KVAXSection* code = b.section("CODE", kCode);
        KVAXSymbol* mainSymbol = b.label(code, "main", 0xC000, b.functionType());
        b.bytes(code, 0xC000, 4);
        b.label(code, "inner", 0xC004);
        b.marker(code, 0xC004);  // a marker without label changes nothing
        b.bytes(code, 0xC004, 2);
        b.bytes(code, 0xC006, 2);
        b.fragment(code);
        b.bytes(code, 0xC010, 2);  // no label before it in its fragment
        KVAXScope* function = b.scope(nullptr, 0xC000, 0xC008, SCOPE_FUNCTION);
        function->functionSymbol = mainSymbol;
        KVAXScope* block = b.scope(function, 0xC004, 0xC006);
        b.symbol("x", KVAXConstExpr::create(1), function);
        b.symbol("x", KVAXConstExpr::create(2), block);
        b.symbol("_y", KVAXConstExpr::create(3), function);
        b.absolute("x", 0);  // the module's own x
        index = std::make_unique<KVAXModuleIndex>("s.kvx", b.shared(), nullptr);
        this->function = function;
        this->block = block;
    }
    ModuleBuilder b;
    std::unique_ptr<KVAXModuleIndex> index;
    KVAXScope* function;
    KVAXScope* block;
};

TEST(ModuleIndex, LabelBeforeIsTheLastLabelOfTheFragmentBeforeTheItem)
{
    ScopeModule m;
    EXPECT_EQ(nameOf(m.index->labelBefore(0xC000)), "main");
    EXPECT_EQ(nameOf(m.index->labelBefore(0xC004)), "inner");
    EXPECT_EQ(nameOf(m.index->labelBefore(0xC006)), "inner");
    EXPECT_EQ(nameOf(m.index->labelBefore(0xC001)), "(none)");  // inside an item
    EXPECT_EQ(nameOf(m.index->labelBefore(0xC010)), "(none)");  // another fragment
}

TEST(ModuleIndex, ScopeAtIsTheInnermostAndScopedLookupsGoOutwards)
{
    ScopeModule m;
    EXPECT_EQ(m.index->scopeAt(0xC004), m.block);
    EXPECT_EQ(m.index->scopeAt(0xC005), m.block);
    EXPECT_EQ(m.index->scopeAt(0xC006), m.function);  // the block's end is outside it
    EXPECT_EQ(m.index->scopeAt(0xC000), m.function);
    EXPECT_EQ(m.index->scopeAt(0xC008), nullptr);
    EXPECT_EQ(m.index->scopeAt(0xBFFF), nullptr);

    auto valueOf = [](KVAXSymbol* s) { return s ? s->value().value : -1; };
    EXPECT_EQ(valueOf(m.index->findSymbolInScope("x", 0xC004)), 2);
    EXPECT_EQ(valueOf(m.index->findSymbolInScope("x", 0xC000)), 1);
    EXPECT_EQ(valueOf(m.index->findSymbolInScope("y", 0xC005)), 3);  // "_y" of the function
    EXPECT_EQ(m.index->findSymbolInScope("x", 0xC010), nullptr);     // outside every scope
    EXPECT_EQ(valueOf(m.index->findSymbol("x")), 0);
}

TEST(ModuleIndex, ScopesOfEqualRangeGiveTheOneMetLater)
{
    ModuleBuilder b;
    KVAXScope* first = b.scope(nullptr, 0x100, 0x110);
    KVAXScope* second = b.scope(first, 0x100, 0x110);
    KVAXScope* sibling = b.scope(nullptr, 0x100, 0x110);
    KVAXModuleIndex index("e.kvx", b.shared(), nullptr);
    EXPECT_EQ(index.scopeAt(0x108), sibling);
    (void)second;
}

TEST(ModuleIndex, EveryLookupTriesTheNameWithAnUnderscoreInFront)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", kCode);
    KVAXSymbol* underscoredMain = b.label(code, "_main", 0xC000, b.functionType());
    b.module->addObject(underscoredMain);
    b.bytes(code, 0xC000, 2);
    KVAXModuleIndex index("u.kvx", b.shared(), nullptr);
    EXPECT_EQ(index.findSymbol("main"), underscoredMain);
    EXPECT_EQ(index.findPublic("main"), underscoredMain);
    EXPECT_EQ(index.findSymbolInScope("main", 0xC000), nullptr);  // no scope holds the address
    EXPECT_EQ(index.findSymbol("Main"), nullptr);                 // case counts
    EXPECT_EQ(index.findPublic("__main"), nullptr);
}

TEST(ModuleIndex, FindSymbolPrefersTheNameItselfInTheModuleScope)
{
    ModuleBuilder b;
    KVAXSymbol* underscored = b.absolute("_main", 1);
    KVAXSymbol* plain = b.absolute("main", 2);
    KVAXSymbol* listedOnly = new KVAXSymbol(nm("_only"));  // in the symbols list, in no scope
    b.module->addSymbol(listedOnly);
    KVAXModuleIndex index("m.kvx", b.shared(), nullptr);
    EXPECT_EQ(index.findSymbol("main"), plain);
    EXPECT_EQ(index.findSymbol("_main"), underscored);
    EXPECT_EQ(index.findSymbol("only"), listedOnly);
}

TEST(ModuleIndex, FindSymbolAtMatchesTheFileTextExactlyAndTheLineUnlessZero)
{
    ModuleBuilder b;
    KVAXSymbol* counter = b.absolute("counter", 5);
    counter->locus = b.declaration("Src/Main.s43", 12);
    KVAXModuleIndex index("l.kvx", b.shared(), nullptr);
    const struct {
        const char* file;
        int line;
        bool found;
    } cases[] = {
        {"Src/Main.s43", 12, true},  {"Src/Main.s43", 0, true},    {"Src/Main.s43", 13, false},
        {"src/main.s43", 12, false}, {"Src\\Main.s43", 12, false}, {"Main.s43", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.findSymbolAt("counter", c.file, c.line) != nullptr, c.found) << c.file << " " << c.line;
    EXPECT_EQ(index.findSymbolAt("_counter", "Src/Main.s43", 0), nullptr);
    // A name beyond ASCII is looked up by its UTF-8 text, in a file named beyond ASCII too.
    ModuleBuilder u;
    KVAXSymbol* zaehler = u.absolute("zähler", 6);
    zaehler->locus = u.declaration("Src/Prög.s43", 3);
    KVAXModuleIndex utf8("u.kvx", u.shared(), nullptr);
    EXPECT_EQ(utf8.findSymbolAt("zähler", "Src/Prög.s43", 3), zaehler);
    EXPECT_EQ(utf8.findSymbol("zähler"), zaehler);
    EXPECT_EQ(utf8.findSymbol("zahler"), nullptr);
}

TEST(ModuleIndex, FindStrucFollowsPointersToTheStructureType)
{
    ModuleBuilder b;
    auto* point = new KVAXStrucType(nm("point"), 4);
    auto* pointer = new KVAXPtrType(new KVAXPtrType(point, 2), 2);
    b.absolute("p", 0x200)->type = pointer;
    auto* loop = new KVAXPtrType(nullptr, 2);  // a pointer to itself ends the walk
    loop->pointee = loop;
    b.absolute("q", 0x202)->type = loop;
    KVAXModuleIndex index("t.kvx", b.shared(), nullptr);
    EXPECT_EQ(index.findStruc("point"), point);
    EXPECT_EQ(index.findStruc("Point"), nullptr);
}

TEST(ModuleIndex, AnIndexOfNoModuleFindsNothing)
{
    KVAXModuleIndex index("none", nullptr, &openFiles());
    EXPECT_EQ(index.insnAt(0), nullptr);
    EXPECT_EQ(index.functionAt(0xC000, false), nullptr);
    EXPECT_EQ(index.labelBefore(0), nullptr);
    EXPECT_EQ(index.sectionAt(0), nullptr);
    EXPECT_EQ(index.scopeAt(0), nullptr);
    EXPECT_EQ(index.findSymbol("main"), nullptr);
    EXPECT_EQ(index.findPublic("main"), nullptr);
    EXPECT_EQ(index.findSymbolInScope("main", 0), nullptr);
    EXPECT_EQ(index.findSymbolAt("main", "a.c", 0), nullptr);
    EXPECT_EQ(index.findStruc("s"), nullptr);
    uint32_t address = 7;
    int size = 0;
    EXPECT_FALSE(index.sourceMapping().addressOfLine("a.c", 1, address, size));
    EXPECT_TRUE(index.interlistingMapping().lineTable("a.c").isEmpty());
}

}  // namespace
