#pragma once
// The questions the file items ask while they copy: whether an existing target may be replaced
// (with answers that hold for the rest of the run), and where a missing source is. Cancel in any of
// them ends the operation with InstallUserCancelException; giving up on a missing file with
// InstallException "Cannot find file '<name>'".
#include <QDateTime>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

// The run's answers for existing and for read-only files: 0 ask, 1 yes to all, 2 no to all.
int overwriteExistingAnswer();
int overwriteReadOnlyAnswer();
// Back to asking (a test starts each case afresh; the installer never resets them).
void resetOverwriteAnswers();

bool mayOverwrite(const QDateTime& sourceModified, qint64 sourceSize, const QString& target);
bool askOverwriteExisting(const QDateTime& sourceModified, qint64 sourceSize, const QString& target);
bool askOverwriteReadOnly(const QString& target);

// The expansion of the path once it names an existing file or folder, asking the user to point to it.
QString locateFile(const QString& path);

class InstallFindFileDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { File = 0, SourceFolder = 1, ProductFolder = 2 };

    InstallFindFileDialog(QWidget* parent, const QString& path);
    // The path asked for (with macros), or what the user put in its place for a file.
    const QString& path() const { return path_; }
    Kind kind() const { return kind_; }
    QLineEdit* lineEdit() const { return edit_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* explanationLabel() const { return explanation_; }

public slots:
    void onOk() { accept(); }
    void onCancel() { reject(); }
    void onBrowse();
    void textChanged(const QString& text);

private:
    QString path_;
    Kind kind_;
    QLabel* message_;
    QLabel* explanation_;
    QLineEdit* edit_;
    QToolButton* browse_;
};
