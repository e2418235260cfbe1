#include "ide/options/acceptors.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/qt/path.h"
#include "core/qt/property.h"
#include "core/settings/secret_store.h"
#include "core/widgets/slotguard.h"
#include "ide/options/fontcombo.h"
#include "ide/options/icons.h"
#include "ide/options/optionshost.h"

namespace {

OptionsHost* host = nullptr;

QString description(const PropertyValue* v) { return v->definition()->description(); }

}  // namespace

void setOptionsHost(OptionsHost* h) { host = h; }
OptionsHost* optionsHost() { return host; }

QString settingLabel(const PropertyClass* definition)
{
    const QString name = definition->name();
    return name.isEmpty() ? name : name.left(1) + name.mid(1).toLower();
}

QString shownText(const PropertyValue* value)
{
    const QString text = value->valueText();
    return value->definition()->type() == PropertyClass::SourceControlText ? maskCredential(text) : text;
}

QString storedText(const PropertyValue* value, const QString& edited)
{
    if (value->definition()->type() != PropertyClass::SourceControlText)
        return edited;
    return unmaskCredential(edited, value->valueText());
}

// ---- IntegerSpinBoxPropertyAcceptor ----

IntegerSpinBoxPropertyAcceptor::IntegerSpinBoxPropertyAcceptor(QWidget* parent, PropertyValue* v)
    : QSpinBox(parent), PropertyAcceptorInterface(v)
{
    const PropertyClass* def = v->definition();
    setRange(def->minimum(), def->maximum());
    setSingleStep(1);
    if (!def->specialValueText().isEmpty())
        setSpecialValueText(def->specialValueText());
    setValue(v->intValue());
    initial = QSpinBox::value();
    setWhatsThis(description(v));
}

void IntegerSpinBoxPropertyAcceptor::accept() { PropertyAcceptorInterface::value->setValue(QSpinBox::value()); }

// ---- BooleanCheckBoxPropertyAcceptor ----

BooleanCheckBoxPropertyAcceptor::BooleanCheckBoxPropertyAcceptor(QWidget* parent, PropertyValue* v)
    : QCheckBox(parent), PropertyAcceptorInterface(v)
{
    setText(settingLabel(v->definition()));
    setChecked(v->boolValue());
    initial = isChecked();
    setWhatsThis(description(v));
}

void BooleanCheckBoxPropertyAcceptor::accept()
{
    if (value)
        value->setValue(checkState() != Qt::Unchecked);
}

// ---- BooleanCheckListItemPropertyAcceptor ----

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(QTreeWidgetItem* parent,
                                                                           const QString& text, PropertyValue* v)
    : QTreeWidgetItem(parent), PropertyAcceptorInterface(v), initial(v->boolValue())
{
    setText(0, text);
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, initial ? Qt::Checked : Qt::Unchecked);
}

void BooleanCheckListItemPropertyAcceptor::accept() { value->setValue(checkState(0) == Qt::Checked); }

// ---- FontComboPropertyAcceptor ----

FontComboPropertyAcceptor::FontComboPropertyAcceptor(QWidget* parent, PropertyValue* v)
    : QFrame(parent), PropertyAcceptorInterface(v)
{
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(5);
    fontCombo = new FontCombo(this);
    size = new QSpinBox(this);
    size->setRange(6, 36);
    size->setSingleStep(1);
    size->setSuffix(QStringLiteral(" pt"));
    box->addWidget(fontCombo, 100);
    box->addWidget(size, 0);
    // "Courier New,courier" is kept as the family list it is; fontconfig resolves it.
    const QFont font = v->fontValue(QFont(QStringLiteral("Courier New,courier")));
    fontCombo->setEditText(font.family());
    size->setValue(font.pointSize());
    initialFamily = fontCombo->currentText();
    initialSize = size->value();
}

bool FontComboPropertyAcceptor::isModified() const
{
    return fontCombo->currentText() != initialFamily || size->value() != initialSize;
}

void FontComboPropertyAcceptor::accept()
{
    if (!value)
        return;
    QFont font(fontCombo->currentText(), size->value());
    font.setItalic(false);
    value->setValue(font);
}

// ---- StringRadioButtonGroupPropertyAcceptor ----

