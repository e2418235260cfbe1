#pragma once
// The product layer of the IDE's own tests of the base window: the MSP430 tool chain's project
// system, build system and debugger, made as the product window makes them, for a VarnelWindow
// that has no product window above it.
#include <QStringList>

#include <memory>

#include "buildsystem/msp430buildsystem.h"
#include "debugger/msp430debugger.h"
#include "ide/app/productsystems.h"
#include "ide/app/varnelwindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "project/standardprojectsystem.h"

namespace apptest {

class TestProductSystems : public ProductSystems {
public:
    std::unique_ptr<ProjectSystem> createProjectSystem() override { return std::make_unique<MSP430ProjectSystem>(); }
    std::unique_ptr<BuildSystem> createBuildSystem() override
    {
        QStringList loadFileTypes;
        for (const LoadFileFactory::Row& row : KVAXLoadFileFactory::instance().rows())
            loadFileTypes << QString::fromStdString(row.key);
        auto builds = std::make_unique<MSP430BuildSystem>(loadFileTypes);
        setDefaultPlacementFiles();
        return builds;
    }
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
