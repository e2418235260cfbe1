// The Threads window over scripts written for the test: where its rows go, what becomes of a script's
// errors and values, when update() runs, the conversions of Threads.add against node's, and a
// looping script stopped by the time bound and by the script system's Stop.
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "ide/debugui/threadswindow.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "project/projectelement.h"
#include "script/scriptsystem.h"
#include "testsupport/childprocess.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/guitest.h"

namespace {

// A host stopped in a frame without a debugger behind it: update() runs, nothing is located.
class StoppedHost : public debuguitest::DebugHostDouble {
public:
    DebugFrame* currentFrame() override { return state == Stopped ? &frame : nullptr; }
    DebugFrame frame{nullptr, true};
};

class StopSystem : public ScriptSystem {
public:
    StopSystem() { setCurrent(this); }
    bool run(const QString&, bool) override { return true; }
    bool isRunning() const override { return false; }
    bool stopRequested() const override { return stopped; }
    void requestStop() override { stopped = true; }
    bool stopped = false;
};

class Threads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        project.appendChild(file = new ProjectElement(ProjectElement::File, QStringLiteral("threads.js")));
        file->setPathInfo(QFileInfo(directory.filePath(QStringLiteral("threads.js"))));
        host.project = &project;
        host.state = DebugWindowHost::Stopped;
        window.resize(400, 300);
        window.show();
    }
    void writeScript(const QString& text)
    {
        QFile f(directory.filePath(QStringLiteral("threads.js")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Every row depth-first, a child indented by two spaces, the columns joined by "|".
    QStringList rows() const
    {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            QStringList texts;
            for (int c = 0; c < 3; ++c)
                texts << item->text(c);
            while (!texts.isEmpty() && texts.last().isEmpty())
                texts.removeLast();
            out << QString(2 * depth, u' ') + texts.join(QLatin1Char('|'));
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
            walk(window.list()->topLevelItem(i), 0);
        return out;
    }
    QStringList loaded(const QString& script)
    {
        writeScript(script);
        window.reload();
        return rows();
    }

    guitest::SettingsFile settings;
    QTemporaryDir directory;
    ProjectElement project{ProjectElement::Project, QStringLiteral("Tasks")};
    ProjectElement* file = nullptr;
    StoppedHost host;
    ThreadsWindow window;
};

TEST_F(Threads, WithoutAScriptTheWindowStaysEmpty)
{
    host.project = nullptr;
    window.invalidate();
    window.reload();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(window.context(), nullptr);
    host.project = &project;
    window.reload();  // no file on disk
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Threads, ValuesAndErrorsOfTheScriptBecomeRowsAtTheTop)
{
    struct Case {
        const char* script;
        QStringList rows;
    };
    const Case cases[] = {
        {"function update() {}\n6 * 7", {"42"}},
        {"function update() { throw new Error('no kernel') }", {"no kernel"}},
        {"function update() { throw 42 }", {"Uncaught exception: 42"}},
        {"function update() { Threads.add(1, 2, 3) }", {"line 1: array argument expected"}},
        {"function update() { Threads.add(1, 2, 3, 4) }", {"line 1: array argument expected"}},
        {"function update() { Threads.add('a', 1, 's', null); throw new TypeError('bad') }", {"bad", "a|1|s"}},
        {"function update() { Threads.add('a', 1, 's', null) }\n'loaded'", {"a|1|s", "loaded"}},
        {"function update() {}\ntypeof Threads.newqueue('q') + typeof Threads.add('a', 1, 's', null)",
         {"undefinedundefined", "q", "  a|1|s"}},
        {"function update() {}\n({toString: function() { throw 'inner' }})", {"Uncaught exception: inner"}},
        {"function update() { throw {toString: function() { throw 1 }} }", {"Uncaught exception: [object]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(QString::fromLatin1(c.script)), c.rows) << c.script;
}

TEST_F(Threads, QueuesHoldTheirThreadsInTheOrderOfTheCalls)
{
    const QStringList shown = loaded(QStringLiteral(R"(
function update() {
    Threads.clear();
    Threads.add("loose", 0, "Ready", null);
    Threads.newqueue("Ready");
    Threads.add("t1", 3, "Running", [1, 2, 3]);
    Threads.add("t2", 2, "Ready", null);
    Threads.newqueue("Waiting");
    Threads.add("t3", 1, "Waiting", []);
    Threads.add("t4", 1, "Waiting", null);
}
)"));
    // A queue goes after the current one, the first at the top.
    EXPECT_EQ(shown, (QStringList{"Ready", "  t1|3|Running", "  t2|2|Ready", "Waiting", "  t3|1|Waiting",
                                  "  t4|1|Waiting", "loose|0|Ready"}));
    EXPECT_TRUE(window.list()->topLevelItem(0)->isExpanded());
    auto* t1 = dynamic_cast<ThreadsWindowListViewItem*>(window.list()->topLevelItem(0)->child(0));
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->registers, (std::vector<uint32_t>{1, 2, 3}));

    // Each refresh clears and fills again; a clear forgets the current queue.
    window.invalidate();
    EXPECT_EQ(rows(), shown);
    ASSERT_NE(window.context(), nullptr);
    window.context()->evaluate(QStringLiteral("Threads.clear(); Threads.add('x', 1, 2, null); Threads.newqueue('Q')"));
    EXPECT_EQ(rows(), (QStringList{"Q", "x|1|2"})) << "the first queue after a clear goes to the top";
}

TEST_F(Threads, UpdateRunsOnlyWhileStoppedAndTheScriptKeepsItsGlobals)
{
    writeScript(QStringLiteral("var n;\nfunction update() { Threads.clear(); Threads.add(n = (n || 0) + 1, 0, 0, null) }\n"));
    host.state = DebugWindowHost::Running;
    window.reload();
    ASSERT_NE(window.context(), nullptr) << "the script is loaded while not stopped";
    EXPECT_TRUE(rows().isEmpty()) << rows().join('\n').toStdString();
    host.state = DebugWindowHost::Stopped;
    window.invalidate();
    window.invalidate();
    EXPECT_EQ(rows(), QStringList{"2|0|0"});

    // A hidden window refreshes when it is shown again.
    window.hide();
    window.invalidate();
    EXPECT_FALSE(window.isUpToDate());
    EXPECT_EQ(rows(), QStringList{"2|0|0"});
    window.show();
    EXPECT_TRUE(window.isUpToDate());
    EXPECT_EQ(rows(), QStringList{"3|0|0"});

    // Refresh repaints only; Reload Script reads the file again.
    std::unique_ptr<VarnelPopupMenu> menu(window.makeContextMenu());
    EXPECT_EQ(menu->objectName(), QStringLiteral("display-popup"));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Refresh"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Reload &Script"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(rows(), QStringList{"3|0|0"});
    writeScript(QStringLiteral("function update() { Threads.clear(); Threads.add('new', 0, 0, null) }\n"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(rows(), QStringList{"new|0|0"});

    // Reset drops the context and the rows; the next refresh reads the script again.
    window.reset();
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Threads, AddConvertsItsArgumentsAsNodeDoes)
{
    if (!testsupport::onPath("node"))
        GTEST_SKIP() << "node is not installed (./dev deps)";
    const QStringList values{"1.5", "-0", "1e21", "0.1 + 0.2", "1 / 3", "-1e-7", "123456789012345680000", "NaN",
                             "-Infinity", "'text'", "true", "null", "undefined", "[1, [2, 3]]",
                             "({toString: function() { return 'own' }})", "0x7FFFFFFF + 1", "255 .toString(16)"};
    const QString registers = QStringLiteral("[-1, 4294967296, 1.9, '12', 0x1FFFF, -0.5, NaN, 2147483648.7, '0x10', true]");
    QString script = QStringLiteral("function update() {\n");
    for (const QString& v : values)
        script += QStringLiteral("Threads.add(%1, %1, %1, %2);\n").arg(v, registers);
    script += QStringLiteral("}\n");
    writeScript(script);
    window.reload();

    const QString harness = QStringLiteral(R"(
var Threads = {add: function(a, b, c, r) {
    console.log([String(a), String(b), String(c)].join('|') + '|' + r.map(function(x) { return x >>> 0 }).join(','));
}};
)") + script + QStringLiteral("update();\n");
    const testsupport::RunResult node = testsupport::runProgram(".", "node", {"-e", harness.toStdString()});
    ASSERT_EQ(node.status, 0) << node.err;
    QStringList expected = QString::fromStdString(node.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), values.size());
    ASSERT_EQ(window.list()->topLevelItemCount(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        auto* row = dynamic_cast<ThreadsWindowListViewItem*>(window.list()->topLevelItem(i));
        ASSERT_NE(row, nullptr);
        QStringList numbers;
        for (uint32_t r : row->registers)
            numbers << QString::number(r);
        EXPECT_EQ(row->text(0) + '|' + row->text(1) + '|' + row->text(2) + '|' + numbers.join(','), expected[i])
            << values[i].toStdString();
    }
}

TEST_F(Threads, ALoopingUpdateStopsAtTheTimeBound)
{
    window.setRunLimit(200);
    writeScript(QStringLiteral("var runs;\nfunction update() { runs = (runs || 0) + 1; for (;;) {} }\n"));
    QElapsedTimer clock;
    clock.start();
    window.reload();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(rows(), QStringList{"line 2: threads.js stopped after running longer than 200 ms"});
    // The context lives on, and the next stop runs update() again.
    window.invalidate();
    EXPECT_EQ(rows().size(), 2) << rows().join('\n').toStdString();
    const ESCompletion runs = window.context()->evaluate(QStringLiteral("runs"));
    EXPECT_EQ(window.context()->toString(runs.value), QStringLiteral("2"));
}

TEST_F(Threads, TheScriptSystemsStopEndsALoopingUpdate)
{
    StopSystem scripts;
    scripts.stopped = true;  // left over from before: this run is not stopped by it
    writeScript(QStringLiteral("function update() { Threads.add(1, 2, 3, null) }\n"));
    window.reload();
    EXPECT_EQ(rows(), QStringList{"1|2|3"});

    scripts.stopped = false;
    writeScript(QStringLiteral("function update() { for (;;) {} }\n"));
    QTimer::singleShot(100, [&] { scripts.requestStop(); });
    QElapsedTimer clock;
    clock.start();
    window.reload();
    EXPECT_LT(clock.elapsed(), 3000) << "well before the time bound";
    EXPECT_EQ(rows(), QStringList{"line 1: script stopped"});
}

TEST_F(Threads, AResetDuringARunWaitsForTheRunToStop)
{
    writeScript(QStringLiteral("function update() { Threads.add(1, 2, 3, null); for (;;) {} }\n"));
    QTimer::singleShot(100, &window, &ThreadsWindow::reset);
    window.reload();
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_TRUE(rows().isEmpty());

    // A reload asked for meanwhile reads the script again once the run stopped.
    window.setRunLimit(300);
    QTimer::singleShot(100, [&] {
        writeScript(QStringLiteral("function update() { Threads.add('again', 0, 0, null) }\n"));
        window.reload();
    });
    writeScript(QStringLiteral("function update() { for (;;) {} }\n"));
    window.reload();
    EXPECT_EQ(rows(), QStringList{"again|0|0"});
}

TEST_F(Threads, RowsAndRegistersAreBounded)
{
    EXPECT_EQ(loaded(QStringLiteral("function update() { for (var i = 0; i < 20000; ++i) Threads.add(i, 0, 0, null) }"))
                  .first(),
              QStringLiteral("line 1: too many rows in the Threads window"));
    EXPECT_EQ(window.list()->topLevelItemCount(), 10001);
    loaded(QStringLiteral("function update() { Threads.clear(); var r = []; r.length = 4000000000; r[0] = 7; "
                          "Threads.add(1, 2, 3, r) }"));
    auto* row = dynamic_cast<ThreadsWindowListViewItem*>(window.list()->topLevelItem(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->registers.size(), 64u);
    EXPECT_EQ(row->registers[0], 7u);
}

}  // namespace
