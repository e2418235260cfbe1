#pragma once
// The colourisers of the disassembly and mixed views. The debugger's listings start each machine-code
// line with a no-break space, which sets it apart from the source lines and labels between them;
// both colourisers draw such a line whole in class 4. The disassembly colouriser leaves every other
// line plain; the mixed one hands it to the shown file's language colouriser.
#include "ide/editors/text/codeeditparser.h"

class DisassemblyCodeEditParser : public CodeEditParser {
public:
    ushort* parseLine(const ushort* line, ushort* out) override;
    qsizetype maxOutput(qsizetype length) const override;
};

class IntermixedCodeEditParser : public CodeEditParser {
public:
    // `language` may be null (plain lines). It is the program's shared colouriser, which other
    // editors use too: the wrapper drives it with its own line state and never deletes it.
    explicit IntermixedCodeEditParser(CodeEditParser* language) : language_(language) {}

    CodeEditParser* language() const { return language_; }

    ushort* parseLine(const ushort* line, ushort* out) override;
    qsizetype maxOutput(qsizetype length) const override;

private:
    CodeEditParser* language_;
};

// The unit that starts a machine-code line of the debugger's listings, and the class it is drawn in.
inline constexpr ushort kListingCodeMark = 0xA0;
inline constexpr int kListingCodeClass = 4;
