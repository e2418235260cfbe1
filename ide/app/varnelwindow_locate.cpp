// Locating while debugging: the file on disk for a path of the debug information, the source
// lines the debugger's listings ask for, the selected call frame with its view (source,
// interleaved or disassembly), an address in the disassembly, and the search-path dialog.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <optional>

#include "buildsystem/buildsystem.h"
#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "debugger/debuggerhost.h"
#include "ide/app/appoption.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/disassemblyview.h"
#include "ide/options/filedialog.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "objformat/services/services_limits.h"
#include "objformat/services/source_locator.h"
#include "project/projectsystem.h"

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// Files whose lines stay read at once: an interleaved listing goes back and forth between a
// module's sources, and each read is a whole file.
constexpr int kCachedSourceFiles = 8;

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Lines without their ends, for LF, CR and CRLF alike; a final line end adds no empty line.
QStringList textLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// A regular file of sane size as lines; nothing for anything else.
QStringList readSourceLines(const FilePath& path)
{
    std::string bytes;
    if (!readRegularFile(QFile::encodeName(path.nativePath()).toStdString(), bytes, nullptr,
                         uint64_t(ServicesLimits::kMaxSourceFileBytes)))
        return {};
    return textLines(decodeFileText(QByteArray::fromStdString(bytes)));
}

// The window as the locator that the object services' source cache asks.
class WindowSourceLocator : public QObject, public SourceFileLocator {
public:
    explicit WindowSourceLocator(VarnelWindow* window) : QObject(window), window(window)
    {
        setSourceFileLocator(this);
    }
    ~WindowSourceLocator() override
    {
        if (&sourceFileLocator() == this)
            setSourceFileLocator(nullptr);
    }
    FilePath locateSourceFile(const FilePath& path) override { return window->locateSourceFile(path); }

private:
    VarnelWindow* window;
};

// Set while the user is asked: what the modal dialog's events ask meanwhile is not asked again.
bool askingUser = false;

}  // namespace

void VarnelWindow::initLocating()
{
    new WindowSourceLocator(this);
    connect(this, &VarnelWindow::stoppingDebugger, this, [this] {
        ignoreUnlocatedSources = false;
        locatedSources.clear();
    });
    connect(callFrameCombo, qOverload<int>(&QComboBox::activated), this, &VarnelWindow::callFrameSelected);
    connect(disassemblyCombo, &QComboBox::textActivated, this,
            qOverload<const QString&>(&VarnelWindow::locateDisassembly));
}

// ---- The properties

QStringList VarnelWindow::debugSearchFileMap() const
{
    QStringList out;
    for (auto it = searchFileMap.cbegin(); it != searchFileMap.cend(); ++it)
        out << it.key().nativePath() << it.value().nativePath();
    return out;
}

// Where a path was found may change with either: it is looked for afresh.
void VarnelWindow::setDebugSearchPath(const QStringList& paths)
{
    searchPath = paths;
    locatedSources.clear();
}

void VarnelWindow::setDebugSearchFileMap(const QStringList& map)
{
    locatedSources.clear();
    searchFileMap.clear();
    // A last text without its partner is dropped.
    for (qsizetype i = 0; i + 1 < map.size(); i += 2)
        searchFileMap.insert(FilePath(map.at(i)), FilePath(map.at(i + 1)));
}

// ---- Finding a file

FilePath VarnelWindow::searchDirectories(const QStringList& directories, const FilePath& debugPath)
{
    if (directories.isEmpty())
        return {};
    MacroTable macros;
    ProjectElement* project = activeProjectElement();
    if (BuildSystem* system = BuildSystem::instance(); project && system)
        macros = system->expandMacros(project, buildConfiguration());
    else
        macros = macroExpander.globalMacros(true);
    const QString asWritten = debugPath.nativePath();
    const QString name = QFileInfo(asWritten).fileName();
    for (const QString& directory : directories) {
        const QString expanded = MacroExpander::expand(macros, directory);
        if (expanded.isEmpty())
            continue;
        // The recorded relative path first, so that a tree of sources keeps its like-named files apart.
        for (const QString& tail : {asWritten, name}) {
            const FilePath candidate(expanded + QLatin1Char('/') + tail);
            if (!tail.isEmpty() && isFile(candidate.nativePath()))
                return candidate;
        }
    }
    return {};
}

