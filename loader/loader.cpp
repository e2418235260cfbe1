/*
 * Takes one target from selection to a running program, for C++ callers and scripts alike. A
 * target must be selected before it is connected, and download and verify need both a connection
 * and a load file. currentTarget, connectedTarget and currentLoadFile enforce this through
 * loaderFail, so their callers use the pointers untested. resetTarget and startProgram go through
 * whileRunning, which watches the run and reports simulator errors. Scripts reach the same methods
 * through callMethod, which picks them by row number.
 */
#include "loader/loader.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/base/hexception.h"
#include "targets/registers/targetregisterinterface.h"
#include "loader/loader_limits.h"
#include "loader/loaderfail.h"
#include "loader/textprogressbar.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/msp430/msp430_isa.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/hmonitor.h"
#include "targets/simulatedhmonitor.h"
#include "targets/targetfactory.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

namespace {

// The enum and the row table both grow from this list, so a row number is also a LoaderMethod
// value. A new method needs a line here and a case in callMethod. The number matches the arguments
// that case reads, such as two for SetTargetProperty.
#define LOADER_METHODS(M)                                                                                      \
    M(SetTarget, 1, Prototype)                                                                                 \
    M(GetArguments, 0, Prototype)                                                                              \
    M(ConnectTarget, 0, Prototype)                                                                             \
    M(DisconnectTarget, 0, Prototype)                                                                          \
    M(SetLoadFile, 1, Prototype)                                                                               \
    M(Download, 0, Prototype)                                                                                  \
    M(Verify, 0, Prototype)                                                                                    \
    M(ResetTarget, 0, Prototype)                                                                               \
    M(SetTargetProperty, 2, Prototype)                                                                         \
    M(GetTargetProperty, 1, Prototype)
enum class LoaderMethod { LOADER_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kLoaderMethods[] = {LOADER_METHODS(ES_METHOD_ROW)};

int terminalColumns()
{
    winsize size{};
    // The call fails when standard output is no terminal, and a terminal may report zero columns;
    // both fall through to the default width.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return loader_limits::kDefaultBarColumns;
}

QString entryName(const TargetInterfaceFactory::Entry& e) { return QString::fromLatin1(e.key ? e.key : e.className); }

// The class of a factory entry named by its class name or, failing that, its short name.
const char* targetClassNamed(const QString& name)
{
    const QByteArray text = name.toUtf8();
    const auto* factory = MSP430TargetInterfaceFactory::instance();
    // Class names are compared exactly, case included, and all of them are tried before any short
    // name. A null result means that neither matched, which checkTargetName reports.
    for (const auto& e : factory->entries())
        if (qstrcmp(e.className, text.constData()) == 0)
            return e.className;
    return factory->classNameForKey(text.constData());
}

}  // namespace

bool programAtRest(TargetInterface& target)
{
    TargetRegisterInterface* registers = target.registers();
    TargetMemoryInterface* memory = target.memory();
    if (!registers || !memory)
        return false;
    // With interrupts enabled, a jump to itself may only be waiting: a handler can still run, so
    // the program does not count as at rest.
    if (registers->value(msp430::SR) & msp430::StatusGIE)
        return false;
    return memory->readUint16(registers->value(msp430::PC)) == msp430::kJumpToItself;
}

Loader::Loader(QObject* parent) : ESQObject("Loader", parent), terminal(isatty(STDOUT_FILENO) != 0)
{
    progressBar_ = std::make_unique<TextProgressBar>(terminal ? terminalColumns() : loader_limits::kDefaultBarColumns);
}

Loader::~Loader() = default;

QString Loader::targetListing()
{
    QString text = QStringLiteral("Target interfaces:\n\n");
    // Names are padded to 22 columns, so one of 5 characters gets 17 spaces; a longer name is not
    // cut but pushes its description right.
    for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries())
        text += QStringLiteral("  ") + entryName(e).leftJustified(22) + QString::fromLatin1(e.displayName) +
                QStringLiteral("\n");
    return text;
}

void Loader::checkTargetName(const QString& name)
{
    if (!targetClassNamed(name))
        loaderFail(QStringLiteral("unknown target \"") + name + QStringLiteral("\"\n\n") + targetListing());
}

