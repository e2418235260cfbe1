#include "ide/print/printpreviewdialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/environment_settings.h"
#include "ide/print/printicons.h"

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 100);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    bar = new QScrollBar(Qt::Vertical, this);
    bar->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void PreviewWidget::resizeEvent(QResizeEvent*)
{
    const int s = bar->width();
    bar->setGeometry(width() - s - 2, 2, s, height() - 4);
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    const int W = copy.pageWidthMM, H = copy.pageHeightMM;
    const int A = bar->x(), h = height();
    inside = QRect();
    {
        QPainter p(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect();
        frame.lineWidth = 2;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
        if (W <= 0 || H <= 0)
            return;
        const int f = h < A * H / W ? h : A * H / W;
        const int ph = f - 20, pw = W * ph / H;
        if (ph <= 4 || pw <= 4)
            return;  // no room for a sheet
        p.setPen(Qt::black);
        p.translate(A / 2 - pw / 2, h / 2 - ph / 2);
        p.drawRect(0, 0, pw - 2, ph - 2);
        p.drawLine(2, ph - 2, pw - 1, ph - 2);
        p.drawLine(2, ph - 1, pw - 1, ph - 1);
        p.drawLine(pw - 2, 2, pw - 2, ph - 1);
        p.drawLine(pw - 1, 2, pw - 1, ph - 1);
        p.fillRect(1, 1, pw - 4, ph - 4, Qt::white);
        inside = QRect(A / 2 - pw / 2 + 1, h / 2 - ph / 2 + 1, pw - 4, ph - 4);
    }
    if (!dialog || !copy.document || !copy.deviceMetrics)
        return;
    QPainter* lp = dialog->layoutPainter();
    if (!lp->begin(this))
        return;
    const double r = copy.deviceMetrics->logicalDpiX() / 25.4;
    const double s = (inside.width() + 2) / r / W;
    lp->setClipRect(inside);
    lp->translate(inside.topLeft());
    lp->scale(s, s);
    lp->translate(copy.bodyPixels.topLeft());
    copy.document->printPage(dialog->currentPage());
    lp->end();
}

PrintPreviewDialog::PrintPreviewDialog(PrintInterface* document, QWidget* parent, const char* name, bool modal,
                                       Qt::WindowFlags f)
    : QDialog(parent, f)
{
    if (name)
        setObjectName(QLatin1String(name));
    setModal(modal);
    build(document, PageSetup::fromSettings(EnvironmentSettings::instance()));
}

PrintPreviewDialog::PrintPreviewDialog(PrintInterface* document, const PageSetup& setup, QWidget* parent)
    : QDialog(parent)
{
    build(document, setup);
}

PrintPreviewDialog::~PrintPreviewDialog()
{
    if (painter.isActive())
        painter.end();
}

int PrintPreviewDialog::pageCount() const { return layout.document ? layout.document->pageCount() : 0; }

void PrintPreviewDialog::build(PrintInterface* document, const PageSetup& setup)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* bar = new QToolBar(QStringLiteral("Print Preview Toolbar"), this);
    bar->setObjectName(QStringLiteral("print-preview-toolbar"));
    bar->setMovable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    bar->layout()->setSpacing(0);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->addSpacing(3);
    top->addWidget(bar);
    top->addSpacing(3);

    struct Row {
        const char* text;
        const char* tip;
        bool repeat;
        void (PrintPreviewDialog::*slot)();
    };
    const Row rows[] = {
        {"&First", "First", false, &PrintPreviewDialog::firstPage},
        {"&Previous", "Previous", true, &PrintPreviewDialog::previousPage},
        {"&Next", "Next", true, &PrintPreviewDialog::nextPage},
        {"&Last", "Last", false, &PrintPreviewDialog::lastPage},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(bar);
        b->setIcon(printicons::navigation(i));
        b->setText(QLatin1String(rows[i].text));
        b->setToolTip(QLatin1String(rows[i].tip));
        b->setAutoRepeat(rows[i].repeat);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, rows[i].slot);
        bar->addWidget(b);
        buttons[i] = b;
    }
    const struct {
        QKeySequence key;
        void (PrintPreviewDialog::*slot)();
    } keys[] = {{Qt::Key_PageDown, &PrintPreviewDialog::nextPage},
                {Qt::Key_PageUp, &PrintPreviewDialog::previousPage},
                {Qt::Key_Home, &PrintPreviewDialog::firstPage},
                {Qt::Key_End, &PrintPreviewDialog::lastPage}};
    for (const auto& k : keys)
        connect(new QShortcut(k.key, this), &QShortcut::activated, this, k.slot);
    bar->addSeparator();
    auto* close = new QToolButton(bar);
    close->setText(QStringLiteral("&Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);
    buttons[4] = close;
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);

    auto* row = new QHBoxLayout;
    widget = new PreviewWidget(this);
    widget->setDialog(this);
    row->addSpacing(5);
    row->addWidget(widget, 100);
    row->addSpacing(5);

    // Laid out once at the screen's resolution: an image with the screen's logical resolution stands
    // in for the page widget, on which a painter can open only while it paints.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    measure = QImage(8, 8, QImage::Format_RGB32);
    measure.setDotsPerMeterX(qRound(dpi / 0.0254));
    measure.setDotsPerMeterY(qRound((screen ? screen->logicalDotsPerInchY() : 96.0) / 0.0254));
    fillPageSize(layout, setup);
    layout.document = document;
    if (document && painter.begin(&measure)) {
        layout.painter = &painter;
        document->beginPrinting(&layout);
        fillBody(layout, setup, widget);
        widget->setLayoutCopy(layout);
        document->layoutPages(&layout);
        painter.end();
    } else {
        fillBody(layout, setup, widget);
        widget->setLayoutCopy(layout);
    }
    widget->scrollBar()->setRange(0, qMax(pageCount() - 1, 0));
    widget->scrollBar()->setPageStep(1);
    connect(widget->scrollBar(), &QScrollBar::valueChanged, this, &PrintPreviewDialog::setPageNumber);

    status = new QStatusBar(this);
    top->addLayout(row, 100);
    top->addSpacing(2);
    top->addWidget(status);
    setPageNumber(0);
}

void PrintPreviewDialog::setPageNumber(int n)
{
    const int count = pageCount();
    if (n >= count - 1)
        n = count - 1;
    if (n < 0)
        n = 0;
    if (n == page)
        return;
    page = n;
    widget->scrollBar()->setValue(page);
    buttons[0]->setEnabled(page != 0 && count > 1);
    buttons[3]->setEnabled(page < count - 1 && count > 1);
    buttons[2]->setEnabled(page < count - 1);
    buttons[1]->setEnabled(page != 0);
    widget->update();
    status->showMessage(QStringLiteral("Page %1 of %2").arg(page + 1).arg(count));
}
