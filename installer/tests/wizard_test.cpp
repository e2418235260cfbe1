// The wizard window, its question box and the pages with controls of their own, driven offscreen
// as a user drives them.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "installer/installapplication.h"
#include "installer/installexceptions.h"
#include "installer/installconfiguration.h"
#include "installer/installpages.h"
#include "installer/installwizard.h"
#include "installer/testsupport/sandbox.h"
#include "testsupport/guitest.h"

namespace {

using B = InstallCheckMessageBox;
using D = InstallWizardDialog;
using Item = InstallConfigurationItem;

// Fixture for a bare window and its pages, without the real product's page set. Members are built
// before SetUp runs, so the wizard already exists when the application object is created.
class Wizard : public ::testing::Test {
protected:
    installtest::Sandbox sandbox;
    ClassicInstallWizard* wizard = new ClassicInstallWizard;
    InstallConfigurationList list;
    installtest::ModeApplication* app = nullptr;
    void SetUp() override { app = new installtest::ModeApplication(&list); }
    // The wizard goes first, then the application. The list was handed to the application by
    // address, so it stays a plain member and is destroyed only after both.
    void TearDown() override { delete wizard; delete app; }
    // Builds a page with the given flags and registers it under the id. The product macro stands
    // in both the title and the Next text, so a test can see which of the two gets expanded.
    InstallTextDialog* page(int flags, int id)
    {
        auto* p = new InstallTextDialog(nullptr, "$(Product) page", "sub", "text", flags, "&Next $(Product)");
        wizard->addDialog(p, id);
        return p;
    }
};

TEST_F(Wizard, TheDefaultButtonIsTheFirstEnabledOfNextBackAndCancel)
{
    // Paired by index with the expected buttons below. With nothing disabled Next is the default;
    // with Next disabled it falls to Back, and with Back disabled too, to Cancel. The last case
    // disables all three and still expects Cancel, so Cancel is the fallback even when it cannot
    // be pressed.
    const int flags[] = {0, D::BackDisabled | D::CancelDisabled, D::NextDisabled, D::BackDisabled | D::NextDisabled,
                         D::BackDisabled | D::NextDisabled | D::CancelDisabled};
    QPushButton* expected[] = {wizard->nextButton(), wizard->nextButton(), wizard->backButton(), wizard->cancelButton(),
                               wizard->cancelButton()};
    for (int i = 0; i < 5; ++i) {
        wizard->showDialog(page(flags[i], i + 1));
        // Checks the whole button row, Help included, so a default left over from the page shown
        // before fails as well as a missing one.
        for (QPushButton* b : {wizard->helpButton(), wizard->backButton(), wizard->nextButton(), wizard->cancelButton()}) {
            EXPECT_EQ(b->isDefault(), b == expected[i]) << "flags " << flags[i] << " " << b->objectName().toStdString();
        }
    }
    EXPECT_EQ(wizard->size(), QSize(496, 354));
    EXPECT_EQ(wizard->windowTitle(), "Orvanta for MSP430 1.4 Setup");
}

TEST_F(Wizard, BannerTextsExpandButtonTextsDoNot)
{
    InstallTextDialog* p = page(D::HelpDisabled, 1);
    wizard->showDialog(p);
    // The title is set in bold and the subtitle is indented by the list tag. Both strings are
    // compared as raw markup, so a change to the banner's HTML has to be repeated here.
    EXPECT_EQ(wizard->bannerLabel()->text(), "<b>Orvanta for MSP430 page</b><p><ul>sub");
    EXPECT_EQ(wizard->nextButton()->text(), "&Next $(Product)");
    EXPECT_FALSE(wizard->helpButton()->isEnabled());
    EXPECT_EQ(p->text(), "text");
    // The flags change while the page is already on top, with no second showDialog call.
    p->setFlags(D::NextDisabled);
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    p->setFlags(0);
    EXPECT_TRUE(wizard->nextButton()->isEnabled()) << "a page's stateChanged refreshes the buttons at once";
    // No page was added under 9: an unknown id throws and is not silently ignored.
    EXPECT_THROW(wizard->showDialog(9), InstallException);
}

TEST_F(Wizard, ClosingTheWindowIsACancelForThePageOnTop)
{
    InstallTextDialog* p = page(0, 3);
    wizard->showDialog(p);
    QSignalSpy cancel(wizard, &InstallWizard::cancelClicked);
    // close() returns false because the window refuses the close event. It only reports
    // cancelClicked with the page on top and stays open, leaving the decision to whoever receives
    // the signal.
    EXPECT_FALSE(wizard->close());
    ASSERT_EQ(cancel.size(), 1);
    EXPECT_EQ(cancel[0][0].value<InstallWizardDialog*>(), p);
    EXPECT_TRUE(wizard->isVisible());
    QSignalSpy next(wizard, &InstallWizard::nextClicked);
    // After the refused close the window must still work: a space on Next gives exactly one
    // nextClicked.
    QTest::keyClick(wizard->nextButton(), Qt::Key_Space);
    EXPECT_EQ(next.size(), 1);
}

TEST_F(Wizard, TheQuestionBoxShowsItsButtonsInOrderAndClosingAnswersNothing)
{
    // The third argument is the set of buttons, the last one the default. No is named before Yes
    // here, yet Yes is expected on the left below: the box sets the order, not the caller.
    B box(nullptr, "Remove $(Product)?", "sure?", B::No | B::Yes, B::No);
    ASSERT_TRUE(box.button(B::Yes) && box.button(B::No));
    EXPECT_EQ(box.button(B::Yes)->text(), "&Yes");
    EXPECT_EQ(box.headingLabel()->text(), "Remove Orvanta for MSP430?");
    // A button that was not asked for comes back as null, so callers must test the pointer before
    // using it.
    EXPECT_FALSE(box.button(B::Cancel));
    box.show();
    // The x positions compared next mean something only after the layout has run, hence the wait
    // for the shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_LT(box.button(B::Yes)->x(), box.button(B::No)->x());
    EXPECT_TRUE(box.button(B::No)->isDefault());
    EXPECT_TRUE(box.button(B::No)->hasFocus());
    box.hide();

    const int all = B::Yes | B::YesToAll | B::Ok | B::Retry | B::No | B::NoToAll | B::Ignore | B::IgnoreAll | B::Cancel;
    B every(nullptr, "h", "t", all, B::Ok);
    QStringList texts;
    QList<QPushButton*> buttons = every.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    every.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&every));
    // Sorted by position on screen once the box is laid out, because findChildren returns the
    // buttons in child order, not from left to right.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons)
        texts << b->text();
    EXPECT_EQ(texts, (QStringList{"&Yes", "Yes to &All", "&OK", "&Retry", "&No", "No to A&ll", "&Ignore", "I&gnore All", "&Cancel"}));
    every.hide();

    // Registered beforehand because messageBox blocks in its own event loop until it is answered;
    // a line after the call could not reach the box.
    guitest::whenModal([](QWidget* w) { w->close(); });
    // Closing the box gives 0, which is no button's value, and not the default Yes. Callers must
    // treat 0 as no answer.
    EXPECT_EQ(messageBox("h", "t", B::Yes | B::No, B::Yes), 0);
    guitest::whenModal([](QWidget* w) { static_cast<B*>(w)->button(B::Retry)->click(); });
    EXPECT_EQ(messageBox("h", "t", B::Retry | B::Cancel, B::Cancel), int(B::Retry));
}

