#include "ide/print/printjob.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <memory>

#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "core/settings/page_sizes.h"
#include "ide/print/pagesizes.h"
#include "ide/print/printpreviewdialog.h"

PageSetup PageSetup::fromSettings(const EnvironmentSettings* s)
{
    PageSetup p;
    if (!s)
        return p;
    p.leftMargin = s->printingLeftMargin()->intValue();
    p.rightMargin = s->printingRightMargin()->intValue();
    p.topMargin = s->printingTopMargin()->intValue();
    p.bottomMargin = s->printingBottomMargin()->intValue();
    p.orientation = s->printingOrientation()->intValue();
    p.pageSize = s->printingPageSize()->intValue();
    return p;
}

void PageSetup::store(EnvironmentSettings* s) const
{
    if (!s)
        return;
    s->printingLeftMargin()->setValue(leftMargin);
    s->printingRightMargin()->setValue(rightMargin);
    s->printingTopMargin()->setValue(topMargin);
    s->printingBottomMargin()->setValue(bottomMargin);
    s->printingOrientation()->setValue(orientation);
    s->printingPageSize()->setValue(pageSize);
}

void fillPageSize(PrintLayout& layout, const PageSetup& setup)
{
    const QSize mm = pageSizeMM(setup.pageSize, setup.orientation);
    layout.pageWidthMM = mm.width();
    layout.pageHeightMM = mm.height();
}

void fillBody(PrintLayout& layout, const PageSetup& setup, const QPaintDevice* device)
{
    layout.deviceMetrics = device;
    layout.bodyMM = QRect(setup.leftMargin, setup.topMargin, layout.pageWidthMM - setup.leftMargin - setup.rightMargin,
                          layout.pageHeightMM - setup.topMargin - setup.bottomMargin);
    const double f = 0.03937007874015748;
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    auto px = [f](int mm, int dpi) { return static_cast<int>(static_cast<double>(mm) * dpi * f); };
    layout.bodyPixels = QRect(px(setup.leftMargin, dpiX), px(setup.topMargin, dpiY), px(layout.bodyMM.width(), dpiX),
                              px(layout.bodyMM.height(), dpiY));
}

bool hasNoBody(const PrintLayout& layout) { return layout.bodyPixels.width() <= 0 || layout.bodyPixels.height() <= 0; }

QString noBodyMessage() { return QStringLiteral("The page margins leave no room to print on: make them smaller in Page Setup."); }

void setUpPrinter(QPrinter& printer, const PageSetup& setup)
{
    printer.setFullPage(true);
    printer.setPageOrientation(setup.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(pageSizeIdFromCode(setup.pageSize)));
}

bool printDocument(PrintInterface* document, QPrinter& printer, const PageSetup& setup,
                   const std::function<void(const QString&)>& message, QString* error)
{
    auto say = [&](const QString& text) {
        if (message)
            message(text);
    };
    PrintLayout layout;
    fillPageSize(layout, setup);
    // The body is known before anything reaches the printer, so a refused job leaves no empty file.
    PrintLayout probe = layout;
    fillBody(probe, setup, &printer);
    if (hasNoBody(probe)) {
        if (error)
            *error = noBodyMessage();
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer could not be opened.");
        return false;
    }
    layout.painter = &painter;
    layout.document = document;
    document->beginPrinting(&layout);
    fillBody(layout, setup, &printer);
    document->layoutPages(&layout);
    say(QStringLiteral("Printing..."));
    const int pages = document->pageCount();
    for (int n = 0; n < pages; ++n) {
        say(QStringLiteral("Printing (page %1)...").arg(n + 1));
        painter.save();
        painter.translate(layout.bodyPixels.topLeft());
        document->printPage(n);
        if (n != pages - 1)
            printer.newPage();
        painter.restore();
    }
    painter.end();
    say(QStringLiteral("Printed"));
    return true;
}

PrintInterface* findPrintTarget(QWidget* focus)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* p = dynamic_cast<PrintInterface*>(w))
            return p;
    return nullptr;
}

bool runPrintCommand(PrintInterface* document, QWidget* parent, const EnvironmentSettings* settings,
                     const std::function<void(const QString&)>& message, QPrinter* given)
{
    if (!document)
        return false;
    const PageSetup setup = PageSetup::fromSettings(settings);
    std::unique_ptr<QPrinter> made;
    QPrinter* printer = given;
    if (!printer) {
        made = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = made.get();
    }
    setUpPrinter(*printer, setup);
    QPrintDialog dialog(printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    if (printDocument(document, *printer, setup, message, &error))
        return true;
    VarnelMessageBox::warning(parent, QStringLiteral("Print"), error, int(VarnelMessageBox::Ok) | int(VarnelMessageBox::Default));
    return false;
}

void runPrintPreview(PrintInterface* document, QWidget* parent)
{
    if (!document)
        return;
    PrintPreviewDialog dialog(document, parent);
    dialog.exec();
}