FilePath VarnelWindow::findSourceFile(const FilePath& debugPath)
{
    if (debugPath.isEmpty())
        return {};
    const auto onDisk = [](const QString& path) { return FilePath(existingFilePath(path)); };
    const QString text = debugPath.nativePath();
    // A relative name is the project's, never the IDE's working directory's.
    if (QFileInfo(text).isAbsolute() && isFile(text))
        return onDisk(text);
    if (ProjectSystem* system = ProjectSystem::instance(); system && system->root()) {
        // The assembler names a source as the build gave it, relative to its project's directory:
        // the active project's files first, then the solution's. Names keep their case.
        ProjectElement* active = activeProjectElement();
        for (ProjectElement* element :
             {ProjectSystem::findFile(system->root(), debugPath),
              active ? ProjectSystem::findFileElement(active->firstChild, text) : nullptr,
              ProjectSystem::findFileElement(system->root(), text)})
            if (element && isFile(element->path().nativePath()))
                return onDisk(QFileInfo(element->path().nativePath()).absoluteFilePath());
        if (active && QFileInfo(text).isRelative())
            if (const FilePath inProject = onDisk(QDir(ProjectSystem::projectDirectory(active)).filePath(text));
                !inProject.isEmpty())
                return inProject;
    }
    for (const QStringList& directories : {searchPath, option(OptionId::debuggerSourcePath)->stringListValue()})
        if (FilePath found = searchDirectories(directories, debugPath); !found.isEmpty())
            return onDisk(QFileInfo(found.nativePath()).absoluteFilePath());
    if (auto mapped = searchFileMap.constFind(debugPath); mapped != searchFileMap.cend() && !mapped->isEmpty())
        return onDisk(QFileInfo(mapped->nativePath()).absoluteFilePath());
    return {};
}

FilePath VarnelWindow::locateSourceFile(const FilePath& debugPath)
{
    if (debugPath.isEmpty())
        return {};
    if (FilePath found = findSourceFile(debugPath); !found.isEmpty())
        return found;
    // Ignored once: nobody is asked again.
    if (auto mapped = searchFileMap.constFind(debugPath); mapped != searchFileMap.cend() && mapped->isEmpty())
        return {};
    if (ignoreUnlocatedSources) {
        searchFileMap.insert(debugPath, FilePath());
        return {};
    }
    return askForSourceFile(debugPath);
}

