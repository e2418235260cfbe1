// The Properties window: sets registered, replaced, updated and removed with the selector and the
// grid in step, temporary lists deleted only once nothing shows them, edits relayed to the shown
// set's owner alone, the two orders and the description area.
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "core/qt/property.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/options/smallwidgets.h"
#include "ide/options/testsupport/property_fixture.h"
#include "testsupport/guitest.h"

namespace {

// Knows when it is deleted: the value of a temporary list.
class Watched : public SimplePropertyValue {
public:
    Watched(PropertyClass* definition, bool* gone) : SimplePropertyValue(definition, QStringLiteral("x")), gone(gone)
    {
        setAutoDelete(true);
    }
    ~Watched() override { *gone = true; }
    bool* gone;
};

}  // namespace

class EditsOwner : public QObject {
    Q_OBJECT
public:
    QList<PropertyListViewItem*> rows;
public Q_SLOTS:
    void valueChanged(PropertyListViewItem* row) { rows << row; }
};

namespace {

class Properties : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.add(PropertyClass::Text, "General", "Name", "blinky");
        fixture.add(PropertyClass::Text, "General", "Author", "me");
        fixture.add(PropertyClass::Text, "Build", "Output", "out.kvx");
        other.add(PropertyClass::Text, "Misc", "Colour", "red");
    }
    // A temporary list of one value whose deletion sets the flag.
    PropertyValueList* temporary(bool* gone)
    {
        auto* l = new PropertyValueList(1);
        l->append(new Watched(&definition, gone));
        return l;
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < window.selector()->count(); ++i)
            out << window.selector()->itemText(i);
        return out;
    }
    QStringList rows() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(window.grid()); *it; ++it)
            out << (*it)->text(0).trimmed();
        return out;
    }

    guitest::SettingsFile settings;
    PropertyClass definition{QStringLiteral("k/Temp"), PropertyClass::Text, QStringLiteral("Temp"),
                             QStringLiteral("Temporary"), QStringLiteral("A temporary value.")};
    PropertyFixture fixture, other;
    PropertiesWindow window;
};

TEST_F(Properties, RegisteringAgainKeepsTheEntryAndReplacesTitleAndList)
{
    window.addPropertySet("b-set", nullptr, "Beta Properties", fixture.list.get(), false);
    bool gone = false;
    PropertyValueList* first = temporary(&gone);
    window.addPropertySet("a-set", nullptr, "Alpha Properties", first, true);
    EXPECT_EQ(entries(), (QStringList{"Beta Properties", "Alpha Properties"}));
    window.addPropertySet("a-set", nullptr, "Renamed", first, true);
    EXPECT_EQ(entries(), (QStringList{"Beta Properties", "Alpha Properties"})) << "same list: nothing changes";

    // The shown set's list replaced: the grid shows the new list before the old one goes.
    window.addPropertySet("a-set", nullptr, "Other Properties", other.list.get(), false);
    EXPECT_TRUE(gone);
    EXPECT_EQ(entries(), (QStringList{"Beta Properties", "Other Properties"}));
    EXPECT_EQ(window.grid()->propertyList(), other.list.get());
    EXPECT_EQ(window.currentList(), other.list.get());
    EXPECT_EQ(window.selector()->currentIndex(), 1);
}

TEST_F(Properties, RemovingShowsTheFirstRemainingSetInNameOrder)
{
    window.addPropertySet("c", nullptr, "C Properties", other.list.get(), false);
    window.addPropertySet("a", nullptr, "A Properties", fixture.list.get(), false);
    bool gone = false;
    window.addPropertySet("b", nullptr, "B Properties", temporary(&gone), true);
    window.removePropertySet("nowhere");
    window.removePropertySet("b");
    EXPECT_TRUE(gone);
    EXPECT_EQ(entries(), (QStringList{"C Properties", "A Properties"}));
    EXPECT_EQ(window.currentSet(), "a");
    EXPECT_EQ(window.selector()->currentText(), "A Properties");
    // Each remaining set selects its own entry, whatever was removed before it.
    window.showPropertySet("c");
    EXPECT_EQ(window.selector()->currentText(), "C Properties");
    EXPECT_EQ(window.grid()->propertyList(), other.list.get());
    window.removePropertySet("a");
    window.removePropertySet("c");
    EXPECT_EQ(window.selector()->count(), 0);
    EXPECT_EQ(window.grid()->propertyList(), nullptr);
    EXPECT_EQ(window.grid()->topLevelItemCount(), 0);
    EXPECT_EQ(window.currentList(), nullptr);
}

