// The module cache and the index cache: one read per unchanged file, a fresh module after a change,
// and shared ownership across reloads.
#include "core/base/hexception.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/kvax_module_index.h"
#include "testsupport/services_fixture.h"

using namespace servicestest;

namespace {

// A small executable whose one item has the given fill byte.
void writeExecutable(const std::string& path, int fill)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", kCode);
    b.label(code, "start", 0xC000);
    b.bytes(code, 0xC000, 4, fill);
    b.write(path);
}

std::string messageOf(const FilePath& path)
{
    try {
        loadKVAXModule(path);
    } catch (const HException& e) {
        return e.message;
    }
    return "(no error)";
}

class ModuleCache : public ::testing::Test {
protected:
    void SetUp() override { resetKVAXModuleCache(); }
    void TearDown() override { resetKVAXModuleCache(); }
    TempDir dir;
};

TEST_F(ModuleCache, AnUnchangedFileIsReadOnceAndAChangedOneAgain)
{
    writeExecutable(dir.path("p.kvx"), 0x11);
    const FilePath path(dir.qpath("p.kvx"));
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-100);
    setModified(dir.qpath("p.kvx"), stamp);
    std::shared_ptr<KVAXModule> first = loadKVAXModule(path);
    ASSERT_TRUE(first);
    // Garbage under the same time is not read: the cached module comes back, under any spelling of
    // the same absolute path.
    dir.write("p.kvx", "not a module");
    setModified(dir.qpath("p.kvx"), stamp);
    EXPECT_EQ(loadKVAXModule(FilePath(dir.qpath("sub/../p.kvx"))), first);
    // A new time reads the file again, and the stale entry goes even though the read fails.
    setModified(dir.qpath("p.kvx"), stamp.addSecs(1));
    EXPECT_EQ(messageOf(path).rfind("bad object file: ", 0), 0u) << messageOf(path);
    writeExecutable(dir.path("p.kvx"), 0x22);
    setModified(dir.qpath("p.kvx"), stamp.addSecs(1));
    std::shared_ptr<KVAXModule> second = loadKVAXModule(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->sections.get(nm("CODE"))->fragments[0]->items.back()->byteAt(0), 0x22);
}

TEST_F(ModuleCache, AnOldIndexStaysWholeAcrossAReload)
{
    writeExecutable(dir.path("p.kvx"), 0x11);
    const FilePath path(dir.qpath("p.kvx"));
    setModified(dir.qpath("p.kvx"), QDateTime::currentDateTime().addSecs(-100));
    std::shared_ptr<KVAXModule> module = loadKVAXModule(path);
    std::shared_ptr<KVAXModuleIndex> index = getKVAXModuleIndex("p.kvx", module);
    EXPECT_EQ(getKVAXModuleIndex("other label", module), index);
    EXPECT_EQ(getKVAXModuleIndex("p.kvx", module.get()), index);  // through the plain pointer
    std::weak_ptr<KVAXModule> old = module;
    module.reset();

    writeExecutable(dir.path("p.kvx"), 0x22);
    setModified(dir.qpath("p.kvx"), QDateTime::currentDateTime());
    std::shared_ptr<KVAXModule> fresh = loadKVAXModule(path);
    std::shared_ptr<KVAXModuleIndex> freshIndex = getKVAXModuleIndex("p.kvx", fresh);
    EXPECT_NE(freshIndex, index);
    EXPECT_NE(getKVAXModuleIndex("p.kvx", index->sharedModule()), index);  // gone from the cache

    // The debugger's old index still reads its own module (the sanitizers watch this).
    ASSERT_FALSE(old.expired());
    KVAXInsn* item = index->insnAt(0xC000);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->byteAt(3), 0x11);
    EXPECT_EQ(kvaxText(index->findSymbol("start")->name()), "start");
    EXPECT_EQ(freshIndex->insnAt(0xC000)->byteAt(3), 0x22);
    index.reset();
    EXPECT_TRUE(old.expired());
}

TEST_F(ModuleCache, ResetEmptiesTheCachesButHoldersKeepTheirModules)
{
    writeExecutable(dir.path("p.kvx"), 0x11);
    const FilePath path(dir.qpath("p.kvx"));
    std::shared_ptr<KVAXModule> module = loadKVAXModule(path);
    std::shared_ptr<KVAXModuleIndex> index = getKVAXModuleIndex("p.kvx", module);
    resetKVAXModuleCache();
    EXPECT_NE(loadKVAXModule(path), module);
    EXPECT_EQ(index->insnAt(0xC000)->byteAt(0), 0x11);
}

TEST_F(ModuleCache, FailuresGiveTheirMessagesAndLeaveTheCacheAlone)
{
    writeExecutable(dir.path("good.kvx"), 0x11);
    std::shared_ptr<KVAXModule> good = loadKVAXModule(FilePath(dir.qpath("good.kvx")));
    dir.write("empty.kvx", "");
    dir.write("bad.kvx", "\xff\xff\xff");
    std::filesystem::create_directory(dir.path("sub.kvx"));
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"missing.kvx", "Can't access " + dir.path("missing.kvx")},
        {"empty.kvx", "bad object file: no module"},
        {"sub.kvx", "can't read file " + dir.path("sub.kvx")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(FilePath(dir.qpath(c.file))), c.message);
    EXPECT_EQ(messageOf(FilePath(dir.qpath("bad.kvx"))).rfind("bad object file: ", 0), 0u);
    EXPECT_EQ(messageOf(FilePath()), "Can't access ");
    EXPECT_EQ(loadKVAXModule(FilePath(dir.qpath("good.kvx"))), good);
}

TEST_F(ModuleCache, FileNamesKeepTheirCaseAndMayBeUtf8)
{
    writeExecutable(dir.path("Prog.kvx"), 0x11);
    writeExecutable(dir.path("prog.kvx"), 0x22);
    writeExecutable(dir.path("Gr\xc3\xbc\xc3\x9f"
                             "e.kvx"),
                    0x33);
    auto byteOf = [](const std::shared_ptr<KVAXModule>& m) {
        return m->sections.get(nm("CODE"))->fragments[0]->items.back()->byteAt(0);
    };
    EXPECT_EQ(byteOf(loadKVAXModule(FilePath(dir.qpath("Prog.kvx")))), 0x11);
    EXPECT_EQ(byteOf(loadKVAXModule(FilePath(dir.qpath("prog.kvx")))), 0x22);
    EXPECT_EQ(byteOf(loadKVAXModule(FilePath(dir.qpath("Gr\xc3\xbc\xc3\x9f"
                                                       "e.kvx")))),
              0x33);
    EXPECT_EQ(messageOf(FilePath(dir.qpath("PROG.kvx"))), "Can't access " + dir.path("PROG.kvx"));
}

TEST_F(ModuleCache, AModuleNotFromTheCacheGetsAnIndexThatDoesNotOwnIt)
{
    ModuleBuilder b;
    KVAXSection* code = b.section("CODE", kCode);
    b.bytes(code, 0xC000, 2);
    std::shared_ptr<KVAXModuleIndex> first = getKVAXModuleIndex("mem", b.module);
    EXPECT_TRUE(first->insnAt(0xC000));
    EXPECT_NE(getKVAXModuleIndex("mem", b.module), first);  // not kept
    std::shared_ptr<KVAXModuleIndex> none = getKVAXModuleIndex("none", static_cast<KVAXModule*>(nullptr));
    EXPECT_EQ(none->module(), nullptr);
    EXPECT_EQ(none->insnAt(0xC000), nullptr);
}

}  // namespace
