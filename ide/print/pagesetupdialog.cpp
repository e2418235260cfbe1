#include "ide/print/pagesetupdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/settings/environment_settings.h"
#include "core/widgets/dialogbuttons.h"
#include "ide/print/pagesizes.h"
#include "ide/print/printicons.h"
#include "ide/print/printjob.h"

QPagePreviewWidget::QPagePreviewWidget(QWidget* parent) : QWidget(parent) {}

void QPagePreviewWidget::setLeftMargin(int mm) { left = mm, update(); }
void QPagePreviewWidget::setRightMargin(int mm) { right = mm, update(); }
void QPagePreviewWidget::setTopMargin(int mm) { top = mm, update(); }
void QPagePreviewWidget::setBottomMargin(int mm) { bottom = mm, update(); }
void QPagePreviewWidget::setOrientation(int o) { orient = o, update(); }
void QPagePreviewWidget::setPageSize(int code) { size = code, update(); }

QRect QPagePreviewWidget::pageRect() const
{
    const QSize pt = pageSizePoints(size, orient);
    const int W = pt.width(), H = pt.height();
    const int w = width(), h = height();
    int dw, dh, x, y;
    if (W > H) {
        dw = w - 20;
        dh = dw * H / W;
        x = 10;
        y = (h - dh) / 2;
    } else {
        dh = h - 20;
        dw = dh * W / H;
        y = 10;
        x = (w - dw) / 2;
    }
    return QRect(x, y, dw, dh);
}

QRect QPagePreviewWidget::marginRect() const
{
    const QRect page = pageRect();
    const QSize pt = pageSizePoints(size, orient);
    auto points = [](int mm) { return (mm * 720 + 127) / 254; };
    const int l = points(left) * page.width() / pt.width();
    const int r = points(right) * page.width() / pt.width();
    const int t = points(top) * page.height() / pt.height();
    const int b = points(bottom) * page.height() / pt.height();
    if (l + r >= page.width() || t + b >= page.height())
        return QRect();
    return QRect(page.x() + l, page.y() + t, page.width() - l - r, page.height() - t - b);
}

void QPagePreviewWidget::paintEvent(QPaintEvent*)
{
    const QRect page = pageRect();
    if (page.width() <= 0 || page.height() <= 0)
        return;
    QPainter p(this);
    p.fillRect(page.translated(5, 5), palette().dark());
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(palette().base());
    p.drawRect(page);
    const QRect margins = marginRect();
    if (margins.isValid()) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(margins);
    }
}

