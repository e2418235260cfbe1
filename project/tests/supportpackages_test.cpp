// Support packages: installing and removing members below an installation, the master lists, the
// refusal of hostile member names before anything is touched, and the "dynamic://packages" pages.
#include "project/tests/projecttest.h"

#include "project/supportpackages.h"

#include "core/qt/fileutil.h"
#include "objformat/archive/objectarchive.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The defaults describe an ordinary writable member. Times are in seconds since 1970, and tests
// pick values before or after this one to make an installed file older or newer.
struct MemberSpec {
    QString name;
    QByteArray data;
    bool writable = true;
    quint32 time = 1500000000;
};

// Writes a package of the members (compressed unless told otherwise).
void writePackage(const QString& path, const QList<MemberSpec>& members, bool compressed = true)
{
    // Holds the source files and the unpacked archive, and is deleted with them on return, so the
    // package must be complete by then.
    QTemporaryDir scratch;
    ObjectArchive a(ArchiveEntry::Package);
    int n = 0;
    for (const MemberSpec& m : members) {
        // Sources are numbered instead of taking the member's name, which may hold directories or
        // characters that could not be used as a path here. The member name goes into the archive
        // separately.
        const QString source = scratch.path() + "/m" + QString::number(n++);
        QFile f(source);
        // A failed ASSERT leaves just this function, which must return void for that; the calling
        // test runs on and fails later for want of a package.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.data);
        // Closing flushes the data, so the archive finds the whole file when it reads the source.
        f.close();
        a.addMember(QFile::encodeName(source).toStdString(), m.name.toStdString(), 0, quint32(m.data.size()),
                    m.writable, m.time);
    }
    // An uncompressed package is the archive itself, written straight to its destination;
    // otherwise the archive is an intermediate file for compressFile.
    const QString archive = compressed ? scratch.path() + "/archive" : path;
    ASSERT_EQ(a.write(QFile::encodeName(archive).toStdString()), ObjectArchive::Ok);
    a.close();
    if (compressed) {
        ASSERT_TRUE(compressFile(archive, path));
    }
}

// Answers as scripted and records what was asked.
class Questions : public PackageQuestions {
public:
    Answer overwriteNewer(const QString& dest) override
    {
        asked << "newer " + dest;
        return newer;
    }
    Answer error(const QString& text) override
    {
        asked << "error " + text;
        return onError;
    }
    void information(const QString& caption, const QString& text) override { asked << caption + ": " + text; }
    void refused(const QString& text) override { asked << "refused " + text; }

    // With these answers a newer installed file is left alone and an error does not stop the work.
    // Tests change them before installing.
    Answer newer = No;
    Answer onError = Ok;
    // Kept in the order of the calls. An empty list proves that the user was not disturbed, so
    // tests that run several rounds clear it in between.
    QStringList asked;
};

class Packages : public ::testing::Test {
protected:
    // Creates the master lists that a member can be added to. packages/installed_packages.xml is
    // left out on purpose: the first package installed has to bring it into being.
    void SetUp() override
    {
        install = files.path("install");
        files.put("install/targets/project_templates.xml", "<projects/>");
        files.put("install/samples/samples.xml", "<examples/>");
        files.put("install/targets/target_support.xml", "<target_support/>");
    }
    QString at(const QString& relative) const { return install + u'/' + relative; }
    // The default name is the same each time, so a second call in one test replaces the earlier
    // package.
    QString package(const QList<MemberSpec>& members, const QString& name = "p.kvq", bool compressed = true)
    {
        const QString path = files.path(name);
        writePackage(path, members, compressed);
        return path;
    }
    // The "filename" of each include of a master list.
    QStringList includes(const QString& list) const
    {
        // If the text does not parse, the document has no root element, the loop does not run and
        // the result is empty.
        QDomDocument d;
        d.setContent(readAll(at(list)));
        QStringList out;
        for (QDomElement e = d.documentElement().firstChildElement("include"); !e.isNull();
             e = e.nextSiblingElement("include"))
            out << e.attribute("filename");
        return out;
    }
    // Every file below the installation, relative to it, sorted.
    QStringList installed() const
    {
        QStringList out;
        // A std::function, because the lambda has to call itself by name; it captures itself by
        // reference.
        std::function<void(const QString&)> walk = [&](const QString& d) {
            // QDir::System is needed to list links whose target does not exist, which the refusal
            // test plants in the installation.
            for (const QFileInfo& i : QDir(d).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
                // A link to a directory is listed as an entry and not entered, so files outside
                // the installation do not appear and a circular link cannot trap the walk.
                if (i.isDir() && !i.isSymLink())
                    walk(i.filePath());
                else
                    out << QDir(install).relativeFilePath(i.filePath());
            }
        };
        walk(install);
        out.sort();
        return out;
    }

