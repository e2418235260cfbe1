// Setup as a whole, in this process: the page flow of an installation, a second installation, the
// removal, modify and repair runs, cancelling, failures and exit statuses, hostile state files and
// media.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include "installer/installapplication.h"
#include "installer/installconfiguration.h"
#include "installer/installfileitems.h"
#include "installer/installpages.h"
#include "installer/installsystemitems.h"
#include "installer/testsupport/sandbox.h"
#include "testsupport/guitest.h"

namespace {

using App = InstallApplication;
using S = InstallStandardInstallerApplication;
using B = InstallCheckMessageBox;
using installtest::readAll;
using installtest::writeText;

// Every file below a folder with its size and time: what a run must leave as it was.
QStringList snapshot(const QString& folder)
{
    // Two snapshots compare equal only if no file was added, removed, resized or written again.
    // Folders are left out, so an empty folder that comes or goes does not show.
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // The modification time in milliseconds catches a file rewritten with the same bytes,
        // which its size alone would miss.
        out << f.filePath() + " " + QString::number(f.size()) + " " + QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so the lists are sorted before tests compare them.
    out.sort();
    return out;
}

// One run of Setup: its window, the product's list and the application, as main makes them.
class SetupProgram {
public:
    // Builds and starts a run in one go. Message boxes can already come up in here, so a test that
    // expects a question creates its Answers object first.
    explicit SetupProgram(const char* option = nullptr, const char* program = "Setup",
                          const QString& licence = builtInLicence())
    {
        // The strings are copied into members because argv points at them and they must live as
        // long as the application. qstrncpy cuts a program name at 63 characters and an option at
        // 31, and terminates both.
        qstrncpy(name, program, sizeof name);
        qstrncpy(arg, option ? option : "", sizeof arg);
        argv[0] = name;
        // With an option argv is {name, arg, null} and the count is 2; without one it is {name,
        // null, null} and the count is 1. Either way a null follows the last argument.
        argv[1] = option ? arg : nullptr;
        app = std::make_unique<KelvaneInstallerApplication>(option ? 2 : 1, argv, wizard, &list, licence);
        app->start();
    }
    // The application was given pointers to list and argv, so it is ended here while every member
    // still exists. Left to member order, argv would go before it.
    ~SetupProgram() { app.reset(); }
    int page() const { return wizard->dialogId(wizard->currentDialog()); }
    // Presses the real button, which does nothing while disabled. The click returns only when its
    // work is done, so from a start page the whole run happens inside this call and page() can be
    // checked straight after.
    void next() { wizard->nextButton()->click(); }
    void back() { wizard->backButton()->click(); }
    template <class Page>
    Page* dialog(int id) const
    {
        // Gives null when the wizard has no such page or the page is of another class. Callers use
        // the result at once, so id and Page have to match.
        return qobject_cast<Page*>(wizard->dialog(id));
    }
    QString text(int id) const { return dialog<InstallTextDialog>(id)->text(); }
    // The walk of a fresh installation up to its start page: 1, 18 (accepted), 2, 3, 4, 10.
    QList<int> walkToStart()
    {
        // Holds the page the walk begins on and then the page after each Next. It may begin on a
        // later page: from the destination page the list starts with 2.
        QList<int> pages{page()};
        // The limit of 8 steps ends the walk when a page refuses to let go; a fresh installation
        // needs 5 steps. A caller that depends on arriving checks the list or the next page.
        for (int i = 0; i < 8 && page() != S::StartInstallationPage; ++i) {
            // Next on a refused licence leads to the failure page, so acceptance is clicked first.
            if (page() == S::LicensePage)
                dialog<InstallLicenseAgreementDialog>(S::LicensePage)->acceptButton()->click();
            next();
            pages << page();
        }
        return pages;
    }

