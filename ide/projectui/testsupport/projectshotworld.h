#pragma once
// What the pictures of the project windows run on: a folder of their own, the MSP430 project system
// (the instance while it lives) and build system, and the explorer's world of doubles.
#include <QStringList>
#include <QTemporaryDir>

#include "buildsystem/msp430buildsystem.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "project/standardprojectsystem.h"

namespace projectuitest {

struct ProjectShotWorld {
    ProjectShotWorld() { ProjectSystem::setInstance(&projects); }
    ~ProjectShotWorld() { ProjectSystem::setInstance(nullptr); }
    ProjectShotWorld(const ProjectShotWorld&) = delete;
    ProjectShotWorld& operator=(const ProjectShotWorld&) = delete;

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem builds{QStringList{"hex"}};
    ProjectUiWorld world;
};

}  // namespace projectuitest
