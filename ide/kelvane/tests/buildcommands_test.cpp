// The build commands of the product window on the example solution, as the user meets them: a Build
// saves the edited sources first, a failed build ends with its error line and keeps the build log
// shown when successful builds hide it, a Rebuild cleans first, a debug start builds the project it
// starts, and a start after a rebuild loads the new program.
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "debugger/symbolicdebugger.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/buildui/buildlog.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "objformat/loadfile/loadfile.h"
#include "project/projectelement.h"
#include "testsupport/guitest.h"

namespace {

class BuildCommands : public ProductWindowTest {
protected:
    void SetUp() override
    {
        ProductWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        main = dir.path() + QStringLiteral("/counter/main.s43");
        program = dir.path() + QStringLiteral("/counter/Debug/Counter.kvx");
        QObject::connect(window, &VarnelWindow::message, window, [this](const QString& text) { told << text; });
    }
    BuildLog* log() const { return qobject_cast<BuildLog*>(ide->ide.buildLog.data()); }
    QTreeWidget* tree() const { return log()->listView(); }
    BuildLogItem* last() const
    {
        return static_cast<BuildLogItem*>(tree()->topLevelItem(tree()->topLevelItemCount() - 1));
    }
    QStringList lines() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    QWidget* output() const { return qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("OutputWindow"))); }
    // Runs the command and waits for the build's outcome message; the message.
    QString run(QAction* command)
    {
        told.clear();
        command->trigger();
        if (!QTest::qWaitFor([this] { return !told.filter(QStringLiteral("Build ")).isEmpty(); }, 60000))
            return QStringLiteral("(no outcome)");
        const QStringList outcomes = told.filter(QStringLiteral("Build "));
        return outcomes.isEmpty() ? QString() : outcomes.last();
    }
    static bool sameIcon(const QPixmap& a, BuildLog::Icon which) { return a.toImage() == BuildLog::icon(which).toImage(); }
    void setOption(OptionId id, const char* value) { option(id)->setValueText(QLatin1String(value)); }
    // Changes a source of the example as another program would: the first `from` becomes `to`.
    void replaceInFile(const QString& path, const QString& from, const QString& to)
    {
        QString text = QString::fromUtf8(apptest::readFile(path));
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(text.indexOf(from), from.size(), to);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    ProjectItem* explorerItem(const QString& project) const
    {
        return ProjectItem::findItemByNamePath(window->projectWindow()->getTopProjectItem(),
                                               {QStringLiteral("Counter"), project}, 0);
    }

    QString main;
    QString program;
    QStringList told;
};

