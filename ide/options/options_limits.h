// Every bound of the option pages and common widgets, in one place.
#pragma once

// Tabs squeezed to fit their bar stop at this width: a tab keeps room for its frame and an edge of
// its label, and no width reaches 0 or below.
inline constexpr int kMinimumTabWidth = 16;
// The recent section of a font combo.
inline constexpr int kMaxRecentFonts = 6;
// Number bases of the base validator and spin box; anything else means 16.
inline constexpr int kMinimumBase = 2;
inline constexpr int kMaximumBase = 36;
// Identifiers checked by the AID validator have at most this many bytes.
inline constexpr int kMaxAidBytes = 16;
// The font dialog's size when a size text is empty, not a number, or not positive.
inline constexpr int kFallbackFontPointSize = 12;
