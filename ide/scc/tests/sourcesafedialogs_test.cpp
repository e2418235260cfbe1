// The SourceSafe and SourceOffSite dialogs as a user meets them: the login and server dialogs, and
// both pickers with their menus over the stand-in server and the mock.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/testsupport/promptsdouble.h"
#include "ide/scc/testsupport/soslogin.h"
#include "ide/scc/testsupport/sosmockserver.h"
#include "ide/scc/testsupport/vssstandin.h"
#include "ide/scc/sosdialogs.h"
#include "ide/scc/sourcecontrolprompts.h"
#include "ide/scc/tests/scctestsupport.h"
#include "ide/scc/vssdialogs.h"

namespace {

using scctest::Act;
using scctest::Answers;
using scctest::chooseMenuEntry;
using scctest::pressButton;
using scctest::pressKey;

// The paths of all items, each parent before its children, in the order of the list, so that one
// comparison checks both nesting and order.
QStringList tree(const QTreeWidget* list)
{
    QStringList out;
    // A std::function, since the lambda has to call itself by name.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out << projectItemPath(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i));
    return out;
}

// Walks the whole tree without stopping at a match; null when no item has that path.
QTreeWidgetItem* findItem(const QTreeWidget* list, const QString& path)
{
    QTreeWidgetItem* found = nullptr;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (projectItemPath(item) == path)
            found = item;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i));
    return found;
}

