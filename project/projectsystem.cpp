/*
 * Holds the open solution's tree and the tables derived from it, and loads, changes, searches and
 * saves that tree. Opening reads the root file, fills in projects that name a template, and then
 * reindexes; the tables that reindex builds serve dependency lookup, build order and saving, so a
 * change to which projects or solutions exist, or to their names, has to be followed by it.
 * Relative directories are taken from the directory of the solution file that holds a node, which
 * for a nested solution that was not imported is the file around it. The property definitions made
 * in the constructor are shared by the value lists handed out. Failures to load or save are
 * reported by exceptions.
 */
#include "project/projectsystem.h"

#include "project/buildmacros.h"
#include "project/projectpropertyvalue.h"
#include "project/projecttemplates.h"

#include "core/base/identity.h"
#include "core/qt/fileutil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

// Not owned: set by the first system built or by setInstance, and cleared when that system is
// destroyed.
ProjectSystem* programSystem = nullptr;

const QString kCommon = QStringLiteral("Common");

// "\" separates components in paths that projects made on Windows stored.
QString slashes(const QString& path)
{
    QString out = path;
    out.replace(u'\\', u'/');
    return out;
}

// The absolute, cleaned form of a directory, split into its components below "/".
QStringList components(const QString& directory)
{
    // A relative directory is taken from the process's current directory, and ".." is resolved in
    // the text without following links: "/a/b/../c" gives "a" and "c".
    const QString absolute = QDir::cleanPath(QFileInfo(slashes(directory)).absoluteFilePath());
    // Skipping empty parts makes "/" an empty list, a case relativeDirectory relies on.
    return absolute.split(u'/', Qt::SkipEmptyParts);
}

}  // namespace

ProjectSystem::ProjectSystem(const QStringList& fileTypeNames, const QStringList& projectTypeNames)
{
    // One definition as plain text; the last two flags become the read-only flag and the opposite
    // of the per-configuration flag.
    struct Row {
        const char* key;
        int type;
        const char* category;
        const char* name;
        const char* description;
        bool readOnly;
        bool commonOnly;
    };
    // The rows must stand in the order of the ElementProperty enumerators: each is stored under
    // its position and later fetched by enumerator, so a row out of place would give callers the
    // wrong property.
    static const Row rows[ElementPropertyCount] = {
        {"date_created", 4, "(Information)", "Date Created", "The date/time the file was created.", true, false},
        {"date_modified", 4, "(Information)", "Date Modified", "The date/time the file was last modified.", true,
         false},
        {"full_path", 4, "(Information)", "Full Path", "Specifies a full path to the file.", true, false},
        {"relative_path", 4, "(Information)", "Relative Path", "Path of the file relative to the project directory.",
         true, false},
        {"(Name)", 4, "(Information)", "Name", "Names the item.", true, false},
        {"file_name", 4, "(Information)", "File Name", "The name of the file.", true, false},
        {"file_type", 12, "Build Options", "File Type",
         "The type of file - if not defined then the extension is used to determined the type.", false, true},
        {"filter", 8, "Folder Options", "Filter", "Selects a filter.", false, true},
        {"platform", 4, "(Information)", "Platform", "Specifies the platform for the project.", true, false},
        {"project_directory", 4, "Build Options", "Project Directory",
         "Path of the project directory either absolute or relative to the solution directory.", true, false},
        {"full_project_directory", 4, "(Information)", "Full Project Directory",
         "Specifies a full path to the project directory.", true, false},
        {"project_type", 12, "Build Options", "Project Type", "The type of project to build.", false, true},
        {"project_dependencies", 8, "Project Options", "Project Dependencies",
         "Specifies the projects the current project depends upon.", false, false},
        {"name", 4, "(Information)", "Solution File Name", "The name of the solution file.", true, false},
        {"macros", 8, "Build Options", "Macros", "Specifies macro values for this project element using \"name=value\"",
         false, false},
        {"batch_build_configurations", 8, "General Options", "Batch Build Configurations",
         "The set of configurations to batch build.", false, true},
        {"inherited_configurations", 8, "General Options", "Inherited Configurations",
         "The list of configurations that are inherited by this configuration.", false, false},
    };
    for (int i = 0; i < ElementPropertyCount; ++i) {
        const Row& r = rows[i];
        QStringList choices;
        QString defaultValue;
        // The choices are constructor arguments, so they are added here and not in the static
        // table.
        if (i == FileType)
            choices = fileTypeNames;
        if (i == ProjectType) {
            choices = projectTypeNames;
            // The only default among these definitions; the others have a null text, which
            // propertyValue returns when nothing is set.
            defaultValue = QStringLiteral("Executable");
        }
        auto* d = new PropertyClass(QString::fromLatin1(r.key), r.type, choices, QString::fromLatin1(r.category),
                                    QString::fromLatin1(r.name), QString::fromLatin1(r.description), defaultValue);
        d->setReadOnly(r.readOnly);
        d->setPerConfiguration(!r.commonOnly);
        definitions[i] = d;
    }
    // A second system does not displace the first; setInstance has to be called for that.
    if (!programSystem)
        programSystem = this;
}

