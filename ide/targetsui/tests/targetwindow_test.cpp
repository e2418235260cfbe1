// The Targets window over the main window's double: the Target menu and its numbers, the action
// states, erasing, deleting, loading and saving the definitions file, and downloads and verifies of
// every load-file type into the simulator.
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/qt/fileutil.h"
#include "ide/actions/varnelaction.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/standins/jtagpinmodel.h"
#include "targets/standins/standinmachine.h"
#include "targets/standins/standintargets.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guitest.h"
#include "testsupport/session_doubles.h"
#include "testsupport/targetsui_doubles.h"

namespace {

// Flattens one menu level for comparison: a separator becomes "-" and an item with a submenu gets
// a ">", so a folder Lab reads "Lab>". Submenus are not entered.
QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->menu() ? QStringLiteral(">") : QString()));
    return out;
}

// Finds the first item whose text matches exactly, ampersand and number included, in this menu
// level only. It returns null when there is none, and the callers dereference the result directly,
// so a wrong text crashes the test instead of failing an expectation.
QAction* findItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Tests drive a TargetWindow through its run methods and read the results from the host double,
// the tree and the boards.
class TargetWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setObjectName(QStringLiteral("main"));
        // These two actions supply the last two entries of the Target menu, so they are created
        // before the window and its menu.
        new VarnelAction(QStringLiteral("Show Target Log"), QStringLiteral("Sho&w Target Log"), QKeySequence(), &main,
                         "TargetShowLog");
        new VarnelAction(QStringLiteral("Targets"), QStringLiteral("&Targets"), QKeySequence(), &main,
                         "ShowTargetsWindow");
        window = new TargetWindow(&host, &main);
        host.window = window;
        host.macros.insert(QStringLiteral("VarnelDir"), dir.path());
    }
    // Adds a board at the top level, or below the given item. The selection is cleared first so
    // that whatever an earlier step selected has no say in where the board goes. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    BoardTarget* addBoard(const QString& name, int capabilities = 0x57F, ObjectTreeItem* under = nullptr)
    {
        auto* t = new BoardTarget(name, capabilities);
        window->objectTree()->clearSelection();
        EXPECT_TRUE(window->objectTree()->addObject(t, under));
        return t;
    }
    QMenu* shownMenu()
    {
        // Calls the handler for the menu's showing directly, so the items are brought up to date
        // without a popup. Items found before an earlier call should be looked up again
        // afterwards.
        window->runMenuAboutToShow();
        return window->targetMenu();
    }

    QTemporaryDir dir;
    FakeTargetHost host;
    // Declared after the host, so the main window is destroyed while the host still exists.
    QMainWindow main;
    TargetWindow* window = nullptr;
};

