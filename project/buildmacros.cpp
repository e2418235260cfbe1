/*
 * Fills in the macro names that build texts may refer to, in two halves. The shared half is an
 * ordinary table filled in order of precedence, a later insert replacing an earlier one. The
 * node's own half is held by OwnBuildMacros, which makes a value on first request and keeps it.
 * Its two directories are property texts that may name macros themselves, so their expansion comes
 * back into the same object through Before, which hides the names not yet defined. A build run can
 * lend a cache, so that files with the same directory text share one expansion.
 */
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
QString baseName(QStringView fileName)
{
    // Splits at the first dot where extensions does too, so "app.v2.sln" gives "app" here and
    // "v2.sln" there; ".profile" gives null here and "profile" there.
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot < 0)
        return fileName.isEmpty() ? QString() : fileName.toString();
    return dot == 0 ? QString() : fileName.first(dot).toString();
}
QString extensions(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}
// What QFileInfo::fileName gives for the path, without making one.
QStringView lastComponent(const QString& path) { return QStringView(path).sliced(path.lastIndexOf(u'/') + 1); }

}  // namespace

MacroTable standardBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration)
{
    MacroTable table = sharedBuildMacros(system, node, configuration);
    addOwnBuildMacros(node, configuration, table);
    return table;
}

MacroTable sharedBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration)
{
    // The order of the inserts below is the precedence: the node's property replaces global
    // macros, and the names set after it replace both.
    MacroTable table = macroExpander.globalMacros(true);
    const QString own =
        ProjectSystem::propertyValue(node, system.elementProperty(ProjectSystem::Macros), configuration);
    for (const QString& item : splitEscapedList(own)) {
        // Only the first "=" separates, so "A=b=c" defines A as "b=c". An item without one is
        // still defined, with an empty value.
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0)
            table.insert(item, QString(""));
        else
            table.insert(item.left(eq), item.mid(eq + 1));
    }
    // For a node outside a project or a solution file, the names of that group are not set here,
    // so a global or property macro of the same name stays in force.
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
    // Collected apart first: the expansion reads the table by reference, so it stays unchanged
    // until the last value is made.
    MacroTable own;
    addOwnBuildMacros(node, configuration, table, own);
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        table.insert(it.key(), it.value());
}

void addOwnBuildMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared, MacroTable& own)
{
    // Without a run, property values come straight from the project system and no directory is
    // cached.
    OwnBuildMacros(node, configuration, shared).addTo(own);
}

namespace {

// By slot.
const char* const kOwnNames[] = {"InputDir",  "InputName",    "InputFileName", "InputExt",
                                 "InputPath", "RelInputPath", "IntDir",        "OutDir"};

}  // namespace

// The names defined before a slot over the shared half, as the expansion of its value sees them;
// it notes whether the value may be another node's too (no own name, nor the moment, took part).
class OwnBuildMacros::Before : public MacroSource {
public:
    // The slot is the one being made; only lower slots are visible, so the recursion through
    // value() moves strictly downwards and must end.
    Before(OwnBuildMacros& own, int slot) : own(own), slot(slot) {}
    const QString* find(const QString& name) override
    {
        // Own names win over the shared table. The lookup may itself make the value, as when
        // OutDir's text names IntDir.
        if (const QString* value = own.find(name, slot)) {
            shareable = false;
            return value;
        }
        const auto it = own.shared.constFind(name);
        if (it == own.shared.constEnd())
            return nullptr;
        if (name == QLatin1String("Date") || name == QLatin1String("Time"))
            shareable = false;
        // Points into the shared table, so that table must not change while an expansion is using
        // the result.
        return &*it;
    }

    bool shareable = true;

private:
    OwnBuildMacros& own;
    int slot;
};

OwnBuildMacros::OwnBuildMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared, Run* run)
    : node(node), configuration(configuration), shared(shared), run(run)
{
}

const QString* OwnBuildMacros::find(const QString& name) { return find(name, SlotCount); }

