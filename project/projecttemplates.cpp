/*
 * Reads an XML template file into a tree of nodes at construction, then replays one template's
 * nodes onto a project on request. Parsing fills two indexes on the way: templates by name, which
 * point into the tree that root owns, and configuration entries by name. Instantiation remembers
 * the solution and the project, then walks the nodes recursively, with the element just found or
 * added as the parent for the next level. Named configurations go through a free function that
 * gets its definitions from a lookup, so it can also serve callers without a template library.
 */
#include "project/projecttemplates.h"

#include "project/buildproperties.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"

#include "core/qt/macroexpander.h"
#include "core/qt/xmlpp.h"

namespace {

const QString kCommon = QStringLiteral("Common");

// A missing attribute and an empty one both read as an empty string here, so either means Common.
QString configurationOf(const TemplateNode& node)
{
    const QString c = node.attribute(QStringLiteral("configuration"));
    return c.isEmpty() ? kCommon : c;
}

// The text found lands in scratch and is dropped; callers need only the yes or no to decide
// whether a template value may be stored.
bool ownValue(const ProjectElement* element, const QString& configuration, const QString& key)
{
    QString scratch;
    return element->lookupProperty(configuration, key, scratch);
}

}  // namespace

ProjectTemplateLibrary::ProjectTemplateLibrary(ProjectSystem& system)
    : ProjectTemplateLibrary(system, macroExpander.macros().value(QStringLiteral("VarnelDir")) +
                                         QStringLiteral("/targets/project_templates.xml"))
{
}

ProjectTemplateLibrary::ProjectTemplateLibrary(ProjectSystem& system, const QString& fileName)
    : system(system), file(fileName)
{
    load();
}

void ProjectTemplateLibrary::load()
{
    XmlPP reader;
    // On failure root stays null and both indexes stay empty, so findTemplate answers null for
    // every name.
    if (!reader.loadFile(file, QString(), true))
        return;
    const QDomElement element = reader.document().documentElement();
    if (!element.isNull())
        root = parseNode(element, false);
}

std::unique_ptr<TemplateNode> ProjectTemplateLibrary::parseNode(const QDomElement& element, bool inConfigurations)
{
    auto node = std::make_unique<TemplateNode>();
    node->tag = element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        node->attributes.insert(a.name(), a.value());
    }
    // Template projects are found at any depth. The raw pointer stays good because moving the
    // unique_ptr into its parent does not move the node; a later template of the same name
    // replaces this one in the index.
    if (node->tag == QLatin1String("project") && node->has(QStringLiteral("template_name")))
        templates.insert(node->attribute(QStringLiteral("template_name")), node.get());
    // The flag reaches one level down only: children of "configurations" are definitions, and
    // their own children are the entries.
    const bool container = node->tag == QLatin1String("configurations");
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        node->children.push_back(parseNode(c, container));
    // Must follow the loop over the children, because the entries are read from them. A definition
    // "Debug" with a child name="opt" value="0" is stored as Debug -> [(opt, 0)]; the child's tag
    // plays no part. A second definition of the same name replaces the first instead of adding to
    // it.
    if (inConfigurations) {
        ConfigurationEntries entries;
        for (const auto& child : node->children) {
            const QString n = child->attribute(QStringLiteral("name"));
            const QString v = child->attribute(QStringLiteral("value"));
            if (!n.isEmpty() && !v.isEmpty())
                entries.append({n, v});
        }
        configurations.insert(node->attribute(QStringLiteral("name")), entries);
    }
    return node;
}

// The template must not be null, so the result of findTemplate has to be checked before it is
// passed on.
void ProjectTemplateLibrary::instantiateProject(ProjectElement* solutionNode, ProjectElement* projectNode,
                                                const TemplateNode* templateNode)
{
    // Both pointers have to be set before the walk: a "configuration" node at any depth applies to
    // them, not to the element it stands under.
    solution = solutionNode;
    project = projectNode;
    ProjectSystem::setConfigurationValue(project, QStringLiteral("project_type"), kCommon,
                                         templateNode->attribute(QStringLiteral("type")));
    instantiateChildren(project, templateNode->children);
}

