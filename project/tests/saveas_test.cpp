// Saving a solution under another name: the file is written beside its target and renamed into
// place, and the solution takes the new path only once it is written. Structural edits that come
// back (undo) keep the project index in step.
#include "project/tests/projecttest.h"

#include "testsupport/unprivileged.h"

#include <QDir>
#include <QFileInfo>

namespace {

class SaveAs : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = files.put("s.kvp", "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n"
                                      "  <project Name=\"P\"/>\n</solution>\n");
        f.ps().openSolution(original);
    }
    // What lies in the directory besides the files the test made.
    static QStringList entries(const QString& directory)
    {
        return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    TestFiles files;
    SystemFixture f{"/opt/kelvane"};
    QString original;
};

TEST_F(SaveAs, TheSolutionTakesTheNewPathOnceItIsWritten)
{
    const QString target = files.path("copy.kvp");
    ASSERT_TRUE(f.ps().saveProjectFileAs(f.ps().root(), target));
    EXPECT_EQ(f.ps().solutionFilePath(), target);
    EXPECT_TRUE(readAll(target).contains("<project Name=\"P\""));
    EXPECT_EQ(entries(files.path("")), QStringList({"copy.kvp", "s.kvp"}));
}

TEST_F(SaveAs, AFailedWriteKeepsTheOldFileAndPath)
{
    const QByteArray before = readAll(original);
    try {
        f.ps().saveProjectFileAs(f.ps().root(), "/nonexistent/dir/x.kvp");
        ADD_FAILURE() << "saved";
    } catch (const SolutionSaveError& e) {
        EXPECT_EQ(e.path, "/nonexistent/dir/x.kvp");
        EXPECT_EQ(e.node, f.ps().root());
    }
    EXPECT_EQ(f.ps().solutionFilePath(), original);
    EXPECT_EQ(readAll(original), before);

    // A write cut short leaves the target as it was and nothing beside it.
    const QString target = files.put("big.kvp", "old");
    for (int i = 0; i < 100; ++i)
        f.ps().newProject(f.ps().root(), QString("Project%1").arg(i), files.path("p"), "Executable");
    const int status = testsupport::runUnderFileSizeLimit(4096, [&] {
        try {
            f.ps().saveProjectFileAs(f.ps().root(), target);
        } catch (const SolutionSaveError&) {
            return f.ps().solutionFilePath() == original && readAll(target) == "old";
        }
        return false;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries(files.path("")), QStringList({"big.kvp", "s.kvp"}));
}

// A file we may not write is replaced (its directory is writable), and only by the finished file.
TEST_F(SaveAs, AReadOnlyTargetIsReplaced)
{
    const QString target = files.put("locked.kvp", "locked");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(files.path(""), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::WriteOther | QFileDevice::ExeOther));
    const int status = testsupport::runUnprivileged([&] {
        f.ps().saveProjectFileAs(f.ps().root(), target);
        return f.ps().solutionFilePath() == target && readAll(target).contains("<project Name=\"P\"") &&
               entries(files.path("")) == QStringList({"locked.kvp", "s.kvp"});
    });
    EXPECT_EQ(status, 0);
}

// Undoing a removal puts the node back through the project system: the project is found again.
TEST(InsertElement, PutsANodeBackIntoTheIndex)
{
    SystemFixture f;
    ProjectElement* solution = f.ps().newSolution("S", QDir::tempPath());
    ProjectElement* project = f.ps().newProject(solution, "P", QDir::tempPath(), "Executable");
    f.ps().removeElement(project, false);
    EXPECT_EQ(f.ps().findProject(solution, "P"), nullptr);
    f.ps().insertElement(solution, project);
    EXPECT_EQ(f.ps().findProject(solution, "P"), project);
    EXPECT_EQ(ProjectSystem::countProjects(solution), 1);
    f.ps().closeSolution();
}

TEST(HasChildNamed, LooksAtDirectChildrenButTheOneLeftOut)
{
    ProjectElement parent(ProjectElement::Project, "P");
    auto* a = new ProjectElement(ProjectElement::Folder, "Src");
    parent.appendChild(a);
    auto* inner = new ProjectElement(ProjectElement::Folder, "Deep");
    a->appendChild(inner);
    EXPECT_TRUE(ProjectElement::hasChildNamed(&parent, "Src"));
    EXPECT_FALSE(ProjectElement::hasChildNamed(&parent, "Src", a));
    EXPECT_FALSE(ProjectElement::hasChildNamed(&parent, "Deep"));
    EXPECT_FALSE(ProjectElement::hasChildNamed(nullptr, "Src"));
}

}  // namespace