// Values made by elementProperties refer to these definitions, so such lists must not be used
// after this point.
ProjectSystem::~ProjectSystem()
{
    closeSolution();
    for (PropertyClass* d : definitions)
        delete d;
    // If another system has been set as the instance in the meantime, it stays.
    if (programSystem == this)
        programSystem = nullptr;
}

ProjectSystem* ProjectSystem::instance() { return programSystem; }

// Takes no ownership. After a null is set, the next system constructed becomes the instance.
void ProjectSystem::setInstance(ProjectSystem* system) { programSystem = system; }

void ProjectSystem::solutionFileLoaded(ProjectElement*) {}

// ---- solution lifecycle

ProjectElement* ProjectSystem::newSolution(const QString& name, const QString& directory)
{
    // The name serves twice, as the base name of the file and as the solution's "Name".
    const QString filePath = directory + u'/' + name + QStringLiteral(".kvp");
    closeSolution();  // the tree of an earlier solution would otherwise be lost without being freed
    rootNode = new ProjectElement(ProjectElement::Solution);
    rootNode->setName(name);
    rootNode->setProperty(QStringLiteral("version"), QStringLiteral("1"));
    // Given before the file exists, so that directories of projects added next can be stored
    // relative to it.
    rootNode->setFilePath(filePath);
    // Only the directory is made here; the file itself appears with the first save.
    makePath(QFileInfo(filePath).absoluteDir());
    // Indexed at once, so that a save before the first project writes the file too.
    reindex();
    return rootNode;
}

// The earlier solution is closed before the load starts, so when this throws no solution is open.
void ProjectSystem::openSolution(const QString& fileName)
{
    closeSolution();
    templateNodes.clear();
    // The totals run over the whole open, imports and template elements included, and start again
    // for each one.
    load = LoadTotals();
    rootNode = loadSolutionFile(QString(), fileName);
    if (!templateNodes.isEmpty()) {
        try {
            completeFromTemplates();
        } catch (...) {
            // A project left half-made would be saved without its template: close instead.
            closeSolution();
            throw;
        }
    }
    // Indexed after the templates are filled in and before the signal, so that receivers can
    // already look up projects.
    reindex();
    Q_EMIT solutionLoaded();
}

namespace {

// The elements below a node, however deep.
qint64 countElementsBelow(const ProjectElement* node)
{
    // The node itself is not counted but configurations are: a project with one configuration and
    // a folder of two files gives 4.
    qint64 n = 0;
    for (const ProjectElement* c = node->firstChild; c; c = c->nextSibling)
        n += 1 + countElementsBelow(c);
    return n;
}

}  // namespace

void ProjectSystem::completeFromTemplates()
{
    ProjectTemplateLibrary library(*this);
    // Works on a copy with the member list already emptied, so nothing stays queued if a missing
    // template ends the loop with an exception.
    const QList<ProjectElement*> nodes = templateNodes;
    templateNodes.clear();
    for (ProjectElement* node : nodes) {
        const QString name = node->property(QStringLiteral("template_name"));
        // Taken off before the template is applied, so the finished project no longer names it.
        node->removeProperty(QStringLiteral("template_name"));
        const TemplateNode* found = library.findTemplate(name);
        // One unknown template fails the whole open: openSolution closes the tree and passes the
        // error on.
        if (!found)
            throw SolutionLoadError(name, QStringLiteral(" project template not found"));
        // The elements already below the node are subtracted, so only the growth is added to the
        // total: 2 before and 12 after add 10.
        const qint64 before = countElementsBelow(node);
        library.instantiateProject(solutionOf(node), node, found);
        countElements(countElementsBelow(node) - before);
    }
    // What the templates added is part of loading, not a user's change. Without this reset the
    // solution would ask to be saved at once, and the up-to-date checks would take the fresh
    // values for changes.
    rootNode->modified = false;
    rootNode->clearModified(true, true);
}

// The tables hold bare pointers into the tree, so they are emptied before it is freed. Node
// pointers that callers kept are invalid afterwards. With no solution open this does nothing
// harmful.
void ProjectSystem::closeSolution()
{
    projectKeys.clear();
    solutionKeys.clear();
    solutions.clear();
    loadingStack.clear();
    templateNodes.clear();
    delete rootNode;
    rootNode = nullptr;
}

// Looks through imported solutions too, whereas fileModified answers for a single file.
bool ProjectSystem::isModified() const { return rootNode && rootNode->isModified(true); }

QString ProjectSystem::solutionFilePath() const { return rootNode ? rootNode->path().nativePath() : QString(); }

// This and the two calls below act on the whole tree from the root and do nothing when no solution
// is open.
void ProjectSystem::beginEdit()
{
    if (rootNode)
        rootNode->beginEdit();
}

void ProjectSystem::commitEdit()
{
    if (rootNode)
        rootNode->commit();
}

