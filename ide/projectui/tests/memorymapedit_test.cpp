// The memory-map editor on small maps and placements: the order of its items, moves, edits with
// undo and redo, the clipboard, renames in place, its menus and what they reach, saving (a failed
// save reported and the editor still modified), and an edited register address that teskbuild's
// header carries into a program gcc builds.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/memorymapedit.h"

#include "ide/frame/base/varnelpopupmenu.h"

#include <QStandardPaths>
#include <QWidgetAction>

#include <unistd.h>

namespace projectuitest {
namespace {

// Starts written with a plus are offsets from the enclosing group, so P1OUT at +1 in Port1
// (0x0020) lies at 0x21. P1LOOSE has no start and Unknown is a tag the view does not show; both
// are there for the edge cases the tests check.
const char* const kMap = R"x(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="Peripherals" start="0x0000" size="0x0200">
    <RegisterGroup name="Port1" start="0x0020" size="8">
      <Register name="P1IN" start="+0" size="1"/>
      <Register name="P1OUT" start="+1" size="1">
        <BitField name="LED" start="0" size="1"/>
      </Register>
      <Register name="P1LOOSE" size="1"/>
      <Unknown name="kept"/>
    </RegisterGroup>
  </MemorySegment>
  <MemorySegment name="FLASH" start="0x1100" size="0xEF00"/>
</Root>
)x";

// No starts here: the sections have only their order in the file, CODE, CONST, INIT, which the
// view shows upside down.
const char* const kPlacement = R"x(<!DOCTYPE Linker_Placement_File>
<Root name="Placement">
  <MemorySegment name="FLASH">
    <ProgramSection name="CODE" load="Yes"/>
    <ProgramSection name="CONST" load="Yes"/>
    <ProgramSection name="INIT" load="No"/>
  </MemorySegment>
</Root>
)x";

class MemoryMapEditor : public ExplorerFixture {
protected:
    void TearDown() override
    {
        // The editor goes before the base fixture is torn down. The clipboard and the file name
        // asker are static and would otherwise carry over into the next test; the asker one test
        // sets also captures that test's fixture.
        editor.reset();
        MemoryMapEdit::clearClipboard();
        MemoryMapEdit::setFileNameAsker(nullptr);
        ExplorerFixture::TearDown();
    }
    // Writes the text to a file in the test's directory and opens it in a fresh editor. The tests
    // pass addresses as true for a memory map and false for a placement. A second call in one test
    // destroys the first editor, so items found earlier must not be used after it.
    MemoryMapEdit* open(const char* text, bool addresses, const QString& name = "map.xml")
    {
        const QString file = dir.path() + "/" + name;
        writeFile(file, text);
        editor = std::make_unique<MemoryMapEdit>(nullptr, addresses);
        EXPECT_TRUE(editor->openFile(file));
        editor->resize(400, 400);
        return editor.get();
    }
    // Names of the children of the item, as the view lists them.
    static QStringList names(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
    // Searches column 0 at every depth and returns the first match, or null if there is none. When
    // a name occurs twice, as after a paste, it cannot tell which one the caller meant.
    MemoryMapViewItem* find(const QString& name) const
    {
        const auto found = editor->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : static_cast<MemoryMapViewItem*>(found.first());
    }
    // Sets the current item and the context item together, so that a command finds the same node
    // whichever of the two it reads. The ASSERT leaves only this helper; the calling test runs on.
    void select(const QString& name)
    {
        MemoryMapViewItem* item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        editor->setCurrentItem(item);
        editor->setContextItem(item);
    }
    // Saves under the editor's own name and returns what is on disk, so the checks see the file
    // and not the view. A successful save also empties the undo list, so undo steps have to be
    // tested before it.
    QString saved()
    {
        EXPECT_TRUE(editor->save());
        return QString::fromUtf8(readFile(editor->fileName().nativePath()));
    }
    // Turns a menu into a list that can be compared in one go: "-" stands for a separator, "=" for
    // an entry that is a widget, and other entries give their text.
    static QStringList texts(VarnelPopupMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? "-" : qobject_cast<QWidgetAction*>(a) ? "=" : a->text());
        return out;
    }
    // mid() stops at the end of a short list, so a menu with fewer entries than head compares
    // unequal and is never read past its end.
    static bool startsWith(const QStringList& list, const QStringList& head) { return list.mid(0, head.size()) == head; }
    std::unique_ptr<MemoryMapEdit> editor;
};

