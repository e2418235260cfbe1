// A KVAX executable as a load file: runs of loadable items, the entry point, and the factory.
#include "objformat/services/kvax_loadfile.h"
#include "core/base/hexception.h"
#include "objformat/services/kvax_module_cache.h"
#include "testsupport/services_fixture.h"

using namespace servicestest;

namespace {

constexpr uint32_t kEeprom = KVAXSectionFlags::Eeprom | KVAXSectionFlags::Load;

struct Item {
    int32_t address;
    int32_t size;
    int fill;
};

// "name@address+size:first-last" for each section of a list.
std::vector<std::string> runsOf(const LoadFileSections::List& list)
{
    std::vector<std::string> out;
    for (const auto& s : list) {
        char text[96];
        std::snprintf(text, sizeof text, "%s@%x+%zu:%02x-%02x", s->name(), s->address(), s->size(),
                      s->size() ? s->data()[0] : 0, s->size() ? s->data()[s->size() - 1] : 0);
        out.push_back(text);
    }
    return out;
}

TEST(KVAXLoadFile, EachLoadableSectionGivesOneSectionPerRunOfFollowingItems)
{
    const struct {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> runs;
    } cases[] = {
        {"items that follow on", {{0xC000, 4, 1}, {0xC004, 2, 2}}, {"CODE@c000+6:01-02"}},
        {"a gap", {{0xC000, 4, 1}, {0xC004, 2, 2}, {0xC010, 2, 3}}, {"CODE@c000+6:01-02", "CODE@c010+2:03-03"}},
        {"items out of address order",
         {{0xC010, 2, 3}, {0xC000, 4, 1}, {0xC004, 2, 2}},
         {"CODE@c010+2:03-03", "CODE@c000+6:01-02"}},
        {"items of size 0 and unplaced items split nothing",
         {{0xC000, 2, 1}, {0xC100, 0, 9}, {-1, 4, 9}, {0xC002, 2, 2}},
         {"CODE@c000+4:01-02"}},
        {"overlapping items", {{0xC000, 4, 1}, {0xC002, 2, 2}}, {"CODE@c000+4:01-01", "CODE@c002+2:02-02"}},
        {"no items", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleBuilder b;
        KVAXSection* code = b.section("CODE", kCode);
        for (const Item& i : c.items)
            b.bytes(code, i.address, i.size, i.fill);
        KVAXLoadFile file(b.shared());
        EXPECT_EQ(runsOf(file.sections().first()), c.runs);
        EXPECT_TRUE(file.sections().second().empty());
    }
}

TEST(KVAXLoadFile, OnlyLoadableSectionsLoadAndEepromGoesToTheSecondList)
{
    ModuleBuilder b;
    KVAXSection* data = b.section("IDATA", KVAXSectionFlags::Data);  // no load flag
    b.bytes(data, 0x0200, 4, 7);
    KVAXSection* eeprom = b.section("EE", kEeprom);
    b.bytes(eeprom, 0x1000, 2, 5);
    b.section("EMPTY", kCode);  // loadable, but nothing placed in it
    KVAXSection* code = b.section("CODE", kCode);
    b.bytes(code, 0xC000, 2, 1);
    KVAXSection* vectors = b.section("INTVEC", KVAXSectionFlags::Load);
    b.bytes(vectors, 0xFFFE, 2, 2);
    KVAXLoadFile file(b.shared());
    EXPECT_EQ(runsOf(file.sections().first()), (std::vector<std::string>{"CODE@c000+2:01-01", "INTVEC@fffe+2:02-02"}));
    EXPECT_EQ(runsOf(file.sections().second()), std::vector<std::string>{"EE@1000+2:05-05"});
    // The EEPROM and a section without placed bytes say nothing about the entry point.
    EXPECT_EQ(file.entryPoint(), 0xC000u);
    EXPECT_TRUE(file.entryPointKnown());
    EXPECT_TRUE(file.holdsAddresses());
    file.setEntryPoint(0x1234);
    file.setLoadAddress(0x1234);
    EXPECT_EQ(file.entryPoint(), 0xC000u);
    EXPECT_EQ(file.sections().first()[0]->address(), 0xC000u);
    file.sortSections();
    EXPECT_EQ(file.sections().first()[0]->address(), 0xC000u);
}

TEST(KVAXLoadFile, AModuleWithoutLoadableSectionsLoadsNothing)
{
    ModuleBuilder b;
    KVAXSection* bss = b.section("UDATA", KVAXSectionFlags::Bss);
    b.bytes(bss, 0x0200, 8);
    KVAXLoadFile file(b.shared());
    EXPECT_TRUE(file.sections().first().empty());
    EXPECT_TRUE(file.sections().second().empty());
    EXPECT_EQ(file.entryPoint(), 0xFFFFFFFFu);
    EXPECT_TRUE(file.entryPointKnown());
}

TEST(KVAXLoadFile, AnImageLargerThanAnyTargetIsRefused)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", kCode);
    b.bytes(code, 0, 0x7FFFFFFF);
    KVAXLoadFile file(b.shared());
    try {
        file.sections();
        ADD_FAILURE() << "no error";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "load image too large: 2147483647 bytes");
    }
}

