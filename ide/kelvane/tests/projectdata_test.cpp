// The product explorer of kelvane over the example with the installation's own target data: the
// memory-map, section-placement and processor items of an executable, none for a library, importing
// over a file of the project, the default map and placement building the example, and a processor
// chosen from the shipped "Target" group reaching the build. Also the Targets window's kinds, which
// carry the stand-in hardware when the tests name it, and the target page of Tools > Options.
#include <QCheckBox>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/buildui/buildlog.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/options/acceptors.h"
#include "ide/options/environmentoptionsdialog.h"
#include "ide/product/kelvaneprojectwindow.h"
#include "ide/projectui/testsupport/explorerfixture.h"
#include "ide/targetsui/targetwindow.h"
#include "project/propertygroups.h"
#include "targets/targetfactory.h"

namespace {

using projectuitest::asked;
using projectuitest::dumpTree;

// The processors of the shipped "Target" group, in its order.
const QStringList kProcessors{"MSP430F123",  "MSP430F149", "MSP430F1611", "MSP430F2013",
                              "MSP430F2274", "MSP430F449", "MSP430FG4619"};

class ProjectData : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        ide = apptest::ideOnBuiltExample(
            dir.path(), [this] { return window = new MSP430KelvaneWindow; }, &failure);
        ASSERT_NE(ide, nullptr) << failure;
        // The tools are the build tree's; the target data the scratch installation's.
        ide->settings->buildToolChainRootDirectory()->setValueText(QStringLiteral(KV_BINARY_DIR));
        explorer = qobject_cast<KelvaneProjectWindow*>(window->projectWindow());
        ASSERT_NE(explorer, nullptr);
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    QString installed(const QString& name) const { return ide->installation.targets() + u'/' + name; }
    ProjectItem* item(const QStringList& names) const
    {
        return ProjectItem::findItemByNamePath(explorer->getTopProjectItem(), names, 0);
    }
    ProjectElement* element(const QStringList& names) const { return item(names) ? item(names)->element() : nullptr; }
    QStringList menu(const QStringList& project) { return projectuitest::contextMenuEntries(explorer, item(project)); }
    // The Target Processor pop-up as it opens, the checked entry marked "*".
    QStringList processors()
    {
        explorer->targetProcessorMenuAboutToShow();
        QStringList out;
        for (QAction* a : explorer->targetProcessorMenu()->actions())
            out << a->text() + (a->isChecked() ? "*" : "");
        return out;
    }
    QString targetValue()
    {
        std::unique_ptr<PropertyValueGroupValue> v(
            PropertyGroupTable::instance()->newGroupValue(element(counter), "Debug", "Target"));
        return v ? v->valueText() : QString();
    }
    // The example as shipped less the attributes named, opened afresh.
    void reopenWithout(const QStringList& attributes)
    {
        QString text = QString::fromUtf8(apptest::readFile(path("counter.kvp")));
        for (const QString& a : attributes)
            text.remove(QRegularExpression(" " + a + "=\"[^\"]*\""));
        apptest::writeFile(path("counter.kvp"), text.toUtf8());
        ASSERT_TRUE(window->loadSolution(path("counter.kvp")));
        window->setActiveProject("Counter");
        explorer = qobject_cast<KelvaneProjectWindow*>(window->projectWindow());
    }
    // Every line of the build log.
    QString logText() const
    {
        QStringList out;
        auto* log = qobject_cast<BuildLog*>(ide->ide.buildLog.data());
        for (QTreeWidgetItemIterator it(log->listView()); *it; ++it)
            out << (*it)->text(0);
        return out.join(u'\n');
    }
    // Where dumpa puts the start of the executable's code.
    QString codeStart(const QString& kvx) const
    {
        QProcess p;
        p.start(QStringLiteral(KV_BINARY_DIR "/bin/dumpa"), {kvx});
        p.waitForFinished(30000);
        for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n'))
            if (line.endsWith("___begin_CODE"))
                return line.section(u' ', 0, 0);
        return QString();
    }