    TestFiles files;
    QString install;
    Questions q;
};

TEST_F(Packages, InstallWritesEachMemberWithItsTimeAndModeAndRegistersItOnce)
{
    // Each member has a time of its own, so a mix-up would show. Three names match a master list,
    // one member is read-only, and one matches a list's name except for its letter case.
    const QString p = package({{"targets/abc/project_templates.xml", "<projects/>", true, 1400000000},
                               {"samples/abc/samples.xml", "<examples/>", true, 1400000001},
                               {"packages/abc_package.xml", "<package title=\"ABC\"/>", true, 1400000002},
                               {"docs/abc/readme.txt", "read me", false, 1400000003},
                               {"docs/abc/Project_Templates.xml", "<x/>", true, 1400000004}});
    SupportPackages packages(install);
    const SupportPackages::Outcome first = packages.install({p}, q);
    EXPECT_EQ(first.done, 1);
    EXPECT_FALSE(first.stopped);
    // Nothing was in the way, so the installation must run without a question.
    EXPECT_EQ(q.asked, QStringList());
    EXPECT_EQ(readAll(at("docs/abc/readme.txt")), "read me");
    EXPECT_EQ(fileModificationTime(at("docs/abc/readme.txt")), 1400000003);
    // The member was packed as not writable, and the mode must survive along with the time.
    EXPECT_FALSE(QFileInfo(at("docs/abc/readme.txt")).permissions() & QFile::WriteOwner);
    EXPECT_TRUE(QFileInfo(at("samples/abc/samples.xml")).permissions() & QFile::WriteOwner);
    // The include is relative to the directory of the master list:
    // targets/abc/project_templates.xml becomes abc/project_templates.xml.
    EXPECT_EQ(includes("targets/project_templates.xml"), QStringList{"abc/project_templates.xml"});
    EXPECT_EQ(includes("samples/samples.xml"), QStringList{"abc/samples.xml"});
    EXPECT_EQ(includes("packages/installed_packages.xml"), QStringList{"abc_package.xml"});
    // A name in other letter case is installed, not registered.
    EXPECT_EQ(readAll(at("docs/abc/Project_Templates.xml")), "<x/>");
    // No expanded copy is left beside the package.
    EXPECT_EQ(QDir(files.path("")).entryList(QDir::Files | QDir::Hidden), QStringList{"p.kvq"});

    // The same package again writes no file and adds no include: a changed file of the same time stays.
    files.put("install/docs/abc/Project_Templates.xml", "changed");
    // Writing the file gave it the present time, which is newer than the member and would bring up
    // a question. Setting the modification time to the member's own 1400000004 makes it count as
    // the same file; UTIME_OMIT leaves the access time as it is.
    struct timespec t[2] = {{0, UTIME_OMIT}, {fileSystemTime(1400000004), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(at("docs/abc/Project_Templates.xml")).constData(), t, 0), 0);
    const QByteArray list = readAll(at("targets/project_templates.xml"));
    EXPECT_EQ(packages.install({p}, q).done, 1);
    EXPECT_EQ(readAll(at("docs/abc/Project_Templates.xml")), "changed");
    // The list is compared byte for byte, so a doubled include would show.
    EXPECT_EQ(readAll(at("targets/project_templates.xml")), list);
    EXPECT_EQ(q.asked, QStringList());
}

