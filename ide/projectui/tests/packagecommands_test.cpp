// The package commands through the IDE: a package teskbuild's staging step makes is installed into
// a scratch installation (files equal by cmp, with the member's mode and time by stat, one include
// per master list), a reinstall writes nothing, a "../x" member writes nothing at all, and the
// pages show a title as text (xmllint --html) in the help view's browser.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/packagecommands.h"

#include "objformat/archive/objectarchive.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QStandardPaths>
#include <QTextBrowser>

#include <unistd.h>

namespace projectuitest {
namespace {

// Works on a scratch installation below dir, which the page cache and the commands share. A picker
// set by choose() stands in for the user's choice of package, and the tests judge the outcome by
// the files on disk, the note and the calls the host recorded.
class PackageCommandsTest : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        install = dir.path() + "/install";
        // The three master lists start without includes, so a count of 1 after an installation is
        // that package's own.
        writeFile(install + "/targets/project_templates.xml", "<projects/>");
        writeFile(install + "/samples/samples.xml", "<examples/>");
        writeFile(install + "/targets/target_support.xml", "<target_support/>");
        window = std::make_unique<QWidget>();
        // The cache is made before the commands, which are given a pointer to it.
        pages = std::make_unique<PackagesPageCache>(install);
        commands = std::make_unique<PackageCommands>(window.get(), install, pages.get());
    }
    void TearDown() override
    {
        // The commands were given pointers to the window and the cache, so they go first.
        commands.reset();
        window.reset();
        ExplorerFixture::TearDown();
    }
    void choose(const QString& package)
    {
        // The package name is captured by value, since the picker is called after choose() has
        // returned. The caption and button text are noted for the test to check.
        commands->setPicker([package, this](QWidget*, const QString& caption, const QString& ok, const QString&) {
            picked << caption + " " + ok;
            return QStringList{package};
        });
    }
    // The package teskbuild stages from three files, one of them read-only.
    QString stagedPackage()
    {
        const QString src = dir.path() + "/src";
        // Unescaped, the title is "<b>x" and the description holds real italic markup. The pages
        // have to show the first as text and keep the second as HTML.
        writeFile(src + "/demo_package.xml",
                  "<package title=\"&lt;b&gt;x\" version=\"1&amp;2\" description=\"A &lt;i&gt;demo&lt;/i&gt;.\">\n"
                  " <file file_name=\"$(VarnelDir)/targets/demo/data.bin\" title=\"Data\"/>\n</package>\n");
        writeFile(src + "/project_templates.xml", "<projects/>\n");
        // The length is given because the data begins with a zero byte, which would otherwise end
        // the string at once. The file is 400 bytes long.
        writeFile(src + "/data.bin", QByteArray("\x00\x01\xfe\xff", 4).repeated(100));
        auto file = [](const char* name, const char* member, const char* extra = "") {
            return QString("  <file Name=\"%1\" file_name=\"%1\">\n   <configuration Name=\"Common\""
                           " stage_package_member_name=\"%2\"%3/>\n  </file>\n")
                .arg(name, member, extra);
        };
        writeFile(src + "/stage.kvp",
                  ("<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Stage\" version=\"1\">\n"
                   " <configuration Name=\"Debug\"/>\n <project Name=\"Demo\">\n"
                   "  <configuration Name=\"Common\" project_type=\"Staging\" stage_package_filepath=\"demo.kvq\"/>\n" +
                   file("demo_package.xml", "packages/demo_package.xml") +
                   file("project_templates.xml", "targets/demo/project_templates.xml") +
                   file("data.bin", "targets/demo/data.bin", " stage_set_readonly=\"Yes\"") + " </project>\n</solution>\n")
                      .toUtf8());
        // The build runs in the source directory, since stage.kvp names its files and the package
        // by relative paths.
        const auto run = testsupport::runProgram(src.toStdString(), (binaryDir() + "/bin/teskbuild").toStdString(),
                                                 {"-config", "Debug", "stage.kvp"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return src + "/demo.kvq";
    }
    static std::string tool(const QString& program, const QStringList& arguments, int* status = nullptr)
    {
        std::vector<std::string> args;
        for (const QString& a : arguments)
            args.push_back(a.toStdString());
        const auto run = testsupport::runProgram("/", QStandardPaths::findExecutable(program).toStdString(), args);
        if (status)
            *status = run.status;
        return run.out;
    }
    // Every file below the installation with its inode and change time.
    QStringList snapshot() const
    {
        QStringList out;
        for (QDirIterator it(install, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            // Inode, change time and size: a file rewritten with the same content would still
            // differ in one of the first two.
            out << f + " " + QString::fromStdString(tool("stat", {"-c", "%i %Z %s", f}));
        }
        // QDirIterator promises no order, so the list is sorted to make two snapshots comparable.
        out.sort();
        return out;
    }
    int includes(const QString& list) const
    {
        QDomDocument d;
        d.setContent(readFile(install + "/" + list));
        return d.documentElement().elementsByTagName("include").count();
    }

    QString install;
    QStringList picked;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<PackagesPageCache> pages;
    // Declared after the window and the cache, so it would also be destroyed before them.
    std::unique_ptr<PackageCommands> commands;
};

TEST_F(PackageCommandsTest, AStagedPackageInstallsItsFilesAsTheyWereAndOnce)
{
    const QString package = stagedPackage();
    ASSERT_TRUE(QFile::exists(package));
    choose(package);
    commands->installPackage();
    EXPECT_EQ(picked, QStringList({"Install Target Support Packages &Install"}));
    EXPECT_EQ(commands->note(), "1 Package Successfully Installed");
    EXPECT_TRUE(world->host.calls.contains("viewPackages"));
    // The build leaves its staged copies here under their plain file names, without the member's
    // directories, so they are looked up by fileName().
    const QString staged = dir.path() + "/src/Debug";
    for (const char* member : {"packages/demo_package.xml", "targets/demo/project_templates.xml", "targets/demo/data.bin"}) {
        const QString installed = install + "/" + member;
        const QString source = staged + "/" + QFileInfo(member).fileName();
        // Starts at -1, so that only a status reported by cmp can give the 0 that means equal
        // files.
        int same = -1;
        tool("cmp", {source, installed}, &same);
        EXPECT_EQ(same, 0) << member;
        // The member's time, and its owner's write permission (a new file is the owner's alone).
        const std::string is = tool("stat", {"-c", "%A %Y", installed}), was = tool("stat", {"-c", "%A %Y", source});
        // The output looks like "-rw-r--r-- 1500000000". Characters 0 to 2 are the file type and
        // the owner's read and write bits; from 10 on come the space and the time. Group and other
        // permissions are left out of the comparison.
        EXPECT_EQ(is.substr(0, 3), was.substr(0, 3)) << member;
        EXPECT_EQ(is.substr(10), was.substr(10)) << member;
    }
    // Root may write to a read-only file, so the check has meaning only for other users.
    EXPECT_FALSE(QFileInfo(install + "/targets/demo/data.bin").isWritable() && geteuid() != 0);
    EXPECT_EQ(includes("targets/project_templates.xml"), 1);
    EXPECT_EQ(includes("packages/installed_packages.xml"), 1);

    // Again: nothing is written, no include is added.
    const QStringList before = snapshot();
    // stat's %Z counts whole seconds, so a rewrite within the same second could go unnoticed.
    QTest::qWait(1100);  // a rewrite would show in the change times
    commands->installPackage();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(includes("targets/project_templates.xml"), 1);

    // The index shows the title as text, escaped in the link as well.
    QTextBrowser browser;
    QString title;
    ASSERT_TRUE(showPackagesPage(&browser, "dynamic://packages/", pages.get(), &title));
    EXPECT_EQ(title, "Installed Packages");
    EXPECT_TRUE(browser.toPlainText().contains("<b>x")) << browser.toPlainText().toStdString();
    const QString html = dir.path() + "/index.html";
    writeFile(html, pages->page("Installed Packages").toUtf8());
    // Parsed as HTML, the link's text is "<b>x" and, in the next check, it contains no b element:
    // the title was escaped and not taken as markup.
    EXPECT_EQ(tool("xmllint", {"--html", "--xpath", "string(//table//a)", html}), "<b>x\n");
    EXPECT_EQ(tool("xmllint", {"--html", "--xpath", "count(//a//b)", html}), "0\n");
    // The package's own page keeps its description's HTML.
    ASSERT_TRUE(showPackagesPage(&browser, "dynamic:\\\\packages\\<b>x", pages.get(), &title));
    EXPECT_EQ(title, "<b>x");
    // QTextBrowser turns the description's i element into a styled span, so the italic text is
    // looked for in that form.
    EXPECT_TRUE(browser.toHtml().contains("<span style=\" font-style:italic;\">demo</span>"));
    // An address outside the packages' own pages is refused.
    EXPECT_FALSE(showPackagesPage(&browser, "https://example.org/", pages.get()));

    // Removing deletes the files and the includes.
    choose(package);
    commands->unInstallPackage();
    EXPECT_EQ(commands->note(), "1 Package Successfully Removed");
    EXPECT_FALSE(QFile::exists(install + "/targets/demo/data.bin"));
    // The include added by the installation is gone, which brings the list back to its state after
    // SetUp.
    EXPECT_EQ(includes("targets/project_templates.xml"), 0);
}

TEST_F(PackageCommandsTest, AClimbingMemberWritesNothingAtAll)
{
    QTemporaryDir scratch;
    ObjectArchive a(ArchiveEntry::Package);
    writeFile(scratch.path() + "/data", "x");
    // The good member comes first, so an installer that checked names only while writing would
    // leave targets/fine.txt behind, and the snapshot would show it.
    for (const char* name : {"targets/fine.txt", "../x"})
        a.addMember(QFile::encodeName(scratch.path() + "/data").toStdString(), name, 0, 1, true, 1500000000);
    const QString package = dir.path() + "/bad.kvq";
    ASSERT_EQ(a.write(QFile::encodeName(package).toStdString()), ObjectArchive::Ok);
    a.close();
    const QStringList before = snapshot();
    choose(package);
    QString told;
    // The answer is arranged before the command runs, since the message is modal; its text lands
    // in told.
    answer("OK", &told);
    commands->installPackage();
    EXPECT_TRUE(told.contains("../x")) << told.toStdString();
    EXPECT_EQ(snapshot(), before);
    // From the installation, "../x" leads to dir/x. The snapshot covers only files below the
    // installation, so this path is checked on its own.
    EXPECT_FALSE(QFile::exists(dir.path() + "/x"));
    // Nothing was installed, and the note says so.
    EXPECT_EQ(commands->note(), "0 Packages Successfully Installed");
}

}  // namespace
}  // namespace projectuitest
