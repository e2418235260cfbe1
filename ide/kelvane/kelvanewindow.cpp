/*
 * Runs the life of a target connection inside the main window: connecting, wiring the target's
 * signals to the log, the debugger and the window, noticing a lost connection and taking it all
 * down again. Switches go through connectTargetInterface, which drops the present target before it
 * takes the next; a null argument just disconnects. The shared state is `target`: while it is
 * null, capabilities and path are answered from what the last connection left behind. Normal
 * disconnects and failed connects both end in releaseTargetInterface, which undoes the wiring.
 * Scripts reach the target through a guard object, so they can outlast the connection.
 */
#include "ide/kelvane/kelvanewindow.h"

#include <QDebug>
#include <QFileInfo>
#include <QMenu>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "core/widgets/messagebox.h"
#include "core/widgets/messageboxes.h"
#include "debugger/kvaxdebugger.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/installdir.h"
#include "ide/app/mainhosts.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/frame/panes/javascriptconsole.h"
#include "ide/options/smallwidgets.h"
#include "ide/product/kelvaneprojectwindow.h"
#include "ide/targetsui/targetwindow.h"
#include "ide/projectui/memorymapedit.h"
#include "objformat/services/kvax_loadfile.h"

namespace {

// Set by the constructor and cleared by the destructor, so instance() is null outside the window's
// life.
KelvaneWindow* theWindow = nullptr;

}  // namespace

// ---- The script guard

TargetScriptGuard::TargetScriptGuard(TargetInterface* target) : ESClass("TargetInterface"), target(target) {}

// Builds the target's script prototype and redirects its method objects here, so that script calls
// arrive at call() below. With no target left, the context gets no prototype.
void TargetScriptGuard::install(ESContext* context)
{
    if (!target)
        return;
    ESObject* prototype = target->createScriptPrototype(context);
    // The target's methods name the target as their class: they are turned to this guard.
    ESClass* own = target.data();
    for (uint32_t i = 0; prototype && i < prototype->propertyCount; ++i) {
        ESProperty& p = prototype->properties[i];
        // Only function objects whose class is the target itself are redirected; properties that
        // belong to other classes keep theirs.
        if (p.name && p.value.type == ESType::Object && p.value.object && p.value.object->cls == own)
            p.value.object->cls = this;
    }
}

// Script objects can be held longer than the connection. Since they point at this guard, a late
// call ends in a script error and not in a call through a dead target; throwError must not return
// here, because the next statement uses target.
void TargetScriptGuard::call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args)
{
    if (!target)
        c->throwError(ESErrorKind::Error, QStringLiteral("The target of this script object is no longer connected"));
    target->call(c, f, thisObject, n, args);
}

// ---- Construction

KelvaneWindow::KelvaneWindow(ProductSystems& product) : VarnelWindow(product)
{
    theWindow = this;
    registerLoadFileTypes();
    const QString installation = ideInstallationDirectory();
    macroExpander.setMacro(QStringLiteral("VarnelDir"), installation);
    macroExpander.setMacro(QStringLiteral("TargetsDir"), installation + QStringLiteral("/targets"));
    macroExpander.setMacro(QStringLiteral("SamplesDir"), installation + QStringLiteral("/samples"));
    macroExpander.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
    createTargetControls();
    // Wired once here; the timer is started by a successful connect to a target that asks for
    // polling, and stopped on release.
    connect(&pollTimer, &QTimer::timeout, this, &KelvaneWindow::pollExternalDisconnection);
}

KelvaneWindow::~KelvaneWindow()
{
    pollTimer.stop();
    // The workspace pointer is global, so it is cleared only while it still refers to this
    // window's maps.
    if (memoryMapWorkspace() == memoryMaps.get())
        setMemoryMapWorkspace(nullptr);
    // The tree may outlive the window for a moment: its target reports nothing here any more.
    if (target)
        QObject::disconnect(target, nullptr, this, nullptr);
    if (theWindow == this)
        theWindow = nullptr;
}

KelvaneWindow* KelvaneWindow::instance() { return theWindow; }

