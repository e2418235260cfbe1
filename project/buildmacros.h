#pragma once
// The build macro table of a node in a configuration, as every build step and the project system
// expand it: the global macros, the node's "macros" property, then the names the build defines
// itself (ProjectDir, ProjectName, Configuration, Platform, the Solution* and Input* names, OBJ, EXE,
// LIB, PackageExt, IntDir, OutDir), which neither can override. The build system adds its own after
// these (ProjectSystem::setBuildMacroSource).
#include "core/qt/macroexpander.h"

#include <QHash>
#include <QString>

class ProjectElement;
class ProjectSystem;
class PropertyClass;

MacroTable standardBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration);

// The two halves of that table. The shared half (the global macros, the node's "macros", the
// project, configuration, platform, solution and extension names) is the same for every node that
// takes its "macros" from the same place in the same project and solution file; the node's own half
// sets a file's Input* names and then IntDir and OutDir over it.
MacroTable sharedBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration);
void addOwnBuildMacros(ProjectElement* node, const QString& configuration, MacroTable& table);
// The node's own half alone, as it stands over the shared half.
void addOwnBuildMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared, MacroTable& own);

// That own half with each name made when an expansion first asks for it: most texts name one or two
// of them. The node and the shared table must outlive it; the values are made as the node stands
// when asked.
class OwnBuildMacros : public MacroSource {
public:
    // What a build run lends the halves it makes: the node's property values as the run resolves
    // them, and what the directories of files under the same shared half expanded to (by their
    // texts) where none of a file's own names took part.
    class Run {
    public:
        virtual QString value(const PropertyClass* definition) = 0;
        QHash<QString, QString>* fileDirectories = nullptr;  // two: IntDir's, then OutDir's

    protected:
        ~Run() = default;
    };

    OwnBuildMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared, Run* run = nullptr);
    const QString* find(const QString& name) override;
    // Every name of the half with its value, into the table.
    void addTo(MacroTable& table);

private:
    // The names in the order they are defined: the value of each is made with those before it.
    enum Slot { InputDir, InputName, InputFileName, InputExt, InputPath, RelInputPath, IntDir, OutDir, SlotCount };
    class Before;
    const QString* find(const QString& name, int visible);
    const QString& value(int slot);
    QString directory(int slot);

    ProjectElement* node;
    QString configuration;
    const MacroTable& shared;
    Run* run;
    QString values[SlotCount];
    bool made[SlotCount] = {};
};
