#pragma once
// The one object through which a program handles solutions. It owns the open solution tree, declares
// the properties every node carries, reads and writes solution files (throwing SolutionLoadError and
// SolutionSaveError), edits the tree's structure, keeps the indexes of projects and nested solutions,
// and resolves project directories, dependencies and property values. Tool chains derive from it and
// say which project types and file types exist (standardprojectsystem.h).
//
// Property resolution: a node's value in a configuration is its own value there, else in the
// configurations that one inherits (declared on the solution), else in "Common", and the same on each
// ancestor up to the root; the first value found wins, except that a list property collects every
// value on the way, nearest first. A property held nowhere has its definition's default.
//
// Paths keep their case and compare case-sensitively; "\" in stored paths counts as "/".
#include "project/projectelement.h"
#include "project/solutionerrors.h"

#include "core/qt/macroexpander.h"
#include "core/qt/property.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class Builder;
class XMLDocument;
class XMLElement;

// Gives the build macro table of a node; the build system installs itself so that its own macros
// take part wherever the project system expands build macros (templates, property-group files).
class BuildMacroSource {
public:
    virtual ~BuildMacroSource() = default;
    virtual MacroTable expandMacros(ProjectElement* node, const QString& configuration) = 0;
};

class ProjectSystem : public QObject {
    Q_OBJECT
public:
    // The properties every node carries, in the order the constructor declares them.
    enum ElementProperty {
        DateCreated,
        DateModified,
        FullPath,
        RelativePath,
        NameInformation,  // "(Name)"
        FileName,
        FileType,
        Filter,
        Platform,
        ProjectDirectory,
        FullProjectDirectory,
        ProjectType,
        ProjectDependencies,
        SolutionFileName,  // "name"
        Macros,
        BatchBuildConfigurations,
        InheritedConfigurations,
        ElementPropertyCount
    };

    // The names become the choices of file_type and project_type. The first project system made is
    // the program's (instance()) until it is destroyed.
    ProjectSystem(const QStringList& fileTypeNames, const QStringList& projectTypeNames);
    ~ProjectSystem() override;

    static ProjectSystem* instance();
    static void setInstance(ProjectSystem* system);

    PropertyClass* elementProperty(ElementProperty which) const { return definitions[which]; }
    static QString common() { return QStringLiteral("Common"); }

    // ---- solution lifecycle
    virtual ProjectElement* newSolution(const QString& name, const QString& directory);
    void openSolution(const QString& fileName);
    void closeSolution();
    void saveSolution();
    // Writes the solution to the path, beside it first and then renamed into place (an existing file
    // we may not write is replaced too); the solution takes the path only once it is written. Throws
    // SolutionSaveError naming the path; the old file and path are then as they were.
    bool saveProjectFileAs(ProjectElement* solution, const QString& path);
    ProjectElement* importSolution(ProjectElement* parent, const QString& fileName);
    bool isModified() const;
    QString solutionFilePath() const;
    void beginEdit();
    void commitEdit();
    void cancelEdit();
    ProjectElement* root() const { return rootNode; }
    QStringList projectNames() const { return projectKeys; }
    QStringList solutionNames() const { return solutionKeys; }
    const QMap<QString, ProjectElement*>& solutionMap() const { return solutions; }

    // ---- structure
    virtual ProjectElement* newProject(ProjectElement* parent, const QString& name, const QString& directory,
                                       const QString& projectType);
    ProjectElement* addFolder(ProjectElement* parent, const QString& name, const QString& filter);
    static ProjectElement* addConfiguration(ProjectElement* node, const QString& name);
    ProjectElement* addFileByFilter(ProjectElement* parent, const QString& path);
    void storeFilePath(ProjectElement* file, const QString& path);
    void removeElement(ProjectElement* node, bool deleteIt);
    // Links a node (with its subtree) back as the parent's last child; re-indexes for projects and
    // solutions, as removeElement does when one goes.
    void insertElement(ProjectElement* parent, ProjectElement* node);
    void renameElement(ProjectElement* node, const QString& name);
    void reindex();
    // Removes, from the node's subtree, every configuration node of that name (exact case).
    static void removeConfiguration(ProjectElement* node, const QString& name);

    // ---- directories and dependencies
    static QString projectDirectory(const ProjectElement* project);
    // The directory of the solution file that holds the node (empty before the root has a path).
    static QString solutionDirectory(const ProjectElement* node);
    // The solution whose file holds the node: the nearest imported solution, or the root.
    static ProjectElement* fileSolutionOf(const ProjectElement* node);
    virtual QString projectDirectoryOf(const ProjectElement* node);
    // The directory relative to base ("" when equal); false when the two share no directory below "/".
    static bool relativeDirectory(const QString& base, const QString& directory, QString& result);
    static QString relativeFilePath(const QString& base, const QString& file);
    ProjectElement* findProject(const ProjectElement* node, const QString& key) const;
    QList<ProjectElement*> projectDependencies(const ProjectElement* project, const QString& configuration) const;
    // Dependencies first; a dependency cycle is cut where it closes.
    QList<ProjectElement*> buildOrder(ProjectElement* node, const QString& configuration) const;
    QList<ProjectElement*> dependencyClosure(ProjectElement* project, const QString& configuration) const;
    QStringList batchBuildConfigurationNames(const ProjectElement* node, const QString& configuration) const;
    void setBatchBuildConfigurations(ProjectElement* node, const QString& configuration, const QStringList& names);

