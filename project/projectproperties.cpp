// Property values of the tree: resolution through configurations and ancestors, local values, the
// configurations that exist, and the change test of the build's up-to-date checks.
#include "project/builder.h"
#include "project/projectpropertyvalue.h"
#include "project/projectsystem.h"

namespace {

// The configuration a lookup on one node ends with: the asked name comes first, then the names it
// inherits, then this one.
const QString kCommon = QStringLiteral("Common");
// Only the presence of this key on a configuration child counts; its value is not read.
const QString kHidden = QStringLiteral("hidden");
// Stored per configuration on a solution as names joined by ";", from which updateInheritance
// rebuilds the solution's map.
const QString kInherited = QStringLiteral("inherited_configurations");

// The nearest non-empty inherited list for the configuration, from the solution upwards.
const QStringList& inheritedFrom(const ProjectElement* solution, const QString& configuration)
{
    // Static because a reference is returned; a local empty list would be gone before the caller
    // reads it.
    static const QStringList none;
    // The result points into a node's map, so it must not be kept across a call of
    // updateInheritance.
    for (const ProjectElement* s = solution; s; s = s->parent) {
        const auto it = s->inheritedConfigurations.constFind(configuration);
        // An empty list counts as no list, so a nested solution without one of its own takes that
        // of the solution around it.
        if (it != s->inheritedConfigurations.constEnd() && !it->isEmpty())
            return *it;
    }
    return none;
}

// A solution gives itself; a null node, or one with no solution above it, gives null.
const ProjectElement* nearestSolution(const ProjectElement* node)
{
    while (node && node->kind != ProjectElement::Solution)
        node = node->parent;
    return node;
}

}  // namespace

// On each node the configuration is tried first, then its inherited names in order, then "Common",
// before the walk moves to the parent. A file's "Common" value therefore wins over its project's
// "Debug" value. A scalar stops at the first hit; a list goes on to the root and joins what it
// meets, nearest first: "a" on the file and "b" on the project give "a;b".
QString ProjectSystem::propertyValue(const ProjectElement* node, const PropertyClass* definition,
                                     const QString& configuration)
{
    const QString key = definition->key();
    const bool list = definition->type() == PropertyClass::StringList;
    const bool common = configuration == kCommon;
    QString accumulator;
    // The inherited list depends only on the nearest solution at or above the current node: it is
    // looked up again only when the walk steps onto a solution.
    const ProjectElement* solution = nullptr;
    const QStringList* inherited = nullptr;
    for (const ProjectElement* n = node; n; n = n->parent) {
        if (n->kind == ProjectElement::Solution) {
            solution = n;
            // Cleared ahead of the skip for nodes without configurations, so that from a solution
            // upwards that solution's list applies even if the solution itself holds no values.
            inherited = nullptr;
        }
        if (n->configurations.isEmpty())
            continue;
        // A scalar finds the accumulator still empty here, so the text appended to it is exactly
        // the value.
        if (n->lookupProperty(configuration, key, accumulator) && !list)
            return accumulator;
        // The lookup above has already read "Common"; going on would append the same list text a
        // second time.
        if (common)
            continue;
        // Until the walk reaches a solution the pointer is null, and the nearest one is searched
        // from the current node.
        if (!inherited)
            inherited = &inheritedFrom(solution ? solution : nearestSolution(n), configuration);
        // Only names in this list are tried; what those names inherit in turn is not followed
        // here.
        for (const QString& name : *inherited)
            if (n->lookupProperty(name, key, accumulator) && !list)
                return accumulator;
        if (n->lookupProperty(kCommon, key, accumulator) && !list)
            return accumulator;
    }
    // The test is for null, not for empty: a list found as an empty but non-null text stays empty
    // and does not turn into the default.
    return accumulator.isNull() ? definition->defaultValue() : accumulator;
}

// Neither ancestors, inherited configurations nor the default take part; a missing configuration
// child gives a null text.
QString ProjectSystem::localPropertyValue(const ProjectElement* node, const PropertyClass* definition,
                                          const QString& configuration)
{
    const ProjectElement* child = node->configuration(configuration);
    return child ? child->property(definition->key()) : QString();
}

