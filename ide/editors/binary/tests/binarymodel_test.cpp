// The binary editor's model without a window: caret moves and their growth, typing, deletion,
// pasting, Select All, bookmarks, the undo history and the search.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "ide/editors/binary/binaryeditmodel.h"

namespace {

// Chooses which flag makeModel sets on the buffer. Growable sets neither, so moves and insertions
// past the end may lengthen it.
enum class Kind { Growable, Fixed, ReadOnly };

// The flags go on the buffer before the model takes ownership of it through the unique_ptr. The
// defaults suit most tests: a growable buffer and a four-line view, which makes a page 4 * 16 = 64
// bytes.
BinaryEditModel makeModel(const QByteArray& bytes, Kind kind = Kind::Growable, int lines = 4)
{
    auto buffer = std::make_unique<FileBinaryEdit>(Path(), bytes);
    if (kind == Kind::Fixed)
        buffer->setFixedSize(true);
    if (kind == Kind::ReadOnly)
        buffer->setReadOnly(true);
    BinaryEditModel m(std::move(buffer));
    m.visibleLines = lines;
    return m;
}

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

// insertMode is static, so a value set by one test would leak into every model made later. This
// guard sets it for one scope and puts the old value back, even when a failed ASSERT leaves the
// test early.
struct Insertion {
    // The initialiser saves the old value before the body overwrites it.
    Insertion(bool on) : was(BinaryEditModel::insertMode) { BinaryEditModel::insertMode = on; }
    ~Insertion() { BinaryEditModel::insertMode = was; }
    bool was;
};

struct MoveCase {
    const char* name;
    int size;
    Kind kind;
    uint32_t caret;
    bool high;
    // Holds a member pointer such as &M::lineUp; calling it with a model runs that method on the
    // model.
    std::function<void(BinaryEditModel&)> move;
    uint32_t wantCaret;
    bool wantHigh;
    // When this differs from size, the loop also expects one Extend record; when it equals size,
    // it expects an empty history.
    int wantSize;
    // A plain move brings the anchor along, so this equals wantCaret. The Extend moves leave the
    // anchor at the starting caret, which makes the selection.
    uint32_t wantAnchor;
};

}  // namespace

