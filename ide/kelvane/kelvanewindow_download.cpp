// The road from a debug command to a program running in the target: the start, the execution and
// the verification of a project's program, the build and processor questions before them, the load
// file with its load and start addresses, the download with load avoidance and verification, and
// the load-file kinds as documents.
#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "core/widgets/messagebox.h"
#include "debugger/symbolicdebugger.h"
#include "ide/app/appoption.h"
#include "ide/buildui/buildlog.h"
#include "ide/actions/guiregistry.h"
#include "ide/kelvane/kelvanewindow.h"
#include "ide/kelvane/loadfilefiletype.h"
#include "ide/projectui/memorymapedit.h"
#include "ide/targetsui/targetwindow.h"
#include "ide/targetsui/verifydiffview.h"
#include "objformat/services/kvax_loadfile.h"
#include "project/buildproperties.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"
#include "targets/debugio/targetioserver.h"
#include "targets/targetmemory.h"

namespace {

// Gives UTF-8, as used for exception messages. File paths handed to the load-file factory go
// through toLocal8Bit instead.
std::string text(const QString& s) { return s.toStdString(); }

// The window's disassembleBytes as the views' disassembler.
class WindowBytes : public ByteDisassembler {
public:
    // Holds a reference, not ownership. The window owns this object through windowBytes.
    explicit WindowBytes(KelvaneWindow& window) : window(window) {}
    void disassembleBytes(uint32_t address, size_t size, const unsigned char* data, QStringList& lines,
                          DisassemblyLines& record) override
    {
        window.disassembleBytes(address, size, data, lines, record);
    }

private:
    KelvaneWindow& window;
};

// The memory-map editors open as the window's documents.
class WindowMemoryMaps : public MemoryMapWorkspace {
public:
    // As with WindowBytes, the window owns the adapter through memoryMaps, and the adapter refers
    // back to it.
    explicit WindowMemoryMaps(KelvaneWindow& window) : window(window) {}
    QWidget* mainWindow() override { return &window; }
    // The cast yields null when no editor shows the path, since dynamic_cast passes a null pointer
    // through.
    QWidget* findEditor(const QString& path) override { return dynamic_cast<QWidget*>(window.findEditor(Path(path))); }
    void activate(QWidget* editor) override { window.focusWindow(editor); }
    // The editor tells the window of its focus, changes, renames and saves, as a source editor does.
    void addWindow(QWidget* editor) override
    {
        // Another kind of widget is added too, but without these connections.
        if (auto* map = qobject_cast<MemoryMapEdit*>(editor)) {
            QObject::connect(map, &MemoryMapEdit::editorFocused, &window, &VarnelWindow::editorFocused);
            // The lambda may keep the raw map pointer: the map is the sender, so its connections
            // go when it is destroyed.
            QObject::connect(map, &MemoryMapEdit::finished, &window, [this, map] { window.updateEditInfo(map); });
            QObject::connect(map, qOverload<Edit*>(&MemoryMapEdit::renamed), &window, &VarnelWindow::editorRenamed);
            QObject::connect(map, qOverload<Edit*>(&MemoryMapEdit::saved), &window, &VarnelWindow::editorSaved);
        }
        window.addWindow(editor);
        window.updateEditInfo(dynamic_cast<Edit*>(editor));
    }
    void addRecentFile(const QString& path) override { window.addRecentFile(path); }

private:
    KelvaneWindow& window;
};

// The highest address the target's program memory reaches; without a target, 32 bits.
uint64_t highestAddress(TargetInterface* target)
{
    // A pointer size of 2 gives (1 << 16) - 1 = 0xFFFF, and 3 gives 0xFFFFFF. From 4 on the result
    // stays at 32 bits, because addresses are kept in uint32_t; this also avoids a shift by 64 for
    // 8-byte pointers.
    TargetMemoryInterface* memory = target ? target->memory() : nullptr;
    const int size = memory ? memory->pointerSize() : 4;
    return size >= 4 ? 0xFFFFFFFFull : (1ull << (8 * size)) - 1;
}

// Pads to at least four digits and does not cut longer values: 0 becomes 0x0000 and 0x12345 stays
// 0x12345. The prefix is added apart from the digits, so its x stays lower case.
QString hex(uint64_t value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

}  // namespace

// ---- The load-file kinds

void KelvaneWindow::registerLoadFileTypes()
{
    // byteDisassembler() dereferences windowBytes, so it must exist before a load file's
    // disassembly is opened.
    windowBytes = std::make_unique<WindowBytes>(*this);
    memoryMaps = std::make_unique<WindowMemoryMaps>(*this);
    // Hands out a bare pointer; memoryMaps keeps the ownership and has to live as long as the
    // workspace is in use.
    setMemoryMapWorkspace(memoryMaps.get());
    registerFileType(QStringLiteral("Board_Memory_Definition_File"), std::make_unique<MemoryMapFileType>(true, this));
    registerFileType(QStringLiteral("Linker_Placement_File"), std::make_unique<MemoryMapFileType>(false, this));
    // Several keys can share one reader type: "bin" and "rom" both stand for "bin", "s19" and
    // "srec" both for "srec". The type is what disassemble later gets back from loadFileType().
    static const struct {
        const char* key;
        const char* description;
        const char* type;
        bool binary;
    } kinds[] = {
        {"bin", "Binary load file", "bin", true},
        {"rom", "Binary load file", "bin", true},
        {"hex", "Intel Hex load file", "ihex", false},
        {"lst", "Hex load file", "hex", false},
        {"txt", "TI Hex load file", "tihex", false},
        {"s19", "Motorola S-Record load file", "srec", false},
        {"srec", "Motorola S-Record load file", "srec", false},
    };
    for (const auto& k : kinds)
        registerFileType(QLatin1String(k.key),
                         std::make_unique<LoadFileFileType>(QLatin1String(k.description), QLatin1String(k.type), k.binary, this));
}

bool KelvaneWindow::disassemble(FileType* type, const QString& path, bool flag)
{
    // The cast tells the load-file kinds registered above from other file types, which the base
    // class handles.
    auto* kind = dynamic_cast<LoadFileFileType*>(type);
    if (!kind)
        return VarnelWindow::disassemble(type, path, flag);
    // An image without addresses lies where its project loads it: the project that holds the file,
    // else the active one.
    std::optional<uint32_t> address;
    // Each step copes with a missing one before it: without a project system or a matching file,
    // the active project is used, and that may be null too.
    ProjectElement* root = ProjectSystem::instance() ? ProjectSystem::instance()->root() : nullptr;
    ProjectElement* file = root ? ProjectSystem::findFile(root, Path(path)) : nullptr;
    ProjectElement* project = file ? ProjectSystem::projectOf(file) : activeProjectElement();
    BuildSystem* builds = BuildSystem::instance();
    const QString given = builds && project
                              ? builds->propertyValue(project, BuildProperty::external_load_address, buildConfiguration()).trimmed()
                              : QString();
    // The file's size goes into the check, so the last byte has to fit the target as well. An
    // address text that is not a number or does not fit ends in an HException. With no text the
    // address stays unset.
    if (!given.isEmpty())
        address = addressOf(given, "load address", uint64_t(QFileInfo(path).size()));
    return openLoadFileDisassembly(*this, Path(path), kind->loadFileType(), address) != nullptr;
}

// Null when no editor shows the path or when the one that does is not a CodeEdit.
CodeEdit* KelvaneWindow::codeEditorShowing(const Path& path) { return dynamic_cast<CodeEdit*>(findEditor(path)); }

void KelvaneWindow::focusEditor(CodeEdit* editor) { focusEdit(editor); }

void KelvaneWindow::addToWorkspace(CodeEdit* view)
{
    // Closing the view destroys it, so a caller must not keep the pointer beyond that.
    view->setAttribute(Qt::WA_DeleteOnClose);
    addWindow(view);
    focusEdit(view);
}

// ---- Before a start

QString KelvaneWindow::programPath(ProjectElement* project)
{
    // Empty without a build system or a project. The callers judge that themselves: startDebugging
    // accepts it unless a download is wanted, executeProject throws.
    BuildSystem* builds = BuildSystem::instance();
    return builds && project ? builds->outputFile(project, buildConfiguration(), true) : QString();
}

// True means go on with the start, which includes the answer No, where the existing program is
// used as it is. False means the user cancelled or the build did not succeed.
bool KelvaneWindow::buildBeforeDebug(ProjectElement* project)
{
    if (!project)
        return true;
    // With the option on, neither the check nor the question takes place and the build is run
    // directly.
    if (!option(OptionId::buildBuildBeforeDebug)->boolValue()) {
        BuildSystem* builds = BuildSystem::instance();
        // The result is compared with BuildUpToDate alone, so any other outcome leads to the
        // question. Without a build system the project counts as up to date.
        const int due = builds ? builds->build(project, buildConfiguration(), nullptr,
                                               BuildSystem::BuildNoSteps | BuildSystem::BuildQuiet, true, false)
                               : int(BuildSystem::BuildUpToDate);
        // An up-to-date project has nothing to build.
        if (due == BuildSystem::BuildUpToDate)
            return true;
        const int answer = VarnelMessageBox::warning(
            this, QStringLiteral("Kelvane"),
            QStringLiteral("The project '") + project->name() +
                QStringLiteral("' is out of date and needs to be built.\nBuild the project before debugging?"),
            int(VarnelMessageBox::Yes) | VarnelMessageBox::Default | VarnelMessageBox::SuppressedAnswer,
            int(VarnelMessageBox::No), int(VarnelMessageBox::Cancel) | VarnelMessageBox::Escape,
            option(OptionId::buildBuildBeforeDebug));
        // The button is in the low byte of the answer; flags such as Default are combined with the
        // button codes above it. An answer other than Yes or No stops the start.
        switch (answer & 0xFF) {
        case VarnelMessageBox::Yes: break;
        case VarnelMessageBox::No: return true;
        default: return false;
        }
    }
    return build(project == activeProjectElement() ? 7 : 15);
}

// Stops only on a known mismatch: a switched-off option, a missing target, project, property file
// or processor name lets the start go on. Callers therefore connect the target first, as the check
// would pass untested without one.
bool KelvaneWindow::checkTargetProcessor(ProjectElement* project)
{
    if (!option(OptionId::targetEnableProcessorCheck)->boolValue() || !target || !project)
        return true;
    PropertyGroupTable* groups = PropertyGroupTable::instance();
    ProjectSystem* projects = ProjectSystem::instance();
    if (!groups || !projects)
        return true;
    const QString file = projects->expandedPropertyValue(
        project, buildProperty(BuildProperty::property_groups_file_path), buildConfiguration());
    if (file.isEmpty())
        return true;
    // The groups have to be loaded before "Target" can be looked up in them.
    groups->load(file);
    PropertyGroupDefinition* group = groups->groupValue(QStringLiteral("Target"));
    const QString processor = group ? ProjectSystem::propertyValue(project, group, buildConfiguration()) : QString();
    if (processor.isEmpty() || target->matchesDevice(processor))
        return true;
    const QString attached = target->connectedDeviceId();
    const int answer = VarnelMessageBox::warning(
        this, QStringLiteral("Kelvane"),
        QStringLiteral("The target processor defined in the project (%1) is not the same as the processor "
                       "attached to the target interface (%2).\n\nDo you want to continue and download anyway?")
            .arg(processor, attached.isEmpty() ? QStringLiteral("unknown") : attached),
        int(VarnelMessageBox::Yes), int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
    // No is both the default and the Escape button, so the download goes on only after an explicit
    // Yes.
    return (answer & 0xFF) == VarnelMessageBox::Yes;
}

bool KelvaneWindow::connectRememberedTarget()
{
    // A connected target is kept, even if it is not the one at the remembered path.
    if (target)
        return true;
    if (!option(OptionId::targetAutoConnect)->boolValue()) {
        Q_EMIT message(QStringLiteral("No target is connected, and Auto Connect is off: connect one in the Targets window"));
        return false;
    }
    TargetWindow* targets = targetsWindow();
    // The path may name nothing in the tree, or an object that is not a target; both end as null
    // and no connection is tried.
    auto* remembered = targets && !rememberedPath.isEmpty()
                           ? qobject_cast<TargetInterface*>(targets->objectTree()->findObject(rememberedPath))
                           : nullptr;
    if (remembered)
        connectTargetInterface(remembered, true);
    // Without one the target label already says " Disconnected ".
    return target != nullptr;
}

// ---- Load files

QString KelvaneWindow::loadFileTypeOf(const QString& path, ProjectElement* project)
{
    // The project's type wins, except when it is empty or "Detect". The factory then derives one
    // from the path; if it finds none, createLoadFile refuses the empty name.
    BuildSystem* builds = BuildSystem::instance();
    const QString type = builds && project
                             ? builds->propertyValue(project, BuildProperty::external_load_file_type, buildConfiguration())
                             : QString();
    if (!type.isEmpty() && type != QLatin1String("Detect"))
        return type;
    return QString::fromStdString(KVAXLoadFileFactory::instance().typeOfFile(path.toLocal8Bit().toStdString()));
}

std::unique_ptr<LoadFileInterface> KelvaneWindow::createLoadFile(const QString& path, const QString& typeName)
{
    // Tested before the type, so that a missing file is reported as missing and not as one of
    // unknown type.
    if (!QFileInfo(path).isFile())
        throw HException(text(path + QStringLiteral(" does not exist.")));
    std::unique_ptr<LoadFileInterface> file;
    // An empty type name and one the factory does not know both leave the pointer null and share
    // the error below.
    if (!typeName.isEmpty())
        file = KVAXLoadFileFactory::instance().create(path.toLocal8Bit().toStdString(), typeName.toStdString());
    if (!file)
        throw HException(text(QStringLiteral("Cannot load unknown load file type ") + path));
    return file;
}

// Turns an address text into a 32-bit address, or throws HException when it is not a number or
// when the length bytes from there leave the target's range. The text in what names the address in
// the message.
uint32_t KelvaneWindow::addressOf(const QString& given, const char* what, uint64_t length)
{
    bool ok = false;
    const QString trimmed = given.trimmed();
    // A sign would wrap round to a huge address: only digits count.
    const uint64_t value = trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+'))
                               ? 0
                               : trimmed.toULongLong(&ok, 0);
    if (!ok)
        throw HException(text(QStringLiteral("The %1 \"%2\" is not a number").arg(QLatin1String(what), given)));
    const uint64_t highest = highestAddress(target);
    // The last byte counts, not the one after it. With a highest address of 0xFFFF, 0x100 bytes at
    // 0xFF00 end at 0xFFFF and fit, while 0x101 bytes would end at 0x10000. A length of 0 checks
    // the address alone.
    const uint64_t last = value + (length ? length - 1 : 0);
    // The address is tested on its own too, because a huge value plus the length could wrap round
    // in 64 bits and look small.
    if (value > highest || last > highest)
        throw HException(text(QStringLiteral("The %1 %2 does not fit the target's address range %3 to %4")
                                  .arg(QLatin1String(what), given.trimmed(), hex(0), hex(highest))));
    // The cut to 32 bits loses nothing, as the highest address is at most 0xFFFFFFFF.
    return uint32_t(value);
}

// The window owns the returned reader. The pointer is good until a later call finds another
// program or type, or a changed file, and replaces the reader.
LoadFileInterface* KelvaneWindow::openLoadFile(const QString& path, const QString& typeName, ProjectElement* project)
{
    const Path program(path);
    if (!loadFile || !loadFileStamp.isCurrent(program, typeName)) {
        // Dropped before the new one is made: if createLoadFile throws, no reader of the old
        // program is left and the next call starts afresh. The stamp is taken only after success.
        loadFile.reset();
        loadFile = createLoadFile(path, typeName);
        loadFileStamp.remember(program, typeName);
    }
    // Done for a reused reader as well, since the project's addresses can change while the file
    // does not.
    placeLoadFile(loadFile.get(), path, project);
    return loadFile.get();
}

// Leaves the window's own open load file alone and gives the new reader to the caller. With no
// project there are no address properties, so a file without addresses makes the window ask for
// one, and an unknown entry point becomes 0.
std::unique_ptr<LoadFileInterface> KelvaneWindow::targetLoadFile(const QString& path, const QString& typeName)
{
    std::unique_ptr<LoadFileInterface> file = createLoadFile(path, typeName);
    placeLoadFile(file.get(), path, nullptr);
    return file;
}

void KelvaneWindow::placeLoadFile(LoadFileInterface* file, const QString& path, ProjectElement* project)
{
    BuildSystem* builds = BuildSystem::instance();
    const auto property = [&](BuildProperty id) {
        return builds && project ? builds->propertyValue(project, id, buildConfiguration()).trimmed() : QString();
    };
    if (!file->holdsAddresses()) {
        // Such a file is taken as a plain image, so its size is the length in memory that must
        // fit.
        const uint64_t length = uint64_t(QFileInfo(path).size());
        QString given = property(BuildProperty::external_load_address);
        if (given.isEmpty()) {
            bool ok = false;
            given = QInputDialog::getText(this, QStringLiteral("Specify Load Address"),
                                          QStringLiteral("Enter program load address:"), QLineEdit::Normal, QString(), &ok)
                        .trimmed();
            // Cancelling and entering nothing are treated alike: the exception ends the command
            // that needed the file.
            if (!ok || given.isEmpty())
                throw HException("No load address specified");
        }
        file->setLoadAddress(addressOf(given, "load address", length));
    }
    if (!file->entryPointKnown()) {
        const QString given = property(BuildProperty::external_start_address);
        // A length of 0 limits the check to the entry address itself, as nothing is placed there.
        file->setEntryPoint(given.isEmpty() ? 0 : addressOf(given, "start address", 0));
    }
}

// ---- Download and verification

void KelvaneWindow::downloadProgram(TargetInterface* t, LoadFileInterface* file, const QString& path)
{
    // Kept in a variable because constData() points into it during the calls below.
    const QByteArray name = QFileInfo(path).fileName().toLocal8Bit();
    // The beginOperation here is matched by one endOperation on either way out, the normal one and
    // the exception.
    t->beginOperation();
    try {
        // The result is not used here. If reading the sections throws, it does so before download
        // has touched the target.
        file->sections();
        t->download(file, name.constData(), true);
        // The program does not run from memory that does not hold it.
        if ((t->capabilities() & TargetInterface::CanVerify) && option(OptionId::targetEnableLoadVerification)->boolValue() &&
            !verifyProgram(t, file, path, false))
            throw HException("Verifier has found errors.");
    } catch (...) {
        // Catches exceptions of any type, not just HException, so that the operation is closed
        // before the error travels on.
        t->endOperation();
        throw;
    }
    t->endOperation();
}

// True only when the first comparison succeeds. After a difference the result is false, whether or
// not the user looks at it. downloadProgram passes false for reportSuccess to stay silent on
// success and turns a false result into an exception.
bool KelvaneWindow::verifyProgram(TargetInterface* t, LoadFileInterface* file, const QString& path, bool reportSuccess)
{
    const QString fileName = QFileInfo(path).fileName();
    const QByteArray name = fileName.toLocal8Bit();
    if (t->verify(file, name.constData())) {
        if (reportSuccess) {
            VarnelMessageBox box(QStringLiteral("Verify Complete"), QStringLiteral("Verifier has found no errors."),
                                 VarnelMessageBox::Information, int(VarnelMessageBox::Ok) | VarnelMessageBox::Default, 0,
                                 0, nullptr, this);
            box.exec();
        }
        return true;
    }
    VarnelMessageBox question(QStringLiteral("Verify Failed"),
                              QStringLiteral("Verifier has found errors.<p>Do you want to compare the differences?"),
                              VarnelMessageBox::Question, int(VarnelMessageBox::Yes) | VarnelMessageBox::Default,
                              int(VarnelMessageBox::No) | VarnelMessageBox::Escape, 0, nullptr, this);
    if ((question.exec() & 0xFF) != VarnelMessageBox::Yes)
        return false;
    LoadFileSections uploaded;
    // Fetches the target's contents for the file, which the dialog sets against the file's own
    // sections.
    t->upload(file, name.constData(), &uploaded);
    const QString device = t->connectedDeviceId();
    const QString caption = device.isEmpty() ? t->objectName() : device + QStringLiteral(" - ") + t->objectName();
    TargetMemoryInterface* memory = t->memory();
    // Two hex digits per address byte: a pointer size of 2 gives 4 digits, 4 gives 8. Without a
    // memory interface 4 bytes are assumed.
    const int digits = 2 * (memory ? memory->pointerSize() : 4);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<VerifyDiffDialog> dialog;
    try {
        dialog = std::make_unique<VerifyDiffDialog>(fileName, file->sections(), caption, uploaded, digits, this);
    } catch (...) {
        // Override cursors are stacked, so the one set above has to be taken off on the error path
        // too. On the normal path this happens before exec, and the user does not work in the
        // dialog under a wait cursor.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    dialog->exec();
    return false;
}

// ---- The three project commands

bool KelvaneWindow::startDebugging(ProjectElement* project, bool reset, bool download)
{
    // Done before the target is connected; if that happens further down, enableTargetControls
    // switches the counter's actions on.
    restartCycleCounter();
    const QString path = programPath(project);
    // A session without a program is allowed when nothing is to be downloaded. Thrown here, before
    // the try block, the error leaves no session to stop.
    if (path.isEmpty() && download)
        throw HException("No executable to load");
    // The build that may follow has to see the edited sources.
    saveAll();
    // The order matters: the processor can be compared only once a target is connected, and a
    // cancelled build should not connect one. From here on target is not null.
    if (!buildBeforeDebug(project) || !connectRememberedTarget() || !checkTargetProcessor(project))
        return false;
    if (auto* log = qobject_cast<BuildLog*>(targetLog()))
        log->clear();
    switchWorkspace(2);
    // Attaching requires that neither a reset nor a download is asked for. A download without a
    // reset therefore still resets the target below.
    const bool attach = !reset && !download;
    try {
        if (attach)
            target->attach();
        else
            target->reset(true);
        // Taken before the download and stored after it. If the file is rewritten in between, its
        // time differs from the stored one and the next start downloads again.
        const QDateTime modified = QFileInfo(path).lastModified();
        if (download) {
            // Load avoidance skips the download when path and modification time both match the
            // program last downloaded. The target has been reset by then and the debugger still
            // loads the program below.
            if (option(OptionId::targetEnableLoadAvoidance)->boolValue() && !downloadedPath.isEmpty() &&
                downloadedPath == FilePath(path) && downloadedTime == modified) {
                download = false;
            } else {
                // The remembered program is dropped before the target is written, so a download
                // that fails halfway is not taken for a loaded program next time.
                invalidateLoadDependencyChecking();
                if (option(OptionId::showTargetLogOnLoad)->boolValue())
                    showTargetLog();
            }
        }
        // Stays null in a session without a program; the debugger is then given an empty path.
        // When download is set the path was checked above, so downloadProgram gets a real file.
        LoadFileInterface* file = nullptr;
        if (!path.isEmpty()) {
            file = openLoadFile(path, loadFileTypeOf(path, project), project);
            Q_EMIT usingLoadFile(file);
        }
        if (download)
            downloadProgram(target, file, path);
        debugger()->loadProgram(file ? FilePath(path) : FilePath(), file);
        if (download) {
            // Recorded only when both the download with its verification and the debugger's
            // loading went through without an exception.
            downloadedPath = FilePath(path);
            downloadedTime = modified;
        }
        debuggingStarted();
        if (TargetIOServer* io = ioServer())
            io->closeAllFiles();
        if (option(OptionId::hideTargetLogOnSuccessfulLoad)->boolValue())
            hideWindow(qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("OutputWindow"))));
        // The attached program goes on from where it is, so the terminal is not cleared and the
        // remembered entry address is not changed.
        if (attach) {
            debugger()->attachToRunningTarget();
        } else {
            if (option(OptionId::clearDebugTerminalOnRun)->boolValue())
                clearDebugTerminal();
            // Kept for startAddress(), from which a restart runs; 0 when there is no file.
            entry = file ? file->entryPoint() : 0;
            debugger()->goFrom(entry, 0);
        }
    } catch (const HException&) {
        // Stops whatever part of the session had begun, then passes the error on to the caller.
        debugStopClicked();
        // A session that never began still leaves the debug workspace.
        if (workspace() == 2)
            endDebugSession();
        throw;
    }
    return true;
}

// Runs the program without the debugger: the target is reset, loaded and started directly. Load
// avoidance does not apply, so each run downloads. Errors go to the caller as exceptions.
bool KelvaneWindow::executeProject(ProjectElement* project)
{
    const QString path = programPath(project);
    saveAll();
    if (!buildBeforeDebug(project) || !connectRememberedTarget() || !checkTargetProcessor(project))
        return false;
    if (auto* log = qobject_cast<BuildLog*>(targetLog()))
        log->clear();
    if (option(OptionId::showTargetLogOnLoad)->boolValue())
        showTargetLog();
    // connectRememberedTarget has returned true above, so there is a target to reset.
    target->reset(true);
    // An empty path would only say " does not exist.".
    if (path.isEmpty())
        throw HException("No executable to load");
    LoadFileInterface* file = openLoadFile(path, loadFileTypeOf(path, project), project);
    Q_EMIT usingLoadFile(file);
    // The target holds another program from now on: a later start must not skip its download.
    invalidateLoadDependencyChecking();
    // Returns only if the program was written and, where verification applies, found correct.
    // Otherwise the exception keeps the start below from happening.
    downloadProgram(target, file, path);
    if (option(OptionId::clearDebugTerminalOnRun)->boolValue())
        clearDebugTerminal();
    if (option(OptionId::hideTargetLogOnSuccessfulLoad)->boolValue())
        hideWindow(qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("OutputWindow"))));
    target->goFrom(file->entryPoint(), true);
    return true;
}

// Compares the existing program file with the target as they are: nothing is saved or built first,
// and the remembered target is not connected. Without a connection the answer is simply false.
bool KelvaneWindow::verifyProject(ProjectElement* project)
{
    if (!target)
        return false;
    const QString path = programPath(project);
    LoadFileInterface* file = openLoadFile(path, loadFileTypeOf(path, project), project);
    Q_EMIT usingLoadFile(file);
    // The user asked for this check, so success is reported in a message box too.
    return verifyProgram(target, file, path, true);
}