StringRadioButtonGroupPropertyAcceptor::StringRadioButtonGroupPropertyAcceptor(QWidget* parent, PropertyValue* v,
                                                                               bool vertical)
    : QGroupBox(v->definition()->name(), parent), PropertyAcceptorInterface(v), group(new QButtonGroup(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    QBoxLayout* buttons = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    buttons->setAlignment(Qt::AlignTop);
    outer->addLayout(buttons);
    const QString current = v->valueText();
    for (const QString& choice : v->definition()->choices()) {
        auto* radio = new QRadioButton(choice, this);
        group->addButton(radio);
        buttons->addWidget(radio);
        if (choice == current)
            radio->setChecked(true);
    }
    if (!vertical)
        buttons->addStretch();
    initial = checkedText();
    setWhatsThis(description(v));
}

QString StringRadioButtonGroupPropertyAcceptor::checkedText() const
{
    QAbstractButton* b = group->checkedButton();
    return b ? b->text() : QString();
}

void StringRadioButtonGroupPropertyAcceptor::accept()
{
    if (QAbstractButton* b = group->checkedButton())
        value->setValueText(b->text());
}

// ---- StringListEditPropertyAcceptor ----

StringListEditPropertyAcceptor::StringListEditPropertyAcceptor(QWidget* parent, PropertyValue* v)
    : QPlainTextEdit(parent), PropertyAcceptorInterface(v)
{
    setPlainText(v->stringListValue().join(QLatin1Char('\n')));
    initial = toPlainText();
    setWhatsThis(description(v));
}

void StringListEditPropertyAcceptor::accept()
{
    value->setValue(toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

// ---- StringComboBoxPropertyAcceptor ----

StringComboBoxPropertyAcceptor::StringComboBoxPropertyAcceptor(QWidget* parent, PropertyValue* v)
    : QComboBox(parent), PropertyAcceptorInterface(v)
{
    setEditable(false);
    const QStringList choices = v->definition()->choices();
    addItems(choices);
    const qsizetype at = choices.lastIndexOf(v->valueText());
    setCurrentIndex(at < 0 ? 0 : int(at));
    initial = currentIndex();
    setWhatsThis(description(v));
}

void StringComboBoxPropertyAcceptor::accept() { value->setValueText(currentText()); }

// ---- StringLineEditPropertyAcceptor ----

StringLineEditPropertyAcceptor::StringLineEditPropertyAcceptor(QWidget* parent, PropertyValue* v)
    : QLineEdit(parent), PropertyAcceptorInterface(v)
{
    setText(shownText(v));
    initial = text();
    setWhatsThis(description(v));
}

void StringLineEditPropertyAcceptor::accept() { value->setValueText(storedText(value, text())); }

// ---- PathEditPropertyAcceptor ----

PathEditPropertyAcceptor::PathEditPropertyAcceptor(bool directory, bool withOpenButton, const QString& filter,
                                                   const QString& caption, QWidget* parent, PropertyValue* v)
    : QWidget(parent), PropertyAcceptorInterface(v), directory(directory), filter(filter), caption(caption)
{
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    edit = new QLineEdit(v->valueText(), this);
    initial = edit->text();
    box->addWidget(edit, 10);
    browser = new QToolButton(this);
    browser->setIcon(icons::browse());
    browser->setText(tr("Browse"));
    browser->setToolTip(tr("Browse"));
    box->addWidget(browser);
    connect(browser, &QToolButton::clicked, this, &PathEditPropertyAcceptor::browse);
    if (withOpenButton) {
        opener = new QToolButton(this);
        opener->setIcon(icons::openFile());
        opener->setText(tr("Open"));
        opener->setToolTip(tr("Open"));
        box->addWidget(opener);
        connect(opener, &QToolButton::clicked, this, &PathEditPropertyAcceptor::open);
    }
    setFocusProxy(edit);
    setWhatsThis(description(v));
}

void PathEditPropertyAcceptor::accept() { value->setValueText(edit->text()); }

void PathEditPropertyAcceptor::browse()
{
    guarded("PathEditPropertyAcceptor::browse", [&] {
        const QString chosen =
            directory ? QFileDialog::getExistingDirectory(this, caption, edit->text(),
                                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog)
                      : QFileDialog::getOpenFileName(this, caption, edit->text(), filter, nullptr,
                                                     QFileDialog::DontUseNativeDialog);
        if (!chosen.isEmpty())
            edit->setText(toNativeSeparators(chosen));
    });
}

void PathEditPropertyAcceptor::open()
{
    guarded("PathEditPropertyAcceptor::open", [&] {
        if (OptionsHost* h = optionsHost())
            h->openFile(FilePath(edit->text()).nativePath(), true, 0);
    });
}

void PathEditPropertyAcceptor::setEnabled(bool on)
{
    edit->setEnabled(on);
    browser->setEnabled(on);
    if (opener)
        opener->setEnabled(on);
}