bool Loader::setTarget(const QString& name)
{
    // The name is checked before the target in hand is given up, so a mistyped name costs nothing.
    checkTargetName(name);
    const char* className = targetClassNamed(name);
    // The old target is disconnected first. Once a script context is known it is moved to retired
    // instead of deleted, because script objects may still refer to it.
    if (target_) {
        if (target_->isConnected())
            target_->disconnectTarget();
        if (targetContext)
            retired.push_back(std::move(target_));
        target_.reset();
    }
    target_.reset(MSP430TargetInterfaceFactory::instance()->createTargetInterface(className, nullptr));
    // The old target is already given up here, so a failure leaves none selected.
    if (!target_)
        loaderFail(QStringLiteral("unknown target \"") + name + QStringLiteral("\"\n\n") + targetListing());
    if (targetContext)
        target_->createScriptPrototype(targetContext);
    connect(target_.get(), qOverload<const QString&>(&TargetInterface::message), this, &Loader::message);
    return bool(connect(target_.get(), &TargetInterface::progress, this, &Loader::progress));
}

TargetInterface* Loader::currentTarget() const
{
    if (!target_)
        loaderFail(QStringLiteral("No target selected"));
    return target_.get();
}

TargetInterface* Loader::connectedTarget() const
{
    TargetInterface* t = currentTarget();
    if (!t->isConnected())
        loaderFail(QStringLiteral("Target is not connected"));
    return t;
}

LoadFileInterface* Loader::currentLoadFile() const
{
    if (!loadFile)
        loaderFail(QStringLiteral("No load file selected"));
    return loadFile.get();
}

void Loader::setLoadAddress(uint address)
{
    // The flag is separate from the value so that address 0 can be given on purpose. setLoadFile
    // reads both, so a file already loaded keeps the address it had.
    loadAddress_ = address;
    loadAddressGiven_ = true;
}

bool Loader::setLoadFile(const QString& path)
{
    loadFilePath = FilePath(path);
    // Dropped before any check, so a failed call leaves no load file rather than the previous one
    // under the new path.
    loadFile.reset();
    const QString name = QFileInfo(loadFilePath.nativePath()).fileName();
    if (!loadFilePath.exists())
        loaderFail(QStringLiteral("The file \"") + name + QStringLiteral("\" does not exist"));
    KVAXLoadFileFactory& factory = KVAXLoadFileFactory::instance();
    const std::string bytes = QFile::encodeName(loadFilePath.nativePath()).toStdString();
    // A type set in fileType wins over detection; the file is examined only when none is set.
    const std::string key = fileType.empty() ? factory.typeOfFile(bytes) : fileType;
    if (key.empty())
        loaderFail(QStringLiteral("Cannot determine type of file \"") + name + QStringLiteral("\""));
    std::unique_ptr<LoadFileInterface> file = factory.create(bytes, key);
    if (!file)
        loaderFail(QStringLiteral("Cannot load file \"") + name + QStringLiteral("\""));
    if (!file->holdsAddresses()) {
        // An image without its own addresses is kept only once it has one: downloaded without,
        // it would land at address 0.
        if (!loadAddressGiven_)
            loaderFail(QStringLiteral("no load address specified (-loadaddress option)"));
        file->setLoadAddress(loadAddress_);
    }
    // A file that holds its own addresses gets here without loadAddress_ being applied, even if
    // one was given.
    loadFile = std::move(file);
    return true;
}

bool Loader::connectTarget()
{
    TargetInterface* t = currentTarget();
    if (t->isConnected())
        loaderFail(QStringLiteral("Target already connected"));
    t->prepareConnect();
    t->connectTarget();
    return true;
}

void Loader::disconnectTarget() { connectedTarget()->disconnectTarget(); }

void Loader::download()
{
    // The connection is checked before the load file, so with both lacking the message is about
    // the target.
    TargetInterface* t = connectedTarget();
    t->download(currentLoadFile(), loadFilePath.canonicalAscii(), true);
}

bool Loader::verify()
{
    TargetInterface* t = connectedTarget();
    return t->verify(currentLoadFile(), loadFilePath.canonicalAscii());
}

bool Loader::resetTarget()
{
    TargetInterface* t = connectedTarget();
    bool ok = false;
    // whileRunning takes a function without a result, so the outcome is carried out in ok. If a
    // simulator error is found, loaderFail takes over and ok is not returned.
    whileRunning(t, [&] { ok = t->reset(false); });
    return ok;
}

uint32_t Loader::entryAddress() const
{
    // A load file is required even when the address ends up coming from the target's memory.
    LoadFileInterface* file = currentLoadFile();
    if (file->entryPointKnown())
        return file->entryPoint();
    TargetMemoryInterface* memory = currentTarget()->memory();
    // The reset vector is read from the target with its lowest bit cleared, since MSP430
    // instructions lie at even addresses: 0x4401 gives 0x4400.
    return memory ? uint32_t(memory->readUint16(msp430::kResetVector) & ~1u) : file->entryPoint();
}

