// The code buffer against a plain list of lines: the input is a program of operations (insert,
// remove, replace or append a line, set flags, walk with the cursor, take text out); after each one
// the buffer holds what the list holds, and the line states, once updated, equal a fresh pass.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/codeeditparser.h"

namespace {

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool more() const { return p < end; }
    unsigned byte() { return p < end ? *p++ : 0; }
    int below(int n) { return n <= 0 ? 0 : int((byte() | byte() << 8) % unsigned(n)); }
    QString text()
    {
        static const char16_t alphabet[] = {u'a', u'b', u' ', u'\n', u'\r', u'\t', u'/', u'*', u'"', u'\\',
                                            0x00E9, 0x20AC, 0xFFFE, 0};
        QString s;
        for (int n = below(12); n > 0; --n)
            s += QChar(alphabet[byte() % std::size(alphabet)]);
        return s;
    }
};

QStringList piecesOf(const QString& text)
{
    QStringList pieces = text.split(u'\n');
    if (pieces.size() > 1)
        for (QString& piece : pieces)
            if (piece.endsWith(u'\r'))
                piece.chop(1);
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, data + size};
    QCodeBuffer buffer;
    std::vector<QString> lines;
    std::vector<int> flags;
    CodeEditStandardParser parser;
    if (in.byte() & 1)
        buffer.setParser(&parser);
    for (int step = 0; in.more() && step < 2000; ++step) {
        const int count = int(lines.size());
        switch (in.byte() % 8) {
        case 0:
        case 1: {  // insert
            const int line = in.below(count + 1);
            const int column = in.below((line < count ? int(lines[line].size()) : 0) + 1);
            const QString text = in.text();
            const QStringList pieces = piecesOf(text);
            const QString old = line < count ? lines[line] : QString();
            const QCodeBufferPosition end = buffer.insert({line, column}, text);
            if (pieces.size() == 1) {
                const QString joined = old.left(column) + text + old.mid(column);
                if (line < count) {
                    lines[line] = joined;
                } else {
                    lines.push_back(joined);
                    flags.push_back(0);
                }
                if (end != QCodeBufferPosition{line, column + int(text.size())})
                    std::abort();
            } else {
                std::vector<QString> made(pieces.begin(), pieces.end());
                if (line < count) {
                    made.back() += old.mid(column);
                    lines[line] = old.left(column) + made.front();
                    lines.insert(lines.begin() + line + 1, made.begin() + 1, made.end());
                    flags.insert(flags.begin() + line + 1, made.size() - 1, 0);
                } else {
                    lines.insert(lines.end(), made.begin(), made.end());
                    flags.insert(flags.end(), made.size(), 0);
                }
                if (end != QCodeBufferPosition{line + int(pieces.size()) - 1, int(pieces.back().size())})
                    std::abort();
            }
            break;
        }
        case 2: {  // remove
            if (count == 0)
                break;
            const int first = in.below(count);
            const int last = std::min(count + 1, first + in.below(4));
            const int c1 = in.below(int(lines[first].size()) + 1);
            const int c2 = in.below(last < count ? int(lines[last].size()) + 1 : 3);
            const QCodeBufferPosition b{first, c1}, e{last, first == last ? std::max(c1, c2) : c2};
            const QString expected = buffer.text(b, e);
            QString modelText;
            if (first == e.line) {
                modelText = lines[first].mid(c1, e.column - c1);
                lines[first] = lines[first].left(c1) + lines[first].mid(e.column);
            } else {
                modelText = lines[first].mid(c1);
                const int lastExisting = std::min(e.line, count - 1);
                for (int l = first + 1; l <= lastExisting; ++l)
                    modelText += u'\n' + (l == e.line ? lines[l].left(e.column) : lines[l]);
                lines[first] = lines[first].left(c1) + (e.line < count ? lines[e.line].mid(e.column) : QString());
                lines.erase(lines.begin() + first + 1, lines.begin() + lastExisting + 1);
                flags.erase(flags.begin() + first + 1, flags.begin() + lastExisting + 1);
            }
            if (expected != modelText && !(expected.isEmpty() && modelText.isEmpty()))
                std::abort();
            buffer.remove(b, e);
            break;
        }
        case 3: {  // set or append a line
            const int line = in.below(count + 1);
            const QString text = in.text();
            buffer.setLine(line, text);
            if (line < count) {
                lines[line] = text;
            } else {
                lines.push_back(text);
                flags.push_back(0);
            }
            break;
        }
        case 4: {
            const QString text = in.text();
            buffer.appendLine(text);
            lines.push_back(text);
            flags.push_back(0);
            break;
        }
        case 5: {
            const int line = in.below(count + 2) - 1;
            const int f = int(in.byte());
            buffer.setFlags(line, f);
            if (line >= 0 && line < count)
                flags[line] = f;
            break;
        }
        case 6: {  // walk both ways with the cursor
            int i = 0;
            for (QCodeLine* l = buffer.first(); l; l = buffer.next(), ++i)
                if (i >= count || l->text() != lines[i] || l->flags != flags[i])
                    std::abort();
            if (i != count)
                std::abort();
            for (QCodeLine* l = buffer.prev(); l; l = buffer.prev())
                if (l->text() != lines[--i])
                    std::abort();
            break;
        }
        default:
            buffer.updateStates();
            break;
        }
        if (buffer.lineCount() != int(lines.size()))
            std::abort();
    }
    for (int i = 0; i < buffer.lineCount(); ++i)
        if (buffer.line(i) != lines[i] || buffer.flags(i) != flags[i])
            std::abort();
    // The states, once updated, are those of a pass from the top.
    buffer.setParser(&parser);
    buffer.updateStates();
    CodeEditStandardParser fresh;
    int state = 0;
    for (int i = 0; i < buffer.lineCount(); ++i) {
        if (buffer.at(i)->state() != state)
            std::abort();
        fresh.setState(state);
        state = fresh.scanState(scanInput(*buffer.at(i), 0, buffer.lineLength(i)), buffer.lineLength(i));
    }
    return 0;
}
