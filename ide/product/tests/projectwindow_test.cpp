// The product's explorer on the example solution: which projects offer the memory-map,
// section-placement and target-processor commands, what the view commands open, importing with its
// overwrite question, and choosing the target processor.
#include "ide/projectui/testsupport/explorerfixture.h"

#include <QMenu>

#include "core/qt/fileutil.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/product/kelvaneprojectwindow.h"
#include "project/buildproperties.h"
#include "project/memorymap.h"
#include "project/propertygroups.h"

namespace projectuitest {
namespace {

// The default, MSP430F449, is the second of three entries, so a check mark on it can't be mistaken
// for "first entry" or "last entry". Each entry carries its own msp430_identify_string, which lets
// a test see that choosing an entry sets its properties too.
const char* const kGroups = R"(<groups>
  <group name="Target" group="Target Options" short="Target Processor" long="The device." default="MSP430F449">
    <groupEntry name="MSP430F149"><property name="msp430_identify_string" value="MSP430F149"/></groupEntry>
    <groupEntry name="MSP430F449"><property name="msp430_identify_string" value="MSP430F449"/></groupEntry>
    <groupEntry name="MSP430F1611"><property name="msp430_identify_string" value="MSP430F1611"/></groupEntry>
  </group>
</groups>
)";

// Puts a KelvaneProjectWindow into the base fixture's explorer, over a copy of the example whose
// Common configuration names the groups file above. The tests then drive it through menu(),
// processors() and the product's own methods.
class ProductExplorer : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        const QString solution = copyExample();
        writeFile(work() + "/groups.xml", kGroups);
        // Must come before loadSolution(): setCommon() edits the solution file as text, so a later
        // call would not reach the elements already loaded.
        setCommon("property_groups_file_path", "$(SolutionDir)/groups.xml");
        explorer = std::make_unique<KelvaneProjectWindow>(&world->main);
        explorer->resize(360, 480);
        ASSERT_TRUE(explorer->loadSolution(solution));
    }
    // A fresh copy of the example with fresh systems, for the next case of a table.
    void restart()
    {
        // Tear down first, then empty the folder, then set up: the example is copied into an empty
        // folder, and files a case added, such as an imported map, don't reach the next one.
        TearDown();
        QDir(work()).removeRecursively();
        SetUp();
    }
    // The cast holds because SetUp() stores nothing but a KelvaneProjectWindow in explorer.
    KelvaneProjectWindow* product() const { return static_cast<KelvaneProjectWindow*>(explorer.get()); }
    // A solution-wide value, as the example's Common configuration holds its memory map.
    void setCommon(const char* key, const QString& value)
    {
        QFile f(work() + "/counter.kvp");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        const QString common = "<configuration Name=\"Common\" ";
        // The attribute goes in straight after the first Common tag, giving <configuration
        // Name="Common" property_groups_file_path="$(SolutionDir)/groups.xml" and then the
        // attributes that were there. The value is not escaped, so it must hold no quotes or
        // ampersands, and the tag must be spelled exactly like this in the example.
        text.replace(text.indexOf(common), common.size(), common + key + "=\"" + value + "\" ");
        writeFile(work() + "/counter.kvp", text.toUtf8());
    }
    // Unlike setCommon(), this works on the loaded element, so it is for use after SetUp() and
    // needs no reload.
    void setProjectValue(const QStringList& project, const char* key, const QString& configuration,
                         const QString& value)
    {
        ProjectSystem::setConfigurationValue(element(project), key, configuration, value);
    }
    // Also called for its effect alone: building the menu settles which project and configuration
    // the product's paths and commands apply to. A test that changes the configuration or the
    // files must call it again before it looks at them.
    QStringList menu(const QStringList& project) { return contextMenuEntries(explorer.get(), item(project)); }
    // The target processor pop-up as it opens: entries, the checked one marked "*".
    QStringList processors()
    {
        // Called by hand because the pop-up is never shown here; this is the step that fills the
        // menu and sets the check mark.
        product()->targetProcessorMenuAboutToShow();
        QStringList out;
        for (QAction* a : product()->targetProcessorMenu()->actions())
            out << a->text() + (a->isChecked() ? "*" : "");
        return out;
    }
    QString targetValue(const QString& configuration)
    {
        // The caller owns the new value, hence the unique_ptr. With no value for the group the
        // result is an empty string.
        std::unique_ptr<PropertyValueGroupValue> v(
            PropertyGroupTable::instance()->newGroupValue(element(counter), configuration, "Target"));
        return v ? v->valueText() : QString();
    }

    const QStringList counter{"Counter", "Counter"};
    const QStringList mathlib{"Counter", "MathLib"};
    // Texts keep their & mnemonics. In what menu() returns, a disabled entry ends in " (off)" and
    // one with a submenu in ">", so finding a plain text in the list also proves that the entry is
    // enabled.
    const QString mapItems[2] = {"View Memor&y Map", "Import Memor&y Map"};
    const QString placementItems[2] = {"View Section Placement", "Import Section Placement"};
};

