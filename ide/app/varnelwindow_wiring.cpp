// The command wiring: where each command of the table goes (wiring.def), the links between the
// panes, the insert-macro commands and the keystroke recording.
#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

#include "ide/projectui/projectwindow.h"
#include "ide/scc/scshowstatuswindow.h"
#include "ide/actions/actions.h"
#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/buildui/buildlog.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/app/varnelwindow.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/windowaction.h"
#include "ide/options/proxyaction.h"
#include "ide/options/smallwidgets.h"

namespace {

// resolveWiring() treats Slot and Toggle alike, both as methods of the main window; whether the
// checked state is passed on depends on the method's parameter, see invokeRow(). Pane looks the
// receiver up in the registry, and Proxy creates a ProxyAction instead of looking up a method.
enum class WireKind { Slot, Toggle, Proxy, Pane };

struct Row {
    ActionId command;
    WireKind kind;
    const char* window;  // registry name of a pane's window
    // Signature with its parameter list. It is normalised before the lookup, except for a Proxy
    // row, where the ProxyAction receives it as written.
    const char* slot;
};

// Each line of wiring.def expands to one initialiser through the macros below, which fill in the
// kind and a null window for all but the pane rows. The command is pasted after ActionId::, so a
// misspelt one fails to compile, while a misspelt slot shows up at run time in resolveWiring().
const Row kRows[] = {
#define KV_WIRE_SLOT(command, slot) {ActionId::command, WireKind::Slot, nullptr, slot},
#define KV_WIRE_TOGGLE(command, slot) {ActionId::command, WireKind::Toggle, nullptr, slot},
#define KV_WIRE_PROXY(command, slot) {ActionId::command, WireKind::Proxy, nullptr, slot},
#define KV_WIRE_PANE(command, window, slot) {ActionId::command, WireKind::Pane, window, slot},
#include "ide/app/wiring.def"
#undef KV_WIRE_SLOT
#undef KV_WIRE_TOGGLE
#undef KV_WIRE_PROXY
#undef KV_WIRE_PANE
};

// Signal-to-slot links between the windows; "main" is the main window, other names are registry
// names.
struct Link {
    const char* sender;
    // Written without the SIGNAL() and SLOT() macros; linkPanes() adds the code digits that those
    // would put in front.
    const char* signal;
    const char* receiver;
    const char* slot;
};

// The signatures are plain text, checked when linkPanes() runs. A slot may take fewer arguments
// than its signal sends: activeProjectChanged(ProjectElement*) drives invalidate() with the
// argument dropped.
const Link kLinks[] = {
    {"clipboardRingWindow", "pasteText(QString)", "main", "pasteText(QString)"},
    {"HelpSystem", "helpSelectionChanged(QString,QStringList)", "main", "showHelpURL(QString,QStringList)"},
    {"HelpSystem", "pdfPageSelected(QString,int)", "main", "showPDFPage(QString,int)"},
    {"HelpSystem", "pdfDestSelected(QString,QString)", "main", "showPDFDest(QString,QString)"},
    {"ProjectWindow", "activeProjectChanged(ProjectElement*)", "SymbolsWindow", "invalidate()"},
    {"BuildConfigurationComboBox", "textActivated(QString)", "SymbolsWindow", "update()"},
    {"BookmarksWindow", "locateResult(DiagnosticData)", "main", "locateOutputLogResult(DiagnosticData)"},
    {"BookmarksWindow", "message(QString)", "main", "showMessage(QString)"},
    {"main", "fileLinesChanged(Path,int,int)", "BreakpointsWindow", "editorLinesChanged(Path,int,int)"},
    {"main", "fileLinesChanged(Path,int,int)", "BookmarksWindow", "editorLinesChanged(Path,int,int)"},
    {"main", "fileLinesChanged(Path,int,int)", "Watch1Window", "editorLinesChanged(Path,int,int)"},
    {"main", "fileLinesChanged(Path,int,int)", "Watch2Window", "editorLinesChanged(Path,int,int)"},
    {"main", "fileLinesChanged(Path,int,int)", "Watch3Window", "editorLinesChanged(Path,int,int)"},
    {"main", "fileLinesChanged(Path,int,int)", "Watch4Window", "editorLinesChanged(Path,int,int)"},
    {"ProjectWindow", "activeProjectChanged(ProjectElement*)", "main", "activeProjectChanged(ProjectElement*)"},
    {"ProjectWindow", "activeProjectChanged(ProjectElement*)", "SourceNavigator", "invalidate()"},
    {"BuildConfigurationComboBox", "textActivated(QString)", "ProjectWindow", "activeConfigurationChanged(QString)"},
    {"BuildActiveProjectComboBox", "textActivated(QString)", "ProjectWindow", "setActiveProject(QString)"},
    {"main", "stoppingDebugger()", "ScriptSystem", "requestStop()"},
    {"main", "stoppingDebugger()", "AutosWindow", "reset()"},
    {"ProjectWindow", "message(QString)", "varnel-window-status-bar", "showMessage(QString)"},
    {"Debugger", "onBreakpoint()", "main", "breakpointHit()"},
    {"Debugger", "onThrow(const char*,const char*,bool&)", "main", "exceptionThrown(const char*,const char*,bool&)"},
    {"Debugger", "debugMessage(const char*)", "main", "debugMessage(const char*)"},
    {"Debugger", "packageloaded(const char*)", "main", "packageLoaded(const char*)"},
    {"Debugger", "packagedeleted(const char*)", "main", "packageDeleted(const char*)"},
    {"Debugger", "onConnect()", "main", "emit_invalidateDisplayWindows()"},
    {"Debugger", "onDisconnect()", "main", "emit_invalidateDisplayWindows()"},
    {"Debugger", "onExit()", "main", "debugStopClicked()"},
};

// The insert-macro commands: name, text, whether a cast, the second key of the Ctrl+Q chord.
struct InsertMacro {
    const char* name;
    const char* text;
    bool cast;
    QKeyCombination key;
};

// All rows share Ctrl+Q as first key, so the second keys must differ from each other and from the
// Tab of the hard-tab command: Qt treats a sequence held by two enabled actions as ambiguous and
// triggers neither.
const InsertMacro kInsertMacros[] = {
    {"EditDeclareCastChar", "char", true, Qt::CTRL | Qt::Key_C},
    {"EditDeclareCastShort", "short", true, Qt::CTRL | Qt::Key_S},
    {"EditDeclareCastInt", "int", true, Qt::CTRL | Qt::Key_I},
    {"EditDeclareCastUnsigned", "unsigned", true, Qt::CTRL | Qt::Key_U},
    {"EditDeclareCastLong", "long", true, Qt::CTRL | Qt::Key_L},
    {"EditDeclareCastVoid", "void", true, Qt::CTRL | Qt::Key_V},
    {"EditDeclareVolatile", "volatile", false, Qt::CTRL | Qt::Key_O},
    {"EditDeclareConst", "const", false, Qt::CTRL | Qt::Key_K},
    {"EditDeclareExtern", "extern", false, Qt::CTRL | Qt::Key_X},
};

// Commands of the table that no window of this IDE carries out: disabled from the start, so that
// their keys are visibly dead.
const ActionId kUnserved[] = {
    ActionId::ProjectLoadAndInstall, ActionId::ViewExceptions,    ActionId::ShowDiskExplorer,
    ActionId::EditCutToNewDocument,  ActionId::EditCopyToNewDocument, ActionId::ShowPropertyPages,
    ActionId::SolutionImport,        ActionId::ToolImportImage,   ActionId::ShowBoardSimulatorWindow,
};

// The main window is matched by the word "main" and not through the registry. The result can be
// null for a name that is not registered, which linkPanes() checks.
QObject* findNamed(QObject* main, const char* name)
{
    if (qstrcmp(name, "main") == 0)
        return main;
    return GuiRegistry::find(QString::fromLatin1(name));
}

}  // namespace

