/*
 * Keeps a caret, a selection anchor, the first address in view and an undo history over a byte
 * buffer, and carries out the editor's movement, typing, deletion, paste, bookmark and search
 * commands. Movement commands compute a target and hand it to moveCaretTo, which scrolls, clamps
 * or grows the buffer and collapses the selection; keepingAnchor and fixedMove wrap it to hold the
 * selection or prevent growth. Edits change the buffer first and call recordAction only when that
 * succeeded. undo and redo replay those records with recording switched off. The records hold
 * plain addresses, so replacing the bytes or changing the buffer's mode clears the history.
 */
#include "ide/editors/binary/binaryeditmodel.h"

#include <algorithm>

#include "ide/editors/binary/binaryedit_limits.h"

// One setting shared by all models. It takes effect only on a growable buffer; typing into a
// fixed-size one overwrites.
bool BinaryEditModel::insertMode = false;

namespace {

// Clears the offset within a line: with 16 bytes a line, 0x1234 becomes 0x1230. This works only
// while kBytesPerLine is a power of two, as does the OR in lineEnd.
constexpr uint32_t kLineMask = ~uint32_t(kBytesPerLine - 1);

}  // namespace

BinaryEditModel::BinaryEditModel(std::unique_ptr<BinaryEditInterface> buffer) : bytes(std::move(buffer)) {}

// Swaps the buffers and hands the former one back to the caller. Caret, view and history refer to
// addresses in the old bytes, so they start afresh.
std::unique_ptr<BinaryEditInterface> BinaryEditModel::replaceBuffer(std::unique_ptr<BinaryEditInterface> buffer)
{
    std::swap(bytes, buffer);
    top = caret = anchor = 0;
    highNibble = true;
    textMode = false;
    pastEnd = false;
    clearHistory();
    return buffer;
}

// ---- caret movement

void BinaryEditModel::moveCaretTo(int64_t target)
{
    BinaryEditInterface& b = *bytes;
    const int lines = visibleLines;
    // Done before the range test, so that even a refused target such as -1 leaves a growable
    // buffer with one byte for the caret to stand on.
    if (b.size() == 0) {
        top = caret = 0;
        if (!b.isFixedSize() && b.resize(1))
            recordAction(BinaryEditAction::Extend, 0, 0, 1);
    }
    // Past address 0, or beyond what a buffer may hold: the caret and the view stay.
    if (target < 0 || target >= int64_t(kMaxBinaryBytes))
        return;
    pastEnd = false;
    caret = uint32_t(target);
    const uint64_t span = uint64_t(kBytesPerLine) * uint64_t(std::max(lines, 0));
    // Scrolls just far enough to show the caret. With 16 bytes a line, 10 lines and top 0, a caret
    // at 165 lies beyond the span of 160: 165 - 160 + 16 = 21, rounded down to 16, which puts the
    // caret's line at the bottom of the view.
    if (caret < top)
        top = caret & kLineMask;
    else if (lines > 0 && caret >= top + span)
        top = uint32_t((caret - span + kBytesPerLine)) & kLineMask;
    const uint32_t size = b.size();
    if (b.isFixedSize()) {
        // The view was scrolled for the unclamped target, so it is computed again here. With 100
        // bytes, 16 a line and 4 lines, a target of 500 gives caret 99 and top 96 - 48 = 48: the
        // last line is the lowest one shown.
        if (size > 0 && caret > size - 1) {
            caret = size - 1;
            const uint64_t shown = uint64_t(kBytesPerLine) * uint64_t(std::max(lines, 1));
            top = caret < shown ? 0 : uint32_t((caret & kLineMask) - (shown - kBytesPerLine));
        }
    } else if (caret >= size) {
        // Zero bytes fill the gap up to the caret. The record holds the former and the new size,
        // which is all that undo and redo need to resize back and forth.
        if (b.resize(caret + 1))
            recordAction(BinaryEditAction::Extend, caret, size, caret + 1);
    }
    // Collapses the selection on every accepted move; commands that extend it run inside
    // keepingAnchor.
    anchor = caret;
}

