// The MSP430 layer of the product window: the clock-control properties and the Clock Control
// dialog of the JTAG targets, the three EEM windows and their commands, and the settings entry the
// target over TI's library reads for where that library lies.
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/eemwindows.h"
#include "core/base/hexception.h"
#include "targets/jtagmonitor/msp430jtagmonitor.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetfactory.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/guitest.h"

namespace {

// Clock settings live in three places here: the window's properties, the dialog's check boxes and
// the fields of the JTAG target. The fixture reads the first and last of these into one Clocks
// value, so tests can compare them whole before and after the dialog is cancelled or accepted. The
// JTAG target comes from the target factory and joins the simulator in the Targets window, which
// gives the tests one target with clock control and one without. The remaining tests walk the
// table of EEM windows and read entries back from a settings file they fill themselves.
class MSP430WindowTest : public ProductWindowTest {
protected:
    void SetUp() override
    {
        ProductWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // A USB adapter on its loopback stand-in: a JTAG target as the test build lists it.
        jtag = MSP430TargetInterfaceFactory::instance()->createTargetInterface("StandInUSBLintrelTargetInterface", nullptr);
        ASSERT_NE(jtag, nullptr);
        jtag->setObjectName(QStringLiteral("USB"));
        addTargets({jtag});
    }
    void connect(TargetInterface* t)
    {
        connectInTargetsWindow(t);
        // A failed ASSERT leaves only this helper; the calling test records the failure but runs
        // on.
        ASSERT_EQ(window->targetInterface(), t);
        ASSERT_TRUE(t->isConnected());
    }
    // Whether a menu holds the action beside the command of that name.
    static bool inMenuWith(QAction* action, const char* neighbour)
    {
        // Goes from the action to the objects it was added to, and looks in each menu among them
        // for the neighbour by object name, so the visible text plays no part.
        for (QObject* o : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o))
                for (QAction* a : menu->actions())
                    if (a->objectName() == QLatin1String(neighbour))
                        return true;
        return false;
    }
    QAction* clockControl() const { return qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("ShowClockControl"))); }
    struct Clocks {
        uint general, module;
        bool basicTimer, timerA, timerB;
        // Compares member by member, so a single EXPECT_EQ covers both words and all three flags.
        bool operator==(const Clocks&) const = default;
    };
    Clocks properties() const
    {
        // Properties are read by name, and an unknown name yields an invalid QVariant that
        // converts to 0 or false without an error. The names must stay in step with the window's.
        // The order matches that of onTarget().
        return {window->property("generalClockControl").toUInt(), window->property("moduleClockControl").toUInt(),
                window->property("holdBasicTimer").toBool(), window->property("haltTimerA").toBool(),
                window->property("haltTimerB").toBool()};
    }
    // The dialog's last group: Basic Timer, Timer A and Timer B.
    static QTreeWidgetItem* softwareClocks(ClockControlEditor* d)
    {
        // Found from the end, so groups added ahead of it do no harm. Its children follow the
        // order above: child(1) is Timer A, child(2) is Timer B.
        return d->list()->topLevelItem(d->list()->topLevelItemCount() - 1);
    }
    Clocks onTarget() const
    {
        // The cast is needed because the fixture holds the target by its general type; the clock
        // fields belong to the JTAG interface.
        auto* t = dynamic_cast<MSP430JTAGMonitorInterface*>(jtag);
        return {uint(t->generalClockControl), uint(t->moduleClockControl), t->stopBasicTimer, t->stopTimerA,
                t->stopTimerB};
    }

    TargetInterface* jtag = nullptr;
};

TEST_F(MSP430WindowTest, ClockControlIsOfferedForJTAGTargetsOnly)
{
    EXPECT_EQ(properties(), (Clocks{0x2E, 0x60D7, false, false, false}));
    QAction* action = clockControl();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Clock Control..."));
    EXPECT_TRUE(inMenuWith(action, "TargetShowLog")) << "in the Target menu";
    EXPECT_FALSE(action->isEnabled());

    connect(sim);
    EXPECT_EQ(sim->capabilities(), 0x2BF);
    EXPECT_FALSE(action->isEnabled());
    bool asked = false;
    // Should a dialog appear after all, it is rejected at once so that it cannot block the test,
    // and the flag records it.
    guitest::whenModal([&](QWidget* w) {
        asked = true;
        static_cast<QDialog*>(w)->reject();
    }, nullptr, 300);
    // Called directly because triggering a disabled action does nothing; this way the window's own
    // refusal is tested.
    window->showClockControl();
    QTest::qWait(400);
    EXPECT_FALSE(asked) << "no dialog for the simulator";

    connect(jtag);
    EXPECT_EQ(jtag->capabilities(), 0x57F);
    // The command depends on the target and not on the debug state. The list ends at 0 so that the
    // disconnection below does not meet a state that looks like an open session.
    for (int state : {0, 3, 2, 0}) {
        window->setDebugState(state);
        EXPECT_TRUE(action->isEnabled()) << state;
    }
    window->connectTargetInterface(nullptr, false);
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(MSP430WindowTest, TheDialogStoresItsValuesInTheWindowAndTheTargetOnlyWhenAccepted)
{
    connect(jtag);
    // Taken after connecting and compared only with itself later, so the test does not assume that
    // the target starts with the window's values.
    const Clocks before = onTarget();
    // Cancel: nothing changes anywhere, even after an edit in the dialog.
    bool shown = false;
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<ClockControlEditor*>(w);
        ASSERT_NE(d, nullptr);
        shown = true;
        // Edited before the rejection, so a dialog that wrote its changes through at once would be
        // caught.
        softwareClocks(d)->child(1)->setCheckState(0, Qt::Checked);
        d->reject();
    });
    clockControl()->trigger();
    // Without this check, unchanged values could simply mean that no dialog was opened.
    EXPECT_TRUE(shown);
    EXPECT_EQ(properties(), (Clocks{0x2E, 0x60D7, false, false, false}));
    EXPECT_EQ(onTarget(), before);

    // The dialog opens on the window's values, not the target's; OK stores the edit in both.
    window->setProperty("haltTimerB", true);
    bool timerBShown = false;
    guitest::whenModal([&](QWidget* w) {
        auto* d = static_cast<ClockControlEditor*>(w);
        // Only the window's property was set, so a checked Timer B shows where the dialog took its
        // values from.
        timerBShown = softwareClocks(d)->child(2)->checkState(0) == Qt::Checked;
        d->list()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);  // ACLK off
        softwareClocks(d)->child(1)->setCheckState(0, Qt::Checked);             // hold Timer A
        d->accept();
    });
    clockControl()->trigger();
    EXPECT_TRUE(timerBShown);
    const Clocks after = properties();
    EXPECT_NE(after.general, 0x2Eu);
    EXPECT_TRUE(after.timerA);
    EXPECT_TRUE(after.timerB);
    // Timer A comes from the edit and Timer B from the property set beforehand. Both must reach
    // the target, along with the two clock words, for this to hold.
    EXPECT_EQ(onTarget(), after);
}