TEST_F(TargetWindowTest, TheTargetMenuNumbersTheFirstNineTopLevelTargets)
{
    EXPECT_EQ(menuTexts(shownMenu()),
              (QStringList{"&Disconnect", "R&econnect", "-", "&Reset", "-", "Sho&w Target Log", "&Targets"}))
        << "an empty tree: no connect items and no leading separator";

    auto* lab = new ObjectTreeFolder;
    lab->setObjectName(QStringLiteral("Lab"));
    ASSERT_TRUE(window->objectTree()->addObject(lab));
    // Inner goes into Lab, ahead of the boards in tree order, and so takes part in the numbering.
    BoardTarget* inFolder = addBoard(QStringLiteral("Inner"), 0x57F, window->objectTree()->itemOf(lab));
    auto* empty = new ObjectTreeFolder;
    empty->setObjectName(QStringLiteral("Empty"));
    window->objectTree()->clearSelection();
    window->objectTree()->addObject(empty);
    std::vector<BoardTarget*> boards;
    // boards[i - 1] is the board named B followed by i, so boards[9] is B10.
    for (int i = 1; i <= 10; ++i)
        boards.push_back(addBoard(QStringLiteral("B%1").arg(i)));

    QMenu* menu = shownMenu();
    const QStringList texts = menuTexts(menu);
    // The folder's target took number 0, so the top-level targets count from 2.
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"Lab>", "Empty>", "&2 Connect B1", "&3 Connect B2"}));
    // B1 stands at index 2 with number 2, so B8 is at index 9 with number 9. The digits end there:
    // B9 and B10 get neither a number nor a shortcut, but can still be connected from the menu.
    EXPECT_EQ(texts.mid(9, 4), (QStringList{"&9 Connect B8", "Connect B9", "Connect B10", "-"}));
    // A shortcut of two strokes: Ctrl+T, then the digit.
    EXPECT_EQ(findItem(menu, QStringLiteral("&2 Connect B1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+T, 2")));
    EXPECT_TRUE(findItem(menu, QStringLiteral("Connect B9"))->shortcut().isEmpty());
    QMenu* folderMenu = findItem(menu, QStringLiteral("Lab"))->menu();
    EXPECT_EQ(menuTexts(folderMenu), QStringList{"Connect Inner"});
    // A folder without targets still gets a submenu, with nothing in it.
    EXPECT_EQ(menuTexts(findItem(menu, QStringLiteral("Empty"))->menu()), QStringList{});

    // Each item connects exactly the target it names.
    folderMenu->actions().first()->trigger();
    EXPECT_EQ(host.connected, inFolder);
    findItem(menu, QStringLiteral("Connect B10"))->trigger();
    EXPECT_EQ(host.connected, boards[9]);
    // Connecting B10 has disconnected Inner, as one target is connected at a time.
    EXPECT_FALSE(inFolder->isConnected());
    // Between two showings the tree changed: the numbers follow the tree as it is now.
    delete boards[0];
    menu = shownMenu();
    // With B1 gone, B2 moves up to number 2 and B9 to number 9. B10 remains without a number, so
    // its plain text still finds it below.
    EXPECT_EQ(menuTexts(menu).mid(2, 1), QStringList{"&2 Connect B2"});
    // The connected target's item carries the check mark, also after the menu has been refilled.
    EXPECT_TRUE(findItem(menu, QStringLiteral("Connect B10"))->isChecked());
    findItem(menu, QStringLiteral("&2 Connect B2"))->trigger();
    EXPECT_EQ(host.connected, boards[1]);
}

