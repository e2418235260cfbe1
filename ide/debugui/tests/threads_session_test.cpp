// The shipped threads.js in a real session: a small kernel's task table built by azmo and lenko,
// stopped on the simulator. Its two queues are filled through Debug.evaluate; node, running the
// same script over the words of target memory, gives the same rows; a double-click on a thread
// moves the call stack to its saved registers.
#include <QTest>
#include <QVBoxLayout>

#include "ide/debugui/callwindow.h"
#include "ide/debugui/threadswindow.h"
#include "project/projectelement.h"
#include "testsupport/childprocess.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/debugui_kernel.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

using debuguitest::kTasksSource;
using debuguitest::kTaskWords;
using debuguitest::kTasks;

class ThreadsSession : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new sessiontest::SimulatorSession(QStringLiteral(KV_BINARY_DIR "/bin"));
        failure = new QString(session->build({{"tasks", kTasksSource}}));
    }
    static void TearDownTestSuite()
    {
        delete session;
        delete failure;
    }
    void SetUp() override
    {
        if (!failure->isEmpty())
            FAIL() << failure->toStdString();
        session->start();
        host.debuggerObject = session->debugger.get();
        project.appendChild(file = new ProjectElement(ProjectElement::File, QStringLiteral("threads.js")));
        file->setPathInfo(QFileInfo(QStringLiteral(KV_BINARY_DIR "/bin/threads.js")));
        host.project = &project;
        main = std::make_unique<FakeMainWindow>();
        auto* central = new QWidget(main.get());
        auto* layout = new QVBoxLayout(central);
        main->setCentralWidget(central);
        calls = new CallWindow(central);
        threads = new ThreadsWindow(central);
        layout->addWidget(calls);
        layout->addWidget(threads);
        main->resize(600, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // Stopped in idle, called from start.
        ASSERT_NE(session->debugger->setExpressionBreakpoint(nullptr, QStringLiteral("idle"), 0, false, true, 0, 0, 0,
                                                             false, false),
                  nullptr);
        host.startSession();
        host.resumed();
        session->debugger->goFrom(session->symbol(QStringLiteral("start")), 0);
        ASSERT_TRUE(session->pollUntilReported());
        host.stopped();
        threads->invalidate();
    }
    void TearDown() override
    {
        if (host.isDebugging())
            host.endSession();
        main.reset();
        session->close();
    }
    // "Q|name" for a queue, "T|id|priority|state|registers" for a thread, in list order.
    QStringList shownRows() const
    {
        QStringList out;
        for (int i = 0; i < threads->list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* queue = threads->list()->topLevelItem(i);
            out << QStringLiteral("Q|") + queue->text(0);
            for (int j = 0; j < queue->childCount(); ++j) {
                auto* t = dynamic_cast<ThreadsWindowListViewItem*>(queue->child(j));
                QStringList registers;
                for (uint32_t r : t ? t->registers : std::vector<uint32_t>())
                    registers << QString::number(r);
                out << QStringList{"T", t->text(0), t->text(1), t->text(2), registers.join(',')}.join('|');
            }
        }
        return out;
    }
    uint16_t word(unsigned address) { return session->target->memory()->readUint16(address); }
    void doubleClick(QTreeWidgetItem* row)
    {
        VarnelListView* list = threads->list();
        list->scrollToItem(row);
        const QPoint at = list->visualItemRect(row).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    static sessiontest::SimulatorSession* session;
    static QString* failure;
    guitest::SettingsFile settings;
    debuguitest::DebugHostDouble host;
    ProjectElement project{ProjectElement::Project, QStringLiteral("Kernel")};
    ProjectElement* file = nullptr;
    std::unique_ptr<FakeMainWindow> main;
    CallWindow* calls = nullptr;
    ThreadsWindow* threads = nullptr;
};

sessiontest::SimulatorSession* ThreadsSession::session = nullptr;
QString* ThreadsSession::failure = nullptr;

TEST_F(ThreadsSession, TheShippedScriptFillsTwoQueuesFromTargetMemory)
{
    const QString idle = QString::number(session->symbol(QStringLiteral("idle")));
    const QString worker = QString::number(session->symbol(QStringLiteral("worker")));
    EXPECT_EQ(shownRows(), (QStringList{"Q|Ready", "T|0x0011|3|Running|" + idle + ",2544,8",
                                        "T|0x0007|1|Ready|" + idle + ",2512,1", "Q|Waiting",
                                        "T|0x002A|5|Waiting|" + worker + ",2528,0"}));
    // The next stop reads memory again: the waiting task becomes ready at the end of that queue.
    const unsigned tasks = session->symbol(QStringLiteral("tasks"));
    session->target->memory()->writeUint16(tasks + 2 * kTaskWords * 2, 1);  // tasks[2].next
    session->target->memory()->writeUint16(session->symbol(QStringLiteral("waitQueue")), 0xFFFF);
    threads->invalidate();
    EXPECT_EQ(shownRows(), (QStringList{"Q|Ready", "T|0x0011|3|Running|" + idle + ",2544,8",
                                        "T|0x0007|1|Ready|" + idle + ",2512,1",
                                        "T|0x002A|5|Waiting|" + worker + ",2528,0", "Q|Waiting"}));
}

TEST_F(ThreadsSession, TheNextStopReadsTheThreadsAgainWithoutBeingAsked)
{
    const QString idle = QString::number(session->symbol(QStringLiteral("idle")));
    const QString worker = QString::number(session->symbol(QStringLiteral("worker")));
    const unsigned tasks = session->symbol(QStringLiteral("tasks"));
    session->target->memory()->writeUint16(tasks + 2 * kTaskWords * 2, 1);  // tasks[2].next
    session->target->memory()->writeUint16(session->symbol(QStringLiteral("waitQueue")), 0xFFFF);
    // Only the host's signals reach the window: the program runs on and stops again.
    host.resumed();
    host.stopped();
    EXPECT_EQ(shownRows(), (QStringList{"Q|Ready", "T|0x0011|3|Running|" + idle + ",2544,8",
                                        "T|0x0007|1|Ready|" + idle + ",2512,1",
                                        "T|0x002A|5|Waiting|" + worker + ",2528,0", "Q|Waiting"}));
}

TEST_F(ThreadsSession, NodeRunningTheScriptOverTargetMemoryGivesTheSameRows)
{
    if (!testsupport::onPath("node"))
        GTEST_SKIP() << "node is not installed (./dev deps)";
    // What Debug.evaluate answers, made from the words of target memory.
    const unsigned tasks = session->symbol(QStringLiteral("tasks"));
    QString answers = QStringLiteral("var memory = {readyQueue: %1, waitQueue: %2};\n")
                          .arg(word(session->symbol(QStringLiteral("readyQueue"))))
                          .arg(word(session->symbol(QStringLiteral("waitQueue"))));
    for (int i = 0; i < kTasks; ++i) {
        auto w = [&](int k) { return word(tasks + 2 * (kTaskWords * i + k)); };
        answers += QStringLiteral("memory['tasks[%1]'] = {next: %2, id: %3, prio: %4, state: %5, regs: [%6, %7, %8], "
                                  "length: 5};\n")
                       .arg(i)
                       .arg(w(0))
                       .arg(w(1))
                       .arg(w(2))
                       .arg(w(3))
                       .arg(w(4))
                       .arg(w(5))
                       .arg(w(6));
    }
    const std::string script = testsupport::slurpFile(KV_BINARY_DIR "/bin/threads.js");
    const QString harness = answers + QStringLiteral(R"(
var Debug = {evaluate: function(e) { return memory[e]; }};
var rows = [];
var Threads = {
    clear: function() { rows = []; },
    newqueue: function(name) { rows.push('Q|' + String(name)); },
    add: function(id, prio, state, r) {
        rows.push(['T', String(id), String(prio), String(state), r.map(function(x) { return x >>> 0; }).join(',')].join('|'));
    }
};
)") + QString::fromStdString(script) + QStringLiteral("\nupdate();\nconsole.log(rows.join('\\n'));\n");
    const testsupport::RunResult node = testsupport::runProgram(".", "node", {"-e", harness.toStdString()});
    ASSERT_EQ(node.status, 0) << node.err;
    EXPECT_EQ(shownRows(), QString::fromStdString(node.out).split('\n', Qt::SkipEmptyParts));
}

TEST_F(ThreadsSession, ADoubleClickMovesTheCallStackToTheThreadsRegisters)
{
    const unsigned idle = session->symbol(QStringLiteral("idle"));
    const unsigned worker = session->symbol(QStringLiteral("worker"));
    const unsigned livePc = session->target->registers()->pc();
    ASSERT_EQ(session->debugger->frameAt(0)->registers->pc(), livePc);
    ASSERT_EQ(calls->rowOf(0)->function, QStringLiteral("idle"));

    // A queue row, and a thread without saved registers, locate nothing.
    QTreeWidgetItem* waiting = threads->list()->topLevelItem(1);
    doubleClick(waiting);
    waiting->setExpanded(true);  // the double-click folded it
    threads->context()->evaluate(QStringLiteral("Threads.add('bare', 0, 'Ready', null)"));
    doubleClick(waiting->child(1));
    EXPECT_EQ(host.debugStateUpdates, 0);
    EXPECT_EQ(session->debugger->frameAt(0)->registers->pc(), livePc);

    doubleClick(waiting->child(0));
    EXPECT_EQ(host.debugStateUpdates, 1);
    DebugFrame* top = session->debugger->frameAt(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->registers->pc(), worker);
    EXPECT_EQ(top->registers->sp(), 0x9E0u);
    ASSERT_NE(calls->rowOf(0), nullptr);
    EXPECT_EQ(calls->rowOf(0)->function, QStringLiteral("worker")) << "the call stack shows the thread's context";
    EXPECT_EQ(threads->list()->currentItem(), waiting->child(0));
    EXPECT_EQ(session->target->registers()->pc(), livePc) << "the target's own registers stay";
    EXPECT_NE(worker, idle);
}

}  // namespace