TEST_F(Properties, AnUpdateChangesTheGridOnlyForTheShownSet)
{
    window.addPropertySet("shown", nullptr, "Shown", fixture.list.get(), true);
    bool gone = false;
    window.addPropertySet("hidden", nullptr, "Hidden", temporary(&gone), false);
    std::unique_ptr<PropertyValueList> renewed = fixture.sameWith("renewed");
    window.updatePropertySet("hidden", other.list.get());
    EXPECT_TRUE(gone);
    EXPECT_EQ(window.grid()->propertyList(), fixture.list.get()) << "another set is shown";
    EXPECT_EQ(window.currentList(), fixture.list.get());
    window.updatePropertySet("shown", renewed.get());
    EXPECT_EQ(window.grid()->propertyList(), renewed.get());
    EXPECT_EQ(window.currentList(), renewed.get());
    window.showPropertySet("hidden");
    EXPECT_EQ(window.grid()->propertyList(), other.list.get());
}

TEST_F(Properties, EditsReachTheShownSetsOwnerOnly)
{
    EditsOwner first, second;
    window.addPropertySet("first", &first, "First", fixture.list.get(), true);
    window.addPropertySet("second", &second, "Second", other.list.get(), false);
    std::unique_ptr<PropertyValueList> alone = fixture.sameWith("x");
    window.addPropertySet("alone", nullptr, "Alone", alone.get(), false);
    auto* row = static_cast<PropertyListViewItem*>(window.grid()->rowOf(fixture.definitions[0].get()));
    ASSERT_NE(row, nullptr);
    Q_EMIT window.grid()->valueChanged(row);
    window.selectPropertySet("Second");
    EXPECT_EQ(window.currentSet(), "second");
    Q_EMIT window.grid()->valueChanged(row);
    window.showPropertySet("alone");
    EXPECT_FALSE(rows().isEmpty()) << "a set without owner shows its values";
    Q_EMIT window.grid()->valueChanged(row);
    EXPECT_EQ(first.rows.size(), 1);
    EXPECT_EQ(second.rows.size(), 1);
    // The selector chooses the entry's own set.
    window.selector()->setCurrentIndex(0);
    Q_EMIT window.selector()->activated(0);
    EXPECT_EQ(window.currentSet(), "first");
}

TEST_F(Properties, TheTwoOrdersAndTheDescription)
{
    window.addPropertySet("env", nullptr, "Environment Properties", fixture.list.get(), true);
    EXPECT_TRUE(window.grid()->isGrouped());
    EXPECT_EQ(rows(), (QStringList{"Build", "Output", "General", "Author", "Name"}));
    window.alphabeticButton()->click();
    EXPECT_FALSE(window.grid()->isGrouped());
    EXPECT_FALSE(window.groupedButton()->isChecked());
    EXPECT_TRUE(window.alphabeticButton()->isChecked());
    EXPECT_EQ(rows(), (QStringList{"Author", "Name", "Output"}));
    window.groupedButton()->click();
    EXPECT_TRUE(window.grid()->isGrouped());
    EXPECT_FALSE(window.alphabeticButton()->isChecked());

    QTreeWidgetItem* heading = window.grid()->topLevelItem(0);
    window.propertySelected(heading);
    EXPECT_EQ(window.descriptionArea()->text(), "<b>(No Property)</b>");
    window.propertySelected(window.grid()->rowOf(fixture.definitions[1].get()));
    EXPECT_EQ(window.descriptionArea()->text(), "<b>Author</b><p>Author described.");

    EXPECT_FALSE(window.descriptionArea()->isHidden());
    window.detailsButton()->click();
    EXPECT_TRUE(window.descriptionArea()->isHidden());
    EXPECT_FALSE(settings->generalPropertyViewDetails()->boolValue());
    PropertiesWindow again;
    EXPECT_FALSE(again.detailsButton()->isChecked());
    EXPECT_TRUE(again.descriptionArea()->isHidden());
}

}  // namespace

#include "properties_test.moc"
