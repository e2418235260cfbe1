#pragma once
// Project templates: "project_templates.xml" in the installation's "targets" directory (read through
// the preprocessor) describes what a new project of some kind contains. A solution file may hold a
// project with a "template_name" instead of its contents; opening the solution completes it from the
// template of that name: its type, folders, files, property values and property-group choices, and
// named configurations applied to the solution and the project. Template values never overwrite a
// value the project already holds.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ProjectElement;
class ProjectSystem;
class QDomElement;

// One named configuration definition: its (name, value) entries in order, without those of an empty
// name or value.
using ConfigurationEntries = QList<QPair<QString, QString>>;
// The definition of a name, or null when there is none.
using ConfigurationLookup = std::function<const ConfigurationEntries*(const QString& name)>;

// Applies the named configuration to the solution and the project: the solution's configuration of
// that name (added when missing) takes each value it does not hold yet, a value that differs from one
// it holds goes onto the project in that configuration, and "inherited_configurations" is set on the
// solution's configuration with each configuration it names applied in turn. Configurations that
// inherit each other in a cycle are each applied once.
void applyNamedConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name,
                             const ConfigurationLookup& lookup);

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
    // Completes the project from the template.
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
    QMap<QString, ConfigurationEntries> configurations;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};