TEST_F(ProductExplorer, OnlyExecutablesWithATargetGroupOfferTheCommands)
{
    struct Case {
        const char* why;
        // Runs on a freshly loaded solution, before the menu is built; the three flags say which
        // commands must then be offered.
        std::function<void()> change;
        bool map, placement, processor;
    } cases[] = {
        {"an executable: all of them", [] {}, true, true, true},
        {"externally built: no placement",
         [this] { setProjectValue(counter, "project_type", "Common", "Externally Built Executable"); },
         true, false, true},
        {"a memory map of its own: no map items",
         [this] { explorer->addFileItem(item(counter), work() + "/memory.xml"); }, false,
         true, true},
        {"a placement of its own: no placement items",
         [this] { explorer->addFileItem(item(counter), work() + "/placement_debug.xml"); },
         true, false, true},
        {"no Target group: nothing",
         [this] { setProjectValue(counter, "property_groups_file_path", "Common", "none.xml"); },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The changes stay in the project, so without a fresh copy the case with its own memory
        // map would also hide the map items from every later case.
        restart();
        c.change();
        const QStringList texts = menu(counter);
        for (const QString& t : mapItems)
            EXPECT_EQ(texts.contains(t), c.map) << t.toStdString() << " in\n" << texts.join('\n').toStdString();
        for (const QString& t : placementItems)
            EXPECT_EQ(texts.contains(t), c.placement) << t.toStdString();
        EXPECT_EQ(texts.contains("Target Processor>"), c.processor);
        // The explorer's own entries stay around them.
        EXPECT_TRUE(texts.contains("Set as Acti&ve Project"));
        EXPECT_TRUE(texts.contains("Add Ne&w File..."));
    }
    // In their order, each pair closed by a separator, between the explorer's Debug menu and its adds.
    restart();
    // Built directly rather than through menu(), since the separators and the plain action texts
    // are compared here.
    std::unique_ptr<VarnelPopupMenu> m(explorer->makeContextMenu(item(counter)));
    QStringList all;
    for (QAction* a : m->actions())
        all << (a->isSeparator() ? "-" : a->text());
    const qsizetype at = all.indexOf(mapItems[0]);
    ASSERT_GT(at, 0);
    // Ten entries from at - 2 to at + 7: "Debug" and a separator come before the first map item,
    // and the separator after "Target Processor" is at + 7. So at + 8 below is the first entry of
    // the explorer's own adds.
    EXPECT_EQ(all.mid(at - 2, 10), (QStringList{"Debug", "-", mapItems[0], mapItems[1], "-", placementItems[0],
                                               placementItems[1], "-", "Target Processor", "-"}));
    EXPECT_EQ(all.value(at + 8), "Add Ne&w File...");

    // A library shows none of them.
    const QStringList library = menu(mathlib);
    for (const QString& t : {mapItems[0], mapItems[1], placementItems[0], placementItems[1], QString("Target Processor>")})
        EXPECT_FALSE(library.contains(t)) << t.toStdString();
}

TEST_F(ProductExplorer, TheCommandsFollowTheFilesTheBuildUses)
{
    // Debug and Release place sections from files of their own; the memory map is shared.
    for (const char* configuration : {"Debug", "Release"}) {
        world->host.configuration = configuration;
        // Rebuilt for each configuration, so the paths below are those of the configuration just
        // set: Debug gives placement_debug.xml, Release placement_release.xml.
        menu(counter);
        EXPECT_EQ(product()->memoryMapPath(), work() + "/memory.xml");
        EXPECT_EQ(product()->sectionPlacementPath(),
                  work() + "/placement_" + QString(configuration).toLower() + ".xml");
    }
    // The view commands open what the last menu was built for.
    world->host.configuration = "Debug";
    menu(counter);
    product()->action("ViewMemoryMap")->activate();
    product()->action("ViewSectionPlacement")->activate();
    EXPECT_EQ(world->main.calls.filter("openFile"),
              (QStringList{"openFile " + work() + "/memory.xml", "openFile " + work() + "/placement_debug.xml"}));

    // A file the build cannot find: the items show, disabled, and the view opens nothing.
    QFile::remove(work() + "/memory.xml");
    const QStringList texts = menu(counter);
    EXPECT_TRUE(texts.contains(mapItems[0] + " (off)")) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains(mapItems[1] + " (off)"));
    EXPECT_TRUE(texts.contains(placementItems[0]));
    // The openFile calls made above are still recorded and would hide the result of the next step.
    world->main.calls.clear();
    // Calls the method itself, as the disabled menu item would not get this far.
    product()->viewMemoryMap();
    EXPECT_TRUE(world->main.calls.filter("openFile").isEmpty());
}

