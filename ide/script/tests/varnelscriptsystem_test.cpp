// The IDE's script runner: what the user is told when a script fails, Stop and the Run/Stop
// commands, the refusal of a second run, the bound of a run without events, and Delay.
#include "ide/script/varnelscriptsystem.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "ide/actions/actions.h"
#include "script/esclass.h"
#include "testsupport/guitest.h"

namespace {

// The message boxes a run showed, each closed as it came.
struct Boxes {
    QStringList shown;
    void expectOne()
    {
        guitest::whenModal([this](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown << box->windowTitle() + QStringLiteral(" / ") + box->text();
                box->accept();
            }
        });
    }
};

// A script object with Delay and a counter the tests read.
class Probe : public ESClass {
public:
    explicit Probe(VarnelScriptSystem& system) : ESClass("Probe"), system(system) {}
    void install(ESContext* c)
    {
        ESObject* proto = c->newObject(c->objectPrototype, c->objectClass);
        c->putProperty(c->global, 2, ESAtom::intern("Probe"), ESValue::makeObject(proto));
        c->defineMethod(proto, ESMethodSpec("wait", "Probe.prototype.wait", 1, false, 1), c->functionPrototype, this);
        c->defineMethod(proto, ESMethodSpec("tick", "Probe.prototype.tick", 0, false, 2), c->functionPrototype, this);
    }
    void call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args) override
    {
        if (f->methodNumber == 1)
            args[0] = ESValue::makeBoolean(system.delay(c->toUint32(args[0])));
        else
            ++ticks;
    }
    VarnelScriptSystem& system;
    int ticks = 0;
};

class ScriptRuns : public ::testing::Test {
protected:
    ScriptRuns() : table(new Actions(&window)), probe(system)
    {
        Actions::setInstance(table);
        QObject::connect(table->JavaScriptStopScript, &QAction::triggered, &system, &VarnelScriptSystem::requestStop);
        system.addObjectInstaller([this](ESContext* c) { probe.install(c); });
        ScriptSystem::setCurrent(&system);
    }
    ~ScriptRuns() override { ScriptSystem::setCurrent(nullptr); }
    void expectIdleCommands()
    {
        EXPECT_TRUE(table->JavaScriptRunScript->isEnabled());
        EXPECT_FALSE(table->JavaScriptStopScript->isEnabled());
    }

    guitest::SettingsFile settings;
    QWidget window;
    Actions* table;
    VarnelScriptSystem system;
    Probe probe;
    Boxes boxes;
};

TEST_F(ScriptRuns, FailuresAreToldInOneBoxAndTheRunReturnsFalse)
{
    struct Case {
        const char* script;
        bool ok;
        const char* box;  // caption / text; "" for no box, a text ending in '*' for a prefix
    } cases[] = {
        {"var x = 6 * 7; x", true, ""},
        {"throw 'abc'", false, "Script Runtime Error / Uncaught exception: abc"},
        {"throw 42", false, "Script Runtime Error / Uncaught exception: 42"},
        {"throw new Error('m')", false, "Script Runtime Error / m"},
        // An error the engine raises carries its line.
        {"\nnull.x", false, "Script Runtime Error / line 2: *"},
        {"var = ;", false, "Script Runtime Error / line 1: *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        boxes.shown.clear();
        if (*c.box)
            boxes.expectOne();
        EXPECT_EQ(system.run(QString::fromUtf8(c.script), true), c.ok);
        const QString expected = QString::fromUtf8(c.box);
        if (expected.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            if (expected.endsWith(QLatin1Char('*')))
                EXPECT_TRUE(boxes.shown[0].startsWith(expected.chopped(1))) << boxes.shown[0].toStdString();
            else
                EXPECT_EQ(boxes.shown[0], expected);
        }
        EXPECT_FALSE(system.isRunning());
        EXPECT_FALSE(system.stopRequested());
        expectIdleCommands();
    }
}

TEST_F(ScriptRuns, StopEndsALoopSilentlyAndASecondRunIsRefusedMeanwhile)
{
    bool runDisabled = false;
    bool stopEnabled = false;
    bool nested = true;
    QTimer::singleShot(50, &window, [&] {
        runDisabled = !table->JavaScriptRunScript->isEnabled();
        stopEnabled = table->JavaScriptStopScript->isEnabled();
        boxes.expectOne();
        nested = system.run(QStringLiteral("1"), true);
        // The first run goes on after the refusal, until Stop.
        const int before = probe.ticks;
        QTimer::singleShot(50, &window, [&, before] {
            EXPECT_GT(probe.ticks, before);
            table->JavaScriptStopScript->trigger();
        });
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(system.run(QStringLiteral("for (;;) { Probe.tick(); }"), true));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(runDisabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(nested);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("Error / Script already running.")});
    EXPECT_TRUE(system.stopRequested());
    expectIdleCommands();
    // The next run starts afresh.
    EXPECT_TRUE(system.run(QStringLiteral("1"), true));
    EXPECT_FALSE(system.stopRequested());
}

TEST_F(ScriptRuns, ARunWithoutEventsIsNotReachedByTheGuiAndEndsAtItsBound)
{
    // A timer that fired during the loop would see fewer ticks than the loop made in the end (the
    // box shown afterwards runs events too).
    int ticksWhenFired = -1;
    QTimer::singleShot(0, &window, [&] { ticksWhenFired = probe.ticks; });
    system.setQuietRunLimit(200);
    boxes.expectOne();
    EXPECT_FALSE(system.run(QStringLiteral("for (;;) { Probe.tick(); }"), false));
    EXPECT_GT(probe.ticks, 0);
    EXPECT_EQ(ticksWhenFired, probe.ticks);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("longer than 200 ms"))) << boxes.shown[0].toStdString();
    // Events run during Delay only in runs that process them.
    bool fired = false;
    QTimer::singleShot(0, &window, [&] { fired = true; });
    EXPECT_TRUE(system.run(QStringLiteral("Probe.wait(60)"), false));
    EXPECT_FALSE(fired);
    EXPECT_TRUE(system.run(QStringLiteral("Probe.wait(60)"), true));
    EXPECT_TRUE(fired);
}

TEST_F(ScriptRuns, DelayReturnsAtOnceForZeroAndStopEndsALongOne)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(system.run(QStringLiteral("if (!Probe.wait(0)) throw 'stopped'"), true));
    EXPECT_LT(clock.elapsed(), 200);
    // An endless delay (-1 is 4294967295 ms) keeps the GUI live and ends with Stop.
    QTimer::singleShot(50, &window, [&] { table->JavaScriptStopScript->trigger(); });
    clock.restart();
    EXPECT_TRUE(system.run(QStringLiteral("if (!Probe.wait(-1)) for (;;) {}"), true));
    EXPECT_LT(clock.elapsed(), 2000);
}

}  // namespace