    QTemporaryDir dir;
    std::unique_ptr<apptest::IdeFixture> ide;
    MSP430KelvaneWindow* window = nullptr;
    KelvaneProjectWindow* explorer = nullptr;
    const QStringList counter{"Counter", "Counter"};
    const QStringList mathlib{"Counter", "MathLib"};
    const QStringList items{"View Memor&y Map", "Import Memor&y Map", "View Section Placement",
                            "Import Section Placement", "Target Processor>"};
};

TEST_F(ProjectData, AnExecutableOffersTheShippedProcessorsAndALibraryNothing)
{
    const QStringList texts = menu(counter);
    for (const QString& t : items)
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in\n" << texts.join('\n').toStdString();
    // The example names its own map and placements, which the build uses over the installation's.
    EXPECT_EQ(explorer->memoryMapPath(), path("memory.xml"));
    EXPECT_EQ(explorer->sectionPlacementPath(), path("placement_debug.xml"));
    QStringList expected = kProcessors;
    expected.replaceInStrings(QRegularExpression("^MSP430F449$"), "MSP430F449*");
    EXPECT_EQ(processors(), expected) << "the group's default is checked";

    const QStringList library = menu(mathlib);
    for (const QString& t : items)
        EXPECT_FALSE(library.contains(t)) << t.toStdString();
}

TEST_F(ProjectData, WithoutFilesOfItsOwnTheExampleBuildsWithTheInstallationsMapAndPlacement)
{
    reopenWithout({"linker_memory_map_file", "linker_section_placement_file"});
    menu(counter);
    EXPECT_EQ(explorer->memoryMapPath(), installed("MSP430F449.xml"));
    EXPECT_EQ(explorer->sectionPlacementPath(), installed("section_placement.xml"));
    ASSERT_TRUE(window->build(0)) << logText().toStdString();
    EXPECT_EQ(codeStart(path("counter/Debug/Counter.kvx")), "001100") << "flash starts at 0x1100";

    // Imported, the map becomes the project's own, and the items go.
    ASSERT_EQ(asked([&] { explorer->importMemoryMap(); }), "");
    EXPECT_EQ(xmlDocTypeName(path("counter/MSP430F449.xml")), "Board_Memory_Definition_File");
    EXPECT_FALSE(menu(counter).contains(items[1]));
}

TEST_F(ProjectData, ImportingOverAFileOfTheProjectAsksAndNoLeavesTheProjectAsItWas)
{
    const QString destination = path("counter/memory.xml");
    apptest::writeFile(destination, "mine");
    const QByteArray solutionBefore = apptest::readFile(path("counter.kvp"));
    const QString treeBefore = dumpTree(explorer->listView());
    menu(counter);
    EXPECT_EQ(asked([&] { explorer->action("ImportMemoryMap")->activate(); }, "No"),
              "The file \"" + destination + "\" already exists.\nDo you want to overwrite \"" + destination + "\"?");
    EXPECT_EQ(apptest::readFile(destination), "mine");
    EXPECT_EQ(dumpTree(explorer->listView()), treeBefore);
    window->saveSolution();
    EXPECT_EQ(apptest::readFile(path("counter.kvp")), solutionBefore);
}

