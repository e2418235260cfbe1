// Per-configuration values: what a node shows and edits, which configurations exist, and the change
// test of the up-to-date checks.
#include "project/tests/projecttest.h"

#include "project/builder.h"
#include "project/buildproperties.h"
#include "project/projectpropertyvalue.h"

#include <gtest/gtest.h>

namespace {

using BP = BuildProperty;

class Properties : public ::testing::Test {
protected:
    Properties() { root = new ProjectElement(ProjectElement::Solution, "S"); }
    ~Properties() override { delete root; }

    ProjectElement* add(ProjectElement* parent, ProjectElement::Kind kind, const QString& name)
    {
        auto* e = new ProjectElement(kind, name);
        parent->appendChild(e);
        return e;
    }
    ProjectElement* configuration(ProjectElement* node, const QString& name)
    {
        ProjectElement* c = node->configuration(name);
        return c ? c : add(node, ProjectElement::Configuration, name);
    }

    SystemFixture f;
    ProjectElement* root;
    // A scalar and a list property.
    PropertyClass* section = buildProperty(BP::default_code_section);
    PropertyClass* includes = buildProperty(BP::c_user_include_directories);
};

struct RecordingBuilder : Builder {
    void beginGroup(ProjectElement*, const QString&, bool) override {}
    void endGroup(ProjectElement*) override {}
    void reset() override {}
    void setWorkingDirectory(const QString&) override {}
    void setCommand(const QStringList&) override {}
    void setOutputs(const QStringList&) override {}
    void execute() override {}
    void error(const QString&) override {}
    void message(const QString& text) override { messages.append(text); }
    QStringList messages;
};

TEST_F(Properties, ValuesShownAndEditedPerConfiguration)
{
    ProjectElement* project = add(root, ProjectElement::Project, "P");
    ProjectElement* file = add(project, ProjectElement::File, "f.c");
    configuration(root, "Common")->properties.insert("default_code_section", "A");
    configuration(project, "Debug")->properties.insert("default_code_section", "B");
    configuration(project, "Common")->properties.insert("c_user_include_directories", "p");
    EXPECT_EQ(ProjectSystem::propertyValue(file, section, "Debug"), "B");
    EXPECT_EQ(ProjectSystem::propertyValue(file, section, "Release"), "A");

    ProjectPropertyValue shown(section, "Debug", file);
    EXPECT_EQ(shown.valueText(), "B");
    EXPECT_TRUE(shown.isInherited());
    shown.setValueText("F");
    EXPECT_FALSE(shown.isInherited());
    EXPECT_EQ(ProjectSystem::localPropertyValue(file, section, "Debug"), "F");
    EXPECT_EQ(ProjectSystem::definingConfiguration(file, section, "Debug"), "Debug");
    EXPECT_EQ(ProjectSystem::definingConfiguration(project, section, "Release"), QString());
    EXPECT_EQ(ProjectSystem::definingConfiguration(root, section, "Release"), "Common");

    // A list shows and edits only what the node adds; the resolution still collects every level.
    ProjectPropertyValue list(includes, "Debug", file);
    EXPECT_TRUE(list.valueText().isNull());
    EXPECT_TRUE(list.isInherited());
    list.setValueText("f");
    EXPECT_EQ(list.valueText(), "f");
    EXPECT_EQ(ProjectSystem::propertyValue(file, includes, "Debug"), "f;p");

    ProjectSystem::removePropertyValue(file, section, "Debug");
    ProjectSystem::removePropertyValue(file, section, "Nowhere");
    EXPECT_EQ(shown.valueText(), "B");

    // Not per configuration: only "Common" may change it.
    PropertyClass* type = f.ps().elementProperty(ProjectSystem::ProjectType);
    EXPECT_TRUE(ProjectPropertyValue(type, "Debug", project).isReadOnly());
    EXPECT_FALSE(ProjectPropertyValue(type, "Common", project).isReadOnly());
    EXPECT_TRUE(
        ProjectPropertyValue(f.ps().elementProperty(ProjectSystem::ProjectDirectory), "Common", project).isReadOnly());
}

TEST_F(Properties, InheritedConfigurationsAndTheNearestList)
{
    ProjectElement* project = add(root, ProjectElement::Project, "P");
    ProjectSystem::setInheritedConfigurations(project, "Debug", {"Shared", "Base"});
    EXPECT_EQ(configuration(root, "Debug")->property("inherited_configurations"), "Shared;Base");
    EXPECT_EQ(ProjectSystem::inheritedConfigurations(project, "Debug"), (QStringList{"Shared", "Base"}));
    configuration(project, "Base")->properties.insert("default_code_section", "BASE");
    configuration(project, "Common")->properties.insert("default_code_section", "C");
    EXPECT_EQ(ProjectSystem::propertyValue(project, section, "Debug"), "BASE");
    configuration(project, "Shared")->properties.insert("default_code_section", "S");
    EXPECT_EQ(ProjectSystem::propertyValue(project, section, "Debug"), "S");
    EXPECT_EQ(ProjectSystem::definingConfiguration(project, section, "Debug"), "Shared");
    // Not transitive: what Shared inherits does not reach Debug.
    ProjectSystem::setInheritedConfigurations(project, "Shared", {"Deep"});
    configuration(project, "Shared")->properties.remove("default_code_section");
    configuration(project, "Base")->properties.remove("default_code_section");
    configuration(project, "Deep")->properties.insert("default_code_section", "D");
    EXPECT_EQ(ProjectSystem::propertyValue(project, section, "Debug"), "C");

    // An empty value found on the way wins; it does not fall through.
    configuration(project, "Debug")->properties.insert("default_code_section", "");
    EXPECT_EQ(ProjectSystem::propertyValue(project, section, "Debug"), "");
    // A nested solution without its own list takes the one above it.
    ProjectElement* nested = add(root, ProjectElement::Solution, "N");
    ProjectElement* inner = add(nested, ProjectElement::Project, "Q");
    configuration(inner, "Shared")->properties.insert("default_code_section", "QS");
    add(nested, ProjectElement::Configuration, "Release");
    nested->updateInheritance();
    EXPECT_EQ(ProjectSystem::propertyValue(inner, section, "Debug"), "QS");
}

// Asked in "Common", each level's "Common" is looked up once (a list takes each value once); a value
// set empty is a value: the list resolves to it, not to the default.
TEST_F(Properties, CommonIsLookedUpOnceAndAnEmptyValueIsKept)
{
    ProjectElement* project = add(root, ProjectElement::Project, "P");
    ProjectElement* file = add(project, ProjectElement::File, "f.c");
    configuration(root, "Debug");
    configuration(root, "Common")->properties.insert("c_user_include_directories", "s");
    configuration(project, "Common")->properties.insert("c_user_include_directories", "p");
    configuration(project, "Common")->properties.insert("default_code_section", "PC");
    EXPECT_EQ(ProjectSystem::propertyValue(file, includes, "Common"), "p;s");
    EXPECT_EQ(ProjectSystem::propertyValue(file, includes, "Debug"), "p;s");
    EXPECT_EQ(ProjectSystem::propertyValue(file, section, "Common"), "PC");

    ASSERT_EQ(includes->defaultValue(), ".");
    ProjectElement* alone = add(add(root, ProjectElement::Project, "Q"), ProjectElement::File, "g.c");
    EXPECT_EQ(ProjectSystem::propertyValue(alone, includes, "Debug"), "s");
    configuration(root, "Common")->properties.insert("c_user_include_directories", "");
    EXPECT_EQ(ProjectSystem::propertyValue(alone, includes, "Debug"), "");
    EXPECT_FALSE(ProjectSystem::propertyValue(alone, includes, "Debug").isNull());
    EXPECT_EQ(ProjectSystem::propertyValue(alone, includes, "Common"), "");
    configuration(root, "Common")->properties.remove("c_user_include_directories");
    EXPECT_EQ(ProjectSystem::propertyValue(alone, includes, "Debug"), ".");
    configuration(file->parent, "Debug")->properties.insert("default_code_section", "");
    EXPECT_EQ(ProjectSystem::propertyValue(file, section, "Debug"), "");
}

TEST_F(Properties, ConfigurationNames)
{
    EXPECT_EQ(f.ps().configurationNames(root, false, false), QStringList{"Common"});
    configuration(root, "Release");
    configuration(root, "Debug");
    configuration(root, "Common");
    configuration(root, "Internal")->properties.insert("hidden", "");
    EXPECT_EQ(f.ps().configurationNames(root, false, false), (QStringList{"Debug", "Release"}));
    EXPECT_EQ(f.ps().configurationNames(root, false, true), (QStringList{"Debug", "Internal", "Release"}));
    EXPECT_EQ(f.ps().configurationNames(root, true, false), (QStringList{"Common", "Debug", "Release"}));
    // Names sort case-sensitively: capitals first.
    configuration(root, "alpha");
    EXPECT_EQ(f.ps().configurationNames(root, false, false), (QStringList{"Debug", "Release", "alpha"}));
}

TEST_F(Properties, ChangeTestFollowsTheConfigurationThatSuppliesTheValue)
{
    ProjectElement* project = add(root, ProjectElement::Project, "P");
    ProjectElement* file = add(project, ProjectElement::File, "f.c");
    configuration(root, "Debug");
    configuration(project, "Common")->properties.insert("default_code_section", "loaded");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-10);
    // Right after loading nothing has a time: everything is unchanged.
    EXPECT_TRUE(ProjectSystem::propertyUnchanged(file, section, "Debug", before));

