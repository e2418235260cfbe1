// Random edits of the binary editor's model, checked against a plain byte array: every change of
// the bytes is exactly what the undo records it added say, undoing the whole history gives back
// the bytes it began with and redoing it gives the edited bytes again.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "ide/editors/binary/binaryeditmodel.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    unsigned next() { return at < size ? data[at++] : 0; }
};

// The record applied to the plain bytes; false when it does not fit them.
bool apply(QByteArray& bytes, const BinaryEditAction& a)
{
    switch (a.type) {
    case BinaryEditAction::Insert:
        if (a.position > uint32_t(bytes.size()))
            bytes.resize(qsizetype(a.position), '\0');
        bytes.insert(qsizetype(a.position), char(a.newValue));
        return true;
    case BinaryEditAction::Overwrite:
        if (a.position >= uint32_t(bytes.size()) || uint8_t(bytes[qsizetype(a.position)]) != a.oldValue)
            return false;
        bytes[qsizetype(a.position)] = char(a.newValue);
        return true;
    case BinaryEditAction::Delete:
        if (a.position >= uint32_t(bytes.size()) || uint8_t(bytes[qsizetype(a.position)]) != a.oldValue)
            return false;
        bytes.remove(qsizetype(a.position), 1);
        return true;
    case BinaryEditAction::Extend:
        if (uint32_t(bytes.size()) != a.oldValue)
            return false;
        bytes.resize(qsizetype(a.newValue), '\0');
        return true;
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const int first = int(in.next() % 48);
    QByteArray start;
    for (int i = 0; i < first; ++i)
        start += char(in.next());
    BinaryEditModel m(std::make_unique<FileBinaryEdit>(Path(), start));
    m.visibleLines = int(in.next() % 6);
    BinaryEditModel::insertMode = in.next() & 1;
    QByteArray baseline = start;
    const auto near = [&](unsigned extra) { return int64_t(in.next() % (m.buffer().size() + extra + 1)); };
    while (in.more()) {
        const QByteArray before = m.buffer().bytes();
        const std::vector<BinaryEditAction> history = m.history();
        const int index = m.historyIndex();
        bool checkRecords = true;
        switch (in.next() % 40) {
        case 0: m.moveCaretTo(near(40)); break;
        case 1: m.charLeft(); break;
        case 2: m.charLeftExtend(); break;
        case 3: m.charRight(); break;
        case 4: m.charRightExtend(); break;
        case 5: m.wordLeft(); break;
        case 6: m.wordRightExtend(); break;
        case 7: m.lineUp(); break;
        case 8: m.lineDownExtend(); break;
        case 9: m.lineStart(); break;
        case 10: m.lineEnd(); break;
        case 11: m.pageUp(); break;
        case 12: m.pageDown(); break;
        case 13: m.sectorDown(); break;
        case 14: m.documentStart(); break;
        case 15: m.documentEnd(); break;
        case 16: m.selectAll(); break;
        case 17: m.clickAt(uint32_t(near(40)), in.next() & 1); break;
        case 18:
        case 19:
        case 20: m.typeHexDigit(int(in.next() % 16)); break;
        case 21: m.typeCharacter(uint8_t(in.next() | 1)); break;
        case 22: m.del(); break;
        case 23: m.deleteBack(); break;
        case 24: {
            QByteArray paste;
            for (unsigned n = in.next() % 6; n > 0; --n)
                paste += char(in.next());
            m.pasteBytes(paste);
            break;
        }
        case 25: m.bookmarkToggle(); break;
        case 26: m.bookmarkNext(); break;
        case 27: m.bookmarkPrev(); break;
        case 28: m.findNextValue(in.next()); break;
        case 29: {
            QString text;
            for (unsigned n = in.next() % 4; n > 0; --n)
                text += QChar(char16_t(in.next()));
            m.findNextValue(text);
            break;
        }
        case 30: m.findAddress(uint32_t(near(64))); break;
        case 31: BinaryEditModel::insertMode = !BinaryEditModel::insertMode; break;
        case 32: m.textMode = !m.textMode; break;
        case 33:
        case 34:
            // Both clear the history: what undo gives back from now on starts here.
            (in.next() & 1) ? m.toggleExtendFile() : m.toggleReadOnly();
            baseline = m.buffer().bytes();
            checkRecords = false;
            break;
        case 35:
        case 36:
            m.undo();
            checkRecords = false;
            break;
        case 37:
            m.redo();
            checkRecords = false;
            break;
        case 38: m.setTopLine(int(in.next() % 8)); break;
        default: m.findNext(); break;
        }
        const uint32_t size = m.buffer().size();
        if (m.top % 16 || m.historyIndex() < -1 || m.historyIndex() >= int(m.history().size()))
            std::abort();
        // The caret stands on a byte, or just past the last (Select All, a redone deletion).
        if (size > 0 && m.caret > size)
            std::abort();
        if (!checkRecords)
            continue;
        const std::vector<BinaryEditAction>& now = m.history();
        const int newIndex = m.historyIndex();
        if (newIndex == index && now.size() == history.size()) {
            // Nothing recorded: nothing changed.
            if (before != m.buffer().bytes())
                std::abort();
            continue;
        }
        // The records up to the index stay, the ones that could have been redone go, and the new
        // ones explain the change exactly.
        if (newIndex <= index || int(now.size()) != newIndex + 1)
            std::abort();
        for (int i = 0; i <= index; ++i)
            if (!(now[std::size_t(i)] == history[std::size_t(i)]))
                std::abort();
        QByteArray replay = before;
        for (int i = index + 1; i <= newIndex; ++i)
            if (!apply(replay, now[std::size_t(i)]))
                std::abort();
        if (replay != m.buffer().bytes())
            std::abort();
    }
    while (m.canRedo())
        m.redo();
    const QByteArray edited = m.buffer().bytes();
    while (m.canUndo())
        m.undo();
    if (m.buffer().bytes() != baseline)
        std::abort();
    while (m.canRedo())
        m.redo();
    if (m.buffer().bytes() != edited)
        std::abort();
    return 0;
}