TEST_F(ProjectData, AChosenProcessorSetsTheTargetAndReachesTheBuild)
{
    ide->settings->buildShowCommandLines()->setValueText("Yes");
    menu(counter);
    processors();
    QAction* f1611 = explorer->targetProcessorMenu()->actions().value(int(kProcessors.indexOf("MSP430F1611")));
    ASSERT_NE(f1611, nullptr);
    f1611->trigger();
    EXPECT_EQ(targetValue(), "MSP430F1611");
    EXPECT_EQ(processors().filter("*"), QStringList{"MSP430F1611*"});

    // The processor's own map comes with it, over the example's, kept relative to the installation.
    EXPECT_EQ(element(counter)->configuration("Common")->property("linker_memory_map_file"),
              "$(VarnelDir)/targets/MSP430F1611.xml");
    menu(counter);
    EXPECT_EQ(explorer->memoryMapPath(), installed("MSP430F1611.xml"));
    ASSERT_TRUE(window->build(0)) << logText().toStdString();
    // Counter's sources name its processor; the library keeps the solution's default.
    const QString log = logText();
    for (const char* source : {" main.s43 -o", " values.s43 -o"})
        EXPECT_TRUE(log.contains(
            QRegularExpression(" -D__TARGET_PROCESSOR=MSP430F1611 .*" + QRegularExpression::escape(source))))
            << source << "\n"
            << log.toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression(" -D__TARGET_PROCESSOR=MSP430F449 .* triple.s43 -o")))
        << log.toStdString();
    EXPECT_EQ(codeStart(path("counter/Debug/Counter.kvx")), "004000") << "the F1611's flash starts at 0x4000";
}

TEST_F(ProjectData, TheTargetsWindowOffersTheStandInHardwareInTestBuilds)
{
    auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
    ASSERT_NE(targets, nullptr);
    QMenu into;
    targets->addContextMenuItems(&into, nullptr);
    QMenu* kinds = nullptr;
    for (QAction* a : into.actions())
        if (a->menu() && a->text() == "&New Target Interface")
            kinds = a->menu();
    ASSERT_NE(kinds, nullptr);
    QStringList names;
    for (QAction* a : kinds->actions())
        names << a->text();
    EXPECT_TRUE(names.contains("MSP430 Core Simulator")) << names.join('\n').toStdString();
    // The kinds are the factory's, whose stand-in rows come from the module the tests name.
    const bool standIns = names.contains("TI MSP430.dll Interface (stand-in library)");
    EXPECT_EQ(standIns, qEnvironmentVariableIsSet(kStandInTargetsVariable)) << names.join('\n').toStdString();
    EXPECT_EQ(size_t(names.size()), MSP430TargetInterfaceFactory::instance()->entries().size());
}

TEST_F(ProjectData, ToolsOptionsShowsTheTargetPageAndStoresAChange)
{
    ASSERT_EQ(option(OptionId::targetEnableLoadAvoidance)->valueText(), "No");
    QStringList boxes;
    QString definitionFile;
    guitest::whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<KelvaneEnvironmentOptionsDialog*>(w);
        if (!dialog)
            return;
        dialog->showPage("Debugging/Target");
        QCheckBox* avoidance = nullptr;
        for (auto* b : dialog->findChildren<BooleanCheckBoxPropertyAcceptor*>()) {
            if (!b->isVisibleTo(dialog))
                continue;
            boxes << b->text().remove(u'&') + (b->isChecked() ? " [x]" : "");
            if (b->text().remove(u'&') == "Enable load avoidance")
                avoidance = b;
        }
        for (auto* p : dialog->findChildren<PathEditPropertyAcceptor*>())
            if (p->isVisibleTo(dialog))
                definitionFile = p->lineEdit()->text();
        if (avoidance)
            avoidance->click();
        dialog->accept();
    });
    window->toolOptionsClicked();
    // The catalogue's options with their defaults, named as the page words them.
    EXPECT_EQ(boxes, (QStringList{"Enable auto connect on debug start [x]", "Enable auto disconnect on debug stop",
                                  "Confirm erase all [x]", "Enable load avoidance", "Enable load verification [x]",
                                  "Enable processor check [x]"}));
    EXPECT_EQ(definitionFile, option(OptionId::targetDefinitionFilePath)->valueText());
    EXPECT_FALSE(definitionFile.isEmpty());
    EXPECT_EQ(option(OptionId::targetEnableLoadAvoidance)->valueText(), "Yes");
    EXPECT_EQ(QSettings(ide->settings.fileName(), QSettings::IniFormat).value("Target/Enable Load Avoidance"), "Yes");
}

}  // namespace