template <class Move>
void BinaryEditModel::keepingAnchor(Move move)
{
    // Nesting is harmless: each level puts back the anchor it found, so an extending command can
    // wrap a plain one that calls settle itself.
    const uint32_t kept = anchor;
    move();
    anchor = kept;
}

template <class Move>
void BinaryEditModel::fixedMove(Move move)
{
    // While the buffer counts as fixed-size, moveCaretTo clamps a target past the end to the last
    // byte instead of growing the buffer. The former setting is restored afterwards.
    const bool wasFixed = bytes->isFixedSize();
    bytes->setFixedSize(true);
    move();
    bytes->setFixedSize(wasFixed);
}

// Brings the caret back onto a byte before a command uses it, keeping the selection. After Select
// All on 10 bytes the caret is 10: a fixed-size buffer moves it to 9, a growable one gains a zero
// byte at 10.
void BinaryEditModel::settle()
{
    // Past the end: after Select All, a redone deletion, or a caret left beyond an empty fixed-size
    // buffer that has become growable since.
    if (pastEnd || caret >= bytes->size())
        keepingAnchor([this] { moveCaretTo(caret); });
}

void BinaryEditModel::charLeft()
{
    // Steps by half a byte: from the high digit of byte 5 to the low digit of byte 4, then to its
    // high digit. The move to the same address in the second case still collapses the selection
    // and scrolls the caret into view.
    settle();
    if (highNibble) {
        if (caret == 0)
            return;
        moveCaretTo(int64_t(caret) - 1);
    } else {
        moveCaretTo(caret);
    }
    highNibble = !highNibble;
}

void BinaryEditModel::charLeftExtend()
{
    settle();
    if (caret == 0 && highNibble)
        return;
    keepingAnchor([this] { moveCaretTo(int64_t(caret) - 1); });
}

void BinaryEditModel::charRight()
{
    settle();
    if (highNibble) {
        moveCaretTo(caret);
    } else {
        // On the last byte's low digit there is nowhere to go.
        if (bytes->size() > 0 && caret == bytes->size() - 1)
            return;
        moveCaretTo(int64_t(caret) + 1);
    }
    highNibble = !highNibble;
}

void BinaryEditModel::charRightExtend()
{
    settle();
    keepingAnchor([this] { moveCaretTo(int64_t(caret) + 1); });
}

void BinaryEditModel::wordLeft()
{
    settle();
    // A target before address 0 is refused by moveCaretTo, so closer to the start than one word
    // the caret stays where it is instead of going to 0.
    moveCaretTo(int64_t(caret) - kWordBytes);
}

void BinaryEditModel::wordLeftExtend()
{
    keepingAnchor([this] { wordLeft(); });
}

void BinaryEditModel::wordRight()
{
    settle();
    moveCaretTo(int64_t(caret) + kWordBytes);
}

void BinaryEditModel::wordRightExtend()
{
    keepingAnchor([this] { wordRight(); });
}

void BinaryEditModel::lineStart()
{
    settle();
    moveCaretTo(caret & kLineMask);
    highNibble = true;
}

void BinaryEditModel::lineStartExtend()
{
    keepingAnchor([this] { lineStart(); });
}

void BinaryEditModel::lineEnd()
{
    settle();
    // The last address of the line, whether or not a byte is there: with 16 bytes a line and 20
    // bytes, a caret at 17 goes to 31 and a growable buffer becomes 32 bytes long, while a
    // fixed-size one stops at 19.
    moveCaretTo(caret | (kBytesPerLine - 1));
    highNibble = false;
}

void BinaryEditModel::lineEndExtend()
{
    keepingAnchor([this] { lineEnd(); });
}

void BinaryEditModel::lineUp()
{
    settle();
    if (caret >= uint32_t(kBytesPerLine))
        moveCaretTo(int64_t(caret) - kBytesPerLine);
}

void BinaryEditModel::lineUpExtend()
{
    keepingAnchor([this] { lineUp(); });
}

void BinaryEditModel::lineDown()
{
    settle();
    // Without this test a growable buffer would be extended. With 20 bytes and 16 a line, a caret
    // at 10 would need address 26 and therefore stays.
    if (int64_t(caret) + kBytesPerLine < int64_t(bytes->size()))
        moveCaretTo(int64_t(caret) + kBytesPerLine);
}

