#include "ide/help/pdfviewer.h"

#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>

#include <poppler-qt6.h>

PDFViewer::PDFViewer(QWidget* parent, const char* name, Qt::WindowFlags f) : QFrame(parent, f)
{
    if (name)
        setObjectName(QLatin1String(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    document = new QPdfDocument(this);
    control = new QPdfView(this);
    control->setDocument(document);
    control->setPageMode(QPdfView::PageMode::MultiPage);
    row->addWidget(control);
    setFocusProxy(control);
    // A scroll bar that comes and goes would change the width the pages are fitted to, and so again
    // whether it is needed.
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    control->viewport()->installEventFilter(this);
}

PDFViewer::~PDFViewer() = default;

bool PDFViewer::isLoaded() const { return document->status() == QPdfDocument::Status::Ready; }
int PDFViewer::pageCount() const { return isLoaded() ? document->pageCount() : 0; }
int PDFViewer::currentPage() const { return isLoaded() ? control->pageNavigator()->currentPage() + 1 : 0; }

bool PDFViewer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == control->viewport() && e->type() == QEvent::Resize)
        fitToWidth();
    return QFrame::eventFilter(watched, e);
}

// Pages fill the view's width. (The view's own fit-to-width mode computes its zoom once, before a
// child view has its size, and then draws nothing.)
void PDFViewer::fitToWidth()
{
    if (!isLoaded() || document->pageCount() == 0)
        return;
    const qreal pageWidth = document->pagePointSize(0).width() * logicalDpiX() / 72.0;
    const int room = control->viewport()->width() - control->documentMargins().left() - control->documentMargins().right();
    if (pageWidth <= 0 || room <= 50 || qFuzzyCompare(control->zoomFactor(), room / pageWidth))
        return;
    // The page on show stays at the top when the scale changes.
    control->setZoomFactor(room / pageWidth);
    scrollToPage(control->pageNavigator()->currentPage());
}

void PDFViewer::openFile(const QString& path)
{
    file = path;
    document->load(path);
    fitToWidth();
    const QString caption = QFileInfo(path).fileName();
    setWindowTitle(caption);
    control->setWindowTitle(caption);
}

void PDFViewer::setCurrentPage(int page)
{
    if (!isLoaded() || page < 1 || page > document->pageCount())
        return;
    control->pageNavigator()->jump(page - 1, QPointF(), 0);
    scrollToPage(page - 1);
}

// The view scrolls to a page it jumps to only while its layout is current; pages are placed here
// as the view places them: the top margin, then each page's height at the zoom and the spacing.
void PDFViewer::scrollToPage(int index)
{
    if (control->pageMode() != QPdfView::PageMode::MultiPage || index < 0 || index >= document->pageCount())
        return;
    const qreal scale = control->zoomFactor() * logicalDpiY() / 72.0;
    qreal y = control->documentMargins().top();
    for (int i = 0; i < index; ++i)
        y += document->pagePointSize(i).height() * scale + control->pageSpacing();
    control->verticalScrollBar()->setValue(qRound(y));
}

void PDFViewer::setNamedDest(const QString& dest)
{
    if (!isLoaded() || dest.isEmpty())
        return;
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
    if (!pdf || pdf->isLocked())
        return;
    const std::unique_ptr<Poppler::LinkDestination> target = pdf->linkDestination(dest);
    if (target && target->pageNumber() > 0)
        setCurrentPage(target->pageNumber());
}

PDFViewer* findPdfViewer(QObject* parent, const QString& path)
{
    PDFViewer* found = nullptr;
    if (parent)
        for (PDFViewer* v : parent->findChildren<PDFViewer*>(QString(), Qt::FindDirectChildrenOnly))
            if (v->fileName() == path)
                found = v;
    return found;
}