TEST_F(MemoryMapEditor, HighestAddressOnTopAndAStartlessRegisterAboveAll)
{
    open(kMap, true);
    EXPECT_EQ(names(editor->topLevelItem(0)), QStringList({"FLASH", "Peripherals"}));
    // P1OUT (+1) stands above P1IN (+0), and P1LOOSE, with no start to sort by, above both.
    EXPECT_EQ(names(find("Port1")), QStringList({"P1LOOSE", "P1OUT", "P1IN"}));
    EXPECT_EQ(find("P1OUT")->text(1), "+1");
    EXPECT_EQ(find("FLASH")->text(2), "0xEF00");
    // Unknown tags are not shown, and saving keeps them.
    EXPECT_EQ(find("kept"), nullptr);
    // Nothing was edited here, so the test calls changed() itself before saving.
    editor->changed();
    EXPECT_TRUE(saved().contains("<Unknown name=\"kept\"/>"));
}

TEST_F(MemoryMapEditor, SectionsListTheLastOnTopAndMovesAreSavedInTheirNewOrder)
{
    open(kPlacement, false, "placement.xml");
    EXPECT_TRUE(editor->isHeaderHidden());
    EXPECT_EQ(names(find("FLASH")), QStringList({"INIT", "CONST", "CODE"}));
    select("CODE");
    editor->moveup();
    EXPECT_EQ(names(find("FLASH")), QStringList({"INIT", "CODE", "CONST"}));
    editor->moveup();
    // The undo count of 2 below shows that this third move left no step behind.
    editor->moveup();  // already on top: nothing
    EXPECT_EQ(names(find("FLASH")), QStringList({"CODE", "INIT", "CONST"}));
    EXPECT_EQ(editor->undoCount(), 2);
    editor->undo();
    EXPECT_EQ(names(find("FLASH")), QStringList({"INIT", "CODE", "CONST"}));
    // The redo brings back CODE, INIT, CONST from top to bottom, so the file must list CONST,
    // INIT, CODE.
    editor->redo();
    const QString text = saved();
    // From the bottom of the list up.
    const qsizetype constAt = text.indexOf("CONST"), initAt = text.indexOf("INIT"), codeAt = text.indexOf("CODE");
    EXPECT_LT(constAt, initAt);
    EXPECT_LT(initAt, codeAt);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->undoCount(), 0);
}

TEST_F(MemoryMapEditor, DeleteUndoRedoAndANewEditClearsTheRedo)
{
    open(kMap, true);
    select("P1OUT");
    editor->del();
    EXPECT_EQ(names(find("Port1")), QStringList({"P1LOOSE", "P1IN"}));
    // With the deleted item gone its parent becomes current; the undo below makes the restored
    // item current again.
    EXPECT_EQ(editor->currentItem()->text(0), "Port1");
    EXPECT_TRUE(editor->isModified());
    editor->undo();
    EXPECT_EQ(names(find("Port1")), QStringList({"P1LOOSE", "P1OUT", "P1IN"}));
    EXPECT_EQ(editor->currentItem()->text(0), "P1OUT");
    editor->redo();
    EXPECT_EQ(names(find("Port1")), QStringList({"P1LOOSE", "P1IN"}));
    // Leaves one step to redo, so that the next deletion has something to clear.
    editor->undo();
    ASSERT_EQ(editor->redoCount(), 1);
    select("P1IN");
    editor->del();
    EXPECT_EQ(editor->redoCount(), 0);
    EXPECT_FALSE(editor->isCommandEnabled(MemoryMapEdit::RedoCommand));
    EXPECT_TRUE(editor->isCommandEnabled(MemoryMapEdit::UndoCommand));
    // A new register, undone, is not saved; the deleted one leaves the file.
    select("Port1");
    editor->newRegister();
    EXPECT_TRUE(names(find("Port1")).contains("New"));
    // Takes back only the new register. The deletion of P1IN before it stands, which is why P1IN
    // is missing from the saved text.
    editor->undo();
    const QString text = saved();
    EXPECT_FALSE(text.contains("P1IN"));
    EXPECT_FALSE(text.contains("\"New\""));
    EXPECT_TRUE(text.contains("P1OUT"));
    // The root cannot go.
    editor->setCurrentItem(editor->topLevelItem(0));
    editor->del();
    // The save above cleared the modified flag, so a deletion that went through would show here.
    EXPECT_FALSE(editor->isModified());
}

