// The binary editor as a user meets it, offscreen: keys and mouse, the files it loads and saves
// (checked with cmp and od), its messages, its picture and its context menu.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "ide/editors/binary/binaryedit_limits.h"
#include "ide/editors/binary/tests/binarytest.h"
#include "testsupport/unprivileged.h"

using namespace binarytest;

namespace {

// Drives a BinaryEdit through key presses, mouse clicks and direct calls, then checks its model,
// the file on disk and the pixels it paints. A typical test writes a file in a temporary
// directory, opens an editor over it, changes bytes, saves, and compares the result with expected
// bytes. Message boxes and menus are answered by handlers set up before the call that opens them.
// Insert mode is one flag for the whole process, so tests that depend on it hold a guard. Painting
// tests get their coordinates from the editor's geometry instead of fixed pixel numbers.
struct InsertMode {
    // Remembers the shared mode and sets the wanted one; the destructor puts the old value back,
    // also when a failed ASSERT leaves the test early.
    explicit InsertMode(bool on) : was(BinaryEditModel::insertMode) { BinaryEditModel::insertMode = on; }
    ~InsertMode() { BinaryEditModel::insertMode = was; }
    bool was;
};

// The middle of a byte's hex cell (low digit when asked) or character cell.
QPoint cellPoint(const BinaryEdit& e, uint32_t address, bool characters, bool low = false)
{
    const BinaryEdit::Geometry& g = e.geometry();
    const int line = int((address - e.model().top) / 16);
    const int column = int(address % 16);
    const int x = characters ? g.charX(column) + g.charWidth / 2 : g.hexX(column) + (low ? g.charWidth : 0) + g.charWidth / 2;
    return e.contentsRect().topLeft() + QPoint(x, line * g.lineHeight + g.lineHeight / 2);
}

// A point of a byte's hex cell that no digit covers: in the blank after its second digit, on the
// line's first pixel row.
QPoint gapPoint(const BinaryEdit& e, uint32_t address)
{
    const BinaryEdit::Geometry& g = e.geometry();
    const int line = int((address - e.model().top) / 16);
    return e.contentsRect().topLeft() + QPoint(g.hexX(int(address % 16)) + 2 * g.charWidth + g.charWidth / 4,
                                               line * g.lineHeight);
}

// The smallest rectangle holding every pixel in which the two pictures differ.
QRect difference(const QImage& a, const QImage& b)
{
    // Starts as a null rectangle, which uniting with the first differing pixel replaces. Equal
    // pictures therefore give QRect(). The second picture must be at least as large as the first,
    // whose size bounds the loops.
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

// Two digits make one byte: the first sets the high half, the second the low half and moves the
// caret on. Overwriting turns 00 00 00 into 41 00 00; inserting adds the byte in front and leaves
// three zeros behind it.
TEST(BinaryEdit, DigitsTypedOverwriteOrInsertAndTheSavedFileHoldsThem)
{
    testsupport::TestDir dir;
    for (const bool inserting : {false, true}) {
        SCOPED_TRACE(inserting ? "insert" : "overwrite");
        const std::string file = dir("typed.bin");
        // The file is written anew for both rounds, so the backup checked at the end is three zero
        // bytes in the second round too.
        writeBytes(file, QByteArray(3, '\0'));
        Editor e(file);
        ASSERT_TRUE(e.loaded);
        // Overwriting is the known start for both rounds; the Insert key then has to switch the
        // mode itself.
        InsertMode mode(false);
        if (inserting)
            QTest::keyClick(&e.edit, Qt::Key_Insert);
        EXPECT_EQ(BinaryEditModel::insertMode, inserting);
        QTest::keyClicks(&e.edit, "41");
        EXPECT_EQ(e.edit.model().caret, 1u);
        EXPECT_TRUE(e.edit.model().highNibble);
        EXPECT_TRUE(e.edit.isModified());
        ASSERT_TRUE(e.edit.save());
        EXPECT_FALSE(e.edit.isModified());
        // Saving also empties the undo history, so a later undo cannot go back past the saved
        // state.
        EXPECT_FALSE(e.edit.model().canUndo());
        const QByteArray want = inserting ? QByteArray("\x41\0\0\0", 4) : QByteArray("\x41\0\0", 3);
        EXPECT_EQ(cmpStatus(dir, file, want), 0);
        EXPECT_EQ(od(dir, file), inserting ? " 41 00 00 00\n" : " 41 00 00\n");
        // The former file is the first backup.
        EXPECT_EQ(readBytes(file + ".bak"), QByteArray(3, '\0'));
    }
}

// Each digit is a record of its own: 00 becomes 40 and then 41, so one undo leaves 40.
TEST(BinaryEdit, UndoStepsBackThroughEachNibble)
{
    testsupport::TestDir dir;
    const std::string file = dir("undo.bin");
    writeBytes(file, QByteArray(2, '\0'));
    Editor e(file);
    InsertMode mode(false);
    QTest::keyClicks(&e.edit, "41");
    e.edit.undo();
    EXPECT_EQ(e.edit.model().buffer().bytes(), QByteArray("\x40\0", 2));
    ASSERT_TRUE(e.edit.save());
    EXPECT_EQ(od(dir, file), " 40 00\n");
    // Undo, redo and undo again must cancel out to the saved bytes, whichever half of a byte the 7
    // went to.
    QTest::keyClicks(&e.edit, "7");
    e.edit.undo();
    e.edit.redo();
    e.edit.undo();
    ASSERT_TRUE(e.edit.save());
    EXPECT_EQ(cmpStatus(dir, file, QByteArray("\x40\0", 2)), 0);
}

// Three editors over the same path: End on a growable buffer, a move past the end of a fixed-size
// one, and a click past the end with its undo.
TEST(BinaryEdit, EndAndClicksPastTheEndGrowAGrowableFileOnly)
{
    testsupport::TestDir dir;
    const std::string file = dir("grow.bin");
    writeBytes(file, QByteArray(20, '\x11'));
    {
        Editor e(file);
        e.edit.model().moveCaretTo(17);
        QTest::keyClick(&e.edit, Qt::Key_End);
        // Address 17 is on the line from 16 to 31, so End goes to 31. The 20 bytes grow to 32,
        // with 12 zero bytes added as one undo record.
        EXPECT_EQ(e.edit.model().caret, 31u);
        EXPECT_EQ(e.edit.model().history().size(), 1u);
        ASSERT_TRUE(e.edit.save());
        EXPECT_EQ(cmpStatus(dir, file, QByteArray(20, '\x11') + QByteArray(12, '\0')), 0);
        EXPECT_EQ(od(dir, file), " 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11\n"
                                 " 11 11 11 11 00 00 00 00 00 00 00 00 00 00 00 00\n");
    }
    {
        Editor e(file);
        QTest::keyClick(&e.edit, Qt::Key_E, Qt::ControlModifier);  // Toggle Extend File: now fixed-size
        EXPECT_TRUE(e.edit.model().buffer().isFixedSize());
        e.edit.model().moveCaretTo(40);
        // The file now has the 32 bytes saved above. A fixed-size buffer stops the caret at its
        // last byte, 31, instead of growing to reach 40.
        EXPECT_EQ(e.edit.model().caret, 31u);
        EXPECT_EQ(e.edit.model().buffer().size(), 32u);
    }
    writeBytes(file, QByteArray(10, '\x22'));
    {
        Editor e(file);
        QTest::mouseClick(&e.edit, Qt::LeftButton, Qt::NoModifier, cellPoint(e.edit, 14, false));
        // A click on address 14 needs 15 bytes, so five are added to the ten.
        EXPECT_EQ(e.edit.model().buffer().size(), 15u);
        EXPECT_EQ(e.edit.model().caret, 14u);
        e.edit.undo();
        EXPECT_EQ(e.edit.model().buffer().size(), 10u);
        // Undoing the growth takes away the byte the caret stood on, so the caret falls back to
        // the last one left.
        EXPECT_EQ(e.edit.model().caret, 9u);
        EXPECT_EQ(e.edit.positionText(), "At 0009");
    }
}

// Either pane can be clicked to choose how the next key is read: a character replaces the whole
// byte, a digit one half of it.
TEST(BinaryEdit, ClickingTheCharacterPaneTypesCharacters)
{
    testsupport::TestDir dir;
    const std::string file = dir("chars.bin");
    writeBytes(file, QByteArray(8, '.'));
    Editor e(file);
    InsertMode mode(false);
    QTest::mouseClick(&e.edit, Qt::LeftButton, Qt::NoModifier, cellPoint(e.edit, 3, true));
    EXPECT_TRUE(e.edit.model().textMode);
    EXPECT_EQ(e.edit.model().caret, 3u);
    QTest::keyClicks(&e.edit, "A");
    EXPECT_EQ(e.edit.model().caret, 4u);
    // A click on a second digit puts the caret there; the hex pane is back.
    QTest::mouseClick(&e.edit, Qt::LeftButton, Qt::NoModifier, cellPoint(e.edit, 6, false, true));
    EXPECT_FALSE(e.edit.model().textMode);
    EXPECT_FALSE(e.edit.model().highNibble);
    QTest::keyClicks(&e.edit, "f");
    ASSERT_TRUE(e.edit.save());
    // The dot is 0x2e; an f typed on its low digit makes it 0x2f and leaves the high digit alone.
    EXPECT_EQ(cmpStatus(dir, file, QByteArray("...A..\x2f.", 8)), 0);
    // Shift+click selects from the caret.
    QTest::mouseClick(&e.edit, Qt::LeftButton, Qt::ShiftModifier, cellPoint(e.edit, 1, false));
    // The digit moved the caret from 6 to 7. That end stays as the anchor, and the selection runs
    // from 1 up to, not including, 7.
    EXPECT_EQ(e.edit.model().selectionStart(), 1u);
    EXPECT_EQ(e.edit.model().selectionEnd(), 7u);
}

// Plain moves bring the anchor along with the caret; moves with Shift leave it at 37.
TEST(BinaryEdit, KeysMoveAndSelectAsTheKeyMapSays)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t caret;
        uint32_t anchor;
    };
    // Address 37 is on the line from 32 to 47, which gives Home and End. Up and Down are 16 bytes
    // away, at 21 and 53, and 99 is the last of the hundred bytes.
    const Case cases[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, 32, 32},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, 47, 37},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {"Ctrl+Shift+End", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 99, 37},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 41, 41},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, 36, 37},
        {"Down", Qt::Key_Down, Qt::NoModifier, 53, 53},
        {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, 21, 37},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 99, 99},
        {"Shift+PageDown does nothing", Qt::Key_PageDown, Qt::ShiftModifier, 37, 37},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 36, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each row starts the key from 37 with nothing selected.
        Editor e("");
        QByteArray hundred(100, '\0');
        e.edit.setData(&hundred);
        // Held at a fixed size, the buffer cannot grow under a caret move, so 99 stays the highest
        // address the keys can reach.
        e.edit.model().buffer().setFixedSize(true);
        e.edit.model().moveCaretTo(37);
        QTest::keyClick(&e.edit, c.key, c.modifiers);
        EXPECT_EQ(e.edit.model().caret, c.caret);
        EXPECT_EQ(e.edit.model().anchor, c.anchor);
    }
}

