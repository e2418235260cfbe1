// The console's line editing and history by real keys, pasting with carriage returns, and the
// JavaScript console: results as node prints them, one context that lasts until it is deleted,
// thrown errors, and its context menu with the history.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ide/actions/actions.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/panes/javascriptconsole.h"
#include "script/escontext.h"
#include "testsupport/childprocess.h"
#include "testsupport/guitest.h"

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        console.resize(400, 200);
        console.startInput(QStringLiteral("$ "));
    }
    QString last() const { return console.line(console.lineCount() - 1); }
    void key(Qt::Key k) { QTest::keyClick(&console, k); }

    ConsoleWidget console;
};

TEST_F(Console, KeysEditTheInputLine)
{
    QTest::keyClicks(&console, "abd");
    EXPECT_EQ(last(), "$ abd");
    key(Qt::Key_Left);
    QTest::keyClicks(&console, "c");
    EXPECT_EQ(console.inputString(), "abcd");
    EXPECT_EQ(console.cursorPosition(), QPoint(console.lineCount() - 1, 5));
    key(Qt::Key_Home);
    key(Qt::Key_Left);  // at 0: stays
    key(Qt::Key_Backspace);
    EXPECT_EQ(console.inputCursor(), 0);
    EXPECT_EQ(console.inputString(), "abcd");
    key(Qt::Key_Delete);
    EXPECT_EQ(console.inputString(), "bcd");
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right);  // stops at the end
    EXPECT_EQ(console.inputCursor(), 3);
    key(Qt::Key_Delete);  // nothing at the end
    key(Qt::Key_Home);
    key(Qt::Key_Insert);
    EXPECT_EQ(console.cursorStyle(), 1);
    QTest::keyClicks(&console, "XY");
    EXPECT_EQ(console.inputString(), "XYd");
    QTest::keyClicks(&console, "Z!");
    EXPECT_EQ(console.inputString(), "XYZ!") << "overwriting at the end appends";
    key(Qt::Key_Insert);
    EXPECT_EQ(console.cursorStyle(), 3);
    QTest::keyClick(&console, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&console, Qt::Key_Tab);
    QTest::keyClick(&console, Qt::Key_Shift);
    EXPECT_EQ(console.inputString(), "XYZ!");
    key(Qt::Key_Escape);
    EXPECT_EQ(last(), "$ ");
}

TEST_F(Console, TheHistoryKeepsEachEnteredLineOnce)
{
    QSignalSpy entered(&console, &ConsoleWidget::inputReady);
    for (const char* line : {"one", "two", "two", "", "three"}) {
        QTest::keyClicks(&console, line);
        key(Qt::Key_Return);
        EXPECT_FALSE(console.isInputActive());
        console.startInput(QStringLiteral("$ "));
    }
    ASSERT_EQ(entered.size(), 5);
    EXPECT_EQ(entered[3][0].toString(), "") << "an empty line is still announced";
    EXPECT_EQ(console.inputHistory(), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(console.line(console.lineCount() - 2), "$ three") << "the entered line stays as typed";
    key(Qt::Key_Up);
    EXPECT_EQ(console.inputString(), "three");
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);  // at the oldest: stays
    EXPECT_EQ(console.inputString(), "one");
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(console.inputString(), "three");
    key(Qt::Key_Down);
    EXPECT_EQ(console.inputString(), "");
    EXPECT_EQ(console.historyIndex(), 3);
    console.setInputString(QStringLiteral("typed"));
    key(Qt::Key_Down);  // past the newest: nothing more
    EXPECT_EQ(console.inputString(), "typed");

    QMenu menu;
    console.addHistoryMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* history = menu.actions()[0]->menu();
    ASSERT_TRUE(history);
    EXPECT_EQ(menu.actions()[0]->text(), "History");
    ASSERT_EQ(history->actions().size(), 3);
    EXPECT_EQ(history->actions()[0]->text(), "three");
    history->actions()[2]->trigger();
    EXPECT_EQ(console.inputString(), "one");
}

TEST_F(Console, PastingEntersAtCarriageReturnsAndDropsTheRest)
{
    QSignalSpy entered(&console, &ConsoleWidget::inputReady);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ab\ncd\r\xc3\xa9" "ef"));
    console.paste();
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0][0].toString(), "abcd");
    console.startInput(QStringLiteral("$ "));
    console.clear();
    EXPECT_EQ(console.lineCount(), 1);
    EXPECT_EQ(last(), "$ ") << "the prompt comes back on an empty log";
}

