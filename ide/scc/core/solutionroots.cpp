#include "ide/scc/core/solutionroots.h"

#include <QDomDocument>
#include <QDomElement>

#include "core/qt/path.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

namespace {

// The first key of the solution index whose solution is the element; empty when there is none.
QString solutionKey(const ProjectElement* solution)
{
    ProjectSystem* system = ProjectSystem::instance();
    if (!system)
        return QString();
    const QMap<QString, ProjectElement*>& index = system->solutionMap();
    for (auto it = index.constBegin(); it != index.constEnd(); ++it)
        if (it.value() == solution)
            return it.key();
    return QString();
}

}  // namespace

bool SolutionRoots::find(const ProjectElement* solution, QString& root) const
{
    for (const auto& entry : entries)
        if (entry.first == solution) {
            root = entry.second;
            return true;
        }
    return false;
}

void SolutionRoots::add(ProjectElement* solution, const QString& root)
{
    QString existing;
    if (!find(solution, existing))
        entries.append({solution, root});
}

void SolutionRoots::remove(const ProjectElement* solution)
{
    entries.removeIf([solution](const auto& entry) { return entry.first == solution; });
}

void SolutionRoots::save(QDomDocument& document, QDomElement& login) const
{
    for (const auto& entry : entries) {
        const QString key = solutionKey(entry.first);
        if (key.isEmpty())
            continue;
        QDomElement root = document.createElement(QStringLiteral("Root"));
        root.setAttribute(QStringLiteral("solution"), key);
        root.setAttribute(QStringLiteral("root"), entry.second);
        login.appendChild(root);
    }
}

void SolutionRoots::load(const QDomElement& login)
{
    ProjectSystem* system = ProjectSystem::instance();
    if (!system)
        return;
    const QMap<QString, ProjectElement*>& index = system->solutionMap();
    for (QDomNode node = login.firstChild(); !node.isNull() && node.isElement(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        const auto found = index.constFind(child.attribute(QStringLiteral("solution")));
        if (found != index.constEnd())
            add(found.value(), child.attribute(QStringLiteral("root")));
    }
}

void takeAttribute(const QDomElement& element, const QString& name, QString& member)
{
    if (element.hasAttribute(name))
        member = element.attribute(name);
}

ProjectElement* rootOwnerOf(ProjectElement* element)
{
    return element->kind == ProjectElement::File ? ProjectSystem::solutionOf(element) : element;
}

QString repositoryItemPath(const QString& root, ProjectElement* element)
{
    QString path = root + QLatin1Char('/');
    if (element->kind == ProjectElement::File) {
        const QString directory = ProjectSystem::projectDirectoryValue(ProjectSystem::projectOf(element));
        if (!directory.isEmpty())
            path += directory + QLatin1Char('/');
        path += element->relativePath();
    } else {
        path += element->fileInfo().fileName();
    }
    // Written on Windows, project directories and relative paths may hold "\".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    cleanPath(path);
    return path;
}