TEST(BinaryModel, MovementsFollowTheirTargetsAndGuards)
{
    using M = BinaryEditModel;
    // The numbers follow from 16-byte lines, 64-byte pages and 256-byte sectors: lineEnd takes 17
    // to 31, pageUp takes 100 to 36, sectorDown takes 10 to 266. Upward moves that would pass
    // address 0 leave the caret alone, while pageDown and a fixed buffer's sectorDown clamp to the
    // last byte. The Extend variants of the character moves step a whole byte and keep the digit,
    // so charLeftExtend goes from 9 low to 8 low.
    const MoveCase cases[] = {
        {"charLeft on the high digit steps back a byte", 32, Kind::Growable, 5, true, &M::charLeft, 4, false, 32, 4},
        {"charLeft on the low digit stays on the byte", 32, Kind::Growable, 5, false, &M::charLeft, 5, true, 32, 5},
        {"charLeft at address 0 does nothing", 32, Kind::Growable, 0, true, &M::charLeft, 0, true, 32, 0},
        {"charRight on the high digit stays", 32, Kind::Growable, 5, true, &M::charRight, 5, false, 32, 5},
        {"charRight on the low digit steps on", 32, Kind::Growable, 5, false, &M::charRight, 6, true, 32, 6},
        {"charRight on the last byte's low digit does nothing", 32, Kind::Growable, 31, false, &M::charRight, 31,
         false, 32, 31},
        {"charRightExtend past the end grows", 32, Kind::Growable, 31, true, &M::charRightExtend, 32, true, 33, 31},
        {"charLeftExtend keeps the anchor", 32, Kind::Growable, 9, false, &M::charLeftExtend, 8, false, 32, 9},
        {"wordLeft steps four back", 32, Kind::Growable, 9, true, &M::wordLeft, 5, true, 32, 5},
        {"wordLeft before 0 is ignored", 32, Kind::Growable, 2, true, &M::wordLeft, 2, true, 32, 2},
        {"lineUp within the first line does nothing", 32, Kind::Growable, 15, true, &M::lineUp, 15, true, 32, 15},
        {"lineUp steps a line", 32, Kind::Growable, 16, true, &M::lineUp, 0, true, 32, 0},
        {"lineDown stops before the end", 32, Kind::Growable, 16, true, &M::lineDown, 16, true, 32, 16},
        {"lineDown steps a line", 40, Kind::Growable, 16, true, &M::lineDown, 32, true, 40, 32},
        {"lineStart clears the low bits", 32, Kind::Growable, 21, false, &M::lineStart, 16, true, 32, 16},
        {"lineEnd on a partial last line grows a growable buffer", 20, Kind::Growable, 17, true, &M::lineEnd, 31,
         false, 32, 31},
        {"lineEnd on a fixed buffer stops at the last byte", 20, Kind::Fixed, 17, true, &M::lineEnd, 19, false, 20,
         19},
        {"lineEndExtend keeps the anchor", 32, Kind::Growable, 17, true, &M::lineEndExtend, 31, false, 32, 17},
        {"documentEnd", 40, Kind::Growable, 3, true, &M::documentEnd, 39, false, 40, 39},
        {"documentStartExtend", 40, Kind::Growable, 33, false, &M::documentStartExtend, 0, true, 40, 33},
        {"pageUp within the first page does nothing", 200, Kind::Growable, 40, true, &M::pageUp, 40, true, 200, 40},
        {"pageUp steps a page", 200, Kind::Growable, 100, true, &M::pageUp, 36, true, 200, 36},
        {"pageDown stops at the last byte", 70, Kind::Growable, 40, true, &M::pageDown, 69, true, 70, 69},
        {"sectorDown steps 256", 600, Kind::Growable, 10, true, &M::sectorDown, 266, true, 600, 266},
        {"sectorUp before 0 is ignored", 600, Kind::Growable, 10, true, &M::sectorUp, 10, true, 600, 10},
        {"sectorDown past a fixed end stops at the last byte", 300, Kind::Fixed, 100, true, &M::sectorDown, 299, true,
         300, 299},
        {"an empty growable buffer gets one zero byte", 0, Kind::Growable, 0, true, &M::documentStart, 0, true, 1, 0},
        {"an empty fixed buffer stays empty", 0, Kind::Fixed, 0, true, &M::documentStart, 0, true, 0, 0},
    };
    for (const MoveCase& c : cases) {
        // Adds the case's name to any failure below, since all the cases share the same lines.
        SCOPED_TRACE(c.name);
        BinaryEditModel m = makeModel(zeros(c.size), c.kind);
        // Written to the fields rather than through moveCaretTo, so that growth or a history
        // record can come only from the move under test.
        m.caret = m.anchor = c.caret;
        m.highNibble = c.high;
        c.move(m);
        EXPECT_EQ(m.caret, c.wantCaret);
        EXPECT_EQ(m.highNibble, c.wantHigh);
        EXPECT_EQ(int(m.buffer().size()), c.wantSize);
        EXPECT_EQ(m.anchor, c.wantAnchor);
        // Growth is one extend record from the old size to the new.
        if (c.wantSize != c.size) {
            // An ASSERT, because the lines below index the first record and must not run on an
            // empty history.
            ASSERT_EQ(m.history().size(), 1u);
            EXPECT_EQ(m.history()[0].type, BinaryEditAction::Extend);
            EXPECT_EQ(int(m.history()[0].oldValue), c.size);
            EXPECT_EQ(int(m.history()[0].newValue), c.wantSize);
        } else {
            EXPECT_TRUE(m.history().empty());
        }
    }
}