TEST(BinaryEdit, CtrlDownScrollsTheViewPastTheEndWithoutMovingTheCaret)
{
    Editor e("");
    QByteArray bytes(40, '\x5a');
    e.edit.setData(&bytes);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&e.edit, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(e.edit.model().top, 64u);
    EXPECT_EQ(e.edit.model().caret, 0u);
    QTest::keyClick(&e.edit, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(e.edit.model().top, 48u);
    // Lines past the data show no address: the address column is its plain colour there.
    const QImage picture = guitest::grabImage(&e.edit);
    // The address column of the second visible line, drawn in by a pixel or two so that the
    // borders of the cell do not count.
    const QRect address(e.edit.contentsRect().left() + 2, e.edit.contentsRect().top() + e.edit.geometry().lineHeight + 1,
                        e.edit.geometry().addressWidth - 4, e.edit.geometry().lineHeight - 2);
    const QColor midlight = e.edit.palette().color(QPalette::Midlight);
    // Every pixel must have the plain colour, so even one stroke of a digit would fail this.
    EXPECT_EQ(guitest::countColor(picture, midlight, address), address.width() * address.height());
    // The wheel scrolls three lines a notch.
    QWheelEvent up(QPointF(20, 20), e.edit.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&e.edit, &up);
    // An angle of 120 is one notch of a usual wheel: three lines, or 48 bytes, take the view from
    // 48 to 0.
    EXPECT_EQ(e.edit.model().top, 0u);
}

// The selection has to reach address 10 to include the byte at 9, yet the buffer must not grow for
// it: the caret stands past the end with no byte added and no change marked.
TEST(BinaryEdit, SelectAllSelectsTenBytesAndTheFileStaysAsItWas)
{
    testsupport::TestDir dir;
    const std::string file = dir("ten.bin");
    const QByteArray ten("0123456789");
    writeBytes(file, ten);
    Editor e(file);
    e.edit.model().moveCaretTo(4);
    e.edit.selectAll();
    EXPECT_EQ(e.edit.model().selectionStart(), 0u);
    EXPECT_EQ(e.edit.model().selectionEnd(), 10u);
    EXPECT_FALSE(e.edit.isModified());
    EXPECT_EQ(e.edit.model().buffer().size(), 10u);
    // All ten hex cells are shaded; the eleventh is not.
    const QImage picture = guitest::grabImage(&e.edit);
    const QColor midlight = e.edit.palette().color(QPalette::Midlight);
    // The points lie in the blank beside the digits, so the colour read is the background and not
    // part of a glyph.
    const QPoint tenth = gapPoint(e.edit, 9);
    const QPoint eleventh = gapPoint(e.edit, 10);
    EXPECT_EQ(guitest::pixelAt(picture, tenth.x(), tenth.y()), midlight.name());
    EXPECT_EQ(guitest::pixelAt(picture, eleventh.x(), eleventh.y()), QColor(Qt::white).name());
    ASSERT_TRUE(e.edit.save());
    EXPECT_EQ(cmpStatus(dir, file, ten), 0);
    EXPECT_EQ(od(dir, file), " 30 31 32 33 34 35 36 37 38 39\n");
}

// A file without write permission must open read-only and fixed-size, take no typed or deleted
// byte, and refuse to save with a message.
TEST(BinaryEdit, AWriteProtectedFileOpensReadOnlyAndRefusesChanges)
{
    testsupport::TestDir dir;
    const std::string file = dir("protected.bin");
    writeBytes(file, QByteArray("\x01\x02\x03", 3));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::chown(file.c_str(), testsupport::kNobody, testsupport::kNobody), 0);
    // Permission bits do not stop root, so the editor runs as another user. The body reports
    // failure through its return value, which becomes the status checked below.
    const int status = testsupport::runUnprivileged([&] {
        Editor e(file, false);
        if (!e.loaded || !e.edit.isReadOnly() || !e.edit.model().buffer().isFixedSize())
            return false;
        QTest::keyClicks(&e.edit, "41");
        QTest::keyClick(&e.edit, Qt::Key_Delete);
        // Changes to the character pane, so that typing is refused on both paths, digits and
        // characters.
        QTest::keyClick(&e.edit, Qt::Key_T, Qt::ControlModifier);
        QTest::keyClicks(&e.edit, "zz");
        if (e.edit.isModified() || e.edit.model().buffer().bytes() != QByteArray("\x01\x02\x03", 3))
            return false;
        BoxAnswer box;
        answerNextBox(box);
        // The save has to come first in this expression, because it is what fills in the box.
        return !e.edit.save() && box.name == "Save Warning" && box.text == "Can not save file!\nTry Save As.";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cmpStatus(dir, file, QByteArray("\x01\x02\x03", 3)), 0);
}

// Every failed load must name the file and the reason, and leave the name, bytes and title of the
// file that was open before.
TEST(BinaryEdit, AFileThatCannotBeReadLeavesTheEditorAsItWas)
{
    testsupport::TestDir dir;
    const std::string kept = dir("kept.bin");
    writeBytes(kept, "abc");
    // Opening a pipe for reading normally waits for a writer, so a loader that did not refuse it
    // could hang here.
    ASSERT_EQ(::mkfifo(dir("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir("folder").c_str(), 0700), 0);
    {
        // Larger than the bound, without taking the room: a sparse file.
        const int fd = ::open(dir("huge.bin").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // One byte over the bound is the smallest size that has to be refused.
        ASSERT_EQ(::ftruncate(fd, off_t(kMaxBinaryBytes) + 1), 0);
        ::close(fd);
    }
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.bin", "No such file or directory"},
        {"fifo", "not a regular file"},
        {"folder", "Is a directory"},
        {"huge.bin", "larger than 2147483647 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(kept);
        ASSERT_TRUE(e.loaded);
        e.edit.model().moveCaretTo(1);
        BoxAnswer box;
        // Set up before the load, which shows its warning before it returns.
        answerNextBox(box);
        EXPECT_FALSE(e.edit.load(Path(QString::fromStdString(dir(c.name)))));
        EXPECT_EQ(box.name, "Load Warning");
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Can't open %1 for reading").arg(QString::fromStdString(dir(c.name)))));
        EXPECT_TRUE(box.text.contains(QLatin1String(c.reason))) << box.text.toStdString();
        EXPECT_EQ(e.edit.fileName(), Path(QString::fromStdString(kept)));
        EXPECT_EQ(e.edit.model().buffer().bytes(), QByteArray("abc"));
        EXPECT_EQ(e.edit.windowTitle(), "kept.bin");
    }
}

// Opening must not count the zero byte that pads an empty buffer as a change. After the two digits
// the file holds c3 alone, with no padding left behind it.
TEST(BinaryEdit, AnEmptyFileOpensEmptyAndUnmodified)
{
    testsupport::TestDir dir;
    const std::string file = dir("empty.bin");
    writeBytes(file, QByteArray());
    Editor e(file);
    ASSERT_TRUE(e.loaded);
    EXPECT_EQ(e.edit.model().buffer().size(), 0u);
    EXPECT_FALSE(e.edit.isModified());
    QTest::keyClicks(&e.edit, "c3");
    ASSERT_TRUE(e.edit.save());
    EXPECT_EQ(od(dir, file), " c3\n");
}

// The two ways in are a file that exists and a numbered new buffer. Without a parent widget the
// returned editor belongs to the caller, hence the unique_ptr.
TEST(BinaryEdit, TheMainWindowOpensEditorsOverFilesAndNewBuffers)
{
    testsupport::TestDir dir;
    const std::string file = dir("opened.bin");
    writeBytes(file, "xyz");
    std::unique_ptr<BinaryEdit> opened(BinaryEdit::openFile(nullptr, Path(QString::fromStdString(file)), Edit::Editable));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), "opened.bin");
    EXPECT_EQ(opened->model().buffer().bytes(), QByteArray("xyz"));
    BoxAnswer box;
    answerNextBox(box);
    // A file that cannot be opened gives a warning and a null pointer, so callers have to test the
    // result.
    EXPECT_EQ(BinaryEdit::openFile(nullptr, Path(QString::fromStdString(dir("none.bin"))), Edit::Editable), nullptr);
    EXPECT_EQ(box.name, "Load Warning");
    // A memory image exported into a new buffer.
    std::unique_ptr<BinaryEdit> exported(BinaryEdit::newFile(nullptr, 3));
    EXPECT_EQ(exported->windowTitle(), "Binary3.bin");
    EXPECT_EQ(exported->windowIconText(), "Binary3.bin");
    EXPECT_EQ(exported->fileName(), Path(QStringLiteral("Binary3.bin")));
    QByteArray memory("\x12\x34", 2);
    exported->setData(&memory);
    EXPECT_TRUE(exported->isModified());
}

// A path that was merely set is a name for the title, not a file the editor may write. Saving
// fails until saveAs has given the buffer a real file.
TEST(BinaryEdit, ANewBufferSavesOnlyThroughSaveAs)
{
    testsupport::TestDir dir;
    Editor e("");
    e.edit.setPath(Path(QStringLiteral("Binary1.bin")));
    EXPECT_EQ(e.edit.windowTitle(), "Binary1.bin");
    QByteArray bytes("\x0a\x0b", 2);
    e.edit.setData(&bytes);
    // Even with a file of that name in the working directory.
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path)));
    // A save that wrote to the bare name would replace this text, which is compared afterwards.
    writeBytes(dir("Binary1.bin"), "keep");
    BoxAnswer box;
    answerNextBox(box);
    EXPECT_FALSE(e.edit.save());
    EXPECT_EQ(box.text, "Can not save file!\nTry Save As.");
    EXPECT_EQ(box.name, "Save Warning");
    EXPECT_TRUE(e.edit.isModified());
    EXPECT_EQ(readBytes(dir("Binary1.bin")), QByteArray("keep"));
    // The current directory is shared by the whole process, so it goes back before anything else
    // relies on it.
    QDir::setCurrent(here);

    QSignalSpy saved(&e.edit, &BinaryEdit::saved);
    QSignalSpy renamed(&e.edit, &BinaryEdit::renamed);
    const std::string file = dir("named.bin");
    EXPECT_TRUE(e.edit.saveAs(Path(QString::fromStdString(file))));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(renamed.count(), 1);
    // Like a plain save, saving under a new name ends the undo history and clears the modified
    // flag.
    EXPECT_FALSE(e.edit.model().canUndo());
    EXPECT_FALSE(e.edit.isModified());
    EXPECT_EQ(e.edit.fileName(), Path(QString::fromStdString(file)));
    EXPECT_EQ(e.edit.windowTitle(), "named.bin");
    EXPECT_EQ(cmpStatus(dir, file, QByteArray("\x0a\x0b", 2)), 0);
    // Now it has a file of its own: save writes it.
    e.edit.model().moveCaretTo(2);
    QTest::keyClicks(&e.edit, "ff");
    EXPECT_TRUE(e.edit.save());
    EXPECT_EQ(od(dir, file), " 0a 0b ff\n");
}