    // The application is built from the wizard and the list, so both exist before the constructor
    // body makes it.
    ClassicInstallWizard* wizard = new ClassicInstallWizard;
    KelvaneInstallerConfigurationList list;
    std::unique_ptr<KelvaneInstallerApplication> app;

private:
    char name[64];
    char arg[32];
    char* argv[3] = {nullptr, nullptr, nullptr};
};

// GoogleTest makes a new fixture for each test, so each has its own sandbox and staged medium, and
// no test sees what another installed.
class SetupRun : public ::testing::Test {
protected:
    void SetUp() override { sandbox.stageMedium(); }
    QString dest() const { return sandbox.destination(); }
    // A whole installation; its last page.
    int install()
    {
        // The run lives only inside this function: its application has ended before the caller
        // looks at the files or starts another run.
        SetupProgram run;
        run.walkToStart();
        run.next();
        // Read before the last click, because that click is Finish. Callers compare it with
        // CompletePage to learn whether the installation succeeded.
        const int last = run.page();
        run.next();
        return last;
    }
    installtest::Sandbox sandbox;
};

TEST_F(SetupRun, AnInstallationWalksItsPagesAndPutsTheProductInPlace)
{
    installtest::Answers answers;
    SetupProgram run;
    EXPECT_EQ(run.walkToStart(), (QList<int>{1, 18, 2, 3, 4, 10}));
    // Back from the start page (10) must reach the page before it (4). One Next then returns to 10
    // and a second starts the installation.
    run.back();
    EXPECT_EQ(run.page(), 4);
    run.next();
    run.next();
    // When the run ends elsewhere, the text of the failure page is printed as the reason.
    ASSERT_EQ(run.page(), S::CompletePage) << run.text(S::FailedPage).toStdString();
    EXPECT_TRUE(answers.asked.isEmpty()) << answers.asked.join("; ").toStdString();
    auto* progress = run.dialog<InstallProgressDialog>(S::ProgressPage);
    EXPECT_EQ(progress->totalBar()->value(), progress->totalBar()->maximum()) << "the total bar fills";
    EXPECT_EQ(run.dialog<InstallTextDialog>(S::CompletePage)->title(), "Installation Complete");
    EXPECT_EQ(run.text(S::CompletePage),
              "Orvanta for MSP430 1.4 has now been installed.<p>Click Finish to terminate the installer.");
    // Each medium folder holds a readme made from its own name, for example "lib files" in lib, so
    // a file copied into the wrong folder is noticed.
    for (const QString& folder : installtest::kMediumFolders)
        EXPECT_EQ(readAll(dest() + "/" + folder + "/readme.txt"), folder.toUtf8() + " files\n");
    EXPECT_TRUE(QFileInfo(dest() + "/bin/uninstall").isExecutable());
    EXPECT_TRUE(readAll(dest() + "/bin/IConf.xml").startsWith("<!DOCTYPE Install>"));
    InstallSettingKeyConfigurationItem* settings = run.list.installerSettings();
    EXPECT_EQ(settings->value("DestDir", ""), dest());
    EXPECT_EQ(settings->value("SrcDir", ""), sandbox.path("medium"));
    // Recorded relative to the program files folder, while DestDir above is the whole path.
    EXPECT_EQ(settings->value("ProgramFolderDir", ""), "Brackwen Associates Limited/Orvanta for MSP430 1.4");
    // The path contains spaces, so it is quoted, and the option stays outside the quotes.
    EXPECT_EQ(run.list.uninstallSettings()->value("UninstallString", ""), "\"" + dest() + "/bin/uninstall\" -remove");
    run.next();  // Finish
    EXPECT_TRUE(run.app->shutdownRequested());
    EXPECT_EQ(run.app->exitStatus(), 0);
    // The action is 1 after a completed installation; the tests below expect 2 after a removal and
    // 0 after a failure.
    EXPECT_EQ(run.app->exitAction(), 1);
}

TEST_F(SetupRun, ASecondInstallationAsksOnlyAboutFilesThatDiffer)
{
    ASSERT_EQ(install(), S::CompletePage);
    const QStringList before = snapshot(dest());
    {
        installtest::Answers answers;
        ASSERT_EQ(install(), S::CompletePage);
        EXPECT_TRUE(answers.asked.isEmpty()) << answers.asked.join("; ").toStdString();
    }
    // Only entries with "/include/" in their path are compared. Equal times show that the second
    // run did not write those files again.
    EXPECT_EQ(snapshot(dest()).filter("/include/"), before.filter("/include/"));
    // A newer file on the medium asks, Yes by default.
    writeText(sandbox.path("medium/lib/readme.txt"), "lib files, newer\n");
    // The time is set a minute ahead, because a file written just after the installation might
    // otherwise not count as newer. Its size differs as well, 17 bytes against 10.
    QFile f(sandbox.path("medium/lib/readme.txt"));
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    installtest::Answers answers;
    ASSERT_EQ(install(), S::CompletePage);
    // One question in all: the unchanged files in the other folders must not ask.
    ASSERT_EQ(answers.asked, QStringList{"Older version of readme.txt already exists"});
    // defaults runs parallel to asked, so entry 0 is the default button of the one question.
    EXPECT_EQ(answers.defaults[0], B::Yes);
    EXPECT_EQ(readAll(dest() + "/lib/readme.txt"), "lib files, newer\n");
}

TEST_F(SetupRun, TheInstalledUninstallerRemovesWhatItPutThereAndNothingElse)
{
    // A file that Setup did not install, placed in a folder it shares with other programs. It has
    // to outlive the removal.
    writeText(installsystem::applicationsDirectory() + "/someone-else.desktop", "[Desktop Entry]\n");
    ASSERT_EQ(install(), S::CompletePage);
    const QString parent = QFileInfo(dest()).absolutePath();
    {
        installtest::Answers answers;
        SetupProgram run(nullptr, "/x/y/Uninstall");  // the name alone selects removal
        EXPECT_EQ(run.app->mode(), App::Remove);
        ASSERT_EQ(run.page(), S::StartRemovalPage);
        EXPECT_FALSE(run.wizard->backButton()->isEnabled());
        run.next();
        ASSERT_EQ(run.page(), S::CompletePage) << run.text(S::FailedPage).toStdString();
        EXPECT_EQ(run.dialog<InstallTextDialog>(S::CompletePage)->title(), "Uninstall Complete");
        // These two checks need the run still open: after Finish and the end of the block the
        // whole destination is gone.
        EXPECT_FALSE(QFileInfo::exists(dest() + "/bin/IConf.xml")) << "no state written into the folder it empties";
        EXPECT_TRUE(QFileInfo::exists(dest() + "/bin/uninstall")) << "the uninstaller goes last";
        run.next();
        EXPECT_EQ(run.app->exitAction(), 2);
        EXPECT_EQ(run.app->exitStatus(), 0);
        EXPECT_TRUE(answers.asked.isEmpty()) << answers.asked.join("; ").toStdString();
    }
    // The uninstaller was still there before Finish, so the empty destination can be checked only
    // once the run has closed.
    EXPECT_FALSE(QFileInfo::exists(dest()));
    EXPECT_TRUE(QFileInfo::exists(parent)) << "the folders above the destination stay";
    EXPECT_TRUE(QFileInfo::exists(installsystem::programFilesDirectory()));
    // The list must be exactly this one entry: the product's own desktop files are gone and the
    // foreign one is left.
    EXPECT_EQ(QDir(installsystem::applicationsDirectory()).entryList({"*.desktop"}), QStringList{"someone-else.desktop"});
    EXPECT_TRUE(QDir(installsystem::mimeDirectory() + "/packages").entryList(QDir::Files).isEmpty());
    // The settings file itself has to go, not just the values in it.
    EXPECT_FALSE(QFileInfo::exists(InstallSettingKeyConfigurationItem::settingsFile()));
    // The udev rules are checked only for a system-wide installation. A folder that does not exist
    // counts as empty too.
    if (installsystem::isSystemScope()) {
        EXPECT_TRUE(QDir(installsystem::osDirectory() + "/udev/rules.d").isEmpty());
    }
}

TEST_F(SetupRun, RemovalNeverFollowsATamperedStateFileOutOfTheDestination)
{
    ASSERT_EQ(install(), S::CompletePage);
    // The file lies beside the destination. From a folder directly in the destination, such as
    // bin, "../../victim" leads to it: one step up to the destination, one more to its parent.
    const QString victim = QFileInfo(dest()).absolutePath() + "/victim";
    writeText(victim, "keep me");
    QByteArray state = readAll(dest() + "/bin/IConf.xml");
    // The text files=" is 7 characters long, so the position is just inside the opening quote of
    // the first such list.
    const qsizetype at = state.indexOf("files=\"") + 7;
    // Adds one relative and one absolute entry in front of the real ones. The line breaks are
    // written as &#10; because an XML parser turns a plain line break in an attribute into a
    // space.
    state.insert(at, "../../victim&#10;/etc/passwd&#10;");
    ASSERT_TRUE(writeText(dest() + "/bin/IConf.xml", state));
    {
        SetupProgram run("-remove");
        ASSERT_EQ(run.page(), S::StartRemovalPage);
        run.next();
        EXPECT_EQ(run.page(), S::CompletePage);
        run.next();
    }
    EXPECT_EQ(readAll(victim), "keep me");
    // The false entries must not stop the removal either: the product's own files still go.
    EXPECT_FALSE(QFileInfo::exists(dest()));
}

TEST_F(SetupRun, AStateFileThatDoesNotLoadStopsTheRunWithNothingChanged)
{
    ASSERT_EQ(install(), S::CompletePage);
    // The XML breaks off inside a tag, so it cannot be parsed. The snapshot is taken afterwards,
    // which means the broken file itself has to stay as it is.
    writeText(dest() + "/bin/IConf.xml", "<!DOCTYPE Install><configuration><Broken");
    const QStringList before = snapshot(dest());
    installtest::Answers answers;
    SetupProgram run("-remove");
    // No button has been pressed yet: the state is loaded, and the error shown, while the run is
    // being started.
    ASSERT_EQ(answers.asked, QStringList{"Installation Error"});
    // Only the beginning and end are compared, since the text between them gives the cause of the
    // load error.
    EXPECT_TRUE(answers.texts[0].startsWith("Cannot load " + dest() + "/bin/IConf.xml: "));
    EXPECT_TRUE(answers.texts[0].endsWith(".<p>Click OK to terminate installation"));
    EXPECT_TRUE(run.app->shutdownRequested());
    EXPECT_EQ(run.app->exitStatus(), 1);
    EXPECT_EQ(snapshot(dest()), before);
}

TEST_F(SetupRun, ModifyRemovesWhatTheUserDeselectsAndKeepsTheRest)
{
    ASSERT_EQ(install(), S::CompletePage);
    installtest::Answers answers;
    // The answer is set before the run, because the question comes up inside a click that does not
    // return until it is answered.
    answers.answer("Remove Sample Files?", B::Yes);
    SetupProgram run("-modify");
    ASSERT_EQ(run.page(), S::CustomSetupPage);
    EXPECT_FALSE(run.wizard->backButton()->isEnabled()) << "the run starts on its first page";
    auto* tree = run.dialog<InstallCustomSetupDialog>(S::CustomSetupPage);
    QTreeWidgetItem* root = tree->tree()->topLevelItem(0);
    // Looks the row up by the name in column 1, so the test does not depend on the order of the
    // items.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(1) == "Sample Files")
            tree->tree()->setCurrentItem(root->child(i));
    // The call names no item and works on the current row, so the row must have been selected
    // first.
    tree->popupSelected(2);
    run.next();
    ASSERT_EQ(run.page(), S::StartModifyPage);
    // Going back and forward again shows that the choice survives leaving the page.
    run.back();
    EXPECT_EQ(run.page(), S::CustomSetupPage);
    run.next();
    run.next();
    ASSERT_EQ(run.page(), S::CompletePage) << run.text(S::FailedPage).toStdString();
    EXPECT_EQ(run.dialog<InstallTextDialog>(S::CompletePage)->title(), "Modify Complete");
    EXPECT_FALSE(QFileInfo::exists(dest() + "/samples"));
    EXPECT_TRUE(QFileInfo::exists(dest() + "/tutorial/readme.txt"));
    // The deselection is also recorded in the state file, where later runs can find it.
    EXPECT_TRUE(readAll(dest() + "/bin/IConf.xml").contains("install=\"false\""));
}

TEST_F(SetupRun, ARepairWithoutItsMediumChangesNothing)
{
    ASSERT_EQ(install(), S::CompletePage);
    // Takes away one installed file so that the repair has something to put back.
    QFile::remove(dest() + "/bin/tools/azmo");
    const QString medium = sandbox.path("medium");
    // The medium is moved, not deleted: its recorded path no longer leads anywhere, but the second
    // half can point to the new place.
    ASSERT_TRUE(QDir().rename(medium, sandbox.path("away")));
    const QStringList before = snapshot(dest());
    {
        installtest::Answers answers;
        SetupProgram run("-repair");
        ASSERT_EQ(run.page(), S::StartRepairPage);
        EXPECT_FALSE(run.wizard->backButton()->isEnabled());
        // Set up before the click, since the dialog blocks inside next() and nothing after that
        // line runs until it is closed.
        guitest::whenModal([](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Locate Installation Folder");
            static_cast<QDialog*>(w)->reject();
        });
        run.next();
        ASSERT_EQ(run.page(), S::FailedPage);
        EXPECT_EQ(run.dialog<InstallTextDialog>(S::FailedPage)->title(), "Repair Failed");
        // Either name is accepted, as both are missing with the medium.
        EXPECT_TRUE(run.text(S::FailedPage).startsWith("Cannot find file 'Setup'") ||
                    run.text(S::FailedPage).startsWith("Cannot find file 'bin'"))
            << run.text(S::FailedPage).toStdString();
        run.next();
        EXPECT_EQ(run.app->exitStatus(), 1);
    }
    // The pattern keeps only entries that do not contain IConf.xml. A failed run still records its
    // state there, so that file may change while the others may not.
    EXPECT_EQ(snapshot(dest()).filter(QRegularExpression("^(?!.*IConf.xml)")),
              before.filter(QRegularExpression("^(?!.*IConf.xml)")));
    // With the medium pointed to, the repair puts the file back.
    {
        installtest::Answers answers;
        SetupProgram run("-repair");
        // Plays the user who types the new folder and confirms. A failed ASSERT in here leaves
        // only the lambda, not the test.
        guitest::whenModal([this](QWidget* w) {
            auto* d = qobject_cast<InstallFindFileDialog*>(w);
            ASSERT_TRUE(d);
            d->lineEdit()->setText(sandbox.path("away"));
            d->onOk();
        });
        run.next();
        ASSERT_EQ(run.page(), S::CompletePage) << run.text(S::FailedPage).toStdString();
        EXPECT_EQ(run.dialog<InstallTextDialog>(S::CompletePage)->title(), "Repair Complete");
    }
    EXPECT_TRUE(QFileInfo::exists(dest() + "/bin/tools/azmo"));
}

TEST_F(SetupRun, CancelInTheMiddleSavesTheStateAndFails)
{
    installtest::Answers answers;
    answers.answer("The installation is not complete", B::Yes);
    SetupProgram run;
    run.walkToStart();
    // The user presses Cancel while the include files are being copied.
    QObject::connect(&run.list, &InstallConfigurationList::starting, run.wizard, [&run](InstallConfigurationItem* item) {
        // The signal arrives before the item's work begins, and the click is handled on the spot.
        // So bin is complete and include has not been created.
        if (item->name() == "Include Files")
            run.wizard->cancelButton()->click();
    });
    run.next();
    ASSERT_EQ(answers.asked, QStringList{"The installation is not complete"});
    EXPECT_TRUE(answers.texts[0].contains("may not work properly")) << "the longer question while it runs";
    EXPECT_TRUE(run.app->shutdownRequested());
    EXPECT_EQ(run.app->exitStatus(), 1);
    EXPECT_TRUE(QFileInfo::exists(dest() + "/bin/readme.txt"));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/include")) << "the walk stopped before the next item's work";
    // What was done is on record, so that a removal finds it.
    KelvaneInstallerConfigurationList recorded;
    // Loaded into a new list, so the checks see what was written to disk and not what the
    // cancelled run holds in memory.
    ASSERT_TRUE(recorded.loadState(dest() + "/bin/IConf.xml"));
    QList<InstallConfigurationItem*> archives;
    recorded.collectItems("InstallArchiveConfigurationItem", archives);
    // The first archive was finished before Cancel and the second had not begun, and the record
    // must tell them apart.
    EXPECT_EQ(archives[0]->installed(), InstallConfigurationItem::fullyInstalled);
    EXPECT_EQ(archives[1]->installed(), InstallConfigurationItem::notInstalled);
}

TEST_F(SetupRun, CancelBeforeAnythingRanAsksTheShortQuestion)
{
    installtest::Answers answers;
    // A part of the title is enough to select the answer. No keeps Setup open on the page it was
    // on.
    answers.answer("The installation", B::No);
    SetupProgram run;
    run.wizard->cancelButton()->click();
    EXPECT_EQ(answers.asked, QStringList{"The installation is not complete"});
    EXPECT_TRUE(answers.texts[0].endsWith("Click Yes to terminate or No to continue."));
    EXPECT_FALSE(run.app->shutdownRequested());
    EXPECT_EQ(run.page(), S::WelcomePage);
}

TEST_F(SetupRun, AnItemThatFailedEndsOnTheFailurePageEvenWhenTheUserWentOn)
{
    // With one folder of the medium missing, a single item fails while the others can still be
    // installed.
    QDir(sandbox.path("medium/ctl")).removeRecursively();
    installtest::Answers answers;
    // No carries on with the remaining items, as the templates check below shows, yet the run must
    // still end as failed.
    answers.answer("Orvanta Tasking Library Files Installation Failed", B::No);
    SetupProgram run;
    run.walkToStart();
    // Setup first asks where the missing folder is. Closing that dialog is what makes the item
    // fail and brings up the question answered above.
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    run.next();
    ASSERT_EQ(run.page(), S::FailedPage);
    EXPECT_EQ(answers.asked, QStringList{"Orvanta Tasking Library Files Installation Failed"});
    EXPECT_TRUE(answers.texts[0].contains("Cannot find file 'ctl'"));
    EXPECT_EQ(run.text(S::FailedPage),
              "Orvanta for MSP430 1.4 has not been installed.<p>Click Finish to terminate the installer.");
    EXPECT_TRUE(QFileInfo::exists(dest() + "/templates/readme.txt")) << "the walk went on";
    EXPECT_TRUE(QFileInfo::exists(dest() + "/bin/IConf.xml")) << "a failed attempt records its state";
    // Only a completed installation is registered.
    EXPECT_EQ(run.list.installerSettings()->recordedValues(), (QHash<QString, QString>{}));
    EXPECT_EQ(run.list.uninstallSettings()->recordedValues(), (QHash<QString, QString>{}));
    EXPECT_FALSE(QFileInfo::exists(InstallSettingKeyConfigurationItem::settingsFile()));
    run.next();
    EXPECT_EQ(run.app->exitStatus(), 1);
    EXPECT_EQ(run.app->exitAction(), 0);
}

// An installation over an earlier one that fails, or is cancelled, leaves the earlier one's
// registration as it was.
TEST_F(SetupRun, AnInstallationThatDoesNotCompleteLeavesTheRegistrationAsItWas)
{
    ASSERT_EQ(install(), S::CompletePage);
    // A list apart from any run, so that values a run holds only in memory are not taken for
    // recorded ones.
    KelvaneInstallerConfigurationList probe;
    const QHash<QString, QString> installer = probe.installerSettings()->recordedValues();
    const QHash<QString, QString> uninstall = probe.uninstallSettings()->recordedValues();
    // Makes sure there is a registration to lose; otherwise the comparisons below could pass with
    // two empty tables.
    ASSERT_EQ(installer.value("DestDir"), dest());
    ASSERT_TRUE(uninstall.contains("UninstallString"));
    QDir(sandbox.path("medium/ctl")).removeRecursively();
    // Both answers to the failed item are tried, and each must end on the failure page with the
    // registration untouched.
    for (const int answer : {int(B::No), int(B::Yes)}) {
        installtest::Answers answers;
        answers.answer("Orvanta Tasking Library Files Installation Failed", answer);
        SetupProgram run;
        run.walkToStart();
        guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        run.next();
        ASSERT_EQ(run.page(), S::FailedPage) << answer;
        EXPECT_EQ(probe.installerSettings()->recordedValues(), installer) << answer;
        EXPECT_EQ(probe.uninstallSettings()->recordedValues(), uninstall) << answer;
    }
}

// A backslash is a character of a name: a home or prefix that holds one is installed into as it is.
TEST_F(SetupRun, ABackslashInTheHomeFolderIsPartOfItsName)
{
    // The C++ text "back\\slash" is one folder name with a single backslash in it. Both the home
    // and the prefix lie below it, so the test holds whether Setup installs for one user or the
    // whole system.
    const QString home = sandbox.path("back\\slash/home"), prefix = sandbox.path("back\\slash/root");
    QDir().mkpath(home);
    QDir().mkpath(prefix);
    ::setenv("HOME", QFile::encodeName(home).constData(), 1);
    ::setenv(installsystem::kRootPrefixVariable, QFile::encodeName(prefix).constData(), 1);
    // The destination follows from the two variables, so the product is identified again after
    // they change; the next line checks that it moved.
    installtest::Sandbox::identify(sandbox.path("medium"));
    ASSERT_TRUE(dest().startsWith(sandbox.path("back\\slash/"))) << dest().toStdString();
    ASSERT_EQ(install(), S::CompletePage);
    EXPECT_EQ(readAll(dest() + "/include/readme.txt"), "include files\n");
    // A backslash taken for a separator would have created this folder.
    EXPECT_FALSE(QFileInfo::exists(sandbox.path("back"))) << "no folder \"back\" with \"slash\" below it";
    EXPECT_EQ(KelvaneInstallerConfigurationList().installerSettings()->value("DestDir", ""), dest());
}

// Setup asked for its usage prints it and starts no wizard; an option it does not know is refused.
TEST(SetupProgramLine, HelpAndUnknownOptions)
{
    const struct {
        QStringList arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "Usage: Setup [option]", ""},
        {{"-h"}, 0, "Usage: Setup [option]", ""},
        {{"-bogus"}, 2, "", "Setup: unknown option '-bogus'"},
        {{"-REMOVE"}, 2, "", "Setup: unknown option '-REMOVE'"},
    };
    for (const auto& c : cases) {
        // The real program runs as a process of its own, because its exit code and its two output
        // streams are what is tested.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");  // a wizard would start and wait here
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_BINARY_DIR "/bin/Setup"), c.arguments);
        // The limit of 20 seconds turns a wizard that started and waits into a failure instead of
        // a hanging test.
        ASSERT_TRUE(p.waitForFinished(20000)) << c.arguments.join(' ').toStdString();
        // The exit code means something only if the process did not crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.status) << c.arguments.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput()), err = QString::fromUtf8(p.readAllStandardError());
        // An empty expected text demands empty output here. For the error stream below, an empty
        // text matches anything, so the help cases leave that stream open.
        EXPECT_TRUE(*c.out ? out.contains(c.out) : out.isEmpty()) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        if (c.status == 0)
            EXPECT_TRUE(out.contains("-remove") && out.contains("-modify") && out.contains("-repair"));
        else
            EXPECT_TRUE(err.contains("Usage: Setup [option]"));
    }
}