void BinaryEditModel::lineDownExtend()
{
    keepingAnchor([this] { lineDown(); });
}

void BinaryEditModel::sectorUp()
{
    settle();
    moveCaretTo(int64_t(caret) - kSectorBytes);
}

void BinaryEditModel::sectorDown()
{
    settle();
    moveCaretTo(int64_t(caret) + kSectorBytes);
}

void BinaryEditModel::pageUp()
{
    settle();
    moveCaretTo(int64_t(caret) - int64_t(kBytesPerLine) * visibleLines);
}

void BinaryEditModel::pageDown()
{
    settle();
    // Both lines are read before the move, which changes caret and top. With 16 bytes a line, 10
    // lines and top 0, a caret at 5 goes to 165 and the top line to 10; in a buffer of 100 bytes
    // it stops at 99 and the top line is 6.
    const int64_t before = caret / kBytesPerLine;
    const int64_t topLine = top / kBytesPerLine;
    const int64_t last = int64_t(bytes->size()) - 1;
    moveCaretTo(std::min(int64_t(caret) + int64_t(kBytesPerLine) * visibleLines, last));
    // The view follows by as many lines as the caret's line moved.
    setTopLine(int(topLine + (caret / kBytesPerLine - before)));
}

void BinaryEditModel::documentStart()
{
    settle();
    moveCaretTo(0);
    highNibble = true;
}

void BinaryEditModel::documentStartExtend()
{
    keepingAnchor([this] { documentStart(); });
}

void BinaryEditModel::documentEnd()
{
    settle();
    moveCaretTo(int64_t(bytes->size()) - 1);
    highNibble = false;
}

void BinaryEditModel::documentEndExtend()
{
    keepingAnchor([this] { documentEnd(); });
}

void BinaryEditModel::selectAll()
{
    // Every byte selected, nothing grown: the caret stands just past the last byte.
    anchor = 0;
    // Set directly, because moveCaretTo would clamp this address or grow the buffer. pastEnd makes
    // the next command that calls settle deal with it.
    caret = bytes->size();
    pastEnd = caret > 0;
    if (caret < top)
        top = caret & kLineMask;
}

// Moves the view only; the caret may be left outside it until the next move scrolls back.
void BinaryEditModel::setTopLine(int line)
{
    if (line < 0)
        return;
    top = uint32_t(line) * kBytesPerLine;
}

void BinaryEditModel::clickAt(uint32_t address, bool keepAnchor)
{
    if (keepAnchor)
        keepingAnchor([&] { moveCaretTo(address); });
    else
        moveCaretTo(address);
}

// ---- editing

bool BinaryEditModel::typeCharacter(uint8_t code)
{
    BinaryEditInterface& b = *bytes;
    if (b.isReadOnly())
        return false;
    const bool inserting = insertMode && !b.isFixedSize();
    // A byte to write over must exist first: an empty buffer is padded before, not after. An
    // insertion needs the caret no further than the end.
    if (!inserting || pastEnd || caret > b.size())
        settle();
    if (inserting) {
        if (b.insertByte(caret, code))
            recordAction(BinaryEditAction::Insert, caret, 0, code);
    } else {
        // Read before the write, as undo needs the byte that is about to be lost.
        const uint8_t old = b.byteAt(caret);
        if (b.setByte(caret, code))
            recordAction(BinaryEditAction::Overwrite, caret, old, code);
    }
    moveCaretTo(int64_t(caret) + 1);
    return true;
}

