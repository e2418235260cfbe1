/*
 * Joins an editable history combo box with an arrow button whose menu inserts ready-made pieces of
 * text at the cursor. The two subclasses fill the shared list in their constructors, and the menu
 * is built afresh from it at each click, so an entry's index in the list is what ties a menu item
 * to its text. The button follows the regular expression setting, through a signal and one direct
 * call at construction.
 */
#include "ide/editors/find/findcombobox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/propertyactions.h"

FindComboBox::FindComboBox(EnvironmentPropertyValue* setting, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    combo = new PropertyHistoryComboBox(setting, this);
    row->addWidget(combo, 100);
    row->addSpacing(4);
    button = new QToolButton(this);
    button->setArrowType(Qt::RightArrow);
    button->setFixedWidth(18);
    button->setAutoRepeat(false);
    row->addWidget(button);
    // Focus given to this wrapper goes on to the edit field, so callers can treat the pair as one
    // widget.
    setFocusProxy(combo);
    connect(combo, &QComboBox::editTextChanged, this, &FindComboBox::textChanged);
    connect(button, &QToolButton::clicked, this, &FindComboBox::buttonClicked);
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        connect(s->textEditorFindUseRegExp(), &EnvironmentPropertyValue::changed, this,
                &FindComboBox::regexpPropertyChanged);
    // The signal reports later changes only, so the button's first state is set here; without
    // settings it is disabled.
    regexpPropertyChanged();
}

QString FindComboBox::currentText() const { return combo->currentText(); }

void FindComboBox::setCurrentText(const QString& text) { combo->setEditText(text); }

void FindComboBox::commit() { combo->commit(); }

// The offset counts from the end of the inserted text: 0 leaves the cursor behind it and a
// negative value moves it back inside. An entry with an empty description is shown as a separator.
void FindComboBox::addShortcut(const QString& description, const QString& text, int cursorOffset)
{
    list.append({description, text, cursorOffset});
}

void FindComboBox::buttonClicked()
{
    guarded("FindComboBox::buttonClicked", [this] {
        VarnelPopupMenu menu(this);
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].description.isEmpty()) {
                // A separator takes up an index in the list too, so the indices captured below
                // stay those of the list.
                menu.insertSeparator();
                continue;
            }
            QAction* a = menu.addAction(list[i].description);
            connect(a, &QAction::triggered, this, [this, i] { shortcutSelected(i); });
        }
        // Opens the menu just right of the button: with the fixed width of 18 the point is 19
        // pixels across and 1 down, turned into screen coordinates.
        menu.exec(button->mapToGlobal(QPoint(button->width() + 1, 1)));
    });
}

void FindComboBox::shortcutSelected(int id)
{
    guarded("FindComboBox::shortcutSelected", [this, id] {
        if (id < 0 || id >= list.size())
            return;
        QLineEdit* edit = combo->lineEdit();
        // insert() replaces any selected text and leaves the cursor after the new text. With
        // "(?=)" added to "ab" the cursor stands at 6, and the offset of -1 puts it at 5, between
        // "=" and ")".
        edit->insert(list[id].text);
        edit->setCursorPosition(edit->cursorPosition() + list[id].cursorOffset);
    });
}

void FindComboBox::regexpPropertyChanged()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    button->setEnabled(s && s->textEditorFindUseRegExp()->boolValue());
}

FindStringComboBox::FindStringComboBox(QWidget* parent)
    : FindComboBox(EnvironmentSettings::instance()->textEditorFindHistory(), parent)
{
    comboBox()->setWhatsThis(
        QStringLiteral("Provides a space for you to specify the search text or the regular expression to match."));
    shortcutButton()->setWhatsThis(QStringLiteral("Displays a list of regular expressions. When you select a regular "
                                                  "expression from the list, it is added to the search text."));
    addShortcut(QStringLiteral("Any Character"), QStringLiteral("."), 0);
    addShortcut(QStringLiteral("Digit Character"), QStringLiteral("\\d"), 0);
    addShortcut(QStringLiteral("Non-digit Character"), QStringLiteral("\\D"), 0);
    addShortcut(QStringLiteral("Word Character"), QStringLiteral("\\w"), 0);
    addShortcut(QStringLiteral("Non-word Character"), QStringLiteral("\\W"), 0);
    addShortcut(QStringLiteral("Whitespace Character"), QStringLiteral("\\s"), 0);
    addShortcut(QStringLiteral("Non-whitespace Character"), QStringLiteral("\\S"), 0);
    addSeparator();
    addShortcut(QStringLiteral("Character in Range"), QStringLiteral("[]"), -1);
    addShortcut(QStringLiteral("Character Not in Range"), QStringLiteral("[^]"), -1);
    addShortcut(QStringLiteral("Beginning of Line"), QStringLiteral("^"), 0);
    addShortcut(QStringLiteral("End of Line"), QStringLiteral("$"), 0);
    addShortcut(QStringLiteral("Word Boundry"), QStringLiteral("\\b"), 0);
    addShortcut(QStringLiteral("Non-word Boundry"), QStringLiteral("\\B"), 0);
    addShortcut(QStringLiteral("Positive Lookahead"), QStringLiteral("(?=)"), -1);
    addShortcut(QStringLiteral("Negative Lookahead"), QStringLiteral("(?!)"), -1);
    addSeparator();
    addShortcut(QStringLiteral("0 or 1 Matches"), QStringLiteral("?"), 0);
    addShortcut(QStringLiteral("0 or More Matches"), QStringLiteral("*"), 0);
    addShortcut(QStringLiteral("1 or More Matches"), QStringLiteral("+"), 0);
    addShortcut(QStringLiteral("n Matches"), QStringLiteral("{}"), -1);
    // This entry and the next insert the same text and differ only in the cursor: at -2 it stands
    // before the comma, ready for the lower bound, and at -1 after it, ready for the upper one.
    addShortcut(QStringLiteral("At Least n Matches"), QStringLiteral("{,}"), -2);
    addShortcut(QStringLiteral("At Most n Matches"), QStringLiteral("{,}"), -1);
    addSeparator();
    addShortcut(QStringLiteral("Capture Text"), QStringLiteral("()"), -1);
}

ReplaceStringComboBox::ReplaceStringComboBox(QWidget* parent)
    : FindComboBox(EnvironmentSettings::instance()->textEditorReplaceHistory(), parent)
{
    comboBox()->setWhatsThis(QStringLiteral(
        "Provides a space for you to specify the string of characters to replace the characters found."));
    shortcutButton()->setWhatsThis(QStringLiteral(
        "Displays a list expressions that can be used to refer to captured text in a find regular expression."));
    addShortcut(QStringLiteral("Entire Match"), QStringLiteral("\\0"), 0);
    // The label and the inserted text take the same number, so "Captured Text 3" inserts a
    // backslash and a 3.
    for (int i = 1; i <= 9; ++i)
        addShortcut(QStringLiteral("Captured Text %1").arg(i), QStringLiteral("\\%1").arg(i), 0);
}
