#include "ide/options/optionpages.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/options/acceptors.h"
#include "ide/options/icons.h"
#include "ide/options/optionshost.h"

namespace {

using S = PageStep;
constexpr S title(const char* t) { return {S::Title, t}; }
constexpr S columns(int n) { return {S::Columns, nullptr, n, false}; }   // without the spacer column
constexpr S columnsPlus(int n) { return {S::Columns, nullptr, n, true}; }  // with it
constexpr S rows(int n) { return {S::Rows, nullptr, n}; }
constexpr S tight{S::Tight};
constexpr S end{S::End};
constexpr S key(const char* k) { return {S::Key, k}; }
constexpr S directoryPath(const char* k) { return {S::DirectoryPath, k}; }
constexpr S radioSideBySide(const char* k) { return {S::RadioSideBySide, k}; }
constexpr S finish{S::Finish};  // the stretch and closing line that end nearly every page

const PageStep kAppearance[] = {
    title("Appearance"),
    columnsPlus(2), key("Environment/File Name Caption Format"), key("Environment/General/Interface Style"), end,
    columns(2), tight, key("Environment/Large Icons"), key("Environment/Show Contents While Sizing"), end,
    title("Status bar"),
    columns(2), tight,
    key("Environment/General/Status Bar/Show Target"), key("Environment/General/Status Bar/Show Insert Mode"),
    key("Environment/General/Status Bar/Show Read Only"), key("Environment/General/Status Bar/Show Caps Lock"),
    key("Environment/General/Status Bar/Show Num Lock"), key("Environment/General/Status Bar/Show Scroll Lock"),
    key("Environment/General/Status Bar/Show Time"), key("Environment/General/Status Bar/Show Build Status"),
    key("Environment/General/Status Bar/Show Caret Pos"), key("Environment/General/Status Bar/Show Size Grip"),
    key("Environment/General/Status Bar/Frame Panes"), key("Environment/Status Bar"), end,
    finish,
};

const PageStep kBehavior[] = {
    title("Startup"),
    columns(1), tight, key("Environment/General/Tip of the Day/Show at Startup"), key("Environment/Startup Action"),
    key("Environment/Permit Multiple Varnel Instances"), end,
    title("Errors"),
    columnsPlus(2), key("Environment/Error Display Mode"), key("Environment/Error Display Timeout"), end,
    title("Help viewer"), key("Environment/Underline Web Links"), key("Environment/External Web Browser"),
    title("Behavior"),
    columns(1), tight, key("Environment/Show Build Log On Build"), key("Environment/Show Target Log On Load"),
    key("Environment/Hide Build Log On Successful Build"), key("Environment/Hide Target Log On Successful Load"), end,
    finish,
};

const PageStep kProjects[] = {
    title("Directories"), directoryPath("Environment/Projects/Solution Directory"),
    directoryPath("Environment/Build/Tool Chain Root Directory"),
    title("Before building"),
    columns(1), tight, key("Environment/Build/Save Project File On Build"),
    key("Environment/Build/Inhibit Debugger Stop Dialog"), end,
    title("When building"),
    columns(1), tight, key("Environment/Build/Show Command Lines"), key("Environment/Build/Show Unparsed Error Output"),
    key("Environment/Build/Show Build Information"), key("Environment/Build/Show Dependencies"), end,
    title("After building"),
    columns(1), tight, key("Environment/Build/Find Error After Build"), end,
    finish,
};

const PageStep kPrinting[] = {
    title("Margins"),
    columnsPlus(2), key("Environment/Printing/Left Margin"), key("Environment/Printing/Right Margin"),
    key("Environment/Printing/Top Margin"), key("Environment/Printing/Bottom Margin"), end,
    title("Orientation"), radioSideBySide("Environment/Printing/Orientation"),
    finish,
};

const PageStep kEditorGeneral[] = {
    title("Display"),
    columns(2), tight, key("Text Editor/VScroll Bar"), key("Text Editor/HScroll Bar"), key("Text Editor/Icon Gutter"),
    key("Text Editor/Highlight Lines"), end,
    title("Editing"),
    columns(2), tight, key("Text Editor/Hide Cursor When Typing"), key("Text Editor/Drag Drop Editing"),
    key("Text Editor/Edit Read Only"), key("Text Editor/Auto Expand Templates"), key("Text Editor/Enable Virtual Space"),
    key("Text Editor/Numeric Keypad Enabled"), key("Text Editor/Auto Select"), end,
    title("Others"),
    columnsPlus(2), key("Text Editor/Line Number Mode"), key("Text Editor/Error Highlight Mode"),
    key("Text Editor/Mate Matching Mode"), end,
    title("Font"), key("Text Editor/Font"),
    finish,
};

const PageStep kEditorMore[] = {
    title("Cursor fence"), key("Text Editor/Margins/Enabled"),
    columnsPlus(4), key("Text Editor/Margins/Top"), key("Text Editor/Margins/Bottom"), key("Text Editor/Margins/Left"),
    key("Text Editor/Margins/Right"), end,
    title("Caret and cursor style"),
    columns(1), tight, key("Text Editor/Ibeam cursor"), key("Text Editor/Hide Cursor When Typing"), end,
    columnsPlus(2), key("Text Editor/Insert Caret Style"), key("Text Editor/Overwrite Caret Style"), end,
    title("Find and replace"),
    columns(2), tight, key("Text Editor/Find/Keep Find Dialog Open"), key("Text Editor/Find/Match Case"),
    key("Text Editor/Find/Match Whole Word"), key("Text Editor/Find/Use RegExp"), key("Text Editor/Find/Search Up"),
    end,
    finish,
};

const PageStep kEditorEvenMore[] = {
    title("Undo and redo"), key("Text Editor/Undo Mode"),
    title("Backup files"), key("Text Editor/Backup File Depth"),
    title("Clipboard ring"), key("Environment/Clipboard Ring/Save"), key("Environment/Clipboard Ring/Max Entries"),
    finish,
};

const PageStep kSymbolBrowser[] = {
    title("Sorting Criteria"), key("Environment/Symbol Browser/Grouping"),
    title("Fields Displayed"),
    columns(1), tight, key("Environment/Symbol Browser/Display Value"), key("Environment/Symbol Browser/Display Range"),
    key("Environment/Symbol Browser/Display Size"), key("Environment/Symbol Browser/Display Section"),
    key("Environment/Symbol Browser/Display Data Type"), end,
    finish,
};

const PageStep kDebuggerGeneral[] = {
    title("Behavior"),
    columns(1), tight, key("Environment/Build/Build Before Debug"), key("Environment/Clear Debug Terminal On Run"),
    key("Environment/Debugger/Restart Resets Target"), end,
    key("Environment/Show Debug Terminal"),
    title("Initial Breakpoint"),
    columns(2), key("Environment/Debugger/Set Initial Breakpoint"), key("Environment/Debugger/Initial Breakpoint"), end,
    title("Disassembly"),
    columns(1), tight, key("Environment/Debugger/Disassembly Show Labels"),
    key("Environment/Debugger/Disassembly Show Source"), end,
    finish,
};

const PageStep kDebuggerData[] = {
    title("Data display"),
    columnsPlus(2), key("Environment/Debugger/Default Variable Display Mode"),
    key("Environment/Debugger/Floating Point Format Display"), key("Environment/Debugger/Maximum Array Elements Displayed"),
    key("Environment/Debugger/Array Elements Prompt Size"), end,
    title("Extended data tips"),
    columns(3), tight, key("Environment/Debugger/Extended Tooltip Display Mode/ASCII"),
    key("Environment/Debugger/Extended Tooltip Display Mode/Binary"),
    key("Environment/Debugger/Extended Tooltip Display Mode/Octal"),
    key("Environment/Debugger/Extended Tooltip Display Mode/Decimal"),
    key("Environment/Debugger/Extended Tooltip Display Mode/Unsigned Decimal"),
    key("Environment/Debugger/Extended Tooltip Display Mode/Hexadecimal"), end,
    title("Call stack"),
    columns(1), tight, key("Environment/Call Stack/Show Parameter Names"), key("Environment/Call Stack/Show Parameter Types"),
    key("Environment/Call Stack/Show Parameter Values"), key("Environment/Call Stack/Show Call Location"),
    key("Environment/Call Stack/Show Call Address"), end,
    finish,
};

const PageStep kSourceControlGeneral[] = {
    title("Source control integration"), key("Environment/Source Code Control/Enabled"),
    key("Environment/Source Code Control/Provider"),
    title("Options"),
    columns(1), tight, key("Environment/Source Code Control/CheckoutOnEdit"),
    key("Environment/Source Code Control/CommentOnCheckout"), key("Environment/Source Code Control/CommentOnAdd"),
    key("Environment/Source Code Control/CommentOnCheckin"), end,
    finish,
};

const PageStep kSourceOffSite[] = {
    title("SourceOffSite"),
    columns(2), key("Environment/Source Code Control/SOSHome"), key("Environment/Source Code Control/SOSServer"),
    key("Environment/Source Code Control/SOSPort"), end,
    finish,
};

const PageStep kCvs[] = {
    title("Files and directories"),
    rows(4), key("Environment/Source Code Control/CVSExecutable"), key("Environment/Source Code Control/CVSRoot"), end,
    title("Options"), key("Environment/Source Code Control/CVSEditSupported"),
    finish,
};

const PageStep kTarget[] = {
    title("Connection settings"),
    columns(1), tight, key("Target/Auto Connect"), key("Target/Auto Disconnect"), end,
    title("Programming settings"),
    columns(1), tight, key("Target/Confirm Erase All"), key("Target/Enable Load Avoidance"),
    key("Target/Enable Load Verification"), key("Target/Enable Processor Check"), end,
    finish,
};

const PageStep kTerminal[] = {
    title("Communications settings"),
    columnsPlus(2), key("Terminal Emulator/Communications/Port"), key("Terminal Emulator/Communications/Baud Rate"),
    key("Terminal Emulator/Communications/Data Bits"), key("Terminal Emulator/Communications/Stop Bits"),
    key("Terminal Emulator/Communications/Parity"), end,
    title("Connection settings"), key("Terminal Emulator/Local Echo"),
    title("Terminal settings"), key("Terminal Emulator/Backscroll Buffer Lines"),
    finish,
};

QString text(const char* t) { return QString::fromUtf8(t); }

}  // namespace