// ---- pages

class Pages : public ::testing::Test {
protected:
    installtest::Sandbox sandbox;
    installtest::Answers answers;
    ClassicInstallWizard* wizard = new ClassicInstallWizard;
    KelvaneInstallerConfigurationList list;
    // Declared after the list it points to, so it is destroyed before it.
    std::unique_ptr<KelvaneInstallerApplication> app;
    void SetUp() override
    {
        // Static storage keeps argv valid for as long as the application object may refer to it,
        // beyond the end of SetUp.
        static char name[] = "Setup";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<KelvaneInstallerApplication>(1, argv, wizard, &list, builtInLicence());
    }
    // Brings up a registered page and returns it as its own type. The result is null when the id
    // belongs to a page of another class.
    template <class Page>
    Page* show(int id)
    {
        wizard->showDialog(id);
        return qobject_cast<Page*>(wizard->dialog(id));
    }
};

TEST_F(Pages, TypingADestinationChangesItAtEveryKeystroke)
{
    auto* p = show<InstallChooseDestinationDialog>(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lineEdit()->text(), sandbox.destination());
    p->lineEdit()->clear();
    // The macro is read straight after typing, without Next or a change of focus. The installer
    // folder follows the destination, so /srv/k gives /srv/k/bin.
    QTest::keyClicks(p->lineEdit(), "/srv/k");
    EXPECT_EQ(expandMacros("$(InstallerDir)"), "/srv/k/bin");
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    p->browseButton()->click();
    EXPECT_EQ(expandMacros("$(DestDir)"), "/srv/k") << "a cancelled chooser changes nothing";
    EXPECT_EQ(p->lineEdit()->text(), "/srv/k");
    auto* folder = show<InstallProgramFolderDialog>(3);
    folder->lineEdit()->setText("Tools/KV");
    EXPECT_EQ(expandMacros("$(ProgramFolderDir)"), "Tools/KV");
}

