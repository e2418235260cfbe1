#include "ide/options/toolconfiguredialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ide/options/icons.h"

namespace {

template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A label above its editor, the editor 40 pixels to the right.
void addLabelled(QVBoxLayout* into, QLabel* label, QWidget* editor)
{
    into->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addSpacing(40);
    row->addWidget(editor);
    into->addLayout(row);
    label->setBuddy(editor);
}

}  // namespace

ToolConfigureDialog::ToolConfigureDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags f)
    : QDialog(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    auto* form = named(new QVBoxLayout(this), "Form1Layout");
    form->setContentsMargins(6, 6, 6, 6);
    form->setSpacing(6);
    auto* pane = named(new QHBoxLayout, "m_paneLayout");
    pane->setSpacing(14);

    auto* menuColumn = new QVBoxLayout;
    m_menuContentsLabel = named(new QLabel(this), "m_menuContentsLabel");
    auto* menuButtons = new QHBoxLayout;
    menuButtons->addWidget(m_menuContentsLabel);
    menuButtons->addSpacing(50);
    deleteButton = new QToolButton(this);
    deleteButton->setIcon(icons::deleteItem());
    upButton = new QToolButton(this);
    upButton->setIcon(icons::moveUp());
    downButton = new QToolButton(this);
    downButton->setIcon(icons::moveDown());
    for (QToolButton* b : {deleteButton, upButton, downButton}) {
        b->setAutoRaise(true);
        menuButtons->addWidget(b);
    }
    menuColumn->addLayout(menuButtons);
    m_menuListView = named(new QTreeWidget(this), "m_menuListView");
    m_menuListView->setColumnCount(1);
    m_menuListView->header()->setStretchLastSection(true);
    m_menuContentsLabel->setBuddy(m_menuListView);
    menuColumn->addWidget(m_menuListView);
    pane->addLayout(menuColumn);

    tabWidget2 = named(new QTabWidget(this), "tabWidget2");
    m_generalTab = named(new QWidget, "m_generalTab");
    m_optionsTab = named(new QWidget, "m_optionsTab");
    tabWidget2->addTab(m_generalTab, QString());
    tabWidget2->addTab(m_optionsTab, QString());
    pane->addWidget(tabWidget2, 100);
    form->addLayout(pane);
    form->addItem(new QSpacerItem(16, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto* buttonRow = named(new QHBoxLayout, "m_buttonLayout");
    buttonRow->addStretch();
    m_okButton = named(new QPushButton(this), "m_okButton");
    m_okButton->setDefault(true);
    m_cancelButton = named(new QPushButton(this), "m_cancelButton");
    buttonRow->addWidget(m_okButton);
    buttonRow->addWidget(m_cancelButton);
    form->addLayout(buttonRow);

    // General tab: the title, then what the tool applies to and how it runs.
    auto* general = new QVBoxLayout(m_generalTab);
    general->setContentsMargins(11, 11, 11, 11);
    general->setSpacing(6);
    m_titleGroupBox = named(new QGroupBox(m_generalTab), "m_titleGroupBox");
    auto* titleBox = new QVBoxLayout(m_titleGroupBox);
    m_titleEdit = named(new QLineEdit(m_titleGroupBox), "m_titleEdit");
    titleBox->addWidget(m_titleEdit);
    general->addWidget(m_titleGroupBox);
    general->addSpacing(5);
    m_toolOptionsGroupBox = named(new QGroupBox(m_generalTab), "m_toolOptionsGroupBox");
    auto* options = new QVBoxLayout(m_toolOptionsGroupBox);
    m_applyLabel = named(new QLabel(m_toolOptionsGroupBox), "m_applyLabel");
    m_applyCombo = named(new QComboBox(m_toolOptionsGroupBox), "m_applyCombo");
    addLabelled(options, m_applyLabel, m_applyCombo);
    options->addSpacing(16);
    m_fileFrame = named(new QFrame(m_toolOptionsGroupBox), "m_fileFrame");
    auto* fileBox = new QVBoxLayout(m_fileFrame);
    fileBox->setContentsMargins(0, 0, 0, 0);
    m_extensionLabel = named(new QLabel(m_fileFrame), "m_extensionLabel");
    m_extensionCombo = named(new QComboBox(m_fileFrame), "m_extensionCombo");
    m_extensionCombo->setEditable(false);
    addLabelled(fileBox, m_extensionLabel, m_extensionCombo);
    options->addWidget(m_fileFrame);
    m_projectFrame = named(new QFrame(m_toolOptionsGroupBox), "m_projectFrame");
    auto* projectBox = new QVBoxLayout(m_projectFrame);
    projectBox->setContentsMargins(0, 0, 0, 0);
    textLabel7 = named(new QLabel(m_projectFrame), "textLabel7");
    m_recursiveRadioButton = named(new QRadioButton(m_projectFrame), "m_recursiveRadioButton");
    textLabel8 = named(new QLabel(m_projectFrame), "textLabel8");
    m_commandRadioButton = named(new QRadioButton(m_projectFrame), "m_commandRadioButton");
    m_recursiveRadioButton->setAutoExclusive(false);
    m_commandRadioButton->setAutoExclusive(false);
    projectBox->addWidget(textLabel7);
    addLabelled(projectBox, new QLabel(m_projectFrame), m_recursiveRadioButton);
    projectBox->addWidget(textLabel8);
    addLabelled(projectBox, new QLabel(m_projectFrame), m_commandRadioButton);
    options->addWidget(m_projectFrame);
    m_projectFrame->hide();
    options->addSpacing(16);
    m_commandLabel = named(new QLabel(m_toolOptionsGroupBox), "m_commandLabel");
    m_commandEdit = named(new QLineEdit(m_toolOptionsGroupBox), "m_commandEdit");
    m_argumentsLabel = named(new QLabel(m_toolOptionsGroupBox), "m_argumentsLabel");
    m_argumentsEdit = named(new QLineEdit(m_toolOptionsGroupBox), "m_argumentsEdit");
    m_directoryLabel = named(new QLabel(m_toolOptionsGroupBox), "m_directoryLabel");
    m_directoryEdit_2 = named(new QLineEdit(m_toolOptionsGroupBox), "m_directoryEdit_2");
    addLabelled(options, m_commandLabel, m_commandEdit);
    options->addSpacing(16);
    addLabelled(options, m_argumentsLabel, m_argumentsEdit);
    options->addSpacing(16);
    addLabelled(options, m_directoryLabel, m_directoryEdit_2);
    options->addStretch();
    general->addWidget(m_toolOptionsGroupBox);

    // Options tab: diagnostics.
    auto* optionsTab = new QVBoxLayout(m_optionsTab);
    m_diagnosticsGroupBox = named(new QGroupBox(m_optionsTab), "m_diagnosticsGroupBox");
    auto* diag = new QVBoxLayout(m_diagnosticsGroupBox);
    m_levelLabel = named(new QLabel(m_diagnosticsGroupBox), "m_levelLabel");
    comboBox1 = named(new QComboBox(m_diagnosticsGroupBox), "comboBox1");
    addLabelled(diag, m_levelLabel, comboBox1);
    diag->addSpacing(16);
    m_generalRegexCheckBox = named(new QCheckBox(m_diagnosticsGroupBox), "m_generalRegexCheckBox");
    m_generalRegexEdit = named(new QLineEdit(m_diagnosticsGroupBox), "m_generalRegexEdit");
    diag->addWidget(m_generalRegexCheckBox);
    diag->addWidget(m_generalRegexEdit);
    diag->addSpacing(16);
    m_fileRegexCheckBox = named(new QCheckBox(m_diagnosticsGroupBox), "m_fileRegexCheckBox");
    m_fileRegexEdit = named(new QLineEdit(m_diagnosticsGroupBox), "m_fileRegexEdit");
    diag->addWidget(m_fileRegexCheckBox);
    diag->addWidget(m_fileRegexEdit);
    auto* captures = new QHBoxLayout;
    m_fileNameCaptureLabel = named(new QLabel(m_diagnosticsGroupBox), "m_fileNameCaptureLabel");
    spinBox1 = named(new QSpinBox(m_diagnosticsGroupBox), "spinBox1");
    m_fileLineCaptureLabel = named(new QLabel(m_diagnosticsGroupBox), "m_fileLineCaptureLabel");
    spinBox1_2 = named(new QSpinBox(m_diagnosticsGroupBox), "spinBox1_2");
    for (QSpinBox* s : {spinBox1, spinBox1_2})
        s->setMinimum(1);
    m_fileNameCaptureLabel->setBuddy(spinBox1);
    m_fileLineCaptureLabel->setBuddy(spinBox1_2);
    captures->addWidget(m_fileNameCaptureLabel);
    captures->addWidget(spinBox1);
    captures->addSpacing(16);
    captures->addWidget(m_fileLineCaptureLabel);
    captures->addWidget(spinBox1_2);
    captures->addStretch();
    diag->addLayout(captures);
    optionsTab->addWidget(m_diagnosticsGroupBox);
    optionsTab->addStretch();

    languageChange();
    connect(m_applyCombo, &QComboBox::textActivated, this, &ToolConfigureDialog::applyComboTextChanged);
    connect(m_recursiveRadioButton, &QRadioButton::clicked, this, &ToolConfigureDialog::recursiveRadioClicked);
    connect(m_commandRadioButton, &QRadioButton::clicked, this, &ToolConfigureDialog::commandRadioClicked);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_commandRadioButton->setChecked(true);
    m_recursiveRadioButton->setChecked(false);
    updateCommandFields();
    m_commandEdit->setFocus();
}

void ToolConfigureDialog::languageChange()
{
    setWindowTitle(tr("External Tools"));
    m_menuContentsLabel->setText(tr("&Menu contents:"));
    deleteButton->setToolTip(tr("Delete"));
    upButton->setToolTip(tr("Move Up"));
    downButton->setToolTip(tr("Move Down"));
    m_menuListView->setHeaderLabels({tr("Column 1")});
    tabWidget2->setTabText(0, tr("General"));
    tabWidget2->setTabText(1, tr("Options"));
    m_titleGroupBox->setTitle(tr("Title"));
    m_toolOptionsGroupBox->setTitle(tr("Tool options"));
    m_applyLabel->setText(tr("&When this tool is applied to a"));
    m_applyCombo->clear();
    m_applyCombo->addItems({tr("File"), tr("Project"), tr("Solution")});
    m_extensionLabel->setText(tr("Which matches one of these e&xtensions:"));
    textLabel7->setText(tr("Run the tool"));
    textLabel8->setText(tr("or"));
    m_commandRadioButton->setText(tr("By using the &specific command below"));
    m_recursiveRadioButton->setText(tr("&Recursively on all matching files in the project"));
    m_commandLabel->setText(tr("Run this &command:"));
    m_argumentsLabel->setText(tr("With these &arguments:"));
    m_directoryLabel->setText(tr("In this &directory:"));
    m_diagnosticsGroupBox->setTitle(tr("Diagnostics"));
    m_levelLabel->setText(tr("Le&vel:"));
    comboBox1->clear();
    comboBox1->addItems({tr("Error"), tr("Fatal Error"), tr("Warning"), tr("Information or Notification")});
    m_generalRegexCheckBox->setText(tr("Use this regular expression to identify &general messages:"));
    m_fileRegexCheckBox->setText(tr("Use this regular expression to identify &file-related messages:"));
    m_fileNameCaptureLabel->setText(tr("File &name capture:"));
    m_fileLineCaptureLabel->setText(tr("File &line capture:"));
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Cancel"));
}

void ToolConfigureDialog::updateCommandFields()
{
    const bool on = m_commandRadioButton->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_commandLabel, m_commandEdit, m_argumentsLabel, m_argumentsEdit,
                                                      m_directoryLabel, m_directoryEdit_2})
        w->setEnabled(on);
}

void ToolConfigureDialog::applyComboTextChanged(const QString& text)
{
    if (text == tr("File")) {
        m_fileFrame->show();
        m_projectFrame->hide();
        m_commandRadioButton->setChecked(true);
        m_recursiveRadioButton->setChecked(false);
        m_commandEdit->setFocus();
    } else {
        m_fileFrame->hide();
        m_projectFrame->show();
        m_recursiveRadioButton->setText(text == tr("Project") ? tr("&Recursively on all matching files in the project")
                                                              : tr("&Recursively on all projects"));
        m_recursiveRadioButton->setChecked(true);
        m_commandRadioButton->setChecked(false);
    }
    updateCommandFields();
}

void ToolConfigureDialog::recursiveRadioClicked()
{
    m_recursiveRadioButton->setChecked(true);
    m_commandRadioButton->setChecked(false);
    updateCommandFields();
}

void ToolConfigureDialog::commandRadioClicked()
{
    m_commandRadioButton->setChecked(true);
    m_recursiveRadioButton->setChecked(false);
    m_commandEdit->setFocus();
    updateCommandFields();
}