TEST_F(ProductExplorer, ImportAsksBeforeReplacingAndAddsToSystemFiles)
{
    const QString destination = work() + "/counter/memory.xml";
    // Not a memory map at all, so the content alone tells whether the import has replaced the
    // file.
    writeFile(destination, "mine");
    const QString treeBefore = dumpTree(explorer->listView());
    menu(counter);

    // asked() runs the call, answers the message with the named button and returns the message's
    // text, which is empty if none came up.
    EXPECT_EQ(asked([&] { product()->action("ImportMemoryMap")->activate(); }, "No"),
              "The file \"" + destination + "\" already exists.\nDo you want to overwrite \"" + destination + "\"?");
    EXPECT_EQ(readFile(destination), "mine");
    EXPECT_EQ(dumpTree(explorer->listView()), treeBefore) << "No leaves the project as it was";

    // No new menu is needed: the import still applies to the project the menu above was built for.
    EXPECT_FALSE(asked([&] { product()->importMemoryMap(); }, "Yes").isEmpty());
    EXPECT_EQ(xmlDocTypeName(destination), "Board_Memory_Definition_File");
    EXPECT_TRUE(readFile(destination).contains("name=\"FLASH\"")) << readFile(destination).constData();
    ProjectItem* system = item({"Counter", "Counter", "System Files"});
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->childCount(), 1);
    EXPECT_EQ(static_cast<ProjectItem*>(system->child(0))->path(), destination);

    // The project now holds its own map: no map items; the placement import joins the same folder
    // without a question, as nothing is in its way.
    const QStringList texts = menu(counter);
    EXPECT_FALSE(texts.contains(mapItems[1]));
    EXPECT_EQ(asked([&] { product()->importSectionPlacement(); }), "");
    EXPECT_EQ(xmlDocTypeName(work() + "/counter/placement_debug.xml"), "Linker_Placement_File");
    // The same folder item has grown from one child to two, so the second import found the
    // existing System Files folder; the next line rules out a folder nested inside it.
    EXPECT_EQ(system->childCount(), 2);
    EXPECT_FALSE(item({"Counter", "Counter", "System Files", "System Files"}));
}

