#include "core/widgets/dialogbuttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace {

OkCancelButtons addButtons(QBoxLayout* layout, QDialog* dialog, const QString& acceptText)
{
    auto* ok = new QPushButton(acceptText, dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

}  // namespace

OkCancelButtons addOkCancel(QBoxLayout* row, QDialog* dialog)
{
    row->addStretch();
    return addButtons(row, dialog, QStringLiteral("OK"));
}

OkCancelButtons addAcceptCancelColumn(QBoxLayout* row, QDialog* dialog, const QString& acceptText)
{
    auto* column = new QVBoxLayout;
    const OkCancelButtons made = addButtons(column, dialog, acceptText);
    column->addStretch();
    row->addLayout(column);
    return made;
}