// The text to insert travels in the action's menuTextArgument, so one handler serves all the casts
// and another all the plain insertions, the tab included.
void VarnelWindow::createInsertMacros()
{
    for (const InsertMacro& m : kInsertMacros) {
        const QString text = QString::fromLatin1(m.text);
        // Gives, for example, Declare Or Cast To "char" for a cast and Insert "const" for a plain
        // insertion.
        const QString label = (m.cast ? QStringLiteral("Declare Or Cast To \"") : QStringLiteral("Insert \"")) + text +
                              QLatin1Char('"');
        auto* action = new VarnelAction(label, label, QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_Q), m.key), this, m.name);
        if (m.cast) {
            action->setStatusTip(QStringLiteral("Insert \"%1\" at the cursor position if no selection, or parenthesize "
                                                "selection and prefix that with \"(%1)\".")
                                     .arg(text));
            // The bare type name, since the editor's cast() makes the surrounding text; the other
            // branch appends a space, so "const" is inserted as "const " and typing can go on
            // after it.
            action->setMenuTextArgument(text);
            connect(action, &VarnelAction::activated, this, &VarnelWindow::insertCastMacroActivated);
        } else {
            action->setStatusTip(QStringLiteral("Insert \"%1\" at the cursor position.").arg(text));
            action->setMenuTextArgument(text + QLatin1Char(' '));
            connect(action, &VarnelAction::activated, this, &VarnelWindow::insertMacroActivated);
        }
    }
    // Made outside the table because its text is a lone tab, without the space that the loop
    // appends, and the second key of its chord is Tab without Ctrl.
    auto* tab = new VarnelAction(QStringLiteral("Insert Hard Tab"), QStringLiteral("Insert Hard &Tab"),
                                 QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_Q), QKeyCombination(Qt::Key_Tab)), this, "EditInsertHardTab");
    tab->setStatusTip(QStringLiteral("Insert a hard tab at the cursor position."));
    tab->setMenuTextArgument(QStringLiteral("\t"));
    connect(tab, &VarnelAction::activated, this, &VarnelWindow::insertMacroActivated);
}