// A name that would leave the installation refuses the whole package: its harmless members are
// neither written nor, when removing, deleted.
TEST_F(Packages, AHostileMemberNameRefusesTheWholePackage)
{
    QDir().mkpath(files.path("outside"));
    QDir().mkpath(at("docs"));
    // One link leads to an existing directory outside the installation, the other to a name that
    // does not exist there. Writing through the second would create outside/none.
    ASSERT_TRUE(QFile::link(files.path("outside"), at("docs/link")));
    ASSERT_TRUE(QFile::link(files.path("outside/none"), at("docs/dangling")));
    // Some names leave by their text alone: docs/../../x goes down one level and up two. Others
    // look harmless and leave through a link, such as docs/link/x. The backslash, the control
    // character and the two links named as members themselves must be refused as well.
    const QString cases[] = {"../x", "/etc/x", "docs/../../x", "docs\\x", "docs/link/x", "docs/dangling",
                             QString("docs/a") + QChar(1), "docs/link"};
    int n = 0;
    for (const QString& hostile : cases) {
        SCOPED_TRACE(hostile.toStdString());
        q.asked.clear();
        // The harmless member comes first. If names were checked one by one while writing, it
        // would already be on disk when the bad one turned up.
        const QString p = package({{"docs/harmless.txt", "h"}, {hostile, "bad"}}, QString("h%1.kvq").arg(n++));
        const QStringList before = installed();
        SupportPackages packages(install);
        EXPECT_EQ(packages.install({p}, q).done, 0);
        EXPECT_EQ(installed(), before);
        // One refusal for the whole package, not one for each member.
        ASSERT_EQ(q.asked.size(), 1);
        EXPECT_TRUE(q.asked[0].startsWith("refused " + p + " was not installed")) << q.asked[0].toStdString();
        EXPECT_EQ(QDir(files.path("outside")).entryList(QDir::Files), QStringList());

        // Removal needs a file that could be deleted, since the refused installation wrote none.
        files.put("install/docs/harmless.txt", "kept");
        EXPECT_EQ(packages.remove({p}, q).done, 0);
        EXPECT_EQ(readAll(at("docs/harmless.txt")), "kept");
        // If the file stayed, the next round's list would already contain it, and an installation
        // that wrongly wrote it would leave the list of names unchanged.
        QFile::remove(at("docs/harmless.txt"));
    }
}

TEST_F(Packages, AFileThatIsNoPackageIsReportedAndNotCounted)
{
    const QString text = files.put("text.kvq", "just text");
    // The length is given because the bytes contain zeros, at which a plain C string would end: 8
    // escaped bytes and the 7 letters of garbage make 15.
    const QString damaged = files.put("damaged.kvq", QByteArray("\x7A\xF4\x31\xB2\x01\x00\x00\x00garbage", 15));
    SupportPackages packages(install);
    // Both files go into one call, which shows that refusing the first does not keep the second
    // from being looked at.
    EXPECT_EQ(packages.install({text, damaged}, q).done, 0);
    EXPECT_EQ(q.asked, QStringList({"refused " + text + " is not a support package.",
                                    "refused " + damaged + " is not a support package."}));
}

TEST_F(Packages, ANewerInstalledFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    // For each answer, what docs/f.txt holds afterwards and whether the installation ended early.
    struct Case {
        PackageQuestions::Answer answer;
        QByteArray left;
        bool stopped;
    } cases[] = {{PackageQuestions::Yes, "new", false},
                 {PackageQuestions::No, "newer", false},
                 {PackageQuestions::Cancel, "newer", true}};
    for (const Case& c : cases) {
        files.put("install/docs/f.txt", "newer");
        // The installed file gets 1600000000, later than the member's 1500000000. Without that
        // difference the question would not come up.
        struct timespec t[2] = {{0, UTIME_OMIT}, {fileSystemTime(1600000000), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(at("docs/f.txt")).constData(), t, 0), 0);
        const QString p = package({{"docs/f.txt", "new", true, 1500000000}, {"docs/g.txt", "g"}});
        // An earlier round may have installed this file. It has to go, so that its presence
        // afterwards says whether this round went on past the question.
        QFile::remove(at("docs/g.txt"));
        q.asked.clear();
        q.newer = c.answer;
        const SupportPackages::Outcome o = SupportPackages(install).install({p}, q);
        EXPECT_EQ(readAll(at("docs/f.txt")), c.left);
        EXPECT_EQ(o.stopped, c.stopped);
        // No skips a single file and the next member is still installed; Cancel also gives up the
        // members that follow.
        EXPECT_EQ(QFileInfo::exists(at("docs/g.txt")), !c.stopped);
        // value() returns an empty string for a missing index, so a question that was not asked
        // fails the comparison instead of ending the program.
        EXPECT_EQ(q.asked.value(0), "newer " + at("docs/f.txt"));
        if (c.stopped) {
            EXPECT_EQ(q.asked.value(1), "Package Installation: Installation Cancelled");
        }
    }
}