TEST_F(SetupRun, PagesThatTurnTheUserBack)
{
    // Kept from before the bad paths are typed, so that the field can be given the good one again.
    const QString destination = dest();
    installtest::Answers answers;
    SetupProgram run;
    run.next();
    ASSERT_EQ(run.page(), S::LicensePage);
    run.dialog<InstallLicenseAgreementDialog>(S::LicensePage)->refuseButton()->click();
    run.next();
    ASSERT_EQ(run.page(), S::FailedPage);
    EXPECT_EQ(run.text(S::FailedPage), "License agreement not accepted<p>Click Finish to terminate the installer.");

    SetupProgram second;
    second.next();
    second.dialog<InstallLicenseAgreementDialog>(S::LicensePage)->acceptButton()->click();
    second.next();
    ASSERT_EQ(second.page(), S::DestinationPage);
    second.wizard->helpButton()->click();
    EXPECT_EQ(second.page(), S::HelpPage);
    second.back();
    EXPECT_EQ(second.page(), S::DestinationPage) << "Back after Help returns where Help was pressed";
    // The root folder, a path that is not absolute, and a value that refers to itself. Each must
    // raise one question and leave the user on the page, hence the count of 3.
    for (const char* bad : {"/", "relative", "$(DestDir)/x"}) {
        second.dialog<InstallChooseDestinationDialog>(S::DestinationPage)->lineEdit()->setText(bad);
        second.next();
        EXPECT_EQ(second.page(), S::DestinationPage) << bad;
    }
    EXPECT_EQ(answers.asked.count("Invalid Destination Folder"), 3);
    // Closing the window on the completion page is its Finish.
    second.dialog<InstallChooseDestinationDialog>(S::DestinationPage)->lineEdit()->setText(destination);
    // The walk goes on from the destination page; the licence was accepted earlier and is not met
    // again.
    second.walkToStart();
    second.next();
    ASSERT_EQ(second.page(), S::CompletePage);
    second.wizard->close();
    EXPECT_TRUE(second.app->shutdownRequested());
    EXPECT_EQ(second.app->exitStatus(), 0);
}

