// The display-window base (lazy redraws, its context menu, saving and exporting its lines), the
// data tips' text builder and the extended data-tip rows.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ide/debugui/displaywindow.h"
#include "ide/debugui/textvariableview.h"
#include "ide/debugui/variableview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

// Makes the window's hooks visible to the tests: redraws are counted and not drawn, and flags and
// lines set by the test decide what the menu offers.
class Counting : public DisplayWindow {
public:
    using DisplayWindow::DisplayWindow;
    // Does not call the base class, yet isUpToDate() turns true after it runs. The bookkeeping
    // therefore lies with the caller of update() and a subclass need not do it.
    void update() override { ++updates; }
    bool canSave() override { return saving; }
    QStringList displayLines() override { return lines; }
    void addContextMenuItems(VarnelPopupMenu* menu) override
    {
        if (own)
            menu->addAction(QStringLiteral("Own"));
    }
    int updates = 0;
    bool saving = false;
    bool own = false;
    QStringList lines;
};

// Writes a separator as "-", so that one comparison covers the texts, their order and the
// grouping.
QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

class Display : public ::testing::Test {
protected:
    // Declared first, so the settings are in place before the main window and the host are built,
    // and are destroyed after them.
    guitest::SettingsFile settings;
    FakeMainWindow main;
    debuguitest::DebugHostDouble host;
};

// Three invalidations of a hidden window must leave a single redraw for the moment it is shown.
TEST_F(Display, AHiddenWindowRedrawsOnceWhenShown)
{
    Counting w;
    for (int i = 0; i < 3; ++i)
        Q_EMIT host.invalidateDisplayWindows();
    EXPECT_EQ(w.updates, 0);
    EXPECT_FALSE(w.isUpToDate());
    w.show();
    EXPECT_EQ(w.updates, 1);
    EXPECT_TRUE(w.isUpToDate());
    w.show();
    EXPECT_EQ(w.updates, 1) << "an up-to-date window does not redraw";
    Q_EMIT host.invalidateDisplayWindows();
    EXPECT_EQ(w.updates, 2) << "a visible window redraws at once";
    EXPECT_TRUE(w.isUpToDate());
}

// Builds the menu twice, since the hooks are asked while it is being built: once with nothing
// switched on and once with an own entry and saving.
TEST_F(Display, TheContextMenuEndsWithRefreshAndTheSaveEntries)
{
    Counting w;
    std::unique_ptr<VarnelPopupMenu> plain(w.buildContextMenu());
    EXPECT_EQ(plain->objectName(), QStringLiteral("display-popup"));
    EXPECT_EQ(entries(plain.get()), QStringList{"&Refresh"});
    w.own = true;
    w.saving = true;
    std::unique_ptr<VarnelPopupMenu> full(w.buildContextMenu());
    EXPECT_EQ(entries(full.get()), (QStringList{"Own", "&Refresh", "&Save To File", "&Export To Varnel"}));
    // With "Own" at position 0, "&Refresh" is at position 1.
    full->actions()[1]->trigger();
    EXPECT_EQ(w.updates, 1);
}

