// The Threads window and the IDE's script objects as start-up joins them: the real window under its
// dock name, reset and refreshed by the debug state, and the JavaScript console's context with the
// debugger's objects, whose Echo writes to the console.
#include <QTest>

#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/threadswindow.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/panes/javascriptconsole.h"
#include "ide/script/varnelscriptsystem.h"
#include "script/escontext.h"
#include "testsupport/guitest.h"

using apptest::IdeFixture;

namespace {

template <class W>
W* registered(const char* name)
{
    return qobject_cast<W*>(GuiRegistry::find(QString::fromLatin1(name)));
}

TEST(ScriptObjects, TheThreadsWindowIsTheRealOne)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* threads = registered<ThreadsWindow>("ThreadsWindow");
    ASSERT_NE(threads, nullptr);
    EXPECT_EQ(threads->window(), ide.window());
    EXPECT_EQ(threads->windowTitle(), QStringLiteral("Threads"));
    // Without an active project there is no script: a stop leaves the window empty.
    ide.window()->setDebugState(3);
    ide.window()->setDebugState(0);
    EXPECT_EQ(threads->context(), nullptr);
    EXPECT_EQ(threads->list()->topLevelItemCount(), 0);
}

TEST(ScriptObjects, TheConsolesContextHasTheDebuggersObjectsAndEchoesIntoIt)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* console = registered<JavaScriptConsoleWindow>("JavaScriptConsoleWindow");
    ASSERT_NE(console, nullptr);
    console->inputReady(QStringLiteral("0"));  // makes the context
    ESContext* c = console->context();
    ASSERT_NE(c, nullptr);
    auto run = [&](const char* text) { return c->toString(c->evaluate(QString::fromLatin1(text)).value); };
    EXPECT_EQ(run("[typeof Debug.evaluate, typeof Breakpoint.enable, Script == WScript].join()"),
              QStringLiteral("function,function,true"));
    EXPECT_EQ(run("Debug.evaluate('count') == undefined"), QStringLiteral("true")) << "no session: nothing to evaluate";
    const int lines = console->console()->lineCount();
    run("WScript.Echo('from a script')");
    EXPECT_EQ(console->console()->lineCount(), lines + 1);
    bool echoed = false;
    for (int i = 0; i < console->console()->lineCount(); ++i)
        echoed |= console->console()->line(i).endsWith(QLatin1String("from a script"));
    EXPECT_TRUE(echoed);

    // The script system's runs get the same objects.
    ASSERT_NE(ide.ide.scripts, nullptr);
    EXPECT_TRUE(ide.ide.scripts->run(QStringLiteral("WScript.Echo('run: ' + typeof Debug.evaluate + ' ' + "
                                                    "typeof Breakpoint.setgroup)"),
                                     false));
    EXPECT_TRUE(console->console()->line(console->console()->lineCount() - 2).endsWith(
        QLatin1String("run: function function")));
}

}  // namespace