TEST_F(ProductExplorer, AnImportedMapStillFindsWhatItImports)
{
    // common.xml lies beside the original, while the copy goes one folder down into counter. A
    // plain "common.xml" there would mean counter/common.xml, which doesn't exist, so INFO is
    // found only if the copy still leads to the original's import.
    writeFile(work() + "/common.xml",
              "<!DOCTYPE Board_Memory_Definition_File><Root name=\"Common\">"
              "<MemorySegment name=\"INFO\" start=\"0x1000\" size=\"0x100\"/></Root>");
    writeFile(work() + "/memory.xml",
              "<!DOCTYPE Board_Memory_Definition_File><Root name=\"Board\"><Import filename=\"common.xml\"/>"
              "<MemorySegment name=\"RAM\" start=\"0x0200\" size=\"0x800\"/></Root>");
    menu(counter);
    ASSERT_EQ(asked([&] { product()->importMemoryMap(); }), "");
    MemoryMap copy;
    ASSERT_TRUE(copy.open(work() + "/counter/memory.xml", QString())) << copy.errorMessage().toStdString();
    EXPECT_NE(copy.findSegment("INFO"), nullptr) << readFile(work() + "/counter/memory.xml").constData();
    EXPECT_NE(copy.findSegment("RAM"), nullptr);
}

TEST_F(ProductExplorer, AnUnreadableFileIsReportedAndNothingIsAdded)
{
    // Cut off inside a tag, so the file exists and the menu has a path for it, but it can't be
    // parsed.
    writeFile(work() + "/memory.xml", "<!DOCTYPE Board_Memory_Definition_File><Root><MemorySegment");
    menu(counter);
    const QString treeBefore = dumpTree(explorer->listView());
    const QString said = asked([&] { product()->importMemoryMap(); }, "OK");
    EXPECT_TRUE(said.contains(work() + "/memory.xml")) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work() + "/counter/memory.xml"));
    EXPECT_EQ(dumpTree(explorer->listView()), treeBefore);
}

TEST_F(ProductExplorer, TheProcessorMenuSetsTheGroupWhereItIsDefined)
{
    // A configuration that defines the group itself keeps it; otherwise the choice goes to Common.
    // With the group defined in Release and Debug active, the answer is Common, not Release.
    struct Case {
        const char* why;
        const char* definedIn;  // null: nowhere
        const char* configuration;
        const char* expected;
    } cases[] = {
        {"nowhere: Common", nullptr, "Debug", "Common"},
        {"in the configuration itself", "Debug", "Debug", "Debug"},
        {"in Common only", "Common", "Release", "Common"},
        {"in another configuration: Common", "Release", "Debug", "Common"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        restart();
        world->host.configuration = c.configuration;
        if (c.definedIn)
            setProjectValue(counter, "Target", c.definedIn, "MSP430F149");
        menu(counter);
        EXPECT_EQ(product()->processorConfigurationName(), c.expected);
    }

    restart();
    menu(counter);
    EXPECT_EQ(processors(), (QStringList{"MSP430F149", "MSP430F449*", "MSP430F1611"})) << "the group's default";
    // Index 2 is MSP430F1611, which is neither the default nor the value used in the table above,
    // so the new value can only come from this trigger.
    product()->targetProcessorMenu()->actions().at(2)->trigger();
    EXPECT_EQ(targetValue("Common"), "MSP430F1611");
    // The entry's own properties come with it.
    EXPECT_EQ(element(counter)->configuration("Common")->property("msp430_identify_string"), "MSP430F1611");
    EXPECT_EQ(processors(), (QStringList{"MSP430F149", "MSP430F449", "MSP430F1611*"})) << "rebuilt each time";
    // The group has entries 0 to 2; an index past them must leave the value as it is.
    product()->targetProcessorChanged(7);  // no such entry
    EXPECT_EQ(targetValue("Common"), "MSP430F1611");
}

}  // namespace
}  // namespace projectuitest