QWidget* KelvaneWindow::createProjectWindow()
{
    auto* window = new KelvaneProjectWindow(this);
    setProjectWindow(window);
    return window;
}

void KelvaneWindow::connectActions()
{
    VarnelWindow::connectActions();
    // With no target yet, this puts the window in its disconnected state: the pane's label, the
    // hidden cycle counter and the refreshed debug views.
    connectTargetInterface(nullptr, true);
    if (auto* label = qobject_cast<VarnelLabel*>(statusPane(TargetPane))) {
        connect(label, &VarnelLabel::contextMenuRequested, this, &KelvaneWindow::targetContextMenuRequested);
        connect(label, &VarnelLabel::doubleClicked, this, [this] {
            if (QAction* show = commands()->ShowTargetsWindow)
                show->trigger();
        });
    }
    connectTargetControls();
}

TargetWindow* KelvaneWindow::targetsWindow() const
{
    return qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
}

// ---- Capabilities and the remembered target

bool KelvaneWindow::isTargetConnected() { return target && target->isConnected(); }

// True if at least one of the given bits is set. Without a target the answer comes from the last
// connected one, so it does not mean that a target is there now.
bool KelvaneWindow::can(TargetInterface::Capability bit)
{
    const uint word = target ? uint(target->capabilities()) : rememberedCapabilities;
    return (word & uint(bit)) != 0;
}

// Needs a live target and the whole mask, unlike can(). For a mask of binary 11 and capabilities
// of 01, can() would say true and this comparison false.
bool KelvaneWindow::targetCanAccessMemory()
{
    return target && (target->capabilities() & TargetInterface::CanAccessMemory) == TargetInterface::CanAccessMemory;
}

bool KelvaneWindow::targetCanReset() { return target && (target->capabilities() & TargetInterface::CanReset) != 0; }

QString KelvaneWindow::autoConnectTarget() const
{
    return target ? ObjectTree::objectPath(target) : rememberedPath;
}

uint KelvaneWindow::autoConnectCapabilities() const
{
    return target ? uint(target->capabilities()) : rememberedCapabilities;
}

// ---- Connecting

