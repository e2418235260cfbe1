/*
 * Implements the node of the project tree: a kind, a map of properties and a singly linked list of
 * owned children. Configuration children are also indexed by name, which is what property lookups
 * go through. During an edit, changes gather in pendingSets and pendingRemovals, which the
 * accessors consult first; commit moves them into the map with a time stamp, and resetEdit drops
 * them. Paths are worked out from the file name on first request and cached, relative to the
 * enclosing project's directory or else the solution's.
 */
#include "project/projectelement.h"

#include "project/projectsystem.h"

#include "core/qt/macroexpander.h"

namespace {

const QString kName = QStringLiteral("Name");
const QString kInherited = QStringLiteral("inherited_configurations");

// A value that a lookup found must never read as "nothing found", even when it is empty.
inline QString nonNull(const QString& value) { return value.isNull() ? QStringLiteral("") : value; }

// Configuration children and their properties are few: comparing for equality (lengths first) is
// cheaper there than the ordered comparisons of a tree search, and resolution does little else.
template <typename Map>
typename Map::const_iterator findKey(const Map& map, const QString& key)
{
    // Above eight entries the map's own search takes over. Both ways return constEnd() for an
    // absent key, so callers need a single test.
    if (map.size() > 8)
        return map.constFind(key);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.key() == key)
            return it;
    return map.constEnd();
}

}  // namespace

ProjectElement::Kind ProjectElement::kindOfTag(const QString& tag)
{
    // The index is cast to Kind, so the order must be that of the enum. tagOfKind has the same
    // table, and the two have to change together.
    static const char* const tags[] = {"solution", "configuration", "project", "folder", "file"};
    for (int k = 0; k < 5; ++k)
        if (tag == QLatin1String(tags[k]))
            return static_cast<Kind>(k);
    return Invalid;
}

QString ProjectElement::tagOfKind(int kind)
{
    static const char* const tags[] = {"solution", "configuration", "project", "folder", "file"};
    return kind >= 0 && kind < 5 ? QString::fromLatin1(tags[kind]) : QString();
}

ProjectElement::ProjectElement(const QString& tag) : kind(kindOfTag(tag)) {}

ProjectElement::ProjectElement(Kind kind, const QString& name) : kind(kind)
{
    // A null name leaves "Name" unset, while an empty one is stored; hasProperty tells the two
    // apart.
    if (!name.isNull())
        properties.insert(kName, name);
}

// Copies the kind and the committed properties only. Links, children, time stamps and pending
// edits stay behind, so the result is a detached node.
ProjectElement::ProjectElement(const ProjectElement& other) : kind(other.kind), properties(other.properties) {}

// Deletes the whole subtree but does not unlink the node from its own parent; a child deleted on
// its own must go through removeChild first, or the parent keeps a dangling pointer.
ProjectElement::~ProjectElement()
{
    for (ProjectElement* child = firstChild; child;) {
        ProjectElement* next = child->nextSibling;  // read before the child goes
        delete child;
        child = next;
    }
}

ProjectElement* ProjectElement::cloneTree(const ProjectElement* node)
{
    auto* copy = new ProjectElement(*node);
    for (const ProjectElement* child = node->firstChild; child; child = child->nextSibling)
        copy->appendChild(cloneTree(child));
    // appendChild has marked the copy as modified; a fresh clone starts out unmodified.
    copy->modified = false;
    return copy;
}

// Takes ownership of the child, which must not be in another list at that time, because its
// sibling link is overwritten.
void ProjectElement::appendChild(ProjectElement* child)
{
    child->parent = this;
    child->nextSibling = nullptr;
    // The last child is remembered so that building a wide folder stays linear.
    ProjectElement** link =
        lastChild && lastChild->parent == this && !lastChild->nextSibling ? &lastChild->nextSibling : &firstChild;
    // Takes no step when the last child is known. Otherwise it walks from the front: with a and b
    // left after c was removed, it passes both and stops at b's empty link.
    while (*link)
        link = &(*link)->nextSibling;
    *link = child;
    lastChild = child;
    // The index uses the name of this moment, so the child needs its name before it is appended. A
    // second configuration of the same name replaces the first in the index, though both stay in
    // the list.
    if (child->kind == Configuration)
        configurations.insert(child->name(), child);
    modified = true;
}

// `except` lets a node that is being renamed be left out of the search for duplicates. A null
// element has no children to clash with.
bool ProjectElement::hasChildNamed(const ProjectElement* element, const QString& name, const ProjectElement* except)
{
    if (!element)
        return false;
    for (const ProjectElement* c = element->firstChild; c; c = c->nextSibling)
        if (c != except && c->name() == name)
            return true;
    return false;
}

