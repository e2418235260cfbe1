// The desktop's files: key files kept as they were read, Exec lines, the settings key, the menu
// entries, the .kvp association and the adapters' access rule.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/base/childprocess.h"
#include "installer/installconfiguration.h"
#include "installer/installdriveritem.h"
#include "installer/installexceptions.h"
#include "installer/installsystemitems.h"
#include "installer/keyfile.h"
#include "installer/testsupport/sandbox.h"
#include "testsupport/guitest.h"
#include "testsupport/unprivileged.h"

namespace {

using installtest::ModeApplication;
using installtest::readAll;
using installtest::writeText;
using B = InstallCheckMessageBox;
using Item = InstallConfigurationItem;

// desktop-file-validate's verdict: empty when it accepts the file.
QString validate(const QString& path)
{
    // Errors are folded into the captured output, so one string holds all that the tool said.
    ChildOptions options;
    options.output = ChildOptions::Capture;
    options.error = ChildOptions::ToOutput;
    const ChildResult r = runChild({"desktop-file-validate", QFile::encodeName(path).toStdString()}, options);
    // A zero status alone is not enough: the word "error" anywhere in the output also counts as a
    // refusal, while warnings and hints pass.
    if (r.status == 0 && r.output.find("error") == std::string::npos)
        return QString();
    // The status is added even when the tool printed nothing, so a refusal can never look like the
    // empty string that means acceptance.
    return QString::fromStdString(r.output) + " status " + QString::number(r.status);
}

TEST(KeyFileTest, ReadingAndWritingBackChangesNothing)
{
    // The inputs are what a tidy parser would normalise: no bytes at all, a last line without a
    // newline, blanks around a group or a key, a line without "=", an empty key, a key before any
    // group, CRLF endings and bytes that are not UTF-8. All of it has to come back byte for byte,
    // because the files edited this way belong to other programs too.
    const QByteArray inputs[] = {
        "",
        "[Default Applications]\ntext/plain=a.desktop;\n",
        "# comment\n\n[A]\nk = v \nName[de]=Ü\n  [B]  \nbroken line\n=novalue\nx=1",
        "no group=here\r\n[G]\r\nk=v\r\n",
        QByteArray("[\xff\xfe]\nk=\xe9\n"),
    };
    for (const QByteArray& in : inputs) {
        KeyFile f;
        f.parse(in);
        EXPECT_EQ(f.toBytes(), in) << in.toStdString();
    }
    KeyFile f;
    f.parse("# comment\n\n[A]\nk = v \nName[de]=\xc3\x9c\n[B]\nx=1\n");
    // Blanks before the value are dropped and those after it are kept: "k = v " gives "v ".
    EXPECT_EQ(f.value("A", "k"), "v ");
    EXPECT_EQ(f.value("A", "Name[de]"), QString::fromUtf8("\xc3\x9c"));
    // A missing key gives a null string, which lets callers tell it from a key with an empty
    // value.
    EXPECT_TRUE(f.value("A", "missing").isNull());
    f.setValue("A", "new", "1");
    // Setting a key in an unknown group creates the group at the end, with a blank line in front
    // of it. A new key in a known group goes below that group's last key, as new=1 does in [A].
    f.setValue("C", "c", "2");
    EXPECT_TRUE(f.remove("B", "x"));
    // Removing x left [B] without keys, and only then may its heading go.
    f.removeGroupIfEmpty("B");
    EXPECT_EQ(f.toBytes(), "# comment\n\n[A]\nk = v \nName[de]=\xc3\x9c\nnew=1\n\n[C]\nc=2\n");
}

TEST(KeyFileTest, ValuesAndExecLinesSurviveTheirEscapes)
{
    // Each value is one that a plain line would damage: a blank in front is lost on reading, a
    // newline would end the line, and a backslash would be taken for the start of an escape.
    const QString values[] = {" lead", "a\\b", "line\nbreak\ttab", "trail ", "", "%f"};
    for (const QString& v : values)
        EXPECT_EQ(KeyFile::unescape(KeyFile::escape(v)), v) << v.toStdString();
    // Only the blank in front is written as \s; the one between a and b needs no escape.
    EXPECT_EQ(KeyFile::escape(" a b"), "\\sa b");

    // Arguments with the characters that an Exec line treats specially: blanks, quotes, the dollar
    // sign, backslash, backquote and percent sign, and an empty argument, which must not vanish.
    const QStringList vectors[] = {
        {"/opt/Brackwen Associates Limited/Orvanta for MSP430 1.4/bin/kelvane", "%f"},
        {"/p/a\"b", "$HOME", "back\\slash", "50%", "`x`", "plain", ""},
    };
    for (const QStringList& argv : vectors) {
        // The second parameter names the arguments that are field codes and are written as they
        // stand. Percent signs elsewhere are doubled, so "50%" is written with two and read back
        // with one.
        const QString exec = desktopExecLine(argv, {"%f"});
        QStringList back;
        ASSERT_TRUE(parseDesktopExec(exec, back)) << exec.toStdString();
        EXPECT_EQ(back, argv) << exec.toStdString();
    }
    EXPECT_EQ(desktopExecLine({"/a b/c", "%f"}, {"%f"}), "\"/a b/c\" %f");
    EXPECT_EQ(desktopExecLine({"100%"}), "100%%");
    QStringList broken;
    // A quote that is never closed makes the whole line unreadable, and the parser says so by
    // returning false.
    EXPECT_FALSE(parseDesktopExec("\"open", broken));
    EXPECT_EQ(desktopIdPart("Orvanta for MSP430 Project File", true), "orvanta-for-msp430-project-file");
}

class Desktop : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each starts in its own sandbox. As a member
    // of the base class it is constructed before the members of derived fixtures, so their product
    // list is only built once the sandbox is in place.
    installtest::Sandbox sandbox;
};

