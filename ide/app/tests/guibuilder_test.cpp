// The GUI builder over small layout files: what each element builds (the built menus and tool bars
// dumped as text) and the warning each mistake gives, with the walk going on past it.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>

#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/guibuilder.h"
#include "ide/app/testsupport/appfixture.h"
#include "testsupport/guitest.h"

namespace {

// The kind of widget a case is built into. Plain is a bare QWidget, which takes none of the items
// and so reaches the warning for an unsuitable target.
enum class Target { Menu, MenuBar, ToolBar, Plain };

// One row of the table: a layout, the widget to fill from it, and the exact text and warnings
// expected.
struct Case {
    // Also the test's name in the suite, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    const char* body;  // inside <varnel>...</varnel>
    Target target;
    // The name handed to populate(). It need not be in the file: one case asks for a missing one
    // and expects the widget to stay empty, with no warning.
    const char* definition;
    const char* dump;      // the target's items, one a line
    const char* warnings;  // one a line
};

// The layouts can use the names the fixture registers: A1, A2, Registered, NotAMenu and Label. A
// case may give two warnings for one element: an action without a name is reported for the missing
// attribute and again when the empty name finds nothing, which leaves the double space in that
// text. After a mistake the walk goes on, so MenuNamingNoMenu still gets "a one" from the action
// behind the bad menu.
const Case kCases[] = {
    {"MenuInMenuBarIsPadded", R"xml(<definemenubar name="D"><menu caption="File"><action name="A1"/></menu></definemenubar>)xml",
     Target::MenuBar, "D", "[ File ]\n  a one\n", ""},
    {"MenuInPopupIsNotPadded", R"xml(<definemenu name="D"><menu caption="File"><action name="A1"/></menu></definemenu>)xml",
     Target::Menu, "D", "[File]\n  a one\n", ""},
    {"MenuOfMissingDefinitionLeavesNoTrace", R"xml(<definemenu name="D"><menu name="Nowhere"/><action name="A2"/></definemenu>)xml",
     Target::Menu, "D", "a two\n", ""},
    {"EmptyInlineMenuLeavesNoTrace", R"xml(<definemenu name="D"><menu caption="Empty"/></definemenu>)xml", Target::Menu, "D", "",
     ""},
    {"MenuNamingNoMenu", R"xml(<definemenu name="D"><menu name="NotAMenu"/><action name="A1"/></definemenu>)xml", Target::Menu,
     "D", "a one\n", "GUIBuilder::iterateAndPopulate(): NotAMenu used in <menu>, but isn't a menu.\n"},
    {"EmptyCaption", R"xml(<definemenu name="D"><menu><action name="A1"/></menu></definemenu>)xml", Target::Menu, "D", "",
     "Empty menu caption\n"},
    {"MenuOnToolBar", R"xml(<definetoolbar name="D"><menu caption="M"><action name="A1"/></menu></definetoolbar>)xml",
     Target::ToolBar, "D", "",
     "GUIBuilder::iterateAndPopulate(): adding a menu to a widget which isn't a popup menu nor menu bar \n"},
    {"RegisteredMenuTakesTheChildren", R"xml(<definemenu name="D"><menu name="Registered"><action name="A2"/></menu></definemenu>)xml",
     Target::Menu, "D", "[Registered caption]\n  a one\n  a two\n", ""},
    {"MenuOfDefinitionTakesItsCaption",
     R"xml(<definemenu name="D"><menu name="Sub"/></definemenu><definemenu name="Sub" caption="From definition"><action name="A1"/></definemenu>)xml",
     Target::Menu, "D", "[From definition]\n  a one\n", ""},
    {"NestedDefinitionIsFound",
     R"xml(<definemenu name="Outer"><action name="A1"/><definemenu name="D"><action name="A2"/></definemenu></definemenu>)xml",
     Target::Menu, "D", "a two\n", ""},
    {"ActionWithoutName", R"xml(<definemenu name="D"><action/><action name="A1"/></definemenu>)xml", Target::Menu, "D", "a one\n",
     "GUIBuilder::iterateAndPopulate(): action without attribute name.\n"
     "GUIBuilder::iterateAndPopulate(): action  isn't an action or doesn't exist.\n"},
    {"UnknownAction", R"xml(<definemenu name="D"><action name="Nope"/></definemenu>)xml", Target::Menu, "D", "",
     "GUIBuilder::iterateAndPopulate(): action Nope isn't an action or doesn't exist.\n"},
    {"NamesAreCaseSensitive", R"xml(<definemenu name="D"><action name="a1"/></definemenu>)xml", Target::Menu, "D", "",
     "GUIBuilder::iterateAndPopulate(): action a1 isn't an action or doesn't exist.\n"},
    {"TearoffOutsideMenu", R"xml(<definetoolbar name="D"><tearoff/></definetoolbar>)xml", Target::ToolBar, "D", "",
     "GUIBuilder::iterateAndPopulate(): tearoff cannot be added to anything other than a menu.\n"},
    {"DropdownChecks",
     R"xml(<definetoolbar name="D"><dropdown menu="M"/><dropdown action="A1"/><dropdown action="Nope" menu="M"/>
        <dropdown action="A1" menu="NotAMenu"/></definetoolbar>)xml",
     Target::ToolBar, "D", "",
     "GUIBuilder::iterateAndPopulate(): dropdown without action name.\n"
     "GUIBuilder::iterateAndPopulate(): dropdown without menu name.\n"
     "GUIBuilder::iterateAndPopulate(): dropdown action Nope isn't an action or doesn't exist.\n"
     "GUIBuilder::iterateAndPopulate(): dropdown menu NotAMenu isn't a menu.\n"},
    {"DropdownOutsideToolBar", R"xml(<definemenu name="D"><dropdown action="A1" menu="Registered"/></definemenu>)xml", Target::Menu,
     "D", "", "GUIBuilder::iterateAndPopulate(): dropdown not on toolbar.\n"},
    {"DropdownMenuFromDefinition",
     R"xml(<definetoolbar name="D"><dropdown action="A1" menu="Pop" name="Drop" text="Go" menutext="&amp;Go"/></definetoolbar>
        <definemenu name="Pop"><action name="A2"/></definemenu>)xml",
     Target::ToolBar, "D", "dropdown &Go\n  a two\n", ""},
    {"DropdownOfNothingKnownIsEmpty", R"xml(<definetoolbar name="D"><dropdown action="A1" menu="Unknown" text="Go"/></definetoolbar>)xml",
     Target::ToolBar, "D", "dropdown Go\n", ""},
    {"Widgets", R"xml(<definetoolbar name="D"><widget name="Label"/><widget name="Nope"/><widget name="NotAMenu"/></definetoolbar>)xml",
     Target::ToolBar, "D", "widget Label\n",
     "GUIBuilder::iterateAndPopulate(): widget Nope isn't a widget or doesn't exist.\n"
     "GUIBuilder::iterateAndPopulate(): widget NotAMenu isn't a widget or doesn't exist.\n"},
    {"WidgetInPlainWidget", R"xml(<definemenu name="D"><widget name="Label"/></definemenu>)xml", Target::Plain, "D", "",
     "GUIBuilder::iterateAndPopulate(): adding a menu to a widget which isn't a popup menu, menu bar, nor toolbar.\n"},
    {"Separators", R"xml(<definemenubar name="D"><separator/><action name="A1"/></definemenubar>)xml", Target::MenuBar, "D",
     "a one\n", "GUIBuilder::iterateAndPopulate(): bad widget for separator\n"},
    {"SeparatorInMenu", R"xml(<definemenu name="D"><action name="A1"/><separator/><action name="A2"/></definemenu>)xml",
     Target::Menu, "D", "a one\n---\na two\n", ""},
    {"ItemOutsideMenu", R"xml(<definetoolbar name="D"><item text="x"/></definetoolbar>)xml", Target::ToolBar, "D", "",
     "GUIBuilder::iterateAndPopulate(): <item> only valid for popup menus\n"},
    {"UnknownTag", R"xml(<definemenu name="D"><button/><!-- a comment -->text<action name="A2"/></definemenu>)xml", Target::Menu,
     "D", "a two\n", "GUIBuilder::iterateAndPopulate(): bad tag name <button>\n"},
    {"MissingDefinitionLeavesTheWidget", R"xml(<definemenu name="Other"><action name="A1"/></definemenu>)xml", Target::Menu, "D",
     "", ""},
    {"PreprocessorConditionals",
     R"xml(<define name="kind" value="full"/><definemenu name="D"><if kind="full"><action name="A1"/></if><if kind="lite"><action name="A2"/></if></definemenu>)xml",
     Target::Menu, "D", "a one\n", ""},
};

