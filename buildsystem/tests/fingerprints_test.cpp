// The record of what each output was built with: the file beside the outputs, read back exactly,
// and damaged or foreign files read as empty.
#include "testsupport/buildtest.h"

#include "buildsystem/fingerprints.h"

#include "testsupport/unprivileged.h"

namespace {

using Record = FingerprintStore::Record;

TEST(Fingerprint, OrderAndBoundariesOfPartsCount)
{
    const QByteArray a = FingerprintStore::fingerprint({"ab", "c"});
    EXPECT_NE(a, FingerprintStore::fingerprint({"a", "bc"}));
    EXPECT_NE(a, FingerprintStore::fingerprint({"c", "ab"}));
    EXPECT_NE(a, FingerprintStore::fingerprint({"ab", "c", ""}));
    EXPECT_NE(FingerprintStore::fingerprint({"-O+9"}), FingerprintStore::fingerprint({"-O-9"}));
    EXPECT_EQ(a, FingerprintStore::fingerprint({"ab", "c"}));
    EXPECT_EQ(a.size(), 32);
}

TEST(Fingerprint, TextsStayAsEarlierBuildsRecordedThem)
{
    // Records on disk compare by this text: the lanes' seeds with nothing hashed, and lanes whose top
    // digit is 0.
    EXPECT_EQ(FingerprintStore::fingerprint({}), "cbf29ce4842223256c62272e07bb0142");
    EXPECT_EQ(FingerprintStore::fingerprint({"ab", "c"}), "9b03a82f48f10a606555335d2f687f11");
    EXPECT_EQ(FingerprintStore::fingerprint({"ru"}), "09b2fc1960c5e9060a68f203c2fd2d47");
    // A step's parts in pieces give what the same parts in one list gave, however they are cut.
    const struct {
        QList<QStringList> pieces;
        const char* text;
    } cut[] = {
        {{}, "cbf29ce4842223256c62272e07bb0142"},
        {{{}, {}}, "cbf29ce4842223256c62272e07bb0142"},
        {{{"ab", "c"}}, "9b03a82f48f10a606555335d2f687f11"},
        {{{"ab"}, {"c"}}, "9b03a82f48f10a606555335d2f687f11"},
        {{{}, {"ab"}, {}, {"c"}, {}}, "9b03a82f48f10a606555335d2f687f11"},
        {{{"ru"}}, "09b2fc1960c5e9060a68f203c2fd2d47"},
    };
    for (const auto& c : cut)
        EXPECT_EQ(FingerprintStore::fingerprintOfPieces(c.pieces), c.text) << c.pieces.size();
    EXPECT_NE(FingerprintStore::fingerprintOfPieces({{"a"}, {"bc"}}), FingerprintStore::fingerprint({"ab", "c"}));
}

TEST(FingerprintStore, KeptBesideTheOutputsAcrossStores)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/Debug/a b.kvo";
    QDir().mkpath(dir.path() + "/Debug");
    {
        FingerprintStore store;
        EXPECT_EQ(store.find(out), nullptr);
        store.record(out, Record{"0123abcd", 1234567890123456789, {"/src/a b.s43", "/inc/x.inc"}});
        store.record(dir.path() + "/Debug/c.kvo", Record{"ffff", 5, {}});
        // Not recordable: the output is rebuilt instead; a dependency that is not is read again.
        store.record(dir.path() + "/Debug/bad\nname", Record{"eeee", 1, {}});
        store.record(dir.path() + "/Debug/d.kvo", Record{"dd", 7, {"/ok", "/bad\npath"}});
        EXPECT_TRUE(store.flush());
    }
    const QString file = dir.path() + "/Debug/" + FingerprintStore::fileName();
    EXPECT_EQ(readFile(file),
              "kelvane build fingerprints 2\n"
              "0123abcd 1234567890123456789 a b.kvo\n\t/src/a b.s43\n\t/inc/x.inc\n"
              "ffff 5 c.kvo\n"
              "dd 7 d.kvo\n");
    FingerprintStore later;
    ASSERT_NE(later.find(out), nullptr);
    EXPECT_EQ(*later.find(out), (Record{"0123abcd", 1234567890123456789, {"/src/a b.s43", "/inc/x.inc"}}));
    later.forget(out);
    later.forget(dir.path() + "/Debug/c.kvo");
    later.forget(dir.path() + "/Debug/d.kvo");
    EXPECT_TRUE(later.flush());
    EXPECT_FALSE(QFileInfo::exists(file));  // nothing left to record: no file

    // A write cut short (a file size limit stands in for a full disk) is a failure, and the old file stays.
    FingerprintStore again;
    again.record(out, Record{"0123abcd", 1, {}});
    ASSERT_TRUE(again.flush());
    const QByteArray before = readFile(file);
    again.record(out, Record{"4567", 2, {"/a/long/dependency/path/that/does/not/fit.inc"}});
    EXPECT_EQ(testsupport::runUnderFileSizeLimit(before.size(),
                                                 [&] {
                                                     QStringList failures;
                                                     return !again.flush(&failures) && failures == QStringList({file});
                                                 }),
              0);
    EXPECT_EQ(readFile(file), before);
}

