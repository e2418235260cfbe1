/*
 * Walks the DOM of a project template in two passes around the wizard. In the first, collectItems
 * creates folders and sets values while it only queues files and the names to be offered. In the
 * second, addFiles creates a node for each chosen file, writes its content if it has any, and
 * walks the file element's children to apply them to the new node. Both passes go through collect
 * and share one item counter and one list of problems, which reaches the host at the end of
 * addFiles.
 */
#include "project/newprojectsetup.h"

#include "project/buildproperties.h"
#include "project/projectlimits.h"
#include "project/projectpropertyvalue.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

const QString kCommon = QStringLiteral("Common");

// A missing attribute and an empty one both select "Common".
QString configurationOf(const QDomElement& e)
{
    const QString c = e.attribute(QStringLiteral("configuration"));
    return c.isEmpty() ? kCommon : c;
}

}  // namespace

NewProjectSetup::NewProjectSetup(ProjectSystem& system, const QDomElement& templateElement)
    : system(system), templateElement(templateElement)
{
}

QDomNode NewProjectSetup::firstContent(const QDomNode& element)
{
    QDomNode n = element.firstChild();
    // Qt reports a CDATA section as text too, so it is exempted from the blank test: a file whose
    // CDATA holds only line breaks still has content. When nothing counts, the loop ends on a null
    // node, for which isCDATASection() is false.
    while (!n.isNull() && (n.isComment() || (n.isText() && !n.isCDATASection() && n.nodeValue().trimmed().isEmpty())))
        n = n.nextSibling();
    return n;
}

QString NewProjectSetup::expandPath(ProjectElement* element, const QString& text) const
{
    return MacroExpander::expand(system.expandMacros(element, kCommon), text);
}

void NewProjectSetup::collectItems(ProjectElement* element, const QDomNode& first) { collect(element, first, 0); }

// Handles one chain of siblings and recurses only into folders. Elements with an unknown tag have
// no effect but still count as items.
void NewProjectSetup::collect(ProjectElement* element, const QDomNode& first, int depth)
{
    for (QDomNode n = first; !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QDomElement e = n.toElement();
        const QString tag = e.tagName();
        const QString name = e.attribute(QStringLiteral("name"));
        // The counter is a member and goes up for each element, so the limit covers both passes
        // together. Depth starts at 0: with a limit of 2, folder a and folder b inside it are
        // taken, and a folder c inside b is refused. The return ends only this chain, so an outer
        // level may go on and meet the limit again; overflowReported keeps that to one message.
        if (++items > kMaxTemplateItems || (tag == QLatin1String("folder") && depth >= kMaxTemplateDepth)) {
            if (!overflowReported)
                problemLines << QStringLiteral("The template holds more than %1 items or folders nested deeper "
                                               "than %2 levels; the rest was left out.")
                                    .arg(kMaxTemplateItems)
                                    .arg(kMaxTemplateDepth);
            overflowReported = true;
            return;
        }
        if (tag == QLatin1String("folder")) {
            ProjectElement* folder = system.addFolder(element, name, e.attribute(QStringLiteral("filter")));
            collect(folder, e.firstChild(), depth + 1);
        } else if (tag == QLatin1String("file")) {
            QString path = name;
            // The defaults are opposite: a file name is expanded unless the attribute is "no", a
            // property value only if it is "yes". Case does not matter.
            if (e.attribute(QStringLiteral("expand")).toLower() != QLatin1String("no"))
                path = expandPath(element, path);
            const bool link = !e.hasAttribute(QStringLiteral("source")) && !firstContent(e).isCDATASection();
            // Nothing is added to the project yet. The element is kept because its children can be
            // applied only once addFiles has made the node.
            templateFiles.push_back({path, e, element, link});
        } else if (tag == QLatin1String("property")) {
            if (name.isEmpty())
                continue;
            QString value = e.attribute(QStringLiteral("value"));
            if (e.attribute(QStringLiteral("expand")).toLower() == QLatin1String("yes"))
                value = expandPath(element, value);
            // Without a value the property is left unset and merely offered in the wizard. With
            // one it is set now, and offered as well if "choose" is present, whatever that
            // attribute says.
            if (value.isEmpty()) {
                choosableProperties << name;
            } else {
                ProjectSystem::setConfigurationValue(element, name, configurationOf(e), value);
                if (e.hasAttribute(QStringLiteral("choose")))
                    choosableProperties << name;
            }
        } else if (tag == QLatin1String("propertygroup")) {
            PropertyGroupTable* groups = PropertyGroupTable::instance();
            if (!groups || name.isEmpty())
                continue;
            const QString file =
                system.expandedPropertyValue(element, buildProperty(BuildProperty::property_groups_file_path), kCommon);
            if (!file.isEmpty())
                groups->load(file);
            // The object serves only to apply the choice through setValueText and is deleted at
            // the end of the branch. Null means there is no such group value to set.
            std::unique_ptr<PropertyValueGroupValue> group(groups->newGroupValue(element, configurationOf(e), name));
            if (!group)
                continue;
            const QString value = e.attribute(QStringLiteral("value"));
            if (value.isEmpty()) {
                choosableGroups << name;
            } else {
                group->setValueText(value);
                if (e.hasAttribute(QStringLiteral("choose")))
                    choosableGroups << name;
            }
        } else if (tag == QLatin1String("configuration")) {
            configurationNames << name;
        }
    }
}