FilePath VarnelWindow::askForSourceFile(const FilePath& debugPath)
{
    if (askingUser)
        return {};
    askingUser = true;
    const QString name = QFileInfo(debugPath.nativePath()).fileName();
    QString directory = fileDialogInitialDirectory;
    if (directory.isEmpty())
        directory = installationDirectory();
    const QString chosen =
        fileDialog->getOpenFileName(true, false, directory, name, QStringLiteral("Locate ") + name, QString());
    FilePath result;
    if (!chosen.isEmpty()) {
        result = FilePath(chosen);
        searchFileMap.insert(debugPath, result);
    } else {
        const auto answer = QMessageBox::warning(
            this, QStringLiteral("Debug"), QStringLiteral("Ignore ") + debugPath.nativePath() + QStringLiteral(" in future?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, QMessageBox::Yes);
        if (answer == QMessageBox::Yes || answer == QMessageBox::YesToAll)
            searchFileMap.insert(debugPath, FilePath());
        if (answer == QMessageBox::YesToAll)
            ignoreUnlocatedSources = true;
    }
    askingUser = false;
    return result;
}

// ---- Source lines

QString VarnelWindow::sourceLine(const FilePath& debugPath, int n)
{
    // A listing asks line by line: each path is located once until the cache is reset, so that
    // nobody is asked twice for the same missing file.
    FilePath located;
    if (auto known = locatedSources.constFind(debugPath); known != locatedSources.cend()) {
        located = *known;
    } else {
        located = locateSourceFile(debugPath);
        locatedSources.insert(debugPath, located);
    }
    if (located.isEmpty())
        return {};
    qsizetype at = 0;
    while (at < lineCache.size() && lineCache.at(at).path != located)
        ++at;
    if (at == lineCache.size()) {
        lineCache.prepend({located, readSourceLines(located)});
        if (lineCache.size() > kCachedSourceFiles)
            lineCache.removeLast();
    } else if (at > 0) {
        lineCache.move(at, 0);
    }
    const QStringList& lines = lineCache.constFirst().lines;
    return n >= 1 && n <= lines.size() ? lines.at(n - 1) : QString();
}

void VarnelWindow::resetSourceLineCache()
{
    lineCache.clear();
    locatedSources.clear();
}

// ---- Call frames

void VarnelWindow::selectCallFrame(int index)
{
    frameIndex = index;
    callFrame = nullptr;
    SymbolicDebuggerInterface* debugger = hostDebugger();
    auto* calls = qobject_cast<CallWindow*>(GuiRegistry::find(QStringLiteral("CallsWindow")));
    const int count = debugger ? debugger->frameCount() : 0;
    if (index != -1 && count > 0) {
        if (calls)
            calls->setCurrentFrame(index);
        // The combo shows the call stack window's rows: the outermost frame first.
        callFrameCombo->clear();
        if (calls)
            for (int row = 0; row < calls->list()->topLevelItemCount(); ++row)
                callFrameCombo->addItem(calls->list()->topLevelItem(row)->text(0));
        callFrameCombo->setCurrentIndex(count - index - 1);
        callFrame = debugger->frameAt(index);
        table->DebugFrameUp->setEnabled(index + 1 < count);
        table->DebugFrameDown->setEnabled(index > 0);
        if (callFrame)
            locateEditor(callFrame);
    } else {
        if (calls)
            calls->list()->clear();
        callFrameCombo->clear();
        table->DebugFrameUp->setEnabled(false);
        table->DebugFrameDown->setEnabled(false);
    }
    if (callFrame)
        Q_EMIT invalidateDisplayWindows();
}

void VarnelWindow::callFrameSelected(int item) { selectCallFrame(callFrameCombo->count() - item - 1); }

void VarnelWindow::debugFrameUpClicked()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (debugger && frameIndex + 1 < debugger->frameCount())
        selectCallFrame(frameIndex + 1);
}

void VarnelWindow::debugFrameDownClicked()
{
    if (frameIndex > 0)
        selectCallFrame(frameIndex - 1);
}

// ---- The views of a frame

QWidget* VarnelWindow::sourceView(const QString& debugPath)
{
    const FilePath path(debugPath);
    if (VarnelCodeEdit* open = findCodeEditor(path, Mode::Source))
        return open;
    const FilePath located = locateSourceFile(path);
    if (located.isEmpty())
        return nullptr;
    if (VarnelCodeEdit* open = findCodeEditor(located, Mode::Source))
        return open;
    // The editor keeps the file's own path: the debugger knows which of its names stands for it,
    // so breakpoints and markers are the same whichever way the file was opened.
    return dynamic_cast<VarnelCodeEdit*>(openTextFile(located, true, Edit::Editable));
}

QWidget* VarnelWindow::interleavedView(const QString& file)
{
    if (VarnelCodeEdit* open = findCodeEditor(FilePath(file), Mode::Interleaved))
        return open;
    SymbolicDebuggerInterface* debugger = hostDebugger();
    QStringList lines;
    if (!debugger || !debugger->sourceText(Mode::Interleaved, file, &lines))
        return nullptr;
    auto* view = new IntermixedCodeEdit(this);
    connectEditor(view);
    view->setFileName(FilePath(file), true);
    view->setLines(lines);
    view->setWindowIcon(table->DebugInterleavedMode->icon());
    view->setWindowTitle(QFileInfo(file).fileName() + QStringLiteral(" [interleaved]"));
    addWindow(view);
    return view;
}

QWidget* VarnelWindow::disassemblyView(const QString& range, unsigned address, const std::optional<unsigned>& execution)
{
    DisassemblyCodeEdit* view = nullptr;
    for (VarnelCodeEdit* e : codeEditors())
        if (auto* d = qobject_cast<DisassemblyCodeEdit*>(e); d && d->fileName().nativePath() == QLatin1String("disassembly"))
            view = d;
    if (!view) {
        view = new DisassemblyCodeEdit(this);
        connectEditor(view);
        view->setWindowIcon(table->DebugAssemblyMode->icon());
        view->setWindowTitle(QStringLiteral("disassembly"));
        addWindow(view);
    }
    view->locate(FilePath(range), address, execution.has_value(), execution.value_or(0));
    return view;
}

void VarnelWindow::locateEditor(DebugFrame* frame)
{
    executionEditor = nullptr;
    clearExecutionMarkers();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger || !frame)
        return;
    auto mode = Mode(debugMode());
    QWidget* view = nullptr;
    QString file, function;
    int line = 0;
    for (;;) {
        unsigned pc = 0;
        if (debugger->locateFrame(&mode, frame, 0, &file, &function, &line, &pc)) {
            if (mode == Mode::Source) {
                view = sourceView(file);
                executionEditor = view;
            } else if (mode == Mode::Interleaved) {
                view = interleavedView(file);
            } else {
                view = disassemblyView(file, pc, pc);
            }
        }
        if (view)
            break;
        if (mode == Mode::Disassembly) {
            QMessageBox::warning(this, QStringLiteral("Debug"), QStringLiteral("Can't locate to instruction"));
            return;
        }
        // Without a source or an interleaved text the disassembly shows the frame.
        mode = Mode::Disassembly;
    }
    focusWindow(view);
    if (mode == Mode::Disassembly)
        return;
    auto* code = static_cast<VarnelCodeEdit*>(view);
    view->raise();
    code->setHighlightedLine(line - 1);
    code->setCursorPosition(QCodeBufferPosition{qMax(0, line - 1), 0});
    code->ensureCaretVisible();
}

