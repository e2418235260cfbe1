#pragma once
// A node of the solution tree: a solution, configuration, project, folder or file. Children form a
// chain from the first child through the next-sibling links; an element owns its children.
#include <QMap>
#include <QString>

class ProjectElement {
public:
    enum Kind { Solution = 0, Configuration = 1, Project = 2, Folder = 3, File = 4 };

    explicit ProjectElement(Kind kind, const QString& name = QString());
    ProjectElement(const ProjectElement&) = delete;
    ProjectElement& operator=(const ProjectElement&) = delete;
    // Destroys every child with its subtree first; the caller unlinks the element from its parent.
    virtual ~ProjectElement();

    // Links the child at the end of the chain (and into the configuration map when it is one).
    void appendChild(ProjectElement* child);
    // Unlinks the child (not freed, keeps its subtree); the element is then modified.
    void removeChild(ProjectElement* child);

    // The committed "Name" property, empty when there is none.
    QString name() const { return properties.value(QStringLiteral("Name")); }

    Kind kind;
    ProjectElement* parent = nullptr;
    ProjectElement* nextSibling = nullptr;
    ProjectElement* firstChild = nullptr;
    QMap<QString, ProjectElement*> configurations;  // configuration children by name
    QMap<QString, QString> properties;               // committed property values
    bool modified = false;
};