void ProjectSystem::cancelEdit()
{
    if (rootNode)
        rootNode->cancelEdit();
}

// A solution file holds its solution and everything below it but the imported solutions, which are
// files of their own; a nested solution that is not imported belongs to the file around it.
bool ProjectSystem::fileModified(const ProjectElement* node) const
{
    if (node->modified)
        return true;
    // The test for an import is made on children only, so the node asked about may itself be an
    // import, as when saveSolution asks about each file.
    for (const ProjectElement* child = node->firstChild; child; child = child->nextSibling)
        if (!(child->kind == ProjectElement::Solution && child->imported) && fileModified(child))
            return true;
    return false;
}

// Must skip the same nodes as fileModified: clearing the flags of an import here would make the
// next save pass over its unsaved changes.
void ProjectSystem::clearFileModified(ProjectElement* node) const
{
    node->modified = false;
    for (ProjectElement* child = node->firstChild; child; child = child->nextSibling)
        if (!(child->kind == ProjectElement::Solution && child->imported))
            clearFileModified(child);
}

// Goes by the table that reindex fills, so a solution missing from it would not be written.
void ProjectSystem::saveSolution()
{
    for (ProjectElement* solution : std::as_const(solutions)) {
        if (solution != rootNode && !solution->imported)
            continue;  // written with the file that holds it
        if (!fileModified(solution))
            continue;
        // The first failure ends the save; files written before it stay written.
        if (!writeSolutionFile(solution))
            throw SolutionSaveError(solution, lastWriteError);
    }
}

bool ProjectSystem::saveProjectFileAs(ProjectElement* solution, const QString& path)
{
    // The whole content is built in memory first, so a failure there leaves the target file
    // untouched.
    QByteArray bytes;
    if (!solutionFileBytes(solution, bytes))
        throw SolutionSaveError(solution, lastWriteError, path);
    QString reason;
    if (replaceWholeFile(path, bytes, &reason) != FileWrite::Written)
        throw SolutionSaveError(solution, reason, path);
    // The new path and the cleared flags come only after a complete write; a failed one leaves the
    // solution at its old path and still modified. Failures throw, so the only value returned is
    // true.
    solution->setFilePath(path);
    clearFileModified(solution);
    return true;
}

