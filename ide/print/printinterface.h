#pragma once
// How a window is printed: the print command and the print preview drive one small interface with
// the same protocol and the same page layout (a page size, an orientation and four margins, in whole
// millimetres, from the printing options).
//
//   1. beginPrinting: painter, page size and document are set, no device metrics or body yet; the
//      document sets the painter's font and measures what it needs.
//   2. layoutPages: everything is set; the document keeps a copy and paginates for the body.
//   3. pageCount: the same answer every time after layoutPages.
//   4. printPage(n): paints page n (0-based) through the painter, whose origin the caller has put
//      at the body's top-left corner.
//   5. endPrinting: nothing; neither caller calls it.
#include <QRect>

class QPainter;
class QPaintDevice;

class PrintInterface;

struct PrintLayout {
    int pageWidthMM = 0;   // in the chosen orientation
    int pageHeightMM = 0;
    QPainter* painter = nullptr;              // open on the output device; not the document's
    const QPaintDevice* deviceMetrics = nullptr;  // the output device; null during beginPrinting
    PrintInterface* document = nullptr;
    QRect bodyMM;          // page less margins, in millimetres
    QRect bodyPixels;      // the same in the device's pixels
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