// Tags other than those tested here are passed over together with their children.
void ProjectTemplateLibrary::instantiateChildren(ProjectElement* element,
                                                 const std::vector<std::unique_ptr<TemplateNode>>& nodes)
{
    const QString name = QStringLiteral("name");
    const QString value = QStringLiteral("value");
    for (const auto& owned : nodes) {
        const TemplateNode& node = *owned;
        if (node.tag == QLatin1String("folder")) {
            const QString filter = node.attribute(QStringLiteral("filter"));
            ProjectElement* folder = ProjectSystem::findFolder(element, node.attribute(name));
            // A new folder gets the filter as it is added; an existing one takes it only when it
            // has none of its own.
            if (!folder)
                folder = system.addFolder(element, node.attribute(name), filter);
            else if (!ownValue(folder, kCommon, QStringLiteral("filter")))
                ProjectSystem::setConfigurationValue(folder, QStringLiteral("filter"), kCommon, filter);
            instantiateChildren(folder, node.children);
        } else if (node.tag == QLatin1String("file")) {
            QString path = node.attribute(name);
            // File names are expanded unless the template says "no", while property values further
            // down are expanded only on "yes". Expansion comes before the search, so the project
            // is searched for the final path.
            if (node.attribute(QStringLiteral("expand")).toLower() != QLatin1String("no"))
                path = MacroExpander::expand(system.expandMacros(element, kCommon), path);
            if (node.has(QStringLiteral("source")))
                continue;  // the new-project wizard's business
            ProjectElement* file = ProjectSystem::findFileByName(element, path);
            if (!file)
                file = system.addFileByFilter(element, path);
            instantiateChildren(file, node.children);
        } else if (node.tag == QLatin1String("property")) {
            // Only presence counts, so a property with an empty value is still stored, unlike an
            // empty entry of a configuration definition.
            if (!node.has(name) || !node.has(value))
                continue;
            const QString configuration = configurationOf(node);
            if (ownValue(element, configuration, node.attribute(name)))
                continue;
            QString text = node.attribute(value);
            if (node.attribute(QStringLiteral("expand")).toLower() == QLatin1String("yes"))
                text = MacroExpander::expand(system.expandMacros(element, kCommon), text);
            ProjectSystem::setConfigurationValue(element, node.attribute(name), configuration, text);
        } else if (node.tag == QLatin1String("propertygroup")) {
            if (!node.has(name) || !node.has(value))
                continue;
            PropertyGroupTable* groups = PropertyGroupTable::instance();
            if (!groups)
                continue;
            // Looked up afresh for each node, since an earlier node of the same template may have
            // set the path. In a template, that property therefore belongs before the groups that
            // rely on it.
            const QString groupsFile =
                system.expandedPropertyValue(element, buildProperty(BuildProperty::property_groups_file_path), kCommon);
            // This switches the current file of the program-wide table. With an empty path, the
            // file that is already current stays in use.
            if (!groupsFile.isEmpty())
                groups->load(groupsFile);
            const QString configuration = configurationOf(node);
            if (ownValue(element, configuration, node.attribute(name)))
                continue;
            // The value object is only a tool for applying the entry and is freed at the end of
            // the branch; null means the current file has no such group.
            std::unique_ptr<PropertyValueGroupValue> group(
                groups->newGroupValue(element, configuration, node.attribute(name)));
            if (group)
                group->applyEntry(node.attribute(value));
        } else if (node.tag == QLatin1String("configuration")) {
            applyConfiguration(node.attribute(name));
        }
    }
}

void ProjectTemplateLibrary::applyConfiguration(const QString& name)
{
    // The pointer handed out refers into the map, so configurations must not be changed while the
    // definition is being applied.
    applyNamedConfiguration(solution, project, name, [this](const QString& n) -> const ConfigurationEntries* {
        const auto it = configurations.constFind(n);
        return it == configurations.constEnd() ? nullptr : &it.value();
    });
}

namespace {

void applyOnce(ProjectElement* solution, ProjectElement* project, const QString& name,
               const ConfigurationLookup& lookup, QStringList& applied)
{
    const ConfigurationEntries* entries = lookup(name);
    // An unknown name leaves before anything is added, so it creates no empty configuration in the
    // solution.
    if (!entries || applied.contains(name))
        return;
    // Recorded before the entries are walked. If A inherits B and B inherits A, the second visit
    // to A stops here; recorded afterwards, the recursion would not end.
    applied.append(name);
    ProjectElement* configuration = ProjectSystem::findConfiguration(solution, name);
    if (!configuration)
        configuration = ProjectSystem::addConfiguration(solution, name);
    for (const auto& [n, v] : *entries) {
        // Inherited names are applied on the spot, before the remaining entries; empty parts are
        // dropped, so "A;;B" gives A and B.
        if (n == QLatin1String("inherited_configurations")) {
            configuration->setProperty(n, v);
            for (const QString& inherited : v.split(u';', Qt::SkipEmptyParts))
                applyOnce(solution, project, inherited, lookup, applied);
        } else if (configuration->hasProperty(n)) {
            // With opt=0 on the solution's Debug and opt=2 in the definition, the solution keeps 0
            // and the project gets 2 for Debug. Equal values need no entry on the project.
            if (configuration->property(n) != v)
                ProjectSystem::setConfigurationValue(project, n, name, v);
        } else {
            configuration->setProperty(n, v);
        }
    }
}

}  // namespace

void applyNamedConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name,
                             const ConfigurationLookup& lookup)
{
    // The list lives for one call, so it stops repeats within one inheritance walk but not a later
    // call for the same name.
    QStringList applied;
    applyOnce(solution, project, name, lookup, applied);
}
