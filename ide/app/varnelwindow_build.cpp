// The main window's side of building: the 27 build, clean and export commands turned into calls of
// the build system with their node and flags, framed in the build log with the outcome line, the
// error counts of the build status pane, the progress of long target operations in the status bar,
// and the window as the build log's host (locating a line opens its file).
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QStatusBar>

#include "buildsystem/buildsystem.h"
#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/appoption.h"
#include "ide/app/debugsession.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildlog.h"
#include "ide/buildui/exportbuilder.h"
#include "ide/buildui/varnelwindowbuilder.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/progresslabel.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/options/smallwidgets.h"
#include "ide/projectui/projectwindow.h"
#include "ide/targetsui/symbolswindow.h"
#include "project/projectsystem.h"

namespace {

enum class Node { Solution, ActiveProject, Selection };
enum class Operation { Build, Clean, Export };

// One row per command, found by its number in build(). Only Build rows use cleanFirst and force,
// since cleanNode() and exportBuild() bring their own flags. Export rows read just node and batch,
// because exportBuild() passes true for dependencies itself.
struct BuildKind {
    Node node;
    Operation operation;
    const char* title;  // null: no group of its own
    bool batch;
    bool cleanFirst;
    bool force;
    bool dependencies;
};

constexpr Node S = Node::Solution, P = Node::ActiveProject, E = Node::Selection;
constexpr Operation B = Operation::Build, C = Operation::Clean, X = Operation::Export;

// In the order of the build rows of the command table.
const BuildKind kKinds[kBuildCommandCount] = {
    {S, B, "Build solution", false, false, false, false},
    {S, B, "Rebuild solution", false, true, true, false},
    {S, C, nullptr, false, false, false, false},
    {S, B, "Batch build solution", true, false, false, true},
    {S, B, "Batch rebuild solution", true, true, true, true},
    {S, C, "Batch clean solution", true, false, false, false},
    {S, X, nullptr, true, false, false, true},
    {P, B, "Build active project", false, false, false, true},
    {P, B, "Rebuild active project", false, true, true, true},
    {P, C, nullptr, false, false, false, true},
    {P, B, "Batch build active project", true, false, false, true},
    {P, B, "Batch rebuild active project", true, true, true, true},
    {P, C, "Batch clean active project", true, false, false, true},
    {P, X, nullptr, true, false, false, true},
    {E, B, nullptr, false, false, true, false},
    {E, B, "Build selection", false, false, false, true},
    {E, B, "Rebuild selection", false, true, true, true},
    {E, C, nullptr, false, false, false, true},
    {E, X, nullptr, false, false, false, true},
    {E, B, "Batch build selection", true, false, false, true},
    {E, B, "Batch rebuild selection", true, true, true, true},
    {E, C, nullptr, true, false, false, true},
    {E, X, nullptr, true, false, false, true},
    {E, B, "Build selection only", false, false, false, false},
    {E, B, "Rebuild selection only", false, true, true, false},
    {E, C, nullptr, false, false, false, false},
    {E, X, nullptr, false, false, false, true},
};

// Build-log flag words of the frame around a build.
constexpr int kTitleGroupFlags = BuildLog::Timed | BuildLog::Bold;
constexpr int kBatchCleanGroupFlags = BuildLog::Occurrence;
constexpr int kFailureFlags = BuildLog::MakeVisible | BuildLog::Uncounted | BuildLog::Bold;
constexpr int kSuccessFlags = BuildLog::MakeVisible | BuildLog::Bold;
constexpr int kProgressGroupFlags = BuildLog::CollapseOnEnd;
// Milliseconds between two drawings of the progress label within one operation.
constexpr qint64 kProgressRefreshMs = 100;

// Build-system flags.
constexpr int kCleanFirst = 1;
// The values are separate bits, so they combine with |. A rebuild passes 1 | 2 = 3, or 11 with
// kQuiet added, cleanNode() passes 1 | 2 | 4 = 7 and exportBuild() passes 2 | 8 = 10.
constexpr int kForce = 2;
constexpr int kCleanOnly = 4;
constexpr int kQuiet = 8;

const QString kBuildLogPane = QStringLiteral("&Build Log");
const QChar kEmDash = QChar(0x2014);

// The window is looked up by name at each call instead of being kept. The result is null when
// nothing of that type is registered, so callers have to test it.
OutputWindow* findOutputWindow() { return qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow"))); }

}  // namespace

// ---- The build log and its host

void VarnelWindow::setBuildLog(QWidget* log)
{
    // The old log is released only if this window is still its host. A log that has since been
    // given another host keeps that one.
    if (auto* old = qobject_cast<BuildLog*>(buildLog.data()); old && old->host() == this)
        old->setHost(nullptr);
    // The widget is stored even when it is not a BuildLog. ideBuildLog() then returns null and
    // builds run without writing to a log.
    buildLog = log;
    if (auto* build = qobject_cast<BuildLog*>(log))
        build->setHost(this);
}

BuildLog* VarnelWindow::ideBuildLog() const { return qobject_cast<BuildLog*>(buildLog.data()); }

// Returns copies of the diagnostics in the order of the log's items, leaving out the Plain ones.
// The list is empty when there is no build log.
QList<DiagnosticData> VarnelWindow::buildDiagnostics() const
{
    QList<DiagnosticData> out;
    if (BuildLog* log = ideBuildLog())
        for (const BuildLogItem* item : log->items())
            if (item->diagnostic().kind != DiagnosticData::Plain)
                out << item->diagnostic();
    return out;
}

void VarnelWindow::clearAndShowBuildLog()
{
    // The log is emptied whatever the option says. The option decides only whether the pane is
    // brought up.
    if (BuildLog* log = ideBuildLog())
        log->clear();
    if (option(OptionId::showBuildLogOnBuild)->boolValue())
        showBuildLog();
}

void VarnelWindow::showBuildLog()
{
    OutputWindow* output = findOutputWindow();
    if (!output)
        return;
    output->showPane(kBuildLogPane);
    showWindow(output, true);
}

void VarnelWindow::locateOutputLogResult(const DiagnosticData& d)
{
    // The editor is located before the status message is set, so the diagnostic's text is the last
    // message this method writes.
    locateTextEditor(d.path.nativePath(), d.line, -1);
    switch (d.kind) {
    case DiagnosticData::Occurrence: statusMessage(FindMessage, d.text); break;
    case DiagnosticData::Note: statusMessage(NoteMessage, d.text); break;
    case DiagnosticData::Warning: statusMessage(WarningMessage, d.text); break;
    case DiagnosticData::Error:
    case DiagnosticData::Fatal: statusMessage(ErrorMessage, d.text); break;
    default: statusMessage(PlainMessage, d.text); break;
    }
}

void VarnelWindow::setBuildErrorCounts(int errors, int warnings, int notes)
{
    // The counts are stored before the pane is looked up, so they stay current even when there is
    // no pane to draw them in.
    errorCount = errors;
    warningCount = warnings;
    noteCount = notes;
    // The cast is unchecked: the widget in BuildPane has to be a TextIconLabel.
    auto* pane = static_cast<TextIconLabel*>(statusPane(BuildPane));
    if (!pane)
        return;
    // A negative count blanks the slot, while zero is drawn as a number. Callers pass -1 to hide a
    // slot.
    auto place = [pane](int index, int count, BuildLog::Icon icon) {
        if (count < 0) {
            pane->setText(index, QString());
            pane->setIconSet(index, QIcon());
        } else {
            pane->setText(index, QStringLiteral(" %1 ").arg(count));
            pane->setIconSet(index, QIcon(BuildLog::icon(icon)));
        }
    };
    // The error slot is shown as soon as there are errors or warnings. With 0 errors and 3
    // warnings the pane reads 0 and 3, and a zero warning count is hidden.
    if (errors || warnings) {
        place(0, errors, BuildLog::ErrorIcon);
        place(1, warnings ? warnings : -1, BuildLog::WarningIcon);
    } else {
        place(0, -1, BuildLog::ErrorIcon);
        place(1, -1, BuildLog::WarningIcon);
    }
    place(2, notes ? notes : -1, BuildLog::NoteIcon);
    // This has to come after the place() calls, because place(0, -1, ...) has just blanked the
    // first slot that now gets the success icon.
    if (!errors && !warnings && !notes) {
        pane->setIconSet(0, QIcon(BuildLog::icon(BuildLog::SuccessIcon)));
        if (session->state() == ActivityState::Building)
            pane->setText(0, QStringLiteral(" Building "));
    }
}

// ---- The session's properties

void VarnelWindow::writeActiveProject(const QString& name)
{
    // While setActiveProject() runs, the combo holds pendingConfiguration as its only entry.
    // currentText() below therefore gives that name unless the call has refilled the combo.
    configurationCombo->clear();
    configurationCombo->addItem(pendingConfiguration);
    configurationCombo->setCurrentIndex(0);
    setActiveProject(name);
    // The explorer says nothing when the project was already the active one: the combo is refilled
    // either way, keeping the configuration when the project has it.
    setBuildConfiguration(configurationCombo->currentText());
}

// ---- The build commands

bool VarnelWindow::build(int number)
{
    // The number is a row index into kKinds. For Build rows the result tells whether the build
    // succeeded. Clean and Export rows return true once they get past these checks, even when
    // there is no node to work on.
    if (number < 0 || number >= kBuildCommandCount)
        return false;
    // A refusal ends the command here, before files are saved or the log is cleared.
    if (!confirmStopDebugging())
        return false;
    const BuildKind& kind = kKinds[number];
    ProjectSystem* system = ProjectSystem::instance();
    // The node may stay null, for example with no project system or no explorer. buildNode() turns
    // that into false, while the other two operations skip their work.
    ProjectElement* node = nullptr;
    switch (kind.node) {
    case Node::Solution: node = system ? system->root() : nullptr; break;
    case Node::ActiveProject: node = activeProjectElement(); break;
    case Node::Selection: node = explorer ? explorer->currentElement() : nullptr; break;
    }
    const QString title = kind.title ? QString::fromLatin1(kind.title) : QString();
    switch (kind.operation) {
    case Operation::Build:
        return buildNode(title, node, kind.batch, kind.cleanFirst, kind.force, kind.dependencies);
    case Operation::Clean:
        if (!node)
            return true;
        // Only the batch cleans of the solution and of the active project have a title, and they
        // get a group in the log. The other cleans reset the explorer's build information for the
        // node instead.
        if (title.isEmpty()) {
            if (explorer)
                explorer->clearBuildInformation(node);
            clearAndShowBuildLog();
            cleanNode(node, kind.batch, kind.dependencies);
        } else {
            // Clearing must come before beginGroup(), or the new group would be wiped with the old
            // contents.
            clearAndShowBuildLog();
            BuildLog* log = ideBuildLog();
            if (log)
                log->beginGroup(title, kBatchCleanGroupFlags);
            cleanNode(node, kind.batch, kind.dependencies);
            if (log)
                log->endGroup();
        }
        return true;
    case Operation::Export:
        if (node)
            exportBuild(node, kind.batch);
        return true;
    }
    return false;
}

// Row 7 is "Build active project". When the action is disabled, build() is not called and the
// result is false.
bool VarnelWindow::buildActiveProject() { return table->BuildBuildProject->isEnabled() && build(7); }

// Returns true when the target was built or already up to date. The early returns all come before
// the state changes to Building, so they have nothing to undo.
bool VarnelWindow::buildNode(const QString& title, ProjectElement* node, bool batch, bool cleanFirst, bool force,
                             bool dependencies)
{
    ProjectSystem* system = ProjectSystem::instance();
    if (!system || !system->root() || !node || !builds)
        return false;
    if (session->isDebugging()) {
        showMessageBox(this, QMessageBox::Warning, QStringLiteral("Build"),
                       QStringLiteral("Cannot build while debugging"));
        return false;
    }
    // Editors are saved first so that the build reads current files. If saving the solution then
    // fails, the build is dropped with the previous log still in place, but the editors' files
    // stay saved.
    saveAll();
    if (option(OptionId::buildSaveProjectFileOnBuild)->boolValue() && !saveSolution())
        return false;
    clearAndShowBuildLog();
    BuildLog* log = ideBuildLog();
    if (log && !title.isEmpty())
        log->beginGroup(title, kTitleGroupFlags);
    // From here on each path must reach the change back to Idle near the end. A return added in
    // between would leave the window in the Building state, which setBuildErrorCounts() also reads
    // for its text.
    setDebugState(ActivityState::Building);
    int result = BuildSystem::BuildFailed;
    {
        // The inner block destroys the builder before the title group is closed and the outcome
        // line is added.
        VarnelWindowBuilder builder(log, explorer, this);
        const int flags = (cleanFirst ? kCleanFirst : 0) | (force ? kForce : 0) |
                          (option(OptionId::buildShowBuildInformation)->boolValue() ? 0 : kQuiet);
        result = builds->build(node, buildConfiguration(), &builder, flags, dependencies, batch);
    }
    if (log && !title.isEmpty()) {
        // The program's log keeps the frame of each build: what ran, how long, and its outcome.
        if (BuildLogItem* group = log->endGroup())
            qInfo().noquote() << QStringLiteral("kelvane: build: ") + group->text(0);
    }
    static const char* const outcomes[] = {"Build up to date", "Build complete", "Build failed", "Build terminated"};
    // The result is used as an index, so the order of the strings must follow the build system's
    // result codes. The clamp keeps other values inside the array: 5 would read "Build
    // terminated".
    QString outcome = QString::fromLatin1(outcomes[std::clamp(result, 0, 3)]);
    if (log) {
        if (result >= BuildSystem::BuildFailed)
            log->addError(outcome, kFailureFlags);
        else
            log->addSuccess(outcome, kSuccessFlags);
    }
    // The sources a listing reads may have changed with the build.
    resetSourceLineCache();
    const bool succeeded = result == BuildSystem::BuildUpToDate || result == BuildSystem::BuildDone;
    // Markers are renewed after failed builds as well as successful ones, since either may have
    // changed the diagnostics.
    for (VarnelCodeEdit* editor : codeEditors())
        editor->markErrorLines();
    refreshEditors();
    if (succeeded) {
        if (auto* symbolsWindow = qobject_cast<SymbolsWindow*>(GuiRegistry::find(QStringLiteral("SymbolsWindow"))))
            symbolsWindow->invalidate();
        // The summary is appended after the outcome line went into the build log, so it appears
        // only in the program's log and in the message signal. The node must still exist after the
        // build.
        if (node->kind == ProjectElement::Project && !batch)
            outcome += buildSummary(node);
    }
    qInfo().noquote() << QStringLiteral("kelvane: build: ") + outcome;
    Q_EMIT message(outcome);
    setDebugState(ActivityState::Idle);
    OutputWindow* output = findOutputWindow();
    if (succeeded && output && option(OptionId::hideBuildLogOnSuccessfulBuild)->boolValue())
        hideWindow(output);
    // The test is for BuildFailed exactly, so a terminated build gets an error line above but does
    // not jump to an error. The Build Log pane is brought forward before locateNext() is called.
    if (result == BuildSystem::BuildFailed && output && option(OptionId::buildFindErrorAfterBuild)->boolValue()) {
        output->showPane(kBuildLogPane);
        output->locateNext();
    }
    return succeeded;
}

// Runs the same build call as buildNode(), but with the clean-only flag, and drops its result.
// Nothing is saved and no outcome line is written. The caller must pass a non-null node and clear
// the log beforehand.
void VarnelWindow::cleanNode(ProjectElement* node, bool batch, bool dependencies)
{
    if (!builds)
        return;
    setDebugState(ActivityState::Building);
    {
        VarnelWindowBuilder builder(ideBuildLog(), explorer, this);
        builds->build(node, buildConfiguration(), &builder, kCleanFirst | kForce | kCleanOnly, dependencies, batch);
    }
    setDebugState(ActivityState::Idle);
}

void VarnelWindow::exportBuild(ProjectElement* node, bool batch)
{
    if (!builds)
        return;
    setDebugState(ActivityState::Building);
    // This builder takes the place of the window's own and gathers lines, which go into a new
    // untitled editor. The editor is opened whatever result the build returned.
    ExportBuilder exporter;
    builds->build(node, buildConfiguration(), &exporter, kForce | kQuiet, true, batch);
    if (auto* editor = dynamic_cast<CodeEdit*>(newUntitledEditor(QStringLiteral("File%1.txt"))))
        editor->setLines(exporter.lines());
    setDebugState(ActivityState::Idle);
}

// The call is static because the builder is a local of buildNode() or cleanNode(), and the window
// keeps no pointer to it.
void VarnelWindow::cancelBuild() { VarnelWindowBuilder::cancelBuild(); }

void VarnelWindow::buildAndDebug()
{
    // An up-to-date project counts as success here, so debugging starts even when nothing had to
    // be rebuilt.
    if (build(7))
        startDebugging(activeProjectElement(), true, true);
}

void VarnelWindow::buildAndRun()
{
    if (build(7))
        executeProject(activeProjectElement());
}

// ---- Progress of long target operations

QString VarnelWindow::formatElapsed(int ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms);
    // Rounds to the nearest tenth of a second: 1249 becomes 1200 and reads "1.2 s", while 1250
    // becomes 1300 and reads "1.3 s". The unit stays seconds for longer times.
    const int rounded = ms + 50 - ((ms + 50) % 100);
    return QStringLiteral("%1.%2 s").arg(rounded / 1000).arg((rounded / 100) % 10);
}

