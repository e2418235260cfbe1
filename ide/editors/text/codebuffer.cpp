#include "ide/editors/text/codebuffer.h"

#include <QVarLengthArray>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include "ide/editors/text/codeeditparser.h"
#include "ide/editors/text/text_limits.h"

namespace {

bool allNarrow(const char16_t* units, qsizetype n)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= units[i];
    return (any & 0xFF00) == 0;
}

void* allocate(std::size_t bytes)
{
    void* p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void checkLength(qsizetype n)
{
    if (n < 0 || static_cast<std::uint64_t>(n) > kMaxLineUnits)
        throw std::length_error("line too long for the code buffer");
}

void reportReversed() { qWarning("ASSERT: \"begin <= end\" in QCodeBuffer"); }

}  // namespace

// ---- QCodeLine

QCodeLine::QCodeLine(const QCodeLine& other) : flags(other.flags), address(other.address), state_(other.state_)
{
    if (other.isNarrow())
        assignNarrow(other.narrowData(), other.size_);
    else
        assign(QStringView(other.wideData(), other.size_));
}

QCodeLine& QCodeLine::operator=(const QCodeLine& other)
{
    if (this != &other) {
        QCodeLine copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void QCodeLine::freeData() { std::free(reinterpret_cast<void*>(data_ & ~std::uintptr_t(1))); }

void QCodeLine::assign(QStringView text)
{
    const qsizetype n = text.size();
    checkLength(n);
    const char16_t* units = text.utf16();
    std::uintptr_t made = 0;
    if (n > 0) {
        if (allNarrow(units, n)) {
            auto* bytes = static_cast<char*>(allocate(std::size_t(n)));
            for (qsizetype i = 0; i < n; ++i)
                bytes[i] = char(units[i]);
            made = reinterpret_cast<std::uintptr_t>(bytes);
        } else {
            void* wide = allocate(std::size_t(n) * 2);
            std::memcpy(wide, units, std::size_t(n) * 2);
            made = reinterpret_cast<std::uintptr_t>(wide) | 1u;
        }
    }
    // Made before the old text goes: `text` may be a view of it.
    release();
    data_ = made;
    size_ = std::uint32_t(n);
}

QCodeLine::Piece QCodeLine::piece(qsizetype from, qsizetype n) const
{
    from = std::clamp<qsizetype>(from, 0, size_);
    n = std::clamp<qsizetype>(n, 0, size_ - from);
    if (isNarrow())
        return {narrowData() + from, n, false};
    return {wideData() + from, n, true};
}

void QCodeLine::assignPieces(std::initializer_list<Piece> pieces)
{
    qsizetype n = 0;
    bool narrow = true;
    for (const Piece& p : pieces) {
        n += p.size;
        if (p.wide && narrow && !allNarrow(static_cast<const char16_t*>(p.data), p.size))
            narrow = false;
    }
    checkLength(n);
    std::uintptr_t made = 0;
    if (n > 0) {
        if (narrow) {
            auto* out = static_cast<char*>(allocate(std::size_t(n)));
            char* o = out;
            for (const Piece& p : pieces) {
                if (p.wide) {
                    const auto* w = static_cast<const char16_t*>(p.data);
                    for (qsizetype i = 0; i < p.size; ++i)
                        *o++ = char(w[i]);
                } else if (p.size > 0) {
                    std::memcpy(o, p.data, std::size_t(p.size));
                    o += p.size;
                }
            }
            made = reinterpret_cast<std::uintptr_t>(out);
        } else {
            auto* out = static_cast<char16_t*>(allocate(std::size_t(n) * 2));
            char16_t* o = out;
            for (const Piece& p : pieces) {
                if (p.wide) {
                    if (p.size > 0)
                        std::memcpy(o, p.data, std::size_t(p.size) * 2);
                    o += p.size;
                } else {
                    const auto* b = static_cast<const uchar*>(p.data);
                    for (qsizetype i = 0; i < p.size; ++i)
                        *o++ = b[i];
                }
            }
            made = reinterpret_cast<std::uintptr_t>(out) | 1u;
        }
    }
    // Made before the old text goes: the pieces may be runs of it.
    release();
    data_ = made;
    size_ = std::uint32_t(n);
}

void QCodeLine::assignNarrow(const char* bytes, qsizetype n)
{
    checkLength(n);
    std::uintptr_t made = 0;
    if (n > 0) {
        void* p = allocate(std::size_t(n));
        std::memcpy(p, bytes, std::size_t(n));
        made = reinterpret_cast<std::uintptr_t>(p);
    }
    release();
    data_ = made;
    size_ = std::uint32_t(n);
}

QString QCodeLine::text() const { return mid(0, size_); }

QString QCodeLine::mid(qsizetype from, qsizetype n) const
{
    from = std::clamp<qsizetype>(from, 0, size_);
    n = std::clamp<qsizetype>(n, 0, size_ - from);
    if (n == 0)
        return QString();
    if (isNarrow())
        return QString::fromLatin1(narrowData() + from, n);
    return QString(reinterpret_cast<const QChar*>(wideData() + from), n);
}

char16_t QCodeLine::at(qsizetype i) const
{
    if (i < 0 || i >= qsizetype(size_))
        return 0;
    return isNarrow() ? char16_t(uchar(narrowData()[i])) : wideData()[i];
}

qsizetype QCodeLine::copyUnits(qsizetype from, qsizetype n, char16_t* out) const
{
    from = std::clamp<qsizetype>(from, 0, size_);
    n = std::clamp<qsizetype>(n, 0, size_ - from);
    if (isNarrow()) {
        const auto* p = reinterpret_cast<const uchar*>(narrowData()) + from;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = p[i];
    } else if (n > 0) {
        std::memcpy(out, wideData() + from, std::size_t(n) * 2);
    }
    return n;
}

// ---- QCodeBuffer: blocks of lines

QCodeBuffer::QCodeBuffer() = default;
QCodeBuffer::~QCodeBuffer() = default;

QCodeBuffer::Place QCodeBuffer::locate(int i) const
{
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
    const int b = int(it - starts_.begin()) - 1;
    return {b, i - starts_[b]};
}

void QCodeBuffer::shiftStarts(int fromBlock, int delta)
{
    for (std::size_t b = std::size_t(fromBlock); b < starts_.size(); ++b)
        starts_[b] += delta;
}

void QCodeBuffer::rebuildStarts(int fromBlock)
{
    int start = fromBlock > 0 ? starts_[fromBlock - 1] + int(blocks_[fromBlock - 1].lines.size()) : 0;
    starts_.resize(blocks_.size());
    for (std::size_t b = std::size_t(fromBlock); b < blocks_.size(); ++b) {
        starts_[b] = start;
        start += int(blocks_[b].lines.size());
    }
}

void QCodeBuffer::splitBlock(int b)
{
    std::vector<QCodeLine>& lines = blocks_[b].lines;
    const std::size_t total = lines.size();
    std::vector<Block> pieces;
    for (std::size_t from = kLineBlockSize; from < total; from += kLineBlockSize) {
        Block piece;
        const std::size_t n = std::min<std::size_t>(kLineBlockSize, total - from);
        piece.lines.reserve(n);
        std::move(lines.begin() + from, lines.begin() + from + n, std::back_inserter(piece.lines));
        pieces.push_back(std::move(piece));
    }
    lines.erase(lines.begin() + kLineBlockSize, lines.end());
    lines.shrink_to_fit();
    blocks_.insert(blocks_.begin() + b + 1, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    rebuildStarts(b + 1);
}

void QCodeBuffer::joinSmall(int b)
{
    if (b < 0 || b >= int(blocks_.size()) || int(blocks_[b].lines.size()) >= kLineBlockMin)
        return;
    for (int other : {b + 1, b - 1}) {
        if (other < 0 || other >= int(blocks_.size()))
            continue;
        const int first = std::min(b, other), second = std::max(b, other);
        if (blocks_[first].lines.size() + blocks_[second].lines.size() > std::size_t(kLineBlockMax))
            continue;
        std::vector<QCodeLine>& into = blocks_[first].lines;
        std::vector<QCodeLine>& from = blocks_[second].lines;
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        blocks_.erase(blocks_.begin() + second);
        starts_.erase(starts_.begin() + second);
        return;
    }
}

void QCodeBuffer::insertRecords(int index, std::vector<QCodeLine>&& records)
{
    const int k = int(records.size());
    if (k == 0)
        return;
    if (blocks_.empty()) {
        blocks_.emplace_back();
        starts_.push_back(0);
    }
    Place p;
    if (index >= count_) {
        p = {int(blocks_.size()) - 1, int(blocks_.back().lines.size())};
        // Lines appended at the end fill blocks of the usual size exactly: a file loads without
        // spare capacity, and its first edits find room to grow without a split.
        if (p.offset >= kLineBlockSize) {
            blocks_.emplace_back();
            starts_.push_back(count_);
            p = {p.block + 1, 0};
        }
        if (p.offset == 0 && k < kLineBlockSize)
            blocks_[p.block].lines.reserve(kLineBlockSize);
    } else {
        p = locate(index);
    }
    std::vector<QCodeLine>& lines = blocks_[p.block].lines;
    lines.insert(lines.begin() + p.offset, std::make_move_iterator(records.begin()),
                 std::make_move_iterator(records.end()));
    count_ += k;
    shiftStarts(p.block + 1, k);
    unknownCount_ += k;
    markUnknown(index);
    if (int(lines.size()) > kLineBlockMax)
        splitBlock(p.block);
}

void QCodeBuffer::removeRecords(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, count_);
    if (from >= to)
        return;
    markUnknown(from);
    int left = to - from;
    int touched = -1;
    while (left > 0) {
        const Place p = locate(from);
        std::vector<QCodeLine>& lines = blocks_[p.block].lines;
        const int n = std::min(left, int(lines.size()) - p.offset);
        for (int j = 0; j < n; ++j)
            unknownCount_ -= lines[p.offset + j].state_ == -1;
        lines.erase(lines.begin() + p.offset, lines.begin() + p.offset + n);
        count_ -= n;
        left -= n;
        shiftStarts(p.block + 1, -n);
        if (lines.empty()) {
            blocks_.erase(blocks_.begin() + p.block);
            starts_.erase(starts_.begin() + p.block);
            touched = p.block - 1;
        } else {
            touched = p.block;
        }
    }
    joinSmall(std::min(touched + 1, int(blocks_.size()) - 1));
    joinSmall(std::max(touched, 0));
    if (count_ == 0) {
        blocks_.clear();
        starts_.clear();
    }
    cursor_ = std::min(cursor_, count_);
}

void QCodeBuffer::markUnknown(int i) { firstUnknown_ = std::min(firstUnknown_, std::max(i, 0)); }

void QCodeBuffer::forget(int i, QCodeLine& line)
{
    if (line.state_ != -1) {
        line.state_ = -1;
        ++unknownCount_;
    }
    markUnknown(i);
    statesDirty_ = true;
}

void QCodeBuffer::setText(int i, QCodeLine& line, QStringView text)
{
    line.assign(text);
    forget(i, line);
}

// ---- lines

QString QCodeBuffer::line(int i) const { return i >= 0 && i < count_ ? record(i).text() : QString(); }

int QCodeBuffer::lineLength(int i) const { return i >= 0 && i < count_ ? int(record(i).length()) : 0; }

int QCodeBuffer::flags(int i) const { return i >= 0 && i < count_ ? record(i).flags : 0; }

void QCodeBuffer::setFlags(int i, int flags)
{
    if (i >= 0 && i < count_)
        record(i).flags = flags;
}

void QCodeBuffer::setLine(int i, QStringView text)
{
    if (i == count_) {
        std::vector<QCodeLine> one(1);
        insertRecords(i, std::move(one));
    }
    if (i < 0 || i >= count_)
        return;
    setText(i, record(i), text);
}

void QCodeBuffer::appendLine(QStringView text)
{
    std::vector<QCodeLine> one;
    one.emplace_back(text);
    insertRecords(count_, std::move(one));
}

void QCodeBuffer::appendNarrowLine(const char* bytes, qsizetype n)
{
    std::vector<QCodeLine> one(1);
    one[0].assignNarrow(bytes, n);
    insertRecords(count_, std::move(one));
}

void QCodeBuffer::clear()
{
    blocks_.clear();
    starts_.clear();
    count_ = 0;
    cursor_ = 0;
    unknownCount_ = 0;
    firstUnknown_ = 0;
}

// ---- text

QCodeBufferPosition QCodeBuffer::insert(QCodeBufferPosition pos, QStringView text)
{
    statesDirty_ = true;
    const int lineIndex = std::clamp(pos.line, 0, count_);
    const int column = std::max(pos.column, 0);

    QVarLengthArray<QStringView, 8> pieces;
    for (qsizetype from = 0;;) {
        const qsizetype lf = text.indexOf(u'\n', from);
        if (lf < 0) {
            pieces.push_back(text.mid(from));
            break;
        }
        pieces.push_back(text.mid(from, lf - from));
        from = lf + 1;
    }
    if (pieces.size() == 1) {
        // One piece keeps its text as given, a final carriage return included.
        if (lineIndex == count_)
            setLine(lineIndex, text);
        else {
            QCodeLine& l = record(lineIndex);
            const qsizetype at = std::min<qsizetype>(column, l.length());
            l.assignPieces({l.piece(0, at), QCodeLine::piece(text), l.piece(at, l.length() - at)});
            forget(lineIndex, l);
        }
        return {lineIndex, int(column + text.size())};
    }
    for (QStringView& piece : pieces)
        if (piece.endsWith(u'\r'))
            piece.chop(1);
    const int k = int(pieces.size());
    if (lineIndex == count_) {
        std::vector<QCodeLine> records;
        records.reserve(std::size_t(k));
        for (QStringView piece : pieces)
            records.emplace_back(piece);
        insertRecords(count_, std::move(records));
    } else {
        QCodeLine& l = record(lineIndex);
        const qsizetype at = std::min<qsizetype>(column, l.length());
        std::vector<QCodeLine> records(std::size_t(k - 1));
        for (int j = 1; j < k - 1; ++j)
            records[std::size_t(j - 1)].assign(pieces[std::size_t(j)]);
        records.back().assignPieces({QCodeLine::piece(pieces.back()), l.piece(at, l.length() - at)});
        // The first line keeps its flags and address: the new lines start after it.
        l.assignPieces({l.piece(0, at), QCodeLine::piece(pieces.front())});
        forget(lineIndex, l);
        insertRecords(lineIndex + 1, std::move(records));
    }
    return {lineIndex + k - 1, int(pieces.back().size())};
}

void QCodeBuffer::remove(QCodeBufferPosition begin, QCodeBufferPosition end)
{
    if (end < begin) {
        reportReversed();
        return;
    }
    statesDirty_ = true;
    if (begin.line < 0 || begin.line >= count_ || begin == end)
        return;
    QCodeLine& first = record(begin.line);
    const qsizetype bc = std::clamp<qsizetype>(begin.column, 0, first.length());
    if (end.line == begin.line) {
        const qsizetype ec = std::clamp<qsizetype>(end.column, bc, first.length());
        if (ec > bc) {
            first.assignPieces({first.piece(0, bc), first.piece(ec, first.length() - ec)});
            forget(begin.line, first);
        }
        return;
    }
    if (end.line < count_) {
        const QCodeLine& last = record(end.line);
        const qsizetype ec = std::clamp<qsizetype>(end.column, 0, last.length());
        first.assignPieces({first.piece(0, bc), last.piece(ec, last.length() - ec)});
    } else {
        first.assignPieces({first.piece(0, bc)});
    }
    forget(begin.line, first);
    removeRecords(begin.line + 1, std::min(end.line, count_ - 1) + 1);
}

QString QCodeBuffer::text(QCodeBufferPosition begin, QCodeBufferPosition end) const
{
    if (end < begin) {
        reportReversed();
        return QString();
    }
    if (begin == end || begin.line < 0 || begin.line >= count_)
        return QString();
    const QCodeLine& first = record(begin.line);
    if (end.line == begin.line) {
        const qsizetype bc = std::clamp<qsizetype>(begin.column, 0, first.length());
        return first.mid(bc, std::max<qsizetype>(end.column, 0) - bc);
    }
    QString out = first.mid(std::max(begin.column, 0), first.length());
    const int last = std::min(end.line, count_ - 1);
    for (int l = begin.line + 1; l <= last; ++l) {
        out += u'\n';
        const QCodeLine& r = record(l);
        out += l == end.line ? r.mid(0, std::max(end.column, 0)) : r.text();
    }
    return out;
}

QString QCodeBuffer::rangeText(QCodeBufferPosition a, QCodeBufferPosition b) const
{
    return b < a ? text(b, a) : text(a, b);
}

QCodeBufferPosition QCodeBuffer::nextPosition(QCodeBufferPosition pos, bool wrap) const
{
    if (wrap && pos.column + 1 > lineLength(pos.line))
        return {pos.line + 1, 0};
    return {pos.line, pos.column + 1};
}

QCodeBufferPosition QCodeBuffer::previousPosition(QCodeBufferPosition pos, bool wrap) const
{
    if (!wrap)
        return {pos.line, pos.column - 1};
    if (pos.column == 0 && pos.line > 0)
        return {pos.line - 1, lineLength(pos.line - 1)};
    if (pos.column > 0)
        return {pos.line, pos.column - 1};
    return pos;
}

// ---- line cursor

QCodeLine* QCodeBuffer::first() { return at(0); }

QCodeLine* QCodeBuffer::next()
{
    if (cursor_ >= count_)
        return nullptr;
    ++cursor_;
    return cursor_ < count_ ? &record(cursor_) : nullptr;
}

QCodeLine* QCodeBuffer::prev()
{
    if (cursor_ <= 0 || count_ == 0)
        return nullptr;
    cursor_ = std::min(cursor_ - 1, count_ - 1);
    return &record(cursor_);
}

QCodeLine* QCodeBuffer::at(int i)
{
    if (i < 0 || i >= count_) {
        cursor_ = 0;
        return nullptr;
    }
    cursor_ = i;
    return &record(i);
}

const QCodeLine* QCodeBuffer::at(int i) const { return i >= 0 && i < count_ ? &record(i) : nullptr; }

// ---- colouring

void QCodeBuffer::setParser(CodeEditParser* parser)
{
    if (parser != parser_) {
        for (Block& block : blocks_)
            for (QCodeLine& l : block.lines)
                l.state_ = -1;
        unknownCount_ = count_;
        firstUnknown_ = 0;
    }
    parser_ = parser;
    statesDirty_ = true;
}

void QCodeBuffer::updateStates()
{
    if (!parser_ || !statesDirty_)
        return;
    statesDirty_ = false;
    if (unknownCount_ <= 0 || count_ == 0) {
        unknownCount_ = 0;
        firstUnknown_ = count_;
        return;
    }
    // The state at the end of a line begun in state s; never -1, which means unknown.
    auto endState = [this](const QCodeLine& l, int s) {
        parser_->setState(s);
        const int after = parser_->scanState(scanInput(l, 0, l.length()), l.length());
        return after < 0 ? 0 : after;
    };
    int i = firstUnknown_ < count_ ? std::max(firstUnknown_, 0) : 0;
    Place p = locate(i);
    auto advance = [&] {
        ++i;
        if (++p.offset == int(blocks_[p.block].lines.size())) {
            ++p.block;
            p.offset = 0;
        }
    };
    while (i < count_ && unknownCount_ > 0) {
        if (blocks_[p.block].lines[p.offset].state_ != -1) {
            advance();
            continue;
        }
        int s = 0;
        if (i > 0) {
            const QCodeLine& before = record(i - 1);
            s = endState(before, before.state_);
        }
        while (i < count_) {
            QCodeLine& l = blocks_[p.block].lines[p.offset];
            if (l.state_ == s)
                break;
            unknownCount_ -= l.state_ == -1;
            l.state_ = s;
            s = endState(l, s);
            advance();
        }
    }
    if (i >= count_)
        unknownCount_ = 0;  // every line was passed: none is unknown now
    firstUnknown_ = unknownCount_ == 0 ? count_ : i;
}