bool BinaryEditModel::typeHexDigit(int value)
{
    BinaryEditInterface& b = *bytes;
    if (b.isReadOnly() || value < 0 || value > 15)
        return false;
    // Only the first digit of a byte inserts; the second completes the byte just made. Typing 4
    // and then A inserts 0x40 and overwrites it with 0x4A, which leaves two records and so takes
    // two undo steps.
    const bool inserting = highNibble && insertMode && !b.isFixedSize();
    if (!inserting || pastEnd || caret > b.size())
        settle();
    const uint8_t old = b.byteAt(caret);
    if (inserting) {
        if (b.insertByte(caret, uint8_t(value << 4)))
            recordAction(BinaryEditAction::Insert, caret, 0, uint32_t(value << 4));
        moveCaretTo(caret);
    } else if (highNibble) {
        const uint8_t now = uint8_t((old & 0x0F) | (value << 4));
        if (b.setByte(caret, now))
            recordAction(BinaryEditAction::Overwrite, caret, old, now);
        moveCaretTo(caret);
    } else {
        const uint8_t now = uint8_t((old & 0xF0) | value);
        if (b.setByte(caret, now))
            recordAction(BinaryEditAction::Overwrite, caret, old, now);
    }
    // Goes on to the low digit, or from there to the next byte. On the last byte's low digit it
    // stays, so a further digit replaces that one.
    charRight();
    return true;
}

void BinaryEditModel::deleteAtCaret(bool advance)
{
    BinaryEditInterface& b = *bytes;
    const uint8_t old = b.byteAt(caret);
    // Clearing the byte is recorded as an Overwrite, because undo has to set the old value in
    // place and not insert a byte. Only del advances, so that repeated presses clear one byte
    // after another; deleteBack has already moved to the byte it clears.
    if (b.isFixedSize()) {
        if (b.setByte(caret, 0)) {
            recordAction(BinaryEditAction::Overwrite, caret, old, 0);
            if (advance)
                moveCaretTo(int64_t(caret) + 1);
        }
        return;
    }
    if (!b.deleteByte(caret))
        return;
    recordAction(BinaryEditAction::Delete, caret, old, 0);
    // Deleting the only byte leaves an empty buffer, which this move pads with a zero byte again.
    if (caret >= b.size())
        moveCaretTo(int64_t(caret) - 1);
}

void BinaryEditModel::del()
{
    if (bytes->isReadOnly())
        return;
    settle();
    deleteAtCaret(true);
}

void BinaryEditModel::deleteBack()
{
    if (bytes->isReadOnly() || caret == 0)
        return;
    settle();
    moveCaretTo(int64_t(caret) - 1);
    deleteAtCaret(false);
}

void BinaryEditModel::pasteBytes(const QByteArray& data)
{
    BinaryEditInterface& b = *bytes;
    if (!data.isEmpty() && !b.isReadOnly()) {
        settle();
        // Overwrites from the caret on. With 10 bytes and the caret at 8, pasting 4 bytes writes 8
        // and 9 and drops the other two; the caret, then at 10, is brought back to 9 by the final
        // move.
        if (b.isFixedSize()) {
            for (char c : data) {
                if (caret >= b.size())
                    break;  // bytes past the end of a fixed-size buffer are dropped
                const uint8_t old = b.byteAt(caret);
                if (b.setByte(caret, uint8_t(c)))
                    recordAction(BinaryEditAction::Overwrite, caret, old, uint8_t(c));
                ++caret;
            }
        } else if (b.insertBytes(caret, data)) {
            // The bytes go in as one block but are recorded singly, at rising addresses. Undo
            // takes them out from the last to the first, one per step. When the block was refused,
            // nothing is recorded.
            for (char c : data)
                recordAction(BinaryEditAction::Insert, caret++, 0, uint8_t(c));
        }
    }
    moveCaretTo(caret);
}

void BinaryEditModel::toggleReadOnly()
{
    bytes->toggleReadOnly();
    clearHistory();
}

void BinaryEditModel::toggleExtendFile()
{
    bytes->setFixedSize(!bytes->isFixedSize());
    // Records do not carry over between the modes: undoing an Insert calls deleteByte, which in a
    // fixed-size buffer would clear the byte instead of removing it.
    clearHistory();
}

void BinaryEditModel::setData(const QByteArray& data)
{
    bytes->setData(data);
    // The buffer's own setData leaves the modified flag as it was.
    bytes->setModified(true);
    // Records of the former bytes would undo into the new ones.
    clearHistory();
    pastEnd = false;
    moveCaretTo(0);
    highNibble = true;
}

// ---- bookmarks

bool BinaryEditModel::isBookmarked(uint32_t address) const
{
    return std::find(bookmarks.begin(), bookmarks.end(), address) != bookmarks.end();
}

