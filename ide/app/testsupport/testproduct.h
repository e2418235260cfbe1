#pragma once
// The product layer of the IDE's own tests of the base window: the MSP430 tool chain's project
// system, build system and debugger, made as the product window makes them, for a VarnelWindow
// that has no product window above it.
#include <memory>

#include "buildsystem/msp430buildsystem.h"
#include "debugger/msp430debugger.h"
#include "ide/app/productsystems.h"
#include "ide/app/varnelwindow.h"
#include "project/standardprojectsystem.h"

namespace apptest {

class TestProductSystems : public ProductSystems {
public:
    std::unique_ptr<ProjectSystem> createProjectSystem() override { return std::make_unique<MSP430ProjectSystem>(); }
    std::unique_ptr<BuildSystem> createBuildSystem() override { return makeIdeBuildSystem(); }
    std::unique_ptr<SymbolicDebuggerInterface> createDebugger() override { return std::make_unique<MSP430Debugger>(); }
};

inline ProductSystems& testProduct()
{
    static TestProductSystems systems;
    return systems;
}

// The plain base window over the tests' product.
inline VarnelWindow* makeBaseWindow() { return new VarnelWindow(testProduct()); }

}  // namespace apptest