TEST(FingerprintStore, DamagedFilesReadAsEmpty)
{
    const QByteArray header = "kelvane build fingerprints 2\n";
    const struct {
        QByteArray text;
        QStringList names;
    } cases[] = {
        {header + "abc 1 x\n", {"x"}},
        {"kelvane build fingerprints 1\nabc 1 x\n", {}},
        {"garbage", {}},
        {header + "abc 1 cut", {}},
        {header + "XYZ 1 x\nabc y z\n abc 1 y\nabc 1\nabc 1 \n0a 2  two\n\tstray\n", {" two"}},
        {"kelvane build fingerprints 2\r\nabc 1 x\r\n\t/d\r\n", {"x"}},
        {header + "abc 1 x\r\r\nabd 2 y\n", {"y"}},  // a name cannot hold a carriage return
    };
    for (const auto& c : cases) {
        const QHash<QString, Record> records = FingerprintStore::parse(c.text);
        QStringList names = records.keys();
        names.sort();
        EXPECT_EQ(names, c.names) << c.text.toStdString();
    }
    EXPECT_EQ(FingerprintStore::parse("kelvane build fingerprints 2\r\nabc 1 x\r\n\t/d\r\n").value("x").dependencies,
              QStringList({"/d"}));
    const QHash<QString, Record> records{{"a.kvo", Record{"12", -3, {"/x"}}}, {"é ü.kvo", Record{"34", 0, {}}}};
    EXPECT_EQ(FingerprintStore::parse(FingerprintStore::format(records)), records);
}

// Objects share most of their includes, and the reader shares their names: every record still gets
// its own list, in its order, whatever the one before it named.
TEST(FingerprintStore, RecordsThatShareTheirDependenciesKeepTheirOwn)
{
    const QHash<QString, Record> records{
        {"a.kvo", Record{"1a", 1, {"/s/a.s43", "/inc/common.inc", "/inc/a.inc"}}},
        {"b.kvo", Record{"2b", 2, {"/s/b.s43", "/inc/common.inc"}}},
        {"c.kvo", Record{"3c", 3, {"/inc/common.inc", "/s/c.s43", "/inc/common.inc"}}},
        {"d.kvo", Record{"4d", 4, {}}},
        {"e.kvo", Record{"5e", 5, {"/inc/a.inc"}}},
        {"f.kvo", Record{"6f", 6, {"/s/f.s43", "/inc/common.inc"}}},
    };
    EXPECT_EQ(FingerprintStore::parse(FingerprintStore::format(records)), records);
    // A broken record between two that share a name takes none, and the next keeps its own.
    const QHash<QString, Record> parsed = FingerprintStore::parse(
        "kelvane build fingerprints 2\n1a 1 a.kvo\n\t/inc/x\nzz broken\n\t/inc/x\n2b 2 b.kvo\n\t/inc/x\n");
    EXPECT_EQ(parsed,
              (QHash<QString, Record>{{"a.kvo", Record{"1a", 1, {"/inc/x"}}}, {"b.kvo", Record{"2b", 2, {"/inc/x"}}}}));
}

// Records read ahead are those a lookup would have read; a directory read ahead twice, or already
// read, is read once, and a store cleared while it reads ahead reads the file as it then stands.
TEST(FingerprintStore, RecordsReadAheadAreTheFilesRecords)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Debug");
    QDir().mkpath(dir.path() + "/Release");
    const QString a = dir.path() + "/Debug/a.kvo", b = dir.path() + "/Debug/b.kvo";
    {
        FingerprintStore store;
        store.record(a, Record{"aa", 1, {"/a.s43"}});
        store.record(b, Record{"bb", 2, {}});
        ASSERT_TRUE(store.flush());
    }
    FingerprintStore store;
    store.readAhead({a, b, dir.path() + "/Release/a.kvo", dir.path() + "/None/x.kvo", a});
    ASSERT_NE(store.find(b), nullptr);
    EXPECT_EQ(*store.find(b), (Record{"bb", 2, {}}));
    EXPECT_EQ(*store.find(a), (Record{"aa", 1, {"/a.s43"}}));
    EXPECT_EQ(store.find(dir.path() + "/Release/a.kvo"), nullptr);
    EXPECT_EQ(store.find(dir.path() + "/None/x.kvo"), nullptr);
    // What is known already is not read again: an edit in memory stays.
    store.record(a, Record{"a2", 3, {}});
    store.readAhead({a});
    EXPECT_EQ(store.find(a)->fingerprint, "a2");
    ASSERT_TRUE(store.flush());
    store.clear();
    store.readAhead({b});
    store.clear();
    EXPECT_EQ(store.find(a)->fingerprint, "a2");
    EXPECT_EQ(store.find(b)->fingerprint, "bb");
}

}  // namespace