TEST_F(MemoryMapEditor, PastedCopiesAreIndependentAndARefusedPasteAddsNothing)
{
    open(kMap, true);
    select("P1OUT");
    editor->copy();
    EXPECT_EQ(editor->undoCount(), 0);
    select("Peripherals");
    editor->paste();
    editor->paste();
    QList<MemoryMapViewItem*> copies;
    // Only the direct children of Peripherals are searched, since find() would also match the
    // original P1OUT inside Port1.
    for (int i = 0; i < find("Peripherals")->childCount(); ++i)
        if (find("Peripherals")->child(i)->text(0) == "P1OUT")
            copies << static_cast<MemoryMapViewItem*>(find("Peripherals")->child(i));
    ASSERT_EQ(copies.size(), 2);
    // Each paste makes its own element with its own children, so renaming one copy leaves the
    // other as it was.
    EXPECT_NE(copies[0]->element(), copies[1]->element());
    EXPECT_EQ(copies[0]->child(0)->text(0), "LED");
    editor->itemRenamed(copies[0], 0, "CHANGED");
    EXPECT_EQ(copies[1]->element()->name(), "P1OUT");
    // A register does not go below a bit field.
    editor->saveTo(dir.path() + "/map.xml");
    select("LED");
    const int before = find("LED")->childCount();
    editor->paste();
    // The unchanged child count is what shows the refusal; the editor still counts as modified at
    // this point.
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(find("LED")->childCount(), before);
    const QString text = saved();
    // The two are the original in Port1 and the copy that was not renamed.
    EXPECT_EQ(text.count("name=\"P1OUT\""), 2);
    EXPECT_EQ(text.count("name=\"CHANGED\""), 1);
}

TEST_F(MemoryMapEditor, ARenamedAddressResortsAndAnEmptyOneGoesOnTop)
{
    open(kMap, true);
    MemoryMapViewItem* in = find("P1IN");
    // Column 0 is the name, 1 the start and 2 the size. The text stays as typed while the
    // element's address is worked out from the group: 0x20 + 5 = 0x25, which now sorts above P1OUT
    // at 0x21.
    editor->itemRenamed(in, 1, "+5");
    EXPECT_EQ(in->text(1), "+5");
    EXPECT_EQ(in->element()->address(), 0x25u);
    EXPECT_EQ(names(find("Port1")), QStringList({"P1LOOSE", "P1IN", "P1OUT"}));
    editor->itemRenamed(find("P1OUT"), 1, "");
    // An empty start removes the attribute instead of storing an empty one, so the register sorts
    // as one without a start.
    EXPECT_FALSE(find("P1OUT")->element()->has("start"));
    EXPECT_EQ(find("P1OUT")->text(1), "");
    // Beside the other register without a start, above those with one.
    EXPECT_TRUE(names(find("Port1")).mid(0, 2).contains("P1OUT"));
    select("FLASH");
    editor->itemRenamed(find("FLASH"), 2, "0x100");
    EXPECT_EQ(find("FLASH")->text(2), "0x100");
    EXPECT_EQ(world->pane.title(), "FLASH Properties");
    EXPECT_TRUE(editor->statusText().startsWith("Editing ( "));
    EXPECT_TRUE(editor->statusText().endsWith(" )"));
}