PageSetupDialog::PageSetupDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags f) : QDialog(parent, f)
{
    setObjectName(QLatin1String(name ? name : "QPageSetupDialog"));
    setModal(modal);
    setWindowTitle(QStringLiteral("Page Setup"));

    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    auto* leftColumn = new QVBoxLayout;
    row->addLayout(leftColumn);

    auto* paper = new QGroupBox(QStringLiteral("Paper"), this);
    paper->setObjectName(QStringLiteral("paperGroupBox"));
    auto* paperGrid = new QGridLayout(paper);
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paper);
    sizeLabel->setObjectName(QStringLiteral("paperSizeLabel"));
    sizeCombo = new QComboBox(paper);
    sizeCombo->setObjectName(QStringLiteral("paperSizeCombo"));
    auto* sourceLabel = new QLabel(QStringLiteral("&Source:"), paper);
    sourceLabel->setObjectName(QStringLiteral("paperSourceLabel"));
    sourceCombo = new QComboBox(paper);
    sourceCombo->setObjectName(QStringLiteral("paperSourceCombo"));
    sizeLabel->setBuddy(sizeCombo);
    sourceLabel->setBuddy(sourceCombo);
    paperGrid->addWidget(sizeLabel, 0, 0);
    paperGrid->addWidget(sizeCombo, 0, 1);
    paperGrid->addWidget(sourceLabel, 1, 0);
    paperGrid->addWidget(sourceCombo, 1, 1);
    leftColumn->addWidget(paper);
    for (int code = 0; code < kPageSizeCount; ++code) {
        const QString n = pageSizeName(code);
        sizeCombo->addItem(n.startsWith(QLatin1String("Envelope")) ? printicons::envelope() : printicons::sheet(), n);
    }
    for (int source = 1; source <= 11; ++source)
        sourceCombo->addItem(printicons::printer(), paperSourceName(source));

    auto* lower = new QHBoxLayout;
    leftColumn->addLayout(lower);
    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    orientationBox->setObjectName(QStringLiteral("orientationGroupBox"));
    auto* orientationColumn = new QVBoxLayout(orientationBox);
    portrait = new QRadioButton(QStringLiteral("Portrait"), orientationBox);
    portrait->setObjectName(QStringLiteral("portraitRadioButton"));
    landscape = new QRadioButton(QStringLiteral("Landscape"), orientationBox);
    landscape->setObjectName(QStringLiteral("landscapeRadioButton"));
    auto* group = new QButtonGroup(orientationBox);
    group->addButton(portrait, 0);
    group->addButton(landscape, 1);
    orientationColumn->addWidget(portrait);
    orientationColumn->addWidget(landscape);
    lower->addWidget(orientationBox);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins (millimeters)"), this);
    marginBox->setObjectName(QStringLiteral("marginGroupBox"));
    auto* marginGrid = new QGridLayout(marginBox);
    auto spin = [&](const char* object) {
        auto* s = new QSpinBox(marginBox);
        s->setObjectName(QLatin1String(object));
        s->setRange(1, 250);
        s->setSingleStep(1);
        s->setValue(15);
        return s;
    };
    auto label = [&](const char* text, const char* object, QWidget* buddy) {
        auto* l = new QLabel(QLatin1String(text), marginBox);
        l->setObjectName(QLatin1String(object));
        l->setBuddy(buddy);
        return l;
    };
    leftSpin = spin("margin-left-spin");
    rightSpin = spin("margin-right-spin");
    topSpin = spin("margin-top-spin");
    bottomSpin = spin("margin-bottom-spin");
    marginGrid->addWidget(label("&Left:", "marginLeftLabel", leftSpin), 0, 0);
    marginGrid->addWidget(leftSpin, 0, 1);
    marginGrid->addItem(new QSpacerItem(20, 20), 0, 2);
    marginGrid->addWidget(label("&Right", "marginRightLabel", rightSpin), 0, 3);
    marginGrid->addWidget(rightSpin, 0, 4);
    marginGrid->addWidget(label("&Top", "marginTopLabel", topSpin), 1, 0);
    marginGrid->addWidget(topSpin, 1, 1);
    marginGrid->addItem(new QSpacerItem(20, 20), 1, 2);
    marginGrid->addWidget(label("&Bottom", "marginBottomLabel", bottomSpin), 1, 3);
    marginGrid->addWidget(bottomSpin, 1, 4);
    lower->addWidget(marginBox);

    auto* previewBox = new QGroupBox(QStringLiteral("Preview"), this);
    previewBox->setObjectName(QStringLiteral("previewGroupBox"));
    previewBox->setMinimumWidth(150);
    auto* previewLayout = new QVBoxLayout(previewBox);
    preview = new QPagePreviewWidget(previewBox);
    previewLayout->addWidget(preview);
    row->addWidget(previewBox);

    top->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    printerName = new QLabel(this);
    printerName->setObjectName(QStringLiteral("PrinterNameLabel"));
    {
        QPrinter screen(QPrinter::ScreenResolution);
        printerName->setText(screen.printerName());
    }
    buttons->addWidget(printerName);
    const auto [ok, cancel] = addOkCancel(buttons, this);
    ok->setObjectName(QStringLiteral("OkButton"));
    cancel->setObjectName(QStringLiteral("CancelButton"));

    portrait->setChecked(true);
    setTabOrder(sizeCombo, sourceCombo);
    setTabOrder(sourceCombo, portrait);
    setTabOrder(portrait, leftSpin);
    setTabOrder(leftSpin, rightSpin);
    setTabOrder(rightSpin, topSpin);
    setTabOrder(topSpin, bottomSpin);
    setTabOrder(bottomSpin, ok);
    setTabOrder(ok, cancel);

    connect(portrait, &QRadioButton::clicked, this, &PageSetupDialog::updatePreview);
    connect(landscape, &QRadioButton::clicked, this, &PageSetupDialog::updatePreview);
    for (QSpinBox* s : {leftSpin, rightSpin, topSpin, bottomSpin})
        connect(s, &QSpinBox::valueChanged, this, &PageSetupDialog::updatePreview);
    connect(sizeCombo, &QComboBox::activated, this, &PageSetupDialog::paperSizeChanged);
    updatePreview();
}

