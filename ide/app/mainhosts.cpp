#include "ide/app/mainhosts.h"

#include "buildsystem/buildsystem.h"
#include "buildsystem/diagnostics.h"
#include "buildsystem/standardbuildsystem.h"
#include "core/qt/macroexpander.h"
#include "core/qt/property.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/frame/outputwindow.h"
#include "objformat/loadfile/loadfile.h"
#include "project/projectsystem.h"

MainDebugHost::MainDebugHost(VarnelWindow* window) : DebugWindowHost(window), window(window)
{
    connect(window, &VarnelWindow::startingDebugger, this, &DebugWindowHost::startingDebugger);
    connect(window, &VarnelWindow::stoppingDebugger, this, &DebugWindowHost::stoppingDebugger);
    connect(window, &VarnelWindow::invalidateDisplayWindows, this, &DebugWindowHost::invalidateDisplayWindows);
    connect(window, &VarnelWindow::fileLinesChanged, this, &DebugWindowHost::fileLinesChanged);
    setDebugWindowHost(this);
}

MainDebugHost::~MainDebugHost()
{
    if (debugWindowHost() == this)
        setDebugWindowHost(nullptr);
}

int MainDebugHost::debugState() { return window->debugState(); }

SymbolicDebuggerInterface* MainDebugHost::debugger() { return window->debugger(); }

DebugFrame* MainDebugHost::currentFrame() { return window->currentFrame(); }

int MainDebugHost::selectedFrameIndex() { return window->selectedFrameIndex(); }

void MainDebugHost::selectCallFrame(int index) { window->selectCallFrame(index); }

TargetInterface* MainDebugHost::targetInterface() { return window->targetInterface(); }

bool MainDebugHost::isTargetConnected() { return window->isTargetConnected(); }

int MainDebugHost::debugMode() { return window->debugMode(); }

void MainDebugHost::updateDebugState() { window->updateDebugState(); }

void MainDebugHost::updateEditor() { window->updateEditor(); }

void MainDebugHost::locateEditor(DebugFrame* frame) { window->locateEditor(frame); }

ProjectElement* MainDebugHost::activeProjectElement() { return window->activeProjectElement(); }

void MainDebugHost::locateTextEditor(const QString& file, int column, int line)
{
    window->locateTextEditor(file, line, column);
}

void MainDebugHost::addPropertySet(const QString&, QWidget*, const QString&, PropertyValueList* list, bool)
{
    delete list;
}

SearchResultsLog::SearchResultsLog(QWidget* parent) : TextLogWidget(parent, "search-results-log") {}

void SearchResultsLog::addText(const QString& text)
{
    appendLine(QString(2 * groups.size(), u' ') + text + QLatin1Char('\n'));
}

int SearchResultsLog::beginGroup(const QString& text, int)
{
    const int line = lineCount() - 1;
    addText(text);
    groups.append(line);
    return line;
}

void SearchResultsLog::endGroup()
{
    if (!groups.isEmpty())
        groups.removeLast();
}

void SearchResultsLog::cancelGroup()
{
    if (groups.isEmpty())
        return;
    removeLastLines(lineCount() - groups.takeLast());
}

void SearchResultsLog::addResult(const DiagnosticData& result, int)
{
    if (result.path.isEmpty())
        addText(result.text);
    else
        addText(QStringLiteral("%1(%2): %3").arg(result.path.nativePath()).arg(result.line).arg(result.text));
}

void SearchResultsLog::clear()
{
    groups.clear();
    TextLogWidget::clear();
}

FindHost::ResultsLog MainFindHost::makeResultsLog(QWidget* parent)
{
    auto* log = new SearchResultsLog(parent);
    return {log, log};
}

void MainFindHost::showOutputPane(const QString& title)
{
    if (auto* output = qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow")))) {
        output->showPane(title);
        window->showToolWindow(output, true);
    }
}

ProjectElement* MainFindHost::solution()
{
    ProjectSystem* projects = ProjectSystem::instance();
    return projects ? projects->root() : nullptr;
}

ProjectElement* MainFindHost::activeProject() { return window->activeProjectElement(); }

TargetInterface* MainTargetHost::targetInterface() { return window->targetInterface(); }

void MainTargetHost::connectTargetInterface(TargetInterface* target, bool ask)
{
    window->connectTargetInterface(target, ask);
}

// Downloads go through the debug session: there is no load file to make before it.
std::unique_ptr<LoadFileInterface> MainTargetHost::loadFile(const QString&, const QString&) { return nullptr; }

void MainTargetHost::invalidateMemoryWindows() { Q_EMIT window->invalidateMemoryWindows(); }

QString MainTargetHost::expandPath(const QString& path)
{
    return MacroExpander::expand(macroExpander.globalMacros(true), path);
}

QString MainSymbolsHost::activeProjectType()
{
    ProjectElement* project = window->activeProjectElement();
    return project ? ProjectSystem::projectType(project) : QString();
}

QString MainSymbolsHost::activeProjectOutputFile()
{
    ProjectElement* project = window->activeProjectElement();
    BuildSystem* builds = BuildSystem::instance();
    return project && builds ? builds->outputFile(project, window->buildConfiguration(), true) : QString();
}

void MainSymbolsHost::navigateTo(const QString& file, int line, int column) { window->locateTextEditor(file, line, column); }

void MainSymbolsHost::addWatch(const QString& file, int line, const QString& expression)
{
    if (WatchWindow* watch = WatchWindow::currentWatchWindow())
        watch->addWatchAt(file, line, expression);
}

bool MainRegisterMapSource::memoryMapFile(QString* path)
{
    ProjectElement* project = window->activeProjectElement();
    StandardBuildSystem* builds = StandardBuildSystem::instance();
    return project && builds && builds->needsMemoryMap(project, window->buildConfiguration(), *path);
}

void MainTargetHost::invalidateLoadDependencyChecking() { window->invalidateLoadDependencyChecking(); }
