#pragma once
// The Print Preview dialog: what the print command would put on paper, one page at a time on a drawn
// sheet. It drives the printing interface as the print command does, with its own page widget as
// the device: the document lays itself out at the screen's resolution once, and each paint opens
// the layout's painter on the page widget again and draws the page on show, scaled to the sheet.
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "ide/print/printinterface.h"
#include "ide/print/printjob.h"

class PrintPreviewDialog;
class QScrollBar;
class QStatusBar;
class QToolButton;

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent);

    QSize sizeHint() const override { return QSize(500, 580); }
    QScrollBar* scrollBar() const { return bar; }
    void setLayoutCopy(const PrintLayout& layout) { copy = layout; }
    void setDialog(PrintPreviewDialog* d) { dialog = d; }
    // The inside of the sheet as the last paint drew it.
    QRect sheetInside() const { return inside; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QScrollBar* bar;
    PrintLayout copy;
    PrintPreviewDialog* dialog = nullptr;
    QRect inside;
};

class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    PrintPreviewDialog(PrintInterface* document, QWidget* parent = nullptr, const char* name = nullptr,
                       bool modal = false, Qt::WindowFlags f = {});
    // For tests and programs that choose the page setup themselves.
    PrintPreviewDialog(PrintInterface* document, const PageSetup& setup, QWidget* parent = nullptr);
    ~PrintPreviewDialog() override;

    int currentPage() const { return page; }
    int pageCount() const;
    PreviewWidget* pageWidget() const { return widget; }
    QToolButton* button(int which) const { return buttons[which]; }  // 0 First ... 3 Last, 4 Close
    QStatusBar* statusBar() const { return status; }
    QPainter* layoutPainter() { return &painter; }
    PrintInterface* document() const { return layout.document; }

public Q_SLOTS:
    void setPageNumber(int n);
    void firstPage() { setPageNumber(0); }
    void previousPage() { setPageNumber(page - 1); }
    void nextPage() { setPageNumber(page + 1); }
    void lastPage() { setPageNumber(pageCount() - 1); }

private:
    void build(PrintInterface* document, const PageSetup& setup);

    PrintLayout layout;
    QPainter painter;  // opened on a screen-resolution image to lay out, then on the page widget per paint
    QImage measure;
    int page = -1;
    PreviewWidget* widget = nullptr;
    QStatusBar* status = nullptr;
    QToolButton* buttons[5] = {};
};