TEST(BinaryModel, TheViewFollowsTheCaretByWholeLines)
{
    BinaryEditModel m = makeModel(zeros(1000), Kind::Growable, 4);
    m.moveCaretTo(100);  // line 6: the view ends on it
    EXPECT_EQ(m.top, 48u);
    // Address 20 lies above the view, so its line, starting at 16, becomes the first one shown.
    m.moveCaretTo(20);
    EXPECT_EQ(m.top, 16u);
    // A fixed buffer's last byte is shown on the view's last line.
    BinaryEditModel f = makeModel(zeros(1000), Kind::Fixed, 4);
    // The target is clamped to 999, whose line starts at 992. Three lines come before it in a
    // four-line view, hence 992 - 48 = 944.
    f.moveCaretTo(5000);
    EXPECT_EQ(f.caret, 999u);
    EXPECT_EQ(f.top, 992u - 48u);
    // pageDown keeps the caret on its screen line.
    BinaryEditModel p = makeModel(zeros(1000), Kind::Growable, 4);
    p.moveCaretTo(40);
    // Address 40 is on the line starting at 32, so the caret now sits on the top line. A page adds
    // 64 to both values, giving 104 and 96, and the caret is still on the top line.
    p.top = 32;
    p.pageDown();
    EXPECT_EQ(p.caret, 104u);
    EXPECT_EQ(p.top, 96u);
}

TEST(BinaryModel, TypingHexDigitsOverwritesOrInsertsByNibble)
{
    {
        Insertion overwrite(false);
        // The length is passed explicitly because QByteArray would otherwise stop at the first
        // zero byte of the literal.
        BinaryEditModel m = makeModel(QByteArray("\x00\x00\x00", 3));
        // The first digit replaces only the high half, 0x00 to 0x40, and the caret stays on the
        // byte for the low half. Each digit is its own undo step.
        m.typeHexDigit(4);
        EXPECT_EQ(m.buffer().bytes(), QByteArray("\x40\x00\x00", 3));
        EXPECT_FALSE(m.highNibble);
        m.typeHexDigit(1);
        EXPECT_EQ(m.buffer().bytes(), QByteArray("\x41\x00\x00", 3));
        // On the next byte's high digit.
        EXPECT_EQ(m.caret, 1u);
        EXPECT_TRUE(m.highNibble);
        // Undo gives 0x40 first, then 0x00.
        m.undo();
        EXPECT_EQ(m.buffer().bytes().at(0), '\x40');
        m.undo();
        EXPECT_EQ(m.buffer().bytes().at(0), '\x00');
        EXPECT_FALSE(m.canUndo());
        m.undo();  // nothing left: nothing changes
        EXPECT_EQ(m.buffer().bytes(), zeros(3));
    }
    {
        Insertion insert(true);
        BinaryEditModel m = makeModel(QByteArray("\x7f\x7e", 2));
        // Only the high digit inserts a byte, which pushes 7f and 7e along. The low digit then
        // overwrites half of that new byte, so one typed byte leaves an Insert record followed by
        // an Overwrite.
        m.typeHexDigit(4);
        m.typeHexDigit(1);
        EXPECT_EQ(m.buffer().bytes(), QByteArray("\x41\x7f\x7e", 3));
        EXPECT_EQ(m.caret, 1u);
        ASSERT_EQ(m.history().size(), 2u);
        EXPECT_EQ(m.history()[0].type, BinaryEditAction::Insert);
        EXPECT_EQ(m.history()[1].type, BinaryEditAction::Overwrite);
    }
    {
        // On the last byte's low digit Right goes nowhere, so another digit lands there again.
        Insertion overwrite(false);
        BinaryEditModel m = makeModel(QByteArray("\x00\x00", 2));
        m.caret = m.anchor = 1;
        m.highNibble = false;
        // The 7 makes the byte 0x07 and the caret cannot step on, so the 9 replaces the same low
        // half and gives 0x09.
        m.typeHexDigit(7);
        m.typeHexDigit(9);
        EXPECT_EQ(m.buffer().bytes(), QByteArray("\x00\x09", 2));
        EXPECT_EQ(m.caret, 1u);
        EXPECT_FALSE(m.highNibble);
    }
}

