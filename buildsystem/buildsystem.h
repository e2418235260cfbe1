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

#include "project/buildmacros.h"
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

#include <functional>
#include <map>
#include <unordered_map>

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
    // While a build runs, what a file's expansions make without its own names serves every file
    // that takes its values from the same place: names added to files must not tell them apart.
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

    // With `specific`, it tells whether the text may expand otherwise for another node with the same
    // shared half (project/buildmacros.h): true when the node's own names (or the date or time)
    // took part, and always outside a build.
    QString expandNodeMacros(ProjectElement* node, const QString& text, const QString& configuration,
                             bool* specific = nullptr);
    QString expandedPropertyValue(ProjectElement* node, const PropertyClass* definition, const QString& configuration,
                                  bool* specific = nullptr);
    QString expandedPropertyValue(ProjectElement* node, BuildProperty id, const QString& configuration,
                                  bool* specific = nullptr)
    {
        return expandedPropertyValue(node, buildProperty(id), configuration, specific);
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
    // Not absolute, as QFileInfo::isRelative says; it is asked only of a name that may be a resource.
    static bool isRelativeName(const QString& name);
    // The name in the directory when it is relative (and there is a directory), else as it is.
    static QString resolvedName(const QString& directory, const QString& name);
    // The file (relative to the directory unless absolute) exists: its path and time are given back.
    static bool outputExists(const QString& directory, const QString& fileName, QString& pathOut, QDateTime& timeOut,
                             Builder* builder, bool quiet);
    // The same with the time in nanoseconds since 1970 too.
    static bool outputExists(const QString& directory, const QString& fileName, QString& pathOut, QDateTime& timeOut,
                             qint64& nsOut, Builder* builder, bool quiet);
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
    // While a build runs: looks at each of the files the run has not looked at yet, several at a
    // time, so that the checks that follow find them known.
    static void lookAhead(const QStringList& paths);
    // Calls work(i) for every i below count, on this thread and (when there are many) on a few
    // others, and returns once every call has returned. The calls must not touch what they share;
    // what one throws is dropped, so the work notes for itself what it could not do.
    static void forEachAtOnce(size_t count, const std::function<void(size_t)>& work);
    // The input that the file is, when it is one; null otherwise.
    const QString* buildInputOf(quint64 device, quint64 inode) const;

    // Enters every named definition of a layer into the name table, in its order.
    void addPropertyLayer(BuildProperties::Layer layer);
    // Whether a build is running (and so nothing edits the tree).
    bool buildRunning() const { return cacheMacros; }
    // What a subclass learns of a node once in a build run, since nothing edits the tree while it
    // runs: the node's kind and the name of its output for one kind, as given and made absolute
    // (a kind of -1 is not yet known).
    struct NodeRunFacts {
        int kind = -1;
        int outputKind = -1;
        QString output;
        QString absoluteOutput;
        QHash<QString, ProjectElement*> firstFiles;  // the first file below of each type asked for
    };
    // The node's facts in the configuration while a build runs (they stay where they are until the
    // run ends); null when no build runs.
    NodeRunFacts* runFacts(const ProjectElement* node, const QString& configuration);
    // ProjectSystem::projectDirectory, made once per project while a build runs.
    QString projectDirectory(const ProjectElement* project);
    // Forgets what the last run learnt, as a run starts and ends; a subclass that keeps run state of
    // its own forgets it here too.
    virtual void clearRunCaches();

    // The nearest node at or above this one that holds configurations: property values and their
    // change times come from there (or from above it) for every node below it.
    static const ProjectElement* valueSource(const ProjectElement* node);

private:
    // A node's table while a build runs: the shared half (kept for the run), and over it the names of
    // the build system (addMacros) and the node's own half, which is made as the expansion asks for
    // its names. It is the whole table as one source, and notes when a name that makes the node's
    // expansions its own was found.
    struct SharedHalf;
    class NodeMacros : public MacroSource, public OwnBuildMacros::Run {
    public:
        NodeMacros(BuildSystem& system, ProjectElement* node, const QString& configuration, SharedHalf& half);
        const QString* find(const QString& name) override;
        QString value(const PropertyClass* definition) override;

        BuildSystem& system;
        ProjectElement* node;
        const QString& configuration;
        MacroTable shared;
        MacroTable added;
        OwnBuildMacros own;  // refers to `shared`: a NodeMacros stays where it is made
        bool specific = false;
    };
    // The shared half of the tables of the nodes with one key, and what their files' directories
    // expanded to.
    struct SharedHalf {
        MacroTable table;
        QHash<QString, QString> fileDirectories[2];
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
    struct SharedKeyHash {
        size_t operator()(const SharedKey& key) const
        {
            return qHashMulti(0, key.valueSource, key.project, key.solutionFile);
        }
    };
    // What a build run keeps for one configuration: the shared halves of the macro tables, and each
    // value, resolved once. Nothing edits the tree while a build runs.
    struct RunCache {
        std::unordered_map<SharedKey, SharedHalf, SharedKeyHash> shared;  // they stay where they are
        QHash<ValueKey, QString> values;  // by value source
        QHash<ValueKey, bool> untouched;  // the property holds no edit time anywhere it comes from
        QHash<QPair<const ProjectElement*, int>, QStringList> keyedValues;  // by value source and list
        QHash<QPair<const ProjectElement*, int>, bool> untouchedLists;      // likewise
        std::unordered_map<const ProjectElement*, NodeRunFacts> facts;
    };
    // Whether no edit time decides the property: unchanged since any time.
    bool untouched(const ProjectElement* node, const PropertyClass* definition, const QString& configuration);
    // The run's cache of the configuration (a build mostly asks about one).
    RunCache& runCache(const QString& configuration);

    // The node's own half over its shared half: the Input* names, IntDir, OutDir, then addMacros.
    MacroTable ownMacros(ProjectElement* node, const QString& configuration, const MacroTable& shared);
    // The shared half of the node's standard table (project/buildmacros.h), made once for all the
    // nodes that share it while a build runs.
    MacroTable sharedMacros(ProjectElement* node, const QString& configuration);
    // That half with its run's notes, while a build runs.
    SharedHalf& sharedHalf(ProjectElement* node, const QString& configuration);

    ProjectSystem* projects;
    QMap<QString, PropertyClass*> propertyNames;
    FingerprintStore fingerprintStore;
    bool cacheMacros = false;  // a build is running
    std::map<QString, RunCache> runCaches;
    QHash<const ProjectElement*, QString> projectDirectories;  // while a build runs
    // The node asked of last, as steps ask of one node several times in a row.
    const ProjectElement* lastFactsNode = nullptr;
    RunCache* lastFactsCache = nullptr;
    NodeRunFacts* lastFacts = nullptr;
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
