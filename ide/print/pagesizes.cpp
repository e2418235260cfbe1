#include "ide/print/pagesizes.h"

QSize pageSizeMM(int code, int orientation)
{
    const PageSizeRow& r = pageSizeRow(code);
    return orientation == 1 ? QSize(r.heightMM, r.widthMM) : QSize(r.widthMM, r.heightMM);
}

QSize pageSizePoints(int code, int orientation)
{
    const PageSizeRow& r = pageSizeRow(code);
    return orientation == 1 ? QSize(r.heightPt, r.widthPt) : QSize(r.widthPt, r.heightPt);
}

QString pageSizeName(int code)
{
    if (code >= 0 && code < kPageSizeCount)
        return QString::fromLatin1(kPageSizes[code].name);
    return QString::fromLatin1(code == kPageSizeCount ? "Custom" : "Unknown");
}

QString paperSourceName(int source)
{
    static const char* const names[] = {"Only One",    "Lower",        "Middle",       "Manual",          "Envelope",
                                        "Envelope (Manual)", "Automatically Select", "Tractor", "Small Format",
                                        "Large format", "Large Capacity", "Cassette", "Form Source"};
    return QString::fromLatin1(source >= 0 && source < int(sizeof names / sizeof names[0]) ? names[source] : "Unknown");
}
