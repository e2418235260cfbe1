// The Setup program itself on a real X server, driven with the keyboard and mouse through xdotool:
// a user installs from a medium staged from the build tree and removes the product with the
// installed uninstaller; root installs under the root prefix with the adapters' access rule; a
// second Setup raises the first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QXmlStreamReader>

#include "core/base/childprocess.h"
#include "installer/installconfiguration.h"
#include "installer/keyfile.h"
#include "installer/testsupport/setupprogram.h"
#include "testsupport/guitest.h"

namespace {

using namespace installtest;

ChildResult run(const std::vector<std::string>& words)
{
    ChildOptions options;
    options.output = ChildOptions::Capture;
    options.error = ChildOptions::ToOutput;
    return runChild(words, options);
}

std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QStringList snapshot(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << f.filePath() + " " + QString::number(f.size()) + " " + QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

// Whether the first window lies above the second (ids as xdotool gives them).
bool isAbove(const QString& first, const QString& second)
{
    QProcess p;
    p.start("xwininfo", {"-root", "-children"});
    if (!p.waitForFinished(5000))
        return false;
    // The root's children, top first.
    qsizetype a = -1, b = -1, line = 0;
    for (const QByteArray& text : p.readAllStandardOutput().split('\n')) {
        const QByteArray id = text.trimmed().split(' ').value(0);
        bool ok = false;
        const qulonglong value = id.toULongLong(&ok, 16);
        if (ok && value == first.toULongLong())
            a = line;
        if (ok && value == second.toULongLong())
            b = line;
        ++line;
    }
    return a >= 0 && b >= 0 && a < b;
}

class SetupProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        ASSERT_TRUE(xdotool({"version"})) << "xdotool is not installed";
        ASSERT_TRUE(setupWindows().isEmpty()) << "a Setup window is left from before";
    }

    // The wizard's window, focused.
    QString wizardWindow()
    {
        const QStringList windows = waitForWindows(1);
        if (windows.isEmpty())
            return QString();
        xdotool({"windowfocus", "--sync", windows.first()});
        QTest::qWait(150);
        return windows.first();
    }
    void key(const QString& name)
    {
        ASSERT_TRUE(xdotool({"key", "--delay", "60", name}));
        QTest::qWait(250);
    }
    // A click at a point of the wizard (it has a fixed size, so its buttons stay where they are).
    void click(const QString& window, int x, int y)
    {
        // Without --sync: it waits for a move that never comes when the pointer is there already.
        ASSERT_TRUE(xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)}));
        QTest::qWait(100);
        ASSERT_TRUE(xdotool({"click", "1"}));
        QTest::qWait(250);
    }
    static constexpr int kNextX = 347, kButtonsY = 333;

    // Pages 1, 18 (accepted), 2, 3, 4 and 10; then the installation and the completion page.
    void walkInstallation(const QString& window)
    {
        key("Return");          // Welcome: Next
        key("alt+a");           // License Agreement: I accept
        click(window, kNextX, kButtonsY);
        key("Return");          // Choose Destination Location
        key("Return");          // Select Program Folder
        key("Return");          // Associate Files
        key("Return");          // Start Installation: Install
    }
    bool waitForFile(const QString& path, int timeoutMs = 30000)
    {
        return guitest::waitFor([&] { return QFileInfo::exists(path); }, timeoutMs);
    }

    Sandbox sandbox;
};

