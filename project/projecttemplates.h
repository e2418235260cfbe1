#pragma once
// Project templates: "project_templates.xml" in the installation's "targets" directory (read through
// the preprocessor) describes what a new project of some kind contains. A solution file may hold a
// project with a "template_name" instead of its contents; opening the solution completes it from the
// template of that name: its type, folders, files, property values and property-group choices, and
// named configurations applied to the solution and the project. Template values never overwrite a
// value the project already holds.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ProjectElement;
class ProjectSystem;
class QDomElement;

// One element of the template file, with its attributes and element children in document order.
struct TemplateNode {
    QString tag;
    QMap<QString, QString> attributes;
    std::vector<std::unique_ptr<TemplateNode>> children;

    QString attribute(const QString& name) const { return attributes.value(name); }
    bool has(const QString& name) const { return attributes.contains(name); }
};

class ProjectTemplateLibrary {
public:
    // Reads "$(VarnelDir)/targets/project_templates.xml"; a file that cannot be read leaves no templates.
    explicit ProjectTemplateLibrary(ProjectSystem& system);
    ProjectTemplateLibrary(ProjectSystem& system, const QString& fileName);

    QString fileName() const { return file; }
    const TemplateNode* findTemplate(const QString& name) const { return templates.value(name); }
    // Completes the project from the template. Throws SolutionLoadError when named configurations of
    // the template data inherit each other in a cycle.
    void instantiateProject(ProjectElement* solution, ProjectElement* project, const TemplateNode* templateNode);
    void instantiateChildren(ProjectElement* element, const std::vector<std::unique_ptr<TemplateNode>>& nodes);
    void applyConfiguration(const QString& name);

private:
    void load();
    std::unique_ptr<TemplateNode> parseNode(const QDomElement& element, bool inConfigurations);

    ProjectSystem& system;
    QString file;
    std::unique_ptr<TemplateNode> root;
    QMap<QString, const TemplateNode*> templates;
    QMap<QString, const TemplateNode*> configurations;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    QStringList applying;  // named configurations being applied, outermost first
};