    configuration(project, "Common")->setProperty("default_code_section", "new");
    EXPECT_FALSE(ProjectSystem::propertyUnchanged(file, section, "Debug", before));
    const QDateTime after = QDateTime::currentDateTime().addSecs(10);
    EXPECT_TRUE(ProjectSystem::propertyUnchanged(file, section, "Debug", after));
    // A removal counts as a change only while it is newer than the time asked about.
    configuration(project, "Common")->removeProperty("default_code_section");
    EXPECT_FALSE(ProjectSystem::propertyUnchanged(file, section, "Debug", before));
    EXPECT_TRUE(ProjectSystem::propertyUnchanged(file, section, "Debug", after));
    configuration(project, "Common")->setProperty("default_code_section", "again");

    // A list is changed when any level changed.
    configuration(root, "Common")->setProperty("c_user_include_directories", "s");
    EXPECT_FALSE(ProjectSystem::propertyUnchanged(file, includes, "Debug", before));
    EXPECT_TRUE(ProjectSystem::propertyUnchanged(file, includes, "Debug", after));

    RecordingBuilder builder;
    EXPECT_FALSE(ProjectSystem::checkPropertyUnchanged(file, section, "Debug", before, &builder, false));
    EXPECT_FALSE(ProjectSystem::checkPropertyUnchanged(file, section, "Debug", before, &builder, true));
    EXPECT_TRUE(ProjectSystem::checkPropertyUnchanged(file, section, "Debug", after, &builder, false));
    EXPECT_FALSE(ProjectSystem::checkPropertyUnchanged(file, section, "Debug", before, nullptr, false));
    EXPECT_EQ(builder.messages, QStringList{"Code Section Name property has changed."});
}

}  // namespace
