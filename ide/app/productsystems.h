#pragma once
// What a product gives the generic main window: the process-wide project system, build system and
// debugger. The window's constructor asks for each once, in that order, and owns what it gets; the
// project system is the process's one before the build system is made. The product layer
// (ide/kelvane) passes the factory of its tool chain down the class chain.
#include <memory>

class BuildSystem;
class ProjectSystem;
class SymbolicDebuggerInterface;

class ProductSystems {
public:
    virtual ~ProductSystems() = default;
    virtual std::unique_ptr<ProjectSystem> createProjectSystem() = 0;
    virtual std::unique_ptr<BuildSystem> createBuildSystem() = 0;
    virtual std::unique_ptr<SymbolicDebuggerInterface> createDebugger() = 0;
};
