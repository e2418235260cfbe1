#pragma once
// A node of the solution tree: the solution at the root, its configurations, projects, folders and
// files. Children form a chain from the first child through the next-sibling links, in document
// order; a node owns its children. Every node keeps its own properties as key/value texts; its values
// for one configuration live in a configuration child of that name ("Common" for all of them).
//
// Changes made outside an edit are committed at once: they mark the node modified and stamp the key
// with the current time (times live in memory only, so nothing counts as changed right after a load).
// Inside an edit (beginEdit) changes are pending and seen by every lookup until commit or cancelEdit.
#include "core/qt/path.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectElement {
public:
    enum Kind { Invalid = -1, Solution = 0, Configuration = 1, Project = 2, Folder = 3, File = 4 };

    // A node of the kind whose tag is given ("solution", "configuration", "project", "folder",
    // "file"); any other tag gives an Invalid node.
    explicit ProjectElement(const QString& tag);
    // A node of that kind with the committed "Name" (none for a null name), neither modified nor timed.
    explicit ProjectElement(Kind kind, const QString& name = QString());
    // Copies the kind and the committed properties; links, flags, edits, times and caches start empty.
    explicit ProjectElement(const ProjectElement& other);
    ProjectElement& operator=(const ProjectElement&) = delete;
    // Destroys every child with its subtree first; the caller unlinks the node from its parent.
    ~ProjectElement();

    // A copy of the node and of every node below it, none of them modified, timed or resolved.
    static ProjectElement* cloneTree(const ProjectElement* node);
    static Kind kindOfTag(const QString& tag);
    // The tag of a kind; the null text for any other number.
    static QString tagOfKind(int kind);
    QString kindName() const { return tagOfKind(kind); }

    // Links the child at the end of the chain (a configuration also under its current "Name").
    void appendChild(ProjectElement* child);
    // Unlinks the child (not freed, keeps its subtree); the node is then modified.
    void removeChild(ProjectElement* child);
    // Whether a direct child other than `except` has that Name; false for a null element.
    static bool hasChildNamed(const ProjectElement* element, const QString& name,
                              const ProjectElement* except = nullptr);
    // The configuration child registered under that name, or null.
    ProjectElement* configuration(const QString& name) const { return configurations.value(name); }

    // Committed "Name" and "file_name" (empty when absent); pending edits are not seen.
    QString name() const { return properties.value(QStringLiteral("Name")); }
    QString fileName() const { return properties.value(QStringLiteral("file_name")); }

    // Honour an open edit: a pending removal hides the key, a pending value wins.
    bool hasProperty(const QString& key) const;
    QString property(const QString& key) const;
    void setProperty(const QString& key, const QString& value);
    void setName(const QString& name) { setProperty(QStringLiteral("Name"), name); }
    void removeProperty(const QString& key);

    // The configuration child's value of the key, appended to the accumulator after ";" unless the
    // accumulator is empty (then it becomes the value). False when there is no such child or key.
    bool lookupProperty(const QString& configuration, const QString& key, QString& accumulator) const;
    // The time of the last committed change of the key on this node.
    bool modificationTime(const QString& key, QDateTime& time) const;
    // Whether the configuration child recorded a change of the key: `newer` tells if it came after
    // `since`; true when newer or when the child still holds the key.
    bool changedInConfiguration(const QString& configuration, const QString& key, const QDateTime& since,
                                bool& newer) const;
    // Rebuilds the inherited-configuration lists from the configuration children's
    // "inherited_configurations" values (meaningful on solution nodes).
    void updateInheritance();

    void beginEdit() { resetEdit(true); }
    // Commits every pending change of the subtree, all stamped with one time.
    void commit();
    void cancelEdit() { resetEdit(false); }
    bool isEditing() const { return editing; }

    bool isModified(bool includeNestedSolutions) const;
    // Clears the flag here and below (through nested solutions only when asked); with clearTimes the
    // times of every descendant so reached go too (the node's own stay).
    void clearModified(bool includeNestedSolutions, bool clearTimes);

    // Paths, resolved once on first use from "file_name" (macros expanded) and the project directory.
    const Path& path();
    const QFileInfo& fileInfo();
    QString relativePath();
    QString projectDirectory();
    void resolvePath();
    void setPathInfo(const QFileInfo& info);
    // For solution nodes: the path is the solution file, taken as given.
    void setFilePath(const QString& absolutePath);
    bool isPathResolved() const { return pathResolved; }

    Kind kind;
    ProjectElement* parent = nullptr;
    ProjectElement* nextSibling = nullptr;
    ProjectElement* firstChild = nullptr;
    QMap<QString, ProjectElement*> configurations;  // configuration children by name when appended
    QMap<QString, QString> properties;              // committed values by key
    bool modified = false;

    // A file's type as the project system last determined it (empty until then).
    mutable QString cachedFileType;
    // On a solution node: read through an import element and written back to its own file.
    bool imported = false;
    // On solution nodes: project key to project node (ProjectSystem::reindex).
    QMap<QString, ProjectElement*> projectIndex;
    // On solution nodes: configuration name to the names it inherits, in priority order.
    QMap<QString, QStringList> inheritedConfigurations;

private:
    void commitWith(const QDateTime& time);
    // The parts of setPathInfo: the directory a relative name is taken in, a relative name in it,
    // and the full path that results.
    void resolveProjectDirectory();
    void setRelativePath(const QString& relative);
    void setFullPath(const QString& full);
    void resetEdit(bool open);

    ProjectElement* lastChild = nullptr;
    QMap<QString, QDateTime> times;
    QMap<QString, QString> pendingSets;
    QSet<QString> pendingRemovals;
    bool editing = false;

    bool pathResolved = false;
    std::optional<Path> pathValue;  // made when the path is resolved
    std::optional<QFileInfo> info;  // made from the path when first asked for
    QString projectDirectoryCache;
    QString relativePathCache;
};
