#include "project/buildmacros.h"

#include "project/buildproperties.h"
#include "project/projectsystem.h"

#include "core/base/identity.h"
#include "core/qt/escapedlist.h"

#include <QFileInfo>

namespace {

// The file name up to its first "." and everything after it.
// The name up to its first dot (null when that is nothing, as QString::section gives it), without
// splitting the whole name.
QString baseName(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot < 0)
        return fileName.isEmpty() ? QString() : fileName;
    return dot == 0 ? QString() : fileName.left(dot);
}
QString extensions(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

}  // namespace

MacroTable standardBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration)
{
    MacroTable table = sharedBuildMacros(system, node, configuration);
    addOwnBuildMacros(node, configuration, table);
    return table;
}

MacroTable sharedBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration)
{
    MacroTable table = macroExpander.globalMacros(true);
    const QString own =
        ProjectSystem::propertyValue(node, system.elementProperty(ProjectSystem::Macros), configuration);
    for (const QString& item : splitEscapedList(own)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            table.insert(item, QString(""));
        else
            table.insert(item.left(eq), item.mid(eq + 1));
    }
    if (ProjectElement* project = ProjectSystem::projectOf(node)) {
        table.insert(QStringLiteral("ProjectDir"), ProjectSystem::projectDirectory(project));
        table.insert(QStringLiteral("ProjectName"), project->name());
    }
    table.insert(QStringLiteral("Configuration"), configuration);
    table.insert(QStringLiteral("Platform"), QString::fromLatin1(targetName()).toLower());
    if (ProjectElement* solution = ProjectSystem::fileSolutionOf(node)) {
        const QFileInfo& info = solution->fileInfo();
        table.insert(QStringLiteral("SolutionDir"), info.absolutePath());
        table.insert(QStringLiteral("SolutionName"), baseName(info.fileName()));
        table.insert(QStringLiteral("SolutionFileName"), info.fileName());
        table.insert(QStringLiteral("SolutionPath"), info.absoluteFilePath());
        table.insert(QStringLiteral("SolutionExt"), extensions(info.fileName()));
    }
    table.insert(QStringLiteral("OBJ"), system.objectFileExtension());
    table.insert(QStringLiteral("EXE"), system.executableFileExtension());
    table.insert(QStringLiteral("LIB"), system.libraryFileExtension());
    table.insert(QStringLiteral("PackageExt"), QStringLiteral("kvq"));
    return table;
}

void addOwnBuildMacros(ProjectElement* node, const QString& configuration, MacroTable& table)
{
    MacroTable own;
    addOwnBuildMacros(node, configuration, table, own);
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        table.insert(it.key(), it.value());
}

void addOwnBuildMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared, MacroTable& own)
{
    if (node->kind == ProjectElement::File) {
        const QFileInfo& info = node->fileInfo();
        const QString name = info.fileName();
        own.insert(QStringLiteral("InputDir"), info.path());
        own.insert(QStringLiteral("InputName"), baseName(name));
        own.insert(QStringLiteral("InputFileName"), name);
        own.insert(QStringLiteral("InputExt"), extensions(name));
        own.insert(QStringLiteral("InputPath"), info.absoluteFilePath());
        own.insert(QStringLiteral("RelInputPath"), node->relativePath());
    }
    auto directory = [&](BuildProperty id) {
        const QString value =
            MacroExpander::expand(own, shared, ProjectSystem::propertyValue(node, buildProperty(id), configuration));
        return value.isEmpty() ? QStringLiteral(".") : value;
    };
    own.insert(QStringLiteral("IntDir"), directory(BuildProperty::build_intermediate_directory));
    own.insert(QStringLiteral("OutDir"), directory(BuildProperty::build_output_directory));
}
