// The options page builder: where sections and rows put each widget, and the editor each setting
// type gets.
#include "ide/options/optionswidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/settings/environment_settings.h"
#include "ide/options/acceptors.h"
#include "testsupport/guitest.h"

namespace {

class Page : public OptionsWidget {
public:
    Page() : OptionsWidget(nullptr, "#Test/Page") {}
    void initialize() override {}
    QVBoxLayout* pageLayout() const { return static_cast<QVBoxLayout*>(layout()); }
};

// What a cell of a grid holds: "spacer 20" (fixed indent), "expanding", or the widget's class.
QString cell(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    if (!item)
        return QStringLiteral("-");
    if (QSpacerItem* s = item->spacerItem())
        return s->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? QStringLiteral("expanding")
                                                                            : QStringLiteral("spacer 20");
    return QString::fromLatin1(item->widget()->metaObject()->className());
}

QString describe(QLayoutItem* item)
{
    if (QSpacerItem* s = item->spacerItem())
        return s->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? QStringLiteral("expanding")
                                                                            : QStringLiteral("spacer 20");
    if (item->widget())
        return QString::fromLatin1(item->widget()->metaObject()->className());
    return QStringLiteral("layout");
}

class Builder : public ::testing::Test {
protected:
    PropertyValue* option(const char* key) { return settings->findOption(QString::fromUtf8(key)); }
    guitest::SettingsFile settings;
    Page page;
};

TEST_F(Builder, ColumnsFillRowsWithIndentAndSpacer)
{
    page.beginColumns(2, true);
    for (const char* key : {"Environment/Large Icons", "Environment/Status Bar", "Text Editor/Auto Select"})
        page.addProperty(option(key));
    QGridLayout* grid = page.currentGrid();
    ASSERT_NE(grid, nullptr);
    const QStringList rows[] = {
        {cell(grid, 0, 0), cell(grid, 0, 1), cell(grid, 0, 2), cell(grid, 0, 3)},
        {cell(grid, 1, 0), cell(grid, 1, 1), cell(grid, 1, 2), cell(grid, 1, 3)},
    };
    EXPECT_EQ(rows[0], (QStringList{"spacer 20", "BooleanCheckBoxPropertyAcceptor", "BooleanCheckBoxPropertyAcceptor",
                                    "expanding"}));
    EXPECT_EQ(rows[1], (QStringList{"spacer 20", "BooleanCheckBoxPropertyAcceptor", "-", "-"}));
    page.endGroup();
    EXPECT_EQ(page.currentGrid(), nullptr);
}

TEST_F(Builder, ALabelledSettingFillsARowOfTwoColumns)
{
    page.beginColumns(2, false);
    page.addProperty(option("Environment/Max Recent Files"));
    page.addProperty(option("Environment/Max Recent Projects"));
    QGridLayout* grid = page.currentGrid();
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("QLabel"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("IntegerSpinBoxPropertyAcceptor"));
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("-"));
    EXPECT_EQ(cell(grid, 1, 1), QStringLiteral("QLabel"));
    EXPECT_EQ(cell(grid, 1, 2), QStringLiteral("IntegerSpinBoxPropertyAcceptor"));
    auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(0, 1)->widget());
    EXPECT_EQ(label->text(), QStringLiteral("Maximum recent file items:    "));
    EXPECT_EQ(label->buddy(), nullptr);
}

TEST_F(Builder, RowsStackDownTheFirstColumn)
{
    page.beginRows(4, false);
    page.addProperty(option("Environment/Source Code Control/CVSExecutable"));
    page.addProperty(option("Environment/Source Code Control/CVSRoot"));
    QGridLayout* grid = page.currentGrid();
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("spacer 20"));
    const QStringList column1{cell(grid, 0, 1), cell(grid, 1, 1), cell(grid, 2, 1), cell(grid, 3, 1)};
    EXPECT_EQ(column1, (QStringList{"QLabel", "StringLineEditPropertyAcceptor", "QLabel",
                                    "StringLineEditPropertyAcceptor"}));
    page.addProperty(option("Environment/External Web Browser"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("QLabel"));
}