void VarnelWindow::insertMacroActivated()
{
    // sender() names the action just while a signal is being delivered. Called directly, this slot
    // finds no command and does nothing; the same holds for the cast handler below.
    auto* command = qobject_cast<VarnelAction*>(sender());
    CodeEdit* editor = activeCodeEdit(true);
    if (command && editor)
        editor->insertAtCaret(command->menuTextArgument());
}

void VarnelWindow::insertCastMacroActivated()
{
    auto* command = qobject_cast<VarnelAction*>(sender());
    CodeEdit* editor = activeCodeEdit(true);
    if (command && editor)
        editor->cast(command->menuTextArgument());
}

void VarnelWindow::connectActions()
{
    // The drop-down menus of the tool bars, filled from the layout file's definitions.
    const std::pair<const char*, DropdownAction*> dropdowns[] = {
        {"NewMenu", newFileDropdown},     {"OpenMenu", openFileDropdown}, {"PasteMenu", pasteDropdown},
        {"DebugWindowsMenu", debugDropdown}, {"VarnelWindowMenu", nullptr}, {"WebBrowserTextSizeMenu", textSizeDropdown},
    };
    // A null entry stands for a button reached through the registry instead of a member:
    // "VarnelWindowMenu" goes to the object registered as "VarnelWindowDropdown".
    for (const auto& [name, dropdown] : dropdowns) {
        auto* menu = new VarnelPopupMenu(this, name);
        GuiRegistry::registerObject(menu, QString::fromLatin1(name));
        // Without a builder the menu stays unfilled but is still registered and attached to its
        // button.
        if (GUIBuilder* builder = guiBuilder())
            builder->populate(menu, QString::fromLatin1(name));
        DropdownAction* owner =
            dropdown ? dropdown : qobject_cast<DropdownAction*>(GuiRegistry::find(QStringLiteral("VarnelWindowDropdown")));
        if (owner)
            owner->setPopup(menu);
    }
    // This local variable hides the member of the same name, which linkPanes() uses. If either
    // object is not registered, or has another type, the button is left without this link.
    if (auto* explorer = qobject_cast<QWidget*>(GuiRegistry::find(QStringLiteral("ProjectWindow"))))
        if (auto* dropdown = qobject_cast<DropdownAction*>(GuiRegistry::find(QStringLiteral("VarnelWindowDropdown")))) {
            auto* focusExplorer = new WindowAction(this, explorer);
            connect(dropdown, &QAction::triggered, focusExplorer, &WindowAction::focus);
        }

    if (auto* output = qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow")))) {
        if (buildLog) {
            addOutputLogWithStatus(buildLog, QStringLiteral("&Build Log"));
            // The pane is addressed by its title, so the text must be the same as in the call
            // above, ampersand included.
            output->showPane(QStringLiteral("&Build Log"));
        }
        appendTargetLog(QString());
    }
    // A missing pane makes the cast yield null, and the double click then goes unconnected without
    // a warning.
    if (auto* counts = qobject_cast<VarnelLabel*>(statusPane(BuildPane)))
        connect(counts, &VarnelLabel::doubleClicked, this, &VarnelWindow::showBuildLog);

    // Has to come first: it fills proxies and wired, which invokeRow() needs to carry out a
    // command, and it clears the list of refused connections, to which linkPanes() appends. Run
    // after linkPanes(), it would discard that method's entries.
    resolveWiring();
    connectCommands(*table, *this, this);
    linkPanes();
    for (ActionId command : kUnserved)
        table->action(command)->setEnabled(false);
}

