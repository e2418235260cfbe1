#pragma once
// The modal dialog shown while the help generates its contents and index. Its progress keeps the IDE
// painting (pending events are processed at the first step and a few times a second after, not at
// every page); its Stop button asks the generation to stop, which it does before the next page.
#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;
class QPushButton;

class HelpProgressDialog : public QDialog {
    Q_OBJECT
public:
    HelpProgressDialog(QWidget* parent, const QString& caption);
    ~HelpProgressDialog() override;

    QProgressBar* progressBar() const { return bar; }
    QPushButton* stopButton() const { return stop; }

public Q_SLOTS:
    void setTotalSteps(int steps);
    void setProgress(int done);

Q_SIGNALS:
    void cancel();

private:
    QProgressBar* bar;
    QPushButton* stop;
    QElapsedTimer refreshed;
};
