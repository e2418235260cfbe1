// The properties a memory-map node shows by its type, and how an edit reaches the element and the
// editor's item.
#include "project/tests/projecttest.h"

#include "project/memorymap.h"
#include "project/memorymapproperties.h"

namespace {

// The editor's item: what it was told to update.
class Item : public MemoryMapNodeView {
public:
    // Keeps the element without owning it. A lookup that finds nothing leaves e null here, and
    // nodeName() would then dereference it.
    explicit Item(MemoryMapElement* e) : e(e) {}
    MemoryMapElement* nodeElement() const override { return e; }
    QString nodeName() const override { return e->name(); }
    quint32 baseAddress() const override { return base; }
    // Each call becomes one string, so a test compares the number and order of the notifications
    // as well as their arguments.
    void nodeChanged(int column, bool resort, bool icon) override
    {
        changes << QString("column=%1 resort=%2 icon=%3").arg(column).arg(int(resort)).arg(int(icon));
    }

    MemoryMapElement* e;
    // The address a relative start counts from: with 0x20 here, a start of "+1" gives address
    // 0x21.
    quint32 base = 0;
    QStringList changes;
};

// "Name=value" per property, a "*" after a read-only one.
QStringList shown(PropertyValueList* list)
{
    QStringList out;
    // The list's order is kept, so an expected list also pins the order in which properties are
    // shown.
    for (PropertyValue* v : *list)
        out << v->definition()->name() + "=" + v->valueText() + (v->isReadOnly() ? "*" : "");
    // The list arrives as a raw pointer and ends here; a caller must not touch it after the call.
    delete list;
    return out;
}

class NodeProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed load ends SetUp() with a fatal failure, and gtest then skips the test body, so
        // no test runs on a map that did not load.
        ASSERT_TRUE(map.load("<Root name=\"Board\">"
                             "<MemorySegment name=\"RAM\" start=\"0x200\" size=\"0x800\" access=\"Read/Write\">"
                             "<ProgramSection name=\"data\" load=\"No\" alignment=\"2\"/></MemorySegment>"
                             "<RegisterGroup name=\"Port\" start=\"0x20\" size=\"8\">"
                             "<Register name=\"P1IN\" start=\"+0\" size=\"1\"><BitField name=\"B0\" start=\"0\" "
                             "size=\"1\"/></Register></RegisterGroup></Root>"))
            << map.errorMessage().toStdString();
    }
    // Searches from the root for both name and type; the result is null when no node has the two
    // together.
    MemoryMapElement* node(const char* name, int type) { return map.findElement(map.root(), name, type); }

    MemoryMap map;
};

