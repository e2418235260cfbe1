// What the explorer shows of the last build and of source control: sizes, "Output Files" folders and
// file dependencies from the builder's groups, the source-control flags of each file, and the
// property list of a node for the Properties window.
#include "ide/projectui/projectwindow.h"

#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"

#include "buildsystem/buildsystem.h"
#include "core/settings/environment_settings.h"
#include "ide/scc/core/sourcecontrol.h"
#include "objformat/services/object_symbols.h"
#include "project/projectsystem.h"

#include <QFileInfo>

#include <array>
#include <memory>

namespace {

// False also stands for a missing settings object or a missing option, so callers treat "not
// available" the same as "switched off".
bool optionOn(EnvironmentPropertyValue* (EnvironmentSettings::*option)() const)
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s && (s->*option)() && (s->*option)()->boolValue();
}

// The values index the rows table in sccProperty(), so the order here and there must stay the
// same. SccDifferent is 3 and picks the fourth row; SccCount sizes the table and must stay last.
enum SccProperty { SccStatus, SccCheckedOut, SccOldVersion, SccDifferent, SccFilePath, SccCount };

// The read-only source-control values the Properties window lists for a controlled file.
PropertyClass* sccProperty(SccProperty which)
{
    // Built once, on the first call, and kept until the program ends. The pointers handed out
    // therefore outlive the property lists whose values refer to them.
    static const auto definitions = [] {
        struct Row {
            const char* key;
            int type;
            const char* name;
            const char* description;
        };
        static const Row rows[SccCount] = {
            {"sccs_status", 4, "Status", "Is the local file under source code control."},
            {"sccs_checked_out", 0, "Checked Out", "Is the local file a checkout of the source control one."},
            {"sccs_old_version", 0, "Old Version", "Is the checkout of a version older than that latest version."},
            {"sccs_different", 0, "Different", "Is the local file different to the VSS one."},
            {"sccs_file_path", 4, "File Path", "The Visual SourceSafe path of the file"},
        };
        std::array<std::unique_ptr<PropertyClass>, SccCount> made;
        for (int i = 0; i < SccCount; ++i) {
            made[i] = std::make_unique<PropertyClass>(QString::fromLatin1(rows[i].key), rows[i].type,
                                                      QStringLiteral("Source Control Options"),
                                                      QString::fromLatin1(rows[i].name),
                                                      QString::fromLatin1(rows[i].description), QString());
            made[i]->setReadOnly(true);
        }
        return made;
    }();
    return definitions[which].get();
}

// Deletes the children apart from `except`; null deletes them all. It counts down because
// takeChild() shifts the later children: with [A, B, Output Files] and the folder as `except`,
// index 2 is skipped, then 1 and 0 go.
void deleteChildren(QTreeWidgetItem* item, const QTreeWidgetItem* except)
{
    for (int i = item->childCount() - 1; i >= 0; --i)
        if (item->child(i) != except)
            delete item->takeChild(i);
}

}  // namespace

ProjectItem* ProjectWindow::outputFilesItem(ProjectElement* element) const
{
    ProjectItem* item = findItem(element);
    if (!item)
        return nullptr;
    for (int i = 0; i < item->childCount(); ++i)
        if (auto* c = static_cast<ProjectItem*>(item->child(i)); c->kind() == ProjectItem::OutputFolderKind)
            return c;
    return nullptr;
}

// A project empties the table for all elements, not just its own, so lists of an earlier build do
// not linger. A file only resets its own entry. Either way the element starts with an empty list
// that setOutputFiles() fills.
void ProjectWindow::beginBuild(ProjectElement* element)
{
    if (!element)
        return;
    if (element->kind == ProjectElement::Project)
        outputFilesByElement().clear();
    outputFilesByElement().insert(element, QStringList());
}

void ProjectWindow::setOutputFiles(ProjectElement* element, const QStringList& files)
{
    // Appends, so several groups for one element add up. The index operator makes the entry if
    // beginBuild() was not called for it.
    if (element)
        outputFilesByElement()[element] += files;
}

void ProjectWindow::endBuild(ProjectElement* element)
{
    if (element)
        endBuildOf(element);
}

