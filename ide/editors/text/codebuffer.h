#pragma once
// The code editors' document: an ordered list of lines, each with a word of marker flags, the
// colouriser's state at its start and a cached address; the few text operations the editor builds
// its commands, undo and file loading on; and the pass that keeps the line states current.
//
// What it promises:
//  - Positions are (line, column), both from 0, ordered by line and then column; a column counts
//    the UTF-16 units of the stored text, a tab being one.
//  - Out-of-range line indexes give a null text, flags 0 or no record, and are ignored by setters.
//  - Line records handed out (at, first, next, prev) stay valid until lines are added or removed.
//    Callers may change a record's `flags` and `address`; its text and state change only through
//    the buffer, which keeps them consistent.
//  - Every change of a line's text makes its state unknown. The state pass starts at the first
//    unknown state and stops once recomputed states agree with the stored ones and no unknown state
//    is left: an edit rescans only as far as its effect reaches.
//  - Lines are stored compactly (one byte a character when every character is below U+0100) in
//    blocks, so that finding a line costs the logarithm of the line count and inserting or removing
//    lines the size of one block, whatever the document's length.
//  - Malformed calls (a reversed range, positions past the document) never damage the list: a
//    reversed range is reported as the assertion "begin <= end" and handled as empty.
#include <QString>
#include <QStringView>

#include <compare>
#include <initializer_list>
#include <cstdint>
#include <vector>

class CodeEditParser;

struct QCodeBufferPosition {
    int line = 0;
    int column = 0;

    friend bool operator==(const QCodeBufferPosition&, const QCodeBufferPosition&) = default;
    friend auto operator<=>(const QCodeBufferPosition&, const QCodeBufferPosition&) = default;
};

class QCodeLine {
public:
    QCodeLine() = default;
    explicit QCodeLine(QStringView text) { assign(text); }
    QCodeLine(const QCodeLine& other);
    QCodeLine& operator=(const QCodeLine& other);
    // Moves are inline: inserting a line shifts the records of its block.
    QCodeLine(QCodeLine&& other) noexcept
        : flags(other.flags), address(other.address), data_(other.data_), size_(other.size_), state_(other.state_)
    {
        other.data_ = 0;
        other.size_ = 0;
    }
    QCodeLine& operator=(QCodeLine&& other) noexcept
    {
        if (this != &other) {
            release();
            data_ = other.data_;
            size_ = other.size_;
            state_ = other.state_;
            flags = other.flags;
            address = other.address;
            other.data_ = 0;
            other.size_ = 0;
        }
        return *this;
    }
    ~QCodeLine() { release(); }

    QString text() const;
    // Units [from, from + n) of the text, clipped to it.
    QString mid(qsizetype from, qsizetype n) const;
    qsizetype length() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The unit at i; 0 outside the text.
    char16_t at(qsizetype i) const;
    // Copies units [from, from + n) (clipped) to `out` and answers how many were copied.
    qsizetype copyUnits(qsizetype from, qsizetype n, char16_t* out) const;
    // Every unit below U+0100 (the line is kept one byte a unit).
    bool isNarrow() const { return (data_ & 1u) == 0; }
    const char* narrowData() const { return reinterpret_cast<const char*>(data_); }
    const char16_t* wideData() const { return reinterpret_cast<const char16_t*>(data_ & ~std::uintptr_t(1)); }

    // The colouriser state at the start of the line; -1 while unknown.
    int state() const { return state_; }

    int flags = 0;      // bit 0 bookmark, bit 1 diagnostic, bits 7-10 the breakpoint cache
    int address = -1;   // the editor's cached margin address; -1 while unknown

private:
    friend class QCodeBuffer;
    // A run of units to build a line from: of a text, or of a line (one byte or two a unit).
    struct Piece {
        const void* data;
        qsizetype size;
        bool wide;
    };
    static Piece piece(QStringView text) { return {text.utf16(), text.size(), true}; }
    Piece piece(qsizetype from, qsizetype n) const;
    // The text becomes the pieces one after the other; they may be runs of this line's text.
    void assignPieces(std::initializer_list<Piece> pieces);
    void assign(QStringView text);
    void assignNarrow(const char* bytes, qsizetype n);
    void release()
    {
        if (data_)
            freeData();
        data_ = 0;
        size_ = 0;
    }
    void freeData();