TEST(BinaryModel, TheFirstDigitTypedIntoAnEmptyBufferIsKept)
{
    Insertion overwrite(false);
    BinaryEditModel m = makeModel(QByteArray());
    // There is no byte to overwrite yet, so the buffer must grow before the digit is stored. That
    // growth is undoable as well, which is why the undo loop ends at an empty buffer and not at
    // one zero byte.
    m.typeHexDigit(0xA);
    m.typeHexDigit(0x5);
    EXPECT_EQ(m.buffer().bytes(), QByteArray("\xA5", 1));
    while (m.canUndo())
        m.undo();
    EXPECT_EQ(m.buffer().bytes(), QByteArray());
}

TEST(BinaryModel, ACaretLeftBeyondTheEndGrowsTheBufferUndoablyBeforeAnInsertion)
{
    // A caret beyond an empty fixed-size buffer, which then becomes growable.
    Insertion insert(true);
    BinaryEditModel m = makeModel(QByteArray(), Kind::Fixed);
    // With no last byte to clamp to, the caret stays at 20, unlike in a fixed buffer that has
    // bytes.
    m.moveCaretTo(20);
    EXPECT_EQ(m.caret, 20u);
    m.toggleExtendFile();
    // The buffer first grows to 21 bytes so that address 20 exists, then the insertion makes it
    // 22, with the grown zero pushed to 21. Undoing everything must take back both steps.
    m.typeCharacter('x');
    EXPECT_EQ(m.buffer().size(), 22u);
    EXPECT_EQ(m.buffer().bytes().at(20), 'x');
    while (m.canUndo())
        m.undo();
    EXPECT_EQ(m.buffer().bytes(), QByteArray());
}

TEST(BinaryModel, CharactersTypedThenUndoneLeaveTheRecordsBeforeThem)
{
    Insertion overwrite(false);
    BinaryEditModel m = makeModel(zeros(10));
    m.textMode = true;
    m.moveCaretTo(4);
    for (char c : QByteArray("xyz"))
        m.typeCharacter(uint8_t(c));
    // Two undos take back z and y and return the caret to 5, so q lands where y was.
    m.undo();
    m.undo();
    m.typeCharacter('q');
    // Typing after an undo discards the undone records: y and z are gone and only x and q remain.
    ASSERT_EQ(m.history().size(), 2u);
    // The values are the address, the old byte and the new byte.
    EXPECT_EQ(m.history()[0], (BinaryEditAction{BinaryEditAction::Overwrite, 4, 0, 'x'}));
    EXPECT_EQ(m.history()[1], (BinaryEditAction{BinaryEditAction::Overwrite, 5, 0, 'q'}));
    EXPECT_FALSE(m.canRedo());
    const QByteArray before = m.buffer().bytes();
    // With nothing left to redo, the call must leave the bytes alone.
    m.redo();
    EXPECT_EQ(m.buffer().bytes(), before);
    EXPECT_EQ(QByteArray(m.buffer().bytes().constData() + 4, 2), QByteArray("xq"));
}

TEST(BinaryModel, AClickPastTheEndGrowsOnceAndUndoTruncates)
{
    BinaryEditModel m = makeModel(zeros(10));
    // Address 14 needs 15 bytes. The five added bytes form a single record, so one undo removes
    // them all and brings the caret back to the last byte, 9.
    m.clickAt(14, false);
    EXPECT_EQ(m.buffer().size(), 15u);
    ASSERT_EQ(m.history().size(), 1u);
    m.undo();
    EXPECT_EQ(m.buffer().size(), 10u);
    EXPECT_EQ(m.caret, 9u);
}