// Writes the target's actions in order, one a line, and goes into menus with two more spaces a
// level. A menu bar entry " File " holding A1 gives "[ File ]" and then "  a one"; the spaces
// inside the brackets are the padding of the caption itself.
QString dump(QWidget* target, int depth = 0)
{
    QString out;
    const QString indent(depth * 2, QLatin1Char(' '));
    for (QAction* a : target->actions()) {
        // The special kinds are tested before the plain text at the end, since a separator or a
        // widget would otherwise come out as an ordinary, perhaps empty, line.
        if (a->isSeparator()) {
            out += indent + QStringLiteral("---\n");
        } else if (auto* dropdown = qobject_cast<DropdownAction*>(a)) {
            out += indent + QStringLiteral("dropdown ") + dropdown->text() + QLatin1Char('\n');
            // A dropdown may have no popup; it then gives its own line only. An empty popup looks
            // the same in the dump.
            if (dropdown->popup())
                out += dump(dropdown->popup(), depth + 1);
        } else if (auto* widgetItem = qobject_cast<QWidgetAction*>(a)) {
            // Names the widget by its object name, not its registry name, so a widget used in a
            // layout here needs both.
            out += indent + QStringLiteral("widget ") + widgetItem->defaultWidget()->objectName() + QLatin1Char('\n');
        } else if (a->menu()) {
            out += indent + QLatin1Char('[') + a->text() + QStringLiteral("]\n") + dump(a->menu(), depth + 1);
        } else if (target->inherits("QToolBar") && qobject_cast<QWidgetAction*>(a) == nullptr && a->text().isEmpty()) {
            out += indent + QStringLiteral("widget\n");
        } else {
            out += indent + a->text() + QLatin1Char('\n');
        }
    }
    return out;
}