TEST_F(Packages, AFileThatCannotBeWrittenAsksWhetherToGoOn)
{
    QDir().mkpath(at("docs/d.txt"));  // a directory where the file goes, older than the member
    // The member's time of 2000000000 is later than the directory's, so the question about newer
    // files does not come first and the attempt to write is reached.
    const QString p = package({{"docs/d.txt", "d", true, 2000000000}, {"docs/e.txt", "e"}});
    q.onError = PackageQuestions::Ok;
    // The package counts as done although one member could not be written, because the user chose
    // to go on.
    EXPECT_EQ(SupportPackages(install).install({p}, q).done, 1);
    EXPECT_EQ(q.asked, QStringList{"error Cannot create " + at("docs/d.txt") + " for writing"});
    EXPECT_EQ(readAll(at("docs/e.txt")), "e");

    // The first run installed this file; left in place it would hide whether the second run
    // stopped before it.
    QFile::remove(at("docs/e.txt"));
    q.asked.clear();
    q.onError = PackageQuestions::Cancel;
    const SupportPackages::Outcome o = SupportPackages(install).install({p}, q);
    EXPECT_TRUE(o.stopped);
    // The closing message says Failed after an error, but Cancelled when the user declines to
    // overwrite a file.
    EXPECT_EQ(q.asked.value(1), "Package Installation: Installation Failed");
    EXPECT_FALSE(QFileInfo::exists(at("docs/e.txt")));
}

