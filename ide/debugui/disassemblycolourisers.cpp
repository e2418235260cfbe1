#include "ide/debugui/disassemblycolourisers.h"

#include <algorithm>

namespace {

// Copies the line up to its 0 unit and writes the 0; answers the position after it.
ushort* copyLine(const ushort* line, ushort* out)
{
    while (*line)
        *out++ = *line++;
    *out++ = 0;
    return out;
}

ushort* markedLine(const ushort* line, ushort* out)
{
    *out++ = 0xFFFE;
    *out++ = ushort(kListingCodeClass);
    return copyLine(line, out);
}

}  // namespace

ushort* DisassemblyCodeEditParser::parseLine(const ushort* line, ushort* out)
{
    if (!line) {
        *out = 0;
        return out + 1;
    }
    return line[0] == kListingCodeMark ? markedLine(line, out) : copyLine(line, out);
}

qsizetype DisassemblyCodeEditParser::maxOutput(qsizetype length) const { return length + 3; }

ushort* IntermixedCodeEditParser::parseLine(const ushort* line, ushort* out)
{
    if (!line) {
        *out = 0;
        return out + 1;
    }
    if (line[0] == kListingCodeMark)
        return markedLine(line, out);
    if (!language_)
        return copyLine(line, out);
    // The source lines carry the language's state from one to the next, across the code lines.
    language_->setState(state());
    ushort* end = language_->parseLine(line, out);
    setState(language_->state());
    return end;
}

qsizetype IntermixedCodeEditParser::maxOutput(qsizetype length) const
{
    const qsizetype own = length + 3;
    return language_ ? std::max(own, language_->maxOutput(length)) : own;
}