TEST(BinaryModel, ReadOnlyBuffersRefuseEveryChange)
{
    BinaryEditModel m = makeModel(QByteArray("\x11\x22", 2), Kind::ReadOnly);
    EXPECT_FALSE(m.typeHexDigit(4));
    m.textMode = true;
    EXPECT_FALSE(m.typeCharacter('A'));
    m.del();
    // deleteBack does nothing at address 0 in a writable buffer too, so the caret needs a byte
    // before it for the refusal to show.
    m.caret = 1;
    m.deleteBack();
    m.pasteBytes("zz");
    EXPECT_EQ(m.buffer().bytes(), QByteArray("\x11\x22", 2));
    EXPECT_FALSE(m.buffer().isModified());
    EXPECT_TRUE(m.history().empty());
}

TEST(BinaryModel, DeletionRemovesOrZeroesByKind)
{
    {
        BinaryEditModel m = makeModel(QByteArray("abc"));
        m.moveCaretTo(1);
        m.del();
        EXPECT_EQ(m.buffer().bytes(), QByteArray("ac"));
        EXPECT_EQ(m.caret, 1u);
        m.del();  // the last byte: the caret steps back onto the new last byte
        EXPECT_EQ(m.buffer().bytes(), QByteArray("a"));
        EXPECT_EQ(m.caret, 0u);
        m.del();  // the only byte: the empty buffer gets one zero byte again
        EXPECT_EQ(m.buffer().bytes(), zeros(1));
        // Getting back to abc shows that the zero byte added after the last deletion is undone
        // along with the deletions.
        while (m.canUndo())
            m.undo();
        EXPECT_EQ(m.buffer().bytes(), QByteArray("abc"));
    }
    {
        BinaryEditModel m = makeModel(QByteArray("abc"), Kind::Fixed);
        m.moveCaretTo(1);
        // A fixed buffer cannot shrink, so del writes zero over the byte and steps on to the next
        // one.
        m.del();
        EXPECT_EQ(m.buffer().bytes(), QByteArray("a\0c", 3));
        EXPECT_EQ(m.caret, 2u);
        m.del();
        m.del();  // stays on the last byte
        EXPECT_EQ(m.buffer().bytes(), zeros(3).replace(0, 1, "a"));
        EXPECT_EQ(m.caret, 2u);
    }
    {
        BinaryEditModel m = makeModel(QByteArray("abc"));
        m.deleteBack();  // at address 0: nothing
        EXPECT_EQ(m.buffer().bytes(), QByteArray("abc"));
        m.moveCaretTo(2);
        // Removes the byte before the caret, the b at address 1, and the caret moves onto its
        // place.
        m.deleteBack();
        EXPECT_EQ(m.buffer().bytes(), QByteArray("ac"));
        EXPECT_EQ(m.caret, 1u);
    }
}

TEST(BinaryModel, PasteInsertsOrOverwritesByteForByte)
{
    // Zero and the bytes above 0x7F would show up any treatment of the data as text or as a
    // zero-terminated string.
    const QByteArray data("\x00\x01\xfe\xff", 4);
    {
        BinaryEditModel m = makeModel(QByteArray("abcdef"));
        m.moveCaretTo(2);
        m.pasteBytes(data);
        EXPECT_EQ(m.buffer().bytes(), QByteArray("ab") + data + QByteArray("cdef"));
        EXPECT_EQ(m.caret, 6u);
        // One record for each pasted byte, so undoing the paste takes four steps.
        EXPECT_EQ(m.history().size(), 4u);
    }
    {
        BinaryEditModel m = makeModel(QByteArray("abcdef"), Kind::Fixed);
        m.moveCaretTo(4);
        m.pasteBytes(data);  // the bytes past the end are dropped
        EXPECT_EQ(m.buffer().bytes(), QByteArray("abcd") + data.left(2));
        // Only addresses 4 and 5 are left to overwrite. The caret has nowhere to go after the
        // second byte and stays on it, and the dropped bytes leave no record.
        EXPECT_EQ(m.caret, 5u);
        EXPECT_EQ(m.history().size(), 2u);
    }
}

