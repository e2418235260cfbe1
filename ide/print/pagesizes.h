#pragma once
// The page sizes the printing options store (0 to 29, the old printer numbering) with the name the
// Page Setup dialog shows, the size in millimetres that every print layout uses and the size in
// points that only the dialog's page picture uses; portrait sizes, landscape swaps them. Qt's own
// page-size ids for the same codes are in core/settings/page_sizes.h.
#include <QSize>
#include <QString>

struct PageSizeRow {
    const char* name;
    int widthMM, heightMM;
    int widthPt, heightPt;
};

inline constexpr PageSizeRow kPageSizes[] = {
    {"A4", 210, 297, 595, 842},         {"B5 (JIS)", 176, 250, 499, 709},  {"Letter", 215, 279, 612, 792},
    {"Legal", 215, 355, 612, 1008},     {"Executive", 190, 254, 540, 720}, {"A0", 841, 1189, 2384, 3370},
    {"A1", 594, 841, 1684, 2384},       {"A2", 420, 594, 1191, 1684},      {"A3", 297, 420, 842, 1191},
    {"A5", 148, 210, 420, 595},         {"A6", 105, 148, 298, 420},        {"A7", 74, 105, 210, 298},
    {"A8", 52, 74, 147, 210},           {"A9", 37, 52, 105, 147},          {"B0", 1000, 1414, 2835, 4008},
    {"B1", 707, 1000, 2004, 2835},      {"B10", 31, 44, 88, 125},          {"B2", 500, 707, 1417, 2004},
    {"B3", 353, 500, 1001, 1417},       {"B4", 250, 353, 709, 1001},       {"B6", 125, 176, 354, 499},
    {"B7", 88, 125, 249, 354},          {"B8", 62, 88, 176, 249},          {"B9", 44, 62, 125, 176},
    {"Envelope C5", 163, 229, 462, 649}, {"Envelope #10", 105, 241, 298, 683}, {"Envelope DL", 110, 220, 312, 624},
    {"Folio", 210, 330, 595, 935},      {"Ledger", 432, 279, 1225, 791},   {"Tabloid", 279, 432, 791, 1225},
};
inline constexpr int kPageSizeCount = int(sizeof kPageSizes / sizeof kPageSizes[0]);

// The row of a stored code; codes outside the table (which the options never hold) read as A4.
inline const PageSizeRow& pageSizeRow(int code) { return kPageSizes[code >= 0 && code < kPageSizeCount ? code : 0]; }
// Millimetres or points in the orientation (0 portrait, 1 landscape).
QSize pageSizeMM(int code, int orientation);
QSize pageSizePoints(int code, int orientation);
// The table's name; "Custom" for 30 and "Unknown" for any other value.
QString pageSizeName(int code);
// The printer paper sources 0 to 12 by name; "Unknown" for any other value.
QString paperSourceName(int source);
