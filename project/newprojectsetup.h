#pragma once
// What a new project takes from a template's "project" element, worked on the DOM itself: folders,
// property values and property-group choices at once, and the files, choosable settings and named
// configurations collected for the "Project Setup" wizard, which asks which of them to add. After
// the wizard the chosen files are added to the project and, where the template says so, written:
// copied from a "source" file or from the element's CDATA text.
//
// What it promises:
//  - Files are written only inside the new project's directory; a file whose path leaves it (also
//    through a symbolic link), a source that cannot be read and a file that cannot be written are
//    reported, and the file node is added all the same.
//  - The template data is bounded: at most kMaxTemplateItems items and kMaxTemplateDepth levels of
//    folders are taken from one element; what lies beyond is left out and reported.
#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QStringList>

#include <vector>

class ProjectElement;
class ProjectSystem;
class PropertyValueList;

// The questions and reports of the set-up; the IDE answers with message boxes and its editors.
class ProjectSetupHost {
public:
    virtual ~ProjectSetupHost() = default;
    // An existing file would be overwritten: true for Yes.
    virtual bool confirmOverwrite(const QString& path) = 0;
    // A file the template marks "open", once it was added.
    virtual void openFile(const QString& path) = 0;
    // What could not be done, one line each; called once at the end when there is anything.
    virtual void reportProblems(const QStringList& lines) = 0;
};

class NewProjectSetup {
public:
    struct TemplateFile {
        QString path;          // the "name", expanded unless "expand" is "no"
        QDomElement element;   // the "file" element
        ProjectElement* parent;  // the node the file goes under
        bool isLink;           // nothing to write: no "source" and no CDATA text
    };

    NewProjectSetup(ProjectSystem& system, const QDomElement& templateElement);

    // Applies the chain's folders, properties and property groups to the element, collecting files,
    // choosable names and configuration names.
    void collectItems(ProjectElement* element, const QDomNode& first);
    // The settings the wizard's first page shows for the project in "Common": the choosable
    // properties the build declares, then the choosable groups that give a value. Owned by the caller.
    PropertyValueList* settingsValues(ProjectElement* project) const;
    // After the wizard: each chosen file is added under its parent and written as the template says.
    // `chosen` holds one flag per file of templateFiles.
    void addFiles(const std::vector<bool>& chosen, ProjectElement* project, ProjectSetupHost& host);

    // The first child that counts: comments and text of white space alone are passed over.
    static QDomNode firstContent(const QDomNode& element);
    const QStringList& problems() const { return problemLines; }

    QStringList choosableProperties;
    QStringList choosableGroups;
    QStringList configurationNames;
    std::vector<TemplateFile> templateFiles;

private:
    void collect(ProjectElement* element, const QDomNode& first, int depth);
    QString expandPath(ProjectElement* element, const QString& text) const;
    // Whether the path lies inside the directory, symbolic links of what exists followed.
    static bool inside(const QString& directory, const QString& path);
    void writeFile(const TemplateFile& file, const QString& path, const QString& projectDirectory,
                   ProjectSetupHost& host);

    ProjectSystem& system;
    QDomElement templateElement;
    int items = 0;
    bool overflowReported = false;
    QStringList problemLines;
};
