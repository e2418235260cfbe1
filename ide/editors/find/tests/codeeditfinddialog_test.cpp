// The code editor's find dialog: which buttons it enables, which scope it chooses from the editor's
// selection, the text it takes from the editor, its two modes, its bound options, and the searches
// the editor runs from its buttons when it opens the dialog with find() and replace().
#include "ide/editors/find/codeeditfinddialog.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/options/propertyactions.h"
#include "testsupport/guitest.h"

namespace {

QPushButton* button(QWidget* d, const char* name) { return d->findChild<QPushButton*>(QLatin1String(name)); }

QRadioButton* radio(QWidget* d, const char* text)
{
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
        if (r->text() == QLatin1String(text))
            return r;
    return nullptr;
}

// The enabled state of the five search buttons, in the order Find Next, Replace, Replace >>,
// Replace All, Mark All.
QList<bool> enabled(QWidget* d)
{
    QList<bool> out;
    for (const char* name : {"find-dialog-find", "find-dialog-replace", "find-dialog-expand-replace",
                             "find-dialog-replace-all", "Mark All"})
        out << button(d, name)->isEnabled();
    return out;
}

class FindDialogTest : public ::testing::Test {
protected:
    FindDialogTest() { CodeEditFindDialog::install(); }
    ~FindDialogTest() override { CodeEdit::setFindDialogFactory(nullptr); }

    std::unique_ptr<CodeEditFindDialog> open(bool replace)
    {
        return std::make_unique<CodeEditFindDialog>(&e, replace, nullptr, "find-dialog", true, Qt::Dialog);
    }
    void type(CodeEditFindDialog& d, const QString& text)
    {
        QLineEdit* edit = d.findCombo()->comboBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    guitest::SettingsFile settings;
    TestEdit e;
};

TEST_F(FindDialogTest, ButtonsFollowTheTextAndWhetherTheEditorMayChange)
{
    setMarked(e, "one two|\nthree");
    e.clearSelection();
    auto d = open(false);
    type(*d, QString());
    EXPECT_EQ(enabled(d.get()), (QList<bool>{false, false, false, false, false}));
    EXPECT_TRUE(button(d.get(), "find-dialog-close")->isEnabled());
    type(*d, "o");
    EXPECT_EQ(enabled(d.get()), (QList<bool>{true, true, true, true, true}));
    e.setDocumentState(Edit::ReadOnlyFile, true);
    e.editOptions().editReadOnly = false;
    d->update();
    EXPECT_EQ(enabled(d.get()), (QList<bool>{true, false, false, false, true}));
}

TEST_F(FindDialogTest, TheScopeAndTheTextComeFromTheSelection)
{
    // A selection over lines 3 to 7: Replace searches it, and leaves the text alone.
    setMarked(e, "a\nb\n«c\nd\ne\nf\ng»|\nh");
    settings->textEditorFindHistory()->setValue(QStringList{"old"});
    auto replace = open(true);
    EXPECT_TRUE(replace->searchInSelection());
    EXPECT_EQ(replace->findCombo()->currentText(), "old");
    EXPECT_FALSE(button(replace.get(), "find-dialog-find")->isEnabled());  // not within a selection
    EXPECT_TRUE(button(replace.get(), "find-dialog-replace-all")->isDefault());
    auto find = open(false);
    EXPECT_FALSE(find->searchInSelection());
    EXPECT_FALSE(radio(find.get(), "&Selection")->isEnabled());
    EXPECT_TRUE(radio(find.get(), "Wh&ole file")->isChecked());
    // The word at the caret, when the selection is on one line or there is none.
    setMarked(e, "int co|unter;");
    auto word = open(false);
    EXPECT_EQ(word->findCombo()->currentText(), "counter");
    EXPECT_TRUE(button(word.get(), "find-dialog-find")->isEnabled());
}

TEST_F(FindDialogTest, ReplaceModeShowsItsControlsAndTheDialogShrinksToFit)
{
    setMarked(e, "x|");
    auto d = open(false);
    d->show();
    type(*d, "x");
    EXPECT_EQ(d->windowTitle(), "Find");
    EXPECT_FALSE(d->isReplaceShown());
    EXPECT_FALSE(d->replaceCombo()->isVisibleTo(d.get()));
    const QSize small = d->size();
    QTest::mouseClick(button(d.get(), "find-dialog-expand-replace"), Qt::LeftButton);
    EXPECT_EQ(d->windowTitle(), "Replace");
    EXPECT_TRUE(d->isReplaceShown());
    EXPECT_TRUE(d->replaceCombo()->isVisibleTo(d.get()));
    EXPECT_FALSE(button(d.get(), "find-dialog-expand-replace")->isVisibleTo(d.get()));
    EXPECT_GT(d->size().height(), small.height());
    d->contractReplace();
    EXPECT_EQ(d->windowTitle(), "Find");
    EXPECT_EQ(d->size(), small);
}

TEST_F(FindDialogTest, TheOptionsAreSettingsAtOnce)
{
    auto d = open(false);
    for (auto* box : d->findChildren<PropertyCheckBox*>())
        if (box->text() == "Match &case")
            box->click();
    EXPECT_TRUE(settings->textEditorFindMatchCase()->boolValue());
}

// The editor opens the dialog itself and searches when its buttons are pressed.
TEST_F(FindDialogTest, TheEditorSearchesFromTheDialogsButtons)
{
    setMarked(e, "|alpha beta alpha\nalpha");
    e.clearSelection();
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<CodeEditFindDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(e.findDialog(), d);
        type(*d, "beta");
        QTest::mouseClick(button(d, "find-dialog-find"), Qt::LeftButton);  // found: the dialog closes
    });
    e.find();
    EXPECT_EQ(marked(e), "alpha «beta»| alpha\nalpha");
    EXPECT_EQ(e.findDialog(), nullptr);
    EXPECT_EQ(settings->textEditorFindHistory()->stringListValue().value(0), "beta");

    // Replace All within the selected lines only.
    setMarked(e, "alpha\n«alpha alpha\nalpha»|\nalpha");
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<CodeEditFindDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->searchInSelection());
        type(*d, "alpha");
        d->replaceCombo()->setCurrentText("A");
        QTest::mouseClick(button(d, "find-dialog-replace-all"), Qt::LeftButton);
        d->reject();
    });
    e.replace();
    EXPECT_EQ(e.lines(), (QStringList{"alpha", "A A", "A", "alpha"}));
}

TEST_F(FindDialogTest, MarkAllMarksWithTheTextJustTyped)
{
    setMarked(e, "a|\nkey\nb\nkey key");
    settings->textEditorFindHistory()->setValue(QStringList{"b"});
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<CodeEditFindDialog*>(w);
        ASSERT_NE(d, nullptr);
        type(*d, "key");
        QTest::mouseClick(button(d, "Mark All"), Qt::LeftButton);
        d->reject();
    });
    e.find();
    QList<int> marked;
    for (int line = 0; line < e.lineCount(); ++line)
        if (e.document().flags(line) & CodeEdit::BookmarkFlag)
            marked << line;
    EXPECT_EQ(marked, (QList<int>{1, 3}));
}

}  // namespace