class JavaScript : public ::testing::Test {
protected:
    // Types the line and Return; the text printed before the next prompt.
    QString enter(const QString& line)
    {
        ConsoleWidget* c = window.console();
        const int before = c->lineCount();
        QTest::keyClicks(c, line);
        QTest::keyClick(c, Qt::Key_Return);
        QStringList printed;
        for (int i = before; i < c->lineCount() - 1; ++i)
            printed << c->line(i);
        return printed.join(QLatin1Char('\n'));
    }

    JavaScriptConsoleWindow window;
};

TEST_F(JavaScript, ResultsPrintAsNodePrintsThem)
{
    if (!testsupport::onPath("node"))
        GTEST_SKIP() << "node is not installed (./dev deps)";
    const QStringList lines{"1 + 2", "'ab' + 3", "[1, 2, 3].join('-')", "Math.max(4, 9, 2)", "0.1 + 0.2",
                            "typeof null", "1 / 0", "parseInt('ff', 16)", "(255).toString(16)", "'x'.charCodeAt(0)",
                            "[3, 1, 2].sort().reverse()", "({a: 1}).a", "new Array(3).length", "'abc'.toUpperCase()",
                            "Math.floor(-2.5)", "1e21", "-0", "null", "true && 'yes'", "123.456e5", "[1, [2, 3]]",
                            "Number('0x1f')", "isNaN('x')", "'a,b,,c'.split(',').length", "(1/3).toFixed(4)",
                            "String(void 0)"};
    std::vector<std::string> args{"-e", "for (const s of process.argv.slice(1)) console.log(String(eval(s)))", "--"};
    for (const QString& line : lines)
        args.push_back(line.toStdString());
    const testsupport::RunResult node = testsupport::runProgram(".", "node", args);
    ASSERT_EQ(node.status, 0) << node.err;
    const QStringList expected = QString::fromStdString(node.out).split(QLatin1Char('\n'));
    ASSERT_EQ(expected.size(), lines.size() + 1);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(enter(lines[i]), expected[i]) << lines[i].toStdString();
}

TEST_F(JavaScript, OneContextLastsUntilItIsDeleted)
{
    int installed = 0;
    JavaScriptConsoleWindow::setScriptObjectInstaller([&](ESContext*) { ++installed; });
    EXPECT_EQ(window.console()->line(0), "Brackwen JavaScript Interpreter v1.0.0");
    EXPECT_EQ(enter("var x"), "") << "a declaration prints nothing";
    EXPECT_EQ(enter("function f(n) { return n + 1 }"), "");
    EXPECT_EQ(enter("x = 41"), "41");
    EXPECT_EQ(enter("f(x)"), "42");
    EXPECT_EQ(enter(""), "");
    EXPECT_EQ(enter("throw new RangeError('too far')"), "too far");
    EXPECT_EQ(enter("throw 'plain'"), "Uncaught exception: plain");
    EXPECT_EQ(enter("({toString: function() { throw 'inner' }})"), "Uncaught exception: inner");
    EXPECT_EQ(enter("x +"), enter("x +")) << "a syntax error prints the same each time";
    EXPECT_EQ(installed, 1);
    window.deleteContext();
    EXPECT_EQ(window.context(), nullptr);
    EXPECT_EQ(enter("typeof x"), "undefined");
    EXPECT_EQ(installed, 2);
    JavaScriptConsoleWindow::setScriptObjectInstaller(nullptr);

    // A pasted carriage return enters the first part; the rest lands at the next prompt.
    ConsoleWidget* c = window.console();
    QGuiApplication::clipboard()->setText(QStringLiteral("6 * 7\r1 + 1"));
    c->paste();
    EXPECT_EQ(c->line(c->lineCount() - 2), "42");
    EXPECT_EQ(c->inputString(), "1 + 1");
}

TEST_F(JavaScript, TheContextMenuOffersTheHistoryAndLeavesTheCommandsKeys)
{
    guitest::SettingsFile settings;
    QWidget owner;
    Actions::setInstance(new Actions(&owner));
    const QKeySequence copyKeys = Actions::instance()->EditCopy->shortcut();
    ASSERT_FALSE(copyKeys.isEmpty());
    std::unique_ptr<QMenu> plain(window.makeContextMenu());
    QStringList texts;
    for (QAction* a : plain->actions())
        texts << a->text();
    EXPECT_FALSE(texts.contains("History"));
    enter("1");
    std::unique_ptr<QMenu> menu(window.makeContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().last()->text(), "History");
    for (QAction* a : menu->actions())
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_EQ(Actions::instance()->EditCopy->shortcut(), copyKeys);
    Actions::setInstance(nullptr);
}

}  // namespace
