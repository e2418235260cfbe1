#pragma once
// Every size and bound of the code editor widget, in one place.

// Scroll bars and the box between them, in pixels.
inline constexpr int kScrollBarExtent = 16;
// Columns of context kept when the caret leaves the window sideways.
inline constexpr int kHorizontalContext = 10;
// The horizontal bar's range: it moves the window by columns, whatever the lines' lengths.
inline constexpr int kHorizontalRange = 1000;
inline constexpr int kHorizontalPageStep = 50;
// The cursor fence works only in windows of at least this many lines.
inline constexpr int kFenceMinimumLines = 13;
// Mouse selection and drag scrolling tick at this interval (ms).
inline constexpr int kMouseTickMs = 50;
// Font sizes reached by the text size commands (points).
inline constexpr int kLargestTextSize = 36;
inline constexpr int kSmallestTextSize = 6;
// A wheel notch of 120 scrolls this many lines (delta / 30).
inline constexpr int kWheelDeltaPerLine = 30;
// The painter colours a long line only as far as the window shows: it builds the line's display
// cells this far past the window's right edge before asking the colouriser where it may cut.
inline constexpr int kPaintLookahead = 1024;
// Printed and on-screen fonts.
inline constexpr int kTextPointSize = 10;
inline constexpr int kMarginPointSize = 8;
inline constexpr int kPrintPointSize = 8;
// The icon gutter's width when it is shown.
inline constexpr int kGutterWidth = 30;
// Short texts of undo steps: this many characters, then "...".
inline constexpr int kShortTextLength = 10;
