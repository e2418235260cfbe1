// The editor pages: language settings, code templates (which edit only their rows until OK) and
// the colour scheme (written on every OK).
#include "ide/options/editorpages.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include "core/qt/escapedlist.h"
#include "core/settings/environment_settings.h"
#include "ide/editors/base/expansioneditor.h"
#include "ide/editors/base/languages.h"
#include "ide/editors/source/sourceexpansioneditor.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/editors/text/colourisers.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/options/colorwidgets.h"
#include "testsupport/guitest.h"

namespace {

class EditorPages : public ::testing::Test {
protected:
    // The page's expansion editor as the IDE installs it.
    EditorPages() { installSourceExpansionEditor(); }
    ~EditorPages() override { setExpansionEditorFactory({}); }
    PropertyValue* templates() { return settings->textEditorCodeTemplates(); }
    QStringList keysShown(EditorCodeTemplateOptions& page)
    {
        QStringList out;
        for (const CodeTemplateRow& r : page.rows())
            out << r.keySequence;
        return out;
    }
    guitest::SettingsFile settings;
};

TEST(CodeTemplateTexts, TriplesReadWithinTheList)
{
    EXPECT_EQ(readCodeTemplates({"a", "b", "c", "d", "e", "f"}),
              (QList<CodeTemplateRow>{{"a", "b", "c"}, {"d", "e", "f"}}));
    for (int n = 0; n < 12; ++n) {
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QString::number(i);
        EXPECT_EQ(readCodeTemplates(texts).size(), n / 3) << n;
    }
    // What is written reads back as the same rows, even with texts that are empty.
    const QList<CodeTemplateRow> rows{{"k", "", "x"}, {"", "", ""}, {"m", "d", ""}, {"", "only", "y"}};
    const QList<CodeTemplateRow> back = readCodeTemplates(splitEscapedList(joinEscapedList(writeCodeTemplates(rows))));
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0], (CodeTemplateRow{"k", " ", "x"}));
    EXPECT_EQ(back[1], (CodeTemplateRow{"m", "d", "|"}));
    EXPECT_EQ(back[2], (CodeTemplateRow{" ", "only", "y"}));
}

TEST_F(EditorPages, LanguagePageEditsItsLanguagesSettings)
{
    EditorLanguageOptions page(nullptr, QStringLiteral("C/C++"));
    EXPECT_EQ(page.objectName(), QStringLiteral("#Text Editor/Indent"));
    page.initialize();
    QStringList keys;
    for (auto* a : page.findChildren<QWidget*>())
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(a))
            keys << acceptor->value->definition()->key();
    EXPECT_EQ(keys.size(), 9);
    EXPECT_TRUE(keys.contains(QStringLiteral("Text Editor/Indent/C/C++/Tab Size")));
    const auto headings = page.findChildren<QLabel*>();
    bool found = false;
    for (QLabel* l : headings)
        found |= l->text() == QStringLiteral("Tabs and guides for C/C++ files");
    EXPECT_TRUE(found);
    EditorLanguageOptions fallback(nullptr, QStringLiteral("Default"));
    fallback.initialize();
    found = false;
    for (QLabel* l : fallback.findChildren<QLabel*>())
        found |= l->text() == QStringLiteral("Default tabs and guides");
    EXPECT_TRUE(found);
}

TEST_F(EditorPages, TemplatesShowInKeyOrderAndAreWrittenSorted)
{
    templates()->setValue(QStringList{"wh", "while", "while (|)", "co", "comment", "/* | */"});
    EditorCodeTemplateOptions page(nullptr);
    page.accept();  // never built: nothing written
    EXPECT_EQ(templates()->stringListValue().first(), QStringLiteral("wh"));
    page.initialize();
    EXPECT_EQ(keysShown(page), (QStringList{"co", "wh"}));
    EXPECT_FALSE(page.isModified());
    page.accept();
    EXPECT_EQ(templates()->stringListValue(),
              (QStringList{"co", "comment", "/* | */", "wh", "while", "while (|)"}));
}

TEST_F(EditorPages, AnEditedExpansionIsTheRowsOwn)
{
    templates()->setValue(QStringList{"a", "first", "A", "b", "second", "B"});
    EditorCodeTemplateOptions page(nullptr);
    page.initialize();
    VarnelListView* list = page.templateList();
    // The source editor with the C colours.
    auto* code = qobject_cast<VarnelCodeEdit*>(page.expansionEditor()->widget());
    ASSERT_NE(code, nullptr);
    EXPECT_NE(dynamic_cast<CodeEditCParser*>(code->parser()), nullptr);
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("A"));
    QTest::keyClick(code, Qt::Key_End);  // a caret move changes nothing
    EXPECT_FALSE(page.isModified());
    QTest::keyClicks(page.expansionEditor()->widget(), QStringLiteral("x"));
    EXPECT_TRUE(page.isModified());
    const QString edited = page.expansionEditor()->text();
    EXPECT_NE(edited, QStringLiteral("A"));
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("B"));
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(page.expansionEditor()->text(), edited);  // the row's own text, not the stored one
    EXPECT_EQ(templates()->stringListValue()[2], QStringLiteral("A"));  // not yet written
    page.accept();
    EXPECT_EQ(templates()->stringListValue()[2], edited);
}

