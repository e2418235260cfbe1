// The find dialog over a searchable window, the confirmation question and the path-list editor.
#include "ide/options/finddialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include "core/settings/environment_settings.h"
#include "ide/frame/base/findinterface.h"
#include "ide/options/confirmdialog.h"
#include "ide/options/pathlistedit.h"
#include "ide/options/propertyactions.h"
#include "testsupport/guitest.h"

namespace {

// A searchable text: records each request.
class SearchableText : public FindInterface {
public:
    explicit SearchableText(QString text) : text(std::move(text)) {}
    bool find(const QRegularExpression& e, bool up, bool whole) override
    {
        requests << QStringLiteral("%1 %2 %3").arg(e.pattern()).arg(up).arg(whole);
        return e.match(text).hasMatch();
    }
    QString text;
    QStringList requests;
};

class Dialogs : public ::testing::Test {
protected:
    guitest::SettingsFile settings;
};

TEST_F(Dialogs, FindSearchesWithTheOptionsAndRecordsWhatIsFound)
{
    SearchableText target(QStringLiteral("int main(void)"));
    FindDialog dialog(&target);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find"));
    EXPECT_FALSE(dialog.findNextButton()->isEnabled());  // empty text: impossible
    EXPECT_EQ(dialog.findChildren<PropertyCheckBox*>().size(), 4);
    dialog.show();
    QTest::keyClicks(dialog.findText(), QStringLiteral("main("));
    EXPECT_TRUE(dialog.findNextButton()->isEnabled());
    settings->textEditorFindSearchUp()->setValue(true);
    QTest::mouseClick(dialog.findNextButton(), Qt::LeftButton);
    ASSERT_EQ(target.requests.size(), 1);
    EXPECT_EQ(target.requests[0], QStringLiteral("main\\( 1 0"));  // taken literally
    EXPECT_EQ(settings->textEditorFindHistory()->stringListValue().first(), QStringLiteral("main("));
    EXPECT_TRUE(dialog.isVisible());

    // A regular expression that does not match: told in a message box; the dialog stays.
    settings->textEditorFindUseRegExp()->setValue(true);
    dialog.findText()->setEditText(QStringLiteral("ma+x"));
    QString told;
    guitest::whenModal(
        [&](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    told = l->text();
            qobject_cast<QDialog*>(w)->accept();
        },
        &dialog);
    QTest::mouseClick(dialog.findNextButton(), Qt::LeftButton);
    EXPECT_EQ(told, QStringLiteral("Cannot find the string \"ma+x\""));
    EXPECT_EQ(target.requests.last(), QStringLiteral("ma+x 1 0"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(settings->textEditorFindHistory()->stringListValue().first(), QStringLiteral("main("));
}

TEST_F(Dialogs, ConfirmationThatCanBeSwitchedOff)
{
    PropertyClass def(QStringLiteral("Text Editor/Confirm Something"), PropertyClass::Boolean, QStringLiteral("c"),
                      QStringLiteral("Confirm"), QStringLiteral("d"), QStringLiteral("Yes"));
    SimplePropertyValue option(&def, QStringLiteral("No"));
    EXPECT_TRUE(ConfirmDialog::confirm(QStringLiteral("c"), QStringLiteral("Reload?"), &option));  // off: Yes at once

    option.setValueText(QStringLiteral("Yes"));
    bool boxShown = false;
    guitest::whenModal([&](QWidget* w) {
        auto* check = w->findChild<QCheckBox*>();
        boxShown = check && check->isChecked();
        EXPECT_EQ(check ? check->text() : QString(), QStringLiteral("Display this warning next time"));
        EXPECT_EQ(w->width(), 300);
        check->click();  // unchecked: stored at once
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&No"))
                b->click();
    });
    EXPECT_FALSE(ConfirmDialog::confirm(QStringLiteral("Reload"), QStringLiteral("Reload?"), &option));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(option.valueText(), QStringLiteral("No"));
    EXPECT_TRUE(ConfirmDialog::confirm(QStringLiteral("Reload"), QStringLiteral("Reload?"), &option));

    bool noBox = false;
    guitest::whenModal([&](QWidget* w) {
        noBox = w->findChild<QCheckBox*>() == nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Yes"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_TRUE(ConfirmDialog::confirm(QStringLiteral("c"), QStringLiteral("Sure?"), nullptr));
    EXPECT_TRUE(noBox);
}

class PathList : public ::testing::Test {
protected:
    void place(int line)
    {
        QTextCursor c(edit.editor()->document()->findBlockByNumber(line));
        edit.editor()->setTextCursor(c);
    }
    void click(const char* button) { edit.findChild<QToolButton*>(QString::fromLatin1(button))->click(); }
    QPathListEdit edit;
};

TEST_F(PathList, PathsAndLineMoves)
{
    edit.editor()->setPlainText(QStringLiteral("a\n\nb\n"));
    EXPECT_EQ(edit.paths(), (QStringList{"a", "b"}));
    edit.setPaths({"one", "two", "three"});
    place(2);  // the last path, without a line break after it
    click("Move to Top");
    EXPECT_EQ(edit.paths(), (QStringList{"three", "one", "two"}));
    EXPECT_EQ(edit.editor()->textCursor().selectedText(), QStringLiteral("three\u2029"));
    place(0);
    click("Move Up");  // the first line: nothing
    EXPECT_EQ(edit.paths(), (QStringList{"three", "one", "two"}));
    place(2);
    click("Move Down");  // the last path: nothing
    EXPECT_EQ(edit.paths(), (QStringList{"three", "one", "two"}));
    place(0);
    click("Move Down");
    EXPECT_EQ(edit.paths(), (QStringList{"one", "three", "two"}));
    click("Move to Bottom");
    EXPECT_EQ(edit.paths(), (QStringList{"one", "two", "three"}));
    place(1);
    click("Move Up");
    EXPECT_EQ(edit.paths(), (QStringList{"two", "one", "three"}));
    click("Delete");
    EXPECT_EQ(edit.paths(), (QStringList{"one", "three"}));
    edit.setLabelText(QStringLiteral("&Paths:"));
    EXPECT_EQ(edit.findChild<QLabel*>()->buddy(), edit.editor());
}

}  // namespace