// Only unlinks the child; deleting it is then up to the caller.
void ProjectElement::removeChild(ProjectElement* child)
{
    for (ProjectElement** link = &firstChild; *link; link = &(*link)->nextSibling) {
        if (*link == child) {
            *link = child->nextSibling;
            child->nextSibling = nullptr;
            // With the hint cleared, the next appendChild looks for the end of the list itself.
            if (lastChild == child)
                lastChild = nullptr;
            break;
        }
    }
    // By pointer, not by the current "Name": a configuration renamed in place is registered under
    // its old name, and a stale entry would outlive the node.
    if (child->kind == Configuration)
        configurations.removeIf([child](const auto& entry) { return entry.value() == child; });
    modified = true;
}

// ---- properties

bool ProjectElement::hasProperty(const QString& key) const
{
    // A key is in at most one of the two pending collections, since setProperty and removeProperty
    // each take it out of the other.
    if (editing) {
        if (pendingRemovals.contains(key))
            return false;
        if (pendingSets.contains(key))
            return true;
    }
    return properties.contains(key);
}

// An absent key gives a null string, while setProperty stores an empty value as non-null, so
// isNull() separates "not set" from "set to nothing".
QString ProjectElement::property(const QString& key) const
{
    if (editing) {
        if (pendingRemovals.contains(key))
            return QString();
        const auto pending = pendingSets.constFind(key);
        if (pending != pendingSets.constEnd())
            return pending.value();
    }
    return properties.value(key);
}

void ProjectElement::setProperty(const QString& key, const QString& value)
{
    // During an edit neither the modified flag nor the time changes; commitWith sets both, so a
    // cancelled edit leaves no trace.
    if (editing) {
        pendingRemovals.remove(key);
        pendingSets.insert(key, nonNull(value));
        return;
    }
    properties.insert(key, nonNull(value));
    modified = true;
    times.insert(key, QDateTime::currentDateTime());
}

void ProjectElement::removeProperty(const QString& key)
{
    if (editing) {
        pendingSets.remove(key);
        pendingRemovals.insert(key);
        return;
    }
    properties.remove(key);
    // A removal is stamped as well, otherwise changedInConfiguration could not notice that the
    // property is gone.
    times.insert(key, QDateTime::currentDateTime());
    modified = true;
}

// Returns whether the configuration has the property and joins its value to what earlier calls
// found: "a" followed by "b" gives "a;b". On false the accumulator is unchanged, so one string can
// be passed along a series of configurations.
bool ProjectElement::lookupProperty(const QString& configurationName, const QString& key, QString& accumulator) const
{
    const auto found = findKey(configurations, configurationName);
    if (found == configurations.constEnd())
        return false;
    const ProjectElement* child = found.value();
    auto add = [&accumulator](const QString& value) {
        if (accumulator.isEmpty()) {
            accumulator = nonNull(value);
        } else {
            accumulator += u';';
            accumulator += value;
        }
    };
    // A child in an edit is read through the accessors that see pending changes; otherwise one
    // search of the map does for both the test and the value.
    if (child->editing) {
        if (!child->hasProperty(key))
            return false;
        add(child->property(key));
        return true;
    }
    const auto it = findKey(child->properties, key);
    if (it == child->properties.constEnd())
        return false;
    add(it.value());
    return true;
}

bool ProjectElement::modificationTime(const QString& key, QDateTime& time) const
{
    const auto it = times.constFind(key);
    if (it == times.constEnd())
        return false;
    time = it.value();
    return true;
}

// True if the key has a time stamp and was either changed after `since` or still exists. For a
// property removed at 10:00, a `since` of 9:55 gives true with `newer` set, and 10:05 gives false.
// Without a stamp the result is false and `newer` is not written.
bool ProjectElement::changedInConfiguration(const QString& configurationName, const QString& key,
                                            const QDateTime& since, bool& newer) const
{
    const ProjectElement* child = configurations.value(configurationName);
    QDateTime time;
    if (!child || !child->modificationTime(key, time))
        return false;
    newer = time > since;
    return newer || child->hasProperty(key);
}

// Rebuilds the lists from scratch as a snapshot, so it has to run again after the property or the
// set of configurations changes. "Common;;Debug" gives two names, since empty parts are dropped.
void ProjectElement::updateInheritance()
{
    inheritedConfigurations.clear();
    for (auto it = configurations.constBegin(); it != configurations.constEnd(); ++it) {
        const ProjectElement* child = it.value();
        if (child->hasProperty(kInherited))
            inheritedConfigurations.insert(it.key(), child->property(kInherited).split(u';', Qt::SkipEmptyParts));
    }
}

// ---- edit transaction

// Opening and cancelling an edit both start the subtree with no pending change.
void ProjectElement::resetEdit(bool open)
{
    pendingSets.clear();
    pendingRemovals.clear();
    editing = open;
    for (ProjectElement* child = firstChild; child; child = child->nextSibling)
        child->resetEdit(open);
}

// Takes the time once, so that all changes of one commit in the subtree carry the same stamp.
void ProjectElement::commit() { commitWith(QDateTime::currentDateTime()); }

