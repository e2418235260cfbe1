#pragma once
// The base of every build system of the suite: what does not depend on a tool chain. It holds the
// build properties every project has, gives a node's macro table, quotes command lines for display,
// compares file times for the up-to-date checks, and walks a solution or a project with its
// dependencies, building each (project, configuration) pair at most once per run. What building one
// node means is left to the subclasses (standardbuildsystem.h).
//
// Every step and message goes through a Builder (project/builder.h); the builder may be null, and
// then nothing is run or said and only the result counts. Failures and stop requests travel as the
// flags `failed` and `stopRequested`, never as exceptions; build() turns them into its result.
//
// A build that may write or remove files first lays out what it would build and asks the subclass
// whether any output is one of the build's inputs; if one is, it is reported and nothing is built.
#include "buildsystem/fingerprints.h"

#include "project/buildproperties.h"
#include "project/projectsystem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

class Builder;
class ProjectElement;

class BuildSystem : public BuildMacroSource {
public:
    enum Flag { BuildClean = 0x1, BuildForce = 0x2, BuildNoSteps = 0x4, BuildQuiet = 0x8 };
    enum Result { BuildUpToDate = 0, BuildDone = 1, BuildFailed = 2, BuildStopped = 3 };

    struct BuildRecord {
        ProjectElement* node;
        QString configuration;
        bool result;
    };

    // Declares the build properties of every project and installs itself as the project system's
    // source of build macros. The program's project system must exist.
    BuildSystem();
    ~BuildSystem() override;
    BuildSystem(const BuildSystem&) = delete;
    BuildSystem& operator=(const BuildSystem&) = delete;

    // The program's build system (the first one made), or null.
    static BuildSystem* instance();

    virtual QString findFile(bool isSystemInclude, const QString& name, ProjectElement* node,
                             const QString& configuration) = 0;
    virtual QString outputFile(ProjectElement* node, const QString& configuration, bool absolute) = 0;
    virtual void inputFiles(ProjectElement* node, const QString& configuration, QStringList& list) = 0;
    // The global macros, the node's "macros", then the names the build defines (which neither can
    // override), then addMacros. A build keeps the table in its two halves, so subclasses add their
    // names through addMacros.
    MacroTable expandMacros(ProjectElement* node, const QString& configuration) final;
    virtual bool isExecutable(ProjectElement* node, const QString& configuration) = 0;
    virtual bool isBuildableFile(ProjectElement* node, const QString& configuration) = 0;
    virtual bool isIncludedInBuild(ProjectElement* node, const QString& configuration) = 0;
    virtual bool buildElement(ProjectElement* node, const QString& configuration, Builder* builder, int flags) = 0;
    // Adds names of the build system's own to the node's half of its table (`own`), over everything.
    virtual void addMacros(ProjectElement* node, const QString& configuration, MacroTable& own);

    // The build entry: a solution, a project (with the projects it depends on when asked; in its
    // batch configurations when `batch`), a folder or a file. Returns a Result.
    int build(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool withDependencies,
              bool batch);
    bool buildSolution(ProjectElement* solution, const QString& configuration, Builder* builder, int flags, bool batch);
    bool buildProjectWithDependencies(ProjectElement* project, const QString& configuration, Builder* builder,
                                      int flags, bool batch, const QString& batchConfiguration);
    // Opens the group of a project's build: "Building", "Rebuilding" or "Cleaning" and the names.
    void stepTitle(ProjectElement* node, const QString& configuration, Builder* builder, int flags);