// Googletest finds this by the argument's type, so it has to stay in the namespace of Case.
// Failures then show the case's name and not its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Built anew for each case, so no case sees items that another one added to the registered menu.
class GuiBuilderTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // Nothing else here registers the two actions: the name passed last is what the layouts
        // find them by.
        a1 = new VarnelAction(QStringLiteral("a one"), QStringLiteral("a one"), QKeySequence(), &owner, "A1");
        a2 = new VarnelAction(QStringLiteral("a two"), QStringLiteral("a two"), QKeySequence(), &owner, "A2");
        registered = new QMenu(&host);
        registered->setTitle(QStringLiteral("Registered caption"));
        // The menu already holds A1 when a layout refers to it. That is why children given in the
        // layout come after it, as "a one" and then "a two".
        registered->addAction(a1);
        GuiRegistry::registerObject(registered, QStringLiteral("Registered"));
        // A bare QObject is found in the registry but is no menu, action or widget, so it reaches
        // the warnings for a name of the wrong kind.
        GuiRegistry::registerObject(&notAMenu, QStringLiteral("NotAMenu"));
        label = new QLabel(QStringLiteral("label"), &host);
        // The name dump() prints; the registration below is what a widget element looks up.
        label->setObjectName(QStringLiteral("Label"));
        GuiRegistry::registerObject(label, QStringLiteral("Label"));
    }

    // The parent of both actions, which are deleted with it at the end of the test.
    QObject owner;
    // The parent of the registered menu and of the label, so they don't need deleting by hand.
    QWidget host;
    QObject notAMenu;
    VarnelAction* a1 = nullptr;
    VarnelAction* a2 = nullptr;
    QMenu* registered = nullptr;
    QLabel* label = nullptr;
};

TEST_P(GuiBuilderTest, BuildsAndWarnsAsTheFileSays)
{
    const Case& c = GetParam();
    apptest::LayoutFile file(QStringLiteral("<varnel>") + QString::fromUtf8(c.body) + QStringLiteral("</varnel>"));
    GUIBuilder builder;
    // The definitions come from the loaded file, so loading has to succeed before anything can be
    // populated.
    ASSERT_TRUE(builder.load(file.path()));
    // Declared after the builder, so the filled widget is destroyed before the builder that filled
    // it.
    std::unique_ptr<QWidget> target;
    switch (c.target) {
    case Target::Menu: target = std::make_unique<QMenu>(); break;
    case Target::MenuBar: target = std::make_unique<QMenuBar>(); break;
    case Target::ToolBar: target = std::make_unique<QToolBar>(); break;
    case Target::Plain: target = std::make_unique<QWidget>(); break;
    }
    // Starts collecting only now, so the text compared below comes from populate() and not from
    // loading.
    apptest::Warnings warnings;
    builder.populate(target.get(), QString::fromLatin1(c.definition));
    EXPECT_EQ(dump(target.get()), QString::fromUtf8(c.dump));
    // Compared as a whole, so an empty expectation also means that the case must not warn at all.
    EXPECT_EQ(warnings.text(), QString::fromUtf8(c.warnings));
}

