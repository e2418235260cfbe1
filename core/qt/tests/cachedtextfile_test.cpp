#include "core/qt/cachedtextfile.h"

#include "core/base/hexception.h"
#include "core/qt/corelimits.h"
#include "testsupport/hostilescripts.h"
#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>

namespace {

void setTime(const QString& path, qint64 secs)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::fromSecsSinceEpoch(secs), QFileDevice::FileModificationTime);
}

TEST(CachedTextFile, ReadsAgainOnlyWhenTheStampChanges)
{
    FileTree t{{"s.txt", "one"}, {"o.txt", "other"}};
    setTime(t.path("s.txt"), 1000000);
    CachedTextFile cache;
    EXPECT_EQ(cache.text(Path(t.path("s.txt")), QString()), "one");
    t.write("s.txt", "two");
    setTime(t.path("s.txt"), 1000000);  // same time stamp: the cached text stands
    EXPECT_EQ(cache.text(Path(t.path("s.txt")), QString()), "one");
    EXPECT_EQ(cache.text(Path(t.dir.path() + "/./sub/../s.txt"), QString()), "one");
    EXPECT_EQ(cache.text(Path(t.dir.path() + "\\s.txt"), QString()), "one");
    setTime(t.path("s.txt"), 1000060);
    EXPECT_EQ(cache.text(Path(t.path("s.txt")), QString()), "two");
    t.write("s.txt", "three");
    setTime(t.path("s.txt"), 1000060);
    EXPECT_EQ(cache.text(Path(t.path("s.txt")), "key"), "three");
    EXPECT_EQ(cache.text(Path(t.path("o.txt")), "key"), "other");
}

TEST(CachedTextFile, MissingFileThrowsAndLaterReads)
{
    FileTree t{{"x", ""}};
    CachedTextFile cache;
    const QString path = t.path("late.txt");
    try {
        cache.text(Path(path), QString());
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + path.toStdString() + ": No such file or directory");
    }
    t.write("late.txt", "now");
    EXPECT_EQ(cache.text(Path(path), QString()), "now");
}

TEST(CachedTextFile, ReadsOnlyRegularFilesWithinTheScriptBound)
{
    HostileScripts hostile(kMaxScriptFile);
    ASSERT_FALSE(hostile.cases().empty());
    for (const HostileScript& h : hostile.cases()) {
        SCOPED_TRACE(h.path.toStdString());
        CachedTextFile cache;
        try {
            cache.text(Path(h.path), QString());
            ADD_FAILURE() << "read";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, ("Cannot open " + Path(h.path).nativePath() + ": " + h.reason).toStdString());
        }
    }
}

TEST(FileStamp, FreshStampIsNeverCurrent)
{
    FileTree t{{"f", "x"}};
    FileStamp stamp;
    EXPECT_FALSE(stamp.isCurrent(Path(t.path("f")), QString()));
    stamp.remember(Path(t.path("f")), "type");
    EXPECT_TRUE(stamp.isCurrent(Path(t.path("f")), "type"));
    EXPECT_FALSE(stamp.isCurrent(Path(t.path("f")), "other"));
    EXPECT_FALSE(stamp.isCurrent(Path(t.path("F")), "type"));  // Linux names are case-sensitive
}

}  // namespace