TEST_F(SetupProgramTest, AUserInstallsFromTheMediumAndTheUninstallerTakesItAllAway)
{
    stageRealMedium(sandbox);
    // *.kvp had a handler before: it gets the type back after the removal.
    writeText(sandbox.path("shared/applications/other.desktop"), "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n");
    writeText(sandbox.path("config/mimeapps.list"),
              "[Default Applications]\napplication/x-orvanta-for-msp430-project-file=other.desktop\n");
    SetupEnvironment environment(sandbox, true);
    const QString home = sandbox.path("home");
    const QString dest = home + "/.local/opt/Brackwen Associates Limited/Orvanta for MSP430 1.4";
    {
        SetupProcess setup(sandbox.path("medium/Setup"), {}, sandbox.path("tmp"), true);
        const QString window = wizardWindow();
        ASSERT_FALSE(window.isEmpty()) << "no Setup window";
        walkInstallation(window);
        ASSERT_TRUE(waitForFile(dest + "/bin/IConf.xml"));
        QTest::qWait(300);
        key("Return");  // Installation Complete: Finish
        EXPECT_EQ(setup.wait(), 0);
    }
    // Each medium folder is in the destination; bin also holds the uninstaller and the state file.
    for (const QString& folder : kMediumFolders) {
        const ChildResult diff = run({"diff", "-r", bytes(sandbox.path("medium/") + folder), bytes(dest + "/" + folder)});
        if (folder == "bin")
            EXPECT_EQ(QString::fromStdString(diff.output).split('\n', Qt::SkipEmptyParts),
                      (QStringList{"Only in " + dest + "/bin: IConf.xml", "Only in " + dest + "/bin: uninstall"}));
        else
            EXPECT_EQ(diff.status, 0) << folder.toStdString() << ": " << diff.output;
    }
    // The state file is XML, its items in the product tree's order.
    const ChildResult lint = run({"xmllint", "--noout", bytes(dest + "/bin/IConf.xml")});
    EXPECT_EQ(lint.status, 0) << lint.output;
    QStringList tags;
    QXmlStreamReader xml(readAll(dest + "/bin/IConf.xml"));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() != QLatin1String("configuration"))
            tags << xml.name().toString();
    Sandbox::identify(sandbox.path("medium"));
    KelvaneInstallerConfigurationList product;
    QList<InstallConfigurationItem*> items;
    product.collectItems("InstallConfigurationItem", items);
    QStringList expected;
    for (InstallConfigurationItem* item : items)
        expected << item->metaObject()->className();
    EXPECT_EQ(tags, expected);

    KeyFile settings;
    ASSERT_TRUE(settings.load(sandbox.path("config/Brackwen Associates Limited/Orvanta for MSP430.conf")));
    const QString group = "Brackwen Associates Limited/Orvanta for MSP430/Installer/1.4";
    EXPECT_EQ(settings.value(group, "DestDir"), dest);
    EXPECT_EQ(settings.value(group, "SrcDir"), sandbox.path("medium"));
    EXPECT_EQ(settings.value(group, "ProgramFolderDir"), "Brackwen Associates Limited/Orvanta for MSP430 1.4");

    // Every entry passes desktop-file-validate; the menu entry and the handler start the IDE.
    const QString apps = sandbox.path("data/applications");
    const QStringList entries = QDir(apps).entryList({"brackwen-*.desktop"});
    EXPECT_EQ(entries.size(), 3) << entries.join(' ').toStdString();
    for (const QString& e : entries + QDir(sandbox.path("data/desktop-directories")).entryList({"*.directory"})) {
        const QString path = QFileInfo::exists(apps + "/" + e) ? apps + "/" + e : sandbox.path("data/desktop-directories/") + e;
        const ChildResult check = run({"desktop-file-validate", bytes(path)});
        EXPECT_EQ(check.status, 0) << e.toStdString() << ": " << check.output;
        EXPECT_EQ(check.output.find("error"), std::string::npos) << check.output;
    }
    for (const char* entry : {"brackwen-Kelvane.desktop", "brackwen-orvanta-for-msp430-project-file.desktop"}) {
        KeyFile desktop;
        desktop.load(apps + "/" + entry);
        QStringList exec;
        ASSERT_TRUE(parseDesktopExec(desktop.value("Desktop Entry", "Exec"), exec));
        EXPECT_EQ(exec.value(0), dest + "/bin/kelvane") << entry;
    }
    // update-mime-database over the tree maps *.kvp to the type.
    ASSERT_EQ(run({"update-mime-database", bytes(sandbox.path("data/mime"))}).status, 0);
    EXPECT_TRUE(readAll(sandbox.path("data/mime/globs2")).contains(":application/x-orvanta-for-msp430-project-file:*.kvp"));
    EXPECT_TRUE(readAll(sandbox.path("config/mimeapps.list")).contains("=brackwen-orvanta-for-msp430-project-file.desktop"));

    // A second installation asks nothing and changes nothing.
    const QStringList before = snapshot(dest);
    {
        SetupProcess setup(sandbox.path("medium/Setup"), {}, sandbox.path("tmp"), true);
        const QString window = wizardWindow();
        ASSERT_FALSE(window.isEmpty());
        walkInstallation(window);
        ASSERT_TRUE(guitest::waitFor([] { return setupWindows().size() == 1; }, 5000));
        QTest::qWait(1500);
        EXPECT_EQ(setupWindows().size(), 1) << "a question was asked";
        key("Return");
        EXPECT_EQ(setup.wait(), 0);
    }
    EXPECT_EQ(snapshot(dest).filter(QRegularExpression("^(?!.*IConf.xml)")),
              before.filter(QRegularExpression("^(?!.*IConf.xml)")));

    // The installed uninstaller removes it all, gives *.kvp back and leaves the parent folders.
    {
        SetupProcess uninstall(dest + "/bin/uninstall", {}, home, true);
        ASSERT_FALSE(wizardWindow().isEmpty());
        key("Return");  // Start Removal: Remove
        ASSERT_TRUE(guitest::waitFor([&] { return !QFileInfo::exists(dest + "/include"); }, 30000));
        QTest::qWait(500);
        key("Return");  // Uninstall Complete: Finish
        EXPECT_EQ(uninstall.wait(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/opt/Brackwen Associates Limited"));
    EXPECT_TRUE(QDir(apps).entryList({"brackwen-*"}).isEmpty());
    EXPECT_TRUE(QDir(sandbox.path("data/mime/packages")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(readAll(sandbox.path("config/mimeapps.list")),
              "[Default Applications]\napplication/x-orvanta-for-msp430-project-file=other.desktop\n");
    EXPECT_FALSE(QFileInfo::exists(sandbox.path("config/Brackwen Associates Limited")));
}

TEST_F(SetupProgramTest, RootInstallsTheAccessRuleUnderThePrefixAndKeepsOneItMayNotReplace)
{
    if (!installsystem::isSystemScope())
        GTEST_SKIP() << "a system install is root's";
    stageRealMedium(sandbox);
    SetupEnvironment environment(sandbox, false);
    ::setenv(installsystem::kRootPrefixVariable, QFile::encodeName(sandbox.path("root")).constData(), 1);
    const QString root = sandbox.path("root");
    const QString dest = root + "/opt/Brackwen Associates Limited/Orvanta for MSP430 1.4";
    const QString rule = root + "/etc/udev/rules.d/" + kDeviceRuleFile;
    {
        SetupProcess setup(sandbox.path("medium/Setup"), {}, sandbox.path("tmp"), false);
        const QString window = wizardWindow();
        ASSERT_FALSE(window.isEmpty());
        walkInstallation(window);
        ASSERT_TRUE(waitForFile(dest + "/bin/IConf.xml"));
        QTest::qWait(300);
        key("Return");
        EXPECT_EQ(setup.wait(), 0);
    }
    EXPECT_EQ(readAll(rule), readAll(sandbox.path("medium/bin/") + kDeviceRuleFile));
    EXPECT_EQ(readAll(root + "/etc/modules-load.d/brackwen-msp430-fet.conf"), "# MSP430 FET Debug Interface 1.1\nppdev\n");
    EXPECT_TRUE(sandbox.toolCalls().isEmpty()) << "a staged install starts nothing on this system";
    EXPECT_TRUE(QFileInfo::exists(root + "/usr/local/share/applications/brackwen-Kelvane.desktop"));
    EXPECT_TRUE(QFileInfo::exists(root + "/etc/xdg/Brackwen Associates Limited/Orvanta for MSP430.conf"));

    // Another rule under the name: the question, answered No (its default), keeps it.
    writeText(rule, "# another program's rule\n");
    {
        SetupProcess setup(sandbox.path("medium/Setup"), {}, sandbox.path("tmp"), false);
        const QString window = wizardWindow();
        ASSERT_FALSE(window.isEmpty());
        walkInstallation(window);
        ASSERT_EQ(waitForWindows(2).size(), 2) << "Driver already installed was not asked";
        QTest::qWait(300);
        key("Return");  // No
        ASSERT_TRUE(guitest::waitFor([] { return setupWindows().size() == 1; }));
        QTest::qWait(1500);
        wizardWindow();
        key("Return");  // Finish
        EXPECT_EQ(setup.wait(), 0);
    }
    EXPECT_EQ(readAll(rule), "# another program's rule\n");
    // The kept rule outlives the removal.
    {
        SetupProcess uninstall(dest + "/bin/uninstall", {}, sandbox.path("tmp"), false);
        ASSERT_FALSE(wizardWindow().isEmpty());
        key("Return");
        ASSERT_TRUE(guitest::waitFor([&] { return !QFileInfo::exists(dest + "/include"); }, 30000));
        QTest::qWait(500);
        key("Return");
        EXPECT_EQ(uninstall.wait(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_EQ(readAll(rule), "# another program's rule\n");
    EXPECT_TRUE(QFileInfo::exists(root + "/opt"));
}

TEST_F(SetupProgramTest, ASecondSetupRaisesTheFirstAndEnds)
{
    stageRealMedium(sandbox);
    SetupEnvironment environment(sandbox, false);
    SetupProcess first(sandbox.path("medium/Setup"), {}, sandbox.path("tmp"), false);
    const QString window = wizardWindow();
    ASSERT_FALSE(window.isEmpty());
    // Another window takes the focus; the second start gives it back to the first Setup.
    QWidget other;
    other.setWindowTitle("other");
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const QString otherId = QString::number(other.winId());
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", otherId}));
    ASSERT_TRUE(guitest::waitFor([&] { return xdotool({"getwindowfocus"}).value_or("") == otherId; }));
    ASSERT_TRUE(isAbove(otherId, window));
    QElapsedTimer clock;
    clock.start();
    SetupProcess second(sandbox.path("medium/Setup"), {}, sandbox.path("tmp"), false);
    EXPECT_EQ(second.wait(10000), 0);
    EXPECT_LT(clock.elapsed(), 6000);
    // Raised above the other window (without a window manager the server keeps the focus where the
    // last explicit change put it).
    EXPECT_TRUE(guitest::waitFor([&] { return isAbove(window, otherId); })) << "the first Setup was not raised";
    EXPECT_EQ(setupWindows().size(), 1);
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
    // The first ends as a user ends it: Cancel, then Yes.
    click(window, 450, kButtonsY);
    ASSERT_EQ(waitForWindows(2).size(), 2);
    key("Return");
    EXPECT_EQ(first.wait(), 1) << "a cancelled installation is a failure";
}

// The IDE as installed from a medium that carries the real program, its layout file and help: a
// user starts it from DestDir, sees its main window and leaves it by File > Exit.
TEST_F(SetupProgramTest, TheInstalledIdeStartsAndShowsItsMainWindow)
{
    stageRealMedium(sandbox);
    const QString medium = sandbox.path("medium");
    for (const char* file : {"bin/kelvane", "bin/varnel.xml"}) {
        QFile::remove(medium + "/" + file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_BINARY_DIR "/") + file, medium + "/" + file)) << file;
    }
    for (const QString& page : QDir(QStringLiteral(KV_BINARY_DIR "/html")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_BINARY_DIR "/html/") + page, medium + "/html/" + page));
    SetupEnvironment environment(sandbox, true);
    const QString home = sandbox.path("home");
    const QString dest = home + "/.local/opt/Brackwen Associates Limited/Orvanta for MSP430 1.4";
    {
        SetupProcess setup(medium + "/Setup", {}, sandbox.path("tmp"), true);
        const QString window = wizardWindow();
        ASSERT_FALSE(window.isEmpty()) << "no Setup window";
        walkInstallation(window);
        ASSERT_TRUE(waitForFile(dest + "/bin/IConf.xml", 60000));
        QTest::qWait(300);
        key("Return");  // Installation Complete: Finish
        ASSERT_EQ(setup.wait(), 0);
    }
    ASSERT_TRUE(QFileInfo(dest + "/bin/kelvane").isExecutable());
    // The help set the build prepared, the user guide, is installed as it is.
    EXPECT_TRUE(QFileInfo::exists(dest + "/html/getting_started.htm"));
    for (const QString& page : QDir(QStringLiteral(KV_BINARY_DIR "/html")).entryList(QDir::Files))
        EXPECT_EQ(readAll(dest + "/html/" + page), readAll(QStringLiteral(KV_BINARY_DIR "/html/") + page))
            << page.toStdString();

    const char* const ideWindow = "^Kelvane for MSP430( |$)";
    const auto ideWindows = [ideWindow] {
        const auto out = xdotool({"search", "--onlyvisible", "--name", ideWindow}, 5000);
        return out ? out->split('\n', Qt::SkipEmptyParts) : QStringList();
    };
    const QString log = sandbox.path("state/kelvane/kelvane.log");
    SetupProcess ide(dest + "/bin/kelvane", {}, home, true);
    ASSERT_TRUE(guitest::waitFor([&] { return ideWindows().size() == 1 && readAll(log).contains("info: kelvane: running\n"); },
                                 30000))
        << readAll(log).toStdString();
    EXPECT_FALSE(readAll(log).contains("GUIBuilder")) << readAll(log).toStdString();
    const QString window = ideWindows().first();
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
    key("alt+f");  // File
    key("x");      // Exit
    EXPECT_EQ(ide.wait(15000), 0);
    EXPECT_TRUE(ideWindows().isEmpty());
}

}  // namespace