// Without an own entry the menu holds Refresh at 0, Save at 1 and Export at 2.
TEST_F(Display, ExportOpensAnEditorOnlyForLinesAndSaveWritesThem)
{
    Counting w;
    w.saving = true;
    std::unique_ptr<VarnelPopupMenu> menu(w.buildContextMenu());
    menu->actions()[2]->trigger();  // export, no lines
    EXPECT_EQ(main.untitled, 0);
    w.lines = QStringList{"a", "b"};
    // The same menu as before now opens an editor, because the lines are fetched when the entry is
    // triggered and not when the menu is built.
    menu->actions()[2]->trigger();
    ASSERT_EQ(main.untitled, 1);
    auto* editor = qobject_cast<CodeEdit*>(main.documents.last().data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("File1.txt"));
    EXPECT_EQ(editor->lineText(1), QStringLiteral("b"));

    QTemporaryDir dir;
    for (const QStringList& lines : {QStringList{"a", "b"}, QStringList{}}) {
        w.lines = lines;
        const QString path = dir.filePath(QStringLiteral("lines%1.txt").arg(lines.size()));
        // The dialog blocks inside trigger(), so the code that answers it has to be in place
        // beforehand. It takes its own copy of the path.
        guitest::whenModal([path](QWidget* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Display As"));
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        std::unique_ptr<VarnelPopupMenu> m(w.buildContextMenu());
        m->actions()[1]->trigger();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        // Each line ends with a newline, the last one included. No lines give an empty file, which
        // is still created.
        EXPECT_EQ(f.readAll(), lines.isEmpty() ? QByteArray() : QByteArray("a\nb\n"));
    }
}

// A builder fed as the debugger feeds it.
struct Listing {
    TextVariableView text;
    void structure(int members)
    {
        text.beginStruct(QStringLiteral("s"), QStringLiteral("s"), DebugValue(), QStringLiteral("rec"), nullptr, 4);
        for (int i = 0; i < members; ++i)
            text.addValue(QString(QChar('a' + i)), QString(), DebugValue(i + 1, 2), QStringLiteral("int"), nullptr);
        // A structure inside the structure: its member x with the value 9 must not show up in the
        // text.
        text.beginStruct(QStringLiteral("inner"), QString(), DebugValue(), QStringLiteral("pt"), nullptr, 4);
        text.addValue(QStringLiteral("x"), QString(), DebugValue(9, 2), QStringLiteral("int"), nullptr);
        text.endStruct(nullptr);
        text.endStruct(nullptr);
    }
    void array(int length)
    {
        int count = length;
        // The count is passed by pointer and may be cut down by the builder, so the loop below
        // adds only as many elements as the builder wants: 32 of 40, but all 3 of 3.
        EXPECT_EQ(text.arrayExpansion(QStringLiteral("a"), QStringLiteral("int"), &count), 2);
        text.beginArray(QStringLiteral("a"), QStringLiteral("a"), DebugValue(), QStringLiteral("int[]"), nullptr, 80);
        for (int i = 0; i < count; ++i)
            text.addValue(QStringLiteral("[%1]").arg(i), QString(), DebugValue(i, 2), QStringLiteral("int"), nullptr);
        text.endArray(nullptr);
    }
};

// Checks the short texts for a scalar, for structures and for arrays, all cut off below the first
// level.
TEST_F(Display, TheTextBuilderKeepsOneLevel)
{
    settings->debuggerDefaultVariableDisplayMode()->setValueText(QStringLiteral("Decimal"));
    Listing scalar;
    scalar.text.addValue(QStringLiteral("v"), QString(), DebugValue(300, 2), QStringLiteral("int"), nullptr);
    EXPECT_EQ(scalar.text.getSimpleValueString(), QStringLiteral("300"));
    settings->debuggerDefaultVariableDisplayMode()->setValueText(QStringLiteral("Hexadecimal"));
    // Nothing is added again after the setting changes; the same builder gives the new radix, so
    // the text is made when it is asked for.
    EXPECT_EQ(scalar.text.getSimpleValueString(), DebugValue(300, 2).toString(16));
    settings->debuggerDefaultVariableDisplayMode()->setValueText(QStringLiteral("Decimal"));

    Listing two, none;
    two.structure(2);
    none.structure(0);
    EXPECT_EQ(two.text.getSimpleValueString(), QStringLiteral("{a: 1, b: 2}")) << "the inner structure adds nothing";
    EXPECT_EQ(none.text.getSimpleValueString(), QStringLiteral("{}"));
    EXPECT_EQ(two.text.getFormattedValueString(), QStringLiteral("{...}"));

    Listing longer, shorter;
    longer.array(40);
    shorter.array(3);
    QStringList first32;
    for (int i = 0; i < 32; ++i)
        first32 << QString::number(i);
    // The list stops after 32 elements, 0 to 31, and "..." stands for the remaining eight.
    EXPECT_EQ(longer.text.getSimpleValueString(), QLatin1Char('[') + first32.join(QStringLiteral(", ")) +
                                                      QStringLiteral(", ...]"));
    EXPECT_EQ(shorter.text.getSimpleValueString(), QStringLiteral("[0, 1, 2]"));
    EXPECT_EQ(shorter.text.getFormattedValueString(), QString());
}

// Switches the options on one at a time and then all together, and checks which rows appear and in
// what order.
TEST_F(Display, ExtendedRowsFollowTheirOptions)
{
    for (int i = 0; i < 6; ++i)
        settings->extendedDatatip(i)->setValue(false);
    EXPECT_FALSE(VariableView::extendedTipsEnabled());
    settings->extendedDatatip(5)->setValue(true);  // Hexadecimal
    const QString rows = VariableView::extendedValueRows(DebugValue(0x1234, 2));
    // One option on gives one table row.
    EXPECT_EQ(rows.count(QStringLiteral("<tr>")), 1);
    EXPECT_TRUE(rows.contains(QStringLiteral("<b>0x1234</b>")));
    EXPECT_TRUE(rows.contains(QStringLiteral("&nbsp;hexadecimal</font>")));
    for (int i = 0; i < 6; ++i)
        settings->extendedDatatip(i)->setValue(true);
    const QString all = VariableView::extendedValueRows(DebugValue(65, 1));
    QStringList words;
    // The search text begins with "&nbsp;", so "decimal" is not found inside "hexadecimal".
    for (const char* w : {"decimal", "hexadecimal", "binary", "octal", "ASCII", "unsigned"})
        words << QString::number(all.indexOf(QStringLiteral("&nbsp;%1</font>").arg(QLatin1String(w))));
    for (int i = 1; i < words.size(); ++i)
        EXPECT_LT(words[i - 1].toInt(), words[i].toInt()) << "in the order decimal to unsigned";
    // The value 65 is the letter A in the ASCII row.
    EXPECT_TRUE(all.contains(QStringLiteral("<b>A</b>")));
    // A string value gets no rows, even with every option on, and comes back as plain text.
    EXPECT_EQ(VariableView::extendedValueRows(DebugValue(QStringLiteral("str"), 3)), QStringLiteral("str"));
}

}  // namespace
