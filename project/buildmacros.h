#pragma once
// The build macro table of a node in a configuration, as every build step and the project system
// expand it: the global macros, the node's "macros" property, then the names the build defines
// itself (ProjectDir, ProjectName, Configuration, Platform, the Solution* and Input* names, OBJ, EXE,
// LIB, PackageExt, IntDir, OutDir), which neither can override. The build system adds its own after
// these (ProjectSystem::setBuildMacroSource).
#include "core/qt/macroexpander.h"

#include <QString>

class ProjectElement;
class ProjectSystem;

MacroTable standardBuildMacros(ProjectSystem& system, ProjectElement* node, const QString& configuration);