TablePage::TablePage(QWidget* parent, const char* name, const PageStep* steps, std::size_t count)
    : OptionsWidget(parent, name), steps(steps), count(count)
{
}

void TablePage::run(const PageStep* table, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const PageStep& s = table[i];
        switch (s.kind) {
        case PageStep::Title: addTitle(tr(s.text)); break;
        case PageStep::Columns: beginColumns(s.n, s.flag); break;
        case PageStep::Rows: beginRows(s.n, false); break;
        case PageStep::Tight:
            if (QGridLayout* grid = currentGrid())
                grid->setSpacing(0);
            break;
        case PageStep::End: endGroup(); break;
        case PageStep::Key: addOption(text(s.text)); break;
        case PageStep::DirectoryPath:
            if (PropertyValue* v = option(text(s.text)))
                addPathProperty(v, true, false);
            break;
        case PageStep::RadioSideBySide:
            if (PropertyValue* v = option(text(s.text)))
                addRadioGroupProperty(v, false);
            break;
        case PageStep::Finish:
            addStretch();
            addLine();
            break;
        }
    }
}

#define KV_TABLE_PAGE(Class, name, table) \
    Class::Class(QWidget* parent) : TablePage(parent, name, table) {}

KV_TABLE_PAGE(EnvironmentMoreOptions, "#Environment/More", kBehavior)
KV_TABLE_PAGE(EnvironmentProjectOptions, "#Environment/Projects", kProjects)
KV_TABLE_PAGE(EnvironmentPrintingOptions, "#Environment/Printing", kPrinting)
KV_TABLE_PAGE(EditorGeneralOptions, "#Text Editor/General", kEditorGeneral)
KV_TABLE_PAGE(EditorMoreOptions, "#Text Editor/More", kEditorMore)
KV_TABLE_PAGE(EditorEvenMoreOptions, "#Text Editor/Even More", kEditorEvenMore)
KV_TABLE_PAGE(EnvironmentSymbolBrowserOptions, "#Environment/Symbol Browser", kSymbolBrowser)
KV_TABLE_PAGE(DebuggerGeneralOptions, "#Debugger/More", kDebuggerGeneral)
KV_TABLE_PAGE(DebuggerDataOptions, "#Debugger/General", kDebuggerData)
KV_TABLE_PAGE(SourceControlGeneralOptions, "#Source Control/General", kSourceControlGeneral)
KV_TABLE_PAGE(SourceControlSourceOffSiteOptions, "#Source Control/SourceOffSite", kSourceOffSite)
KV_TABLE_PAGE(SourceControlCVSOptions, "#Source Control/CVS", kCvs)
KV_TABLE_PAGE(TerminalEmulatorGeneralOptions, "#Environment/Terminal Emulator", kTerminal)
#undef KV_TABLE_PAGE