// A write that fails halfway must not cost the user the old file or the unsaved changes.
TEST(BinaryEdit, ASaveCutShortKeepsTheFileAndTheModifiedFlag)
{
    testsupport::TestDir dir;
    const std::string file = dir("short.bin");
    writeBytes(file, QByteArray(4, '\x01'));
    // Six bytes are enough for the four on disk but not for the 4 + 64 = 68 the editor tries to
    // write.
    const int status = testsupport::runUnderFileSizeLimit(6, [&] {
        Editor e(file, false);
        QByteArray more(64, '\x02');
        e.edit.model().pasteBytes(more);
        BoxAnswer box;
        answerNextBox(box);
        return !e.edit.save() && e.edit.isModified() && box.text == "Can not save file!\nTry Save As.";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cmpStatus(dir, file, QByteArray(4, '\x01')), 0);
    // No backup and no partly written file may stay in the directory.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"expected.cmp", "short.bin"}));
}

TEST(BinaryEdit, SavesRotateTheBackups)
{
    testsupport::TestDir dir;
    // The depth is a static setting that outlives this editor, so the old value is kept and set
    // again below.
    const int depth = Edit::backupFileDepth();
    Edit::setBackupFileDepth(2);
    const std::string file = dir("rotate.bin");
    writeBytes(file, "1");
    Editor e(file);
    InsertMode mode(false);
    for (const char* digits : {"22", "33"}) {
        QTest::keyClicks(&e.edit, digits);
        // Home brings the caret back to byte 0, so the second pair overwrites the first and the
        // file stays one byte long.
        QTest::keyClick(&e.edit, Qt::Key_Home);
        ASSERT_TRUE(e.edit.save());
    }
    Edit::setBackupFileDepth(depth);
    EXPECT_EQ(readBytes(file), QByteArray("\x33"));
    EXPECT_EQ(readBytes(file + ".bak"), QByteArray("\x22"));
    EXPECT_EQ(readBytes(file + ".bak.2"), QByteArray("1"));
}

// 38 and 39 are in neither list because they depend on the undo history, which the next test
// follows.
TEST(BinaryEdit, CommandsItServesAreEnabled)
{
    Editor e("");
    for (int command : {2, 3, 6, 7, 22, 23, 29, 44, 46, 48, 50, 56, 58, 67, 69, 71, 74, 111})
        EXPECT_TRUE(e.edit.isCommandEnabled(command)) << command;
    for (int command : {1, 4, 5, 10, 16, 24, 25, 26, 33, 40, 88, 112})
        EXPECT_FALSE(e.edit.isCommandEnabled(command)) << command;
    EXPECT_EQ(e.edit.objectName(), "$ide_binary_edit");
    EXPECT_TRUE(e.edit.property("canEdit").toBool());
    // An editor that has no file reports -1, which cannot be taken for the size of an empty file.
    EXPECT_EQ(e.edit.fileSize(), -1);
}

// Undo and Redo follow the history, with the step's name for the Edit menu.
TEST(BinaryEdit, UndoAndRedoAreEnabledByTheHistory)
{
    testsupport::TestDir dir;
    const std::string file = dir("history.bin");
    writeBytes(file, QByteArray(2, '\0'));
    Editor e(file);
    ASSERT_TRUE(e.loaded);
    InsertMode mode(false);
    // Puts the state in one string: the two enabled flags, then the undo name and the redo name
    // around a bar. "10 Typing|" means undo is possible and called Typing, and redo is not.
    const auto states = [&] {
        return QStringLiteral("%1%2 %3|%4").arg(int(e.edit.isCommandEnabled(38))).arg(int(e.edit.isCommandEnabled(39)))
            .arg(e.edit.model().undoName(), e.edit.model().redoName());
    };
    EXPECT_EQ(states(), "00 |");
    EXPECT_FALSE(e.edit.property("canUndo").toBool());
    QTest::keyClicks(&e.edit, "4");
    EXPECT_EQ(states(), "10 Typing|");
    EXPECT_TRUE(e.edit.property("canUndo").toBool());
    e.edit.undo();
    // An undone step stays in the history, so its name moves to the redo side.
    EXPECT_EQ(states(), "01 |Typing");
    EXPECT_TRUE(e.edit.property("canRedo").toBool());
    e.edit.redo();
    EXPECT_EQ(states(), "10 Typing|");
}

// Bytes handed over from memory exist nowhere on disk, so they count as unsaved from the start.
TEST(BinaryEdit, AMemoryImageIsModifiedSoClosingAsksFirst)
{
    Editor e("");
    QSignalSpy finished(&e.edit, &BinaryEdit::finished);
    QByteArray image("\xde\xad\xbe\xef", 4);
    e.edit.setData(&image);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(e.edit.isModified());
    BoxAnswer box;
    // The reject answer cancels the close: the call returns false and the editor stays on the
    // screen.
    answerNextBox(box, QMessageBox::RejectRole);
    EXPECT_FALSE(e.edit.close(false));
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(e.edit.isVisible());
}

// Takes a picture with the caret and one without it. What differs between them is the caret, and
// its rectangle can be compared with the geometry exactly.
TEST(BinaryEdit, TheCaretAndBookmarksShowWhereTheyAre)
{
    Editor e("");
    QByteArray bytes(64, '\0');
    e.edit.setData(&bytes);
    e.edit.model().moveCaretTo(0x12);
    e.edit.bookmarkToggle();
    e.edit.model().moveCaretTo(0x05);
    QTest::keyClick(&e.edit, Qt::Key_Right);  // a key draws the caret: now on the low digit
    ASSERT_TRUE(e.edit.isCaretDrawn());
    const QImage with = guitest::grabImage(&e.edit);
    const QPoint mark = gapPoint(e.edit, 0x12);
    EXPECT_EQ(guitest::pixelAt(with, mark.x(), mark.y()), QColor(Qt::cyan).name());
    ASSERT_TRUE(e.edit.hasFocus());
    // Calls the blink step directly to hide the caret, so the test does not wait for the timer.
    e.edit.blinkSlot();
    ASSERT_FALSE(e.edit.isCaretDrawn());
    const QImage without = guitest::grabImage(&e.edit);
    const BinaryEdit::Geometry& g = e.edit.geometry();
    const QPoint origin = e.edit.contentsRect().topLeft();
    // A block over the low digit of byte 5, an outline round its character.
    const QRect changed = difference(with, without);
    // The rectangle is given by its two corners, both included. It spans the block on the low
    // digit and the outline at the character, whose right edge is one pixel beyond the cell.
    EXPECT_EQ(changed, QRect(origin + QPoint(g.hexX(5) + g.charWidth, 0), origin + QPoint(g.charX(5) + g.charWidth, g.lineHeight - 1)));
    // The high digit of byte 5 must look the same in both pictures, since the block covers the low
    // digit alone.
    EXPECT_EQ(difference(with.copy(QRect(origin.x() + g.hexX(5), origin.y(), g.charWidth, g.lineHeight)),
                         without.copy(QRect(origin.x() + g.hexX(5), origin.y(), g.charWidth, g.lineHeight))),
              QRect());
    // In text mode the block moves to the character cell and the outline to the hex digits.
    QTest::keyClick(&e.edit, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(e.edit.model().textMode);
    // From the low digit this goes to the start of the same byte, so the cells measured next are
    // still those of byte 5.
    QTest::keyClick(&e.edit, Qt::Key_Left);
    const QImage text = guitest::grabImage(&e.edit);
    e.edit.blinkSlot();
    const QRect moved = difference(text, guitest::grabImage(&e.edit));
    // The outline now starts at the first hex digit, and the block ends with the last pixel of the
    // character cell.
    EXPECT_EQ(moved, QRect(origin + QPoint(g.hexX(5), 0), origin + QPoint(g.charX(5) + g.charWidth - 1, g.lineHeight - 1)));
    // With insert mode on, the block is half a character wide.
    InsertMode mode(false);
    // Turns insert mode on and, being a key, also draws the caret again after the blink above hid
    // it.
    QTest::keyClick(&e.edit, Qt::Key_Insert);
    const QImage inserting = guitest::grabImage(&e.edit);
    e.edit.blinkSlot();
    EXPECT_EQ(difference(inserting, guitest::grabImage(&e.edit)),
              QRect(origin + QPoint(g.hexX(5), 0), origin + QPoint(g.charX(5) + g.charWidth / 2 - 1, g.lineHeight - 1)));
}

// The menu is read while it is open and its entries are compared as text, with the check state in
// brackets. A new editor may grow and takes hex digits, so the first box is checked and the second
// is not.
TEST(BinaryEdit, TheContextMenuOffersItsCommandsWithTheirStates)
{
    Editor e("");
    QStringList shown;
    guitest::whenModal([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            shown << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : ""));
        // The menu has to be closed here, or sending the event below would not return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 30), e.edit.mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(&e.edit, &event);
    EXPECT_EQ(shown, (QStringList{"Toggle Extend File [x]", "-", "Toggle Text input mode [ ]"}));
    // The commands keep their keys: the menu shows none.
    EXPECT_EQ(e.edit.toggleExtendFileAction()->shortcut(), QKeySequence("Ctrl+E"));
}

// Two shortcuts with the same key active in one window are ambiguous in Qt, and neither command
// would run. The keys must therefore reach the editor that has the focus.
TEST(BinaryEdit, TwoEditorsKeepTheirCommandKeysApart)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new BinaryEdit(&window, nullptr, Qt::WindowFlags(), Path());
    auto* second = new BinaryEdit(&window, nullptr, Qt::WindowFlags(), Path());
    layout->addWidget(first);
    layout->addWidget(second);
    window.resize(700, 500);
    window.show();
    // Keyboard focus needs an active window, and setFocus alone does not activate one.
    QApplication::setActiveWindow(&window);
    second->setFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return second->hasFocus(); }));
    QTest::keyClick(second, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(second->model().textMode);
    EXPECT_FALSE(first->model().textMode);
    QTest::keyClick(second, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(second->model().buffer().isFixedSize());
    EXPECT_FALSE(first->model().buffer().isFixedSize());
    first->setFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return first->hasFocus(); }));
    QTest::keyClick(first, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(first->model().textMode);
    // Still on from before: the key pressed in the first editor has not switched the second one
    // back.
    EXPECT_TRUE(second->model().textMode);
}