void BinaryEditModel::bookmarkToggle()
{
    // Makes sure that the caret stands on a byte, not past the end after Select All.
    settle();
    const auto at = std::find(bookmarks.begin(), bookmarks.end(), caret);
    if (at != bookmarks.end())
        bookmarks.erase(at);
    else
        bookmarks.push_back(caret);
}

void BinaryEditModel::bookmarkNext()
{
    if (bookmarks.empty())
        return;
    // Bookmarks are kept in the order they were set, so the list is searched. The smallest address
    // is the fallback that wraps round: with 40, 10 and 25, a caret at 25 goes to 40, and from 40
    // to 10.
    uint32_t target = *std::min_element(bookmarks.begin(), bookmarks.end());
    bool above = false;
    for (uint32_t b : bookmarks)
        if (b > caret && (!above || b < target)) {
            target = b;
            above = true;
        }
    // A bookmark beyond the present end leads to the last byte instead of growing the buffer.
    fixedMove([&] { moveCaretTo(target); });
}

void BinaryEditModel::bookmarkPrev()
{
    if (bookmarks.empty())
        return;
    // The largest address is the fallback here: with 40, 10 and 25, a caret at 10 wraps round to
    // 40.
    uint32_t target = *std::max_element(bookmarks.begin(), bookmarks.end());
    bool below = false;
    for (uint32_t b : bookmarks)
        if (b < caret && (!below || b > target)) {
            target = b;
            below = true;
        }
    fixedMove([&] { moveCaretTo(target); });
}

void BinaryEditModel::bookmarkFirst()
{
    if (!bookmarks.empty())
        fixedMove([&] { moveCaretTo(*std::min_element(bookmarks.begin(), bookmarks.end())); });
}

void BinaryEditModel::bookmarkLast()
{
    if (!bookmarks.empty())
        fixedMove([&] { moveCaretTo(*std::max_element(bookmarks.begin(), bookmarks.end())); });
}

// ---- search

void BinaryEditModel::findAddress(uint32_t address)
{
    fixedMove([&] { moveCaretTo(address); });
}

bool BinaryEditModel::findNextValue(unsigned value)
{
    bool found = false;
    fixedMove([&] {
        moveCaretTo(caret);
        if (value > 0xFF)
            return;
        const uint8_t byte = uint8_t(value);
        int at = bytes->find(byte, caret + 1);
        // Wraps to the start, but a hit at or after the caret is no new one: the first pass found
        // nothing beyond the caret, so it can only be the caret's own byte. From caret 0 there is
        // nothing before it to search.
        if (at < 0 && caret > 0) {
            at = bytes->find(byte, 0);
            if (at >= int(caret))
                at = -1;
        }
        if (at >= 0) {
            moveCaretTo(at);
            found = true;
        }
    });
    // Remembered for find next, the byte 0 too.
    lastSearch = QString(QChar(char16_t(value)));
    return found;
}

bool BinaryEditModel::findNextValue(const QString& text)
{
    if (!text.isEmpty())
        lastSearch = text;
    // An empty text means find next and repeats the last search, including one made by value.
    const QString wanted = lastSearch;
    // Find next before any search: nothing to look for.
    if (wanted.isEmpty())
        return false;
    moveCaretTo(caret);
    const BinaryEditInterface& b = *bytes;
    const char16_t first = wanted.at(0).unicode();
    const uint8_t lead = first >= 256 ? 0 : uint8_t(first);
    const int leads = b.count(lead);
    if (leads == 0)
        return false;
    if (wanted.size() == 1) {
        // A one-character text does not wrap.
        const int at = b.find(lead, caret + 1);
        if (at < 0)
            return false;
        moveCaretTo(at);
        return true;
    }
    const uint32_t size = b.size();
    uint32_t start = caret + 1;
    // Each failed candidate uses up one occurrence of the first character, so after that many
    // tries the whole buffer has been covered once, ending with the caret's own position. Wrapping
    // costs no try. Searching "ab" in "abcab" from 3 finds no further a, starts again at 0 and
    // matches there.
    for (int tried = 0; tried < leads;) {
        const int at = b.find(lead, start);
        if (at < 0) {
            start = 0;
            continue;
        }
        bool match = true;
        for (qsizetype k = 1; k < wanted.size() && match; ++k) {
            const uint64_t position = uint64_t(at) + uint64_t(k);
            const uint8_t byte = position < size ? b.byteAt(uint32_t(position)) : 0;
            match = wanted.at(k).unicode() == byte;
        }
        if (match) {
            moveCaretTo(at);
            return true;
        }
        ++tried;
        start = uint32_t(at) + 1;
        if (start >= size)
            start = 0;
    }
    return false;
}