TEST_F(Pages, TheConfigurationRadiosAndTheModeFollowEachOther)
{
    auto* p = show<InstallConfigurationDialog>(7);
    EXPECT_TRUE(p->radio(InstallApplication::Typical)->isChecked());
    // Clicks near the left edge, on the indicator. A radio button reacts only over its indicator
    // and label, so the centre of a wide one may miss.
    QTest::mouseClick(p->radio(InstallApplication::Custom), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(app->mode(), InstallApplication::Custom);
    // The other direction: a mode set from code must move the mark on the page as well.
    app->setMode(InstallApplication::Minimal);
    EXPECT_TRUE(p->radio(InstallApplication::Minimal)->isChecked());
}

TEST_F(Pages, TheFeatureTreeShowsTheVisibleItemsAndItsMenuChangesThem)
{
    app->setMode(InstallApplication::Custom);
    auto* p = show<InstallCustomSetupDialog>(8);
    QTreeWidget* tree = p->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(1), "Orvanta for MSP430 1.4");
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(1);
    EXPECT_EQ(names.size(), 11) << "the shortcut and the file remover are not shown";
    EXPECT_TRUE(names.contains(".kvp File Association"));
    QTreeWidgetItem* binary = root->child(0);
    // The access rule is a child of the first entry only in system scope, so the expected count
    // depends on who runs the test.
    ASSERT_EQ(binary->childCount(), installsystem::isSystemScope() ? 1 : 0) << "the access rule, in a system install";

    QTreeWidgetItem* samples = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(1) == "Sample Files")
            samples = root->child(i);
    ASSERT_TRUE(samples);
    auto* item = static_cast<CustomItem*>(samples)->item();
    tree->setCurrentItem(samples);
    EXPECT_TRUE(p->descriptionLabel()->text().startsWith(
        "<b>Description:</b> Orvanta for MSP430 sample project and source files.<p><b>Installation Level:</b> Required "
        "for minimal installation.<p><b>Status:</b> Not currently installed."));
    // A click on the icon opens the menu at the pointer.
    const QRect r = tree->visualItemRect(samples);
    // visualItemRect gives viewport coordinates, so the click goes to the viewport. Eight pixels
    // from the left edge of the row lands on the icon.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
    EXPECT_TRUE(p->menu()->isVisible());
    p->menu()->hide();
    answers.answer("Remove Sample Files?", B::No);
    // Choice 2 asks for removal. The menu is hidden by now, and the slot is called directly with
    // the index.
    p->popupSelected(2);
    EXPECT_TRUE(item->willInstall()) << "a required part stays unless the user says Yes";
    // The question must also offer No as its default, so that a bare Return keeps a required part.
    EXPECT_EQ(answers.defaults.value(0), B::No);
    installtest::Answers yes;
    yes.answer("Remove", B::Yes);
    p->popupSelected(2);
    EXPECT_FALSE(item->willInstall());
    EXPECT_EQ(samples->icon(0).cacheKey() != 0, true);
    // Choice 0 on a part marks it and its parents.
    QTreeWidgetItem* association = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(1) == ".kvp File Association")
            association = root->child(i);
    auto* rootItem = static_cast<CustomItem*>(root)->item();
    // Switching the root off makes willInstall false for the parts below it, which sets up the
    // case where choice 0 has to switch the parent on again.
    rootItem->setInstall(false);
    EXPECT_FALSE(static_cast<CustomItem*>(association)->item()->willInstall());
    tree->setCurrentItem(association);
    p->popupSelected(0);
    EXPECT_TRUE(rootItem->willInstall());
    EXPECT_TRUE(static_cast<CustomItem*>(association)->item()->willInstall());
}

