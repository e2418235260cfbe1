#pragma once
// Every bound of the difference engine, in one place.
#include <cstddef>

// Candidates (12 bytes each) the longest common subsequence may keep. Texts with very many equal
// lines in a crossed order could make one per pair of equal lines; past the bound the engine takes
// the subsequence found so far, so memory stays near 200 MB whatever the texts.
inline constexpr std::size_t kMaxDiffCandidates = std::size_t(1) << 24;