TEST_F(Packages, MasterListErrors)
{
    struct Case {
        const char* list;  // the text of targets/project_templates.xml; null: missing
        const char* message;
    } cases[] = {{nullptr, "Cannot access "}, {"<projects", "Failed to load xml file "}, {"<other/>", "Failed to find xml tag projects"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts each round without the list, which SetUp or the round before has left. The case
        // with the null text then stays that way.
        QFile::remove(at("targets/project_templates.xml"));
        if (c.list)
            files.put("install/targets/project_templates.xml", c.list);
        // The name matches the pattern of a project list, so installing it leads to the master
        // list and its error.
        const QString p = package({{"targets/x/project_templates.xml", "<projects/>"}});
        q.asked.clear();
        q.onError = PackageQuestions::Cancel;
        EXPECT_TRUE(SupportPackages(install).install({p}, q).stopped);
        // The error and the closing message, no more: after Cancel no further question may follow.
        ASSERT_EQ(q.asked.size(), 2);
        // Only the beginning is compared; the rest of the message may carry the path or further
        // detail.
        EXPECT_TRUE(q.asked[0].startsWith(QString("error ") + c.message)) << q.asked[0].toStdString();
        EXPECT_EQ(q.asked[1], "Install Package: Installation Failed");
    }
}

TEST_F(Packages, RemoveDeletesAndUnregistersAndToleratesWhatIsGone)
{
    const QString p = package({{"samples/abc/samples.xml", "<examples/>"}, {"packages/abc_package.xml", "<package/>"}});
    SupportPackages packages(install);
    packages.install({p}, q);
    // The package file is read again to learn which members to delete, so removal needs the
    // package itself and not just the installation.
    EXPECT_EQ(packages.remove({p}, q).done, 1);
    EXPECT_FALSE(QFileInfo::exists(at("samples/abc/samples.xml")));
    // The list file itself stays, with no include left in it.
    EXPECT_EQ(includes("samples/samples.xml"), QStringList());
    EXPECT_EQ(includes("packages/installed_packages.xml"), QStringList());
    EXPECT_TRUE(QFileInfo(at("samples/abc")).isDir());  // directories stay
    // The files and includes are already gone, yet the package counts as done and no error is
    // raised, so a removal may be repeated.
    EXPECT_EQ(packages.remove({p}, q).done, 1);
    EXPECT_EQ(q.asked, QStringList());
}

// ---- pages

class PackagePages : public Packages {
protected:
    // Valid only after SetUp, which creates the object.
    PackagesPageCache& cache() { return *pages; }
    void SetUp() override
    {
        // Must come first: it sets the installation path that the cache is built with. That is
        // also why the cache is held by pointer and not made together with the fixture.
        Packages::SetUp();
        pages = std::make_unique<PackagesPageCache>(install);
    }
    std::unique_ptr<PackagesPageCache> pages;
};

// The index ends with this paragraph whether or not there are packages.
const char kHint[] = "<p>To install a support package click <b>Tools > Install Package</b>, select the package file "
                     "you wish to install using the file browser and then click <b>Install</b>.</p>";

TEST_F(PackagePages, WithoutPackagesTheIndexSaysSo)
{
    EXPECT_EQ(cache().page("Installed Packages"),
              QString("<p>There are no packages currently installed.</p>") + kHint);
    // An unknown title gives an empty page, not a message.
    EXPECT_EQ(cache().page("Nothing"), "");
}

TEST_F(PackagePages, TitlesAreMadeUpAndEscapedDescriptionsStayHtml)
{
    // The first three packages have no title, so one is made from their attributes: Acme and
    // XYZ-Board give a board title, TI with the board name Target gives TI Target Board, and TI
    // with MSP430 gives a CPU title. The fourth brings its own title with markup characters and
    // mixes loose files with a group.
    const QString p = package(
        {{"packages/a_package.xml", "<package board_manufacturer=\"Acme\" board_name=\"XYZ-Board\"/>"},
         {"packages/b_package.xml", "<package cpu_manufacturer=\"TI\" board_name=\"Target\" version=\"1&amp;2\"/>"},
         {"packages/c_package.xml", "<package cpu_manufacturer=\"TI\" cpu_family=\"MSP430\"/>"},
         {"packages/d_package.xml",
          "<package title=\"&lt;b&gt;x\" description=\"An &lt;i&gt;HTML&lt;/i&gt; text\">"
          "<file file_name=\"$(Nowhere)/s.kvp\" title=\"Demo\"/><file file_name=\"/m.html\" title=\"M\"/>"
          "<file file_name=\"/o.txt\" title=\"O\"/><group title=\"Boards\"><file file_name=\"/b.pdf\" title=\"B\"/>"
          "</group><file file_name=\"/z.txt\" title=\"Z &amp; Z\"/></package>"}});
    SupportPackages(install).install({p}, q);
    const QString index = cache().page("Installed Packages");
    EXPECT_TRUE(index.contains(">Acme XYZ-Board Support Package</a>")) << index.toStdString();
    // The version is read from the XML as 1&2 and must be escaped again on its way into the page.
    EXPECT_TRUE(index.contains(">TI Target Board Support Package</a></td><td>1&amp;2</td>"));
    EXPECT_TRUE(index.contains(">TI MSP430 CPU Support Package</a>"));
    // The title is escaped both in the link and in its text, while the page itself is asked for by
    // the unescaped title, as further down.
    EXPECT_TRUE(index.contains("<a href=\"dynamic:\\\\packages\\&lt;b&gt;x\">&lt;b&gt;x</a>"));
    EXPECT_TRUE(index.endsWith(QString("</table>") + kHint));
    // Without a description one is made up from the same names. A board's text mentions example
    // programs, a CPU's does not.
    EXPECT_EQ(cache().page("Acme XYZ-Board Support Package"),
              "<p>This package contains project templates, system files and example programs for the "
              "<b>Acme XYZ-Board</b>.</p>");
    EXPECT_EQ(cache().page("TI MSP430 CPU Support Package"),
              "<p>This package contains project templates and system files for the <b>TI MSP430</b>.</p>");
    const QString table = "<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\"><td><b>";
    // The group's table comes first, and z.txt, which follows the group in the package, is listed
    // in it. The files before the group are sorted by extension into tables of their own: .html
    // under Documentation, .kvp under Solution Files and .txt under Other Files. The description
    // goes in as HTML, titles are escaped, and a macro that cannot be resolved stays in the link
    // as written.
    EXPECT_EQ(cache().page("<b>x"),
              "<p>An <i>HTML</i> text</p>" + table + "Boards</b></td></tr><tr><td><a href=\"file:///b.pdf\">B</a></td></tr>"
              "<tr><td><a href=\"file:///z.txt\">Z &amp; Z</a></td></tr></table>" +
              table + "Documentation</b></td></tr><tr><td><a href=\"file:///m.html\">M</a></td></tr></table>" + table +
              "Solution Files</b></td></tr><tr><td><a href=\"file://$(Nowhere)/s.kvp\">Demo</a></td></tr></table>" +
              table + "Other Files</b></td></tr><tr><td><a href=\"file:///o.txt\">O</a></td></tr></table>");

    // A later request comes from the cache until it is invalidated.
    QFile::remove(at("packages/installed_packages.xml"));
    EXPECT_EQ(cache().page("Installed Packages"), index);
    cache().invalidate();
    EXPECT_TRUE(cache().page("Installed Packages").startsWith("<p>There are no packages"));
}

TEST(PackagesPage, TakesTheTitleFromThePathOfPackagesUrls)
{
    // The starting values show whether a refused URL leaves the caller's title alone.
    QString title = "kept", html = "kept";
    EXPECT_FALSE(packagesPage(QUrl("dynamic://other/x"), title, html));
    EXPECT_EQ(title, "kept");
    // An empty title after the slash stands for the index.
    EXPECT_TRUE(packagesPage(QUrl("dynamic://packages/"), title, html));
    EXPECT_EQ(title, "Installed Packages");
    // The slash before the title is dropped. The result is true for an unknown title as well: it
    // says that the URL belongs to these pages, not that a page was found, and the empty html
    // tells the rest.
    EXPECT_TRUE(packagesPage(QUrl("dynamic://packages/Some Title"), title, html));
    EXPECT_EQ(title, "Some Title");
    EXPECT_EQ(html, "");
}

}  // namespace
