#pragma once
// Every limit of the C preprocessor, in one place, with why it exists.
#include <cstddef>
#include <cstdint>

namespace azmo::cpp {

constexpr int kMaxIfNesting = 31;           // open #if levels; one more is fatal
constexpr int kMaxIncludeNesting = 10;      // files open through #include at once; one more is fatal
constexpr int kMaxMacroArguments = 31;      // arguments of one call; one more is fatal
constexpr int kMaxHideSetNames = 30;        // names in one hide set; a bigger union keeps the old set
constexpr int kEvalStackSize = 32;          // operands of the #if evaluator
constexpr int kMaxQuotedIncludeName = 255;  // a longer quoted #include name is cut
constexpr int kMaxAngleIncludeName = 254;   // an angle-form name must stay below this
constexpr int kMaxStringizeCount = 500;     // stringizing counts each token's text twice against this
constexpr int kMinLineNumber = 1;           // #line range
constexpr int kMaxLineNumber = 32768;
constexpr int kNameChains = 128;      // hash chains of the name table
constexpr int kMessageNumber = 1023;  // every preprocessor message carries this number

// Not in the language but needed so that hostile input cannot exhaust the machine: macro calls nested
// inside arguments recurse, and a few lines of doubling macros would otherwise expand without end.
constexpr int kMaxExpansionDepth = 256;                // calls nested inside arguments
constexpr std::size_t kMaxExpansionTokens = 1u << 18;  // tokens produced while expanding one line
constexpr std::size_t kMaxOutputBytes = 1u << 27;      // preprocessed text of one file; past it, fatal

// Exit statuses of the program that runs the preprocessor.
constexpr int kStatusCantOpenInput = 1;
constexpr int kStatusFatal = 10;

}  // namespace azmo::cpp