TEST_F(Desktop, ASettingsKeyIsAGroupOfTheSettingsFile)
{
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Remove);
    // The key's path is expanded and becomes one group heading:
    // "$(ProductRegKey)/Installer/$(Version)" turns into "Brackwen Associates Limited/Orvanta for
    // MSP430/Installer/1.4".
    InstallSettingKeyConfigurationItem key("$(ProductRegKey)/Installer/$(Version)", &list, "Installer Settings", QString());
    // A key knows only the value names declared here. The two calls with "Other" further down
    // throw for that reason, on writing as well as on reading.
    key.addValueName("DestDir");
    key.addValueName("SrcDir");
    InstallSettingKeyConfigurationItem other("Uninstall/$(Product)", &list, "other", QString());
    other.addValueName("DisplayName");
    const QString file = InstallSettingKeyConfigurationItem::settingsFile();
    EXPECT_EQ(file, installsystem::settingsDirectory() + "/Brackwen Associates Limited/Orvanta for MSP430.conf");
    // Macros are expanded before the value is written, so the file holds the destination folder
    // itself and still makes sense without the macro table.
    key.setValue("DestDir", "$(DestDir)");
    other.setValue("DisplayName", "$(Product)");
    EXPECT_TRUE(readAll(file).contains("[Brackwen Associates Limited/Orvanta for MSP430/Installer/1.4]\nDestDir=" +
                                       sandbox.destination().toUtf8() + "\n"));
    EXPECT_EQ(key.value("DestDir", "x"), sandbox.destination());
    EXPECT_EQ(key.value("SrcDir", "$(Version)"), "1.4") << "the default, expanded";
    EXPECT_THROW(key.setValue("Other", "x"), InstallException);
    EXPECT_THROW(key.value("Other", "x"), InstallException);
    key.checkInstalled();
    // Two names are declared and only DestDir was written, one of two, so the key counts as partly
    // installed.
    EXPECT_EQ(key.installed(), Item::partiallyInstalled);

    // The state is set by hand because the check above left it at partly installed, and this part
    // is about removing a complete key.
    key.setInstalled(Item::fullyInstalled);
    ASSERT_TRUE(key.uninstall());
    EXPECT_FALSE(readAll(file).contains("Installer/1.4"));
    other.setInstalled(Item::fullyInstalled);
    ASSERT_TRUE(other.uninstall());
    // Both keys share the file. It stays while the other key's group is in it; removing the last
    // group takes the file and the company's folder along, but not the settings folder above them,
    // which is the user's.
    EXPECT_FALSE(QFileInfo::exists(file)) << "nothing of ours left in it";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(installsystem::settingsDirectory()));
}

