// The build log and the Build Information dialog for ./dev shots: the log after a failed build of
// two projects, with timed groups, an error and a warning in a step and the outcome line; the same
// log in its flat view; and the dialog's build steps for the example solution's executable.
#include "testsupport/shots.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/macroexpander.h"
#include "ide/buildui/buildlog.h"
#include "ide/buildui/buildpropertiesdialog.h"
#include "project/standardprojectsystem.h"
#include "testsupport/xmlfixture.h"

namespace {

BuildLog* failedBuild()
{
    auto* log = new BuildLog;
    log->setDiagnosticParser(new KVAXDiagnosticParser);
    log->resize(640, 300);
    log->beginGroup("Build solution", BuildLog::Bold | BuildLog::Timed)
        ->setStartTime(QDateTime::currentDateTime().addMSecs(-1840));
    log->beginGroup("Building \u201cMathLib\u201d in configuration \u201cDebug\u201d", BuildLog::Bold | BuildLog::CollapseOnEnd);
    log->beginGroup("Assembling triple.s43", BuildLog::CollapseOnEnd);
    log->endGroup();
    log->beginGroup("Archiving MathLib.kva", BuildLog::CollapseOnEnd);
    log->endGroup();
    log->endGroup();
    log->beginGroup("Building \u201cCounter\u201d in configuration \u201cDebug\u201d", BuildLog::Bold | BuildLog::CollapseOnEnd);
    log->beginGroup("Assembling main.s43", 0);
    log->processOutput("main.s43(14): warning: value truncated to 16 bits");
    log->processOutput("main.s43(16): error: unknown mnemonic or directive FROB");
    log->endGroup();
    log->endGroup();
    log->endGroup();
    log->addError("Build failed", 0x2900);
    log->listView()->topLevelItem(0)->child(1)->setExpanded(true);
    return log;
}

struct Systems {
    Systems()
    {
        copyTree(QStringLiteral(KV_SOURCE_DIR) + "/examples/solution", dir.path());
        macroExpander.setMacro("VarnelDir", QStringLiteral(KV_BINARY_DIR));
        ProjectSystem::setInstance(&projects);
        projects.openSolution(dir.path() + "/counter.kvp");
    }
    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem builds{QStringList{"hex", "srec"}};
};

BuildPropertiesDialog* informationDialog(int tab)
{
    static Systems systems;
    ProjectElement* counter = systems.projects.findProject(systems.projects.root(), "Counter");
    auto* dialog = new BuildPropertiesDialog(nullptr, counter, "Debug");
    dialog->tabs()->setCurrentIndex(tab);
    return dialog;
}

}  // namespace

KV_SHOT(log, "build-log-groups-and-errors") { return failedBuild(); }

KV_SHOT(flat, "build-log-flat")
{
    BuildLog* log = failedBuild();
    log->showFlat();
    return log;
}

KV_SHOT(steps, "build-information-steps") { return informationDialog(1); }

KV_SHOT(settings, "build-information-settings") { return informationDialog(0); }

KV_SHOT(macros, "build-information-macros") { return informationDialog(2); }

KV_SHOTS_MAIN()
