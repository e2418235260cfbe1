#pragma once
// The languages' colourisers. Each is a CodeEditParser (codeeditparser.h): set its state to the
// state at the start of a line, hand parseLine the line in scanner form (scanInput) and a buffer of
// maxOutput(length) units, and read the state at the start of the next line back from state().
// The coloured line holds every character once, in order, with the marker unit 0xFFFE and a style
// between runs and a 0 unit at the end:
//   0 text, 1 literal, 2 comment, 3 keyword, 5 XML markup, 6 preprocessor, 7 operator, 8 register.
// A document's first line starts in state 0. One object may colour any number of documents on
// one thread: its state is the only thing that changes.
//
// C/C++, batch files, JavaScript and Java share the standard scanner and differ in their keywords.
// Assembly, SVF and VHDL each have a scanner of their own, XML and HTML a small state machine; they
// write no empty runs, at most three units a character plus the end unit.
#include "ide/editors/text/codeeditparser.h"

#include "ide/editors/text/wordtable.h"

class CodeEditCParser : public CodeEditStandardParser {
public:
    CodeEditCParser();
};

class CodeEditBatchParser : public CodeEditStandardParser {
public:
    CodeEditBatchParser();
};

class CodeEditJavaScriptParser : public CodeEditStandardParser {
public:
    CodeEditJavaScriptParser();
};

class CodeEditJavaParser : public CodeEditStandardParser {
public:
    CodeEditJavaParser();
};

// MSP430 assembly. States as the standard scanner's: 0, 1 in a block comment, or the quote of a
// string a final backslash continued. A word after exactly one run of white space is the mnemonic
// field (style 3); elsewhere a register name (exact case) is style 8.
class CodeEditAssemblyParser : public CodeEditParser {
public:
    CodeEditAssemblyParser();

    ushort* parseLine(const ushort* line, ushort* out) override;
    int scanState(const ushort* line, qsizetype length) override;
    qsizetype prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const override;
    qsizetype maxOutput(qsizetype length) const override;

    const QStringList& registerList() const { return registers_; }

private:
    QStringList registers_;
    WordTable registerTable_;
};

// Serial vector format. Words are looked up whatever their case: commands style 3, state words
// style 6, any other word (numbers, data) style 1. The state never changes.
class CodeEditSVFParser : public CodeEditParser {
public:
    CodeEditSVFParser();

    ushort* parseLine(const ushort* line, ushort* out) override;
    int scanState(const ushort* line, qsizetype length) override;
    qsizetype prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const override;
    qsizetype maxOutput(qsizetype length) const override;

    const QStringList& commandList() const { return commands_; }
    const QStringList& stateWordList() const { return stateWords_; }

private:
    QStringList commands_, stateWords_;
    WordTable table_;  // lower case
};

// VHDL. States: 0, or the quote of a string a final backslash continued. Keywords match in exact
// case; the additional keywords are not consulted. An apostrophe right after a name is an
// attribute tick (style 7), not a character literal.
class CodeEditVHDLParser : public CodeEditParser {
public:
    CodeEditVHDLParser();

    ushort* parseLine(const ushort* line, ushort* out) override;
    int scanState(const ushort* line, qsizetype length) override;
    qsizetype prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const override;
    qsizetype maxOutput(qsizetype length) const override;

private:
    WordTable table_;  // keywords and the third list, without the additional keywords
};

// XML and HTML. States: 0 text, 1 in a comment, 2 in a tag, 3 in a processing instruction, 4 in
// an attribute value; any other start state is taken as 0. Angle brackets and processing
// instructions style 3, tag and attribute names 5, attribute values 1, comments 2. Its delimiters
// are the angle brackets.
class CodeEditXMLParser : public CodeEditParser {
public:
    CodeEditXMLParser() = default;

    ushort* parseLine(const ushort* line, ushort* out) override;
    QString delimiters() const override;
    int scanState(const ushort* line, qsizetype length) override;
    qsizetype prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const override;
    qsizetype maxOutput(qsizetype length) const override;
};
