#pragma once
// The build system of the suite's standard project types. For every node it decides a build kind,
// walks the subtree children first, decides from file times, property edit times and the recorded
// build options whether each step is due, removes old outputs when cleaning, and either hands the
// step to the tool chain (makeCommand) or drives the builder itself (externally built executables,
// staged files, combining projects, post-build commands). It also answers the IDE's questions about
// single nodes, runs the built-in commands, writes register headers and keeps package members
// current.
//
// The step texts a builder receives: "'out' is up to date" (a staged file adds a full stop),
// "x does not exist.", "x is newer than out.", "Name property has changed." and, when the options
// an output was made with differ from those recorded beside it, "out was built with other options."
// (or "out has no record of the options it was built with." when nothing is recorded for it); the
// clean step notes "Remove path" or reports "Cannot remove path".
//
// Before a build that runs steps or removes outputs, the outputs of the compile, library and link
// steps (with everything a link makes) are compared with the build's inputs by device and inode: an
// output that is a source or other file of the solution (but those that steps may make: files of
// staging and combining projects, ready-made objects, libraries and executables), an include that
// an object recorded, the solution file or an imported one, or a link's memory map, section
// placement or linker script is reported, and nothing is built.
#include "buildsystem/buildsystem.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class MemoryMapElement;
class QTextStream;

class StandardBuildSystem : public BuildSystem {
public:
    enum BuildKind {
        KindNone = 0,
        KindExcluded = 1,
        KindC = 2,
        KindCpp = 3,
        KindForth = 5,
        KindBasic = 6,
        KindAssembly = 7,
        KindExternal = 8,
        KindExecutable = 10,
        KindLibrary = 11,
        KindStagedFile = 12,
        KindCombining = 13,
    };

    // The load-file type names become choices of external_load_file_type.
    explicit StandardBuildSystem(const QStringList& loadFileTypeNames);
    ~StandardBuildSystem() override;

    // The program's standard build system, or null.
    static StandardBuildSystem* instance();

    QString findFile(bool isSystemInclude, const QString& name, ProjectElement* node,
                     const QString& configuration) override;
    QString outputFile(ProjectElement* node, const QString& configuration, bool absolute) override;
    void inputFiles(ProjectElement* node, const QString& configuration, QStringList& list) override;
    bool isExecutable(ProjectElement* node, const QString& configuration) override;
    bool isBuildableFile(ProjectElement* node, const QString& configuration) override;
    bool isIncludedInBuild(ProjectElement* node, const QString& configuration) override;
    bool buildElement(ProjectElement* node, const QString& configuration, Builder* builder, int flags) override;

    // Sets up the builder and runs the tool of a due compile, link or library step.
    virtual void makeCommand(ProjectElement* node, const QString& configuration, int kind, const QString& outputName,
                             const QString& outputPath, const QStringList& inputs, Builder* builder, bool quiet,
                             bool clean) = 0;
    // True when no property the step's kind depends on was set after the output was made.
    virtual bool propertiesUnchanged(ProjectElement* node, const QString& configuration, const QDateTime& outputTime,
                                     int kind, Builder* builder, bool quiet);
    // The files an existing object was built from, as the object records them.
    virtual QStringList dependencies(const QString& projectDirectory, const QString& sourceName,
                                     const QString& objectPath) = 0;
    virtual void writeRegisterDefinition(QTextStream& stream, MemoryMapElement* reg, bool withOffsets);

    // What the step would run and every option it depends on, as the parts of its fingerprint in
    // pieces (a build makes many steps of the same pieces); no parts when the step runs nothing
    // that can be recorded. The tool chain adds its commands.
    virtual QList<QStringList> stepOptions(ProjectElement* node, const QString& configuration, int kind,
                                           const QString& outputName, const QString& outputPath,
                                           const QStringList& inputs);
    // The properties whose change makes a step of the kind due, in the order they are tested.
    virtual void changeCheckedProperties(int kind, QList<const PropertyClass*>& list);

    int fileKind(ProjectElement* node, const QString& configuration);
    QString stepOutputName(int kind, ProjectElement* node, const QString& configuration, bool absolute);
    // The recursive walk: true when a step of this node was due.
    bool buildNode(ProjectElement* node, const QString& configuration, Builder* builder, int flags);
    // Deletes one output for the clean step.
    void removeOutputs(const QString& path, bool quiet, Builder* builder);
    ProjectElement* firstFileOfType(ProjectElement* node, const QString& configuration, const QString& fileTypeName);
    bool needsMemoryMap(ProjectElement* node, const QString& configuration, QString& path);
    bool sectionPlacementFile(ProjectElement* node, const QString& configuration, QString& path);
    bool linkerScriptFile(ProjectElement* node, const QString& configuration, QString& path);
    // Every file a link makes: the executable and, beside it, the map and the additional format's
    // file when the properties ask for them. They belong together: the clean step removes them all,
    // and a failed link leaves none of the last good link's.
    virtual QStringList linkOutputs(ProjectElement* node, const QString& configuration, const QString& outputPath);
    bool outputFormatFileExists(ProjectElement* node, const QString& configuration, const QString& outputPath,
                                Builder* builder, bool quiet);
    bool mapFileExists(ProjectElement* node, const QString& configuration, const QString& outputPath, Builder* builder,
                       bool quiet);
    void collectOutputs(ProjectElement* first, const QString& configuration, QStringList& list, bool absolute);
    void collectCombiningInputs(ProjectElement* first, const QString& configuration, QStringList& list);