TEST_F(Builder, EachTypeGetsItsEditor)
{
    const struct {
        const char* key;
        const char* editor;  // null: nothing added
    } cases[] = {
        {"Environment/Large Icons", "BooleanCheckBoxPropertyAcceptor"},
        {"Environment/Max Recent Files", "IntegerSpinBoxPropertyAcceptor"},
        {"Environment/External Web Browser", "StringLineEditPropertyAcceptor"},
        {"Environment/Source Code Control/CVSExecutable", "StringLineEditPropertyAcceptor"},
        {"Environment/Source Code Control/SOSHome", "StringLineEditPropertyAcceptor"},
        {"Environment/Macros/Global Macros", "StringListEditPropertyAcceptor"},
        {"Environment/Error Display Mode", "StringComboBoxPropertyAcceptor"},
        {"Text Editor/Font", "FontComboPropertyAcceptor"},
        {"Symbol Browser/Font", nullptr},                        // type 14
        {"Environment/General/Tip of the Day/Index", nullptr},  // type 1
    };
    for (const auto& c : cases) {
        Page p;
        p.addProperty(option(c.key));
        const QList<QWidget*> made = p.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QStringList classes;
        for (QWidget* w : made)
            if (dynamic_cast<PropertyAcceptorInterface*>(w))
                classes << QString::fromLatin1(w->metaObject()->className());
        EXPECT_EQ(classes, c.editor ? QStringList{QString::fromLatin1(c.editor)} : QStringList()) << c.key;
    }
    PropertyClass colour(QStringLiteral("x/Colour"), PropertyClass::Color, QStringLiteral("c"), QStringLiteral("C"),
                         QStringLiteral("d"));
    SimplePropertyValue v(&colour, QStringLiteral("#ff0000"));
    Page p;
    p.addProperty(&v);
    EXPECT_EQ(p.pageLayout()->count(), 0);
}

TEST_F(Builder, RowsOutsideASectionAndHeadings)
{
    auto* label = new QLabel(QStringLiteral("a"), &page);
    auto* spin = new QSpinBox(&page);
    auto* label2 = new QLabel(QStringLiteral("b"), &page);
    auto* button = new QPushButton(QStringLiteral("c"), &page);
    page.addRow(label, spin, label2, nullptr, button);
    auto* row = page.pageLayout()->itemAt(0)->layout();
    ASSERT_NE(row, nullptr);
    QStringList items;
    for (int i = 0; i < row->count(); ++i)
        items << describe(row->itemAt(i));
    EXPECT_EQ(items, (QStringList{"spacer 20", "QLabel", "QSpinBox", "QLabel", "expanding", "QPushButton"}));

    Page full;
    full.addRow(new QLabel(&full), new QLabel(&full), new QLabel(&full), new QLabel(&full), new QPushButton(&full));
    auto* fullRow = full.pageLayout()->itemAt(0)->layout();
    EXPECT_EQ(describe(fullRow->itemAt(fullRow->count() - 1)), QStringLiteral("expanding"));

    Page headed;
    headed.addTitle(QStringLiteral("First"));
    headed.addTitle(QStringLiteral("Second"));
    ASSERT_EQ(headed.pageLayout()->count(), 3);
    EXPECT_NE(headed.pageLayout()->itemAt(0)->layout(), nullptr);
    ASSERT_NE(headed.pageLayout()->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(headed.pageLayout()->itemAt(1)->spacerItem()->sizeHint().height(), 10);
    QLayout* heading = headed.pageLayout()->itemAt(0)->layout();
    EXPECT_EQ(qobject_cast<QLabel*>(heading->itemAt(0)->widget())->text(), QStringLiteral("First"));
    auto* line = qobject_cast<QFrame*>(heading->itemAt(2)->widget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
}

}  // namespace
