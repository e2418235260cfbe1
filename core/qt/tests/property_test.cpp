/*
 * Checks property definitions and the values that refer to them. A definition holds the type, the
 * default and the choices; a value holds its own text and falls back on the default of its
 * definition when that text is empty. The typed setters turn bools, ints, lists and rectangles
 * into text, and the typed getters parse it again. Setting a value of the wrong type raises a Qt
 * warning instead of an error, so the tests install a message handler to see it.
 */
#include "core/qt/property.h"

#include <QRect>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// Collects the toolkit warnings issued while it lives.
class WarningCatcher {
public:
    // Replaces the handler of the whole process and empties the list, which still holds whatever
    // an earlier catcher collected.
    WarningCatcher()
    {
        previous = qInstallMessageHandler(&WarningCatcher::handler);
        warnings().clear();
    }
    ~WarningCatcher() { qInstallMessageHandler(previous); }
    // Static because a Qt message handler is a plain function with no object to write to. All
    // catchers therefore share one list, and two alive at once would mix their warnings.
    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }

private:
    // Keeps warnings only. Messages of other kinds are dropped while a catcher lives, as they are
    // not passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            warnings() << text;
    }
    QtMessageHandler previous;
};

const char kEnumWarning[] =
    "PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates";

TEST(PropertyClass, Constructors)
{
    // With no default and no choices given, a Boolean gets "No" and the pair No, Yes.
    PropertyClass general("k", PropertyClass::Boolean, "Cat", "Name", "Help.");
    EXPECT_EQ(general.defaultValue(), "No");
    EXPECT_EQ(general.choices(), (QStringList{"No", "Yes"}));
    EXPECT_FALSE(general.isReadOnly());
    EXPECT_TRUE(general.isPerConfiguration());

    // An empty string that is not null counts as a given default and is kept. Only a missing one
    // is replaced by "No".
    PropertyClass emptyDefault("k", PropertyClass::Boolean, "C", "N", "D", QString(""));
    EXPECT_TRUE(emptyDefault.defaultValue().isEmpty());
    EXPECT_FALSE(emptyDefault.defaultValue().isNull());

    PropertyClass text("k", PropertyClass::Text, "C", "N", "D");
    EXPECT_TRUE(text.defaultValue().isNull());
    EXPECT_TRUE(text.choices().isEmpty());

    PropertyClass range("Text Editor/Backup File Depth", PropertyClass::IntegerRange, 0, 5, "C", "N", "D", 3);
    EXPECT_EQ(range.defaultValue(), "3");
    EXPECT_EQ(range.minimum(), 0);
    EXPECT_EQ(range.maximum(), 5);

    // This form takes no type and is a Boolean by itself. Its default is an index into the
    // choices, so 1 means "Show".
    PropertyClass choice("k", "C", "N", "D", quint8(1), {"Hide", "Show"});
    EXPECT_EQ(choice.type(), PropertyClass::Boolean);
    EXPECT_EQ(choice.defaultValue(), "Show");

    PropertyClass list("k", PropertyClass::Enumeration, {"a", "b", "c"}, "C", "N", "D", "b");
    EXPECT_EQ(list.defaultValue(), "b");
    EXPECT_EQ(list.choices().size(), 3);
}

// Definitions shared by the tests below. Values keep pointers to them, so they are members of the
// fixture and outlive the values local to a test. A new fixture is built for each test.
class PropertyValueTest : public ::testing::Test {
protected:
    PropertyClass yesNo{"yn", PropertyClass::Boolean, "C", "N", "D"};
    PropertyClass hideShow{"hs", "C", "N", "D", quint8(0), {"Hide", "Show"}};
    PropertyClass text{"t", PropertyClass::Text, "C", "N", "D"};
    PropertyClass range{"r", PropertyClass::IntegerRange, 0, 5, "C", "N", "D", 2};
    PropertyClass enumeration{"e", PropertyClass::Enumeration, {"a", "b", "c"}, "C", "N", "D", "b"};
    PropertyClass list{"l", PropertyClass::StringList, "C", "N", "D", "x;y"};
};

