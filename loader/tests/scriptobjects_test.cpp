// The script objects of the loader and their script system: how a script's failure reaches the
// loader, Console's output, the conversions of SetProperty and GetProperty, and the Loader's methods.
#include <QMetaEnum>
#include <cstring>

#include "core/base/hexception.h"
#include "loader/consolescriptsystem.h"
#include "loader/loader.h"
#include "loader/scriptobjects.h"
#include "loadertest.h"
#include "targets/targetinterface.h"

namespace {

// A Qt object with a property of each kind the conversions tell apart.
class Probe : public ESQObject {
    Q_OBJECT
    Q_PROPERTY(Level level MEMBER level)
    Q_PROPERTY(QStringList names MEMBER names)
    Q_PROPERTY(int offset MEMBER offset)
    Q_PROPERTY(uint count MEMBER count)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString fixed READ fixed)
public:
    enum Level { Low, Medium, High };
    Q_ENUM(Level)
    Probe() : ESQObject("Probe") {}
    QString fixed() const { return QStringLiteral("constant"); }

    Level level = High;
    QStringList names;
    int offset = 0;
    uint count = 0;
    bool enabled = false;
    QString label;
};

class Scripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadertest::ensureApplication();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        probe.registerScriptObject(system.context());
        console.registerScriptObject(system.context());
        loader.registerScriptObject(system.context());
    }
    // The failure's text, or "ok" when the script completed.
    std::string outcome(const char* script)
    {
        try {
            EXPECT_TRUE(system.run(QString::fromUtf8(script), false));
            return "ok";
        } catch (const HException& e) {
            return e.message;
        }
    }

    ConsoleScriptSystem system;
    Probe probe;
    Console console;
    Loader loader;
};

TEST_F(Scripts, FailuresReachTheLoaderWithTheirText)
{
    const struct {
        const char* script;
        const char* outcome;
        bool prefix = false;  // the outcome begins so (the target list grows with the targets)
    } cases[] = {
        {"throw new Error('the device did not answer')", "the device did not answer"},
        {"throw new TypeError('wrong kind')", "wrong kind"},
        {"throw 5", "uncaught exception - 5"},
        {"throw 'abc'", "uncaught exception - abc"},
        // The loader's own failures come through as they are, without the engine's line.
        {"Loader.ConnectTarget()", "No target selected"},
        {"Loader.SetTarget('nosuch')",
         "unknown target \"nosuch\"\n\nTarget interfaces:\n\n  sim                   MSP430 Core Simulator\n", true},
        // A failure the script catches is the script's business.
        {"try { Loader.Download() } catch (e) { if (e.message != 'No target selected') throw e }", "ok"},
        {"var x = 1 + 2", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string got = outcome(c.script);
        EXPECT_EQ(c.prefix ? got.substr(0, std::strlen(c.outcome)) : got, c.outcome);
    }
    // A syntax error reports the engine's message with its line.
    EXPECT_EQ(outcome("var = ;").rfind("line 1: ", 0), 0u);
}

TEST_F(Scripts, AScriptThatRunsPastTheRunLimitIsStopped)
{
    system.setRunLimit(200);
    const std::string stopped = "line 1: script stopped after running longer than the run limit of 200 ms";
    // Loops that end by themselves after 5 s, so that a limit that fails fails the test.
    EXPECT_EQ(outcome("var t = new Date().getTime(); function spin() { while (new Date().getTime() - t < 5000) {} }"
                      "spin()"),
              stopped);
    // The script may catch the error, but it cannot go on.
    EXPECT_EQ(outcome("t = new Date().getTime(); for (var k = 0; k < 2; k++) { try { spin(); } catch (e) {} }"),
              stopped);
    EXPECT_EQ(outcome("t = new Date().getTime();\ntry { spin(); } catch (e) { var seen = e.message;\n"
                      "while (new Date().getTime() - t < 5000) {} }"),
              "line 3: " + stopped.substr(8));
    // The next run has its own time.
    EXPECT_EQ(outcome("var n = 0; for (var i = 0; i < 1000; i++) n++;"), "ok");
}

TEST_F(Scripts, ConsoleWritesALineOnStandardOutput)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(outcome("Console.WriteLine(12); Console.WriteLine('two words')"), "ok");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "12\ntwo words\n");
}

