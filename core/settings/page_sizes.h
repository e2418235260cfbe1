// The page-size codes that "Environment/Printing/Page Size" stores (the position of its choice, the
// numbering of the old printer page sizes) against Qt's own page-size ids, which are numbered
// differently. Orientation codes (0 portrait, 1 landscape) match QPageLayout's as they are.
#pragma once

// Only the enumeration is used here, so the settings need not link Qt Gui.
#include <QtGui/qpagesize.h>

inline constexpr QPageSize::PageSizeId kStoredPageSizes[] = {
    QPageSize::A4,  QPageSize::B5,      QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A0,
    QPageSize::A1,  QPageSize::A2,      QPageSize::A3,     QPageSize::A5,    QPageSize::A6,        QPageSize::A7,
    QPageSize::A8,  QPageSize::A9,      QPageSize::B0,     QPageSize::B1,    QPageSize::B10,       QPageSize::B2,
    QPageSize::B3,  QPageSize::B4,      QPageSize::B6,     QPageSize::B7,    QPageSize::B8,        QPageSize::B9,
    QPageSize::C5E, QPageSize::Comm10E, QPageSize::DLE,    QPageSize::Folio, QPageSize::Ledger,    QPageSize::Tabloid,
};
inline constexpr int kStoredPageSizeCount = int(sizeof kStoredPageSizes / sizeof kStoredPageSizes[0]);

// Qt's id for a stored code; a code outside the table gives A4, the option's default.
constexpr QPageSize::PageSizeId pageSizeIdFromCode(int code)
{
    return code >= 0 && code < kStoredPageSizeCount ? kStoredPageSizes[code] : QPageSize::A4;
}

// The stored code for Qt's id, or -1 for a size the option cannot hold.
constexpr int pageSizeCodeFromId(QPageSize::PageSizeId id)
{
    for (int code = 0; code < kStoredPageSizeCount; ++code)
        if (kStoredPageSizes[code] == id)
            return code;
    return -1;
}