// ---- undo history

void BinaryEditModel::recordAction(uint32_t type, uint32_t position, uint32_t oldValue, uint32_t newValue)
{
    // Replayed changes move the caret through moveCaretTo, which may record an Extend; such a
    // record would cut off the redo records.
    if (replaying)
        return;
    // A new record drops every record that could have been redone.
    actions.resize(std::size_t(index + 1));
    actions.push_back({type, position, oldValue, newValue});
    index = int(actions.size()) - 1;
}

void BinaryEditModel::clearHistory()
{
    actions.clear();
    index = -1;
}

QString BinaryEditModel::actionName(uint32_t type)
{
    switch (type) {
    case BinaryEditAction::Insert:
    case BinaryEditAction::Overwrite: return QStringLiteral("Typing");
    case BinaryEditAction::Delete: return QStringLiteral("Delete");
    case BinaryEditAction::Extend: return QStringLiteral("Extend File");
    default: return QStringLiteral("???");
    }
}

void BinaryEditModel::undo()
{
    if (index < 0)
        return;
    const BinaryEditAction a = actions[std::size_t(index)];
    BinaryEditInterface& b = *bytes;
    replaying = true;
    pastEnd = false;
    bool known = true;
    switch (a.type) {
    case BinaryEditAction::Insert:
        b.deleteByte(a.position);
        // Set directly: if the removed byte was the last one, moveCaretTo would grow the buffer
        // again. The test after the switch pulls the caret back onto the last byte.
        caret = anchor = a.position;
        break;
    case BinaryEditAction::Overwrite:
        b.setByte(a.position, uint8_t(a.oldValue));
        moveCaretTo(a.position);
        break;
    case BinaryEditAction::Delete:
        b.insertByte(a.position, uint8_t(a.oldValue));
        moveCaretTo(a.position);
        break;
    case BinaryEditAction::Extend:
        // Deleting the only byte left a Delete and then an Extend from 0 to 1. The first undo
        // empties the buffer here, the second inserts the old byte at 0.
        b.resize(a.oldValue);
        // Back to an empty buffer: no caret move, which would pad it again.
        if (a.oldValue == 0)
            caret = anchor = top = 0;
        else
            moveCaretTo(int64_t(a.oldValue) - 1);
        break;
    default:
        known = false;
        break;
    }
    --index;
    if (known && b.size() > 0 && caret >= b.size())
        caret = anchor = b.size() - 1;
    replaying = false;
}

void BinaryEditModel::redo()
{
    if (index + 1 >= int(actions.size()))
        return;
    ++index;
    const BinaryEditAction a = actions[std::size_t(index)];
    BinaryEditInterface& b = *bytes;
    replaying = true;
    pastEnd = false;
    switch (a.type) {
    case BinaryEditAction::Insert:
        b.insertByte(a.position, uint8_t(a.newValue));
        moveCaretTo(a.position);
        break;
    case BinaryEditAction::Overwrite:
        b.setByte(a.position, uint8_t(a.newValue));
        moveCaretTo(a.position);
        break;
    case BinaryEditAction::Delete:
        b.deleteByte(a.position);
        // Not moved through moveCaretTo, which would add a zero byte after a redone deletion at
        // the end of a growable buffer.
        caret = anchor = a.position;
        // The caret may stand just past the last byte now; the next move settles it.
        pastEnd = caret >= b.size() && b.size() > 0;
        break;
    case BinaryEditAction::Extend:
        b.resize(a.newValue);
        moveCaretTo(int64_t(a.newValue) - 1);
        break;
    default:
        --index;
        if (b.size() > 0 && caret >= b.size())
            caret = anchor = b.size() - 1;
        break;
    }
    replaying = false;
}
