/*
 * Builds the modal dialogs through which the user searches a binary editor, jumps within it or
 * picks the clipboard format to paste. The find and go to dialogs take what was typed and call the
 * editor directly; the editor is also their parent. The paste dialog calls nothing: it writes the
 * chosen format through a pointer of its caller and reports acceptance. Switching the mode in the
 * first two resets the input field, so that a value typed for one mode is not read in the other.
 */
#include "ide/editors/binary/binaryeditdialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/widgets/messageboxes.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/options/validators.h"

namespace {

// A group box holding two exclusive radio buttons in one column.
QGroupBox* radioPair(QWidget* parent, const QString& title, const char* name, QRadioButton* first,
                     QRadioButton* second)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    // The buttons come without a parent; adding them to the box's layout makes the box own them,
    // so they are deleted with it.
    column->addWidget(first);
    column->addWidget(second);
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    group->addButton(first);
    group->addButton(second);
    return box;
}

QRadioButton* radio(const QString& text, const char* name)
{
    auto* b = new QRadioButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// "Go"/"Find next" (the default button) above "Cancel" (Escape).
QVBoxLayout* buttonColumn(QDialog* dialog, const QString& text, const char* name, QPushButton** main)
{
    // The column has no parent until the caller adds it to its own layout. The upper button is
    // handed back through main, because the caller connects it itself.
    auto* column = new QVBoxLayout;
    *main = new QPushButton(text, dialog);
    (*main)->setObjectName(QString::fromLatin1(name));
    (*main)->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(*main);
    column->addWidget(cancel);
    return column;
}

}  // namespace

// ---- find

BinaryEditFindDialog::BinaryEditFindDialog(BinaryEdit* editor, const char*) : QDialog(editor), editor(editor)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(true);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(5);
    row->setContentsMargins(6, 4, 6, 4);
    textSearch = radio(QStringLiteral("&Text String"), "radioTextSearch");
    hexSearch = radio(QStringLiteral("&Hex Value"), "radioHexSearch");
    // Checked before toggled is connected below, so upDateSearchType() does not run while the
    // label and the field do not exist yet. The label and validator for hex are therefore set by
    // hand here.
    hexSearch->setChecked(true);
    row->addWidget(radioPair(this, QStringLiteral("Search for"), "SearchInWhat", textSearch, hexSearch));
    valueLabel = new QLabel(QStringLiteral("&Value : 0x"), this);
    valueLabel->setObjectName(QStringLiteral("m_lable1"));
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("text1"));
    text->setValidator(new BaseValidator(text, nullptr, 16));
    valueLabel->setBuddy(text);
    row->addWidget(valueLabel);
    row->addWidget(text, 1);
    QPushButton* find = nullptr;
    row->addLayout(buttonColumn(this, QStringLiteral("Find next"), "findNext", &find));
    connect(find, &QPushButton::clicked, this, &BinaryEditFindDialog::findNext);
    // One connection is enough: the pair is exclusive, so a switch in either direction toggles
    // this button once.
    connect(textSearch, &QRadioButton::toggled, this, &BinaryEditFindDialog::upDateSearchType);
    // Room for a few bytes of digits; fixed at 300 by 75, or as large as the fonts need.
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 8);
    setFixedSize(std::max(300, sizeHint().width()), std::max(75, sizeHint().height()));
    text->setFocus();
}

void BinaryEditFindDialog::upDateSearchType()
{
    // Cleared first, because text typed for one mode may break the rules of the other.
    text->clear();
    if (hexSearch->isChecked()) {
        valueLabel->setText(QStringLiteral("&Value : 0x"));
        text->setValidator(new BaseValidator(text, nullptr, 16));
    } else {
        valueLabel->setText(QStringLiteral("&Value :   "));
        text->setValidator(nullptr);
    }
}

void BinaryEditFindDialog::warn(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Find"), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("Input Warning"));
    runMessageBox(box);
}

