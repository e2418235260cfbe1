#include "ide/help/helpprogressdialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/help/helpicons.h"

namespace {
// Often enough for the bar to move smoothly and Stop to answer at once.
constexpr qint64 kRefreshMs = 50;
}  // namespace

HelpProgressDialog::HelpProgressDialog(QWidget* parent, const QString& caption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint)
{
    setWindowTitle(caption);
    setModal(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(5);
    auto* picture = new QLabel(this);
    picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picture->setPixmap(helpicons::helpSystemPicture());
    row->addWidget(picture);
    auto* box = new QGroupBox(QStringLiteral("Preparing Help System"), this);
    auto* column = new QVBoxLayout(box);
    column->addWidget(new QLabel(QStringLiteral("The help system needs to build a table of contents and\nindex. "
                                                "Please be patient."),
                                 box));
    column->addSpacing(20);
    column->addWidget(new QLabel(QStringLiteral("Progress:"), box));
    bar = new QProgressBar(box);
    bar->setRange(0, 2);
    bar->setValue(0);
    column->addWidget(bar);
    // The generation stops at the next page; the outcome is as if it had never run.
    stop = new QPushButton(QStringLiteral("&Stop"), box);
    stop->setObjectName(QStringLiteral("stop-generation"));
    column->addWidget(stop, 0, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, [this] {
        stop->setEnabled(false);
        emit cancel();
    });
    row->addWidget(box);
    show();
}

HelpProgressDialog::~HelpProgressDialog() { hide(); }

void HelpProgressDialog::setTotalSteps(int steps) { bar->setMaximum(qMax(steps, 2)); }

void HelpProgressDialog::setProgress(int done)
{
    bar->setValue(done);
    if (refreshed.isValid() && refreshed.elapsed() < kRefreshMs)
        return;
    refreshed.start();
    QApplication::processEvents();
}
