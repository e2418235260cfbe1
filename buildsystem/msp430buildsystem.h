#pragma once
// The build system the programs make: the KVAX tool chain for the MSP430 family. It adds the
// instruction set, the debug interface and the CPU6 workaround, passes "-mcpux",
// "-D__ORVANTA_MSP430" and "-fcpu6" where they apply, and checks those properties for changes.
#include <memory>

#include "buildsystem/kvaxbuildsystem.h"

class MSP430BuildSystem : public KVAXBuildSystem {
public:
    explicit MSP430BuildSystem(const QStringList& loadFileTypeNames);

    bool compilerOptions(ProjectElement* node, const QString& configuration, int kind, QStringList& arguments,
                         Builder* builder) override;
    bool propertiesUnchanged(ProjectElement* node, const QString& configuration, const QDateTime& outputTime, int kind,
                             Builder* builder, bool quiet) override;
    void changeCheckedProperties(int kind, QList<const PropertyClass*>& list) override;
};

// The memory map and section placement a project that names none builds with: the MSP430F449's map
// and the standard placement of the installation's targets directory.
void setDefaultPlacementFiles();

// The build system the IDE builds with: projects offer the KVAX load-file factory's types as their
// external_load_file_type (KVAX first), and the default placement files are set.
std::unique_ptr<MSP430BuildSystem> makeIdeBuildSystem();
