// The IDE's script objects in a real session on the fixture program: Debug.evaluate's script values
// against the fixture's layout, the run-control methods that change nothing, Breakpoint's rows and
// groups (and a breakpoint a script set stopping the program), and Script/WScript.
#include <memory>

#include "ide/debugui/debugscriptobjects.h"
#include "script/escontext.h"
#include "targets/builtinscript.h"
#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

// Runs script text against the real windows. The context is made for each test, so nothing a
// script defines carries over to the next.
class DebugScript : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // After a fatal failure in the base class the windows may be missing, so no script objects
        // are installed over them.
        if (HasFatalFailure())
            return;
        context.reset(ESContext::create());
        installIdeScriptObjects(context.get());
    }
    void TearDown() override
    {
        // The context goes first, while the windows its script objects act on still exist.
        context.reset();
        // The sink is shared by the whole class and may refer to a test's local list, so it must
        // not stay set after the test.
        BuiltinScript::setEchoSink(nullptr);
        Windows::TearDown();
    }
    // The completion's text; "uncaught " and the message for a thrown error.
    QString run(const QString& text)
    {
        // A script error comes back as a completion of kind Throw, not as a C++ exception. If the
        // thrown value is no object it has no message, and the value itself is turned into text.
        const ESCompletion r = context->evaluate(text);
        if (r.kind == ESCompletion::Throw && r.value.isObject())
            return QStringLiteral("uncaught ") +
                   context->toString(context->getProperty(r.value.object, ESAtom::intern("message")));
        return context->toString(r.value);
    }
    // Builds, for example, Breakpoint['enable']('FILE', 12) from its four parts; the file has to
    // stand between quotes and the line must not.
    QString call(const char* object, const QString& method, const QString& file, int line)
    {
        // "delete" is a reserved word: the methods are reached by their names in brackets.
        return run(QStringLiteral("%1['%2']('%3', %4)").arg(QLatin1String(object), method, file).arg(line));
    }

    std::unique_ptr<ESContext> context;
};

