// Project templates from random XML: the New Project dialog reads the file as the installation's
// templates, and each template it offers makes a project in a scratch solution with the "Project
// Setup" wizard accepted as it stands. Whatever the template says, the run ends and nothing is
// written outside the new projects' directories.
#include <QApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <stdlib.h>

#include "fuzz/fuzz_guiapp.h"
#include "buildsystem/msp430buildsystem.h"
#include "core/qt/macroexpander.h"
#include "fuzz_quiet.h"
#include "fuzz_listing.h"
#include "fuzz_workdir.h"
#include "ide/projectui/newdomprojecttemplate.h"
#include "ide/projectui/newprojectdialog.h"
#include "project/newprojectsetup.h"
#include "project/standardprojectsystem.h"

namespace {

class Answers : public ProjectSetupHost {
public:
    bool confirmOverwrite(const QString&) override { return true; }
    void openFile(const QString&) override {}
    void reportProblems(const QStringList&) override {}
};

struct World {
    std::unique_ptr<MSP430ProjectSystem> projects;
    std::unique_ptr<MSP430BuildSystem> builds;
    Answers answers;
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_project_template");
        auto* made = new World;
        made->projects = std::make_unique<MSP430ProjectSystem>();
        ProjectSystem::setInstance(made->projects.get());
        made->builds = std::make_unique<MSP430BuildSystem>(QStringList{"hex"});
        NewDomProjectTemplate::setWizardRunner([](QWizard&) { return int(QDialog::Accepted); });
        NewDomProjectTemplate::setSetupHost(&made->answers);
        return made;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    const QString work = QString::fromLocal8Bit(fuzzwork::directory().c_str());
    const QString solutionDirectory = work + "/solution";
    QDir(solutionDirectory).removeRecursively();
    QDir().mkpath(work + "/targets");
    QDir().mkpath(work + "/install/fence");
    macroExpander.setMacro("VarnelDir", work + "/install");
    if (!fuzzwork::writeFile((work + "/targets/project_templates.xml").toStdString(), data, size))
        return 0;
    NewProjectDialog::setTargetsDirectory(work + "/targets");
    const QStringList before = fuzzwork::listing(work);
    ProjectElement* solution = w.projects->newSolution("S", solutionDirectory);
    {
        NewProjectDialog dialog(nullptr, solution);
        int n = 0;
        for (NewProjectTemplate* t : dialog.templateList())
            if (++n <= 8)
                t->create(solution, QStringLiteral("P%1").arg(n), solutionDirectory + QStringLiteral("/p%1").arg(n));
    }
    // The only new paths: the solution's directory and what lies inside a project's.
    for (const QString& path : fuzzwork::listing(work)) {
        if (before.contains(path) || path == solutionDirectory)
            continue;
        const QString inside = path.mid(solutionDirectory.size() + 1);
        if (!path.startsWith(solutionDirectory + "/p") || inside.section(u'/', 0, 0).mid(1).toInt() < 1)
            std::abort();  // written outside every project
    }
    w.projects->closeSolution();
    return 0;
}