// ---- Addresses

void VarnelWindow::locateDisassembly(unsigned address)
{
    if (state == 2 || state == 3) {
        SymbolicDebuggerInterface* debugger = hostDebugger();
        auto mode = Mode::Disassembly;
        QString file, function;
        int line = 0;
        // Only the caret moves: the marked line stays the selected frame's.
        std::optional<unsigned> execution;
        if (DebugFrame* frame = currentFrame(); frame && frame->registers)
            execution = frame->registers->pc();
        if (debugger && debugger->isCodeAddress(address) &&
            debugger->locateAddress(&mode, address, 0, &file, &function, &line))
            focusWindow(disassemblyView(file, address, execution));
        return;
    }
    ProjectElement* project = activeProjectElement();
    BuildSystem* system = BuildSystem::instance();
    if (!project || !system)
        return;
    const QString type = ProjectSystem::projectType(project);
    if (type != QLatin1String("Executable") && type != QLatin1String("Externally Built Executable"))
        return;
    const FilePath output(system->outputFile(project, buildConfiguration(), true));
    Edit* open = findEditor(output);
    if (!open) {
        if (FileType* fileType = fileTypeFor(output.nativePath()))
            fileType->view(output.nativePath(), false);
        open = findEditor(output);
    }
    if (auto* view = dynamic_cast<DisassemblyCodeEdit2*>(open)) {
        view->locateAddress(address);
        focusWindow(view);
    }
}

void VarnelWindow::locateDisassembly(const QString& address)
{
    const QString text = address.trimmed();
    int base = 10;
    QStringView digits(text);
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    } else if (text.size() > 1 && text.startsWith(QLatin1Char('0'))) {
        base = 8;
    }
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, base);
    if (!ok) {
        statusMessage(ErrorMessage, QStringLiteral("Not an address: ") + text);
        return;
    }
    locateDisassembly(value);
}

// ---- The search-path dialog

void VarnelWindow::debugEditSearchPaths()
{
    EnvironmentPropertyValue* sourcePath = option(OptionId::debuggerSourcePath);
    DebugSearchPathDialog dialog(sourcePath->stringListValue(), searchPath, searchFileMap, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sourcePath->setValue(dialog.searchPaths());
    searchPath = dialog.sessionSearchPaths();
    searchFileMap = dialog.fileMap();
    locatedSources.clear();
}
