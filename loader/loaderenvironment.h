#pragma once
// What teskload stands on, made once at start and kept to the end: the settings with every option
// defined, the global macros "VarnelDir" (the installation) and "Platform", the MSP430 project and
// build systems with the loader's defaults for the memory map and section placement, and the
// targets' view of the selected project. The TI-library target reads the user's settings through it.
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
    std::unique_ptr<BuildSystem> builds;
    std::unique_ptr<ProjectTargetServices> services;
};

// The file a project's build writes in the configuration, as an absolute path.
QString projectOutputFile(ProjectElement* project, const QString& configuration);
