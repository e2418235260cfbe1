// The record of what each output was built with: the file beside the outputs, read back exactly,
// and damaged or foreign files read as empty.
#include "build/tests/buildtest.h"

#include "build/fingerprints.h"

namespace {

TEST(Fingerprint, OrderAndBoundariesOfPartsCount) {
    const QByteArray a = FingerprintStore::fingerprint({"ab", "c"});
    EXPECT_NE(a, FingerprintStore::fingerprint({"a", "bc"}));
    EXPECT_NE(a, FingerprintStore::fingerprint({"c", "ab"}));
    EXPECT_EQ(a, FingerprintStore::fingerprint({"ab", "c"}));
    EXPECT_EQ(a.size(), 40);
}

TEST(FingerprintStore, KeptBesideTheOutputsAcrossStores) {
    QTemporaryDir dir;
    const QString out = dir.path() + "/Debug/a b.kvo";
    QDir().mkpath(dir.path() + "/Debug");
    {
        FingerprintStore store;
        EXPECT_TRUE(store.recorded(out).isEmpty());
        store.record(out, "0123abcd");
        store.record(dir.path() + "/Debug/c.kvo", "ffff");
        store.record(dir.path() + "/Debug/bad\nname", "eeee");  // not recordable: rebuilt instead
        EXPECT_TRUE(store.flush());
    }
    const QString file = dir.path() + "/Debug/" + FingerprintStore::fileName();
    EXPECT_EQ(readFile(file), "kelvane build fingerprints 1\n0123abcd a b.kvo\nffff c.kvo\n");
    FingerprintStore later;
    EXPECT_EQ(later.recorded(out), "0123abcd");
    later.forget(out);
    later.forget(dir.path() + "/Debug/c.kvo");
    EXPECT_TRUE(later.flush());
    EXPECT_FALSE(QFileInfo::exists(file));  // nothing left to record: no file
}

TEST(FingerprintStore, DamagedFilesReadAsEmpty) {
    const struct {
        QByteArray text;
        QStringList names;
    } cases[] = {
        {"kelvane build fingerprints 1\nabc x\n", {"x"}},
        {"kelvane build fingerprints 2\nabc x\n", {}},
        {"garbage", {}},
        {"kelvane build fingerprints 1\nabc cut", {}},
        {"kelvane build fingerprints 1\nXYZ x\n abc y\nabc\nabc \n0a  two\n", {" two"}},
        {"kelvane build fingerprints 1\r\nabc x\r\n", {"x"}},
    };
    for (const auto& c : cases) {
        QStringList names = FingerprintStore::parse(c.text).keys();
        names.sort();
        EXPECT_EQ(names, c.names) << c.text.toStdString();
    }
    const QHash<QString, QByteArray> records{{"a.kvo", "12"}, {"é ü.kvo", "34"}};
    EXPECT_EQ(FingerprintStore::parse(FingerprintStore::format(records)), records);
}

}  // namespace