TEST_F(NodeProperties, EachTypeShowsItsOwnProperties)
{
    using E = MemoryMapElement;
    // The two RAM rows differ only in showAddresses: without it a segment is cut down to name and
    // type, while a program section still lists its own fields. An end address is the last one
    // inside, start + size - 1: 0x200 + 0x800 - 1 = 0x9ff, and 0x20 + 8 - 1 = 0x27.
    struct Case {
        const char* name;
        int type;
        bool showAddresses;
        QStringList expected;
    } cases[] = {
        {"RAM", E::MemorySegment, true,
         {"Name=RAM", "Node Type=MemorySegment*", "Start Address=0x200", "Start Address Symbol=", "Size=0x800",
          "Size Symbol=", "End Address=0x9ff*", "Access Type=Read/Write"}},
        {"RAM", E::MemorySegment, false, {"Name=RAM", "Node Type=MemorySegment*"}},
        {"Port", E::RegisterGroup, true,
         {"Name=Port", "Node Type=RegisterGroup*", "Start Address=0x20", "Start Address Symbol=", "Size=8",
          "Size Symbol=", "End Address=0x27*"}},
        {"P1IN", E::Register, true,
         {"Name=P1IN", "Node Type=Register*", "Start Address=+0", "Start Address Symbol=", "Size=1", "Access Type="}},
        {"data", E::ProgramSection, false,
         {"Name=data", "Node Type=ProgramSection*", "Alignment=2", "Start Address=", "Size=", "Section To Run In=",
          "Load=No", "Input Sections="}},
        {"B0", E::BitField, true, {"Name=B0", "Node Type=BitField*", "Bit Length=1", "Bit Offset=0"}},
        {"Board", E::Root, true, {"Name=Board", "Node Type=Root*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item item(node(c.name, c.type));
        // Fatal, because the property list is built from this element in the next statement.
        ASSERT_NE(item.e, nullptr);
        EXPECT_EQ(shown(memoryMapNodeProperties(&item, c.showAddresses, false)), c.expected);
    }
    // A read-only document shows every value read-only.
    Item ram(node("RAM", E::MemorySegment));
    for (const QString& s : shown(memoryMapNodeProperties(&ram, true, true)))
        EXPECT_TRUE(s.endsWith("*")) << s.toStdString();
}

TEST_F(NodeProperties, AnEditReachesTheElementAndTheItem)
{
    using P = MemoryMapProperty;
    // One item takes all the register edits, so its changes add up and are compared once, after
    // the last of them.
    Item reg(node("P1IN", MemoryMapElement::Register));
    reg.base = 0x20;
    // The value object lives for one statement only, so the edit has to reach the element inside
    // setValueText(); nothing may wait for a later step.
    auto set = [](Item& item, P which, const QString& text) {
        MemoryMapPropertyValue(&item, memoryMapProperty(which), QString()).setValueText(text);
    };
    set(reg, P::Name, "P1OUT");
    EXPECT_EQ(reg.e->name(), "P1OUT");
    set(reg, P::StartAddress, "+1");
    EXPECT_EQ(reg.e->start(), "+1");
    // The new offset counts from the item's base: 0x20 + 1.
    EXPECT_EQ(reg.e->address(), 0x21u);
    set(reg, P::Size, "12");
    // A number is stored in hexadecimal whatever form it was typed in, so 12 becomes 0xc; text
    // that is no number, as in the next edit, is stored unchanged as a symbol.
    EXPECT_EQ(reg.e->size(), "0xc");
    set(reg, P::Size, "SIZE_SYMBOL");
    EXPECT_EQ(reg.e->size(), "SIZE_SYMBOL");
    // Cleared, the start goes and the address is 0.
    set(reg, P::StartAddress, "");
    // The attribute itself has to be gone; comparing start() with an empty string could not tell
    // that from an attribute left empty.
    EXPECT_FALSE(reg.e->has("start"));
    EXPECT_EQ(reg.e->address(), 0u);
    set(reg, P::AccessType, "ReadOnly");
    EXPECT_EQ(reg.e->access(), "ReadOnly");
    // One entry per edit, in the order made: name, start, size, size, cleared start, access. Only
    // the two start edits ask for a resort, and the access type belongs to no column, hence -1.
    EXPECT_EQ(reg.changes, QStringList({"column=0 resort=0 icon=0", "column=1 resort=1 icon=0",
                                        "column=2 resort=0 icon=0", "column=2 resort=0 icon=0",
                                        "column=1 resort=1 icon=0", "column=-1 resort=0 icon=0"}));

    Item section(node("data", MemoryMapElement::ProgramSection));
    set(section, P::Load, "Yes");
    EXPECT_TRUE(section.e->isLoaded());
    set(section, P::RunIn, "CODE");
    EXPECT_EQ(section.e->runIn(), "CODE");
    // Load changes the icon, the section to run in does not.
    EXPECT_EQ(section.changes, QStringList({"column=-1 resort=0 icon=1", "column=-1 resort=0 icon=0"}));

    Item bit(node("B0", MemoryMapElement::BitField));
    set(bit, P::BitOffset, "3");
    set(bit, P::BitLength, "2");
    // A bit field has no accessors of its own here: its offset is read back through address() and
    // its length through sizeOfType().
    EXPECT_EQ(bit.e->address(), 3u);
    EXPECT_EQ(bit.e->sizeOfType(), 2);
    // Moving the field asks for a resort, a new length does not.
    EXPECT_EQ(bit.changes, QStringList({"column=-1 resort=1 icon=0", "column=-1 resort=0 icon=0"}));
}

}  // namespace