TEST(VssLoginDialog, ShowsWhatItIsGivenAndEnterLogsIn)
{
    VSSLoginDialog dialog(nullptr, QStringLiteral("ann"), QStringLiteral("s3cret"),
                          {QStringLiteral("Firmware"), QStringLiteral("Tools")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("VSS Login"));
    EXPECT_EQ(dialog.userEdit()->text(), QStringLiteral("ann"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    // "s3cret" has six characters, so the field shows one mask character for each and none of the
    // text.
    EXPECT_EQ(dialog.passwordEdit()->displayText().size(), 6);
    EXPECT_FALSE(dialog.passwordEdit()->displayText().contains(QStringLiteral("s3")));
    EXPECT_EQ(dialog.databaseBox()->currentText(), QStringLiteral("Firmware"));
    EXPECT_FALSE(dialog.databaseBox()->isEditable());
    dialog.show();
    // Return in the user field accepts the dialog, without a click on a button.
    QTest::keyClick(dialog.userEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // With no databases the box is empty, and its current text is an empty string.
    VSSLoginDialog empty(nullptr, QString(), QString(), {});
    EXPECT_EQ(empty.databaseBox()->currentText(), QString());
}

TEST(SosServerDialog, ShowsTheTextsUnchangedAndConnectIsTheDefault)
{
    // "88a8" is no number: the dialog treats the port as plain text and leaves it as given.
    SOSServerDialog dialog(nullptr, QStringLiteral("sos.example.org"), QStringLiteral("88a8"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect to server"));
    EXPECT_EQ(dialog.serverEdit()->text(), QStringLiteral("sos.example.org"));
    EXPECT_EQ(dialog.portEdit()->text(), QStringLiteral("88a8"));
    EXPECT_TRUE(dialog.connectButton()->isDefault());
    dialog.show();
    QTest::keyClick(dialog.portEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Return and Escape must both mean no where a yes would change something; yes is reached by its
// button.
TEST(WidgetPrompts, ConfirmationsDefaultToNo)
{
    WidgetSourceControlPrompts prompts;
    Answers enter({pressKey(Qt::Key_Return)});
    EXPECT_FALSE(prompts.ask(SourceControlPrompts::ConfirmYesNo, QStringLiteral("Add To Source Control"),
                             QStringLiteral("Add /w/<b>a.c</b>\nat $/a.c?")));
    // The tags come through unchanged, as the box holds them as plain text.
    EXPECT_EQ(enter.shown(), QStringList({"Add To Source Control|Add /w/<b>a.c</b>\nat $/a.c?"}));
    Answers yes({pressButton("&Yes")});
    EXPECT_TRUE(prompts.ask(SourceControlPrompts::QuestionYesNo, QString(), QStringLiteral("add it?")));
    Answers plain({pressKey(Qt::Key_Escape)});
    EXPECT_FALSE(prompts.allowPlainLogin(QStringLiteral("sos.example.org")));
    // value(0) gives an empty string when no box was shown, so the check fails without reading
    // past the list.
    EXPECT_TRUE(plain.shown().value(0).startsWith("Plain Login|The SourceOffSite server sos.example.org offers only"));
}

class VssPicker : public ::testing::Test {
protected:
    VssPicker()
    {
        const QString folder = vssstandin::Server::makeDatabase(dir.filePath(QStringLiteral("db")),
                                                                {{QStringLiteral("ann"), QStringLiteral("pw")}});
        // mkpath also makes the parents, so Firmware comes with Board. Together with the root that
        // gives five projects.
        for (const char* p : {"Firmware/Board", "Firmware/Boot", "Tools"})
            QDir().mkpath(folder + QStringLiteral("/data/") + QLatin1String(p));
        setVssAutomation(&server);
        setSourceControlPrompts(&prompts);
        server.createDatabase(database);
        // The user and password are the pair given to makeDatabase above.
        database->Open(folder + QStringLiteral("/srcsafe.ini"), QStringLiteral("ann"), QStringLiteral("pw"));
    }
    // The prompts and the automation server are global and point at members, so both are reset
    // before the members go.
    ~VssPicker() override
    {
        setSourceControlPrompts(nullptr);
        setVssAutomation(nullptr);
    }
    // Declared first and so removed last, after the database object and the server that work on
    // its files are gone.
    QTemporaryDir dir;
    vssstandin::Server server;
    std::unique_ptr<IVSSDatabase> database;
    sccdouble::RecordingPrompts prompts;
};

TEST_F(VssPicker, ListsTheTreeAndGivesTheSelectedPath)
{
    VSSExplorer picker(database.get());
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select VSS project"));
    EXPECT_EQ(tree(picker.list()), QStringList({"$", "$/Firmware", "$/Firmware/Board", "$/Firmware/Boot", "$/Tools"}));
    EXPECT_TRUE(picker.list()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(picker.list()->isHeaderHidden());
    // Five projects, one read each: a project without children is read as well, since only the
    // read shows that it has none.
    EXPECT_EQ(server.calls(QStringLiteral("Items")).size(), 5) << "one Items read per project";
    picker.setPrompt(QStringLiteral("Select VSS project containing \n/w/blinky.kvp"));
    // OK without a selection still makes run() true, with an empty path. A caller has to look at
    // selectedProject() as well as at the result.
    Answers nothing({pressButton("OK")});
    EXPECT_TRUE(picker.run());
    EXPECT_EQ(picker.selectedProject(), QString());
    // The same picker is run again, so run() may be called more than once on one object.
    picker.list()->setCurrentItem(findItem(picker.list(), QStringLiteral("$/Firmware/Boot")));
    Answers ok({pressButton("OK")});
    EXPECT_TRUE(picker.run());
    EXPECT_EQ(picker.selectedProject(), QStringLiteral("$/Firmware/Boot"));
    Answers cancel({pressButton("Cancel")});
    EXPECT_FALSE(picker.run());
}

// Follows a new project from the menu to the server, the list and the disk.
TEST_F(VssPicker, NewProjectPassesItsFullPathAndSelectsIt)
{
    VSSExplorer picker(database.get());
    picker.show();
    QTreeWidgetItem* firmware = findItem(picker.list(), QStringLiteral("$/Firmware"));
    // Two dialogs follow each other: the menu, then the question for the name.
    Answers answers({chooseMenuEntry("New Project"), scctest::typeComment("Drivers")});
    picker.contextMenuRequested(firmware, picker.list()->viewport()->mapToGlobal(QPoint(20, 20)), 0);
    // The server gets the full path of the new project with a closing slash, not just the typed
    // name.
    EXPECT_EQ(server.calls(QStringLiteral("NewSubproject")),
              QStringList({"NewSubproject($/Firmware/Drivers/,Created)"}));
    QTreeWidgetItem* drivers = findItem(picker.list(), QStringLiteral("$/Firmware/Drivers"));
    ASSERT_NE(drivers, nullptr);
    EXPECT_TRUE(drivers->isSelected());
    // The parent is opened, or the selected new item would be hidden inside it.
    EXPECT_TRUE(firmware->isExpanded());
    // The project $/Firmware/Drivers is the folder Firmware/Drivers below the database's data
    // folder.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("db/data/Firmware/Drivers"))).isDir());
    picker.contextMenuRequested(nullptr, QPoint(), -1);  // beside the items: no menu, nothing happens
}

TEST_F(VssPicker, RemoveProjectAsksAndTakesTheSubtree)
{
    VSSExplorer picker(database.get());
    picker.show();
    QTreeWidgetItem* firmware = findItem(picker.list(), QStringLiteral("$/Firmware"));
    const QPoint at = picker.list()->viewport()->mapToGlobal(QPoint(20, 20));
    // Both ways of declining must leave the project alone.
    for (Act decline : {pressButton("&No"), pressKey(Qt::Key_Escape)}) {
        Answers no({chooseMenuEntry("Remove Project"), decline});
        picker.contextMenuRequested(firmware, at, 0);
        // Entry 0 is the menu, entry 1 the question.
        EXPECT_EQ(no.shown().value(1),
                  QStringLiteral("Remove From Source Control|Are you sure you want to remove\n$/Firmware/\nfrom Source "
                                 "Control?\n"));
        EXPECT_EQ(tree(picker.list()).size(), 5);
    }
    Answers yes({chooseMenuEntry("Remove Project"), pressButton("&Yes")});
    picker.contextMenuRequested(firmware, at, 0);
    // Firmware goes with Board and Boot, so five items become two.
    EXPECT_EQ(tree(picker.list()), QStringList({"$", "$/Tools"}));
    // One deletion for the chosen project is enough; its children get no calls of their own.
    EXPECT_EQ(server.calls(QStringLiteral("Deleted")), QStringList({"Deleted(1)"}));
    // A new picker reads the tree from the server again, which shows that the projects are gone
    // there and not just from the first list.
    VSSExplorer again(database.get());
    EXPECT_EQ(tree(again.list()), QStringList({"$", "$/Tools"}));
}

TEST_F(VssPicker, AFailedNewProjectShowsItsBoxAndChangesNothing)
{
    VSSExplorer picker(database.get());
    picker.show();
    // Makes the next NewSubproject call fail, so the error path runs without a damaged database.
    server.failNext(QStringLiteral("NewSubproject"));
    Answers answers({chooseMenuEntry("New Project"), scctest::typeComment("X")});
    picker.contextMenuRequested(picker.list()->topLevelItem(0), QPoint(10, 10), 0);
    // The failure is reported through the installed prompts, which record it. No further dialog
    // opens, so two acts are enough.
    EXPECT_EQ(prompts.messages, QStringList({"NewSubProject|NewSubproject failed as the test asked"}));
    EXPECT_EQ(tree(picker.list()).size(), 5);
}

// A real provider logged in to a mock server whose state is the JSON given here: one user and the
// projects a, a/c and z.
class SosPicker : public ::testing::Test {
protected:
    SosPicker()
        : mock(QJsonObject{
              {QStringLiteral("greeting"), QStringLiteral("plain")},
              {QStringLiteral("users"), QJsonObject{{QStringLiteral("ann"), sosmock::user(QStringLiteral("pw"))}}},
              {QStringLiteral("projects"),
               QJsonArray{QStringLiteral("$/a"), QStringLiteral("$/a/c"), QStringLiteral("$/z")}}})
    {
        // The timeout holds for the whole program, not just for this provider, so the destructor
        // sets it back to 0.
        sosSetSocketTimeout(5000);
        setSourceControlPrompts(&prompts);
        // The recording prompts go in first, as the login may ask questions.
        sosmock::logInToMock(provider, mock, prompts, home.path());
    }
    ~SosPicker() override
    {
        setSourceControlPrompts(nullptr);
        sosSetSocketTimeout(0);
    }
    guitest::SettingsFile settings;
    QTemporaryDir home;
    sosmock::MockServer mock;
    sccdouble::RecordingPrompts prompts;
    // Declared last and so destroyed first, while the mock server it is connected to still exists.
    SourceOffSiteInterface provider;
};

TEST_F(SosPicker, ListsTheServersTreeAndMakesAndRemovesProjects)
{
    // Nothing below works without the login, so the test stops here and prints the messages the
    // provider gave.
    ASSERT_TRUE(provider.isLoggedIn()) << qPrintable(prompts.messages.join(u'\n'));
    SOSExplorer picker(&provider);
    picker.show();
    EXPECT_EQ(tree(picker.list()), QStringList({"$", "$/a", "$/a/c", "$/z"}));
    QTreeWidgetItem* a = findItem(picker.list(), QStringLiteral("$/a"));
    Answers make({chooseMenuEntry("New Project"), scctest::typeComment("b")});
    picker.contextMenuRequested(a, QPoint(10, 10), 0);
    // Waits until the mock has received the request, so that the last one in its list is the one
    // to check.
    ASSERT_TRUE(mock.awaitCode(103));
    EXPECT_EQ(mock.requests().back().value("headers").toObject().value("Project").toString(), "$/a/b/");
    QTreeWidgetItem* b = findItem(picker.list(), QStringLiteral("$/a/b"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isSelected());
    // The request ended in a slash, "$/a/b/", but the mock's list holds the project without it.
    EXPECT_TRUE(mock.state().value("projects").toArray().contains(QStringLiteral("$/a/b")));

    Answers remove({chooseMenuEntry("Remove Project"), pressButton("&Yes")});
    picker.contextMenuRequested(picker.list()->topLevelItem(0), QPoint(10, 10), 0);
    // The root is named "$" alone, without the closing slash that $/Firmware/ has in the
    // SourceSafe question.
    EXPECT_EQ(remove.shown().value(1),
              QStringLiteral("Remove From Source Control|Are you sure you want to remove\n$\nfrom Source Control?\n"));
    // Removing the root takes the whole tree, so the list ends up empty.
    EXPECT_EQ(picker.list()->topLevelItemCount(), 0);

    // Until now the picker was shown without blocking; it is hidden so that run() can show it as a
    // modal dialog.
    picker.hide();
    Answers accept({pressButton("OK")});
    EXPECT_TRUE(picker.run());
    // With an empty list nothing can be selected, and OK still accepts, with an empty path.
    EXPECT_EQ(picker.selectedProject(), QString());
}

}  // namespace
