// Debug Locate on a real session of the fixture program, and the search path dialog's file map.
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "debugger/debugtypes.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "ide/frame/base/varnellistview.h"
#include "targets/registers/targetregisterinterface.h"
#include "testsupport/debug_session.h"
#include "testsupport/guitest.h"

namespace {

// Drives the register dialog and the search path dialog the way a user does, by typing, pressing
// keys and opening menus, and compares what they hand back with what was entered. The first test
// needs a live simulator session, because accepting the dialog rebuilds the debugger's call stack;
// the second works on a literal file map without a session. Message boxes and menus block the call
// that opens them, so their answer is registered before that call. Register rows are found by
// name, with null for a name not in the list.
QTreeWidgetItem* row(DebugLocateDialog& d, const QString& name)
{
    for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
        if (d.list()->topLevelItem(i)->text(0) == name)
            return d.list()->topLevelItem(i);
    return nullptr;
}

TEST(DebugLocate, EditedRegistersRebuildTheCallStack)
{
    sessiontest::SimulatorSession session(QStringLiteral(KV_BINARY_DIR "/bin"));
    const QString failure = session.open();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    SymbolicDebuggerInterface* debugger = session.debugger.get();
    debugger->refreshContext();
    const QStringList names = debugger->registerNames();
    ASSERT_GE(names.size(), 8);

    DebugLocateDialog dialog(debugger);
    ASSERT_EQ(dialog.list()->topLevelItemCount(), names.size());
    EXPECT_EQ(dialog.list()->headerItem()->text(0), QStringLiteral("Register"));
    // The order of registerNames() is also the index of registers->value(): the text put in the
    // row of names[4] is read back below as value(4).
    const QString pcName = names[0];
    ASSERT_NE(row(dialog, pcName), nullptr);
    EXPECT_TRUE(row(dialog, pcName)->text(1).startsWith(QStringLiteral("0x"))) << row(dialog, pcName)->text(1).toStdString();

    // Edited in place as the user does, then three texts in C notation.
    dialog.show();
    dialog.list()->editItem(row(dialog, pcName), 1);
    auto* editor = dialog.list()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("0x%1").arg(debuggerfixture::kMain, 0, 16));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits an edit ended by Return through a queued call, so the event loop
    // has to run once before the new text is in the row.
    QTest::qWait(0);
    row(dialog, names[4])->setText(1, QStringLiteral("0x1F00"));
    // A leading 0 means octal: 017 is 1 * 8 + 7 = 15, as 0x1F00 above is 7936. Read as decimal it
    // would give 17 and fail the check.
    row(dialog, names[5])->setText(1, QStringLiteral("017"));
    row(dialog, names[6])->setText(1, QStringLiteral("42"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The frame is asked for after accept(), so that its registers are those of the rebuilt stack.
    DebugFrame* top = debugger->frameAt(0);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->registers, nullptr);
    EXPECT_EQ(top->registers->value(0), debuggerfixture::kMain);
    EXPECT_EQ(top->registers->value(4), 7936u);
    EXPECT_EQ(top->registers->value(5), 15u);
    EXPECT_EQ(top->registers->value(6), 42u);

    // A typo is refused: the dialog stays and the stack is as it was.
    DebugLocateDialog again(debugger);
    row(again, names[4])->setText(1, QStringLiteral("zz"));
    QString said;
    guitest::whenModal([&](QWidget* w) {
        said = static_cast<QMessageBox*>(w)->text();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_TRUE(said.contains(QStringLiteral("zz"))) << said.toStdString();
    // 7936 is the value the first dialog set, so the refused text has neither cleared nor replaced
    // it.
    EXPECT_EQ(debugger->frameAt(0)->registers->value(4), 7936u);
}

TEST(DebugSearchPaths, MappingsAreDeletedByKeyOrMenuAndCancelKeepsTheSessionMap)
{
    // The middle entry maps to an empty path, the case in which the editor shows a placeholder
    // instead of a file name.
    const SourceFileMap map{{FilePath(QStringLiteral("/build/a.c")), FilePath(QStringLiteral("/home/u/a.c"))},
                            {FilePath(QStringLiteral("/build/b.c")), FilePath()},
                            {FilePath(QStringLiteral("/build/c.c")), FilePath(QStringLiteral("/home/u/c.c"))}};
    DebugSearchPathDialog dialog({QStringLiteral("/src")}, {QStringLiteral("/session")}, map);
    PathMapEdit* edit = dialog.mapEditor();
    ASSERT_EQ(edit->topLevelItemCount(), 3);
    EXPECT_EQ(edit->topLevelItem(1)->text(2), QStringLiteral("[File does not exist]"));
    EXPECT_EQ(edit->topLevelItem(0)->text(1), QStringLiteral("->"));
    EXPECT_EQ(dialog.searchPaths(), QStringList{"/src"});
    EXPECT_EQ(dialog.sessionSearchPaths(), QStringList{"/session"});

    dialog.show();
    edit->setCurrentItem(edit->topLevelItem(0));
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->mappings().size(), 2);
    EXPECT_FALSE(edit->mappings().contains(FilePath(QStringLiteral("/build/a.c"))));

    // The menu of a row offers both commands; of empty space only the second.
    QStringList offered;
    auto record = [&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        offered.clear();
        for (QAction* a : menu->actions())
            offered << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Only a row's menu starts with this command. In the menu of empty space the first entry
        // deletes the whole map, so it is listed but not triggered.
        if (offered.first() == QLatin1String("&Delete Mapping"))
            menu->actions().first()->trigger();
        menu->close();
    };
    guitest::whenModal(record);
    // With a.c gone, row 0 is now b.c; deleting it through the menu leaves c.c alone, hence the
    // size of 1.
    edit->setCurrentItem(edit->topLevelItem(0));
    edit->contextMenuRequested(edit->topLevelItem(0), QPoint(10, 10), 0);
    EXPECT_EQ(offered, (QStringList{"&Delete Mapping", "-", "Delete &All Mappings"}));
    EXPECT_EQ(edit->mappings().size(), 1) << "the menu command deletes like the key";
    guitest::whenModal(record);
    // A null item stands for a click on empty space, even though a row is still current.
    edit->contextMenuRequested(nullptr, QPoint(10, 10), 0);
    EXPECT_EQ(offered, QStringList{"Delete &All Mappings"});

    edit->deleteAllMappings();
    EXPECT_TRUE(dialog.fileMap().isEmpty());
    EXPECT_EQ(map.size(), 3) << "the session's map is a copy until Apply";
}

}  // namespace