PropertyValueList* NewProjectSetup::settingsValues(ProjectElement* project) const
{
    auto* list = new PropertyValueList(0);
    auto add = [list](PropertyValue* value) {
        value->setAutoDelete(true);
        // An unchanged size is the sign that appendUnique did not take the value; the list will
        // then never delete it, so it is deleted here.
        const qsizetype before = list->size();
        list->appendUnique(value);
        if (list->size() == before)
            delete value;
    };
    for (const QString& name : choosableProperties)
        if (PropertyClass* definition = BuildProperties::instance().find(name))
            add(new ProjectPropertyValue(definition, kCommon, project));
    if (PropertyGroupTable* groups = PropertyGroupTable::instance())
        for (const QString& name : choosableGroups)
            if (PropertyValueGroupValue* group = groups->newGroupValue(project, kCommon, name))
                add(group);
    return list;
}

bool NewProjectSetup::inside(const QString& directory, const QString& path)
{
    const QString cleanDirectory = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a neighbour out: "/work/app2/a.c" does not lie in "/work/app".
    // Cleaning both paths first resolves "..", so "/work/app/../a.c" is refused as "/work/a.c".
    if (!cleanPath.startsWith(cleanDirectory + u'/'))
        return false;
    // The text comparison knows nothing of symbolic links, so the part below the directory, such
    // as "src/a.c", is checked again for them.
    return pathStaysInside(cleanDirectory, cleanPath.mid(cleanDirectory.size() + 1));
}

void NewProjectSetup::writeFile(const TemplateFile& file, const QString& path, const QString& projectDirectory,
                                ProjectSetupHost& host)
{
    if (!inside(projectDirectory, path)) {
        problemLines << QStringLiteral("%1 was not written: it lies outside the project directory %2.")
                            .arg(path, projectDirectory);
        return;
    }
    QByteArray bytes;
    const QString source = file.element.attribute(QStringLiteral("source"));
    if (!source.isEmpty()) {
        const QString from = MacroExpander::expand(macroExpander.macros(), source);
        std::string read;
        InputError error;
        // The source is read before the overwrite question and before any directory is made, so a
        // source that cannot be read leaves the disk as it was.
        if (!readRegularFile(QFile::encodeName(from).toStdString(), read, &error, kMaxTemplateSourceBytes)) {
            problemLines << QStringLiteral("Cannot copy %1 to %2: %3")
                                .arg(from, path, QString::fromLocal8Bit(error.reason().c_str()));
            return;
        }
        bytes = QByteArray::fromStdString(read);
    } else {
        bytes = firstContent(file.element).nodeValue().toUtf8();
    }
    // A refusal by the user is no problem and adds no line to the report.
    if (QFileInfo::exists(path) && !host.confirmOverwrite(path))
        return;
    makePath(QFileInfo(path).absoluteDir());
    QString reason;
    if (writeWholeFile(path, bytes, &reason) != FileWrite::Written)
        problemLines << QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

void NewProjectSetup::addFiles(const std::vector<bool>& chosen, ProjectElement* project, ProjectSetupHost& host)
{
    const QString projectDirectory = ProjectSystem::projectDirectory(project);
    for (std::size_t i = 0; i < templateFiles.size(); ++i) {
        // The collect call below can queue files nested in a file element, making templateFiles
        // longer than `chosen`; those entries have no flag and are skipped.
        if (i >= chosen.size() || !chosen[i])
            continue;
        const TemplateFile& file = templateFiles[i];
        ProjectElement* added = system.addFileByFilter(file.parent, file.path);
        const bool copied = !file.element.attribute(QStringLiteral("source")).isEmpty();
        if (copied || firstContent(file.element).isCDATASection()) {
            // The path comes from the new node, because the template's name may be relative to the
            // project.
            const QString path = added->path().nativePath();
            writeFile(file, path, projectDirectory, host);
            if (file.element.attribute(QStringLiteral("action")) == QLatin1String("open"))
                host.openFile(path);
        }
        // Must stay the last use of `file`: collect may append to templateFiles, and a
        // reallocation would leave the reference dangling.
        collect(added, file.element.firstChild(), 0);
    }
    // Also carries problems noted by collectItems before the wizard ran.
    if (!problemLines.isEmpty())
        host.reportProblems(problemLines);
}