const QString* OwnBuildMacros::find(const QString& name, int visible)
{
    // Most names looked up are none of these: the length tells at once.
    int slot = -1;
    // A name added to Slot needs a case under its length here and an entry at the same position in
    // kOwnNames.
    switch (name.size()) {
    case 6:
        if (name == QLatin1String("IntDir"))
            slot = IntDir;
        else if (name == QLatin1String("OutDir"))
            slot = OutDir;
        break;
    case 8:
        if (name == QLatin1String("InputDir"))
            slot = InputDir;
        else if (name == QLatin1String("InputExt"))
            slot = InputExt;
        break;
    case 9:
        if (name == QLatin1String("InputName"))
            slot = InputName;
        else if (name == QLatin1String("InputPath"))
            slot = InputPath;
        break;
    case 12:
        if (name == QLatin1String("RelInputPath"))
            slot = RelInputPath;
        break;
    case 13:
        if (name == QLatin1String("InputFileName"))
            slot = InputFileName;
        break;
    default: break;
    }
    // The Input* names are a file's.
    if (slot < 0 || slot >= visible || (slot < IntDir && node->kind != ProjectElement::File))
        return nullptr;
    // A hidden name has returned null above, which lets Before fall back to the shared table:
    // IntDir's own text naming IntDir asks with slot 6 and visible 6, and so gets a shared IntDir
    // if there is one.
    return &value(slot);
}

const QString& OwnBuildMacros::value(int slot)
{
    // A separate flag is needed because an empty value is a valid result and must not be made
    // again.
    if (made[slot])
        return values[slot];
    QString v;
    switch (slot) {
    case InputDir: v = node->fileInfo().path(); break;
    case InputName: v = baseName(lastComponent(node->path().nativePath())); break;
    case InputFileName: v = lastComponent(node->path().nativePath()).toString(); break;
    // Goes through value(), so InputFileName is made and kept even if nobody asked for it.
    case InputExt: v = extensions(value(InputFileName)); break;
    case InputPath: v = node->fileInfo().absoluteFilePath(); break;
    case RelInputPath: v = node->relativePath(); break;
    default: v = directory(slot); break;
    }
    values[slot] = v;
    made[slot] = true;
    return values[slot];
}

QString OwnBuildMacros::directory(int slot)
{
    // Each directory is expanded with the names defined before it over the shared half.
    const PropertyClass* definition = buildProperty(slot == IntDir ? BuildProperty::build_intermediate_directory
                                                                   : BuildProperty::build_output_directory);
    // Still unexpanded; this raw text is also the cache key.
    const QString text = run ? run->value(definition) : ProjectSystem::propertyValue(node, definition, configuration);
    // Only files' expansions serve files (the Input* names are a file's), and what OutDir sees
    // differs from what IntDir sees: each has its own.
    QHash<QString, QString>* known = run && run->fileDirectories && node->kind == ProjectElement::File
                                         ? &run->fileDirectories[slot - IntDir]
                                         : nullptr;
    if (known) {
        const auto it = known->constFind(text);
        if (it != known->constEnd())
            return *it;
    }
    static const MacroTable none;
    Before before(*this, slot);
    QString v = MacroExpander::expand(before, none, text);
    // An empty result becomes the current directory. This comes before the insert, so the cache
    // holds "." as well.
    if (v.isEmpty())
        v = QStringLiteral(".");
    // Only known after the expansion has run. A text naming just Configuration is stored for the
    // other files; one naming InputName is expanded anew for each file.
    if (known && before.shareable)
        known->insert(text, v);
    return v;
}

void OwnBuildMacros::addTo(MacroTable& table)
{
    // Nodes other than files start at IntDir, so they add two names and leave any Input* entries
    // of the table alone.
    for (int slot = node->kind == ProjectElement::File ? 0 : int(IntDir); slot < SlotCount; ++slot)
        table.insert(QLatin1String(kOwnNames[slot]), value(slot));
}
