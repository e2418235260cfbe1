/*
 * Edits one CVSROOT line without showing its password. The constructor keeps the root as given in
 * original and puts a masked form in the line; cvsRoot() merges the typed text with original
 * again, and accept() tests that merged root before it lets the dialog close. original has to stay
 * unchanged while the dialog lives, or a mask left in place would bring back another password.
 */
#include "ide/scc/cvslogindialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/secret_store.h"
#include "core/widgets/messagebox.h"
#include "ide/scc/core/cvsroot.h"

CVSLoginDialog::CVSLoginDialog(QWidget* parent, const QString& cvsRoot)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      original(cvsRoot)
{
    setObjectName(QStringLiteral("CVSLoginDialog"));
    setWindowTitle(QStringLiteral("CVS Login"));
    setModal(true);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(7, 7, 7, 7);
    columns->setSpacing(4);

    auto* grid = new QGridLayout;
    auto* label = new QLabel(QStringLiteral("CVSROOT:"), this);
    edit = new QLineEdit(maskCredential(cvsRoot), this);
    edit->setObjectName(QStringLiteral("CVSRootEdit"));
    // Wide enough for a usual root, and for the one given up to half a screen's width.
    const QFontMetrics metrics = edit->fontMetrics();
    // With an average character width of 7 the floor is 336 pixels: text 400 wide asks for 416,
    // text 700 wide stops at 640.
    edit->setMinimumWidth(qBound(metrics.averageCharWidth() * 48, metrics.horizontalAdvance(edit->text()) + 16, 640));
    label->setBuddy(edit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->setRowStretch(1, 1);
    columns->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    columns->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CVSLoginDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CVSLoginDialog::reject);
}

QString CVSLoginDialog::cvsRoot() const { return unmaskCredential(edit->text(), original); }

void CVSLoginDialog::accept()
{
    QString reason;
    // The test sees the unmasked root, so the message has to mask it again. The early return skips
    // QDialog::accept(), which keeps the dialog open with the typed text.
    if (!isSafeCvsRoot(cvsRoot(), &reason)) {
        VarnelMessageBox box(QStringLiteral("CVS Login"),
                             QStringLiteral("The CVSROOT %1 is refused: %2.").arg(maskCredential(cvsRoot()), reason),
                             VarnelMessageBox::Information, VarnelMessageBox::Ok, 0, 0, nullptr, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        edit->setFocus();
        return;
    }
    QDialog::accept();
}
