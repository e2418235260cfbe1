#pragma once
// The buttons that end most dialogs, made one way so that they look and answer alike.
class QBoxLayout;
class QDialog;
class QPushButton;
class QString;

struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};

// A stretch, then "OK" (the default button) and "Cancel", added to the row and wired to the
// dialog's accept and reject.
OkCancelButtons addOkCancel(QBoxLayout* row, QDialog* dialog);
// A column of the accepting button (the default, named acceptText) over "Cancel", the rest of the
// column empty, added to the row and wired to the dialog's accept and reject.
OkCancelButtons addAcceptCancelColumn(QBoxLayout* row, QDialog* dialog, const QString& acceptText);
