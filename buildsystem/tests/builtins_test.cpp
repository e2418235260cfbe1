// The built-in commands run in process (cp, chmod, rm, xmlcp, mkhdr) and their shell form for an
// exported build.
#include "testsupport/buildtest.h"
#include "testsupport/unprivileged.h"

#include <QDomDocument>

namespace {

class BuiltIns : public BuildFixture {
protected:
    // Runs the words; the failure text, or "handled" when there was none, or "" when not built in.
    QString run(const QStringList& words)
    {
        QString error;
        if (!builds->runInternalCommand(dir.path(), words, error))
            return QString();
        return error.isEmpty() ? QStringLiteral("handled") : error;
    }
};

TEST_F(BuiltIns, CopyReplacesTheDestinationOnlyWhenTheCopyWorks)
{
    put("src.txt", "new");
    put("dst.txt", "old");
    EXPECT_EQ(run({"cp", "src.txt", "dst.txt"}), "handled");
    EXPECT_EQ(readFile(path("dst.txt")), "new");
    // Into a directory, under the source's name; absolute names as they are.
    QDir().mkpath(path("into"));
    EXPECT_EQ(run({"cp", path("src.txt"), "into"}), "handled");
    EXPECT_EQ(readFile(path("into/src.txt")), "new");
    // A read-only destination is replaced too, and keeps its mode.
    put("ro.txt", "old");
    ASSERT_TRUE(QFile::setPermissions(path("ro.txt"), QFileDevice::ReadOwner));
    EXPECT_EQ(run({"cp", "src.txt", "ro.txt"}), "handled");
    EXPECT_EQ(readFile(path("ro.txt")), "new");
    // A copy that fails leaves the destination as it was.
    EXPECT_EQ(run({"cp", "missing.txt", "dst.txt"}), "cp failed");
    EXPECT_EQ(readFile(path("dst.txt")), "new");
    EXPECT_EQ(run({"cp", "src.txt"}), "cp failed");
    EXPECT_EQ(QDir(dir.path()).entryList({"*.txt.*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(BuiltIns, ChmodAndRm)
{
    put("f.txt", "x");
    EXPECT_EQ(run({"chmod", "-w", "f.txt"}), "handled");
    EXPECT_FALSE(QFileInfo(path("f.txt")).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(run({"chmod", "+w", "f.txt"}), "handled");
    EXPECT_TRUE(QFileInfo(path("f.txt")).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(run({"chmod", "go", "f.txt"}), "handled");  // any other mode removes it
    EXPECT_FALSE(QFileInfo(path("f.txt")).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(run({"chmod", "+w", "none.txt"}), "chmod failed");
    EXPECT_EQ(run({"rm", "f.txt"}), "handled");
    EXPECT_FALSE(QFileInfo::exists(path("f.txt")));
    EXPECT_EQ(run({"rm", "f.txt"}), "rm failed");
    EXPECT_EQ(run({"/bin/rm", "f.txt"}), QString());
    EXPECT_EQ(run({"copy", "a", "b"}), QString());
}

TEST_F(BuiltIns, XmlCopyPreprocesses)
{
    put("in.xml", R"x(<root>
  <ifdef name="DEBUG"><item kind="debug" where="$(WHERE)"/></ifdef>
  <ifndef name="DEBUG"><item kind="release"/></ifndef>
</root>
)x");
    EXPECT_EQ(run({"xmlcp", "in.xml", "out.xml", "DEBUG=1;WHERE=a\\;b"}), "handled");
    QDomDocument out;
    ASSERT_TRUE(out.setContent(readFile(path("out.xml"))));
    const QDomNodeList items = out.elementsByTagName("item");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).toElement().attribute("kind"), "debug");
    EXPECT_EQ(items.at(0).toElement().attribute("where"), "a;b");
    EXPECT_TRUE(run({"xmlcp", "missing.xml", "out.xml", ""}).startsWith("xmlpp failed "));
    EXPECT_EQ(readFile(path("out.xml")).isEmpty(), false);  // the old copy stays
    EXPECT_EQ(run({"xmlcp", "in.xml", "no/such/dir/out.xml", ""}), "xmlpp can't write " + path("no/such/dir/out.xml"));
    // A write cut short (a file size limit stands in for a full disk) leaves the old copy too.
    const QByteArray old = readFile(path("out.xml"));
    EXPECT_EQ(testsupport::runUnderFileSizeLimit(
                  16,
                  [&] {
                      return run({"xmlcp", "in.xml", "out.xml", ""}) == "xmlpp can't write " + path("out.xml");
                  }),
              0);
    EXPECT_EQ(readFile(path("out.xml")), old);
}

TEST_F(BuiltIns, ExportedShellForms)
{
    QString text;
    EXPECT_TRUE(builds->exportInternalCommand("/ignored", {"cp", "a/b.txt", "c/d"}, text));
    EXPECT_EQ(text, "cp 'a/b.txt' 'c/d'");
    EXPECT_TRUE(builds->exportInternalCommand("/ignored", {"rm", "it's here\\x"}, text));
    EXPECT_EQ(text, "rm -f 'it'\\''s here/x'");
    text = "x";
    EXPECT_TRUE(builds->exportInternalCommand("", {"xmlcp", "a", "b", ""}, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(builds->exportInternalCommand("", {"mkhdr", "a", "b"}, text));
    EXPECT_FALSE(builds->exportInternalCommand("", {"chmod", "-w", "a"}, text));
    EXPECT_FALSE(builds->exportInternalCommand("", {"azmo"}, text));
}

}  // namespace