int PageSetupDialog::leftMargin() const { return leftSpin->value(); }
int PageSetupDialog::rightMargin() const { return rightSpin->value(); }
int PageSetupDialog::topMargin() const { return topSpin->value(); }
int PageSetupDialog::bottomMargin() const { return bottomSpin->value(); }
int PageSetupDialog::orientation() const { return portrait->isChecked() ? 0 : 1; }

// The margin setters pass the value on as given: the spin box may bring it into its range, the page
// picture shows what it was given until the next change.
void PageSetupDialog::setLeftMargin(int mm)
{
    leftSpin->setValue(mm);
    preview->setLeftMargin(mm);
}
void PageSetupDialog::setRightMargin(int mm)
{
    rightSpin->setValue(mm);
    preview->setRightMargin(mm);
}
void PageSetupDialog::setTopMargin(int mm)
{
    topSpin->setValue(mm);
    preview->setTopMargin(mm);
}
void PageSetupDialog::setBottomMargin(int mm)
{
    bottomSpin->setValue(mm);
    preview->setBottomMargin(mm);
}

void PageSetupDialog::setOrientation(int o)
{
    (o == 0 ? portrait : landscape)->setChecked(true);
    preview->setOrientation(o);
}

void PageSetupDialog::setPageSize(int code)
{
    size = code;
    sizeCombo->setCurrentIndex(code);
    preview->setPageSize(code);
}

void PageSetupDialog::paperSizeChanged(int code)
{
    size = code;
    preview->setPageSize(code);
}

void PageSetupDialog::updatePreview()
{
    preview->setOrientation(orientation());
    preview->setPageSize(size);
    preview->setLeftMargin(leftSpin->value());
    preview->setRightMargin(rightSpin->value());
    preview->setTopMargin(topSpin->value());
    preview->setBottomMargin(bottomSpin->value());
}

bool runPageSetup(QWidget* parent, EnvironmentSettings* settings)
{
    auto* dialog = new PageSetupDialog(parent);
    const PageSetup setup = PageSetup::fromSettings(settings);
    dialog->setLeftMargin(setup.leftMargin);
    dialog->setRightMargin(setup.rightMargin);
    dialog->setTopMargin(setup.topMargin);
    dialog->setBottomMargin(setup.bottomMargin);
    dialog->setOrientation(setup.orientation);
    dialog->setPageSize(setup.pageSize);
    dialog->resize(dialog->minimumSizeHint());
    QApplication::processEvents();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (accepted) {
        PageSetup chosen;
        chosen.leftMargin = dialog->leftMargin();
        chosen.rightMargin = dialog->rightMargin();
        chosen.topMargin = dialog->topMargin();
        chosen.bottomMargin = dialog->bottomMargin();
        chosen.orientation = dialog->orientation();
        chosen.pageSize = dialog->pageSize();
        chosen.store(settings);
    }
    delete dialog;
    return accepted;
}