// Tells whether anything would react to the command. Commands of another class, and those with a
// proxy or a resolved row, count as heard; for the rest the signal connections are counted and the
// ones that exist for every action are subtracted.
bool VarnelWindow::commandIsHeard(ActionId command) const
{
    const int id = static_cast<int>(command);
    if (Actions::actionClass(command) != ActionClass::Varnel || proxies.contains(id) || wired.contains(id))
        return true;
    const VarnelAction* a = table->action(command);
    // Every menu and menu bar that shows the action listens to its trigger, as its group does; the
    // action relays its own trigger as activated(), which the command connector hears (its toggles
    // outside a group through toggled()).
    int shown = 0;
    // Each cast result counts as 0 or 1, so an object adds at most one.
    for (QObject* o : a->associatedObjects())
        shown += qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o);
    const bool toggle = a->isCheckable() && !a->actionGroup();
    // The fixed 1 is the action's own relay to activated(). An ungrouped action shown in two menus
    // has 3 connections with no real listener, and 3 - 1 - 2 - 0 = 0; one handler more makes it 1.
    const int triggered = a->connectionCount(SIGNAL(triggered(bool))) - 1 - shown - (a->actionGroup() ? 1 : 0);
    // The connector's link is subtracted from activated() here, or from toggled() below for a
    // checkable action without a group. The result is right only once connectCommands() has made
    // those links: before that, a single real listener on activated() would give 1 - 1 = 0 and go
    // unnoticed.
    const int activated = a->connectionCount(SIGNAL(activated())) - (toggle ? 0 : 1);
    const int toggled = a->connectionCount(SIGNAL(toggled(bool))) - (toggle ? 1 : 0);
    return triggered > 0 || activated > 0 || toggled > 0;
}