    // The built-in commands: true when word 0 names one (carried out, with errorText set when it
    // failed); false when the caller must start a process.
    bool runInternalCommand(const QString& directory, const QStringList& words, QString& errorText);
    // The shell form of a built-in command for an exported build: true with the text ("cp" and "rm"
    // as shell commands, an empty text for those that have none), false for any other word.
    bool exportInternalCommand(const QString& directory, const QStringList& words, QString& text);

    // "mkhdr": a C header of the registers of a memory map.
    void generateRegisterHeader(const QString& directory, const QString& mapFile, const QString& headerFile,
                                const QString& title, bool withOffsets, QString& errorText);
    void writeElementDefinitions(QTextStream& stream, MemoryMapElement* element, bool withOffsets);
    void writeBitFieldDefinitions(QTextStream& stream, MemoryMapElement* reg);

    // Keeps the member of a staging package current (rewrites the package when it is not).
    void archive(Builder* builder, const QString& package, const QString& member, const QString& source, bool quiet,
                 bool force);

    // Words of a command line: blanks separate, double quotes group and are dropped, no escapes.
    static QStringList splitCommandLine(const QString& line);

    QHash<QString, QStringList> dependencyCache;
    QString currentProjectDirectory;

private:
    QHash<int, QList<const PropertyClass*>> standardChecked;
    QHash<int, QList<const PropertyClass*>> allChecked;

protected:
    // True when none of the properties changed after the time (the first change is reported).
    bool unchangedSince(const QList<BuildProperty>& properties, ProjectElement* node, const QString& configuration,
                        const QDateTime& time, Builder* builder, bool quiet);
    // Properties of the step's kind with their values, for the fingerprint: one piece.
    void appendPropertyValues(ProjectElement* node, const QString& configuration, int kind, QList<QStringList>& pieces);

    bool checkOutputs(const BuildPlan& plan, Builder* builder) override;
    // An additional output beside a link's: <directory>/<base>.<suffix>.
    static QString besideOutput(const QString& outputPath, const QString& suffix);

private:
    struct Frame;
    // The files an existing object was built from, as far as they are known without a compile: the
    // cache, the record beside it, the object itself; empty when none tells.
    QStringList knownDependencies(const QString& projectDirectory, const QString& objectPath, const QString& source);
    // The outputs of the steps below the node (and its own), with what those steps read besides the
    // solution's files, for checkOutputs. `directory`: the enclosing project's, empty when not yet known.
    void plannedFiles(ProjectElement* node, const QString& configuration, QString directory, QStringList& outputs);
    // After a failed link: of the files it makes (`made`, with their stamps `before` it ran), those it
    // wrote, and those of the last good link when its executable was one (`earlierLink`), go; a file
    // that only bears such a name stays, and so does every input of the build.
    void removeLinkOutputs(const QStringList& made, const QList<QByteArray>& before, bool earlierLink, bool quiet,
                           Builder* builder);
    // changeCheckedProperties of the kind, or only the standard part of it, made once.
    const QList<const PropertyClass*>& checkedProperties(int kind, bool standardOnly);
    // The last checks of a step whose output exists and is not forced: its dated inputs, its
    // properties, what it also makes and the options it was made with; the success line when current.
    bool isCurrent(Frame& f, ProjectElement* node, const QString& configuration, int kind, const QStringList& dated,
                   const QStringList& inputs, Builder* builder, bool quiet,
                   const std::function<bool()>& madeAlongside = {}, const char* endOfLine = "");
    // A due step: the old output goes when cleaning; true when its command part is to run (for the
    // tool-chain kinds it then has run).
    bool runDueStep(Frame& f, ProjectElement* node, const QString& configuration, int kind, const QStringList& inputs,
                    Builder* builder, int flags);
    // `outputNs`: the output's time as its existence was found.
    bool optionsUnchanged(ProjectElement* node, const QString& configuration, int kind, const QString& outputName,
                          const QString& outputPath, qint64 outputNs, const QStringList& inputs, Builder* builder,
                          bool quiet);
    // Runs the tool of a due step and records what its new output was built with.
    void runStep(ProjectElement* node, const QString& configuration, int kind, const QString& outputName,
                 const QString& outputPath, const QStringList& inputs, Builder* builder, bool quiet, bool clean);
    void recordStep(ProjectElement* node, const QString& configuration, int kind, const QString& outputName,
                    const QString& outputPath, const QStringList& inputs, const QByteArray& before);

    bool compileStep(ProjectElement* node, const QString& configuration, int kind, Builder* builder, int flags,
                     bool force);
    bool libraryStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool force);
    bool linkStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool force);
    bool externalStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool force);
    bool stagedFileStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool force);
    bool combiningStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags, bool force);
    void postBuildCommand(ProjectElement* node, const QString& configuration, Builder* builder);

    // fileKind and stepOutputName as the tree gives them, without the run's facts.
    int classify(ProjectElement* node, const QString& configuration);
    QString outputName(int kind, ProjectElement* node, const QString& configuration, bool absolute);
    // firstFileOfType as the tree gives it.
    ProjectElement* findFileOfType(ProjectElement* node, const QString& configuration, const QString& fileTypeName);
    // A relative name in the project of the node; the name as it is otherwise.
    QString absoluteName(ProjectElement* node, const QString& name);
    // A search of the include directories of one property.
    QString searchIncludePath(BuildProperty directories, const QString& name, ProjectElement* node,
                              const QString& configuration);
};