void ProjectWindow::endBuildOf(ProjectElement* element)
{
    if (element->kind != ProjectElement::File && element->kind != ProjectElement::Project)
        return;
    ProjectItem* item = findItem(element);
    BuildSystem* builds = BuildSystem::instance();
    if (!item || !builds)
        return;
    ProjectItem* outputs = outputFilesItem(element);
    // Below a file sit only its "Output Files" folder and the dependencies of the last build. The
    // dependencies are made anew further down, while the folder is spared so it can be refilled in
    // place. A project's children are its real nodes and must stay.
    if (element->kind == ProjectElement::File)
        deleteChildren(item, outputs);
    // Reset before the early return below, so an element whose output has gone does not keep the
    // sizes of an older build.
    item->setCodeSize(0);
    item->setDataSize(0);
    const QString configuration = activeConfiguration();
    const QString output = builds->outputFile(element, configuration, true);
    // Without a readable output there is nothing to list or measure: the folder goes (deleting
    // null is harmless) and a file shows no dependencies either.
    if (output.isEmpty() || !QFileInfo(output).isReadable()) {
        delete outputs;
        return;
    }
    if (optionOn(&EnvironmentSettings::projectExplorerShowOutputFiles)) {
        if (outputs)
            deleteChildren(outputs, nullptr);
        else
            outputs = new ProjectItem(item, QStringLiteral("Output Files"), ProjectItem::OutputFolderKind);
        new ProjectItem(outputs, output, ProjectItem::OutputKind);
        const Path main(output);
        // The main output is already the first entry. Comparing as Path rather than as text skips
        // it when the builder reported it too.
        for (const QString& file : outputFilesByElement().value(element))
            if (Path(file) != main)
                new ProjectItem(outputs, file, ProjectItem::OutputKind);
    } else {
        delete outputs;
    }
    if (optionOn(&EnvironmentSettings::projectExplorerShowDependencies) && element->kind == ProjectElement::File) {
        QStringList inputs;
        builds->inputFiles(element, configuration, inputs);
        const Path own = element->path();
        const QString directory = ProjectSystem::projectDirectory(ProjectSystem::projectOf(element));
        for (const QString& input : std::as_const(inputs)) {
            // Relative inputs count from the project directory: with /p, "inc/a.h" becomes
            // /p/inc/a.h. The file itself is among the possible inputs and is left out by the test
            // below.
            const QString absolute = QFileInfo(input).isRelative() ? directory + u'/' + input : input;
            if (Path(absolute) != own)
                new ProjectItem(item, absolute, ProjectItem::OutputKind);
        }
    }
    // Where no reader is available for the output, both sizes stay at the 0 set above.
    if (optionOn(&EnvironmentSettings::projectExplorerShowSizes))
        if (ProjectUiHost* host = projectUiHost())
            if (std::unique_ptr<ObjectFileInterface> reader = host->objectFileInterface(output)) {
                item->setCodeSize(reader->codeSize());
                item->setDataSize(reader->dataSize());
            }
}

// Walks the element, its following siblings and everything below them, so the start element
// decides how much is covered. Configuration elements are skipped together with their subtrees.
void ProjectWindow::buildInformationFor(ProjectElement* element, bool clear)
{
    for (ProjectElement* e = element; e; e = e->nextSibling) {
        if (e->kind == ProjectElement::Configuration)
            continue;
        if (!clear) {
            endBuildOf(e);
        } else if (ProjectItem* item = findItem(e)) {
            item->setCodeSize(0);
            item->setDataSize(0);
            // A file's children all come from a build and can go. Any other node has child items
            // for real elements, so only its "Output Files" folder is removed.
            if (e->kind == ProjectElement::File)
                deleteChildren(item, nullptr);
            else
                delete outputFilesItem(e);
        }
        buildInformationFor(e->firstChild, clear);
    }
}

void ProjectWindow::updateBuildInformation(ProjectElement* element)
{
    list->suspendSorting();
    buildInformationFor(element, false);
    list->resumeSorting();
}

void ProjectWindow::clearBuildInformation(ProjectElement* element)
{
    list->suspendSorting();
    buildInformationFor(element, true);
    list->resumeSorting();
}

void ProjectWindow::activeConfigurationChanged(const QString& name)
{
    propertiesConfiguration = name;
    refresh();
    ProjectSystem* ps = ProjectSystem::instance();
    // With all three displays off, the walk over the whole solution, with its file checks for each
    // output, is saved.
    if (ps && ps->root() &&
        (optionOn(&EnvironmentSettings::projectExplorerShowOutputFiles) ||
         optionOn(&EnvironmentSettings::projectExplorerShowDependencies) ||
         optionOn(&EnvironmentSettings::projectExplorerShowSizes)))
        updateBuildInformation(ps->root());
}

// ---- source control

void ProjectWindow::updateSourceControlStatus(ProjectItem* item, bool recursive, bool skipFiles)
{
    // The call below needs its leading "::", since inside the class the plain name finds this
    // member instead of the free function.
    if (!item)
        return;
    ::updateSourceControlStatus(item->sourceControl(), recursive, skipFiles);
    list->viewport()->update();
}

void ProjectWindow::refreshSourceControlStatus()
{
    ProjectItem* top = getTopProjectItem();
    if (!sourceControl() || !top)
        return;
    ::refreshSourceControlStatus(top->sourceControl());
    list->viewport()->update();
    if (ProjectUiHost* host = projectUiHost())
        host->invalidateSourceControlStatus();
}

// ---- the property list

PropertyValueList* ProjectWindow::itemProperties(ProjectItem* item, const QString& configuration)
{
    ProjectSystem* ps = ProjectSystem::instance();
    if (!item || !ps || item->kind() == ProjectItem::OutputFolderKind)
        return nullptr;
    if (item->kind() == ProjectItem::OutputKind)
        return ps->filePropertyList(item->path());
    // This local hides the member `list`, the tree view, for the rest of the method. The lambda
    // below captures the property list, not the tree.
    PropertyValueList* list = ps->elementProperties(item->element(), configuration);
    const SourceControlStatus& status = item->status();
    if (!status.controlled)
        return list;
    auto add = [list](SccProperty which, const QString& text) {
        auto* value = new SimplePropertyValue(sccProperty(which), text);
        // appendUnique() may leave the list as it was. An unchanged size means the value was not
        // taken, so it still belongs to this code and is deleted here.
        const qsizetype before = list->size();
        list->appendUnique(value);
        if (list->size() == before)
            delete value;
    };
    auto yesNo = [](bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); };
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (provider && provider->checkOutSupported())
        add(SccCheckedOut, yesNo(status.checkedOut));
    add(SccDifferent, yesNo(status.different));
    add(SccOldVersion, yesNo(status.oldVersion));
    add(SccStatus, QStringLiteral("Controlled"));
    add(SccFilePath, status.repositoryPath);
    return list;
}