TEST(BinaryModel, SelectAllSelectsEveryByteAndChangesNothing)
{
    for (Kind kind : {Kind::Growable, Kind::Fixed}) {
        BinaryEditModel m = makeModel(zeros(10), kind);
        m.moveCaretTo(3);
        m.selectAll();
        EXPECT_EQ(m.selectionStart(), 0u);
        // The end is exclusive: ten bytes at 0 to 9 give 10.
        EXPECT_EQ(m.selectionEnd(), 10u);
        EXPECT_EQ(m.buffer().size(), 10u);
        EXPECT_FALSE(m.buffer().isModified());
        EXPECT_TRUE(m.history().empty());
        // The next move runs the caret move first: a growable buffer grows by its zero byte.
        m.charLeftExtend();
        EXPECT_EQ(m.anchor, 0u);
        if (kind == Kind::Growable) {
            EXPECT_EQ(m.buffer().size(), 11u);
            EXPECT_EQ(m.caret, 9u);
        } else {
            EXPECT_EQ(m.buffer().size(), 10u);
            EXPECT_EQ(m.caret, 8u);
        }
    }
}

TEST(BinaryModel, BookmarksJumpWithoutGrowing)
{
    BinaryEditModel m = makeModel(zeros(0x50));
    for (uint32_t a : {0x40u, 0x10u}) {
        m.moveCaretTo(a);
        m.bookmarkToggle();
    }
    // The list keeps the order in which the bookmarks were set, so next and previous must go by
    // address and not by position in the list.
    EXPECT_EQ(m.bookmarks, (std::vector<uint32_t>{0x40, 0x10}));
    m.moveCaretTo(0x40);
    m.bookmarkNext();  // none above 0x40: the smallest
    EXPECT_EQ(m.caret, 0x10u);
    m.bookmarkNext();
    EXPECT_EQ(m.caret, 0x40u);
    m.moveCaretTo(0x20);
    m.bookmarkPrev();
    EXPECT_EQ(m.caret, 0x10u);
    m.bookmarkPrev();  // none below: the largest
    EXPECT_EQ(m.caret, 0x40u);
    // The caret is on 0x40, which is already marked, so the toggle removes it.
    m.bookmarkToggle();
    EXPECT_EQ(m.bookmarks, (std::vector<uint32_t>{0x10}));
    m.bookmarkLast();
    EXPECT_EQ(m.caret, 0x10u);
    m.bookmarkClearAll();
    // With no bookmarks left, the jump leaves the caret where it was.
    m.bookmarkFirst();
    EXPECT_EQ(m.caret, 0x10u);
    EXPECT_EQ(m.buffer().size(), 0x50u);
    EXPECT_TRUE(m.history().empty());
}

TEST(BinaryModel, ToggleExtendFileAndReadOnlyClearTheHistory)
{
    BinaryEditModel m = makeModel(zeros(4));
    // Puts a record in the history, without which the canUndo check below would pass even if
    // nothing were cleared.
    m.typeHexDigit(1);
    m.toggleExtendFile();
    EXPECT_TRUE(m.buffer().isFixedSize());
    EXPECT_FALSE(m.canUndo());
    m.toggleExtendFile();
    m.typeHexDigit(2);
    // Turning read-only on also makes the buffer fixed-size, and turning it off does not reverse
    // that.
    m.toggleReadOnly();
    EXPECT_TRUE(m.buffer().isReadOnly());
    EXPECT_TRUE(m.buffer().isFixedSize());
    EXPECT_FALSE(m.canUndo());
    // Writable again but still fixed-size until Toggle Extend File.
    m.toggleReadOnly();
    EXPECT_FALSE(m.buffer().isReadOnly());
    EXPECT_TRUE(m.buffer().isFixedSize());
}

TEST(BinaryModel, NewBytesFromOutsideAreModifiedWithAFreshHistory)
{
    BinaryEditModel m = makeModel(zeros(4));
    m.moveCaretTo(3);
    // Leaves the caret on byte 3's low digit, so the checks that setData resets both the address
    // and the digit have something to detect.
    m.typeHexDigit(1);
    m.setData(QByteArray("\x12\x34", 2));
    EXPECT_TRUE(m.buffer().isModified());
    EXPECT_FALSE(m.canUndo());
    EXPECT_EQ(m.caret, 0u);
    EXPECT_TRUE(m.highNibble);
}