// ---- EnvironmentGeneralOptions ----

EnvironmentGeneralOptions::EnvironmentGeneralOptions(QWidget* parent)
    : TablePage(parent, "#Environment/General", kAppearance)
{
}

void EnvironmentGeneralOptions::addMenuRow(const QString& label, const QString& key, const char* clearAction)
{
    PropertyValue* v = option(key);
    if (!v)
        return;
    auto* before = new QLabel(label, this);
    auto* spin = new IntegerSpinBoxPropertyAcceptor(this, v);
    spin->setFixedWidth(40);
    before->setBuddy(spin);
    auto* after = new QLabel(tr("   items"), this);
    QPushButton* clear = nullptr;
    if (clearAction) {
        clear = new QPushButton(tr("Clear List"), this);
        const QString actionName = QString::fromLatin1(clearAction);
        // Acts at once: the list is cleared while the dialog is open, not on OK.
        connect(clear, &QPushButton::clicked, this, [actionName] {
            guarded("EnvironmentGeneralOptions::clearList", [&] {
                QObject* found = GuiRegistry::find(actionName);
                if (auto* action = qobject_cast<VarnelAction*>(found))
                    Q_EMIT action->activated();
                else if (auto* plain = qobject_cast<QAction*>(found))
                    plain->trigger();
            });
        });
    }
    addRow(before, spin, after, nullptr, clear);
}

