// The printing dialogs for ./dev shots: Page Setup with a stored Letter landscape page, and Print
// Preview of a listing laid out from the default options.
#include "testsupport/shots.h"

#include <QFont>

#include "ide/print/lineprinter.h"
#include "ide/print/pagesetupdialog.h"
#include "ide/print/printpreviewdialog.h"

KV_SHOT(pageSetup, "print-page-setup")
{
    auto* d = new PageSetupDialog;
    d->setPageSize(2);
    d->setOrientation(1);
    d->setLeftMargin(20);
    d->setRightMargin(20);
    d->setTopMargin(30);
    d->setBottomMargin(25);
    d->show();
    return d;
}

KV_SHOT(printPreview, "print-preview")
{
    QStringList lines;
    for (int i = 1; i <= 180; ++i)
        lines << QStringLiteral("%1  mov.w  #0x%2, R%3    ; line %1 of the listing")
                     .arg(i, 4)
                     .arg(i * 37, 4, 16, QChar(u'0'))
                     .arg(4 + i % 12);
    auto* doc = new LinePrinter(QFont(QString::fromLatin1(guitest::kFixedFamily), 9), lines);
    auto* d = new PrintPreviewDialog(doc, PageSetup());
    QObject::connect(d, &QObject::destroyed, [doc] { delete doc; });
    d->resize(560, 700);
    d->nextPage();
    d->show();
    return d;
}

KV_SHOTS_MAIN()