QString VarnelWindow::formatRate(int steps, int ms, const QString& unit)
{
    const unsigned time = unsigned(ms);
    // Steps per second with the fraction cut off: 500 steps in 250 ms give 500 / 0.25 = 2000. A
    // time of zero gives a rate of 0 instead of a division by zero.
    const quint32 rate = time == 0 ? 0 : quint32(double(unsigned(steps)) / (double(time) * 0.001));
    return formatThousands(rate) + QLatin1Char(' ') + unit + QStringLiteral("/sec");
}

// A call with text starts an operation and sets its total, unit and clocks. Calls without text
// report further steps, and their total and unit are ignored. A negative step, or one that reaches
// the total, ends the operation, which may happen in the starting call itself.
void VarnelWindow::displayProgress(int step, int total, const char* text, const char* unit)
{
    if (!displayEnabled)
        return;
    // The label lives for one operation. It is deleted at the end, so the next report creates a
    // new one.
    if (!progress) {
        progress = new ProgressLabel(statusBar(), "progress");
        progress->setFixedHeight(std::max(1, statusBar()->height() - 4));
        statusBar()->addWidget(progress, 1);
    }
    progress->show();
    statusBar()->clearMessage();
    // Progress groups go to the target log pane, which is held separately from the build log.
    auto* log = qobject_cast<BuildLog*>(targetLogPane.data());
    if (text) {
        progress->setTotalSteps(total);
        progress->setText(QString::fromUtf8(text));
        progressOperation = QString::fromUtf8(text);
        progressUnit = unit ? QString::fromUtf8(unit) : QString();
        progressClock.start();
        progressRefresh.start();
        if (log)
            log->beginGroup(progressOperation, kProgressGroupFlags);
    }
    // A step reported before any operation has started finds the clock invalid, and its elapsed
    // time is taken as 0.
    const qint64 elapsed = progressClock.isValid() ? progressClock.elapsed() : 0;
    // The closing line takes its rate from the label's total, since step may be negative here. The
    // label therefore has to outlive that text and is deleted last.
    if (step < 0 || step >= progress->totalSteps()) {
        if (!progressOperation.isEmpty() && log) {
            QString done = progressOperation + QStringLiteral(" completed in ") + formatElapsed(int(elapsed));
            if (!progressUnit.isEmpty())
                done += QLatin1Char(' ') + kEmDash + QLatin1Char(' ') +
                        formatRate(progress->totalSteps(), int(elapsed), progressUnit);
            log->endGroup(done);
        }
        delete progress.data();
        return;
    }
    // A target reports every block it moves and most operations end in a blink: the label shows a
    // refresh period into the operation and moves once a period after that, never at each report.
    if (!text && progressRefresh.elapsed() < kProgressRefreshMs)
        return;
    progressRefresh.start();
    progress->setProgress(step);
    if (text)
        return;
    // Assumes the remaining steps go at the average pace so far. With 250 of 1000 steps done in
    // 500 ms, 750 * (500 / 250) = 1500 ms are left, shown as "1.5 s remaining" at a rate of 500.
    // Requiring step > 0 avoids dividing by zero.
    if (!progressUnit.isEmpty() && elapsed > 0 && step > 0) {
        const qint64 remaining = qint64(double(progress->totalSteps() - step) * (double(elapsed) / double(step)));
        if (remaining >= 1)
            progress->setText(progressOperation + QLatin1Char(' ') + kEmDash + QLatin1Char(' ') +
                              formatElapsed(int(remaining)) + QStringLiteral(" remaining at ") +
                              formatRate(step, int(elapsed), progressUnit));
    }
    // Lets the label repaint while the operation keeps this thread busy, for at most 3000 ms. User
    // input is held back, but other events can run and may re-enter the window, so nothing touches
    // the label after this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 3000);
}
