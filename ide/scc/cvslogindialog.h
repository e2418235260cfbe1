#pragma once
// The CVS login dialog: one line for the CVSROOT. A password in the root is shown masked and kept
// as it was unless the user types another; a root that would run something is refused on OK.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class CVSLoginDialog : public QDialog {
    Q_OBJECT
public:
    CVSLoginDialog(QWidget* parent, const QString& cvsRoot);

    // The accepted CVSROOT, its password put back where the mask was left.
    QString cvsRoot() const;
    QLineEdit* rootEdit() const { return edit; }

public Q_SLOTS:
    void accept() override;

private:
    QString original;
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
};