void EnvironmentGeneralOptions::initialize()
{
    addTitle(tr("Menus"));
    addMenuRow(tr("&Window menu contains   "), QStringLiteral("Environment/Max Window Menu Items"), nullptr);
    addSpacing(4);
    addMenuRow(tr("Most recently used &project list contains   "), QStringLiteral("Environment/Max Recent Projects"),
               "ClearRecentProjectsList");
    addMenuRow(tr("Most recently used &files list contains   "), QStringLiteral("Environment/Max Recent Files"),
               "ClearRecentFilesList");
    TablePage::initialize();
}

// ---- EnvironmentWorkspaceOptions ----

EnvironmentWorkspaceOptions::EnvironmentWorkspaceOptions(QWidget* parent)
    : OptionsWidget(parent, "#Environment/Workspaces")
{
}

void EnvironmentWorkspaceOptions::initialize()
{
    addTitle(tr("Workspace settings"));
    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("workspaces"));
    list->setRootIsDecorated(true);
    list->setColumnCount(1);
    list->setHeaderLabels({QString()});
    list->header()->hide();
    list->header()->setStretchLastSection(true);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    placeWidget(list, 1);
    fillWorkspaceTree(list, optionsHost() ? optionsHost()->workspace() : EnvironmentSettings::EditingWorkspace);
}

QList<PropertyAcceptorInterface*> fillWorkspaceTree(QTreeWidget* list, int current)
{
    QList<PropertyAcceptorInterface*> made;
    const struct {
        const char* name;
        int code;
    } workspaces[] = {{QT_TR_NOOP("Normal"), EnvironmentSettings::EditingWorkspace},
                      {QT_TR_NOOP("Debug"), EnvironmentSettings::DebugWorkspace},
                      {QT_TR_NOOP("Full Screen"), EnvironmentSettings::FullScreenWorkspace}};
    for (const auto& w : workspaces) {
        auto* item = new QTreeWidgetItem(list, QStringList{QObject::tr(w.name)});
        item->setIcon(0, icons::workspace());
        made << fillWorkspaceItem(item, w.code, current);
    }
    return made;
}

QList<PropertyAcceptorInterface*> fillWorkspaceItem(QTreeWidgetItem* workspace, int code, int current)
{
    QList<PropertyAcceptorInterface*> made;
    workspace->setExpanded(true);
    auto* docking = new QTreeWidgetItem(workspace, QStringList{QObject::tr("Docking Windows")});
    auto* toolbars = new QTreeWidgetItem(workspace, QStringList{QObject::tr("Toolbars")});
    // Any mode but debugging and full screen counts as editing.
    const bool isCurrent = code == current || (code == EnvironmentSettings::EditingWorkspace &&
                                                current != EnvironmentSettings::DebugWorkspace &&
                                                current != EnvironmentSettings::FullScreenWorkspace);
    docking->setExpanded(isCurrent);
    toolbars->setExpanded(isCurrent);
    if (isCurrent) {
        if (QTreeWidget* list = workspace->treeWidget())
            list->setCurrentItem(workspace);
        workspace->setSelected(true);
    }
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    if (!settings)
        return made;
    const EnvironmentSettings::WindowOptions& map = settings->dockVisibilities(code);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QObject* window = it.key();
        if (!window || !it.value())
            continue;
        const QString caption = window->property("windowTitle").toString();
        if (window->inherits("VarnelToolBar"))
            made << new BooleanCheckListItemPropertyAcceptor(toolbars, caption, it.value());
        else if (window->isWidgetType())
            made << new BooleanCheckListItemPropertyAcceptor(docking, caption, it.value());
    }
    return made;
}

// ---- TargetGeneralOptions ----

TargetGeneralOptions::TargetGeneralOptions(QWidget* parent) : TablePage(parent, "#Target/General", kTarget) {}

void TargetGeneralOptions::initialize()
{
    addTitle(tr("Targets"));
    auto* label = new QLabel(tr("&Target definition file:"), this);
    addRow(label);
    if (PropertyValue* v = option(QStringLiteral("Target/Definition File Path"))) {
        auto* path = new PathEditPropertyAcceptor(false, true, QStringLiteral("*.xml"),
                                                  tr("Select target definition file"), this, v);
        label->setBuddy(path);
        placeWidget(path);
    }
    TablePage::initialize();
}
