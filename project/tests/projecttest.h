#pragma once
// What the project system's tests share: readable Qt values, a dump of a tree, the data directory,
// and a program's project system and macros for the length of one test.
#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include "project/projectelement.h"
#include "project/standardprojectsystem.h"

#include "core/qt/macroexpander.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

// Tag, properties in key order, then the children one level deeper.
inline QString dumpTree(const ProjectElement* e, int depth = 0)
{
    QString line = QString(depth * 2, u' ') + e->kindName();
    if (e->kind == ProjectElement::Solution && e->imported && depth > 0)
        line += " (imported)";
    for (auto it = e->properties.constBegin(); it != e->properties.constEnd(); ++it)
        line += " " + it.key() + "=" + it.value();
    line += "\n";
    for (const ProjectElement* c = e->firstChild; c; c = c->nextSibling)
        line += dumpTree(c, depth + 1);
    return line;
}

inline QString dataPath(const QString& name) { return QStringLiteral(KV_SOURCE_DIR "/project/tests/data/") + name; }

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A private directory for one test, with files written into it.
class TestFiles : public FileTree {
public:
    TestFiles() : FileTree({}) {}
    QString put(const QString& name, const QByteArray& text)
    {
        write(name, text);
        return path(name);
    }
};

// The error of an open that must fail (a test failure when it opens).
inline SolutionLoadError openFailure(ProjectSystem& system, const QString& path)
{
    try {
        system.openSolution(path);
    } catch (const SolutionLoadError& e) {
        return e;
    }
    ADD_FAILURE() << "opened " << path.toStdString();
    return SolutionLoadError(QString(), QString());
}

// A fresh MSP430 project system, with $(VarnelDir) pointing where the test says.
class SystemFixture {
public:
    explicit SystemFixture(const QString& varnelDir = QStringLiteral("/opt/kelvane"))
    {
        saved = macroExpander.macros().value("VarnelDir");
        macroExpander.setMacro("VarnelDir", varnelDir);
        system = std::make_unique<MSP430ProjectSystem>();
    }
    ~SystemFixture()
    {
        system.reset();
        macroExpander.setMacro("VarnelDir", saved);
    }
    MSP430ProjectSystem& ps() { return *system; }

    std::unique_ptr<MSP430ProjectSystem> system;

private:
    QString saved;
};