TEST_F(EditorPages, DeleteRemovesTheRowOnlyAndNothingBeforeOk)
{
    const QStringList stored{"a", "first", "A", "b", "second", "B"};
    templates()->setValue(stored);
    const QByteArray file = settings.bytes();
    {
        EditorCodeTemplateOptions page(nullptr);
        page.initialize();
        page.templateList()->setCurrentItem(page.templateList()->topLevelItem(0));
        page.deleteEntry();
        EXPECT_EQ(keysShown(page), QStringList{"b"});
        EXPECT_EQ(page.templateList()->currentItem(), page.templateList()->topLevelItem(0));
        EXPECT_EQ(page.expansionEditor()->text(), QStringLiteral("B"));
        page.deleteEntry();
        EXPECT_TRUE(page.expansionEditor()->text().isEmpty());
        page.deleteEntry();  // nothing left: nothing happens
    }  // closed without OK
    EXPECT_EQ(templates()->stringListValue(), stored);
    EXPECT_EQ(settings.bytes(), file);
    EditorCodeTemplateOptions again(nullptr);
    again.initialize();
    again.templateList()->setCurrentItem(again.templateList()->topLevelItem(1));
    again.deleteEntry();
    again.accept();
    EXPECT_EQ(templates()->stringListValue(), (QStringList{"a", "first", "A"}));
}

TEST_F(EditorPages, NewRows)
{
    templates()->setValue(QStringList{"a", "first", "A"});
    EditorCodeTemplateOptions page(nullptr);
    page.initialize();
    page.newEntry();
    EXPECT_EQ(page.templateList()->topLevelItemCount(), 2);
    EXPECT_TRUE(page.templateList()->currentItem()->text(0).isEmpty());
    EXPECT_TRUE(page.isModified());
    page.accept();  // a row never filled in leaves nothing
    EXPECT_EQ(templates()->stringListValue(), (QStringList{"a", "first", "A"}));
    page.templateList()->currentItem()->setText(0, QStringLiteral("n"));
    page.templateList()->currentItem()->setText(2, QStringLiteral("new"));
    page.accept();
    EXPECT_EQ(readCodeTemplates(templates()->stringListValue()),
              (QList<CodeTemplateRow>{{"a", "first", "A"}, {"n", " ", "new"}}));
}

TEST_F(EditorPages, ColourSchemeEditsAndBaseSchemes)
{
    EditorColorSchemeOptions untouched(nullptr);
    untouched.accept();  // never shown: the scheme read at construction is written back
    EXPECT_EQ(settings->textEditorColorScheme()->stringListValue(), builtInColorSchemes().first().toStringList());

    EditorColorSchemeOptions page(nullptr);
    page.initialize();
    EXPECT_EQ(page.schemeCombo()->count(), 8);
    EXPECT_EQ(page.elementList()->count(), 9);
    EXPECT_EQ(page.selectionButton()->color(), QColor(0xd0, 0xd0, 0xd0));
    page.selectElement(3);  // Keyword: bold in the standard scheme
    EXPECT_EQ(page.elementList()->currentRow(), 3);
    EXPECT_TRUE(page.boldButton()->isChecked());
    EXPECT_FALSE(page.italicButton()->isChecked());
    EXPECT_EQ(page.foregroundButton()->color(), QColor(0, 0, 0x80));
    page.italicButton()->click();
    page.foregroundButton()->setColor(QColor(1, 2, 3));
    EXPECT_EQ(page.editedScheme().styles[3].fontStyle, CodeEditColorScheme::Bold | CodeEditColorScheme::Italic);
    EXPECT_EQ(page.editedScheme().styles[3].foreground, QColor(1, 2, 3));
    EXPECT_TRUE(page.isModified());
    page.selectElement(2);
    page.selectElement(3);
    EXPECT_TRUE(page.italicButton()->isChecked());
    // A base scheme discards the edits.
    page.selectColorScheme(7);
    EXPECT_EQ(page.editedScheme(), builtInColorSchemes()[7]);
    EXPECT_EQ(page.backgroundButton()->color(), QColor(0, 0, 0));
    EXPECT_FALSE(page.italicButton()->isChecked());
    page.accept();
    EXPECT_EQ(CodeEditColorScheme::fromString(settings->textEditorColorScheme()->stringListValue()).name,
              QStringLiteral("DEC VT100"));
    // The combo shows the stored scheme's name.
    EditorColorSchemeOptions reopened(nullptr);
    reopened.initialize();
    EXPECT_EQ(reopened.schemeCombo()->currentText(), QStringLiteral("DEC VT100"));
}

}  // namespace