void ProjectElement::commitWith(const QDateTime& time)
{
    editing = false;
    for (auto it = pendingSets.constBegin(); it != pendingSets.constEnd(); ++it) {
        properties.insert(it.key(), it.value());
        times.insert(it.key(), time);
        modified = true;
    }
    pendingSets.clear();
    // Sorting gives the removals a fixed order, which the set itself does not promise.
    QStringList removals(pendingRemovals.begin(), pendingRemovals.end());
    removals.sort();
    for (const QString& key : std::as_const(removals)) {
        properties.remove(key);
        times.insert(key, time);
        modified = true;
    }
    pendingRemovals.clear();
    for (ProjectElement* child = firstChild; child; child = child->nextSibling)
        child->commitWith(time);
}

// ---- modified flags

bool ProjectElement::isModified(bool includeNestedSolutions) const
{
    if (modified)
        return true;
    // The flag concerns solutions below this node; the node itself is tested whatever its kind.
    for (const ProjectElement* child = firstChild; child; child = child->nextSibling)
        if ((includeNestedSolutions || child->kind != Solution) && child->isModified(includeNestedSolutions))
            return true;
    return false;
}

void ProjectElement::clearModified(bool includeNestedSolutions, bool clearTimes)
{
    modified = false;
    for (ProjectElement* child = firstChild; child; child = child->nextSibling) {
        // A skipped solution keeps its flags and times, and so does everything below it.
        if (!includeNestedSolutions && child->kind == Solution)
            continue;
        if (clearTimes)
            child->times.clear();
        child->clearModified(includeNestedSolutions, clearTimes);
    }
}

// ---- paths

const Path& ProjectElement::path()
{
    resolvePath();
    return *pathValue;
}

const QFileInfo& ProjectElement::fileInfo()
{
    resolvePath();
    // Made only when asked for, since many callers need just the path.
    if (!info)
        info.emplace(pathValue->nativePath());
    return *info;
}

QString ProjectElement::relativePath()
{
    resolvePath();
    return relativePathCache;
}

QString ProjectElement::projectDirectory()
{
    resolvePath();
    return projectDirectoryCache;
}

void ProjectElement::resolvePath()
{
    // The file name is read and its macros expanded at the first request only; after that the
    // cached values answer.
    if (pathResolved)
        return;
    // A name without macros needs no table.
    const QString written = fileName();
    const QString expanded = written.contains(QLatin1String("$("))
                                 ? MacroExpander::expand(macroExpander.globalMacros(true), written)
                                 : written;
    // Projects made on Windows write "\" between components.
    const QString native = toNativeSeparators(expanded);
    // A relative name (most are) needs no file information made of it; QFileInfo decides the rest.
    if (!native.startsWith(u'/') && !native.startsWith(u':'))
        setRelativePath(native);
    else
        setPathInfo(QFileInfo(native));
}

void ProjectElement::setRelativePath(const QString& relative)
{
    // Must come first, as the join below reads projectDirectoryCache. With "/work/app", the name
    // "src/a.c" becomes "/work/app/src/a.c"; with no directory known, the path stays relative.
    resolveProjectDirectory();
    relativePathCache = relative;
    setFullPath(projectDirectoryCache.isEmpty() ? relative : joinPath(projectDirectoryCache, relative));
}

void ProjectElement::resolveProjectDirectory()
{
    const ProjectElement* project = this;
    // The search starts at the node itself, so a project resolves against its own directory.
    while (project && project->kind != Project)
        project = project->parent;
    if (project) {
        projectDirectoryCache = ProjectSystem::projectDirectory(project);
    } else {
        // Outside any project the solution's directory stands in for it.
        projectDirectoryCache = parent ? ProjectSystem::solutionDirectory(parent) : QString();
    }
}

void ProjectElement::setFullPath(const QString& full)
{
    pathValue.emplace(full);
    // Drops the information about the previous path; fileInfo() makes it anew.
    info.reset();
    pathResolved = true;
}

void ProjectElement::setPathInfo(const QFileInfo& given)
{
    if (given.isRelative()) {
        setRelativePath(given.filePath());
        return;
    }
    resolveProjectDirectory();
    const QString& directory = projectDirectoryCache;
    QString full;
    QString form;
    // For "/work/app/src/a.c" in project "/work/app", a `form` of "src" gives the relative path
    // "src/a.c". An empty `form` means the file lies directly in the directory, and no leading
    // slash may be added.
    if (!directory.isEmpty() && ProjectSystem::relativeDirectory(directory, given.path(), form)) {
        relativePathCache = form.isEmpty() ? given.fileName() : form + u'/' + given.fileName();
        full = directory + u'/' + relativePathCache;
    } else {
        // With no directory to relate to, the relative path is the absolute one too, so
        // relativePath() does not always return a relative name.
        relativePathCache = full = given.absoluteFilePath();
    }
    setFullPath(full);
}

void ProjectElement::setFilePath(const QString& absolutePath)
{
    pathValue.emplace(absolutePath);
    info.emplace(absolutePath);
    // Keeps a later path() from deriving the path from the name and replacing the one given here.
    pathResolved = true;
}