    QString expandNodeMacros(ProjectElement* node, const QString& text, const QString& configuration);
    QString expandedPropertyValue(ProjectElement* node, const PropertyClass* definition, const QString& configuration);
    QString expandedPropertyValue(ProjectElement* node, BuildProperty id, const QString& configuration)
    {
        return expandedPropertyValue(node, buildProperty(id), configuration);
    }
    // The raw value, as the project system resolves it; while a build runs (when nothing edits the
    // tree) each value is resolved once for all the nodes that take it from the same place.
    QString propertyValue(const ProjectElement* node, const PropertyClass* definition, const QString& configuration);
    QString propertyValue(const ProjectElement* node, BuildProperty id, const QString& configuration)
    {
        return propertyValue(node, buildProperty(id), configuration);
    }
    bool isYes(const ProjectElement* node, BuildProperty id, const QString& configuration)
    {
        return propertyValue(node, id, configuration) == QLatin1String("Yes");
    }
    // Each property's key and value, as parts of a fingerprint. While a build runs the parts are made
    // once for all the nodes that take their values from the same place: `listId` tells the lists
    // apart (the same id, the same list).
    QStringList keyedPropertyValues(const ProjectElement* node, int listId, const QList<const PropertyClass*>& list,
                                    const QString& configuration);
    // checkPropertyUnchanged of each property in turn, stopping at the first change. While a build
    // runs, a list of properties no edit touched (`listId` as for keyedPropertyValues) is known
    // unchanged at once.
    bool propertiesUnchangedSince(const ProjectElement* node, int listId, const QList<const PropertyClass*>& list,
                                  const QString& configuration, const QDateTime& since, Builder* builder, bool quiet);
    // ProjectSystem::checkPropertyUnchanged; while a build runs, a property that no edit touched is
    // known unchanged without a look at the times.
    bool checkPropertyUnchanged(const ProjectElement* node, const PropertyClass* definition,
                                const QString& configuration, const QDateTime& since, Builder* builder, bool quiet);

    // One line for display and export: elements holding a blank in double quotes, the program in
    // native form.
    static QString quoteCommand(const QStringList& arguments);
    // The file (relative to the directory unless absolute) exists: its path and time are given back.
    static bool outputExists(const QString& directory, const QString& fileName, QString& pathOut, QDateTime& timeOut,
                             Builder* builder, bool quiet);
    // Every input exists and none is newer than the output (an equal time is up to date).
    static bool inputsUpToDate(const QString& directory, const QString& outputName, const QDateTime& outputTime,
                               const QStringList& inputs, Builder* builder, bool quiet);
    // Makes the directory of the file, with every missing level above it.
    static void createOutputDirectory(const QString& path);
    // The modification time of a file, or an invalid time when it does not exist.
    static QDateTime fileTime(const QString& path);
    // The same in nanoseconds since 1970, -1 when the file does not exist. While a build runs, each
    // file is looked at once until the next command runs.
    static qint64 fileTimeNs(const QString& path);
    // Runs the builder's current command; what it made is looked at afresh afterwards.
    void execute(Builder* builder);
    // Which file a path names now and how it stands (device, inode, time, size); empty when there is
    // none. The stamp changes whenever the file is written or replaced.
    static QByteArray fileStamp(const QString& path);
    // The device and inode of the file a path names (through symbolic links); false when there is none.
    static bool fileIdentity(const QString& path, quint64& device, quint64& inode);
    // Whether the path is the same file as an input of the running build (a source, an include its
    // object recorded, the solution, a memory map or placement file): a failed step never removes it.
    bool isBuildInput(const QString& path) const;

    // Asks the running build to stop (the IDE's Stop Build, a signal to teskbuild): the walk starts no
    // further step and build() returns BuildStopped. Safe to call from inside a step or a builder.
    void requestStop() { stopRequested = true; }

    bool wasBuilt(ProjectElement* node, const QString& configuration, bool& result) const;
    void addPropertyDefinition(PropertyClass* definition);
    // Null for keys not in the name table (build_action is not).
    PropertyClass* propertyDefinition(const QString& key) const { return propertyNames.value(key); }

    ProjectSystem& projectSystem() const { return *projects; }
    FingerprintStore& fingerprints() { return fingerprintStore; }

