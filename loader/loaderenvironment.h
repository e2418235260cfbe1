#pragma once
// What teskload stands on, made once at start and kept to the end: the settings with every option
// defined, the global macros "VarnelDir" (the installation) and "Platform", the MSP430 project and
// build systems with the loader's defaults for the memory map and section placement, and the
// targets' view of the selected project.
//
// The build system is there when the suite has one (KV_LOADER_BUILDSYSTEM); without it a project
// names no output file.
#include <QString>
#include <memory>

class BuildSystem;
class EnvironmentSettings;
class MSP430ProjectSystem;
class ProjectElement;
class ProjectTargetServices;

class LoaderEnvironment {
public:
    explicit LoaderEnvironment(const QString& installationDirectory);
    ~LoaderEnvironment();
    LoaderEnvironment(const LoaderEnvironment&) = delete;
    LoaderEnvironment& operator=(const LoaderEnvironment&) = delete;

private:
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<MSP430ProjectSystem> projects;
#ifdef KV_LOADER_BUILDSYSTEM
    std::unique_ptr<BuildSystem> builds;
#endif
    std::unique_ptr<ProjectTargetServices> services;
};

// The file a project's build writes in the configuration, as an absolute path; empty without a
// build system.
QString projectOutputFile(ProjectElement* project, const QString& configuration);