TEST_F(PropertyValueTest, Booleans)
{
    SimplePropertyValue v(&yesNo, QString());
    EXPECT_FALSE(v.boolValue());
    EXPECT_EQ(v.intValue(), 0);
    v.setValue(true);
    EXPECT_EQ(v.valueText(), "Yes");
    EXPECT_TRUE(v.boolValue());

    SimplePropertyValue hs(&hideShow, QString());
    hs.setValue(true);
    EXPECT_EQ(hs.valueText(), "Show");
    EXPECT_TRUE(hs.boolValue());
    hs.setValue("Hide");
    EXPECT_FALSE(hs.boolValue());

    struct Case {
        const char* text;
        bool value;
    };
    // These texts are read through a Text property, so no choices help. "Yes", "1" and, in any
    // case of letters, "true" count as true; "on" and "2" do not.
    const Case cases[] = {{"TRUE", true}, {"Yes", true}, {"1", true}, {"on", false}, {"2", false}, {"No", false}};
    SimplePropertyValue t(&text, QString());
    for (const Case& c : cases) {
        t.setValue(c.text);
        EXPECT_EQ(t.boolValue(), c.value) << c.text;
    }
    WarningCatcher catcher;
    t.setValue(true);  // not a Boolean: warns, then sets as an int, which a text refuses
    EXPECT_EQ(catcher.warnings(), (QStringList{"PropertyValue::setValue(int): Setting a non-Boolean property",
                                               "PropertyValue::setValue(int): Setting a non-integer property"}));
    // "No" is the last text set in the loop, so the refused call left it alone.
    EXPECT_EQ(t.valueText(), "No");
}

TEST_F(PropertyValueTest, Integers)
{
    // A text that is not among the choices reads as index 0, not as the default, which would be 1.
    SimplePropertyValue e(&enumeration, "zzz");
    EXPECT_EQ(e.intValue(), 0);
    e.setValue("c");
    EXPECT_EQ(e.intValue(), 2);
    {
        WarningCatcher catcher;
        // The choices end at index 2. The setter warns and stores a null text, so the next read
        // gives the default "b", index 1.
        e.setValue(5);
        EXPECT_EQ(catcher.warnings(), QStringList{kEnumWarning});
    }
    EXPECT_TRUE(e.valueText().isNull());
    EXPECT_EQ(e.intValue(), 1);  // the default "b"

    SimplePropertyValue r(&range, QString());
    EXPECT_EQ(r.intValue(), 2);
    r.setValue(7);  // no range check
    EXPECT_EQ(r.valueText(), "7");
    // The whole text has to be a number. The result is 0, neither the leading 12 nor the default
    // 2.
    r.setValue("12abc");
    EXPECT_EQ(r.intValue(), 0);

    SimplePropertyValue t(&text, "keep");
    WarningCatcher catcher;
    t.setValue(1);
    EXPECT_EQ(t.valueText(), "keep");
    EXPECT_EQ(catcher.warnings(), QStringList{"PropertyValue::setValue(int): Setting a non-integer property"});
}

TEST_F(PropertyValueTest, StringLists)
{
    // An empty text counts as not set, so the default "x;y" is split instead.
    SimplePropertyValue v(&list, "");
    EXPECT_EQ(v.stringListValue(), (QStringList{"x", "y"}));
    v.setValue("a;;b");
    EXPECT_EQ(v.stringListValue(), (QStringList{"a", "b"}));
    // A semicolon inside an entry is written with a backslash before it, and a backslash is
    // doubled. Without this "p;q" would come back as two entries.
    v.setValue(QStringList{"p;q", "C:\\dir"});
    EXPECT_EQ(v.valueText(), "p\\;q;C:\\\\dir");
    EXPECT_EQ(v.stringListValue(), (QStringList{"p;q", "C:\\dir"}));
}