// The raw stored text, possibly relative or with "\" separators; projectDirectory turns it into a
// usable directory.
QString ProjectSystem::projectDirectoryValue(const ProjectElement* node)
{
    const ProjectElement* child = node->configuration(kCommon);
    return child ? child->property(QStringLiteral("project_directory")) : QString();
}

// Reads the node's own "Common" value only, so a project without one gives no type here, while
// propertyValue would go on to the default "Executable".
QString ProjectSystem::projectType(const ProjectElement* node)
{
    const ProjectElement* child = node->configuration(kCommon);
    return child ? child->property(QStringLiteral("project_type")) : QString();
}

// Searches in the order propertyValue uses within one node but does not climb: a null text means
// the value, if there is one, comes from an ancestor or the default.
QString ProjectSystem::definingConfiguration(const ProjectElement* node, const PropertyClass* definition,
                                             const QString& configuration)
{
    const QString key = definition->key();
    auto holds = [&](const QString& name) {
        const ProjectElement* child = node->configuration(name);
        return child && child->hasProperty(key);
    };
    if (holds(configuration))
        return configuration;
    if (configuration == kCommon)
        return QString();
    for (const QString& name : inheritedConfigurations(node, configuration))
        if (holds(name))
            return name;
    return holds(kCommon) ? kCommon : QString();
}

// The configuration child is made on the first write, so callers need not add it beforehand.
void ProjectSystem::setConfigurationValue(ProjectElement* node, const QString& key, const QString& configuration,
                                          const QString& value)
{
    ProjectElement* child = node->configuration(configuration);
    if (!child) {
        child = addConfiguration(node, configuration);
        // A configuration made during an edit takes part in it, so a cancel leaves no value behind.
        if (node->isEditing())
            child->beginEdit();
    }
    child->setProperty(key, value);
}

// Neither the read-only flag nor the per-configuration flag of the definition is tested here;
// ProjectPropertyValue::isReadOnly answers that.
void ProjectSystem::setPropertyValue(ProjectElement* node, const PropertyClass* definition,
                                     const QString& configuration, const QString& value)
{
    setConfigurationValue(node, definition->key(), configuration, value);
}

// The configuration child stays even when this was its last value.
void ProjectSystem::removePropertyValue(ProjectElement* node, const PropertyClass* definition,
                                        const QString& configuration)
{
    if (ProjectElement* child = node->configuration(configuration))
        child->removeProperty(definition->key());
}

// Collects the names from the node's solution and everything above it, not from the node itself.
// With "Common", "Debug" and "Release" on the solution the result is "Debug", "Release", led by
// "Common" when that is asked for.
QStringList ProjectSystem::configurationNames(const ProjectElement* node, bool includeCommon, bool includeHidden) const
{
    QStringList names;
    if (includeCommon)
        names.append(kCommon);
    // A null node means the open root. A node outside any solution gives a null start, which skips
    // the loop.
    const ProjectElement* start = node ? nearestSolution(node) : rootNode;
    for (const ProjectElement* n = start; n; n = n->parent) {
        for (auto it = n->configurations.constBegin(); it != n->configurations.constEnd(); ++it) {
            const QString& name = it.key();
            if (names.contains(name))
                continue;
            if (it.value()->hasProperty(kHidden)) {
                if (includeHidden)
                    names.append(name);
            } else if (name != kCommon) {
                names.append(name);
            }
        }
    }
    // The sort covers "Common" too, so it need not come first, and capitals sort before small
    // letters.
    names.sort(Qt::CaseSensitive);
    // The result is never empty: callers get "Common" even when they did not ask for it.
    if (names.isEmpty())
        names.append(kCommon);
    return names;
}

// The list of the nearest solution alone; empty outside a solution or when that one has none for
// the name.
QStringList ProjectSystem::inheritedConfigurations(const ProjectElement* node, const QString& configuration)
{
    const ProjectElement* solution = nearestSolution(node);
    return solution ? solution->inheritedConfigurations.value(configuration) : QStringList();
}