TEST_F(Pages, ACheckListEntryFollowsItsItemAndOnlyTheUsersTickChangesIt)
{
    app->setMode(InstallApplication::Custom);
    auto* p = show<InstallAssociateFilesDialog>(4);
    ASSERT_EQ(p->entryCount(), 1);

    InstallConfigurationItemCheckBox* entry = p->entry(0);
    EXPECT_EQ(entry->text(0), ".kvp Files");
    EXPECT_EQ(entry->checkState(0), Qt::Checked);
    p->list()->setCurrentItem(entry);
    EXPECT_EQ(p->descriptionLabel()->text(), "<b>Description:</b> Orvanta Project File.");
    // The list reports every change of the entry's data: its label is not the user's untick.
    entry->setText(0, "relabelled");
    EXPECT_TRUE(entry->item()->installFlag());
    entry->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(entry->item()->installFlag());
    // An entry whose parent is off is greyed, and comes back with it.
    entry->setCheckState(0, Qt::Checked);
    // The tick disappears with the parent and returns with it below. The item's own choice must
    // therefore survive the greying; if this untick were stored as the user's, nothing could bring
    // the tick back.
    entry->item()->parentItem()->setInstall(false);
    EXPECT_FALSE(entry->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(entry->checkState(0), Qt::Unchecked);
    entry->item()->parentItem()->setInstall(true);
    EXPECT_TRUE(entry->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(entry->checkState(0), Qt::Checked);
    EXPECT_EQ(qobject_cast<InstallCheckBoxDialog*>(wizard->dialog(5))->entryCount(), 0);
    EXPECT_EQ(qobject_cast<InstallCheckBoxDialog*>(wizard->dialog(6))->entryCount(), 0);
}

TEST_F(Pages, TheLicenceMustBeAnsweredBeforeNext)
{
    auto* p = show<InstallLicenseAgreementDialog>(18);
    ASSERT_TRUE(p);
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    EXPECT_TRUE(p->view()->toPlainText().contains("Licence Agreement"));
    // Refusing enables Next as well: the button waits for an answer, not for consent. Code that
    // goes on from this page has to ask accepted().
    QTest::mouseClick(p->refuseButton(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
    EXPECT_FALSE(p->accepted());
    QTest::mouseClick(p->acceptButton(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(p->accepted());
}

TEST_F(Pages, TheProgressBarsCountTheItemsAtWork)
{
    auto* p = qobject_cast<InstallProgressDialog*>(wizard->dialog(14));
    // The mode decides what the total bar counts: every item of the list while checking, but in
    // mode 0 only those matching notInstalled.
    p->setMode(4);
    p->show();
    EXPECT_TRUE(p->currentBar()->isHidden()) << "checking shows no current progress";
    EXPECT_EQ(p->title(), "Checking For Installed Components");
    EXPECT_EQ(p->totalBar()->maximum(), list.itemCount());
    p->setMode(0);
    p->show();
    EXPECT_FALSE(p->currentBar()->isHidden());
    const int total = p->totalBar()->maximum();
    EXPECT_EQ(total, list.countMatching(Item::notInstalled, true));
    QList<Item*> items;
    list.collectItems("InstallConfigurationItem", items);
    // The signals are emitted by hand, so no installation runs. The page has to see starting
    // first, since that ties the item's own progress signals to the current bar.
    emit list.starting(items[1]);
    EXPECT_EQ(p->itemLabel()->text(), items[1]->name());
    emit items[1]->totalSteps(10);
    emit items[1]->progress(4);
    emit items[1]->progress(QString("bin/azmo"));
    EXPECT_EQ(p->currentBar()->value(), 4);
    EXPECT_EQ(p->taskLabel()->text(), "bin/azmo");
    // Finishing adds one to the total, clears the task text and detaches the item, so the late
    // progress of 9 below leaves the current bar at 0.
    emit list.finished(items[1]);
    EXPECT_EQ(p->totalBar()->value(), 1);
    EXPECT_TRUE(p->taskLabel()->text().isEmpty());
    emit items[1]->progress(9);
    EXPECT_EQ(p->currentBar()->value(), 0) << "a finished item no longer drives the bar";
    // Skipped items count as done in one step: 1 finished plus total - 1 skipped fills the bar
    // exactly.
    emit list.skipped(total - 1);
    EXPECT_EQ(p->totalBar()->value(), total);
}

}  // namespace