// Build takes the editors' texts, not the files as last saved: an error typed into main.s43 and not
// saved fails the build, whose outcome is an error line; the build before it ends with a success line.
TEST_F(BuildCommands, BuildSavesTheEditedSourcesFirstAndAFailureEndsWithAnErrorLine)
{
    Actions* c = window->commands();
    EXPECT_TRUE(run(c->BuildBuildProject).startsWith(QStringLiteral("Build up to date")));
    EXPECT_EQ(last()->text(0), QStringLiteral("Build up to date"));
    EXPECT_EQ(last()->flags() & BuildLog::SeverityMask, BuildLog::Plain);
    EXPECT_TRUE(sameIcon(last()->icon(), BuildLog::SuccessIcon));

    auto* editor = dynamic_cast<VarnelCodeEdit*>(window->openFile(Path(main)));
    ASSERT_NE(editor, nullptr);
    window->activateEditor(editor);
    editor->setFocus();
    editor->setCursorPosition({kelvanetest::lineOf(main, "DEC     R5") - 1, 0});
    QTest::keyClicks(editor, QStringLiteral("        NOSUCH  R4"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(editor->isModified());

    EXPECT_EQ(run(c->BuildBuildProject), QStringLiteral("Build failed"));
    EXPECT_FALSE(editor->isModified()) << "saved before the build";
    EXPECT_TRUE(apptest::readFile(main).contains("NOSUCH  R4"));
    EXPECT_EQ(last()->text(0), QStringLiteral("Build failed"));
    EXPECT_EQ(last()->flags() & BuildLog::SeverityMask, BuildLog::Error) << "the failure is an error line";
    EXPECT_TRUE(sameIcon(last()->icon(), BuildLog::ErrorIcon));
    EXPECT_NE(lines().join(u'\n').indexOf(QStringLiteral("NOSUCH")), -1) << lines().join(u'\n').toStdString();
}

// "Hide Build Log On Successful Build" hides it after a success only: a failed build leaves it shown,
// with the error to read.
TEST_F(BuildCommands, OnlyASuccessfulBuildHidesTheBuildLog)
{
    setOption(OptionId::hideBuildLogOnSuccessfulBuild, "Yes");
    setOption(OptionId::showBuildLogOnBuild, "Yes");
    ASSERT_NE(output(), nullptr);
    EXPECT_TRUE(run(window->commands()->BuildBuildProject).startsWith(QStringLiteral("Build up to date")));
    EXPECT_FALSE(output()->isVisible()) << "hidden after the success";

    replaceInFile(main, QStringLiteral("        DEC     R5"), QStringLiteral("        NOSUCH  R4\n        DEC     R5"));
    EXPECT_EQ(run(window->commands()->BuildBuildProject), QStringLiteral("Build failed"));
    EXPECT_TRUE(output()->isVisible()) << "shown with the failure";
}

// Rebuild Active Project cleans before it builds: the project's outputs are removed, then made anew.
TEST_F(BuildCommands, RebuildActiveProjectCleansFirst)
{
    setOption(OptionId::buildShowBuildInformation, "Yes");
    ASSERT_TRUE(QFileInfo::exists(program));
    EXPECT_TRUE(run(window->commands()->BuildRebuildProject).startsWith(QStringLiteral("Build complete")));
    const QStringList shown = lines();
    const QString rebuilding = QStringLiteral("Rebuilding \u201cCounter\u201d in configuration \u201cDebug\u201d");
    EXPECT_FALSE(shown.filter(rebuilding).isEmpty()) << shown.join(u'\n').toStdString();
    const QStringList removed = shown.filter(QStringLiteral("Remove "));
    EXPECT_FALSE(removed.filter(QStringLiteral("Counter.kvx")).isEmpty()) << shown.join(u'\n').toStdString();
    EXPECT_FALSE(removed.filter(QStringLiteral("main.kvo")).isEmpty()) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(program)) << "made anew";
}

// Start Debugging on a project selected in the explorer builds that project, not the active one.
TEST_F(BuildCommands, DebuggingASelectedProjectBuildsThatProject)
{
    setOption(OptionId::buildBuildBeforeDebug, "Yes");
    window->setActiveProject(QStringLiteral("MathLib"));
    ASSERT_EQ(window->activeProjectElement()->name(), QStringLiteral("MathLib"));
    // An edit of the program's source from outside: Counter is out of date, MathLib is not.
    QTest::qWait(20);
    replaceInFile(main, QStringLiteral("        DEC     R5"), QStringLiteral("; edited\n        DEC     R5"));
    const QDateTime before = QFileInfo(program).lastModified();
    breakInTheLoop();
    connectInTargetsWindow(sim);
    ProjectItem* counter = explorerItem(QStringLiteral("Counter"));
    ASSERT_NE(counter, nullptr);
    window->projectWindow()->listView()->setCurrentItem(counter);
    ASSERT_EQ(window->projectWindow()->currentElement()->name(), QStringLiteral("Counter"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->commands()->DebugStart->isEnabled(); }, 3000));
    told.clear();
    window->commands()->DebugStart->trigger();
    ASSERT_TRUE(stops());
    EXPECT_GT(QFileInfo(program).lastModified(), before) << "Counter was built before its start";
    EXPECT_FALSE(lines().filter(QStringLiteral("Build selection")).isEmpty()) << lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines().filter(QStringLiteral("Build active project")).isEmpty());
}

// A start after a rebuild loads the program the rebuild made: its sections and its symbols, not
// those the first start read.
TEST_F(BuildCommands, AStartAfterARebuildLoadsTheNewProgram)
{
    breakInTheLoop();
    connectInTargetsWindow(sim);
    ProjectElement* project = window->activeProjectElement();
    QList<qint64> sizes;
    QObject::connect(window, &KelvaneWindow::usingLoadFile, window, [&sizes](LoadFileInterface* file) {
        qint64 n = 0;
        for (const auto& section : file->sections().first())
            n += qint64(section->size());
        sizes << n;
    });
    ASSERT_TRUE(window->startDebugging(project, true, true));
    ASSERT_TRUE(stops());
    window->debugStopClicked();

    // Four more bytes of code before "done", which moves two lines down.
    replaceInFile(main, QStringLiteral("done:   JMP     done"), QStringLiteral("later:  NOP\n        NOP\ndone:   JMP     done"));
    // The editor the stop opened reloads the file when the build asks.
    guitest::whenModal([](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Yes"))
                b->click();
    });
    EXPECT_TRUE(run(window->commands()->BuildRebuildProject).startsWith(QStringLiteral("Build complete")));

    ASSERT_TRUE(window->startDebugging(project, true, true));
    ASSERT_TRUE(stops());
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[1], sizes[0] + 4) << "the rebuilt program's sections";
    // And its lines: "done" follows the two NOPs.
    SymbolicDebuggerInterface* d = window->debugger();
    const auto source = SymbolicDebuggerInterface::Source;
    const int later = d->addressOfLine(source, QString(), main, kelvanetest::lineOf(main, "later:"));
    EXPECT_GT(later, 0);
    EXPECT_EQ(d->addressOfLine(source, QString(), main, kelvanetest::lineOf(main, "done:")), later + 4);
}

}  // namespace