// Walks two boards through select, connect and switch, asking for the action states after each
// step. The order matters, as each step starts from the connection and selection left by the one
// before.
TEST_F(TargetWindowTest, ActionsFollowTheSelectedAndTheConnectedTarget)
{
    // The boards differ only in name and capability mask, so the different erase states below come
    // from the mask.
    BoardTarget* sim = addBoard(QStringLiteral("Simulator"), 0x2BF);
    BoardTarget* fet = addBoard(QStringLiteral("FET"), 0x57F);
    auto enabled = [this](const char* name) { return window->action(name)->isEnabled(); };
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(sim));
    EXPECT_TRUE(enabled("TargetConnectSelected"));
    EXPECT_FALSE(enabled("TargetDisconnectConnected"));
    window->runConnectSelected();
    EXPECT_EQ(host.connected, sim);
    // The selected target is now the connected one, so there is nothing left to connect.
    EXPECT_FALSE(enabled("TargetConnectSelected"));
    EXPECT_TRUE(enabled("TargetResetSelected"));
    EXPECT_TRUE(enabled("TargetResetConnected"));
    EXPECT_FALSE(enabled("EraseAllConnected")) << "the simulator erases nothing";
    EXPECT_FALSE(enabled("EraseMemoryRangeConnected"));
    // The action's text names the connected target, so it changes with the connection.
    EXPECT_EQ(window->action("TargetDisconnectConnected")->text(), QStringLiteral("&Disconnect Simulator"));
    EXPECT_TRUE(window->objectTree()->itemOf(sim)->isBold());

    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(fet));
    window->runConnectSelected();
    EXPECT_EQ(host.connected, fet);
    // The second connect needed no disconnect before it: switching targets drops the old one.
    EXPECT_FALSE(sim->isConnected());
    EXPECT_TRUE(enabled("EraseAllConnected"));
    EXPECT_TRUE(enabled("EraseMemoryRangeConnected"));
    // Only the selection moves here; the FET stays connected, yet its erase action goes off.
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(sim));
    EXPECT_FALSE(enabled("EraseAllConnected")) << "only while the connected target is the selected one";

    // Double-clicking the connected target connects it again; a folder connects nothing.
    const int before = host.connectCalls;
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(fet));
    // The signal is emitted directly, which spares the test a mouse event at the item's position.
    Q_EMIT window->objectTree()->itemDoubleClicked(window->objectTree()->itemOf(fet), 0);
    // A repeated connect leaves host.connected the same, so the call counter is what shows that it
    // happened.
    EXPECT_EQ(host.connectCalls, before + 1);
    EXPECT_EQ(host.connected, fet);
    window->runNewFolder();
    ASSERT_NE(window->objectTree()->currentObject(), nullptr);
    auto* folder = window->objectTree()->findObject(QStringLiteral("/New Folder"));
    ASSERT_NE(folder, nullptr);
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(folder));
    // With a folder selected the command returns without calling the host, so the counter stays at
    // its last value.
    window->runConnectSelected();
    EXPECT_EQ(host.connectCalls, before + 1);

    // The connected target cannot be deleted.
    QString warned;
    // The handler has to be armed before the call that opens the box, because that call does not
    // return until the box is closed.
    guitest::whenModal([&](QWidget* w) {
        warned = static_cast<QMessageBox*>(w)->text();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    // The refusal is reported in both ways: a box for the user and false for the caller. The
    // lookup below shows that the target is still in the tree.
    EXPECT_FALSE(window->objectTree()->deleteObject(fet));
    EXPECT_EQ(warned, QStringLiteral("Cannot delete a target interface while connected"));
    EXPECT_EQ(window->objectTree()->findObject(QStringLiteral("/FET")), fet);
}

// Answers the two range dialogs with the texts, or cancels at the first null one; with `refusal`,
// records the text of the box that follows and closes it.
void answerRange(const QString& start, const QString& length, QString* refusal = nullptr)
{
    // Nothing is shown yet when this function returns; the handlers run later, inside
    // runEraseRange. That is why they capture by value, and why the string behind refusal must
    // live until runEraseRange returns.
    guitest::whenModal([=](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Specify Range Start Address"));
        // Null and empty differ here: QString() cancels the dialog, while "" is typed in and
        // accepted like other text.
        if (start.isNull())
            return d->reject();
        d->setTextValue(start);
        // The next handler is armed before this dialog is accepted, since accepting is what lets
        // the following dialog open.
        guitest::whenModal(
            [=](QWidget* w2) {
                auto* d2 = qobject_cast<QInputDialog*>(w2);
                ASSERT_NE(d2, nullptr);
                EXPECT_EQ(d2->labelText(), QStringLiteral("Enter length of range in bytes:"));
                if (length.isNull())
                    return d2->reject();
                d2->setTextValue(length);
                // A third handler is armed only if a refusal is expected, so with valid input none
                // is left waiting. Its place after the second dialog also fixes the order: a bad
                // start address is refused only once the length has been asked for.
                if (refusal)
                    guitest::whenModal(
                        [=](QWidget* w3) {
                            auto* box = qobject_cast<QMessageBox*>(w3);
                            ASSERT_NE(box, nullptr);
                            *refusal = box->text();
                            box->button(QMessageBox::Ok)->click();
                        },
                        w2);
                d2->accept();
            },
            w);
        d->accept();
    });
}

// One valid range first, then refusals and cancels, each checked by counters that must not move.
// The expected counts build up over the whole test, so a step added in the middle shifts the later
// ones.
TEST_F(TargetWindowTest, EraseRangeTakesNumbersInCNotationAndRefusesTypos)
{
    BoardTarget* fet = addBoard(QStringLiteral("FET"));
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(fet));
    window->runConnectSelected();

    answerRange(QStringLiteral("0x1000"), QStringLiteral("256"));
    window->runEraseRange();
    ASSERT_EQ(fet->flash.erases.size(), 1u);
    // "0x1000" is read as hexadecimal, 4096, and "256" as decimal.
    EXPECT_EQ(fet->flash.erases[0], (std::pair<uint32_t, uint32_t>(4096, 256)));
    // The erase is bracketed twice: the flash operation is begun first and ended last, with the
    // erase itself begun and ended inside it.
    EXPECT_EQ(fet->flash.calls,
              (std::vector<std::string>{"beginOperation", "beginErase", "endErase", "endOperation"}));
    EXPECT_EQ(host.memoryInvalidations, 1);
    EXPECT_EQ(host.loadInvalidations, 1);

    struct Case {
        const char* start;
        const char* length;
    } refused[] = {{"zz", "16"}, {"0x1000", "ten"}, {"0x1000", "0"}, {"", "16"}, {"-1", "16"}};
    // Covers a start that is no number, a length that is no number, a zero length, an empty start
    // and a negative one. Each must bring up a box with some text.
    for (const Case& c : refused) {
        QString said;
        answerRange(QString::fromLatin1(c.start), QString::fromLatin1(c.length), &said);
        window->runEraseRange();
        EXPECT_FALSE(said.isEmpty()) << c.start << " " << c.length;
    }
    EXPECT_EQ(fet->flash.erases.size(), 1u) << "nothing erased from a typo";
    // Still 1 from the valid range: a refused one does not touch the memory windows.
    EXPECT_EQ(host.memoryInvalidations, 1);

    answerRange(QStringLiteral("017"), QString());  // Cancel in the second dialog
    window->runEraseRange();
    EXPECT_EQ(fet->flash.erases.size(), 1u);
    EXPECT_EQ(host.memoryInvalidations, 1) << "Cancel leaves the memory windows alone";

    // Erase All answered No still makes the memory windows stale.
    guitest::whenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    window->runEraseAll();
    EXPECT_EQ(fet->flash.eraseAlls, 0);
    // Was 1 after the range erase, so the declined Erase All added one even though nothing was
    // erased.
    EXPECT_EQ(host.memoryInvalidations, 2);
    guitest::whenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    window->runEraseAll();
    EXPECT_EQ(fet->flash.eraseAlls, 1);
    // Adds up to one for the range erase and one for each of the two Erase All runs, the declined
    // one included.
    EXPECT_EQ(host.loadInvalidations, 3);
}

