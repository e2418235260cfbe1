// Acceptors: each shows its setting when made and writes the widget's state only on accept().
#include "ide/options/acceptors.h"

#include <QFileDialog>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "core/settings/environment_settings.h"
#include "ide/options/fontcombo.h"
#include "testsupport/guitest.h"

namespace {

class Acceptors : public ::testing::Test {
protected:
    PropertyValue* option(const char* key) { return settings->findOption(QString::fromUtf8(key)); }
    guitest::SettingsFile settings;
    QWidget page;
};

TEST_F(Acceptors, CheckBoxWritesTheChoiceForItsState)
{
    PropertyValue* hscroll = option("Text Editor/HScroll Bar");  // choices "Hide", "Show"
    BooleanCheckBoxPropertyAcceptor box(&page, hscroll);
    EXPECT_EQ(box.text(), QStringLiteral("Horizontal scroll bar"));
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(box.whatsThis(), hscroll->definition()->description());
    box.setChecked(false);
    EXPECT_EQ(hscroll->valueText(), QStringLiteral("Show"));  // nothing before accept()
    EXPECT_TRUE(box.isModified());
    box.accept();
    EXPECT_EQ(hscroll->valueText(), QStringLiteral("Hide"));
    box.setChecked(true);
    box.accept();
    EXPECT_EQ(hscroll->valueText(), QStringLiteral("Show"));
    BooleanCheckBoxPropertyAcceptor none(&page, hscroll);
    none.value = nullptr;
    none.accept();  // tolerated
}

TEST_F(Acceptors, ComboOverAForeignTextShowsAndWritesTheFirstChoice)
{
    PropertyValue* mode = option("Environment/Error Display Mode");
    mode->setValueText(QStringLiteral("no such choice"));
    StringComboBoxPropertyAcceptor combo(&page, mode);
    const QStringList choices = mode->definition()->choices();
    EXPECT_EQ(combo.count(), choices.size());
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(combo.isEditable());
    combo.accept();
    EXPECT_EQ(mode->valueText(), choices.first());
    mode->setValueText(choices.last());
    StringComboBoxPropertyAcceptor again(&page, mode);
    EXPECT_EQ(again.currentText(), choices.last());
}

TEST_F(Acceptors, StringListDropsEmptyLines)
{
    PropertyValue* keywords = option("Environment/Macros/Global Macros");
    StringListEditPropertyAcceptor edit(&page, keywords);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    edit.setPlainText(QStringLiteral("a\n\nb"));
    edit.accept();
    EXPECT_EQ(keywords->stringListValue(), (QStringList{"a", "b"}));
    StringListEditPropertyAcceptor shown(&page, keywords);
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(Acceptors, SpinBoxRangeAndSpecialText)
{
    PropertyClass def(QStringLiteral("x/Spin"), PropertyClass::IntegerRange, 0, 9, QStringLiteral("c"),
                      QStringLiteral("Spin"), QStringLiteral("d"), 0);
    def.setSpecialValueText(QStringLiteral("Off"));
    SimplePropertyValue v(&def, QStringLiteral("0"));
    IntegerSpinBoxPropertyAcceptor spin(&page, &v);
    EXPECT_EQ(spin.minimum(), 0);
    EXPECT_EQ(spin.maximum(), 9);
    EXPECT_EQ(spin.text(), QStringLiteral("Off"));
    spin.setValue(7);
    spin.accept();
    EXPECT_EQ(v.valueText(), QStringLiteral("7"));
}

TEST_F(Acceptors, FontComboShowsFamilyAndSize)
{
    PropertyValue* font = option("Text Editor/Font");
    FontComboPropertyAcceptor edit(&page, font);
    // The stored default "Courier New,courier" is kept as its family list.
    EXPECT_EQ(edit.combo()->currentText(), QStringLiteral("Courier New"));
    font->setValue(QFont(QStringLiteral("Courier New"), 10));
    FontComboPropertyAcceptor ten(&page, font);
    EXPECT_EQ(ten.combo()->currentText(), QStringLiteral("Courier New"));
    EXPECT_EQ(ten.sizeBox()->value(), 10);
    EXPECT_EQ(ten.sizeBox()->text(), QStringLiteral("10 pt"));
    EXPECT_EQ(ten.sizeBox()->minimum(), 6);
    EXPECT_EQ(ten.sizeBox()->maximum(), 36);
    const QString before = font->valueText();
    ten.accept();
    QFont written = font->fontValue(QFont());
    EXPECT_EQ(written.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(written.pointSize(), 10);
    EXPECT_FALSE(written.italic());
    EXPECT_EQ(font->valueText(), before);
}

TEST_F(Acceptors, RadioGroupWritesTheCheckedButton)
{
    PropertyValue* orientation = option("Environment/Printing/Orientation");
    StringRadioButtonGroupPropertyAcceptor group(&page, orientation, false);
    EXPECT_EQ(group.title(), orientation->definition()->name());
    const QList<QAbstractButton*> buttons = group.buttons()->buttons();
    ASSERT_EQ(buttons.size(), orientation->definition()->choices().size());
    for (QAbstractButton* b : buttons)
        EXPECT_EQ(b->isChecked(), b->text() == orientation->valueText());
    buttons.last()->click();
    group.accept();
    EXPECT_EQ(orientation->valueText(), buttons.last()->text());
    orientation->setValueText(QStringLiteral("Sideways"));
    StringRadioButtonGroupPropertyAcceptor none(&page, orientation, true);
    EXPECT_EQ(none.buttons()->checkedButton(), nullptr);
    none.accept();  // nothing checked: nothing written
    EXPECT_EQ(orientation->valueText(), QStringLiteral("Sideways"));
}

TEST_F(Acceptors, PasswordsShowMaskedAndAnUnchangedMaskKeepsThem)
{
    PropertyValue* root = option("Environment/Source Code Control/CVSRoot");
    root->setValueText(QStringLiteral(":pserver:bob:s3cret@cvs.example.org:/cvs"));
    const struct {
        const char* edited;
        const char* stored;
    } cases[] = {
        {nullptr, ":pserver:bob:s3cret@cvs.example.org:/cvs"},                              // untouched
        {":pserver:bob:****@cvs2.example.org:/cvs", ":pserver:bob:s3cret@cvs2.example.org:/cvs"},  // host only
        {":pserver:bob:n3w@cvs2.example.org:/cvs", ":pserver:bob:n3w@cvs2.example.org:/cvs"},      // new password
        {":pserver:ann@cvs.example.org:/cvs", ":pserver:ann@cvs.example.org:/cvs"},                // none
    };
    for (const auto& c : cases) {
        StringLineEditPropertyAcceptor edit(&page, root);
        EXPECT_FALSE(edit.text().contains(QStringLiteral("s3cret")));
        EXPECT_FALSE(edit.text().contains(QStringLiteral("n3w")));
        if (c.edited)
            edit.setText(QString::fromUtf8(c.edited));
        edit.accept();
        EXPECT_EQ(root->valueText(), QString::fromUtf8(c.stored));
    }
    StringLineEditPropertyAcceptor shown(&page, root);
    EXPECT_EQ(shown.text(), QStringLiteral(":pserver:ann@cvs.example.org:/cvs"));
    root->setValueText(QStringLiteral(":pserver:bob:s3cret@h:/cvs"));
    StringLineEditPropertyAcceptor masked(&page, root);
    EXPECT_EQ(masked.text(), QStringLiteral(":pserver:bob:****@h:/cvs"));
    // An ordinary text setting keeps asterisks as they are.
    PropertyValue* server = option("Environment/Source Code Control/SOSServer");
    StringLineEditPropertyAcceptor plain(&page, server);
    plain.setText(QStringLiteral("a:****@b"));
    plain.accept();
    EXPECT_EQ(server->valueText(), QStringLiteral("a:****@b"));
}

TEST_F(Acceptors, PathEditBrowseCancelledAndEnabling)
{
    PropertyValue* dir = option("Environment/Projects/Solution Directory");
    const QString before = dir->valueText();
    PathEditPropertyAcceptor path(true, false, QString(), QStringLiteral("Pick"), &page, dir);
    EXPECT_EQ(path.lineEdit()->text(), before);
    EXPECT_EQ(path.openButton(), nullptr);
    QString caption;
    guitest::whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    path.browse();
    EXPECT_EQ(caption, QStringLiteral("Pick"));
    EXPECT_EQ(path.lineEdit()->text(), before);
    path.accept();
    EXPECT_EQ(dir->valueText(), before);
    path.setEnabled(false);
    EXPECT_FALSE(path.lineEdit()->isEnabled());
    EXPECT_FALSE(path.browseButton()->isEnabled());
    path.setEnabled(true);
    EXPECT_TRUE(path.lineEdit()->isEnabled() && path.browseButton()->isEnabled());
    PathEditPropertyAcceptor withOpen(false, true, QStringLiteral("*.xml"), QStringLiteral("c"), &page, dir);
    ASSERT_NE(withOpen.openButton(), nullptr);
    withOpen.setEnabled(false);
    EXPECT_FALSE(withOpen.openButton()->isEnabled());
}

TEST_F(Acceptors, CheckListItem)
{
    QTreeWidget view;
    auto* root = new QTreeWidgetItem(&view, QStringList{"Toolbars"});
    PropertyValue* large = option("Environment/Large Icons");
    auto* item = new BooleanCheckListItemPropertyAcceptor(root, QStringLiteral("Build"), large);
    EXPECT_EQ(item->text(0), QStringLiteral("Build"));
    EXPECT_EQ(item->checkState(0), large->boolValue() ? Qt::Checked : Qt::Unchecked);
    item->setCheckState(0, large->boolValue() ? Qt::Unchecked : Qt::Checked);
    EXPECT_TRUE(item->isModified());
    const bool want = !large->boolValue();
    item->accept();
    EXPECT_EQ(large->boolValue(), want);
}

}  // namespace