// Counts the focus signal over a focus change and back, then checks that five-digit addresses get
// the room they need.
TEST(BinaryEdit, FocusIsAnnouncedOnceAndTheAddressColumnWidensForLargeBuffers)
{
    QWidget window;
    auto* e = new BinaryEdit(&window, nullptr, Qt::WindowFlags(), Path());
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->move(0, 300);
    e->resize(640, 200);
    QSignalSpy focused(e, &BinaryEdit::editorFocused);
    window.show();
    QApplication::setActiveWindow(&window);
    e->setFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return e->hasFocus(); }));
    EXPECT_EQ(focused.count(), 1);
    // The focus has to leave first; setting it on a widget that already has it would announce
    // nothing.
    other->setFocus();
    e->setFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return e->hasFocus(); }));
    EXPECT_EQ(focused.count(), 2);
    const int narrow = e->geometry().addressWidth;
    // The last address is 0x12344, which takes five hex digits where small buffers show four.
    QByteArray big(0x12345, '\0');
    e->setData(&big);
    e->findAddress(0x12340);
    EXPECT_EQ(e->positionText(), "At 12340");
    // One more digit makes the column wider by exactly one character.
    EXPECT_EQ(e->geometry().addressWidth, narrow + e->geometry().charWidth);
    EXPECT_EQ(e->scrollBar()->maximum(), 0x1234);
}