// Runs the same command with the option on and then off, and tells the cases apart by whether a
// box appeared.
TEST_F(TargetWindowTest, EraseAllAsksOnlyWhileTheConfirmOptionIsOn)
{
    guitest::SettingsFile settings;
    BoardTarget* fet = addBoard(QStringLiteral("FET"));
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(fet));
    window->runConnectSelected();
    for (const char* confirm : {"Yes", "No"}) {
        settings->targetConfirmEraseAll()->setValueText(QString::fromLatin1(confirm));
        bool asked = false;
        // With "No" the box must not appear, so this handler gets a time limit instead of waiting
        // on.
        guitest::whenModal(
            [&asked](QWidget* w) {
                asked = true;
                static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
            },
            nullptr, 300);
        const int before = fet->flash.eraseAlls;
        window->runEraseAll();
        // Waits a little longer than the handler's limit. It refers to the local variable asked,
        // which ends with this pass of the loop, and it must not answer a box that belongs to a
        // later step.
        if (!asked)
            QTest::qWait(320);
        EXPECT_EQ(asked, QByteArray(confirm) == "Yes") << confirm;
        // One more erase in both passes: once after Yes in the box, once without being asked.
        EXPECT_EQ(fet->flash.eraseAlls, before + 1) << confirm;
    }
}