void KelvaneWindow::connectTargetInterface(TargetInterface* newTarget, bool promptOnError)
{
    cycleBase = 0;
    cyclePaused = 0;
    createIOServer();
    // The console's next context is built with the new target.
    if (auto* console = qobject_cast<JavaScriptConsoleWindow*>(GuiRegistry::find(QStringLiteral("JavaScriptConsoleWindow"))))
        console->deleteContext();
    // The confirmation and the disconnect below can run event loops in which the new target is
    // destroyed. The pointer then turns null and the call ends as a plain disconnect.
    const QPointer<TargetInterface> wanted(newTarget);
    try {
        invalidateLoadDependencyChecking();
        if (target) {
            // The flag also chooses how a session ends: with it the user is asked and may refuse,
            // which leaves the present target in place; without it the session is stopped
            // silently.
            if (promptOnError) {
                if (!confirmStopDebugging())
                    return;
            } else {
                try {
                    // The base class version is called on purpose: this class's override may
                    // itself call connectTargetInterface, which would re-enter this switch.
                    if (debugging())
                        VarnelWindow::debugStopClicked();
                } catch (const HException&) {
                    // A session that cannot end quietly does not stop the switch.
                }
            }
            // May find nothing to do, as stopping the session above can already have disconnected
            // the target when the auto-disconnect option is on.
            disconnectTargetInterface();
        }
        if (wanted) {
            target = wanted;
            auto* log = qobject_cast<BuildLog*>(targetLog());
            // The signals are connected before the connection is attempted, so that progress,
            // messages and errors from the attempt itself are already shown and logged.
            connect(target, &TargetInterface::progress, this, &VarnelWindow::displayProgress);
            if (auto* d = qobject_cast<KVAXDebugger*>(debugger()))
                connect(target, &TargetInterface::stateChanged, d, &KVAXDebugger::targetStateChanged);
            connect(target, &TargetInterface::stateChanged, this, &KelvaneWindow::targetStateChanged);
            if (log) {
                connect(target, qOverload<const QString&>(&TargetInterface::message), log,
                        qOverload<const QString&>(&BuildLog::addMessage));
                connect(target, &TargetInterface::beginGroup, log, &BuildLog::beginGroup);
                connect(target, &TargetInterface::endGroup, log, qOverload<const QString&>(&BuildLog::endGroup));
                connect(target, qOverload<const QString&, int>(&TargetInterface::message), log,
                        qOverload<const QString&, int>(&BuildLog::addMessage));
            }
            connect(target, &TargetInterface::error, this, &KelvaneWindow::showTargetError);
            connect(this, &KelvaneWindow::raiseInterrupt, target, &TargetInterface::raiseInterrupt);
            try {
                target->prepareConnect();
                target->connectTarget();
                enableTargetControls();
                if (target->pollsForDisconnection())
                    pollTimer.start(1000);
                // Added only once the connection stands, so the last guard belongs to the current
                // target whenever one is connected.
                guards.push_back(std::make_unique<TargetScriptGuard>(target));
                const QString connected = QStringLiteral("Connected target interface \"%1\"").arg(target->objectName());
                // The message log keeps the connection with the build outcomes, for a look back at a session.
                qInfo().noquote() << QStringLiteral("kelvane: target: ") + connected;
                Q_EMIT message(connected);
            } catch (const HException&) {
                // Undoes the wiring made above, then passes the error on to the outer handler,
                // which decides whether to show it.
                disconnectTargetInterface();
                throw;
            }
        }
    } catch (const HException& e) {
        // An exception with an empty message ends the attempt without a dialog, even when
        // prompting is on.
        if (promptOnError && !e.message.empty())
            displayError(QString::fromStdString(e.message));
        // A target that is not connected is not kept either.
        if (target)
            releaseTargetInterface();
    }
    auto* label = qobject_cast<TextIconLabel*>(statusPane(TargetPane));
    TargetWindow* targets = targetsWindow();
    if (targets) {
        targets->ensureTargetInterfaceVisible(target);
        targets->refresh();
    }
    // Success, failure and plain disconnect all meet here, and `target` alone tells them apart. A
    // target "Sim" without a device id is shown as " Sim ", with device "X" as " X on Sim ".
    if (target) {
        const QString device = target->connectedDeviceId();
        const QString text = device.isEmpty() ? QStringLiteral(" %1 ").arg(target->objectName())
                                              : QStringLiteral(" %1 on %2 ").arg(device, target->objectName());
        if (label)
            label->setText(0, text);
        // Not cleared in the other branch, so after a disconnect autoConnectTarget() still names
        // the last target that connected.
        rememberedPath = ObjectTree::objectPath(target);
        rememberedCapabilities = uint(target->capabilities());
    } else {
        if (label)
            label->setText(0, QStringLiteral(" Disconnected "));
        if (QLabel* cycles = statusPane(CycleCounterPane))
            cycles->hide();
    }
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->loadFromDebugger();
    refreshDebugState();
    // What the windows show of the target (memory, the EEM's registers) is the new target's.
    emit_invalidateDisplayWindows();
    emit_invalidateMemoryWindows();
}

void KelvaneWindow::disconnectTargetInterface()
{
    if (!target)
        return;
    // Releases on every way out, also when disconnectTarget throws, so `target` is null once this
    // method has ended. Being a destructor, it runs after the message below, which still needs the
    // target's name.
    struct Release {
        KelvaneWindow* w;
        ~Release() { w->releaseTargetInterface(); }
    } release{this};
    if (target->isConnected()) {
        // Otherwise a state change to Disconnected would reach targetStateChanged and start a
        // second disconnect inside this one. The earlier blocking state is restored on both paths,
        // because the target object lives on after the connection.
        const bool blocked = target->blockSignals(true);
        try {
            target->disconnectTarget();
        } catch (...) {
            target->blockSignals(blocked);
            throw;
        }
        target->blockSignals(blocked);
        Q_EMIT message(QStringLiteral("Disconnected target interface \"%1\"").arg(target->objectName()));
    }
}

