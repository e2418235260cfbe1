// The New Project dialog over an open solution with templates of its own, and the "Project Setup"
// wizard on its files page.
#include "testsupport/shots.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/fileutil.h"
#include "ide/projectui/newdomprojecttemplate.h"
#include "ide/projectui/newprojectdialog.h"
#include "ide/projectui/projectuiicons.h"
#include "ide/projectui/testsupport/projectshotworld.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "project/newprojectsetup.h"
#include "project/standardprojectsystem.h"

namespace {

// The order matters: projectSetupFiles takes the first project element, so Blinking LED must stay
// on top. newProject finds the same template by its caption and name. The last three templates
// have no caption but name a manufacturer and a generic CPU; two of them share MSP430F1xx. The raw
// string has no delimiter of its own, so a closing parenthesis followed directly by a double quote
// would end it early.
const char* const kTemplates = R"(<templates>
 <project caption="Assembly" name="Blinking LED" type="Executable" description="An assembly program that blinks the LED on P1.0.">
  <property name="linker_output_format" value="hex"/>
  <folder name="Source Files" filter="s43;inc">
   <file name="main.s43"><![CDATA[  nop
]]></file>
   <file name="leds.inc"><![CDATA[LED .EQU 1
]]></file>
  </folder>
  <folder name="System Files">
   <file name="$(VarnelDir)/include/msp430x14x.inc"/>
   <file name="$(VarnelDir)/src/crt0.s43"/>
  </folder>
  <configuration name="Flash"/>
 </project>
 <project caption="Assembly" name="Library" type="Library" description="A library of assembly routines."/>
 <project cpu_name="MSP430F149" cpu_generic_name="MSP430F1xx" cpu_manufacturer="TI" board_name="Starter Kit" name="F149 Starter Kit" type="Executable" description="The F149 starter kit."/>
 <project cpu_name="MSP430F1611" cpu_generic_name="MSP430F1xx" cpu_manufacturer="TI" name="Generic F1611" type="Executable" description="Any F1611 board."/>
 <project cpu_name="MSP430F2274" cpu_generic_name="MSP430F2xx" cpu_manufacturer="TI" board_name="eZ430-RF2500" name="eZ430-RF2500" type="Executable" description="The wireless kit."/>
</templates>
)";

// The program's systems and neighbours over a solution of one project, in a private directory.
class NewProjectShot : public QWidget, public projectuitest::ProjectShotWorld {
public:
    // The template file is written before the dialog class is told of its directory, and both are
    // done before a shot creates its dialog.
    NewProjectShot()
    {
        QDir().mkpath(dir.path() + "/targets");
        writeWholeFile(dir.path() + "/targets/project_templates.xml", kTemplates);
        // This is a static setting shared by the whole dialog class, not part of this object,
        // which is why the destructor has to set it again.
        NewProjectDialog::setTargetsDirectory(dir.path() + "/targets");
        solution = projects.newSolution("Blinky", dir.path());
        projects.newProject(solution, "Executable_1", dir.path() + "/app", "Executable");
    }
    // The body runs before the base classes are destroyed, so the dialog class lets go of the path
    // while the temporary directory still exists.
    ~NewProjectShot() override
    {
        NewProjectDialog::setTargetsDirectory(QString());
    }

    ProjectElement* solution = nullptr;
};

// The shot's widget owns the systems, hidden, so that they outlive the window shown.
template <typename Window>
QWidget* owned(NewProjectShot* s, Window* w)
{
    // As a child, the systems' widget is deleted by the window's QWidget destructor, which runs
    // after the window's own destructor. The window can therefore still use the systems while it
    // is being torn down.
    s->setParent(w);
    s->hide();
    w->show();
    return w;
}

}  // namespace

KV_SHOT(newProject, "projectui-new-project")
{
    auto* s = new NewProjectShot;
    auto* d = new NewProjectDialog(nullptr, s->solution);
    // Adds a template that is not in the XML. It is made before a page is chosen and has the
    // dialog as its first argument.
    d->addTemplate(new NewProjectTemplate(d, "(Other Projects)", "Executable", "Executable",
                                          "A program of your own.", projectui_icons::projectTemplate()));
    d->setCurrentPage("TI MSP430F1xx", "");
    // This second choice is the one the shot ends on: the caption and name of the first template
    // in kTemplates.
    d->setCurrentPage("Assembly", "Blinking LED");
    return owned(s, d);
}

KV_SHOT(projectSetupFiles, "projectui-project-setup-files")
{
    auto* s = new NewProjectShot;
    QDomDocument document;
    document.setContent(QString::fromUtf8(kTemplates));
    // Gives the Blinking LED template, the first project element under the root.
    const QDomElement element = document.documentElement().firstChildElement("project");
    // The wizard needs a project to fill, so one is made beside Executable_1 with a directory of
    // its own.
    ProjectElement* project = s->projects.newProject(s->solution, "Blinking_LED_1", s->dir.path() + "/led", "Executable");
    NewProjectSetup setup(s->projects, element);
    // Collecting starts at the template's first child, the linker_output_format property, with the
    // two folders and the configuration as its later siblings. It comes before the wizard is
    // built, because the wizard is given the collected setup.
    setup.collectItems(project, element.firstChild());
    // The files page comes first: the template has no setting to choose.
    auto* wizard = new ProjectSetupWizard(nullptr, setup, project);
    wizard->resize(560, 380);
    return owned(s, wizard);
}