// Saves a small tree, then uses that file for the load cases. The failing steps come between, each
// followed by a check that the tree and its modified flag are as they should be.
TEST_F(TargetWindowTest, DefinitionFilesLoadSaveAndKeepTheTreeOnFailure)
{
    // Sets the macro in the global expander, apart from the host's own macro table, which SetUp
    // pointed at the temporary directory.
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
    const QString file = dir.filePath(QStringLiteral("targets.xml"));
    QDir().mkpath(dir.filePath(QStringLiteral("targets")));
    window->runNewTarget(0);  // the simulator
    // Clearing the selection puts the folder at the top level; selecting it below puts the second
    // simulator inside. The result is two top-level items, one of them a folder with one child.
    window->objectTree()->clearSelection();
    window->runNewFolder();
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(
        window->objectTree()->findObject(QStringLiteral("/New Folder"))));
    window->runNewTarget(0);
    ASSERT_EQ(window->objectTree()->topLevelItemCount(), 2);
    window->save(file, true);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(window->objectTree()->isModified());
    EXPECT_EQ(xmlDocTypeName(file), QStringLiteral("Kelvane_Target_Definition_File"));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    ASSERT_TRUE(lint.waitForFinished(10000));
    // An outside parser judges whether the file is well formed, independently of the code that
    // wrote it.
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();
    QProcess star;
    star.start(QStringLiteral("xmlstarlet"), {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-v"),
                                              QStringLiteral("count(/objects/ObjectTreeFolder/*)"), file});
    ASSERT_TRUE(star.waitForFinished(10000));
    // The path counts the elements directly inside the folder, which is the nested simulator
    // alone.
    EXPECT_EQ(star.readAllStandardOutput().trimmed(), "1");

    // A file that is missing or of another type: the error reaches the caller and the tree stays.
    const QString other = dir.filePath(QStringLiteral("other.xml"));
    // Well-formed XML with another document type, so the type is the only reason to reject it.
    writeWholeFile(other, "<?xml version=\"1.0\"?><!DOCTYPE Project><objects/>");
    EXPECT_THROW(window->load(other), HException);
    EXPECT_THROW(window->load(dir.filePath(QStringLiteral("none.xml"))), HException);
    EXPECT_EQ(window->objectTree()->topLevelItemCount(), 2);
    // A failed load leaves the modified flag alone as well as the items.
    EXPECT_FALSE(window->objectTree()->isModified());

    // Saving over a file of another type asks; No keeps the file and the modified flag.
    window->objectTree()->setModified(true);
    guitest::whenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    window->save(other, true);
    EXPECT_EQ(xmlDocTypeName(other), QStringLiteral("Project"));
    EXPECT_TRUE(window->objectTree()->isModified());

    // A write that fails: Retry tries again, Ignore gives up and the tree stays modified.
    const QString blocked = dir.filePath(QStringLiteral("adir"));
    // A directory stands at the path to be written, so each retry fails in the same way.
    QDir().mkpath(blocked);
    int boxes = 0;
    // The handler arms itself again by name, hence the std::function. It refers to itself and to
    // boxes by reference, so both must live until save returns.
    std::function<void(QWidget*)> answer = [&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Cannot write target definition file"));
        ++boxes;
        if (boxes < 3)
            guitest::whenModal(answer, box);
        // Boxes 1 and 2 arm the next handler and press Retry; box 3 arms nothing and presses
        // Ignore, which ends the loop in save. The new handler is armed before the click because
        // the click leads to the next box.
        box->button(boxes < 3 ? QMessageBox::Retry : QMessageBox::Ignore)->click();
    };
    guitest::whenModal(answer);
    window->save(blocked, false);
    EXPECT_EQ(boxes, 3);
    EXPECT_TRUE(window->objectTree()->isModified());

    // Loading disconnects first; a declined stop keeps the tree.
    window->load(file);
    EXPECT_EQ(window->objectTree()->topLevelItemCount(), 2);
    // The tree was still marked modified from the failed save; a successful load replaces it and
    // clears the flag.
    EXPECT_FALSE(window->objectTree()->isModified());
    auto* sim = qobject_cast<TargetInterface*>(window->objectTree()->topLevelObjects().first());
    ASSERT_NE(sim, nullptr);
    window->objectTree()->setCurrentItem(window->objectTree()->itemOf(sim));
    // Put in place before connecting, because the target here is the simulator loaded from the
    // file and not a board double.
    setTargetServices(new sessiontest::NoProject);
    window->runConnectSelected();
    ASSERT_EQ(host.connected, sim);
    host.declineStop = true;
    window->objectTree()->clearSelection();
    window->runNewFolder();
    window->load(file);
    // The two loaded items and the new folder make three. Declining is not an error, so load
    // returns without throwing and the unsaved folder survives.
    EXPECT_EQ(window->objectTree()->topLevelItemCount(), 3) << "the user kept the session";
    host.declineStop = false;
    // The same load with the stop allowed: the session ends, and the folder that was not in the
    // file is gone.
    window->load(file);
    EXPECT_EQ(window->objectTree()->topLevelItemCount(), 2);
    EXPECT_EQ(host.connected, nullptr);
}