// Runs the test once for each row, named after the row instead of its index.
INSTANTIATE_TEST_SUITE_P(Layouts, GuiBuilderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Places windows of the layouts and records where.
class RecordingHost : public LayoutHost {
public:
    // Keeps each call as "name@site,index", for example "Two@6,-1", so a list of strings shows
    // which windows were placed, where and in what order.
    void dockWindow(QWidget* window, int site, int index) override
    {
        placed << window->objectName() + QLatin1Char('@') + QString::number(site) + QLatin1Char(',') + QString::number(index);
    }
    // Notes the script without running it.
    void runScript(const QString& text) override { scripts << text; }
    QStringList placed, scripts;
};

TEST(GuiBuilderLayouts, PlacesWindowsInDocumentOrderAndReportsBadSites)
{
    QWidget one, two;
    one.setObjectName(QStringLiteral("One"));
    two.setObjectName(QStringLiteral("Two"));
    GuiRegistry::registerObject(&one, QStringLiteral("One"));
    GuiRegistry::registerObject(&two, QStringLiteral("Two"));
    // Registered but no widget, so a window element naming it has nothing to place.
    QObject notAWidget;
    GuiRegistry::registerObject(&notAWidget, QStringLiteral("Object"));
    // The first layout holds six windows, of which two can be placed. Locations are
    // case-sensitive, so "topleft" is a bad site. The unknown window, the object that isn't a
    // widget, the window without a location and the note element are passed over in silence.
    apptest::LayoutFile file(QStringLiteral(R"xml(<varnel>
      <definelayout name="First" caption="&amp;First" whatsthis="the first">
        <window name="Two" location="BottomRight"/><window name="One" location="TopLeft" show="true"/>
        <window name="One" location="topleft"/><window name="Missing" location="Bottom"/>
        <window name="Object" location="Bottom"/><window name="Two"/><note/>
      </definelayout>
      <definelayout name="Second" caption="Second"><window name="One" location="Bottom"/></definelayout>
    </varnel>)xml"));
    GUIBuilder builder;
    RecordingHost host;
    // The builder places windows through its host, so the host is set before any layout runs.
    builder.setHost(&host);
    ASSERT_TRUE(builder.load(file.path()));
    apptest::Warnings warnings;
    builder.layoutWindows(0);
    // Two comes before One because the file has them that way round, not because of their sites:
    // BottomRight is 6 and TopLeft is 0.
    EXPECT_EQ(host.placed, (QStringList{QStringLiteral("Two@6,-1"), QStringLiteral("One@0,-1")}));
    EXPECT_EQ(warnings.text(), QStringLiteral("layoutWindows: bad dock position topleft\n"));
    // The recorder only adds to its list, so it is emptied before each new check.
    host.placed.clear();
    builder.layoutWindows(QStringLiteral("Second"));
    // Layouts count from 0 and there are two, so 2 is past the end and must place nothing. The
    // single entry below comes from the call by name.
    builder.layoutWindows(2);
    EXPECT_EQ(host.placed, QStringList{QStringLiteral("One@3,-1")});

    // The window-layouts menu: one item per layout, in order, each placing its layout.
    QMenu* menu = builder.layoutsMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&First"));
    EXPECT_EQ(menu->actions()[0]->whatsThis(), QStringLiteral("the first"));
    // Building the menu also registers it, so that a layout file can refer to it by name.
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("WindowLayoutsMenu")), menu);
    host.placed.clear();
    // The second item must place the second layout: Bottom is site 3.
    menu->actions()[1]->trigger();
    EXPECT_EQ(host.placed, QStringList{QStringLiteral("One@3,-1")});
}

TEST(GuiBuilderLayouts, WithoutLayoutsTheMenuSaysSoAndTheDefaultPlacesNothing)
{
    apptest::LayoutFile file(QStringLiteral("<varnel><definemenu name=\"M\"/></varnel>"));
    GUIBuilder builder;
    RecordingHost host;
    builder.setHost(&host);
    ASSERT_TRUE(builder.load(file.path()));
    // A file without layouts still gives a menu with one entry, disabled so that it can't be
    // triggered.
    ASSERT_EQ(builder.layoutsMenu()->actions().size(), 1);
    EXPECT_EQ(builder.layoutsMenu()->actions()[0]->text(), QStringLiteral("(No items)"));
    EXPECT_FALSE(builder.layoutsMenu()->actions()[0]->isEnabled());
    // Index 0 doesn't exist here either; the call has to return without placing anything.
    builder.layoutWindows(0);
    EXPECT_TRUE(host.placed.isEmpty());
}