    // ---- properties
    static QString propertyValue(const ProjectElement* node, const PropertyClass* definition,
                                 const QString& configuration);
    static QString localPropertyValue(const ProjectElement* node, const PropertyClass* definition,
                                      const QString& configuration);
    static QString projectDirectoryValue(const ProjectElement* node);
    static QString projectType(const ProjectElement* node);
    static QString definingConfiguration(const ProjectElement* node, const PropertyClass* definition,
                                         const QString& configuration);
    static void setConfigurationValue(ProjectElement* node, const QString& key, const QString& configuration,
                                      const QString& value);
    static void setPropertyValue(ProjectElement* node, const PropertyClass* definition, const QString& configuration,
                                 const QString& value);
    static void removePropertyValue(ProjectElement* node, const PropertyClass* definition,
                                    const QString& configuration);
    QStringList configurationNames(const ProjectElement* node, bool includeCommon, bool includeHidden) const;
    static QStringList inheritedConfigurations(const ProjectElement* node, const QString& configuration);
    static void setInheritedConfigurations(ProjectElement* node, const QString& configuration,
                                           const QStringList& names);
    static bool propertyUnchanged(const ProjectElement* node, const PropertyClass* definition,
                                  const QString& configuration, const QDateTime& since);
    static bool checkPropertyUnchanged(const ProjectElement* node, const PropertyClass* definition,
                                       const QString& configuration, const QDateTime& since, Builder* builder,
                                       bool quiet);

    // ---- build macros: the build system's table when it installed one, else the standard table
    void setBuildMacroSource(BuildMacroSource* source) { macroSource = source; }
    MacroTable expandMacros(ProjectElement* node, const QString& configuration);
    QString expandedPropertyValue(ProjectElement* node, const PropertyClass* definition, const QString& configuration);

    // ---- the solution file
    ProjectElement* loadSolutionFile(const QString& baseDirectory, const QString& fileName);
    // The tree of one element of the file, read through a view of it (project/solutionfile.cpp).
    template <class Element>
    ProjectElement* buildElementTree(const QString& baseDirectory, const Element& element);
    void upgradeSolution(QDomDocument& document, QDomElement root);
    void upgradeElement(QDomDocument& document, QDomElement element);
    // False when the file was not written (writeError() says why); the old file is then unchanged.
    bool writeSolutionFile(ProjectElement* node);
    // The text of the node's solution file; false with writeError() set when it cannot be made.
    bool solutionFileBytes(ProjectElement* node, QByteArray& bytes);
    XMLElement* elementToDom(XMLDocument& document, const ProjectElement* node) const;
    QString writeError() const { return lastWriteError; }
    const QMap<QString, QString>& identifierMap() const { return identifiers; }

    // ---- queries (they only read the tree)
    static ProjectElement* projectOf(const ProjectElement* node);
    static ProjectElement* solutionOf(const ProjectElement* node);
    static ProjectElement* findConfiguration(const ProjectElement* parent, const QString& name);
    static ProjectElement* findFolder(const ProjectElement* parent, const QString& name);
    static ProjectElement* findFileByName(const ProjectElement* parent, const QString& fileName);
    static ProjectElement* findElementByName(ProjectElement* first, const QString& name);
    static bool containsFile(ProjectElement* node, const Path& path);
    static ProjectElement* findFile(ProjectElement* first, const Path& path);
    static ProjectElement* findFileElement(ProjectElement* first, const QString& relativePath);
    static int countProjects(const ProjectElement* node);
    QMap<QString, ProjectElement*> projectIndex(const ProjectElement* node) const;
    QString dependencyKeyName(const ProjectElement* node) const;
    static QList<ProjectElement*> fileElements(ProjectElement* node);

    // ---- property lists for the properties pane; the caller owns the list
    PropertyValueList* elementProperties(ProjectElement* node, const QString& configuration);
    PropertyValueList* filePropertyList(const QString& path);
    QString platformName(const ProjectElement* node) const;

    // ---- what a tool chain supplies
    virtual PropertyValueList* propertyValues(ProjectElement* node, const QString& configuration) = 0;
    virtual QString fileType(const ProjectElement* node) = 0;
    virtual QString objectFileExtension() = 0;
    virtual QString libraryFileExtension() = 0;
    virtual QString executableFileExtension() = 0;
    virtual void solutionFileLoaded(ProjectElement* root);

Q_SIGNALS:
    void solutionLoaded();

private:
    // Completes the nodes read with a "template_name" from the project templates.
    void completeFromTemplates();
    static void indexProjects(const ProjectElement* node, QMap<QString, ProjectElement*>& index, const QString& prefix);
    void registerSolutions(ProjectElement* node, const QString& prefix);
    XMLElement* elementToDomInFull(XMLDocument& document, const ProjectElement* node) const;
    bool fileModified(const ProjectElement* node) const;
    void clearFileModified(ProjectElement* node) const;

    PropertyClass* definitions[ElementPropertyCount];
    ProjectElement* rootNode = nullptr;
    QStringList projectKeys;
    QStringList solutionKeys;
    QMap<QString, ProjectElement*> solutions;
    QStringList loadingStack;
    QMap<QString, QString> identifiers;
    QList<ProjectElement*> templateNodes;
    int buildDepth = 0;  // elements being built, imported files included
    // What the solution being opened or imported has read so far, against its bounds.
    struct LoadTotals {
        QString file;  // the file opened or imported, which the errors of the bounds name
        qint64 bytes = 0;
        qint64 elements = 0;
    } load;
    // Adds elements to the load's count; throws SolutionLoadError past the bound.
    void countElements(qint64 count);
    BuildMacroSource* macroSource = nullptr;
    mutable QString lastWriteError;
};
