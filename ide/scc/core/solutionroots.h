#pragma once
// What the SourceSafe and SourceOffSite providers share: the ties of solutions to the repository
// projects that hold their solution files (a solution's root), kept in the session file, and the
// repository path of an element below its root.
//
// What it promises:
//  - Entries keep the order in which they were made; adding a solution already tied keeps its
//    entry. An empty root records a solution the user declined to tie.
//  - The session's "Root" children name solutions by their key in the project system's solution
//    index; entries whose solution is not in the index are neither written nor restored.
#include <QList>
#include <QPair>
#include <QString>

class ProjectElement;
class QDomDocument;
class QDomElement;

class SolutionRoots {
public:
    // Whether the solution has an entry; its root (maybe empty) in root.
    bool find(const ProjectElement* solution, QString& root) const;
    void add(ProjectElement* solution, const QString& root);
    void remove(const ProjectElement* solution);
    void clear() { entries.clear(); }
    bool isEmpty() const { return entries.isEmpty(); }

    // Appends a "Root" child ("solution", "root") to the login element per entry in the index.
    void save(QDomDocument& document, QDomElement& login) const;
    // Adds an entry for each child element of the login element (up to the first child that is no
    // element) whose "solution" is a key of the index.
    void load(const QDomElement& login);

private:
    QList<QPair<ProjectElement*, QString>> entries;
};

// The attribute's value into the member when the element has it; an absent attribute leaves it.
void takeAttribute(const QDomElement& element, const QString& name, QString& member);

// The solution whose root ties the element: a file's nearest solution, any other element itself.
ProjectElement* rootOwnerOf(ProjectElement* element);
// The element's repository path below the root, cleaned of "." and name-".." pairs: for a file the
// root, "/", its project's project_directory value and "/" (when set) and its path relative to the
// project directory; for a solution the root, "/" and its file's name.
QString repositoryItemPath(const QString& root, ProjectElement* element);