void KelvaneWindow::releaseTargetInterface()
{
    if (target) {
        // Mirrors the connections made in connectTargetInterface, by receiver: window, debugger
        // and log, with raiseInterrupt running the other way. A new receiver there needs its
        // disconnect here, or it goes on hearing the old target and is connected twice after a
        // reconnect.
        QObject::disconnect(target, nullptr, this, nullptr);
        QObject::disconnect(this, &KelvaneWindow::raiseInterrupt, target, nullptr);
        if (QObject* d = debugger())
            QObject::disconnect(target, nullptr, d, nullptr);
        if (QWidget* log = targetLog())
            QObject::disconnect(target, nullptr, log, nullptr);
    }
    // The guard is released but not removed, since script objects may still hold it as their
    // class.
    if (!guards.empty())
        guards.back()->release();
    releaseTargetControls();
    if (QLabel* cycles = statusPane(CycleCounterPane))
        cycles->hide();
    pollTimer.stop();
    // Last, because the steps above still use the pointer. This forgets the target and does not
    // delete it.
    target.clear();
}

void KelvaneWindow::invalidateLoadDependencyChecking()
{
    // Forgets what was last downloaded, so that a record made with one target is not taken as true
    // for the next.
    downloadedPath = FilePath();
    downloadedTime = QDateTime();
}

// ---- The target's reports

void KelvaneWindow::targetStateChanged(const TargetInterface::TargetState& state)
{
    if (!target)
        return;
    refreshCycleCounter(true);
    if (state == TargetInterface::Disconnected) {
        connectTargetInterface(nullptr, true);
        if (TargetWindow* targets = targetsWindow())
            targets->refresh();
    }
}

void KelvaneWindow::pollExternalDisconnection()
{
    // The query or the switch below may run the event loop, where the timer can fire again; the
    // flag makes such a nested tick return at once.
    if (polling || !target)
        return;
    polling = true;
    bool lost = false;
    try {
        lost = !target->isConnected();
    } catch (const HException&) {
        // A target that cannot even be asked counts as lost.
        lost = true;
    }
    if (lost) {
        // No prompting: the connection is already gone, so a running session is ended without a
        // question and the loss is reported in the log.
        connectTargetInterface(nullptr, false);
        showTargetLog();
        if (auto* log = qobject_cast<BuildLog*>(targetLog()))
            log->addError(QStringLiteral("Target connection has been lost"));
    }
    polling = false;
}

void KelvaneWindow::targetErrorOccurred(const char* text)
{
    if (!debugging())
        return;
    const QString shown = QString::fromLocal8Bit(text);
    // Asked for before the modal box, which would otherwise hold the stop back until the user
    // answers it.
    if (SymbolicDebuggerInterface* d = debugger())
        d->stop();
    Q_EMIT message(shown);
    showMessageBox(this, QMessageBox::Critical, QStringLiteral("Kelvane"), QStringLiteral("Target error: %1").arg(shown));
}

void KelvaneWindow::targetDebugBreakOccurred()
{
    if (debugging())
        if (SymbolicDebuggerInterface* d = debugger())
            d->stop();
}

void KelvaneWindow::targetExitOccurred(int)
{
    // Goes through this class's own stop, so the target may also be disconnected when the
    // auto-disconnect option is set.
    if (debugging())
        debugStopClicked();
}

void KelvaneWindow::showTargetError(const QString& text)
{
    if (auto* log = qobject_cast<BuildLog*>(targetLog()))
        log->addError(text);
    displayError(text);
}

// The quieter counterpart of showTargetError: it brings the log forward and adds the error there,
// without calling displayError.
void KelvaneWindow::logTargetError(const QString& text)
{
    showTargetLog();
    if (auto* log = qobject_cast<BuildLog*>(targetLog()))
        log->addError(text);
}

void KelvaneWindow::targetContextMenuRequested(const QPoint& point)
{
    TargetWindow* targets = targetsWindow();
    QMenu* menu = targets ? targets->targetMenu() : nullptr;
    if (!menu)
        return;
    targets->runMenuAboutToShow();
    // The menu's keys belong to the menu bar's copy: the pop-up shows none.
    QHash<QAction*, QList<QKeySequence>> keys;
    for (QAction* a : menu->actions()) {
        keys.insert(a, a->shortcuts());
        a->setShortcuts({});
    }
    menu->exec(point);
    // Actions can vanish while the menu is open, so each stored pointer is first looked up in the
    // menu by address and used only if it is still there.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (menu->actions().contains(it.key()))
            it.key()->setShortcuts(it.value());
}

