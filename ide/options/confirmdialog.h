#pragma once
// A Yes/No question with an optional "Display this warning next time" check box bound to a Boolean
// setting, so that the user can switch the question off; once off, the question answers Yes.
#include <QDialog>

class PropertyValue;
class QCheckBox;

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    // True for Yes. With an option that is off, true at once without asking.
    static bool confirm(const QString& caption, const QString& text, const QString& checkText, PropertyValue* option,
                        QWidget* parent = nullptr);
    static bool confirm(const QString& caption, const QString& text, PropertyValue* option, QWidget* parent = nullptr);

    ConfirmDialog(const QString& caption, const QString& text, const QString& checkText, PropertyValue* option,
                  QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return check; }

protected Q_SLOTS:
    void yesClicked();
    void noClicked();
    // The check box's state goes into the option at once.
    void stateChanged(int state);

protected:
    void showEvent(QShowEvent* e) override;

private:
    PropertyValue* option;
    QCheckBox* check = nullptr;
};
