#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// The tree as text: kind letter and name, children in brackets.
QString dump(const ProjectElement* e)
{
    static const char kinds[] = "SCPDF";
    QString s = QChar(kinds[e->kind]) + e->name();
    if (e->firstChild) {
        QStringList kids;
        for (const ProjectElement* c = e->firstChild; c; c = c->nextSibling)
            kids << dump(c);
        s += "[" + kids.join(" ") + "]";
    }
    return s;
}

ProjectElement* add(ProjectElement* parent, ProjectElement::Kind kind, const QString& name)
{
    auto* e = new ProjectElement(kind, name);
    parent->appendChild(e);
    return e;
}

struct Solution {
    Solution() : root(ProjectElement::Solution, "sol")
    {
        add(&root, ProjectElement::Configuration, "Debug");
        add(&root, ProjectElement::Configuration, "Release");
        ProjectElement* p = add(&root, ProjectElement::Project, "app");
        ProjectElement* debug = add(p, ProjectElement::Configuration, "Debug");
        add(debug, ProjectElement::File, "inside");
        ProjectElement* folder = add(p, ProjectElement::Folder, "src");
        ProjectElement* file = add(folder, ProjectElement::File, "main.c");
        add(file, ProjectElement::Configuration, "Debug");
        add(file, ProjectElement::Configuration, "debug");
        ProjectElement* q = add(&root, ProjectElement::Project, "lib");
        add(q, ProjectElement::Configuration, "Release");
        for (ProjectElement* e : {&root, p, q, folder, file, debug})
            e->modified = false;
    }
    ProjectElement root;
};

TEST(RemoveConfiguration, RemovesEveryElementOfThatNameAndNothingElse)
{
    Solution s;
    ProjectSystem::removeConfiguration(&s.root, "Debug");
    EXPECT_EQ(dump(&s.root), "Ssol[CRelease Papp[Dsrc[Fmain.c[Cdebug]]] Plib[CRelease]]");
    EXPECT_FALSE(s.root.configurations.contains("Debug"));
    EXPECT_TRUE(s.root.configurations.contains("Release"));
    EXPECT_TRUE(s.root.modified);
    EXPECT_FALSE(s.root.firstChild->nextSibling->nextSibling->modified);  // "lib" had none to lose
}

TEST(RemoveConfiguration, UnknownNameChangesNothing)
{
    Solution s;
    const QString before = dump(&s.root);
    ProjectSystem::removeConfiguration(&s.root, "Profile");
    ProjectSystem::removeConfiguration(nullptr, "Debug");
    EXPECT_EQ(dump(&s.root), before);
    EXPECT_FALSE(s.root.modified);
    ProjectSystem::removeConfiguration(&s.root, "Release");
    EXPECT_EQ(dump(&s.root), "Ssol[CDebug Papp[CDebug[Finside] Dsrc[Fmain.c[CDebug Cdebug]]] Plib]");
}

}  // namespace