TEST_F(SetupRun, WithoutALicenceTheWelcomeLeadsToTheDestination)
{
    // The empty licence replaces the built-in one, and the wizard then has no licence page at all,
    // so page 18 is missing from the walk.
    SetupProgram run(nullptr, "Setup", QString());
    EXPECT_EQ(run.wizard->dialog(S::LicensePage), nullptr);
    EXPECT_EQ(run.walkToStart(), (QList<int>{1, 2, 3, 4, 10}));
}

TEST_F(SetupRun, AMediumWithALinkLoopInstallsEachFileOnce)
{
    // The link leads from samples back to the medium's root, so following it would reach
    // samples/loop again without end.
    ASSERT_EQ(::symlink("..", QFile::encodeName(sandbox.path("medium/samples/loop")).constData()), 0);
    ASSERT_EQ(::symlink("readme.txt", QFile::encodeName(sandbox.path("medium/samples/alias.txt")).constData()), 0);
    ASSERT_EQ(install(), S::CompletePage);
    // Folders are listed too, so a copied "loop" would show up here. The link to a file is
    // installed under its own name.
    EXPECT_EQ(QDir(dest() + "/samples").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"alias.txt", "readme.txt"}));
    // The copy is a file with content of its own and does not depend on readme.txt beside it.
    EXPECT_FALSE(QFileInfo(dest() + "/samples/alias.txt").isSymLink());
}

}  // namespace