TEST(KVAXLoadFileFactory, PutsTheExecutableInFrontAndLeavesTheRestToTheBase)
{
    KVAXLoadFileFactory& factory = KVAXLoadFileFactory::instance();
    EXPECT_EQ(&KVAXLoadFileFactory::instance(), &factory);
    ASSERT_EQ(factory.rows().size(), LoadFileFactory().rows().size() + 1);
    EXPECT_EQ(factory.rows()[0].key, "kvx");
    EXPECT_EQ(factory.rows()[0].filter, "*.kvx");
    EXPECT_EQ(factory.rows()[0].displayName, "Orvanta Executable");
    EXPECT_EQ(factory.rows()[1].key, LoadFileFactory().rows()[0].key);
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"prog.kvx", "kvx"},        {"dir/PROG.KVX", "kvx"}, {"prog.kvx.hex", "kvx"},  // anywhere in the name
        {"a.kvxdir/p.s19", "srec"}, {"prog.kvo", ""},        {"prog.hex", "ihex"},  // but not in a directory
        {"prog.kv", ""},            {"prog.kvxa", "kvx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(factory.typeOfFile(c.path), c.key) << c.path;
}

TEST(KVAXLoadFileFactory, MakesKVAXLoadFilesThatShareTheCachedModule)
{
    resetKVAXModuleCache();
    TempDir dir;
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", kCode);
    b.bytes(code, 0xC000, 2, 0x5A);
    b.write(dir.path("Pr\xc3\xb6g.kvx"));
    const std::string path = dir.path("Pr\xc3\xb6g.kvx");
    std::unique_ptr<LoadFileInterface> file = KVAXLoadFileFactory::instance().create(path, "kvx");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->kvaxModule(), loadKVAXModule(FilePath(QString::fromStdString(path))).get());
    EXPECT_EQ(runsOf(file->sections().first()), std::vector<std::string>{"CODE@c000+2:5a-5a"});
    try {
        KVAXLoadFileFactory::instance().create(dir.path("missing.kvx"), "kvx");
        ADD_FAILURE() << "no error";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Can't access " + dir.path("missing.kvx"));
    }
    dir.write("p.hex", ":00000001FF\n");
    std::unique_ptr<LoadFileInterface> hex = KVAXLoadFileFactory::instance().create(dir.path("p.hex"), "ihex");
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->kvaxModule(), nullptr);
    EXPECT_EQ(KVAXLoadFileFactory::instance().create(dir.path("p.hex"), "nope"), nullptr);
    resetKVAXModuleCache();
}

}  // namespace