void Loader::startProgram(uint32_t address)
{
    TargetInterface* t = currentTarget();
    whileRunning(t, [&] { t->goFrom(address, true); });
}

void Loader::whileRunning(TargetInterface* t, const std::function<void()>& run)
{
    // A target that runs in this thread returns only once the program stops; it lets timers fire
    // while it runs, and this one stops it when the program has come to rest.
    QTimer watch;
    QElapsedTimer running;
    auto* monitor = qobject_cast<HMonitor*>(t);
    // For a target that is not an HMonitor no watch is started, and runLimit has no effect.
    if (monitor) {
        watch.setInterval(loader_limits::kRestPollMilliseconds);
        const qint64 limit = runLimit;
        QObject::connect(&watch, &QTimer::timeout, [t, monitor, &running, limit] {
            // Inside the event loop: a look that fails is only a look that found nothing.
            try {
                // A program that already stopped is left alone. Reaching the limit stops the run
                // just as coming to rest does. Nothing may be thrown out of here, as Qt does not
                // support exceptions passing through its event loop.
                if (!monitor->hasStopped() && (programAtRest(*t) || running.elapsed() >= limit))
                    monitor->stop();
            } catch (...) {
            }
        });
        watch.start();
        running.start();
    }
    // No debugger looks on: a simulator error ends the run and the load, or it would pass as success.
    auto* simulator = qobject_cast<SimulatedHMonitor*>(t);
    if (simulator) {
        simulator->clearDebugState();
        // kNoError follows the last real kind, so the loop covers each kind before it and leaves
        // it out.
        for (int kind = 0; kind < SimulatedHMonitor::kNoError; ++kind)
            simulator->setStopOnError(simulator->errorKindName(kind), true);
    }
    // If this throws, the watch is destroyed with the frame and cannot fire on the target later.
    run();
    uint32_t where = 0;
    // lastError gives null when the run had no error. The address is padded to four digits, so
    // 0x12 is shown as (0x0012).
    if (const char* error = simulator ? simulator->lastError(&where) : nullptr)
        loaderFail(QString::fromLatin1(error) + QString::asprintf(" (0x%04x)", where));
}

void Loader::message(const QString& text)
{
    if (!quiet && verbose)
        progressBar_->message(text);
}

void Loader::progress(int done, int total, const char* task, const char* units)
{
    // Unlike messages, the bar also appears without verbose when output is a terminal; into a pipe
    // it needs verbose, and quiet silences both.
    if (!quiet && (terminal || verbose))
        progressBar_->progress(done, total, task, units);
}

// ---- scripts

ESObject* Loader::registerScriptObject(ESContext* c)
{
    ESObject* object = ESQObject::registerScriptObject(c);
    defineMethods(c, object, kLoaderMethods, "Loader");
    return object;
}

void Loader::registerTargetScriptObject(ESContext* c)
{
    // From now on setTarget gives each new target its prototype in this context and retires the
    // one it replaces.
    targetContext = c;
    currentTarget()->createScriptPrototype(c);
}

bool Loader::callMethod(ESContext* c, int row, int, ESValue* args)
{
    using M = LoaderMethod;
    ESValue result;
    switch (static_cast<M>(row)) {
    case M::SetTarget: setTarget(c->toString(args[0])); break;
    case M::GetArguments: {
        // The array is built afresh on each call, so a script that changes it leaves arguments as
        // they were.
        std::vector<ESValue> values;
        for (const QString& a : std::as_const(arguments))
            values.push_back(c->newString(a));
        result = ESValue::makeObject(c->newArray(int(values.size()), values.data()));
        break;
    }
    case M::ConnectTarget: connectTarget(); break;
    case M::DisconnectTarget: disconnectTarget(); break;
    case M::SetLoadFile: setLoadFile(c->toString(args[0])); break;
    case M::Download: download(); break;
    case M::Verify: result = ESValue::makeBoolean(verify()); break;
    case M::ResetTarget: resetTarget(); break;
    // Properties need a selected target but no connection, so a script can set them before
    // ConnectTarget.
    case M::SetTargetProperty: setScriptProperty(c, currentTarget(), c->toString(args[0]), args[1]); break;
    case M::GetTargetProperty: result = scriptProperty(c, currentTarget(), c->toString(args[0])); break;
    default: return false;
    }
    // The result replaces the first argument, so args needs room for one value even for methods
    // that take none. Methods that set no result hand back a default ESValue, and an unknown row
    // leaves args untouched.
    args[0] = result;
    return true;
}
