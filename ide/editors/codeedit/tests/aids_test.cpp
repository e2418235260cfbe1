#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>

#include "ide/editors/codeedit/syntaxchecker.h"
#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using Pos = QCodeBufferPosition;

class CheckerDouble : public CodeSyntaxChecker {
public:
    bool check(const QString& text, QString& message, int& line, int& column, int flags) override
    {
        seen = text;
        this->flags = flags;
        if (ok)
            return true;
        message = "expected ';'";
        line = 3;
        column = 5;
        return false;
    }
    bool ok = false;
    QString seen;
    int flags = -1;
};

TEST(SyntaxCheck, AnErrorOffersToGoToItsLine)
{
    TestEdit e;
    e.setLines({"int a", "int b", "int c", "int d;"});
    e.checkSyntax();  // no checker: nothing is shown
    CheckerDouble checker;
    e.setSyntaxChecker(&checker);
    EXPECT_TRUE(e.canCheckSyntax());
    EXPECT_TRUE(e.isCommandEnabled(112));
    QString name, text;
    guitest::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        name = box->objectName();
        text = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    e.checkSyntax();
    EXPECT_EQ(name, "syntaxPopup");
    EXPECT_EQ(text, " expected ';'\n error on line: 3 column: 5\n go to line?");
    EXPECT_EQ(e.caretPosition(), (Pos{2, 4}));
    EXPECT_EQ(checker.seen, "int a\nint b\nint c\nint d;");
    EXPECT_EQ(checker.flags, 0);

    checker.ok = true;
    guitest::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        name = box->objectName();
        text = box->text();
        box->accept();
    });
    e.checkSyntax();
    EXPECT_EQ(name, "SyntaxCheck");
    EXPECT_EQ(text, " No errors were detected.");
}

TEST(Delimiters, TheNearestDelimiterAndItsPartner)
{
    TestEdit e;
    CWords words;
    e.setParser(&words);
    e.setLines({"(x) y (z)", "{ [ a", "  ] }", ")(", ")xx("});
    struct Case {
        Pos caret;
        bool found;
        Pos first, second;
    };
    const Case cases[] = {
        {{0, 4}, true, {0, 3}, {0, 0}},   // midway: the closing one, searched backwards
        {{0, 6}, true, {0, 6}, {0, 9}},   // on an opening one
        {{1, 0}, true, {1, 0}, {2, 5}},   // across lines
        {{1, 2}, true, {1, 2}, {2, 3}},
        {{3, 1}, true, {3, 1}, {4, 1}},   // between ")" and "(": the one after it
        {{4, 1}, true, {4, 1}, {3, 1}},   // one after ")", three before "(": the closing one
    };
    for (const Case& c : cases) {
        e.setCursorPosition(c.caret);
        Pos first, second;
        QChar open, close;
        bool found = true;
        e.findMate(first, second, open, close, false, found);
        EXPECT_EQ(found, c.found) << c.caret.line << "," << c.caret.column;
        if (c.found) {
            EXPECT_EQ(first, c.first) << c.caret.line << "," << c.caret.column;
            EXPECT_EQ(second, c.second) << c.caret.line << "," << c.caret.column;
        }
    }
    // Which one was taken shows in the pair searched for.
    e.setCursorPosition({3, 1});
    Pos first, second;
    QChar open, close;
    bool found;
    e.findMate(first, second, open, close, false, found);
    EXPECT_EQ(first, (Pos{3, 1}));
    EXPECT_EQ(open, QChar(u'('));
    EXPECT_EQ(close, QChar(u')'));
}

TEST(Delimiters, AutomaticMatchingMarksPairsInTheWindowOnly)
{
    TestEdit e;
    CWords words;
    e.setParser(&words);
    QStringList lines(200, "x");
    lines[0] = "{ (a)";
    lines[3] = "}";
    lines[150] = "}";
    lines[100] = "{";
    e.setLines(lines);
    e.setCursorPosition({0, 0});
    e.updateMateMatch(u'{');
    ASSERT_TRUE(e.isMateShown());
    EXPECT_EQ(e.mateOpen(), (Pos{0, 0}));
    EXPECT_EQ(e.mateClose(), (Pos{3, 0}));
    e.setCursorPosition({0, 4});
    e.updateMateMatch(u')');
    ASSERT_TRUE(e.isMateShown());
    EXPECT_EQ(e.mateOpen(), (Pos{0, 2}));
    EXPECT_EQ(e.mateClose(), (Pos{0, 4}));
    e.setCursorPosition({100, 0});
    e.updateMateMatch(u'{');
    EXPECT_FALSE(e.isMateShown());  // the partner lies outside the window
    e.updateMateMatch(u'x');
    EXPECT_FALSE(e.isMateShown());
}

TEST(Tips, WordsSelectionsAndTheGutter)
{
    QMainWindow window;
    auto* e = new TestEdit(&window);
    window.setCentralWidget(e);
    window.resize(640, 400);
    window.show();
    ASSERT_NE(e->tip(), nullptr);  // made inside a main window
    TestEdit outside;
    EXPECT_EQ(outside.tip(), nullptr);

    e->setLines({"value = a[i]: x;"});
    QStringList asked;
    QObject::connect(e, &CodeEdit::dataTipRequested, [&](CodeEdit* editor, int line, const QString& word) {
        asked << QStringLiteral("%1:%2").arg(line).arg(word);
        editor->addTipText("first");
    });
    QObject::connect(e, &CodeEdit::dataTipRequested, [](CodeEdit* editor, int, const QString&) {
        editor->addTipText("second");
    });
    int marginLine = -1;
    QObject::connect(e, &CodeEdit::marginTipRequested, [&](CodeEdit*, int line) { marginLine = line; });
    auto at = [&](int column) { return QPoint(e->textLeft() + column * e->charWidth() + 2, 3); };
    for (int separator : {5, 6, 9, 11, 12, 15})
        e->showTip(at(separator));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();
    e->showTip(at(2));
    EXPECT_EQ(asked, QStringList{"0:value"});
    EXPECT_EQ(e->pendingTipText(), "first\nsecond");
    e->setSelection(CodeEditRange(0, 8, 0, 12));
    e->showTip(at(10));
    EXPECT_EQ(asked.last(), "0:a[i]");
    e->showTip(QPoint(3, 3));
    EXPECT_EQ(marginLine, 0);

    QSignalSpy help(e, qOverload<const QString&>(&CodeEdit::help));
    e->clearSelection();
    e->setCursorPosition({0, 14});
    e->help();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0][0].toString(), "x");
}

}  // namespace
