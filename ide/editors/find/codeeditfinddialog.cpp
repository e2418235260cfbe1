/*
 * Runs the Find and Replace dialog of a CodeEdit: it gathers the texts, the options and the scope,
 * and sends argument-free signals for the search itself. One flag, expanded, decides between the
 * short Find form and the full Replace form, and applyReplaceMode() brings the widgets in line
 * with it. Changes of text, scope or form lead to searchStringChanged(), which picks the default
 * button and then enables the buttons that make sense. The action buttons store the texts in the
 * history before their signal goes out, so a receiver finds them there.
 */
#include "ide/editors/find/codeeditfinddialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/options/propertyactions.h"

namespace {

// The editor is both the target of the search and the parent, so the dialog goes with it at the
// latest.
QDialog* makeDialog(CodeEdit* editor, bool replaceMode)
{
    return new CodeEditFindDialog(editor, replaceMode, editor, "find-dialog", true,
                                  Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint);
}

QPushButton* pushButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Inside a dialog a push button is auto-default, and would become the default as soon as it
    // takes focus. That would override the choice made in searchStringChanged().
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Hands CodeEdit the function that builds the dialog, so the editor can open it without naming
// this class.
void CodeEditFindDialog::install() { CodeEdit::setFindDialogFactory(&makeDialog); }

CodeEditFindDialog::CodeEditFindDialog(CodeEdit* editor, bool replaceMode, QWidget* parent, const char* name,
                                       bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), editor(editor), expanded(replaceMode)
{
    setObjectName(QLatin1String(name));
    setModal(modal);
    setFocusPolicy(Qt::StrongFocus);
    EnvironmentSettings* settings = EnvironmentSettings::instance();

    // The texts.
    findText = new FindStringComboBox(this);
    replaceText = new ReplaceStringComboBox(this);
    findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setObjectName(QStringLiteral("find-dialog-find-label"));
    // The buddy makes the label's mnemonic move the focus to the combo box.
    findLabel->setBuddy(findText);
    replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setObjectName(QStringLiteral("find-dialog-replace-label"));
    replaceLabel->setBuddy(replaceText);
    auto* texts = new QGridLayout;
    texts->setSpacing(4);
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(findText, 0, 1);
    texts->addWidget(replaceLabel, 1, 0);
    texts->addWidget(replaceText, 1, 1);
    texts->setColumnStretch(1, 1);

    // The options and the scope.
    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    // The four check boxes work on properties of the environment settings. The dialog keeps no
    // copy of them, and its signals do not carry them.
    options->addWidget(new PropertyCheckBox(settings->textEditorFindMatchWholeWord(),
                                            QStringLiteral("Match &whole word only"), this));
    options->addWidget(new PropertyCheckBox(settings->textEditorFindMatchCase(), QStringLiteral("Match &case"), this));
    options->addWidget(
        new PropertyCheckBox(settings->textEditorFindUseRegExp(), QStringLiteral("Regular &expression"), this));
    options->addWidget(new PropertyCheckBox(settings->textEditorFindSearchUp(), QStringLiteral("Search &up"), this));
    options->addStretch(1);
    auto* group = new QGroupBox(QStringLiteral("Search in"), this);
    group->setObjectName(QStringLiteral("find-dialog-replace-in-group"));
    auto* groupLayout = new QVBoxLayout(group);
    selectionButton = new QRadioButton(QStringLiteral("&Selection"), group);
    wholeFileButton = new QRadioButton(QStringLiteral("Wh&ole file"), group);
    groupLayout->addWidget(selectionButton);
    groupLayout->addWidget(wholeFileButton);
    groupLayout->addStretch(1);
    scope = new QButtonGroup(this);
    scope->addButton(selectionButton, 0);
    scope->addButton(wholeFileButton, 1);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(10);
    choices->addLayout(options);
    choices->addWidget(group);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addLayout(texts);
    left->addLayout(choices);
    left->addStretch(1);

    // The buttons.
    findNextButton = pushButton(QStringLiteral("&Find Next"), "find-dialog-find", this);
    findNextButton->setDefault(true);
    replaceButton = pushButton(QStringLiteral("&Replace"), "find-dialog-replace", this);
    // Shares its mnemonic with the Replace button; the two do not clash because applyReplaceMode()
    // shows one and hides the other.
    expandButton = pushButton(QStringLiteral("&Replace  >>"), "find-dialog-expand-replace", this);
    replaceAllButton = pushButton(QStringLiteral("Replace &All"), "find-dialog-replace-all", this);
    markAllButton = pushButton(QStringLiteral("&Mark All"), "Mark All", this);
    closeButton = pushButton(QStringLiteral("Clo&se"), "find-dialog-close", this);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {findNextButton, replaceButton, expandButton, replaceAllButton, markAllButton, closeButton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(7, 7, 7, 7);
    all->setSpacing(10);
    all->addLayout(left, 1);
    all->addLayout(buttons);

    // 1. The replace controls start hidden.
    replaceLabel->hide();
    replaceText->hide();
    replaceButton->hide();
    replaceAllButton->hide();

    // 2. The buttons and the text.
    connect(findNextButton, &QPushButton::clicked, this, &CodeEditFindDialog::findClicked);
    connect(replaceButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceClicked);
    connect(expandButton, &QPushButton::clicked, this, &CodeEditFindDialog::toggleExpand);
    connect(replaceAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceAllClicked);
    // The history first: the editor's Mark All reads its text from there.
    connect(markAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::appendHistory);
    connect(markAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::markAllClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Runs as the text changes, so the buttons follow each edit.
    connect(findText, &FindComboBox::textChanged, this, &CodeEditFindDialog::searchStringChanged);
    // idClicked is sent for clicks by the user, not for setChecked(), so the choice made below
    // needs its own update().
    connect(scope, &QButtonGroup::idClicked, this, &CodeEditFindDialog::modeChanged);

    // 3. The scope: the selection only for a replace over several lines.
    const bool severalLines = editor && editor->hasSelection() &&
                              editor->selectionRange().anchorLine != editor->selectionRange().endLine;
    if (severalLines && replaceMode) {
        selectionButton->setChecked(true);
    } else {
        // Nothing enables this button again, so a dialog opened as Find stays with the whole file
        // even after it is expanded.
        selectionButton->setEnabled(false);
        wholeFileButton->setChecked(true);
    }
    // 4.
    update();
    // 5. The word at the caret, unless the selection spans lines.
    if (editor && !severalLines) {
        const QString word = editor->selectedWord();
        // Without a word the combo box keeps the text it has. The buttons are brought up to date
        // for either text in the last step.
        if (!word.isEmpty())
            findText->setCurrentText(word);
    }
    // 6.
    applyReplaceMode();
}

// The radio button is the one place where the scope is kept.
bool CodeEditFindDialog::searchInSelection() const { return selectionButton->isChecked(); }

void CodeEditFindDialog::focusFindText() { findText->setFocus(Qt::OtherFocusReason); }

// Must follow each change of expanded. It can be repeated without harm, since it sets every widget
// from the flag and flips nothing.
void CodeEditFindDialog::applyReplaceMode()
{
    setWindowTitle(expanded ? QStringLiteral("Replace") : QStringLiteral("Find"));
    expandButton->setVisible(!expanded);
    replaceButton->setVisible(expanded);
    replaceLabel->setVisible(expanded);
    replaceText->setVisible(expanded);
    replaceAllButton->setVisible(expanded);
    // The default button depends on expanded too, so it has to be chosen again.
    update();
    // Lets the layout take in the widgets just shown or hidden. Resized before that, the dialog
    // would be held to the smallest size of its former shape and keep blank space after shrinking.
    QApplication::processEvents();
    // The smallest size the layout allows.
    resize(1, 1);
}

// Sets the form outright, unlike toggleExpand(), so calling it on an expanded dialog leaves it
// expanded.
void CodeEditFindDialog::expandReplace()
{
    expanded = true;
    applyReplaceMode();
}

void CodeEditFindDialog::contractReplace()
{
    expanded = false;
    applyReplaceMode();
}

// The button that calls this is visible in the short form alone, so a click on it expands.
void CodeEditFindDialog::toggleExpand()
{
    guarded("CodeEditFindDialog::toggleExpand", [this] {
        expanded = !expanded;
        applyReplaceMode();
    });
}

// Hides QWidget::update(): called on this class it refreshes the buttons and schedules no repaint.
void CodeEditFindDialog::update() { searchStringChanged(findText->currentText()); }

void CodeEditFindDialog::modeChanged(int) { update(); }

// The argument is ignored and the text read again from the combo box, so callers without a new
// text can use it as well. Without an editor the buttons stay as they are.
void CodeEditFindDialog::searchStringChanged(const QString&)
{
    if (!editor)
        return;
    // Find Next is disabled while the scope is the selection, so Enter has to go elsewhere: to
    // Replace All in the full form, to Mark All in the short one.
    if (searchInSelection())
        (expanded ? replaceAllButton : markAllButton)->setDefault(true);
    else
        findNextButton->setDefault(true);
    updateButtons();
}

// With a text, a read-only editor and the whole file, Find Next and Mark All are enabled and the
// three replace buttons are not. With an editable selection, Replace All and Mark All are enabled,
// but the single steps Find Next and Replace are not. An empty text disables all six but Close.
void CodeEditFindDialog::updateButtons()
{
    const bool text = !findText->currentText().isEmpty();
    const bool editable = editor && editor->canEdit();
    if (searchInSelection()) {
        findNextButton->setEnabled(false);
        replaceButton->setEnabled(false);
    } else {
        findNextButton->setEnabled(text);
        replaceButton->setEnabled(text && editable);
    }
    replaceAllButton->setEnabled(text && editable);
    expandButton->setEnabled(text && editable);
    markAllButton->setEnabled(text);
}

// Stores both texts, even for a plain find in which the replacement is hidden.
void CodeEditFindDialog::appendHistory()
{
    findText->commit();
    replaceText->commit();
}

void CodeEditFindDialog::findClicked()
{
    guarded("CodeEditFindDialog::findClicked", [this] {
        appendHistory();
        update();
        // Sent last, after the history and the buttons are up to date, since the receiver may act
        // on either at once.
        Q_EMIT find();
    });
}

void CodeEditFindDialog::replaceClicked()
{
    guarded("CodeEditFindDialog::replaceClicked", [this] {
        appendHistory();
        update();
        Q_EMIT replace();
    });
}

void CodeEditFindDialog::replaceAllClicked()
{
    guarded("CodeEditFindDialog::replaceAllClicked", [this] {
        appendHistory();
        update();
        Q_EMIT replaceAll();
    });
}

// Does not store the history itself, unlike its neighbours: the button's earlier connection to
// appendHistory() has already run, as slots are called in the order they were connected.
void CodeEditFindDialog::markAllClicked()
{
    guarded("CodeEditFindDialog::markAllClicked", [this] {
        update();
        Q_EMIT markAll();
    });
}
