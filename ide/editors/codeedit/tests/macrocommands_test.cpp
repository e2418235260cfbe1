// The main window's macro and cast commands through their actions, over a stand-in main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "ide/editors/codeedit/macrocommands.h"
#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

class HostDouble : public CodeEditHost {
public:
    CodeEdit* focused = nullptr;
    CodeEdit* active = nullptr;
    CodeEdit* focusedCodeEdit() const override { return focused; }
    CodeEdit* activeCodeEdit() const override { return active; }
};

class MacroActions : public ::testing::Test {
protected:
    void SetUp() override { CodeEdit::cancelMacro(); }
    void TearDown() override { CodeEdit::cancelMacro(); }

    // Which of start, pause, stop, cancel and play are enabled, and whether pause is checked.
    QString state() const
    {
        QString s;
        for (const QAction* a : {&start, &pause, &stop, &cancel, &play})
            s += a->isEnabled() ? u'1' : u'0';
        return s + (pause.isChecked() ? QStringLiteral(" paused") : QString());
    }

    HostDouble host;
    QAction start, pause, stop, cancel, play;
    MacroCommands commands{host, &start, &pause, &stop, &cancel, &play};
    TestEdit editor;
};

TEST_F(MacroActions, FollowTheRecordingState)
{
    pause.setCheckable(true);
    commands.updateActions();
    EXPECT_EQ(state(), "10000");
    // Without a code editor holding the focus nothing is recorded.
    start.trigger();
    EXPECT_EQ(CodeEdit::macroState(), 0);
    host.focused = &editor;
    editor.setText("");
    start.trigger();
    EXPECT_EQ(state(), "01110");
    QTest::keyClicks(&editor, "ab");
    pause.trigger();
    EXPECT_EQ(state(), "01110 paused");
    QTest::keyClicks(&editor, "x");
    pause.trigger();
    EXPECT_EQ(CodeEdit::macroState(), 1);
    stop.trigger();
    EXPECT_EQ(state(), "10001");
    play.trigger();
    EXPECT_EQ(editor.lines(), QStringList{"abxab"});
    start.trigger();
    cancel.trigger();
    EXPECT_EQ(state(), "10000");
    EXPECT_TRUE(CodeEdit::macroSteps().isEmpty());
}

TEST_F(MacroActions, CastIntoTheActiveEditor)
{
    commands.cast("int");  // none open: nothing
    host.active = &editor;
    setMarked(editor, "«x»|");
    commands.cast("unsigned");
    EXPECT_EQ(editor.lines(), QStringList{"(unsigned)(x)"});
}

}  // namespace