// Goes through clock control levels 0, 1 and 2, comparing the items offered with the masks that
// come out after accept, and ends with the modal path that writes to the target.
TEST(ClockControl, TheItemsFollowTheLevelAndResetGivesTheDefaults)
{
    // A pin model target whose level is chosen by the test, as the level decides which groups the
    // dialog shows.
    struct LevelTarget : PinModelTarget {
        LevelTarget(JtagPinModel& pins, int level) : PinModelTarget(pins), level(level) {}
        int clockControlLevel() const override { return level; }
        int clockModuleCount() const override { return 16; }
        const char* clockModuleName(int j) override
        {
            // The index is the module's bit in moduleClockControl: Watchdog is bit 0 and Flash bit
            // 13. Slots with an empty name are not offered in the dialog.
            static const char* const names[16] = {"Watchdog", "TimerA", "TimerB", "", "USART0", "USART1", "", "ADC12",
                                                  "", "", "", "", "", "Flash", "BT", "LCD"};
            return names[j];
        }
        int level;
    };
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));  // the device table
    // The pins refer to the machine and the targets to the pins, so they are declared in this
    // order and destroyed in reverse.
    StandInMachine machine("MSP430F149");
    JtagPinModel pins(machine);
    // Writes each group as one line, its heading, a colon and its items, with "+" after a checked
    // one. It also checks that each group is open.
    auto texts = [](ClockControlEditor& e) {
        QStringList out;
        for (int i = 0; i < e.list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* p = e.list()->topLevelItem(i);
            EXPECT_TRUE(p->isExpanded());
            QString line = p->text(0) + QLatin1Char(':');
            for (int j = 0; j < p->childCount(); ++j)
                line += QLatin1Char(' ') + p->child(j)->text(0) +
                        (p->child(j)->checkState(0) == Qt::Checked ? QStringLiteral("+") : QString());
            out << line;
        }
        return out;
    };
    LevelTarget none(pins, 0);
    // The three flags hold the basic timer, timer A and timer B, so true, false, true checks the
    // first and the last.
    ClockControlEditor e0(&none, 0x2E, 0x60D7, true, false, true);
    EXPECT_EQ(texts(e0), QStringList{"Software Clock Control: Basic Timer+ Timer A Timer B+"});
    e0.accept();
    // Without items the two masks are treated differently on accept: the general one comes out as
    // 0, the module one passes through.
    EXPECT_EQ(e0.generalClockControl, 0) << "no general items";
    EXPECT_EQ(e0.moduleClockControl, 0x60D7) << "no module items: unchanged";

    LevelTarget standard(pins, 1);
    // 0x0A is 0x02 for ACLK plus 0x08 for MCLK, so SMCLK (0x04) and TACLK (0x20) are unchecked.
    ClockControlEditor e1(&standard, 0x0A, 0, true, true, true);
    EXPECT_EQ(texts(e1), (QStringList{"General Clock Control: ACLK+ SMCLK MCLK+ TACLK",
                                      "Software Clock Control: Basic Timer+ Timer A+ Timer B+"}));
    e1.reset();
    e1.accept();
    // All four general clocks are on by default: 0x02 + 0x04 + 0x08 + 0x20 is 0x2E. The three
    // timer holds are off.
    EXPECT_EQ(e1.generalClockControl, 0x2E);
    EXPECT_FALSE(e1.stopBasicTimer || e1.stopTimerA || e1.stopTimerB);

    LevelTarget extended(pins, 2);
    ClockControlEditor e2(&extended, 0x2E, 0x0001, false, false, false);
    const QStringList shown = texts(e2);
    EXPECT_EQ(shown[0], QStringLiteral("General Clock Control: ACLK+ SMCLK+ MCLK+"));
    EXPECT_EQ(shown[1], QStringLiteral("Module Clock Control: Watchdog+ TimerA TimerB USART0 USART1 ADC12 Flash BT LCD"));
    e2.reset();
    e2.accept();
    // The default 0x2E loses the 0x20 of TACLK, which leaves 0x0E.
    EXPECT_EQ(e2.generalClockControl, 0x0E) << "TACLK is not offered at level 2";
    // 0x60D7's bits of modules the dialog shows (0, 1, 2, 4, 7, 13, 14).
    EXPECT_EQ(e2.moduleClockControl, 0x60D7 & 0x6097);

    // Accepted values are the target's for its next run; Cancel keeps the old ones.
    guitest::whenModal([](QWidget* w) {
        // The indices depend on the group order at this level: general, module, software. Item 2
        // is therefore the software group, and its second child is Timer A.
        auto* d = static_cast<ClockControlEditor*>(w);
        d->list()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);  // ACLK off
        d->list()->topLevelItem(2)->child(1)->setCheckState(0, Qt::Checked);    // hold Timer A
        d->accept();
    });
    ASSERT_TRUE(ClockControlEditor::editTarget(&extended, nullptr));
    // The three offered clocks make 0x0E, and taking off ACLK's 0x02 leaves 0x0C.
    EXPECT_EQ(extended.generalClockControl, 0x0C) << "SMCLK and MCLK; TACLK is not offered";
    EXPECT_TRUE(extended.stopTimerA);
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // False tells the caller that the dialog was cancelled; the value accepted before is still in
    // the target.
    EXPECT_FALSE(ClockControlEditor::editTarget(&extended, nullptr));
    EXPECT_EQ(extended.generalClockControl, 0x0C);
}

}  // namespace