TEST_F(PropertyValueTest, Rectangles)
{
    SimplePropertyValue v(&text, "10,20,30,40");
    EXPECT_EQ(v.rectValue(), QRect(10, 20, 30, 40));
    // Exactly four numbers are needed. Three, a letter in place of one, a trailing comma and an
    // empty text each give the zero rectangle, not a partly filled one.
    for (const char* bad : {"10,20,30", "10,x,30,40", "1,2,3,4,", ""}) {
        v.setValue(bad);
        EXPECT_EQ(v.rectValue(), QRect(0, 0, 0, 0)) << bad;
    }
    v.setValueText(QString());
    EXPECT_EQ(v.rectValue(), QRect(0, 0, 0, 0));
    v.setValue(QRect(0, 0, 0, 0));
    EXPECT_EQ(v.valueText(), "0,0,0,0");
    v.setValue(QRect(-5, 7, 100, 50));
    EXPECT_EQ(v.valueText(), "-5,7,100,50");
    EXPECT_EQ(v.rectValue(), QRect(-5, 7, 100, 50));
}

// Counts its deletions, to see which members a list deletes.
class CountedValue : public SimplePropertyValue {
public:
    // The counter is only pointed to, so it must outlive the object, whose destructor adds to it.
    CountedValue(PropertyClass* d, int* deleted) : SimplePropertyValue(d, QString()), deleted(deleted) {}
    ~CountedValue() override { ++*deleted; }
    int* deleted;
};

TEST_F(PropertyValueTest, ListsDeleteTheirAutoDeleteMembersOnly)
{
    int deleted = 0;
    CountedValue kept(&text, &deleted);
    // This object lives on the stack, so the list must not delete it.
    kept.setAutoDelete(false);
    {
        PropertyValueList values(1);
        EXPECT_TRUE(values.isTemporary());
        values.appendUnique(new CountedValue(&yesNo, &deleted));
        values.appendUnique(&kept);
        {
            // The list already has a value for this definition and refuses the second one. It is a
            // local object, and its own end adds one to the counter.
            CountedValue sameDefinition(&yesNo, &deleted);
            values.appendUnique(&sameDefinition);
            EXPECT_EQ(values.size(), 2);
        }
        {
            WarningCatcher catcher;
            values.appendUnique(nullptr);
            CountedValue noDefinition(nullptr, &deleted);
            values.appendUnique(&noDefinition);
            EXPECT_EQ(catcher.warnings(), (QStringList{"Bad property value in PropertyValueList::appendUnique",
                                                       "Bad property value in PropertyValueList::appendUnique"}));
        }
        EXPECT_EQ(values.size(), 2);
        EXPECT_EQ(values.findByDefinition(&text), &kept);
        // A successful search also moves the current index to the value found, here the second
        // member.
        EXPECT_EQ(values.currentIndex(), 1);
        EXPECT_EQ(values.findByDefinition(&range), nullptr);
        // The two local values that were refused have already added to the counter. It is reset
        // just before the list is destroyed, so that only deletions by the list are counted.
        deleted = 0;
    }
    EXPECT_EQ(deleted, 1);  // the auto-deleted member only
    EXPECT_FALSE(PropertyValueList(0).isTemporary());
}

TEST_F(PropertyValueTest, Definitions)
{
    SimplePropertyValue v(&text, "x");
    EXPECT_TRUE(v.isReadOnly());
    EXPECT_TRUE(v.isAutoDelete());
    EXPECT_TRUE(v.isInherited());
    // A null definition is ignored, and value and text stay as they are.
    v.setDefinition(nullptr);
    EXPECT_EQ(v.definition(), &text);
    EXPECT_EQ(v.valueText(), "x");
    // "x" is not one of the choices of the new definition, and the value reads as its default "b".
    v.setDefinition(&enumeration);
    EXPECT_EQ(v.definition(), &enumeration);
    EXPECT_FALSE(v.isReadOnly());
    EXPECT_EQ(v.valueText(), "b");

    PropertyClassList classes;
    classes.appendUnique(&text);
    classes.appendUnique(&text);
    classes.appendUnique(&range);
    EXPECT_EQ(classes.size(), 2);
}

}  // namespace
