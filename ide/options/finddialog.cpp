#include "ide/options/finddialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/qt/regexsearch.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "core/widgets/slotguard.h"
#include "ide/frame/base/findinterface.h"
#include "ide/options/propertyactions.h"

FindDialog::FindDialog(FindInterface* target, QWidget* parent, const char* name)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint),
      target(target)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(true);
    setWindowTitle(tr("Find"));
    setFocusPolicy(Qt::StrongFocus);
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    combo = new PropertyHistoryComboBox(settings->textEditorFindHistory(), this);
    combo->setMinimumWidth(200);
    setFocusProxy(combo);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    auto* left = new QVBoxLayout;
    auto* textRow = new QHBoxLayout;
    auto* label = new QLabel(tr("Fi&nd what:"), this);
    label->setBuddy(combo);
    textRow->addWidget(label);
    textRow->addSpacing(7);
    textRow->addWidget(combo, 1);
    left->addLayout(textRow);
    left->addSpacing(10);
    const struct {
        const char* text;
        EnvironmentPropertyValue* option;
    } boxes[] = {{QT_TR_NOOP("Match &case"), settings->textEditorFindMatchCase()},
                 {QT_TR_NOOP("Match &whole word only"), settings->textEditorFindMatchWholeWord()},
                 {QT_TR_NOOP("Regular &expression"), settings->textEditorFindUseRegExp()},
                 {QT_TR_NOOP("Search &up"), settings->textEditorFindSearchUp()}};
    for (const auto& b : boxes)
        left->addWidget(new PropertyCheckBox(b.option, tr(b.text), this));
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    findNext = new QPushButton(tr("&Find Next"), this);
    findNext->setDefault(true);
    findNext->setWhatsThis(tr("Starts the find operation."));
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setWhatsThis(tr("Cancels the find operation and closes this dialog box."));
    right->addWidget(findNext);
    right->addWidget(cancel);
    right->addStretch();
    layout->addLayout(right);

    connect(combo, &QComboBox::editTextChanged, this, &FindDialog::findStringChanged);
    connect(findNext, &QPushButton::clicked, this, &FindDialog::findClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    findStringChanged(combo->currentText());
}

void FindDialog::findStringChanged(const QString& text) { findNext->setEnabled(!text.isEmpty()); }

void FindDialog::findClicked()
{
    guarded("FindDialog::findClicked", [&] {
        EnvironmentSettings* settings = EnvironmentSettings::instance();
        const QString text = combo->currentText();
        if (text.isEmpty() || !target)
            return;
        const bool isRegExp = settings->textEditorFindUseRegExp()->boolValue();
        const QRegularExpression expression =
            makeRegExp(text, isRegExp, settings->textEditorFindMatchCase()->boolValue());
        if (!expression.isValid()) {
            VarnelMessageBox box(tr("Find"),
                                 tr("The regular expression \"%1\" is not valid: %2")
                                     .arg(text, expression.errorString()),
                                 VarnelMessageBox::Warning, VarnelMessageBox::Ok, 0, 0, nullptr, this);
            box.exec();
            return;
        }
        if (target->find(expression, settings->textEditorFindSearchUp()->boolValue(),
                         settings->textEditorFindMatchWholeWord()->boolValue())) {
            combo->commit();
            return;
        }
        VarnelMessageBox box(tr("Find"), tr("Cannot find the string \"%1\"").arg(text), VarnelMessageBox::Information,
                             VarnelMessageBox::Ok, 0, 0, nullptr, this);
        box.exec();
    });
}