// ---- The debug session

bool KelvaneWindow::confirmStopDebugging()
{
    // True means that the caller may go on: there was no session, or the user agreed and the stop
    // has been carried out.
    if (!debugging())
        return true;
    const int answer = VarnelMessageBox::warning(
        this, QStringLiteral("Stop Debugging?"),
        QStringLiteral("This operation will stop the debugger.\n\nDo you want to stop the debugger?"),
        int(VarnelMessageBox::Yes) | VarnelMessageBox::Default | VarnelMessageBox::SuppressedAnswer, int(VarnelMessageBox::No) | VarnelMessageBox::Escape, 0,
        option(OptionId::buildInhibitDebuggerStopDialog));
    // Only the low byte is compared with the button, so flag bits above it do not turn a Yes into
    // a refusal.
    if ((answer & 0xFF) != VarnelMessageBox::Yes)
        return false;
    debugStopClicked();
    return true;
}

void KelvaneWindow::debugStopClicked()
{
    VarnelWindow::debugStopClicked();
    // The session has been ended by the base class first, so the switch has no session left to
    // stop.
    if (option(OptionId::targetAutoDisconnect)->boolValue())
        connectTargetInterface(nullptr, false);
}

void KelvaneWindow::debugRestartClicked()
{
    SymbolicDebuggerInterface* d = debugger();
    if (!d)
        return;
    if (debugSession().state() == ActivityState::Stopped)
        setDebugState(ActivityState::Running);
    else
        d->stop();
    // The reset comes before goFrom, so that the program starts on a target that has already been
    // reset.
    if (option(OptionId::debuggerRestartResetsTarget)->boolValue() && target)
        target->reset(true);
    d->goFrom(entry, 0);
}

// ---- Scripts, settings and the exit check

void KelvaneWindow::installScriptClasses(ESContext* context)
{
    VarnelWindow::installScriptClasses(context);
    if (target && !guards.empty())
        guards.back()->install(context);
}

bool KelvaneWindow::canExit(const QString& caption)
{
    // The order matters: the session is settled first, then the base class may still refuse, and
    // the target is disconnected only when both agree. The later call has no session left to ask
    // about.
    if (!confirmStopDebugging() || !VarnelWindow::canExit(caption))
        return false;
    connectTargetInterface(nullptr, true);
    return true;
}

void KelvaneWindow::saveSettings()
{
    VarnelWindow::saveSettings();
    if (TargetWindow* targets = targetsWindow()) {
        try {
            targets->save(true);
        } catch (const HException& e) {
            // Shown here and not passed on, so a definition file that cannot be written does not
            // interrupt the caller.
            displayError(QString::fromStdString(e.message));
        }
    }
}

void KelvaneWindow::settingChanged(const QString& key)
{
    VarnelWindow::settingChanged(key);
    // A new definition path makes the targets window load from it at once; a failed load is
    // displayed and goes no further.
    if (key == QLatin1String("Target/Definition File Path"))
        if (TargetWindow* targets = targetsWindow()) {
            try {
                targets->load();
            } catch (const HException& e) {
                displayError(QString::fromStdString(e.message));
            }
        }
}

void KelvaneWindow::editorSaved(Edit* edit)
{
    VarnelWindow::editorSaved(edit);
    TargetWindow* targets = targetsWindow();
    if (!targets || !edit)
        return;
    const QString definitions = TargetWindow::targetDefinitionFilePath(targetHost());
    // Compared as file locations and not as strings, so that a different spelling of the same path
    // still matches. Saving the definition file in an editor thus reloads the targets window.
    if (QFileInfo(edit->fileName().nativePath()) == QFileInfo(definitions)) {
        try {
            targets->load();
        } catch (const HException& e) {
            displayError(QString::fromStdString(e.message));
        }
    }
}