void ProjectSystem::setInheritedConfigurations(ProjectElement* node, const QString& configuration,
                                               const QStringList& names)
{
    // The solution is reached from a non-const node, so casting away the const that
    // nearestSolution adds is legitimate.
    ProjectElement* solution = const_cast<ProjectElement*>(nearestSolution(node));
    if (!solution)
        return;
    // Stored before the rebuild, because updateInheritance reads these values; without that call
    // lookups would go on using the old list.
    setConfigurationValue(solution, kInherited, configuration, names.join(u';'));
    solution->updateInheritance();
}

// Follows the order of propertyValue. For a scalar the nearest recorded change decides: with a
// file's "Debug" value set at 10:00 and `since` at 11:00 the answer is unchanged, even if the
// project's value changed at 12:00, since the file's value hides it.
bool ProjectSystem::propertyUnchanged(const ProjectElement* node, const PropertyClass* definition,
                                      const QString& configuration, const QDateTime& since)
{
    const QString key = definition->key();
    const bool list = definition->type() == PropertyClass::StringList;
    const bool common = configuration == kCommon;
    const QStringList inherited = common ? QStringList() : inheritedConfigurations(node, configuration);
    for (const ProjectElement* n = node; n; n = n->parent) {
        if (n->configurations.isEmpty())
            continue;
        // Whether the configuration decides the answer: a scalar takes the first that recorded a change.
        auto decided = [&](const QString& name, bool& unchanged) {
            bool newer = false;
            if (!n->changedInConfiguration(name, key, since, newer))
                return false;
            if (!list) {
                unchanged = !newer;
                return true;
            }
            // Every level adds to a list, so an older change settles nothing and the walk goes on
            // until it meets a newer one.
            unchanged = false;
            return newer;
        };
        bool unchanged = true;
        if (decided(configuration, unchanged))
            return unchanged;
        if (common)
            continue;
        for (const QString& name : inherited)
            if (decided(name, unchanged))
                return unchanged;
        if (decided(kCommon, unchanged))
            return unchanged;
    }
    return true;
}

// `quiet` or a null builder only suppresses the message; the result is the same either way.
bool ProjectSystem::checkPropertyUnchanged(const ProjectElement* node, const PropertyClass* definition,
                                           const QString& configuration, const QDateTime& since, Builder* builder,
                                           bool quiet)
{
    const bool unchanged = propertyUnchanged(node, definition, configuration, since);
    if (!unchanged && !quiet && builder)
        builder->message(definition->name() + QStringLiteral(" property has changed."));
    return unchanged;
}

// ---- ProjectPropertyValue

ProjectPropertyValue::ProjectPropertyValue(PropertyClass* definition, const QString& configuration,
                                           ProjectElement* element)
    : PropertyValue(definition), node(element), configurationName(configuration)
{
    // A list that accepts the value deletes it; one that is turned away has to be deleted by its
    // maker, as elementProperties does.
    setAutoDelete(true);
}

// "file_type", for example, is not per-configuration, so it can be edited in "Common" and is
// read-only in "Debug".
bool ProjectPropertyValue::isReadOnly() const
{
    return readOnly || (!definition()->isPerConfiguration() && configurationName != kCommon);
}

// A value in the node's own "Common" still counts as inherited when another configuration is
// shown.
bool ProjectPropertyValue::isInherited() const
{
    const ProjectElement* child = node->configuration(configurationName);
    return !child || !child->hasProperty(definition()->key());
}

void ProjectPropertyValue::setValueText(const QString& text)
{
    ProjectSystem::setPropertyValue(node, definition(), configurationName, text);
}

// Showing the resolved text of a list would let an edit copy the ancestors' entries onto the node,
// where propertyValue would then join them a second time.
QString ProjectPropertyValue::valueText() const
{
    if (definition()->type() == PropertyClass::StringList)
        return ProjectSystem::localPropertyValue(node, definition(), configurationName);
    return ProjectSystem::propertyValue(node, definition(), configurationName);
}
