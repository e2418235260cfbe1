#pragma once
// What a printable window offers the IDE's print commands. The print driver sets up the printer and
// the page, then calls beginPrinting, layoutPages, and for each page from 0 to pageCount() - 1
// printPage with the painter's origin at the body's top-left corner (a new page between pages), then
// endPrinting.
#include <QRect>

class QPainter;

// The page as the driver laid it out: the painter, the whole page and the body inside the margins
// (device coordinates). Windows read what they need and keep a copy.
struct PrintLayout {
    QPainter* painter = nullptr;
    QRect page;
    QRect body;
};

class PrintInterface {
public:
    virtual ~PrintInterface() = default;
    virtual void beginPrinting(PrintLayout* layout) = 0;
    virtual void layoutPages(PrintLayout* layout) = 0;
    virtual int pageCount() = 0;
    virtual void printPage(int page) = 0;
    virtual void endPrinting() = 0;
};