namespace {

struct SearchCase {
    const char* name;
    QByteArray bytes;
    uint32_t caret;
    std::function<bool(BinaryEditModel&)> search;
    bool found;
    // Equals caret when the search fails, as a failed search must not move it.
    uint32_t caretAfter;
};

}  // namespace

TEST(BinaryModel, SearchesFindWhatTheirRulesAllow)
{
    const QByteArray ab("\x41\x42\x00\x00\x41\x43\x00\x00", 8);
    // An unsigned argument selects the byte search, a QString the text search. From 5 in ab, the
    // byte 0x41 is found at 0 by wrapping, while the one-character text "A" is not found. The byte
    // search skips the caret's own byte even after wrapping, but a longer text may match right at
    // the caret.
    const SearchCase cases[] = {
        {"4142 wraps past the end", ab, 2, [](BinaryEditModel& m) { return m.findNextValue(QStringLiteral("AB")); },
         true, 0},
        {"the byte 4 is found", QByteArray("\x00\x00\x04", 3), 0, [](BinaryEditModel& m) { return m.findNextValue(4u); },
         true, 2},
        {"a byte search wraps to before the caret", ab, 5, [](BinaryEditModel& m) { return m.findNextValue(0x41u); },
         true, 0},
        {"a byte search never matches the caret's own byte", QByteArray("\x41\x00", 2), 0,
         [](BinaryEditModel& m) { return m.findNextValue(0x41u); }, false, 0},
        {"a one-character text does not wrap", ab, 5, [](BinaryEditModel& m) { return m.findNextValue(QStringLiteral("A")); },
         false, 5},
        {"a missing text leaves the caret", ab, 1, [](BinaryEditModel& m) { return m.findNextValue(QStringLiteral("AD")); },
         false, 1},
        {"find next before any search does nothing", ab, 3, [](BinaryEditModel& m) { return m.findNext(); }, false, 3},
        {"a text may match at the caret after every other lead byte", QByteArray("AB\x00", 3), 0,
         [](BinaryEditModel& m) { return m.findNextValue(QStringLiteral("AB")); }, true, 0},
        {"an address past the end lands on the last byte", zeros(0x800), 0,
         [](BinaryEditModel& m) {
             m.findAddress(0x1000);
             return true;
         },
         true, 0x7FF},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryEditModel m = makeModel(c.bytes);
        m.caret = m.anchor = c.caret;
        EXPECT_EQ(c.search(m), c.found);
        EXPECT_EQ(m.caret, c.caretAfter);
        EXPECT_EQ(m.buffer().bytes(), c.bytes);  // searching never grows anything
    }
}

TEST(BinaryModel, FindNextRepeatsTheLastSearchTheByteZeroToo)
{
    BinaryEditModel m = makeModel(QByteArray("\x00\x41\x00\x41\x00", 5));
    // The caret's own zero at 0 is skipped, so the first hit is at 2.
    EXPECT_TRUE(m.findNextValue(0u));
    EXPECT_EQ(m.caret, 2u);
    // A string holding one null character has length one, so findNext can tell it from no search
    // at all.
    EXPECT_EQ(m.lastSearch, QString(QChar(u'\0')));
    EXPECT_TRUE(m.findNext());
    EXPECT_EQ(m.caret, 4u);
    // A letter found through the wrapping byte search; find next then searches it as text, which
    // does not wrap.
    EXPECT_TRUE(m.findNextValue(0x41u));
    EXPECT_EQ(m.caret, 1u);
    EXPECT_TRUE(m.findNext());
    EXPECT_EQ(m.caret, 3u);
    // The last 0x41 is at 3, and the text search does not wrap back to 1.
    EXPECT_FALSE(m.findNext());
    EXPECT_EQ(m.caret, 3u);
}