TEST(GuiBuilderScripts, ItemsNumberTheirScriptsInBuildOrder)
{
    // Only items with a script attribute are given a number; the plain item is there to show that
    // triggering it runs nothing.
    apptest::LayoutFile file(QStringLiteral(R"xml(<varnel>
      <definemenu name="A"><item text="first" script="one()"/><item text="plain"/></definemenu>
      <definemenu name="B"><item text="second" script="two()"/></definemenu></varnel>)xml"));
    GUIBuilder builder;
    RecordingHost host;
    builder.setHost(&host);
    ASSERT_TRUE(builder.load(file.path()));
    // The list of scripts is shared by all builders and may hold entries from earlier tests, so
    // the numbers are checked relative to its present size.
    const qsizetype before = GUIBuilder::scriptLiterals().size();
    QMenu b, a;
    // B is built first although A is first in the file. Its item therefore gets the next free
    // number and A's item the one after: with 5 scripts already there, 5 and 6.
    builder.populate(&b, QStringLiteral("B"));
    builder.populate(&a, QStringLiteral("A"));
    EXPECT_EQ(b.actions()[0]->data().toInt(), before);
    EXPECT_EQ(a.actions()[0]->data().toInt(), before + 1);
    a.actions()[1]->trigger();  // a plain item does nothing
    // Triggered in the opposite order to the numbering, so the recorded scripts show that each
    // item runs the one its own number stands for.
    a.actions()[0]->trigger();
    b.actions()[0]->trigger();
    EXPECT_EQ(host.scripts, (QStringList{QStringLiteral("one()"), QStringLiteral("two()")}));
}

TEST(GuiBuilderLoad, MissingOrBrokenFilesDoNotLoad)
{
    GUIBuilder builder;
    EXPECT_FALSE(builder.load(QStringLiteral("/nonexistent/varnel.xml")));
    // The definemenu element is never closed, so the XML isn't well formed. The file exists, which
    // sets this apart from the missing path above.
    apptest::LayoutFile broken(QStringLiteral("<varnel><definemenu name=\"M\"></varnel>"));
    EXPECT_FALSE(builder.load(broken.path()));
}

TEST(GuiBuilderLoad, NamesOfToolBarsInDocumentOrderAndDoubledNamesShareTheFirstDefinition)
{
    // Two is defined twice with different captions, and the last tool bar has no name at all.
    apptest::LayoutFile file(QStringLiteral(R"xml(<varnel>
      <definetoolbar name="Two" caption="second"><action name="X"/></definetoolbar>
      <definetoolbar name="One"/><definetoolbar name="Two" caption="other"/><definetoolbar caption="nameless"/>
    </varnel>)xml"));
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(file.path()));
    // The doubled name is listed twice, at both its places, and the nameless tool bar is left out.
    EXPECT_EQ(builder.namesOf(QStringLiteral("definetoolbar")),
              (QStringList{QStringLiteral("Two"), QStringLiteral("One"), QStringLiteral("Two")}));
    // The caption "second" belongs to the first definition of Two, so the later one with "other"
    // can't be reached by name.
    EXPECT_EQ(builder.findDefinition(QStringLiteral("Two")).attribute(QStringLiteral("caption")), QStringLiteral("second"));
}

TEST(GuiRegistryUse, TheNewestLiveObjectOfANameWins)
{
    // On the heap and without a parent, so that the test itself decides when it is deleted.
    auto* older = new QMenu;
    older->setTitle(QStringLiteral("older"));
    GuiRegistry::registerObject(older, QStringLiteral("Twice"));
    {
        // Lives only to the end of this block. Its destruction must take it out of the lookup
        // without a call to unregister it.
        QMenu newer;
        newer.setTitle(QStringLiteral("newer"));
        GuiRegistry::registerObject(&newer, QStringLiteral("Twice"));
        // Both menus are alive here, so this shows that the later registration hides the earlier
        // one.
        EXPECT_EQ(GuiRegistry::find(QStringLiteral("Twice")), &newer);
    }
    // The deleted one answers no lookup; the one before it is found again.
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("Twice")), older);
    // With the last holder of the name gone, a lookup must give null and not a dangling pointer.
    delete older;
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("Twice")), nullptr);
}

}  // namespace