TEST_F(MemoryMapEditor, MenusFollowTheNodeAndReachTheDebugWindows)
{
    open(kMap, true);
    MemoryMapViewItem* reg = find("P1OUT");
    // The caller owns the menu that makeContextMenu returns.
    std::unique_ptr<VarnelPopupMenu> menu(editor->makeContextMenu(reg));
    EXPECT_EQ(texts(menu.get()), QStringList({"New &Bit Field", "=", world->table->DebugLocateMemory->text(),
                                              "Add To &Watch Window", "-", "E&xpand all", "Co&llapse all", "-",
                                              world->table->EditCut->text(), world->table->EditCopy->text(),
                                              world->table->EditPaste->text(), world->table->EditDelete->text(), "-",
                                              "Pr&operties"}));
    // There is no select() before these two calls: they act on the node the menu was made for.
    editor->addToWatch();
    editor->locateMemory();
    // 0x21 is the group's 0x20 plus the register's +1, and the 1 after it is the register's size.
    EXPECT_EQ(world->debug.calls, QStringList({"addWatch P1OUT " + reg->element()->watchExpression(),
                                               "showMemory 0x21 1"}));
    menu.reset(editor->makeContextMenu(find("Peripherals")));
    EXPECT_TRUE(startsWith(texts(menu.get()), {"New Program &Section", "New &Register", "New Register &Group"}));
    // In a placement, a section in the middle moves both ways and a segment offers no registers.
    menu.reset();
    open(kPlacement, false, "placement.xml");
    menu.reset(editor->makeContextMenu(find("CONST")));
    // CONST has INIT above it and CODE below it, so both moves are offered.
    EXPECT_TRUE(startsWith(texts(menu.get()), {"Move &Up", "Move &Down", "-"}));
    menu.reset(editor->makeContextMenu(find("FLASH")));
    EXPECT_TRUE(startsWith(texts(menu.get()), {"-", "New Program &Section", "E&xpand all"}));
    // A new section goes on top with the next order key.
    editor->setContextItem(find("FLASH"));
    editor->newSection();
    EXPECT_EQ(names(find("FLASH")).first(), "New");
}

TEST_F(MemoryMapEditor, AReadOnlyDocumentOffersOnlyLooking)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes any file";
    open(kMap, true);
    QFile::setPermissions(dir.path() + "/map.xml", QFile::ReadOwner);
    // The file is opened again in the same editor so that its new permissions count. Items are
    // looked up only after this.
    editor->openFile(dir.path() + "/map.xml");
    ASSERT_TRUE(editor->isReadOnly());
    std::unique_ptr<VarnelPopupMenu> menu(editor->makeContextMenu(find("P1OUT")));
    // Every entry that would change the document is gone; locating, watching, expanding, copying
    // and the properties remain.
    EXPECT_EQ(texts(menu.get()),
              QStringList({world->table->DebugLocateMemory->text(), world->table->DebugAddToWatch->text(), "-",
                           "E&xpand all", "Co&llapse all", "-", world->table->EditCopy->text(), "-", "Pr&operties"}));
    select("P1OUT");
    editor->del();
    EXPECT_FALSE(editor->isModified());
    EXPECT_FALSE(find("P1OUT")->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(editor->isCommandEnabled(MemoryMapEdit::SaveCommand));
    EXPECT_TRUE(editor->isCommandEnabled(MemoryMapEdit::CopyCommand));
    EXPECT_TRUE(editor->statusText().startsWith("Displaying ( "));
}