// Turns the rows into receivers and method indices once, so that invokeRow() needs no lookup by
// name. A row that cannot be resolved is logged, noted in refused and skipped, and the others
// still work.
void VarnelWindow::resolveWiring()
{
    refused.clear();
    for (const Row& row : kRows) {
        const int id = static_cast<int>(row.command);
        if (row.kind == WireKind::Proxy) {
            // An existing proxy is kept, so the first row for a command wins here, whereas a later
            // row replaces the earlier entry in wired.
            if (!proxies.contains(id))
                proxies.insert(id, new ProxyAction(this, row.slot));
            continue;
        }
        // The pane's window must be registered before this runs; it is not looked up again later.
        QObject* receiver = row.kind == WireKind::Pane ? GuiRegistry::find(QString::fromLatin1(row.window)) : this;
        // indexOfMethod() compares text exactly, so "f( const QString & )" has to become
        // "f(QString)" first.
        const QByteArray slot = QMetaObject::normalizedSignature(row.slot);
        // A missing receiver and an unknown method both end as -1 and share the report below.
        const int index = receiver ? receiver->metaObject()->indexOfMethod(slot.constData()) : -1;
        if (index < 0) {
            const QString what = QString::fromLatin1(Actions::name(row.command)) + QStringLiteral(" to ") +
                                 (row.window ? QString::fromLatin1(row.window) + QLatin1Char(' ') : QString()) +
                                 QString::fromLatin1(row.slot);
            qWarning().noquote() << QStringLiteral("VarnelWindow::connectActions(): cannot connect ") + what;
            refused << what;
            continue;
        }
        wired.insert(id, Target{receiver, receiver->metaObject()->method(index)});
        // Toggles bound to a setting reach nobody through the connector: they are heard here.
        if (Actions::actionClass(row.command) == ActionClass::Property)
            connect(table->action(row.command), &QAction::toggled, this,
                    [this, command = row.command](bool on) { invokeRow(command, true, on); });
    }
}

void VarnelWindow::linkPanes()
{
    for (const Link& link : kLinks) {
        QObject* from = findNamed(this, link.sender);
        QObject* to = findNamed(this, link.receiver);
        // Qt's string-based connect() expects the digit that SIGNAL() puts before a signature, 2,
        // and for a slot the 1 of SLOT(): "2pasteText(QString)" and "1pasteText(QString)".
        const QByteArray signal = QByteArray("2") + QMetaObject::normalizedSignature(link.signal);
        const QByteArray slot = QByteArray("1") + QMetaObject::normalizedSignature(link.slot);
        // The null tests come first, so connect() is tried only with both ends present; its own
        // failure, such as an unknown signature, is reported in the same way.
        if (!from || !to || !QObject::connect(from, signal.constData(), to, slot.constData())) {
            const QString what = QString::fromLatin1(link.sender) + QLatin1Char(' ') + QString::fromLatin1(link.signal) +
                                 QStringLiteral(" to ") + QString::fromLatin1(link.receiver) + QLatin1Char(' ') +
                                 QString::fromLatin1(link.slot);
            qWarning().noquote() << QStringLiteral("VarnelWindow::connectActions(): cannot connect ") + what;
            refused << what;
        }
    }
    // The Source Control Status window lists the explorer's items.
    if (auto* status = qobject_cast<SCShowStatusWindow*>(findNamed(this, "SCStatusWindow")); status && explorer)
        status->setExplorer(explorer->sourceControlExplorer());
}

