#pragma once
// glossa, the source colouriser: a C or C++ source as one HTML page, its text inside one "pre"
// block with every run of the colouriser's classes in a font of its own (literals red, comments
// green italic, keywords navy bold, preprocessor lines teal, the rest black). The lines go through
// one colouriser in file order, so that a block comment or string carries on from line to line;
// a line of any length is kept whole, and every character above U+007F is written as a character
// reference.
//
// Command line: glossa input-file output-file. Messages go to standard output; the exit status is
// 0, or 10 for every error. The page is written whole or not at all, and never over the input.
#include <QByteArray>
#include <QStringView>

#include <iosfwd>

class CodeEditParser;

inline constexpr int kGlossaFailure = 10;

// The page for a whole source text: lines end at LF, CRLF or CR, and each ends with "\n" in the page.
QByteArray colouredPage(CodeEditParser& parser, QStringView text);

// One run over the arguments after the program name, with the colouriser to use and the stream for
// messages: the exit status.
int runGlossa(int argc, const char* const* argv, CodeEditParser& parser, std::ostream& messages);