TEST_F(MemoryMapEditor, AFailedSaveIsToldAndStaysModified)
{
    open(kMap, true);
    select("P1IN");
    editor->del();
    QString told;
    // The answer has to be ready before saveTo raises its message, whose text ends up in told.
    answer("OK", &told);
    EXPECT_FALSE(editor->saveTo(dir.path() + "/missing/map.xml"));
    EXPECT_TRUE(told.contains(dir.path() + "/missing/map.xml")) << told.toStdString();
    EXPECT_TRUE(editor->isModified());
    // A failed save keeps the undo list, so the deletion can still be taken back.
    EXPECT_EQ(editor->undoCount(), 1);
    editor->undo();
    EXPECT_TRUE(names(find("Port1")).contains("P1IN"));
    // Save As without a dot writes name.xml and says so.
    MemoryMapEdit::setFileNameAsker([this](QWidget*, const QString&, bool) { return dir.path() + "/renamed"; });
    int renames = 0;
    // renamed is overloaded, and qOverload picks the signal that carries an Edit pointer.
    QObject::connect(editor.get(), qOverload<Edit*>(&MemoryMapEdit::renamed), [&renames](Edit*) { ++renames; });
    editor->saveAs();
    EXPECT_TRUE(QFile::exists(dir.path() + "/renamed.xml"));
    EXPECT_EQ(renames, 1);
    EXPECT_FALSE(editor->isModified());
}

// An edited register address reaches the header teskbuild makes from the map, and a program gcc
// builds with that header sees the new address.
TEST_F(MemoryMapEditor, AnEditedAddressReachesTheGeneratedHeader)
{
    const QString gcc = QStandardPaths::findExecutable("gcc");
    if (gcc.isEmpty())
        GTEST_SKIP() << "no gcc";
    open(kMap, true, "board.xml");
    // Moves P1OUT from 0x21 to 0x20 + 6 = 0x26, the address looked for in the header and in the
    // program's output.
    editor->itemRenamed(find("P1OUT"), 1, "+6");
    ASSERT_TRUE(editor->save());
    // A minimal solution whose one file, board.xml, has a stage command that makes board.h from
    // it. The file name must match the one passed to open() above.
    writeFile(dir.path() + "/headers.kvp",
              "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Headers\" version=\"1\">\n"
              " <configuration Name=\"Debug\"/>\n"
              " <project Name=\"Regs\">\n"
              "  <configuration Name=\"Common\" project_type=\"Staging\"/>\n"
              "  <file Name=\"board.xml\" file_name=\"board.xml\">\n"
              "   <configuration Name=\"Common\" stage_output_filepath=\"$(ProjectDir)/board.h\""
              " stage_command=\"mkhdr &quot;$(RelInputPath)&quot; &quot;$(StageOutputFilePath)&quot; Board\"/>\n"
              "  </file>\n </project>\n</solution>\n");
    // Runs in the test's directory, because headers.kvp is given as a relative path.
    auto run = testsupport::runProgram(dir.path().toStdString(), (binaryDir() + "/bin/teskbuild").toStdString(),
                                       {"-config", "Debug", "headers.kvp"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const QString header = QString::fromUtf8(readFile(dir.path() + "/board.h"));
    EXPECT_TRUE(header.contains("#define P1OUT (*(volatile unsigned char *)0x26)")) << header.toStdString();
    // The program prints the address of P1OUT and does not read the register. Taking the address
    // of the dereferenced macro gives the pointer back without touching memory at 0x26, an access
    // that would crash an ordinary process.
    writeFile(dir.path() + "/main.c",
              "#include <stdio.h>\n#include \"board.h\"\n"
              "int main(void) { printf(\"%#lx\\n\", (unsigned long)&P1OUT); return 0; }\n");
    run = testsupport::runProgram(dir.path().toStdString(), gcc.toStdString(), {"-o", "main", "main.c"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = testsupport::runProgram(dir.path().toStdString(), (dir.path() + "/main").toStdString(), {});
    EXPECT_EQ(run.out, "0x26\n");
}

}  // namespace
}  // namespace projectuitest
