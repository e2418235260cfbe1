// Setting-bound commands and controls: they write at once and follow later changes of the setting.
#include "ide/options/propertyactions.h"

#include <QActionGroup>
#include <QSignalSpy>
#include <QTest>

#include "core/settings/environment_settings.h"
#include "ide/options/fontcombo.h"
#include "testsupport/guitest.h"

namespace {

class Bound : public ::testing::Test {
protected:
    guitest::SettingsFile settings;
};

TEST_F(Bound, PropertyActionNormalisesAndFollowsTheSetting)
{
    EnvironmentPropertyValue* large = settings->largeIcons();
    large->setValueText(QStringLiteral("yes"));
    PropertyAction action(large, QStringLiteral("Large"), QIcon(), QStringLiteral("&Large Icons"), QKeySequence(),
                          nullptr, "largeIcons");
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(large->valueText(), QStringLiteral("Yes"));  // rewritten as its choice
    EXPECT_EQ(action.statusTip(), large->definition()->description());
    action.trigger();  // toggled from a menu: written at once
    EXPECT_EQ(large->valueText(), QStringLiteral("No"));
    large->setValueText(QStringLiteral("Yes"));  // changed elsewhere
    EXPECT_TRUE(action.isChecked());
}

TEST_F(Bound, ValueActionsOfAnExclusiveGroup)
{
    PropertyClass def(QStringLiteral("Terminal Emulator/Communications/Baud Rate"), PropertyClass::Enumeration,
                      QStringList{"9600", "19200"}, QStringLiteral("c"), QStringLiteral("Baud Rate"),
                      QStringLiteral("d"), QStringLiteral("9600"));
    EnvironmentPropertyValue* baud = settings->defineOption(std::make_unique<PropertyClass>(def), false);
    QActionGroup group(nullptr);
    group.setExclusive(true);
    PropertyValueAction slow(baud, QStringLiteral("9600"), QStringLiteral("9600"), QKeySequence(), &group, "b9600");
    PropertyValueAction fast(baud, QStringLiteral("19200"), QStringLiteral("19200"), QKeySequence(), &group, "b19200");
    group.addAction(&slow);
    group.addAction(&fast);
    EXPECT_FALSE(slow.isChecked() || fast.isChecked());  // no state of their own at first
    EXPECT_EQ(slow.text(), QStringLiteral("9600"));
    baud->setValueText(QStringLiteral("19200"));
    EXPECT_TRUE(fast.isChecked());
    EXPECT_FALSE(slow.isChecked());
    slow.trigger();
    EXPECT_EQ(baud->valueText(), QStringLiteral("9600"));
    EXPECT_FALSE(fast.isChecked());
}

TEST_F(Bound, CheckBoxWritesAndFollowsWithoutASecondWrite)
{
    EnvironmentPropertyValue* matchCase = settings->textEditorFindMatchCase();
    PropertyCheckBox box(matchCase, QStringLiteral("Match &case"));
    EXPECT_EQ(box.isChecked(), matchCase->boolValue());
    QSignalSpy written(settings.get(), &EnvironmentSettings::settingChanged);
    box.click();
    EXPECT_EQ(matchCase->boolValue(), box.isChecked());
    EXPECT_EQ(written.size(), 1);
    matchCase->setValue(!box.isChecked());  // elsewhere
    EXPECT_EQ(box.isChecked(), matchCase->boolValue());
    EXPECT_EQ(written.size(), 2);  // that one write only
}

TEST_F(Bound, HistoryComboCommits)
{
    EnvironmentPropertyValue* history = settings->textEditorFindHistory();
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("t%1").arg(i);
    history->setValue(ten);
    PropertyHistoryComboBox combo(history);
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.currentText(), QStringLiteral("t0"));
    combo.setEditText(QStringLiteral("t2"));
    combo.commit();
    EXPECT_EQ(history->stringListValue().size(), 10);
    EXPECT_EQ(history->stringListValue().first(), QStringLiteral("t2"));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("t2"));
    const QStringList before = history->stringListValue();
    combo.setEditText(QString());
    combo.commit();
    EXPECT_EQ(history->stringListValue(), before);
    combo.setEditText(QStringLiteral("new"));
    combo.commit();
    EXPECT_EQ(history->stringListValue().size(), 10);
    EXPECT_EQ(history->stringListValue().first(), QStringLiteral("new"));
    EXPECT_FALSE(history->stringListValue().contains(QStringLiteral("t9")));
}

TEST_F(Bound, FolderItemSwapsItsPixmaps)
{
    VarnelListView view;
    auto* folder = new FolderListViewItem(&view, QStringLiteral("src"));
    new FolderListViewItem(folder, QStringLiteral("child"));
    const qint64 closed = folder->icon(0).cacheKey();
    folder->setOpen(false);  // unchanged: the same picture
    EXPECT_EQ(folder->icon(0).cacheKey(), closed);
    QPixmap mine(16, 16);
    mine.fill(Qt::green);
    folder->setOpenPixmap(mine);
    folder->setOpen(true);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_EQ(folder->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    folder->setOpen(false);
    EXPECT_FALSE(folder->isExpanded());
}

TEST(FontCombo, FixedPitchFamiliesAndTheRecentSection)
{
    FontCombo combo;
    const QStringList fixed = FontCombo::fixedPitchFamilies();
    ASSERT_FALSE(fixed.isEmpty());
    EXPECT_EQ(combo.count(), fixed.size());
    EXPECT_FALSE(fixed.contains(QStringLiteral("DejaVu Sans")));  // proportional
    EXPECT_EQ(combo.maxVisibleItems(), 12);
    QStringList families;
    for (int i = 0; i < 8; ++i)
        families << QStringLiteral("Family %1").arg(i);
    combo.setFonts(families);
    QSignalSpy selected(&combo, &FontCombo::familySelected);
    for (int i = 0; i < 7; ++i)
        combo.addRecentFont(families[i]);
    EXPECT_EQ(combo.recentFonts().size(), 6);
    EXPECT_EQ(combo.recentFonts().first(), QStringLiteral("Family 6"));
    EXPECT_FALSE(combo.recentFonts().contains(QStringLiteral("Family 0")));
    EXPECT_EQ(combo.count(), 8 + 6);
    for (int i = 0; i < combo.count(); ++i) {
        EXPECT_EQ(combo.itemData(i, FontCombo::RecentRole).toBool(), i < 6) << i;
        EXPECT_EQ(combo.itemData(i, FontCombo::SeparatorRole).toBool(), i == 5) << i;
    }
    // Activating a family already in the recent list moves it to the top without a duplicate.
    const int at = combo.findText(QStringLiteral("Family 3"), Qt::MatchExactly);
    Q_EMIT combo.activated(at);
    EXPECT_EQ(combo.recentFonts().first(), QStringLiteral("Family 3"));
    EXPECT_EQ(combo.recentFonts().count(QStringLiteral("Family 3")), 1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("Family 3"));
    EXPECT_EQ(combo.selectedFont().family(), QStringLiteral("Family 3"));
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setFonts(families);  // the recent section goes too
    EXPECT_EQ(combo.count(), 8);
    combo.rebuildRecentItems();
    EXPECT_EQ(combo.count(), 14);
}

}  // namespace
