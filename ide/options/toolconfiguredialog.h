#pragma once
// "External Tools": the form that describes an external tool (menu title, what it applies to, how
// it runs, how its output becomes diagnostics). The form keeps what is typed while it is open; it
// is neither filled from nor written to any setting.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

class ToolConfigureDialog : public QDialog {
    Q_OBJECT
public:
    ToolConfigureDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags f = {});

    QComboBox* m_applyCombo;
    QFrame* m_fileFrame;
    QFrame* m_projectFrame;
    QRadioButton* m_recursiveRadioButton;
    QRadioButton* m_commandRadioButton;
    QLabel* m_commandLabel;
    QLineEdit* m_commandEdit;
    QLabel* m_argumentsLabel;
    QLineEdit* m_argumentsEdit;
    QLabel* m_directoryLabel;
    QLineEdit* m_directoryEdit_2;
    QTabWidget* tabWidget2;

public Q_SLOTS:
    void applyComboTextChanged(const QString& text);

protected Q_SLOTS:
    void languageChange();

private Q_SLOTS:
    void recursiveRadioClicked();
    void commandRadioClicked();

private:
    // The command fields are enabled exactly while the command radio button is on.
    void updateCommandFields();

    QLabel* m_menuContentsLabel;
    QToolButton* deleteButton;
    QToolButton* upButton;
    QToolButton* downButton;
    QTreeWidget* m_menuListView;
    QWidget* m_generalTab;
    QWidget* m_optionsTab;
    QGroupBox* m_titleGroupBox;
    QLineEdit* m_titleEdit;
    QGroupBox* m_toolOptionsGroupBox;
    QLabel* m_applyLabel;
    QLabel* m_extensionLabel;
    QComboBox* m_extensionCombo;
    QLabel* textLabel7;
    QLabel* textLabel8;
    QGroupBox* m_diagnosticsGroupBox;
    QLabel* m_levelLabel;
    QComboBox* comboBox1;
    QCheckBox* m_generalRegexCheckBox;
    QLineEdit* m_generalRegexEdit;
    QCheckBox* m_fileRegexCheckBox;
    QLineEdit* m_fileRegexEdit;
    QLabel* m_fileNameCaptureLabel;
    QSpinBox* spinBox1;
    QLabel* m_fileLineCaptureLabel;
    QSpinBox* spinBox1_2;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