TEST_F(DebugScript, EvaluateGivesTheProgramsValuesAsScriptValues)
{
    stopInInner();
    struct Case {
        const char* script;
        const char* result;
    };
    // Structures and arrays become objects with members, indices and a length, a character array
    // becomes a string, and a number stays one, so table[1] + 1 is 20 + 1. An expression that
    // cannot be evaluated compares equal to undefined and throws nothing; a throw would read
    // "uncaught".
    const Case cases[] = {
        {"var o = Debug.evaluate('origin'); [o.x, o.y, o.length].join()", "3,4,2"},
        {"var t = Debug.evaluate('table'); t.length + ':' + t.join()", "4:2,20,30,65535"}, // main stored R5 there
        {"Debug.evaluate('table[1] + 1')", "21"},
        {"var g = Debug.evaluate('grid'); [g.length, g[0].length, g[1][2]].join()", "2,3,6"},
        {"var n = Debug.evaluate('name'); typeof n + ':' + n", "string:hello"},
        {"Debug.evaluate('pp')", "512"},
        {"var r = Debug.evaluate('recs[1]'); [r.pos.x, r.pos.y, r.length].join()", "0,0,6"},
        {"Debug.evaluate('@SP') == Debug.evaluate('@R1')", "true"},
        {"Debug.evaluate('1 +') == undefined", "true"},
        {"Debug.evaluate('') == undefined", "true"},
        {"Debug.evaluate('noSuchName') == undefined", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QLatin1String(c.result)) << c.script;
}

TEST_F(DebugScript, RunControlChangesNothingAndNewBuildsAnObject)
{
    stopInInner();
    const unsigned pc = session->target->registers()->pc();
    // join turns undefined into an empty text, so a result of '' shows in one comparison that none
    // of the six methods returned anything visible.
    EXPECT_EQ(run(QStringLiteral("[Debug.go(0), Debug['break'](0), Debug.step(0), Debug.stepout(0), Debug.stepover(0), "
                                 "Debug.stepto('main.s43', 47)].join('') == ''")),
              QStringLiteral("true"));
    EXPECT_EQ(session->target->registers()->pc(), pc);
    EXPECT_EQ(host.debugState(), DebugWindowHost::Stopped);
    // With new, the result is an object and not a number, yet it still converts to the 5 it was
    // given: 5 + 1 is 6.
    EXPECT_EQ(run(QStringLiteral("var b = new Debug.go(5); typeof b + ':' + (b + 1)")), QStringLiteral("object:6"));
    // The declared parameter counts of the two functions, added up.
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate.length + Debug.stepto.length")), QStringLiteral("3"));

    // A method number the class does not know.
    DebugScriptObjectClass debug;
    ESObject* f = context->newObject(context->functionPrototype, &debug);
    // The number is set by hand and the class called directly, since no installed method leads to
    // a number the class does not know.
    f->methodNumber = 7;
    // The call is told that there are 0 arguments; the array is only there to have something to
    // point to.
    ESValue args[1];
    try {
        debug.call(context.get(), f, nullptr, 0, args);
        // Reached only if nothing was thrown, which has to fail the test.
        ADD_FAILURE() << "no error";
    } catch (const ESException& e) {
        EXPECT_TRUE(context->toString(context->getProperty(e.value.object, ESAtom::intern("message")))
                        .endsWith(QStringLiteral("bad signature in BuiltinScript::call")));
    }
}

TEST_F(DebugScript, BreakpointSetsRowsAndGroupsOfTheBreakpointsWindow)
{
    const QString file = loops();
    const int tick = loopsLine("tick");
    // Enabling a line that has no row makes one, in the active group; on an existing row it only
    // sets the state.
    EXPECT_EQ(call("Breakpoint", "enable", file, tick), QStringLiteral("undefined"));
    BreakpointListItem* b = breakpoints->findBreakpoint(Path(file), tick, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->state(), 2);
    // The qualified call asks for the parent in the tree, which is the group the row stands in.
    EXPECT_EQ(b->QTreeWidgetItem::parent(), breakpoints->activeGroup());
    call("Breakpoint", "disable", file, tick);
    EXPECT_EQ(b->state(), 3);
    call("Breakpoint", "enable", file, tick);
    EXPECT_EQ(b->state(), 2);
    // Unlike disable, this removes the row, so b is not used again until it has been looked up
    // anew.
    call("Breakpoint", "delete", file, tick);
    EXPECT_EQ(breakpoints->findBreakpoint(Path(file), tick, 0), nullptr);
    call("Breakpoint", "delete", file, tick);  // nothing there: nothing happens
    // A line of -1 is accepted without an error as well, here with no row left for the file.
    EXPECT_EQ(run(QStringLiteral("Breakpoint['delete']('%1', -1)").arg(file)), QStringLiteral("undefined"));

    // Naming a group that does not exist makes it, and makes it the active one, so the next
    // breakpoint goes there.
    EXPECT_EQ(run(QStringLiteral("Breakpoint.setgroup('Mine')")), QStringLiteral("undefined"));
    BreakpointGroupItem* mine = breakpoints->findGroup(QStringLiteral("Mine"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(breakpoints->activeGroup(), mine);
    EXPECT_TRUE(mine->isBold());
    call("Breakpoint", "enable", file, tick);
    b = breakpoints->findBreakpoint(Path(file), tick, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->QTreeWidgetItem::parent(), mine);
    run(QStringLiteral("Breakpoint.disablegroup('Mine')"));
    EXPECT_EQ(b->state(), 3);
    // Mine is enabled first, so state 2 afterwards also shows that the calls for a group that does
    // not exist leave its row alone.
    run(QStringLiteral("Breakpoint.enablegroup('Mine'); Breakpoint.enablegroup('none'); Breakpoint.deletegroup('none')"));
    EXPECT_EQ(b->state(), 2);

    // The breakpoint the script set stops the program there.
    ASSERT_TRUE(runFrom("loops"));
    EXPECT_EQ(session->target->registers()->pc(), unsigned(debugger->addressOfLine(SymbolicDebuggerInterface::Source,
                                                                                     QString(), file, tick)));
    // The rows go with their group, so the breakpoint cannot be found afterwards either.
    run(QStringLiteral("Breakpoint.deletegroup('Mine')"));
    EXPECT_EQ(breakpoints->findGroup(QStringLiteral("Mine")), nullptr);
    EXPECT_EQ(breakpoints->findBreakpoint(Path(file), tick, 0), nullptr);
}

TEST_F(DebugScript, ScriptAndWScriptAreOneObjectThatEchoes)
{
    QStringList echoed;
    // The sink refers to the local list; TearDown takes it away again.
    BuiltinScript::setEchoSink([&](const QString& line) { echoed << line; });
    EXPECT_EQ(run(QStringLiteral("Script == WScript")), QStringLiteral("true"));
    // A property set through one name is seen through the other, which two equal but separate
    // objects would not give.
    EXPECT_EQ(run(QStringLiteral("Script.mark = 3; WScript.mark")), QStringLiteral("3"));
    EXPECT_EQ(run(QStringLiteral("WScript.Echo(1.5, 'ignored'); Script.Echo('two'); Script.Echo()")),
              QStringLiteral("undefined"));
    // Echo writes its first argument as text and drops the rest; without an argument it writes an
    // empty line.
    EXPECT_EQ(echoed, (QStringList{"1.5", "two", ""}));
    EXPECT_EQ(run(QStringLiteral("Script.Arguments.length")), QStringLiteral("0"));

    // The installer's arguments, in order.
    std::unique_ptr<ESContext> other(ESContext::create());
    BuiltinScript script;
    // The second argument contains a space and must stay in one piece, which the '|' between the
    // joined parts makes visible. Both entries count as arguments; there is no program name in
    // front.
    const char* arguments[] = {"first", "second one"};
    script.install(other.get(), 2, arguments);
    EXPECT_EQ(other->toString(other->evaluate(QStringLiteral("WScript.Arguments.join('|')")).value),
              QStringLiteral("first|second one"));
}

}  // namespace
