#pragma once
// The page layout from the printing options, and the print loop of the print command: a document
// that implements PrintInterface is laid out for the printer and printed page by page. The loop is
// a function of its own so that tests and programs print to a PDF file without the printer dialog.
#include <QString>

#include <functional>

#include "ide/print/printinterface.h"

class EnvironmentSettings;
class QPrinter;
class QWidget;

// The six printing options as the layout and the Page Setup dialog read them.
struct PageSetup {
    int leftMargin = 25, rightMargin = 25, topMargin = 25, bottomMargin = 25;  // millimetres
    int orientation = 0;  // 0 portrait, 1 landscape
    int pageSize = 0;     // 0 to 29 (pagesizes.h)

    static PageSetup fromSettings(const EnvironmentSettings* settings);
    void store(EnvironmentSettings* settings) const;
};

// Steps 1 and 2 of the protocol's filling: page size in the orientation; no body yet.
void fillPageSize(PrintLayout& layout, const PageSetup& setup);
// The body in millimetres and in the device's pixels (logical resolution x 1/25.4, truncated).
void fillBody(PrintLayout& layout, const PageSetup& setup, const QPaintDevice* device);
// A body with room for nothing: margins as wide or as high as the page.
bool hasNoBody(const PrintLayout& layout);

// The text that refuses a job whose margins leave no body.
QString noBodyMessage();

// Prints every page of the document on the printer (already set up): "Printing...", "Printing
// (page N)..." and "Printed" go to `message`. False, with the reason in `error`, when the margins
// leave no body or no painter opens on the printer; nothing is printed then.
bool printDocument(PrintInterface* document, QPrinter& printer, const PageSetup& setup,
                   const std::function<void(const QString&)>& message = {}, QString* error = nullptr);
// A high-resolution printer in full-page mode with the options' orientation and page size.
void setUpPrinter(QPrinter& printer, const PageSetup& setup);

// The print command for a window: a high-resolution printer set up from the options, the printer's
// own dialog (stopping when it is cancelled), then the print loop. A job the margins refuse is told
// in a warning box captioned "Print". `printer` is the device to use (tests give a PDF printer);
// null makes one. True when printed.
bool runPrintCommand(PrintInterface* document, QWidget* parent, const EnvironmentSettings* settings,
                     const std::function<void(const QString&)>& message = {}, QPrinter* printer = nullptr);
// The print-preview command: the Print Preview dialog for the window, run modally.
void runPrintPreview(PrintInterface* document, QWidget* parent);

// The window that a print command prints: the focus widget or its nearest ancestor that implements
// the printing interface, or null.
PrintInterface* findPrintTarget(QWidget* focus);