TEST_F(Desktop, ASettingsWriteThatFailsIsAnError)
{
    InstallConfigurationList list;
    InstallSettingKeyConfigurationItem key("k", &list, "k", QString());
    key.addValueName("v");
    // The user's settings file, in a folder the user may not write.
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brackwen Associates Limited";
    writeText(folder + "/Orvanta for MSP430.conf", "");
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Run without privileges, since root may write into a folder whatever its mode bits say. The
    // callback's true comes back as status 0, its false as something else.
    const int status = testsupport::runUnprivileged([&] {
        ::unsetenv(installsystem::kRootPrefixVariable);  // a user's own install, not a staged one
        try {
            key.setValue("v", "x");
        } catch (const InstallException& e) {
            // Only the start of the message is compared, because the reason after the colon is the
            // system's own text. If nothing is thrown, the callback ends in false and the test
            // fails.
            return e.message.startsWith("Cannot write " + InstallSettingKeyConfigurationItem::settingsFile() + ": ");
        }
        return false;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Desktop, MenuEntriesAndTheirSubmenuComeAndGoTogether)
{
    KelvaneInstallerConfigurationList product;
    ModeApplication app(&product, InstallApplication::Typical);
    QList<Item*> shortcuts;
    product.collectItems("InstallShortcutConfigurationItem", shortcuts);
    ASSERT_EQ(shortcuts.size(), 2);
    // collectItems() yields the shortcuts in the order of the product's list, with the uninstaller
    // first. Both casts and the checks on file names below depend on that order.
    auto* uninstall = static_cast<InstallShortcutConfigurationItem*>(shortcuts[0]);
    auto* kelvane = static_cast<InstallShortcutConfigurationItem*>(shortcuts[1]);
    const QString apps = installsystem::applicationsDirectory();
    EXPECT_EQ(kelvane->shortcutPath(), apps + "/brackwen-Kelvane.desktop");
    EXPECT_EQ(uninstall->shortcutPath(), apps + "/brackwen-Uninstall-Orvanta-for-MSP430.desktop");
    for (Item* s : shortcuts)
        ASSERT_TRUE(s->install());

    const QString dest = sandbox.destination();
    KeyFile entry;
    entry.parse(readAll(kelvane->shortcutPath()));
    QStringList exec;
    ASSERT_TRUE(parseDesktopExec(entry.value("Desktop Entry", "Exec"), exec));
    // The path holds blanks and still has to come back as a single argument, with no field code
    // after it.
    EXPECT_EQ(exec, QStringList{dest + "/bin/kelvane"});
    EXPECT_EQ(entry.value("Desktop Entry", "Path"), dest + "/bin");
    EXPECT_EQ(entry.value("Desktop Entry", "Name"), "Kelvane");
    entry.parse(readAll(uninstall->shortcutPath()));
    ASSERT_TRUE(parseDesktopExec(entry.value("Desktop Entry", "Exec"), exec));
    EXPECT_EQ(exec, (QStringList{dest + "/bin/uninstall", "-remove"}));
    for (const QString& f : {kelvane->shortcutPath(), uninstall->shortcutPath(), kelvane->directoryFile(0),
                             kelvane->directoryFile(1)})
        EXPECT_EQ(validate(f), QString()) << f.toStdString();

    // One merged menu for the program folder, its two levels named by .directory entries.
    EXPECT_EQ(kelvane->menuFile(), uninstall->menuFile());
    const QByteArray menu = readAll(kelvane->menuFile());
    EXPECT_TRUE(menu.contains("<Name>Brackwen Associates Limited</Name>")) << menu.toStdString();
    EXPECT_TRUE(menu.contains("<Name>Orvanta for MSP430 1.4</Name>"));
    EXPECT_TRUE(menu.contains("<Filename>brackwen-Kelvane.desktop</Filename>"));
    EXPECT_TRUE(menu.contains("<Filename>brackwen-Uninstall-Orvanta-for-MSP430.desktop</Filename>"));
    ChildOptions quiet;
    quiet.output = ChildOptions::Null;
    quiet.error = ChildOptions::Capture;
    // Checks only that the menu is well-formed XML. What xmllint complains of is captured and
    // shown if the check fails.
    const ChildResult lint = runChild({"xmllint", "--noout", QFile::encodeName(kelvane->menuFile()).toStdString()}, quiet);
    EXPECT_EQ(lint.status, 0) << lint.error;

    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(kelvane->uninstall());
    // The first removal takes only its own entry out. The submenu and the .directory file that
    // names it are still needed by the uninstaller's entry, and go with that one.
    EXPECT_FALSE(readAll(kelvane->menuFile()).contains("Kelvane.desktop"));
    EXPECT_TRUE(QFileInfo::exists(kelvane->directoryFile(1)));
    ASSERT_TRUE(uninstall->uninstall());
    for (const QString& f : {kelvane->shortcutPath(), uninstall->shortcutPath(), kelvane->menuFile(),
                             kelvane->directoryFile(0), kelvane->directoryFile(1)})
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(apps)) << "the applications folder is the desktop's";
}

class Association : public Desktop {
protected:
    KelvaneInstallerConfigurationList product;
    InstallFileAssociationConfigurationItem* kvp = nullptr;
    // Runs before each test of the fixture. The item found here belongs to the product list, so
    // the pointer is good for as long as the fixture is. A failed assertion here keeps the test
    // body from running with a null pointer.
    void SetUp() override
    {
        QList<Item*> found;
        product.collectItems("InstallFileAssociationConfigurationItem", found);
        ASSERT_EQ(found.size(), 1);
        kvp = static_cast<InstallFileAssociationConfigurationItem*>(found[0]);
    }
    // Reads the file anew on each call, so the tests see what is on disk and not what the item
    // remembers. The result is null when the type has no default.
    QString defaultFor(const QString& type) const
    {
        KeyFile list;
        list.load(installsystem::mimeAppsListPath());
        return list.value("Default Applications", type);
    }
    // Plays the part of another program or the user choosing a handler. The file is loaded first
    // so that its other entries stay, and its folder is made because a fresh sandbox need not have
    // it. The function returns void because ASSERT_TRUE can only be used in such functions.
    void setDefault(const QString& id) const
    {
        KeyFile list;
        list.load(installsystem::mimeAppsListPath());
        list.setValue("Default Applications", kvp->mimeType(), id);
        QDir().mkpath(QFileInfo(installsystem::mimeAppsListPath()).absolutePath());
        ASSERT_TRUE(list.save(installsystem::mimeAppsListPath()));
    }
};

TEST_F(Association, KvpFilesGetATypeAndAHiddenHandlerMadeTheDefault)
{
    ModeApplication app(&product, InstallApplication::Typical);
    // The type is built from the association's name the way desktopIdPart() writes it: "Orvanta
    // for MSP430 Project File" gives "orvanta-for-msp430-project-file" after "application/x-".
    EXPECT_EQ(kvp->mimeType(), "application/x-orvanta-for-msp430-project-file");
    ASSERT_TRUE(kvp->install());
    const QByteArray package = readAll(kvp->packagePath());
    EXPECT_TRUE(package.contains("<mime-type type=\"application/x-orvanta-for-msp430-project-file\">"));
    EXPECT_TRUE(package.contains("<comment>Orvanta Project File</comment>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.kvp\"/>"));
    // update-mime-database ran over the tree: the glob maps to the type.
    EXPECT_TRUE(readAll(installsystem::mimeDirectory() + "/globs2").contains(":application/x-orvanta-for-msp430-project-file:*.kvp"));

    KeyFile entry;
    entry.parse(readAll(kvp->handlerPath()));
    // The handler must exist for files to open with it, but it stays out of the menus, where
    // Kelvane already has an entry.
    EXPECT_EQ(entry.value("Desktop Entry", "NoDisplay"), "true");
    EXPECT_EQ(entry.value("Desktop Entry", "Name"), "Open with Orvanta for MSP430 1.4");
    EXPECT_EQ(entry.value("Desktop Entry", "MimeType"), kvp->mimeType() + ";");
    QStringList exec;
    ASSERT_TRUE(parseDesktopExec(entry.value("Desktop Entry", "Exec"), exec));
    // The %f is left as a field code, to be replaced by the file being opened; a doubled percent
    // sign would pass it on as text.
    EXPECT_EQ(exec, (QStringList{sandbox.destination() + "/bin/kelvane", "%f"}));
    EXPECT_EQ(validate(kvp->handlerPath()), QString());
    EXPECT_EQ(defaultFor(kvp->mimeType()), kvp->handlerId());
    // No handler had the type before, so there is none to remember for the removal.
    EXPECT_TRUE(kvp->lastAssociationName().isNull());
    kvp->checkInstalled();
    EXPECT_EQ(kvp->installed(), Item::fullyInstalled);

    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(kvp->uninstall());
    EXPECT_FALSE(QFileInfo::exists(kvp->packagePath()));
    EXPECT_FALSE(QFileInfo::exists(kvp->handlerPath()));
    EXPECT_FALSE(QFileInfo::exists(installsystem::mimeAppsListPath())) << "it held nothing else";
    // The database has to be rebuilt after the package file is deleted, or the old glob would live
    // on in globs2.
    EXPECT_FALSE(readAll(installsystem::mimeDirectory() + "/globs2").contains("*.kvp"));
}

TEST_F(Association, RemovalGivesTheTypeBackToTheHandlerThatHadItWhileItExists)
{
    // Each row runs an installation and a removal. What decides the outcome is who has the type at
    // removal: our own handler gives it back to the former one if that still exists, and any other
    // handler keeps it.
    const struct {
        const char* what;
        bool formerExists;
        const char* takenOverBy;  // after the installation, or null
        QString expected;         // the default after removal; null: none
    } cases[] = {
        {"former handler still there", true, nullptr, "other.desktop;"},
        {"former handler gone", false, nullptr, QString()},
        {"another program took over", true, "third.desktop", "third.desktop"},
        {"installed twice", true, "reinstall", "other.desktop;"},
    };
    for (const auto& c : cases) {
        ModeApplication app(&product, InstallApplication::Typical);
        // A folder in which handlers are looked up, so that the item can find out whether the
        // former one still exists.
        const QString other = installsystem::applicationLookupDirectories().last() + "/other.desktop";
        writeText(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n");
        setDefault("other.desktop;");
        // All rows share one item, so the state left by the row before is reset; otherwise it
        // would carry over into this installation.
        kvp->setInstalled(Item::notInstalled);
        ASSERT_TRUE(kvp->install()) << c.what;
        // The former default is remembered exactly as it was written, with its semicolon, so that
        // removal can put the same text back.
        EXPECT_EQ(kvp->lastAssociationName(), "other.desktop;");
        // Deleted after the installation, so the name is already remembered. Its existence
        // therefore has to be looked up at removal, and a handler that is gone is not made the
        // default again.
        if (!c.formerExists)
            QFile::remove(other);
        // The conversion to QByteArray compares the text; two plain char pointers would be
        // compared by address.
        if (c.takenOverBy && QByteArray(c.takenOverBy) == "reinstall") {
            // Installed again over itself: the former owner is not forgotten.
            kvp->setLastAssociationName(QString());
            kvp->setInstalled(Item::notInstalled);
            ASSERT_TRUE(kvp->install());
            EXPECT_EQ(kvp->lastAssociationName(), "other.desktop;");
        } else if (c.takenOverBy) {
            // The default is now no longer ours, so removal must leave it: the row expects
            // third.desktop although other.desktop is still there.
            setDefault(c.takenOverBy);
        }
        app.setMode(InstallApplication::Remove);
        ASSERT_TRUE(kvp->uninstall()) << c.what;
        EXPECT_EQ(defaultFor(kvp->mimeType()), c.expected) << c.what;
        EXPECT_FALSE(QFileInfo::exists(kvp->handlerPath())) << c.what;
        // The next row starts with no list, so nothing from this one can pass for its result.
        QFile::remove(installsystem::mimeAppsListPath());
    }
}

TEST_F(Association, AFileOfAnotherProgramKeepsItsOtherLines)
{
    ModeApplication app(&product, InstallApplication::Typical);
    const QByteArray before = "# set by the desktop\n[Added Associations]\ntext/x-c=editor.desktop;\n\n"
                              "[Default Applications]\ntext/plain=editor.desktop\n";
    writeText(installsystem::mimeAppsListPath(), before);
    ASSERT_TRUE(kvp->install());
    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(kvp->uninstall());
    // The whole file is compared, not just its values: comment, blank line, the other group and
    // the order of lines must be as they were once our line has come and gone.
    EXPECT_EQ(readAll(installsystem::mimeAppsListPath()), before);
}

class Rule : public Desktop {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the rule pointer is never used
        // while it is null.
        if (!installsystem::isSystemScope())
            GTEST_SKIP() << "the access rule is a system install's";
        // The rule item reads its file from the bin folder of the destination. No archive is
        // installed in these tests, so the file is taken there from the staged medium.
        sandbox.stageMedium();
        for (const char* f : {"bin"})
            copyFile(sandbox.path("medium/") + f + "/" + kDeviceRuleFile,
                     sandbox.destination() + "/" + f + "/" + kDeviceRuleFile);
        QDir().mkpath(sandbox.destination() + "/bin");
        copyFile(sandbox.path("medium/bin/") + kDeviceRuleFile, sandbox.destination() + "/bin/" + kDeviceRuleFile);
        QList<Item*> found;
        product.collectItems("InstallNTDriverConfigurationItem", found);
        ASSERT_EQ(found.size(), 1);
        rule = static_cast<InstallNTDriverConfigurationItem*>(found[0]);
    }
    KelvaneInstallerConfigurationList product;
    InstallNTDriverConfigurationItem* rule = nullptr;
};

TEST_F(Rule, AStagedRuleAndPpdevEntryAreWrittenAndNothingIsStarted)
{
    ModeApplication app(&product, InstallApplication::Typical);
    EXPECT_EQ(rule->installedRule(), installsystem::osDirectory() + "/udev/rules.d/" + kDeviceRuleFile);
    ASSERT_TRUE(rule->install());
    // Compared with the file in the source tree, so the rule has to come through the medium and
    // the destination unchanged.
    EXPECT_EQ(readAll(rule->installedRule()), readAll(QStringLiteral(KV_SOURCE_DIR "/installer/medium/") + kDeviceRuleFile));
    EXPECT_TRUE(readAll(rule->installedRule()).contains("TAG+=\"uaccess\""));
    // The first line is a comment naming the driver; the second is the one module to load at
    // start.
    EXPECT_EQ(readAll(rule->modulesFile()), "# MSP430 FET Debug Interface 1.1\nppdev\n");
    EXPECT_EQ(rule->modulesFile(), installsystem::osDirectory() + "/modules-load.d/brackwen-msp430-fet.conf");
    // Staged below the prefix: this system's device manager and kernel are left alone.
    EXPECT_TRUE(sandbox.toolCalls().isEmpty()) << sandbox.toolCalls().join("; ").toStdString();
    // There was no rule before, so this one counts as ours, and that is what lets the removal
    // below delete it.
    EXPECT_FALSE(rule->alreadyInstalled());
    app.setMode(InstallApplication::Remove);
    // The state is read from the disk here instead of being set by hand, which shows that a staged
    // installation is recognised as complete.
    rule->checkInstalled();
    ASSERT_EQ(rule->installed(), Item::fullyInstalled);
    ASSERT_TRUE(rule->uninstall());
    EXPECT_FALSE(QFileInfo::exists(rule->installedRule()));
    EXPECT_FALSE(QFileInfo::exists(rule->modulesFile()));
    EXPECT_TRUE(sandbox.toolCalls().isEmpty()) << sandbox.toolCalls().join("; ").toStdString();
}

TEST_F(Rule, ARuleAlreadyThereIsReplacedOnlyWhenTheUserSaysSo)
{
    // An empty existing text stands for a copy of our own rule, which is put in below. The answer
    // 0 is a box closed without a choice and has to count as No.
    const struct {
        const char* what;
        QByteArray existing;
        int answer;
        bool asked;
        bool replaced;
    } cases[] = {
        {"same rule", QByteArray(), B::Yes, false, false},
        {"different rule, No", "# someone else's\n", B::No, true, false},
        {"different rule, box closed", "# someone else's\n", 0, true, false},
        {"different rule, Yes", "# someone else's\n", B::Yes, true, true},
    };
    for (const auto& c : cases) {
        ModeApplication app(&product, InstallApplication::Typical);
        const QByteArray ours = readAll(sandbox.destination() + "/bin/" + kDeviceRuleFile);
        writeText(rule->installedRule(), c.existing.isEmpty() ? ours : c.existing);
        QFile::remove(rule->modulesFile());
        rule->setInstalled(Item::notInstalled);
        // Made anew for each row, so that asked, defaults and texts hold only this row's question.
        installtest::Answers answers;
        answers.answer("Driver already installed", c.answer);
        ASSERT_TRUE(rule->install()) << c.what;
        // The question is asked only if the contents differ; an identical rule is passed over in
        // silence.
        EXPECT_EQ(!answers.asked.isEmpty(), c.asked) << c.what;
        if (c.asked) {
            // No is the default button, so a hasty Enter leaves the other rule alone.
            EXPECT_EQ(answers.defaults[0], B::No);
            EXPECT_TRUE(answers.texts[0].startsWith("A driver named brackwen-msp430-fet has already been installed."));
        }
        // An identical rule also counts as already installed: it was there first, so it has the
        // same claim to outlive the removal as a different one that was kept.
        EXPECT_EQ(rule->alreadyInstalled(), !c.replaced) << c.what;
        // The installed file equals ours in two cases: it was replaced, or it was the same from
        // the start.
        EXPECT_EQ(readAll(rule->installedRule()) == ours, c.replaced || c.existing.isEmpty()) << c.what;
        // A rule that was there before outlives the removal.
        app.setMode(InstallApplication::Remove);
        ASSERT_TRUE(rule->uninstall());
        EXPECT_EQ(QFileInfo::exists(rule->installedRule()), !c.replaced) << c.what;
    }
}

TEST_F(Desktop, AUserInstallHasNoAccessRule)
{
    // In a user's install the rule's item drops out, as on a system without the service manager.
    const int status = testsupport::runUnprivileged([] {
        ::unsetenv(installsystem::kRootPrefixVariable);  // a user's own install, not a staged one
        KelvaneInstallerConfigurationList product;
        ModeApplication app(&product, InstallApplication::Typical);
        QList<Item*> rules, archives;
        product.collectItems("InstallNTDriverConfigurationItem", rules);
        product.collectItems("InstallArchiveConfigurationItem", archives);
        // The item stays in the list, hence the size of 1, but is neither installed nor shown,
        // while the first archive is installed as usual. The checks are joined into one result
        // because only the callback's return value reaches the test.
        return rules.size() == 1 && !rules[0]->willInstall() && !rules[0]->isShown() && archives[0]->willInstall() &&
               installsystem::programFilesDirectory() == installsystem::homeDirectory() + "/.local/opt" &&
               installsystem::applicationsDirectory() == qEnvironmentVariable("XDG_DATA_HOME") + "/applications" &&
               installsystem::mimeAppsListPath() == qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
    });
    EXPECT_EQ(status, 0);
    if (installsystem::isSystemScope()) {
        // Outside the callback the sandbox's prefix applies, and each system folder has to lie
        // below it: with a prefix of /tmp/x programs go to /tmp/x/opt. A path without the prefix
        // would reach the real system.
        const QString root = installsystem::rootPrefix();
        EXPECT_EQ(installsystem::programFilesDirectory(), root + "/opt");
        EXPECT_EQ(installsystem::applicationsDirectory(), root + "/usr/local/share/applications");
        EXPECT_EQ(installsystem::mimeAppsListPath(), root + "/etc/xdg/mimeapps.list");
        EXPECT_EQ(installsystem::osDirectory(), root + "/etc");
    }
}

}  // namespace