    std::uintptr_t data_ = 0;  // malloc'd units; bit 0 set when they are 16-bit
    std::uint32_t size_ = 0;
    int state_ = -1;
};

class QCodeBuffer {
public:
    QCodeBuffer();
    ~QCodeBuffer();
    QCodeBuffer(const QCodeBuffer&) = delete;
    QCodeBuffer& operator=(const QCodeBuffer&) = delete;

    // ---- lines
    int lineCount() const { return count_; }
    QString line(int i) const;
    // Length of line i; 0 out of range.
    int lineLength(int i) const;
    int flags(int i) const;
    void setFlags(int i, int flags);
    // Replaces line i's text (flags and address stay); i equal to the line count appends a line.
    void setLine(int i, QStringView text);
    // Appends a line; neither this nor clear() marks the states for a pass.
    void appendLine(QStringView text);
    // The same for text already known to be one byte a character (Latin-1).
    void appendNarrowLine(const char* bytes, qsizetype n);
    void clear();

    // ---- text
    // The text is split at line feeds; a carriage return before one is dropped. Answers the
    // position just after the inserted text. A line past the line count is taken as the count.
    QCodeBufferPosition insert(QCodeBufferPosition pos, QStringView text);
    // Deletes from begin up to end; an end line past the document is limited to the last line.
    void remove(QCodeBufferPosition begin, QCodeBufferPosition end);
    // The text from begin up to end, lines joined by line feeds; equal positions give a null text.
    QString text(QCodeBufferPosition begin, QCodeBufferPosition end) const;
    // The same for two positions in either order.
    QString rangeText(QCodeBufferPosition a, QCodeBufferPosition b) const;
    QCodeBufferPosition nextPosition(QCodeBufferPosition pos, bool wrap) const;
    QCodeBufferPosition previousPosition(QCodeBufferPosition pos, bool wrap) const;

    // ---- line cursor
    QCodeLine* first();
    QCodeLine* next();
    QCodeLine* prev();
    QCodeLine* at(int i);
    const QCodeLine* at(int i) const;

    // ---- colouring
    // A different colouriser forgets every line state; the same one keeps them. Marks the states
    // for a pass either way.
    void setParser(CodeEditParser* parser);
    CodeEditParser* parser() const { return parser_; }
    void updateStates();
    // Whether a pass has work to do (for tests and benchmarks).
    bool statesPending() const { return parser_ && statesDirty_ && unknownCount_ > 0; }

private:
    struct Block {
        std::vector<QCodeLine> lines;
    };
    struct Place {
        int block;
        int offset;
    };

    Place locate(int i) const;
    QCodeLine& record(int i) { const Place p = locate(i); return blocks_[p.block].lines[p.offset]; }
    const QCodeLine& record(int i) const
    {
        const Place p = locate(i);
        return blocks_[p.block].lines[p.offset];
    }
    void insertRecords(int index, std::vector<QCodeLine>&& records);
    void removeRecords(int from, int to);
    void shiftStarts(int fromBlock, int delta);
    void splitBlock(int b);
    void joinSmall(int b);
    void rebuildStarts(int fromBlock);
    void setText(int i, QCodeLine& line, QStringView text);
    void forget(int i, QCodeLine& line);
    void markUnknown(int i);

    std::vector<Block> blocks_;
    std::vector<int> starts_;  // index of each block's first line
    int count_ = 0;
    int cursor_ = 0;
    CodeEditParser* parser_ = nullptr;
    bool statesDirty_ = false;
    int unknownCount_ = 0;      // lines whose state is -1
    int firstUnknown_ = 0;      // no line before it has state -1
};
