#pragma once
// The build system of the KVAX tool chain: turns one due step into the argument list of one tool
// below the tool root (cmira, tolvo, azmo, lenko, bundo, hex) and hands it to the builder. For a
// link it reads the memory map and section placement files and turns their segments and program
// sections into placement options. It supplies the macro LibExt, names the printf and scanf library
// variants, adds its options to the change checks and reads an object's recorded dependencies.
//
// Abstract: the processor layer (msp430buildsystem.h) appends its own options to compile and link
// commands.
#include "buildsystem/standardbuildsystem.h"

#include <QHash>
#include <QList>
#include <QPair>

class KVAXBuildSystem : public StandardBuildSystem {
public:
    // The commands of one step: the tool and what it makes, and for a link the map file it also
    // makes and the hex conversion that follows (empty when none).
    struct ToolSteps {
        QString title;
        QStringList command;
        QStringList outputs;
        QStringList mapOutputs;
        QStringList hexCommand;
        QStringList hexOutputs;
    };
    // A used range of a segment: start and size.
    using Range = QPair<quint64, quint64>;

    explicit KVAXBuildSystem(const QStringList& loadFileTypeNames);
    ~KVAXBuildSystem() override;

    // The program's KVAX build system, or null.
    static KVAXBuildSystem* instance();

    // Adds LibExt on project nodes.
    void addMacros(ProjectElement* node, const QString& configuration, MacroTable& own) override;
    void makeCommand(ProjectElement* node, const QString& configuration, int kind, const QString& outputName,
                     const QString& outputPath, const QStringList& inputs, Builder* builder, bool quiet,
                     bool clean) override;
    bool propertiesUnchanged(ProjectElement* node, const QString& configuration, const QDateTime& outputTime, int kind,
                             Builder* builder, bool quiet) override;
    QStringList dependencies(const QString& projectDirectory, const QString& sourceName,
                             const QString& objectPath) override;
    QList<QStringList> stepOptions(ProjectElement* node, const QString& configuration, int kind,
                                   const QString& outputName, const QString& outputPath,
                                   const QStringList& inputs) override;
    void changeCheckedProperties(int kind, QList<const PropertyClass*>& list) override;
    // The executable, its map, and the hex converter's load file and EEPROM image of the format.
    QStringList linkOutputs(ProjectElement* node, const QString& configuration, const QString& outputPath) override;
    // Appends the processor's arguments to a compile or link command; false ends the step.
    virtual bool compilerOptions(ProjectElement* node, const QString& configuration, int kind, QStringList& arguments,
                                 Builder* builder) = 0;

    QString printfLibraryVariant(ProjectElement* node, const QString& configuration);
    QString scanfLibraryVariant(ProjectElement* node, const QString& configuration);
    // The expanded tool root of the environment options.
    QString toolRoot() const;

    // The commands of a compile, link or archive step; false when the step has none (no tool for
    // the kind, or the placement files stopped it, which the builder hears of when there is one).
    // With `commandsOnly` the title and the outputs are left empty.
    bool composeStep(ProjectElement* node, const QString& configuration, int kind, const QString& outputName,
                     const QString& outputPath, const QStringList& inputs, Builder* builder, ToolSteps& steps,
                     bool commandsOnly = false);
    // The placement options of a link; false (after the builder's error) when the files stop it.
    bool placementOptions(ProjectElement* node, const QString& configuration, QStringList& arguments, Builder* builder);
    // The first of the largest ranges of the segment that no used range covers; false when every
    // byte is used.
    static bool largestFreeRange(quint64 segmentStart, quint64 segmentSize, QList<Range> used, quint64& freeStart,
                                 quint64& freeSize);

protected:
    void clearRunCaches() override;

private:
    // "-g", "-we" and "-w" as the properties ask, for compile and link commands alike.
    void debugAndWarningOptions(ProjectElement* node, const QString& configuration, QStringList& arguments);
    // The compiler and its options, up to the source. While a build runs they are made once for the
    // files that take their values from the same place (unless an expansion was a file's own).
    void compileArguments(ProjectElement* node, const QString& configuration, int kind, QStringList& arguments);
    // The same made afresh; `specific` tells whether an expansion in them was the node's own.
    void makeCompileArguments(ProjectElement* node, const QString& configuration, int kind, const PropertyClass* target,
                              QStringList& arguments, bool& specific);
    bool linkArguments(ProjectElement* node, const QString& configuration, const QString& outputName,
                       const QStringList& inputs, Builder* builder, QStringList& arguments);
    // Reports a step the files stop: an error, and the build fails.
    void stepError(Builder* builder, const QString& text);

    // What decides a file's compile arguments besides the time: where its values come from, its
    // project and solution file (the shared half of its macros), the property group of the target,
    // the kind of step and the configuration.
    struct CompileKey {
        const ProjectElement* valueSource;
        const ProjectElement* project;
        const ProjectElement* solutionFile;
        const PropertyClass* target;
        int kind;
        QString configuration;
        bool operator==(const CompileKey&) const = default;
    };
    friend size_t qHash(const CompileKey& key, size_t seed)
    {
        return qHashMulti(seed, key.valueSource, key.project, key.solutionFile, key.target, key.kind,
                          key.configuration);
    }
    QHash<CompileKey, QStringList> compileArgumentCache;  // while a build runs
};