// Carries out a command through its proxy or its resolved row. False means that it has neither,
// that its receiver is gone, or that the call could not be made.
bool VarnelWindow::invokeRow(ActionId command, bool hasArgument, bool on)
{
    const int id = static_cast<int>(command);
    if (ProxyAction* proxy = proxies.value(id)) {
        // A proxy is told only that the command was activated: the state in on is not passed to
        // it, and the result is true whatever the proxy did.
        proxy->activated();
        // Not every editor announces an undo or a redo: the undo texts follow it here.
        if (command == ActionId::EditUndo || command == ActionId::EditRedo || command == ActionId::EditUndoAll ||
            command == ActionId::EditRedoAll)
            updateEditInfo(activeEdit());
        return true;
    }
    auto it = wired.constFind(id);
    // The receiver is tested at each call because a pane's window can be destroyed after the
    // wiring was resolved.
    if (it == wired.constEnd() || !it->receiver)
        return false;
    // A slot with a single bool gets the new state from a toggle and false from a plain
    // activation. The direct connection runs it before invokeRow() returns.
    if (it->method.parameterCount() == 1 && it->method.parameterType(0) == QMetaType::Bool)
        return it->method.invoke(it->receiver.data(), Qt::DirectConnection, Q_ARG(bool, hasArgument ? on : false));
    // A slot without parameters does not see the toggle's state. That suits methods such as
    // toggleStatusBar(), which invert an option by themselves.
    return it->method.invoke(it->receiver.data(), Qt::DirectConnection);
}

void VarnelWindow::activated(ActionId command) { invokeRow(command, false, false); }

void VarnelWindow::toggled(ActionId command, bool on) { invokeRow(command, true, on); }

// ---- Keystroke recording: one key starts and stops, since the key moves from Start to Stop.

CodeEdit* VarnelWindow::focusedCodeEdit() const { return qobject_cast<CodeEdit*>(QApplication::focusWidget()); }

CodeEdit* VarnelWindow::activeCodeEdit() const { return const_cast<VarnelWindow*>(this)->activeCodeEdit(true); }

// The shortcut has to be copied before it is cleared, or both actions would lose it. Whatever the
// first action holds is moved, so an empty shortcut would wipe the second one's key.
void VarnelWindow::moveAccel(VarnelAction* from, VarnelAction* to)
{
    to->setAccel(from->shortcut());
    from->setAccel(QKeySequence());
}

void VarnelWindow::startRecording()
{
    // Without the focus in a code editor nothing changes: the actions keep their states and the
    // key stays on Start.
    if (!focusedCodeEdit())
        return;
    table->MacroStartRecording->setEnabled(false);
    table->MacroPauseRecording->setEnabled(true);
    table->MacroStopRecording->setEnabled(true);
    table->MacroPlayRecording->setEnabled(false);
    table->MacroCancelRecording->setEnabled(true);
    // Start is disabled by now, so its key would do nothing there; on Stop, the same key ends the
    // recording.
    moveAccel(table->MacroStartRecording, table->MacroStopRecording);
    CodeEdit::startMacro();
}

void VarnelWindow::pauseRecording(bool on)
{
    if (!focusedCodeEdit())
        return;
    // Follows the state of the Pause action: checking it pauses, unchecking it resumes.
    if (on)
        CodeEdit::pauseMacro();
    else
        CodeEdit::resumeMacro();
}

void VarnelWindow::stopRecording() { endRecording(true); }

void VarnelWindow::cancelRecording() { endRecording(false); }

// Stop and Cancel work wherever the focus is; Stop keeps the recording for playback.
void VarnelWindow::endRecording(bool keep)
{
    // Unchecking a checked Pause emits toggled(false), so anything that resumes the recording in
    // answer does so before it is stopped or cancelled below.
    table->MacroPauseRecording->setChecked(false);
    table->MacroStartRecording->setEnabled(true);
    table->MacroPauseRecording->setEnabled(false);
    // With Stop and Cancel disabled, their actions cannot run this a second time, when Stop no
    // longer has a key and moveAccel() would leave Start without one.
    table->MacroStopRecording->setEnabled(false);
    table->MacroPlayRecording->setEnabled(true);
    table->MacroCancelRecording->setEnabled(false);
    moveAccel(table->MacroStopRecording, table->MacroStartRecording);
    if (keep)
        CodeEdit::stopMacro();
    else
        CodeEdit::cancelMacro();
}

void VarnelWindow::playRecording()
{
    // Recording is started and stopped through static calls, not on one editor, so playback goes
    // to whichever code editor has the focus now.
    if (CodeEdit* editor = focusedCodeEdit())
        editor->playMacro();
}