TEST_F(MSP430WindowTest, TheEEMWindowsOpenFromTheirCommands)
{
    // Runs over the window's own table, so an entry added there is tested without a change here.
    for (const eem::WindowEntry& entry : eem::windowEntries()) {
        SCOPED_TRACE(entry.actionName);
        auto* action = qobject_cast<VarnelAction*>(GuiRegistry::find(QString::fromLatin1(entry.actionName)));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->iconText(), QString::fromLatin1(entry.text));
        EXPECT_EQ(action->text(), QString::fromLatin1(entry.menuText));
        EXPECT_TRUE(inMenuWith(action, "ShowRegister4Window")) << "in the Debug Windows menus";
        // The window is already registered while hidden; the command only has to show it.
        auto* shown = qobject_cast<DisplayWindow*>(GuiRegistry::find(QString::fromLatin1(entry.registryName)));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), QString::fromLatin1(entry.caption));
        EXPECT_FALSE(shown->isVisible());
        action->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, 2000));
    }
}

TEST_F(MSP430WindowTest, TheRegistryFunctionReadsOnlyTextEntriesOfTheUsersSettings)
{
    const QString file = EnvironmentSettings::instance()->storeFileName();
    {
        // The inner block matters: QSettings writes its changes to the file at the latest when it
        // is destroyed, so the entries are there before the reads begin.
        QSettings store(file, QSettings::IniFormat);
        store.setValue(QStringLiteral("FET_PRG/Path"), QStringLiteral("/opt/ti/lib"));
        store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Tools/Text"), QStringLiteral("yes"));
        store.setValue(QStringLiteral("Other/List"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        store.setValue(QStringLiteral("Other/Bytes"), QByteArray("\x01\x02", 2));
        store.setValue(QStringLiteral("Other/Point"), QPoint(1, 2));
        // Makes "Other/Group" a key that has an entry below it but no value of its own.
        store.setValue(QStringLiteral("Other/Group/Inner"), QStringLiteral("x"));
    }
    const struct {
        const char *value, *root, *path, *expected;
    } cases[] = {
        {"Path", "", "FET_PRG", "/opt/ti/lib"},
        {"Text", "HKEY_LOCAL_MACHINE", "SOFTWARE\\Tools", "yes"},  // either separator
        {"Text", "HKEY_LOCAL_MACHINE", "SOFTWARE/Tools", "yes"},
        {"List", "", "Other", ""},
        {"Bytes", "", "Other", ""},
        {"Point", "", "Other", ""},
        {"Group", "", "Other", ""},  // a key, not a value
        {"Missing", "", "FET_PRG", ""},
        {"Path", "", "Nowhere", ""},
        {"", "", "FET_PRG", ""},
    };
    // Root, path and value name are joined into one key. Root HKEY_LOCAL_MACHINE, path
    // SOFTWARE\Tools and value Text lead to HKEY_LOCAL_MACHINE/SOFTWARE/Tools/Text, hence "yes";
    // with an empty root the key starts at the path. Whatever is not a single text gives an empty
    // string, not a conversion.
    for (const auto& c : cases)
        EXPECT_EQ(readRegistryString(QString::fromLatin1(c.value), QString::fromLatin1(c.root), QString::fromLatin1(c.path)),
                  QString::fromLatin1(c.expected))
            << c.value << " " << c.root << " " << c.path;

    // The target over TI's library looks where this entry says when its own path is empty.
    MSP430TargetInterface ti(nullptr);
    // An empty path makes the target fall back on the FET_PRG entry stored above.
    ti.setTargetDllPath(QString());
    try {
        ti.connectTarget();
        ADD_FAILURE() << "connected";
    } catch (const HException& e) {
        // The message holds the full path that was tried, the stored directory plus the library's
        // name, so the lookup is proved without hardware. It relies on no such library lying in
        // that directory.
        EXPECT_EQ(e.message, "Cannot load target driver DLL /opt/ti/lib/libmsp430.so.");
    }
}

}  // namespace
