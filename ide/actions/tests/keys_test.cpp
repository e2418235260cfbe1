// Keys typed into the main window reach the handler as the table binds them: own keys, chords,
// second keys, the enabled state, the keys two rows share, and a build chosen from a context menu.
#include <QMenu>
#include <QTest>

#include "table_fixture.h"

namespace {

class TypedKeys : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types the keys of the sequence, one chord after another, and says what the handler heard.
    QStringList type(const char* text)
    {
        const QKeySequence keys = QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
        for (int i = 0; i < keys.count(); ++i)
            QTest::keyClick(window.get(), keys[i].key(), keys[i].keyboardModifiers());
        QCoreApplication::processEvents();
        return handler.take();
    }
};

TEST_F(TypedKeys, KeysChordsAndSecondKeysReachTheirCommands)
{
    const struct {
        const char* keys;
        const char* heard;
    } cases[] = {
        {"F7", "build 7"},
        {"Ctrl+K, 5", "activated BookmarkSet5"},
        {"Ctrl+Q, 5", "activated BookmarkGoTo5"},
        {"Ctrl+K, 0", "activated BookmarkClear"},
        {"Ctrl+T, M, 3", "activated ShowMemory3Window"},
        {"Ctrl+T, W, 2", "activated ShowWatch2Window"},
        {"Shift+Del", "activated EditCut"},
        {"Ctrl+Ins", "activated EditCopy"},
        {"Ctrl+T, O", "activated DebugStepOver"},
        {"F10", "activated DebugStepOver"},
        {"Ctrl+L, 3", "activated HTMLHeading3"},
        {"Ctrl+Q, Ctrl+Q", "activated ToolCheckSyntax"},
        {"Ctrl+K, Ctrl+J, C", "activated EditCenter"},
        {"Ctrl+T, A", "activated DebugAssemblyMode"},
        {"Ctrl+T, 0", "activated BreakpointDelete"},
        {"Shift+Ins", "activated EditPaste"},
        {"Ctrl+L, Up", "activated HTMLSuperscript"},
        {"Ctrl+L, Down", "activated HTMLSubscript"},
        {"F1", "activated HelpF1Help"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(type(c.keys), QStringList{QString::fromLatin1(c.heard)}) << c.keys;
    // A prefix alone is bound to nothing.
    EXPECT_TRUE(type("Ctrl+T, M, Esc").isEmpty());
}

TEST_F(TypedKeys, NothingReachesADisabledCommand)
{
    table->EditCut->setEnabled(false);
    table->DebugStepOver->setEnabled(false);
    table->BuildBuildProject->setEnabled(false);
    table->EditPaste->setEnabled(false);
    EXPECT_TRUE(type("Shift+Ins").isEmpty());
    EXPECT_TRUE(type("Shift+Del").isEmpty());
    EXPECT_TRUE(type("Ctrl+X").isEmpty());
    EXPECT_TRUE(type("Ctrl+T, O").isEmpty());
    EXPECT_TRUE(type("F7").isEmpty());
    table->EditCut->setEnabled(true);
    EXPECT_EQ(type("Shift+Del"), QStringList{QStringLiteral("activated EditCut")});
}

TEST_F(TypedKeys, TheOwnKeyWinsWhereASecondKeyMeetsIt)
{
    // Ctrl+T, I is Interleaved Mode's key and Step Into's second key.
    EXPECT_EQ(type("Ctrl+T, I"), QStringList{QStringLiteral("activated DebugInterleavedMode")});
    table->DebugInterleavedMode->setEnabled(false);
    EXPECT_EQ(type("Ctrl+T, I"), QStringList{QStringLiteral("activated DebugStepInto")});
    table->DebugInterleavedMode->setEnabled(true);
    EXPECT_EQ(type("Ctrl+T, I"), QStringList{QStringLiteral("activated DebugInterleavedMode")});
    // Auto Step is a toggle: its second key, Assembly Mode's key, never fires it.
    table->DebugAssemblyMode->setEnabled(false);
    EXPECT_TRUE(type("Ctrl+T, A").isEmpty());
    // The keypad labels of the line commands are texts only.
    EXPECT_TRUE(type("Ctrl+A").size() == 1);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(handler.take().isEmpty());
}

TEST_F(TypedKeys, ABuildChosenFromAContextMenuStartsAfterTheMenu)
{
    QStringList heardInMenu, heardAfterExec, heardByKey;
    inEventLoop([&] {
        QMenu menu(window.get());
        menu.addAction(table->BuildCompile);
        QTimer::singleShot(50, &menu, [&] {
            QTest::keyClick(&menu, Qt::Key_Down);
            QTest::keyClick(&menu, Qt::Key_Return);
            heardInMenu = handler.calls;
        });
        menu.exec(window->mapToGlobal(QPoint(20, 20)));
        heardAfterExec = handler.calls;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The closed menu hands the focus back; on a loaded machine that may take a while, and a
        // key typed before it would go nowhere.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // F7 from the application's own loop arrives at once.
        const QStringList before = handler.calls;
        QTest::keyClick(window.get(), Qt::Key_F7);
        heardByKey = handler.calls.mid(before.size());
    });
    EXPECT_TRUE(heardInMenu.isEmpty());
    EXPECT_TRUE(heardAfterExec.isEmpty());
    EXPECT_EQ(heardByKey, QStringList{QStringLiteral("build 7")});
    EXPECT_EQ(handler.take(), (QStringList{QStringLiteral("build 14"), QStringLiteral("build 7")}));
}

}  // namespace