TEST_F(Scripts, PropertiesConvertByTheirKind)
{
    const struct {
        const char* set;  // the value expression given to SetProperty
        const char* name;
        const char* outcome;  // of the SetProperty
        const char* get;      // what GetProperty then gives, as the script compares it
    } cases[] = {
        {"'Medium'", "level", "ok", "'Medium'"},
        {"'medium'", "level", "invalid enum value: medium", "'Medium'"},
        {"'Extreme'", "level", "invalid enum value: Extreme", "'Medium'"},
        {"'a\\nb\\n\\nc'", "names", "ok", "'a\\nb\\nc'"},
        {"-5", "offset", "ok", "-5"},
        {"4352", "count", "ok", "4352"},
        {"true", "enabled", "ok", "true"},
        {"'true'", "enabled", "ok", "true"},
        {"false", "enabled", "ok", "false"},
        // Not a silent false: the property is named with what it takes.
        {"'yes'", "enabled", "invalid value \"yes\"\n\nThe only valid values for \"enabled\" are \"true\" or \"false\"",
         "false"},
        {"42", "label", "ok", "'42'"},
        {"1", "nope", "unknown property: nope", nullptr},
        {"'x'", "fixed", "property cannot be set: fixed", "'constant'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.set);
        EXPECT_EQ(outcome(("Probe.SetProperty('" + std::string(c.name) + "', " + c.set + ")").c_str()), c.outcome);
        if (c.get) {
            EXPECT_EQ(outcome(("var v = Probe.GetProperty('" + std::string(c.name) + "'); if (typeof v != typeof " +
                               c.get + " || v != " + c.get + ") throw new Error('got ' + v)")
                                  .c_str()),
                      "ok");
        }
    }
    EXPECT_EQ(probe.level, Probe::Medium);
    EXPECT_EQ(probe.names, QStringList({"a", "b", "c"}));
}

TEST_F(Scripts, LoaderMethodsAndProperties)
{
    EXPECT_EQ(outcome("var a = Loader.GetArguments(); if (a.join != Array.prototype.join || a.length != 0) throw 1"),
              "ok");
    EXPECT_EQ(outcome("Loader.SetProperty('loadAddress', 4352)"), "ok");
    EXPECT_EQ(loader.loadAddress(), 4352u);
    EXPECT_TRUE(loader.loadAddressGiven());
    EXPECT_EQ(outcome("var t = Loader.GetProperty('target'); if (typeof t != 'string' || t != '') throw 1"), "ok");
    EXPECT_EQ(outcome("Loader.SetTargetProperty('traceBufferSize', 16)"), "No target selected");
    EXPECT_EQ(outcome("Loader.SetTarget('sim'); Loader.SetTargetProperty('traceBufferSize', 16)"), "ok");
    EXPECT_EQ(loader.currentTarget()->property("traceBufferSize").toInt(), 16);
    EXPECT_EQ(
        outcome("var e = Loader.GetTargetProperty('enablePeripheralFile'); if (typeof e != 'boolean' || e) throw 1"),
        "ok");
    EXPECT_EQ(outcome("Loader.SetTargetProperty('enablePeripheralFile', 'yes')"),
              "invalid value \"yes\"\n\nThe only valid values for \"enablePeripheralFile\" are \"true\" or \"false\"");
    EXPECT_FALSE(loader.currentTarget()->property("enablePeripheralFile").toBool());
    // Steps in the wrong order fail with the loader's texts; the connection is checked first.
    EXPECT_EQ(outcome("Loader.Download()"), "Target is not connected");
    EXPECT_EQ(outcome("Loader.ConnectTarget(); Loader.Download()"), "No load file selected");
    EXPECT_EQ(outcome("Loader.ConnectTarget()"), "Target already connected");
    EXPECT_EQ(outcome("Loader.DisconnectTarget(); Loader.DisconnectTarget()"), "Target is not connected");
}

// A solution's script is somebody else's text: it cannot make the loader load a library or run a
// peripheral script of its choosing. Reading them, and setting the rest, stays open.
TEST_F(Scripts, TheLibraryPathAndPeripheralFileAreNotTheScripts)
{
    const struct {
        const char* target;
        const char* property;
    } cases[] = {{"msp430_dll", "targetDllPath"}, {"sim", "peripheralFile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        loader.setTarget(QString::fromLatin1(c.target));
        const QString before = loader.currentTarget()->property(c.property).toString();
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(outcome(("Loader.SetTargetProperty('" + std::string(c.property) + "', '/tmp/elsewhere')").c_str()),
                  "property cannot be set by a script: " + std::string(c.property) +
                      " (only your own settings and target definitions set it)");
        EXPECT_EQ(loader.currentTarget()->property(c.property).toString(), before);
        EXPECT_EQ(outcome(("if (Loader.GetTargetProperty('" + std::string(c.property) + "') != '" +
                           before.toStdString() + "') throw 1")
                              .c_str()),
                  "ok");
    }
    EXPECT_EQ(outcome("Loader.SetTargetProperty('enablePeripheralFile', true)"), "ok");
}

TEST_F(Scripts, VerifyAnswersABooleanAndTheTargetObjectFollowsANewTarget)
{
    loadertest::Workshop work;
    if (!work.toolsBuilt())
        GTEST_SKIP() << "azmo, lenko or teskload has not been built";
    const QString hex = work.build("sum.hex", loadertest::sumProgram());
    loader.setTarget(QStringLiteral("sim"));
    loader.registerTargetScriptObject(system.context());
    const std::string script = "Loader.SetLoadFile('" + hex.toStdString() +
                               "'); Loader.ConnectTarget();"
                               "var v = Loader.Verify(); if (typeof v != 'boolean' || v) throw 1;"
                               "Loader.Download(); if (Loader.Verify() != true) throw 2;"
                               "TargetInterface.pokeUint16(0x4400, 0x4303);"
                               "if (Loader.Verify()) throw 3;";
    EXPECT_EQ(outcome(script.c_str()), "ok");
    TargetInterface* first = loader.currentTarget();
    // A new target takes the name TargetInterface; the old one is no longer what scripts reach.
    EXPECT_EQ(outcome("Loader.SetTarget('MSP430Monitor'); TargetInterface.peekByte(0x4400)"),
              "line 1: target not connected");
    EXPECT_NE(loader.currentTarget(), first);
    EXPECT_FALSE(first->isConnected());
}

}  // namespace

#include "scriptobjects_test.moc"
