#pragma once
// The document window that shows a PDF file: PDF manuals chosen in the help contents and PDF files
// opened as documents. Pages are drawn by Qt's PDF view; a named destination is resolved to its page
// through poppler. A file that does not load leaves an empty frame captioned with its name, and moving
// it to a page or destination then does nothing.
#include <QFrame>
#include <QString>

class QPdfDocument;
class QPdfView;

class PDFViewer : public QFrame {
    Q_OBJECT
public:
    explicit PDFViewer(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~PDFViewer() override;

    void openFile(const QString& path);
    // Pages count from 1, as the converted outlines give them.
    void setCurrentPage(int page);
    void setNamedDest(const QString& dest);
    QString fileName() const { return file; }

    bool isLoaded() const;
    int currentPage() const;  // from 1; 0 when nothing is shown
    int pageCount() const;
    QPdfView* pdfView() const { return control; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fitToWidth();
    void scrollToPage(int index);

    QString file;
    QPdfView* control;
    QPdfDocument* document;
};

// The viewer of exactly this path among the parent's children (the last one made), or null: one
// path keeps one viewer; another spelling of the same file gets its own.
PDFViewer* findPdfViewer(QObject* parent, const QString& path);
