#pragma once
// Every bound the target windows put on outside input, in one place.
#include "core/qt/corelimits.h"

namespace TargetsUiLimits {
// Nesting of a target definitions file or of dropped objects: the XML reader refuses deeper
// documents, so the tree never recurses further than this.
inline constexpr int kMaxTreeDepth = kMaxXmlDepth;
// Characters of a dropped or pasted objects text.
inline constexpr qsizetype kMaxDropText = 16 * 1024 * 1024;
// Bytes of one compared image in the verify view (a 32-bit address space is 4 GB; a load file
// that large is not a program).
inline constexpr qsizetype kMaxVerifyImage = 64 * 1024 * 1024;
// Symbols the browser lists from one output file; a file that names more is cut there.
inline constexpr int kMaxSymbols = 1000000;
// Triggers the EEM Triggers window shows: the most an MSP430 has. A device record that claims more
// is cut to these.
inline constexpr int kMaxEemTriggers = 16;
// Entries of the EEM state storage: its count register can claim more than the buffer holds.
inline constexpr int kEemStorageEntries = 8;
}  // namespace TargetsUiLimits
