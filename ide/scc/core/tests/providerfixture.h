#pragma once
// What the SourceSafe and SourceOffSite provider tests share: the settings, prompts and passwords of
// the CVS tests, and a solution on disk ("blinky.kvp") with projects whose directories and files
// the test names, in the program's project system.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "ide/scc/core/tests/cvsfixture.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "project/standardprojectsystem.h"

namespace scctest {

class SolutionOnDisk {
public:
    SolutionOnDisk()
    {
        ProjectSystem::setInstance(&system);
        solution = system.newSolution(QStringLiteral("blinky"), dir.path());
        writeBytes(solution->path().nativePath(), "<solution/>\n");
    }
    ~SolutionOnDisk()
    {
        system.closeSolution();
        ProjectSystem::setInstance(nullptr);
    }
    // A project whose directory is the solution's subdirectory given ("" for the solution's own).
    ProjectElement* project(const QString& name, const QString& directory)
    {
        const QString full = directory.isEmpty() ? dir.path() : dir.path() + u'/' + directory;
        QDir().mkpath(full);
        return system.newProject(solution, name, full, QStringLiteral("Executable"));
    }
    // A file of the project, its file_name relative to the project directory, written with the bytes.
    ProjectElement* file(ProjectElement* project, const QString& relative, const QByteArray& bytes)
    {
        auto* element = new ProjectElement(ProjectElement::File, QFileInfo(relative).fileName());
        element->properties.insert(QStringLiteral("file_name"), relative);
        project->appendChild(element);
        system.reindex();
        writeBytes(element->path().nativePath(), bytes);
        return element;
    }
    QString path(const QString& relative) const { return dir.path() + u'/' + relative; }

    QTemporaryDir dir;
    MSP430ProjectSystem system;
    ProjectElement* solution = nullptr;
};

struct Status {
    bool controlled = false;
    QString repository;
    bool checkedOut = false, different = false, oldVersion = false;
    bool operator==(const Status&) const = default;
};

inline void PrintTo(const Status& s, std::ostream* os)
{
    *os << (s.controlled ? "controlled" : "not controlled") << " repo=" << s.repository.toStdString()
        << " out=" << s.checkedOut << " diff=" << s.different << " old=" << s.oldVersion;
}

inline Status statusOf(SourceCodeControlSystemInterface& provider, ProjectElement* element)
{
    Status s;
    s.controlled = provider.fileStatus(element, s.repository, s.checkedOut, s.different, s.oldVersion);
    return s;
}

// The provider's session element after saveSession, as text.
inline QString sessionText(SourceCodeControlSystemInterface& provider, const QString& name)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("session"));
    document.appendChild(root);
    QDomElement element = document.createElement(name);
    root.appendChild(element);
    provider.saveSession(document, element);
    return document.toString(-1);
}

// Restores a provider from a session text.
inline void loadSessionText(SourceCodeControlSystemInterface& provider, const QString& text, const QString& name)
{
    QDomDocument document;
    document.setContent(text);
    QDomElement element = document.documentElement().firstChildElement(name);
    provider.loadSession(document, element);
}

}  // namespace scctest
