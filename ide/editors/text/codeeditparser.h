#pragma once
// Colourisers of the code editors: a colouriser turns one line into the same characters with class
// markers between runs (the unit 0xFFFE followed by the class number) and a 0 unit at the end, and
// carries a small state from the end of one line to the start of the next.
//
// Classes: 0 text, 1 literal, 2 comment, 3 keyword, 4 disassembly, 5 XML markup, 6 preprocessor,
// 7 operator, 8 register. The line handed to parseLine ends with a 0 unit and holds neither 0 nor
// 0xFFFE (scanInput gives it in that form: both become U+FFFD); the standard scanner writes U+FFFD
// for a 0xFFFE all the same, so its markers are well formed whatever it is given.
//
// The standard scanner is the C-like one that the C, batch, JavaScript and Java colourisers share;
// they only fill its word lists. Its states are 0 normal, 1 inside a block comment and the quote
// character (34 or 39) of a string a final backslash continued; any other start state scans as 0.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "ide/editors/text/wordtable.h"

class QCodeLine;

class CodeEditParser {
public:
    CodeEditParser() = default;
    virtual ~CodeEditParser() = default;
    CodeEditParser(const CodeEditParser&) = delete;
    CodeEditParser& operator=(const CodeEditParser&) = delete;

    // Colours one line from the current state and leaves the state at its end; answers the position
    // just after the 0 unit written. `out` holds at least maxOutput(length of the line) units.
    virtual ushort* parseLine(const ushort* line, ushort* out) = 0;
    // The bracket pairs the editor matches, as the inside of a regular-expression character class,
    // each character escaped, opening before closing.
    virtual QString delimiters() const;

    // The state at the end of a line of `length` units from the current state, left in `state`.
    // The base colours the line into the shared scratch area; a scanner may know a cheaper way.
    virtual int scanState(const ushort* line, qsizetype length);
    // Where a line may be cut so that its first `needed` units colour exactly as in the whole line
    // (the painter colours no more of a long line than it shows). The base never cuts.
    virtual qsizetype prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const;
    // The most units parseLine writes for a line of `length` units.
    virtual qsizetype maxOutput(qsizetype length) const;

    int state() const { return state_; }
    void setState(int state) { state_ = state; }

    QStringList keywordList() const { return keywords_; }
    QStringList moreKeywordList() const { return moreKeywords_; }
    QStringList specialWordList() const { return specialWords_; }
    void setAdditionalKeywords(const QStringList& words);

protected:
    void addKeywords(const QStringList& words);
    void addSpecialWords(const QStringList& words);
    // The class of a word of `n` units: 3 for a keyword (of either list), 6 for a special word, 0.
    int wordClass(const ushort* word, qsizetype n) const;

private:
    void rebuildWords();

    int state_ = 0;
    QStringList keywords_, moreKeywords_, specialWords_;
    WordTable words_;  // all three lists
};

class CodeEditStandardParser : public CodeEditParser {
public:
    CodeEditStandardParser() = default;

    ushort* parseLine(const ushort* line, ushort* out) override;
    int scanState(const ushort* line, qsizetype length) override;
    qsizetype prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const override;
    qsizetype maxOutput(qsizetype length) const override;
};

// The shared scratch areas (one per thread; they only grow). scanOutput holds at least `units`
// units. scanInput holds units [from, from + n) of the line followed by a 0 unit, 0 and 0xFFFE
// turned into U+FFFD.
ushort* scanOutput(qsizetype units);
const ushort* scanInput(const QCodeLine& line, qsizetype from, qsizetype n);
// The same for a text of the caller's.
const ushort* scanInput(QStringView text);