// A single byte goes to the numeric findNextValue(), a longer pattern to the QString one. Empty
// input does nothing and leaves the dialog open. Once a search has run the dialog closes whether
// or not it found the value, because findNextValue() returns nothing.
void BinaryEditFindDialog::findNext()
{
    QString value = text->text();
    if (textSearch->isChecked()) {
        if (value.isEmpty())
            return;
        if (value.size() == 1) {
            const char16_t c = value.at(0).unicode();
            editor->findNextValue(unsigned(c < 256 ? c : 0));
        } else {
            editor->findNextValue(value);
        }
        accept();
        return;
    }
    // Spaces are dropped, so DE AD counts as four digits.
    value.remove(QLatin1Char(' '));
    if (value.isEmpty())
        return;
    const auto byteOf = [](QStringView digits, int* byte) {
        qint64 v = 0;
        if (!BaseValidator::parse(digits, 16, &v) || v < 0 || v > 0xFF)
            return false;
        *byte = int(v);
        return true;
    };
    // One digit is enough for a single byte: F means 0x0F.
    if (value.size() <= 2) {
        int byte = 0;
        if (!byteOf(value, &byte)) {
            text->clear();
            warn(QStringLiteral("Invalid argument."));
            return;
        }
        editor->findNextValue(unsigned(byte));
        accept();
        return;
    }
    // An odd number of digits cannot be split into bytes without guessing: ABC could be A BC or AB
    // C. The text stays so that it can be completed, while an invalid one is cleared.
    if (value.size() % 2) {
        warn(QStringLiteral("Please enter an even length argument."));
        return;
    }
    QString wanted;
    for (qsizetype i = 0; i < value.size(); i += 2) {
        int byte = 0;
        if (!byteOf(QStringView(value).mid(i, 2), &byte)) {
            text->clear();
            warn(QStringLiteral("Invalid argument."));
            return;
        }
        // Each character carries one byte value, so DEAD becomes the two characters 0xDE and 0xAD
        // and can use the same call as a text search.
        wanted += QChar(char16_t(byte));
    }
    editor->findNextValue(wanted);
    accept();
}

// ---- go to

BinaryEditGotoDialog::BinaryEditGotoDialog(BinaryEdit* editor, const char* name, int highestAddress, int highestLine)
    : QDialog(editor), editor(editor), highestAddress(highestAddress), highestLine(highestLine)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Go To"));
    setModal(true);
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("flowLayout1"));
    row->setSpacing(5);
    row->setContentsMargins(6, 4, 6, 4);
    addresses = radio(QStringLiteral("&Address"), "radioAddresses");
    lines = radio(QStringLiteral("&Line"), "radioLines");
    addresses->setChecked(true);
    row->addWidget(radioPair(this, QStringLiteral("Go to"), "Goto", addresses, lines));
    auto* label = new QLabel(QStringLiteral("&Go to:"), this);
    label->setObjectName(QStringLiteral("m_lable1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin = new SpinBox(0, highestAddress, 1, this, "spin", 16);
    spin->setMinimumWidth(40);
    // Base 16 from the start, the "0x" prefix only once a mode is chosen.
    spin->setPrefix(QString());
    label->setBuddy(spin);
    row->addWidget(label);
    row->addWidget(spin, 1);
    QPushButton* go = nullptr;
    QVBoxLayout* column = buttonColumn(this, QStringLiteral("Go"), "Go", &go);
    column->setObjectName(QStringLiteral("fallLayout1"));
    row->addLayout(column);
    connect(go, &QPushButton::clicked, this, &BinaryEditGotoDialog::gotoValue);
    // The signal is clicked, not toggled: setChecked() does not emit it, so the mode is set up
    // only when the user presses a button. Pressing the checked one again resets the value too.
    connect(addresses, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(lines, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    setFixedWidth(300);
    setMinimumHeight(20);
    setMaximumHeight(std::max(100, sizeHint().height()));
}

// Addresses count from 0 and lines from 1: for 40 bytes the ranges are 0 to 0x27 and 1 to 3. The
// value starts at the lowest of its range.
void BinaryEditGotoDialog::upDateSearchType()
{
    if (addresses->isChecked()) {
        spin->setRange(0, highestAddress);
        spin->setBase(16);
        spin->setPrefix(QStringLiteral("0x"));
        spin->setValue(0);
    } else {
        spin->setRange(1, highestLine);
        spin->setBase(10);
        spin->setPrefix(QString());
        spin->setValue(1);
    }
}

void BinaryEditGotoDialog::gotoValue()
{
    // Takes over what is typed but not yet committed, so that value() is current.
    spin->interpretText();
    if (addresses->isChecked())
        editor->findAddress(unsigned(spin->value()));
    else
        editor->setTopLine(spin->value() - 1);
}

// ---- paste

BinaryEditPasteDialog::BinaryEditPasteDialog(QWidget* editor, const char* name, const QStringList& formats,
                                             QString* chosen)
    : QDialog(editor), chosen(chosen)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Paste"));
    setModal(true);
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("flowLayout1"));
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("combo1"));
    combo->addItems(formats);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    row->addWidget(combo, 1);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &BinaryEditPasteDialog::selectedType);
}

// Runs only for OK; closing the dialog another way leaves the caller's string untouched. With no
// formats offered the box is empty and an empty string is written, for which paste() reads no
// clipboard data.
void BinaryEditPasteDialog::selectedType()
{
    if (chosen)
        *chosen = combo->currentText();
    accept();
}