    bool stopRequested = false;
    bool failed = false;
    QList<BuildRecord> builtRecords;

protected:
    // The (node, configuration) pairs a build hands to buildElement, in its order.
    using BuildPlan = QList<QPair<ProjectElement*, QString>>;
    // Before a build that may write or remove files: true when none of the plan's outputs is one of
    // its inputs; otherwise each such output is reported through the builder and nothing is built.
    // Records the inputs for isBuildInput. Here: nothing to check.
    virtual bool checkOutputs(const BuildPlan& plan, Builder* builder);
    // An input of the running build, for isBuildInput; false when the file does not exist.
    bool addBuildInput(const QString& path);
    // The input that the file is, when it is one; null otherwise.
    const QString* buildInputOf(quint64 device, quint64 inode) const;

    // Enters every named definition of a layer into the name table, in its order.
    void addPropertyLayer(BuildProperties::Layer layer);
    // Whether a build is running (and so nothing edits the tree).
    bool buildRunning() const { return cacheMacros; }
    // The nearest node at or above this one that holds configurations: property values and their
    // change times come from there (or from above it) for every node below it.
    static const ProjectElement* valueSource(const ProjectElement* node);

private:
    // What a build run keeps for one configuration: each node's macro table in its two halves, and
    // each value, resolved once. Nothing edits the tree while a build runs.
    struct NodeMacros {
        MacroTable shared;
        MacroTable own;
    };
    using ValueKey = QPair<const ProjectElement*, const PropertyClass*>;
    // What the shared half of a node's table reads: the node's "macros" (from its value source), its
    // project and the solution file that holds it.
    struct SharedKey {
        const ProjectElement* valueSource;
        const ProjectElement* project;
        const ProjectElement* solutionFile;
        bool operator==(const SharedKey&) const = default;
    };
    friend size_t qHash(const SharedKey& key, size_t seed)
    {
        return qHashMulti(seed, key.valueSource, key.project, key.solutionFile);
    }
    struct RunCache {
        QHash<const ProjectElement*, NodeMacros> macros;
        QHash<SharedKey, MacroTable> shared;
        QHash<ValueKey, QString> values;  // by value source
        QHash<ValueKey, bool> untouched;  // the property holds no edit time anywhere it comes from
        QHash<QPair<const ProjectElement*, int>, QStringList> keyedValues;  // by value source and list
        QHash<QPair<const ProjectElement*, int>, bool> untouchedLists;      // likewise
    };
    // Whether no edit time decides the property: unchanged since any time.
    bool untouched(const ProjectElement* node, const PropertyClass* definition, const QString& configuration);
    // The run's cache of the configuration (a build mostly asks about one).
    RunCache& runCache(const QString& configuration);
    void clearRunCaches();

    // The node's own half over its shared half: the Input* names, IntDir, OutDir, then addMacros.
    MacroTable ownMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared);
    // The node's table while a build runs, made once per node.
    const NodeMacros& macrosOf(ProjectElement* node, const QString& configuration);
    // The shared half of the node's standard table (project/buildmacros.h), made once for all the
    // nodes that share it while a build runs.
    MacroTable sharedMacros(ProjectElement* node, const QString& configuration);

    ProjectSystem* projects;
    QMap<QString, PropertyClass*> propertyNames;
    FingerprintStore fingerprintStore;
    bool cacheMacros = false;  // a build is running
    std::map<QString, RunCache> runCaches;
    QString lastConfiguration;
    RunCache* lastRunCache = nullptr;
    // Projects being built in the current run, to stop at a dependency cycle.
    QList<QPair<const ProjectElement*, QString>> inProgress;
    // The walk over what the node asks for: a solution, a project with its dependencies, or the node.
    bool walk(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool withDependencies,
              bool batch);
    // The pairs the walk would build, found by walking without building.
    BuildPlan planOf(ProjectElement* node, const QString& configuration, int flags, bool withDependencies, bool batch);
    BuildPlan* planning = nullptr;  // while planOf walks: where the pairs go
    // The running build's inputs by device and inode.
    QHash<QPair<quint64, quint64>, QString> runInputs;
};