ProjectElement* ProjectSystem::importSolution(ProjectElement* parent, const QString& fileName)
{
    // Rebuilt as the files of the solutions from the parent up to the root, so that the loader can
    // refuse one that is already open in that chain.
    loadingStack.clear();
    // The tree that is open counts against the bound as much as what comes in.
    load = LoadTotals();
    // The extra one is the root, which countElementsBelow leaves out.
    load.elements = rootNode ? countElementsBelow(rootNode) + 1 : 0;
    for (ProjectElement* n = parent; n; n = n->parent) {
        if (n->kind != ProjectElement::Solution)
            continue;
        const QFileInfo& info = n->fileInfo();
        const QString canonical = info.canonicalFilePath();
        // Qt gives an empty canonical path for a file that does not exist, such as a new solution
        // not yet saved; the cleaned absolute path then stands in for it.
        loadingStack.append(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
    }
    // Empty when the parent has no solution file with a resolved path; the current directory then
    // serves as the base.
    QString base = solutionDirectory(parent);
    if (base.isEmpty())
        base = QDir::currentPath();
    // From a solution in "/w/app", the file "/w/lib/lib.kvp" becomes "../lib/lib.kvp".
    const QString relative = relativeFilePath(base, slashes(fileName));
    // Loading may add projects to this queue. It is put back on success and on failure, so no node
    // from this load stays in it.
    const QList<ProjectElement*> before = templateNodes;
    ProjectElement* node = nullptr;
    try {
        node = loadSolutionFile(base, relative);
    } catch (...) {
        templateNodes = before;
        throw;
    }
    templateNodes = before;
    // Setting the property marks the node modified, so the flag is cleared after it; otherwise the
    // imported file would be written again at the next save although its content is the same.
    node->setProperty(QStringLiteral("file_name"), relative);
    node->imported = true;
    node->modified = false;
    parent->appendChild(node);
    // Enters the new solution and its projects in the tables; until then neither findProject nor
    // saveSolution would see them.
    reindex();
    return node;
}

// ---- structure

ProjectElement* ProjectSystem::newProject(ProjectElement* parent, const QString& name, const QString& directory,
                                          const QString& projectType)
{
    auto* project = new ProjectElement(ProjectElement::Project);
    project->setName(name);
    parent->appendChild(project);
    // The key comes from the "Name" set above, and nothing added below is a project or solution,
    // so one pass is enough.
    reindex();
    ProjectElement* common = addConfiguration(project, kCommon);
    // In a solution at "/w", the directory "/w/app" is stored as "app" and "/w" itself as an empty
    // text. Without a base or a relative form the directory is stored as given.
    const QString base = solutionDirectory(parent);
    QString stored;
    if (base.isEmpty() || !relativeDirectory(base, directory, stored))
        stored = directory;
    common->setProperty(definitions[ProjectDirectory]->key(), stored);
    common->setProperty(definitions[ProjectType]->key(), projectType);
    return project;
}

ProjectElement* ProjectSystem::addFolder(ProjectElement* parent, const QString& name, const QString& filter)
{
    // Folder names are unique under one parent: an existing folder is returned unchanged and the
    // filter passed in is ignored.
    if (ProjectElement* existing = findFolder(parent, name))
        return existing;
    auto* folder = new ProjectElement(ProjectElement::Folder);
    folder->setName(name);
    parent->appendChild(folder);
    if (!filter.isEmpty())
        addConfiguration(folder, kCommon)->setProperty(definitions[Filter]->key(), filter);
    return folder;
}

ProjectElement* ProjectSystem::addConfiguration(ProjectElement* node, const QString& name)
{
    auto* configuration = new ProjectElement(ProjectElement::Configuration);
    // Named before it is appended, because appendChild registers the configuration under the name
    // it has at that moment.
    configuration->setName(name);
    node->appendChild(configuration);
    return configuration;
}

ProjectElement* ProjectSystem::addFileByFilter(ProjectElement* parent, const QString& path)
{
    auto* file = new ProjectElement(ProjectElement::File);
    ProjectElement* target = parent;
    // A folder takes the file directly. Under any other parent the first child folder whose filter
    // lists the extension gets it, and with no match the parent itself does.
    if (parent->kind != ProjectElement::Folder) {
        const QString fileName = QFileInfo(slashes(path)).fileName();
        // The extension starts at the first dot: "Main.CPP" gives "cpp", "a.tar.gz" gives
        // "tar.gz". Without a dot it is empty and matches no filter, since empty filter entries
        // are dropped.
        const qsizetype dot = fileName.indexOf(u'.');
        const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
        const QString filterKey = definitions[Filter]->key();
        for (ProjectElement* child = parent->firstChild; child; child = child->nextSibling) {
            if (child->kind != ProjectElement::Folder)
                continue;
            // A filter stored on the folder node itself comes before one in its configurations or
            // those of its ancestors.
            const QString filter = child->hasProperty(filterKey) ? child->property(filterKey)
                                                                 : propertyValue(child, definitions[Filter], kCommon);
            static const QRegularExpression separators(QStringLiteral("[,;]"));
            if (filter.split(separators, Qt::SkipEmptyParts).contains(extension)) {
                target = child;
                break;
            }
        }
    }
    // Linked before the path is stored, because the relative form is worked out from the project
    // above the file.
    target->appendChild(file);
    // A text with a macro is kept as written, and only the name is taken from its expanded path;
    // storeFilePath would treat the "$" as part of a real name.
    if (path.contains(u'$')) {
        file->setProperty(QStringLiteral("file_name"), path);
        file->setName(file->path().fileInfo()->fileName());
    } else {
        storeFilePath(file, path);
    }
    return file;
}

// Stores the path relative to the project directory, or behind the installation macro when the
// file lies in or below that directory, which keeps the text valid where the installation is
// elsewhere. With the installation at "/opt/v", "/opt/v/lib/a.c" is stored as the macro followed
// by "/lib/a.c".
void ProjectSystem::storeFilePath(ProjectElement* file, const QString& path)
{
    const QFileInfo info(slashes(path));
    // Must come first: the relative path read next is derived from it.
    file->setPathInfo(info);
    QString stored = file->relativePath();
    const QString installation = macroExpander.macroValue(QStringLiteral("VarnelDir"));
    QString form;
    // A form that begins with ".." leads out of the installation directory, so the relative path
    // is kept.
    if (info.isAbsolute() && !installation.isEmpty() && relativeDirectory(installation, info.path(), form) &&
        !form.startsWith(QLatin1String(".."))) {
        stored = QStringLiteral("$(VarnelDir)/") + (form.isEmpty() ? QString() : form + u'/') + info.fileName();
    }
    file->setProperty(QStringLiteral("file_name"), stored);
    file->setName(file->fileInfo().fileName());
}

void ProjectSystem::removeElement(ProjectElement* node, bool deleteIt)
{
    // Read now, because the node may be gone by the time the answer is needed.
    const bool indexed = node->kind == ProjectElement::Project || node->kind == ProjectElement::Solution;
    // Taking out the root leaves no solution open, and the reindex below then just empties the
    // tables.
    if (node->parent)
        node->parent->removeChild(node);
    else if (node == rootNode)
        rootNode = nullptr;
    // When it is not deleted, the caller owns the detached node with its subtree.
    if (deleteIt)
        delete node;
    // The tables may still point at the removed node here; reindex clears them without looking at
    // what they point to.
    if (indexed)
        reindex();
}

void ProjectSystem::insertElement(ProjectElement* parent, ProjectElement* node)
{
    // From here on the parent owns the node.
    parent->appendChild(node);
    if (node->kind == ProjectElement::Project || node->kind == ProjectElement::Solution)
        reindex();
}

void ProjectSystem::renameElement(ProjectElement* node, const QString& name)
{
    node->setName(name);
    // The index keys are made of project and solution names, so a new name makes them stale.
    if (node->kind == ProjectElement::Project || node->kind == ProjectElement::Solution)
        reindex();
}

void ProjectSystem::reindex()
{
    // Emptied before the root is tested, so that no old entry survives when there is no solution.
    solutions.clear();
    projectKeys.clear();
    solutionKeys.clear();
    if (!rootNode)
        return;
    rootNode->projectIndex.clear();
    // The root's index spans the whole tree, while registerSolutions gives each nested solution an
    // index seen from itself.
    indexProjects(rootNode, rootNode->projectIndex, QString());
    registerSolutions(rootNode, QString());
    solutions.insert(rootNode->name(), rootNode);
    rootNode->updateInheritance();
    // The key lists follow the maps' order, so they are sorted by key.
    projectKeys = rootNode->projectIndex.keys();
    solutionKeys = solutions.keys();
}

// The key is the project's name, followed for nested solutions by their path in brackets: "app" in
// "lib" in "core" is "app(core,lib)", one directly under the start node just "app". Projects are
// looked for directly under a solution. When two keys are equal, the later one in document order
// is kept.
void ProjectSystem::indexProjects(const ProjectElement* node, QMap<QString, ProjectElement*>& index,
                                  const QString& prefix)
{
    for (ProjectElement* child = node->firstChild; child; child = child->nextSibling) {
        if (child->kind == ProjectElement::Project)
            index.insert(prefix.isEmpty() ? child->name() : child->name() + u'(' + prefix + u')', child);
        else if (child->kind == ProjectElement::Solution)
            indexProjects(child, index, prefix.isEmpty() ? child->name() : prefix + u',' + child->name());
    }
}

// Every nested solution once, under its path of names, with its own index of its projects by plain name.
void ProjectSystem::registerSolutions(ProjectElement* node, const QString& prefix)
{
    for (ProjectElement* child = node->firstChild; child; child = child->nextSibling) {
        if (child->kind != ProjectElement::Solution)
            continue;
        const QString nested = prefix.isEmpty() ? child->name() : prefix + u',' + child->name();
        solutions.insert(nested, child);
        child->projectIndex.clear();
        // The empty prefix makes the keys start from this solution: what the root knows as
        // "app(core,lib)" is "app(lib)" in the index of "core".
        indexProjects(child, child->projectIndex, QString());
        child->updateInheritance();
        registerSolutions(child, nested);
    }
}

// Goes through the whole subtree, nested and imported solutions included; a null element is
// accepted.
void ProjectSystem::removeConfiguration(ProjectElement* element, const QString& name)
{
    if (!element)
        return;
    for (ProjectElement* child = element->firstChild; child;) {
        ProjectElement* next = child->nextSibling;  // the child may be destroyed below
        if (child->kind == ProjectElement::Configuration && child->name() == name) {
            // Unlinked first, because the destructor does not take a node out of its parent's
            // chain.
            element->removeChild(child);
            delete child;
        } else {
            removeConfiguration(child, name);
        }
        child = next;
    }
}

// ---- directories and dependencies

QString ProjectSystem::projectDirectory(const ProjectElement* project)
{
    // An absolute directory is returned as stored, without cleaning. A relative one is joined to
    // the solution's directory: "../app" under "/w/sln" gives "/w/app".
    const QString value = slashes(projectDirectoryValue(project));
    // QFileInfo::isRelative, asked only of a name that may be a resource.
    if (value.startsWith(u':') ? !QFileInfo(value).isRelative() : value.startsWith(u'/'))
        return value;
    // Every file of a project asks in turn: the last answer serves while its texts are the same.
    struct Answer {
        QString solution, value, directory;
    };
    // One answer per thread, so no lock is needed. It is keyed by texts and not by node, so an
    // edited value or a freed project cannot bring back a wrong directory; a null directory marks
    // that there is no answer yet.
    thread_local Answer last;
    const QString solution = solutionDirectory(project);
    if (last.directory.isNull() || solution != last.solution || value != last.value)
        last = Answer{solution, value, QDir::cleanPath(solution + u'/' + value)};
    return last.directory;
}

ProjectElement* ProjectSystem::fileSolutionOf(const ProjectElement* node)
{
    // A nested solution that was not imported lies in the file of the solution around it.
    ProjectElement* s = solutionOf(node);
    // The loop stops at an imported solution or at the root, which has no parent; both are files
    // of their own.
    while (s && s->parent && !s->imported)
        s = solutionOf(s->parent);
    return s;
}

// An unresolved path is not resolved here but gives an empty text, which newProject and
// importSolution test for.
QString ProjectSystem::solutionDirectory(const ProjectElement* node)
{
    ProjectElement* file = fileSolutionOf(node);
    return file && file->isPathResolved() ? file->fileInfo().absolutePath() : QString();
}

// A project gives its own directory; a node outside any project gives an empty text.
QString ProjectSystem::projectDirectoryOf(const ProjectElement* node)
{
    const ProjectElement* project = projectOf(node);
    return project ? projectDirectory(project) : QString();
}

bool ProjectSystem::relativeDirectory(const QString& base, const QString& directory, QString& result)
{
    // Reset first, so a caller that ignores a false result does not read an old text.
    result = QString();
    if (directory == QLatin1String("."))
        return true;
    const QStringList from = components(base);
    const QStringList to = components(directory);
    qsizetype same = 0;
    // For the base "/w/app/src" and the directory "/w/lib" one component is shared, two are left
    // in the base and one in the target, which gives "../../lib".
    while (same < from.size() && same < to.size() && from[same] == to[same])
        ++same;
    // Sharing nothing but "/" is the counterpart of another drive: there is no relative form.
    if (same == 0 && !(from.isEmpty() && to.isEmpty()))
        return false;
    QString out;
    for (qsizetype i = same; i < from.size(); ++i)
        out += QStringLiteral("../");
    for (qsizetype i = same; i < to.size(); ++i)
        out += to[i] + u'/';
    // Drops the final "/". For equal directories the text is empty and stays so, which callers
    // take to mean the base itself.
    out.chop(1);
    result = out;
    return true;
}

// Falls back to the absolute path when no relative form exists, so the result always names the
// file.
QString ProjectSystem::relativeFilePath(const QString& base, const QString& file)
{
    const QFileInfo info(slashes(file));
    QString form;
    if (!relativeDirectory(base, info.absolutePath(), form))
        return info.absoluteFilePath();
    // An empty form is handled apart, since joining it would put a "/" in front and make the name
    // absolute.
    return form.isEmpty() ? info.fileName() : form + u'/' + info.fileName();
}

ProjectElement* ProjectSystem::findProject(const ProjectElement* node, const QString& key) const
{
    // The key is read first as the nearest solution sees it, then by each solution further out, so
    // a project of the same solution wins over one outside.
    for (const ProjectElement* s = solutionOf(node); s; s = s->parent ? solutionOf(s->parent) : nullptr)
        if (ProjectElement* found = s->projectIndex.value(key))
            return found;
    return nullptr;
}

QList<ProjectElement*> ProjectSystem::projectDependencies(const ProjectElement* project,
                                                          const QString& configuration) const
{
    QList<ProjectElement*> out;
    // A list property, so dependencies set on ancestors or in inherited configurations are joined
    // in as well.
    const QString value = propertyValue(project, definitions[ProjectDependencies], configuration);
    // Split at ";" alone, because a key such as "app(core,lib)" contains commas. Keys that match
    // no project are left out without a message.
    for (const QString& key : value.split(u';', Qt::SkipEmptyParts))
        if (ProjectElement* found = findProject(project, key))
            out.append(found);
    return out;
}

// Lists each project after the projects it depends on. If A and B depend on each other, starting
// at A enters B, finds A already entered, and gives B, A.
QList<ProjectElement*> ProjectSystem::buildOrder(ProjectElement* node, const QString& configuration) const
{
    QList<ProjectElement*> order;
    QSet<const ProjectElement*> visiting;  // entered, whether finished or not: a cycle ends there
    std::function<void(ProjectElement*)> visit = [&](ProjectElement* project) {
        if (visiting.contains(project))
            return;
        visiting.insert(project);
        for (ProjectElement* dependency : projectDependencies(project, configuration))
            visit(dependency);
        order.append(project);
    };
    if (node->kind == ProjectElement::Project) {
        visit(node);
    } else if (node->kind == ProjectElement::Solution) {
        // The index holds the projects of nested solutions too, so these are built as well. A node
        // that is neither project nor solution gives an empty order.
        for (ProjectElement* project : std::as_const(node->projectIndex))
            visit(project);
    }
    return order;
}

// The project comes first and each dependency after the one that led to it, so this is a set to
// look through and not a build order. The set of seen projects ends cycles.
QList<ProjectElement*> ProjectSystem::dependencyClosure(ProjectElement* project, const QString& configuration) const
{
    QList<ProjectElement*> closure;
    QSet<const ProjectElement*> seen;
    std::function<void(ProjectElement*)> visit = [&](ProjectElement* p) {
        if (seen.contains(p))
            return;
        seen.insert(p);
        closure.append(p);
        for (ProjectElement* dependency : projectDependencies(p, configuration))
            visit(dependency);
    };
    visit(project);
    return closure;
}

QStringList ProjectSystem::batchBuildConfigurationNames(const ProjectElement* node, const QString& configuration) const
{
    const QStringList items = propertyValue(node, definitions[BatchBuildConfigurations], configuration).split(u';');
    // "Common" is accepted only as the sole entry; next to others it is normally absent from the
    // names and so drops out.
    const bool onlyCommon = items.size() == 1 && items.front() == kCommon;
    const QStringList names = configurationNames(node, onlyCommon, false);
    QStringList out;
    for (const QString& item : items) {
        for (const QString& name : names) {
            // Case is ignored, but the configuration's own spelling is returned, in the order of
            // the stored items: "release;debug" gives "Release", "Debug". Items without a
            // configuration, such as the single empty one of an unset value, are skipped.
            if (name.compare(item, Qt::CaseInsensitive) == 0) {
                out.append(name);
                break;
            }
        }
    }
    return out;
}

void ProjectSystem::setBatchBuildConfigurations(ProjectElement* node, const QString& configuration,
                                                const QStringList& names)
{
    setPropertyValue(node, definitions[BatchBuildConfigurations], configuration, names.join(u';'));
}

// ---- build macros

MacroTable ProjectSystem::expandMacros(ProjectElement* node, const QString& configuration)
{
    // A macro source, when set, replaces the standard table entirely; the two are not merged.
    return macroSource ? macroSource->expandMacros(node, configuration)
                       : standardBuildMacros(*this, node, configuration);
}

QString ProjectSystem::expandedPropertyValue(ProjectElement* node, const PropertyClass* definition,
                                             const QString& configuration)
{
    // The value and the macro table are taken for the same node and configuration.
    return MacroExpander::expand(expandMacros(node, configuration), propertyValue(node, definition, configuration));
}

// ---- queries

ProjectElement* ProjectSystem::projectOf(const ProjectElement* node)
{
    // The search starts at the node itself, so a project returns itself; outside a project, or for
    // null, the result is null. The const is cast away so that callers with a const node can still
    // reach the element.
    while (node && node->kind != ProjectElement::Project)
        node = node->parent;
    return const_cast<ProjectElement*>(node);
}

ProjectElement* ProjectSystem::solutionOf(const ProjectElement* node)
{
    while (node && node->kind != ProjectElement::Solution)
        node = node->parent;
    return const_cast<ProjectElement*>(node);
}

namespace {

// Direct children only, compared by committed values, so a pending rename is not seen. The key
// must exist: looking for an empty value does not match a child that lacks the property.
ProjectElement* childOf(const ProjectElement* parent, ProjectElement::Kind kind, const QString& key,
                        const QString& value)
{
    for (ProjectElement* child = parent->firstChild; child; child = child->nextSibling) {
        if (child->kind != kind)
            continue;
        const auto it = child->properties.constFind(key);
        if (it != child->properties.constEnd() && it.value() == value)
            return child;
    }
    return nullptr;
}

// Depth-first, pre-order over the node, its following siblings and all their descendants.
template <typename Match>
ProjectElement* searchFrom(ProjectElement* first, const Match& match)
{
    for (ProjectElement* n = first; n; n = n->nextSibling) {
        if (match(n))
            return n;
        if (ProjectElement* found = searchFrom(n->firstChild, match))
            return found;
    }
    return nullptr;
}

}  // namespace

ProjectElement* ProjectSystem::findConfiguration(const ProjectElement* parent, const QString& name)
{
    // Compares the present "Name", while ProjectElement::configuration goes by the name held when
    // the child was appended; after a rename the two can differ.
    return childOf(parent, ProjectElement::Configuration, QStringLiteral("Name"), name);
}

ProjectElement* ProjectSystem::findFolder(const ProjectElement* parent, const QString& name)
{
    return childOf(parent, ProjectElement::Folder, QStringLiteral("Name"), name);
}

ProjectElement* ProjectSystem::findFileByName(const ProjectElement* parent, const QString& fileName)
{
    // Compares the stored text, not the file it leads to: a macro form and a relative form of one
    // file do not match.
    return childOf(parent, ProjectElement::File, QStringLiteral("file_name"), fileName);
}

// Takes an element of any kind, configurations included, and returns the first in document order.
ProjectElement* ProjectSystem::findElementByName(ProjectElement* first, const QString& name)
{
    return searchFrom(first, [&](const ProjectElement* n) { return n->name() == name; });
}

bool ProjectSystem::containsFile(ProjectElement* node, const Path& path)
{
    // Starting at the first child keeps the node itself and its siblings out of the search.
    return findFile(node->firstChild, path) != nullptr;
}

ProjectElement* ProjectSystem::findFile(ProjectElement* first, const Path& path)
{
    // Compares resolved paths, so different stored forms can match; files not used before get
    // their path resolved on the way.
    return searchFrom(first, [&](ProjectElement* n) { return n->kind == ProjectElement::File && n->path() == path; });
}

ProjectElement* ProjectSystem::findFileElement(ProjectElement* first, const QString& relativePath)
{
    // File names are case-sensitive here: the stored form is compared as it is.
    const QString wanted = toNativeSeparators(relativePath);
    return searchFrom(first, [&](ProjectElement* n) {
        return n->kind == ProjectElement::File && toNativeSeparators(n->relativePath()) == wanted;
    });
}

// Counts direct children only; projects of nested solutions, which projectIndex does list, are
// left out.
int ProjectSystem::countProjects(const ProjectElement* node)
{
    int count = 0;
    for (const ProjectElement* child = node->firstChild; child; child = child->nextSibling)
        count += child->kind == ProjectElement::Project;
    return count;
}

QMap<QString, ProjectElement*> ProjectSystem::projectIndex(const ProjectElement* node) const
{
    // A node that is not a solution gets the root's index, not that of the solution around it.
    if (node && node->kind == ProjectElement::Solution)
        return node->projectIndex;
    return rootNode ? rootNode->projectIndex : QMap<QString, ProjectElement*>();
}

// The key as seen from the root, found by comparing pointers; null for a node that is not an
// indexed project.
QString ProjectSystem::dependencyKeyName(const ProjectElement* node) const
{
    if (!rootNode)
        return QString();
    for (auto it = rootNode->projectIndex.constBegin(); it != rootNode->projectIndex.constEnd(); ++it)
        if (it.value() == node)
            return it.key();
    return QString();
}

// In document order, imported solutions included; the start node itself is not listed.
QList<ProjectElement*> ProjectSystem::fileElements(ProjectElement* node)
{
    QList<ProjectElement*> files;
    std::function<void(ProjectElement*)> walk = [&](ProjectElement* n) {
        for (ProjectElement* child = n->firstChild; child; child = child->nextSibling) {
            if (child->kind == ProjectElement::File)
                files.append(child);
            walk(child);
        }
    };
    walk(node);
    return files;
}

// ---- property lists

namespace {

QString fileTime(const QFileInfo& info, bool created)
{
    // QFileInfo may cache what it read, so a new one is made to show the times as they are now.
    QFileInfo fresh(info.absoluteFilePath());
    // A missing file gives the formatted form of an invalid time and not an error.
    if (!fresh.exists())
        return formatFileDateTime(QDateTime());
    return formatFileDateTime(created ? fresh.birthTime() : fresh.lastModified());
}

}  // namespace

// Starts from the list that propertyValues makes and adds the fixed set for the node's kind; what
// is already in the list takes precedence.
PropertyValueList* ProjectSystem::elementProperties(ProjectElement* node, const QString& configuration)
{
    PropertyValueList* list = propertyValues(node, configuration);
    // For plain information: the text is taken now and does not follow later changes of the node.
    auto fixed = [&](ElementProperty which, const QString& text) {
        auto* value = new SimplePropertyValue(definitions[which], text);
        const qsizetype before = list->size();
        list->appendUnique(value);
        // The list did not grow, so it has not taken the value over; without this delete the value
        // would leak.
        if (list->size() == before)
            delete value;
    };
    // For values read from and written to the tree on use. They hold a pointer to the node, so the
    // list must not be used after the node is freed.
    auto live = [&](ElementProperty which, const QString& cfg) {
        auto* value = new ProjectPropertyValue(definitions[which], cfg, node);
        const qsizetype before = list->size();
        list->appendUnique(value);
        if (list->size() == before)
            delete value;
    };
    switch (node->kind) {
    case ProjectElement::File:
        fixed(NameInformation, node->name());
        fixed(FullPath, node->path().canonicalPath());
        fixed(FileName, node->fileName());
        fixed(RelativePath, node->relativePath());
        fixed(DateCreated, fileTime(node->fileInfo(), true));
        fixed(DateModified, fileTime(node->fileInfo(), false));
        break;
    case ProjectElement::Folder:
        fixed(NameInformation, node->name());
        // A filter is not per-configuration, so it is bound to "Common" and stays editable
        // whichever configuration is shown.
        live(Filter, kCommon);
        break;
    case ProjectElement::Project:
        fixed(NameInformation, node->name());
        fixed(Platform, platformName(node));
        // Bound to the configuration shown, so the project type can be edited only while that is
        // "Common".
        live(ProjectType, configuration);
        live(ProjectDirectory, configuration);
        fixed(FullProjectDirectory, projectDirectory(node));
        live(Macros, configuration);
        break;
    case ProjectElement::Solution:
        fixed(NameInformation, node->name());
        fixed(SolutionFileName, node->path().nativePath());
        fixed(DateCreated, fileTime(node->fileInfo(), true));
        fixed(DateModified, fileTime(node->fileInfo(), false));
        live(Macros, configuration);
        break;
    // Configurations and invalid nodes keep just what propertyValues gave.
    default: break;
    }
    return list;
}

// Needs no tree node, only a path, so it also serves files outside the solution; the values are
// fixed texts.
PropertyValueList* ProjectSystem::filePropertyList(const QString& path)
{
    auto* list = new PropertyValueList(0);
    const QFileInfo info(path);
    list->append(new SimplePropertyValue(definitions[FullPath], path));
    list->append(new SimplePropertyValue(definitions[DateCreated], fileTime(info, true)));
    list->append(new SimplePropertyValue(definitions[DateModified], fileTime(info, false)));
    return list;
}

// The node plays no part: the target's name is the same for all projects.
QString ProjectSystem::platformName(const ProjectElement*) const { return QString::fromLatin1(targetName()); }
