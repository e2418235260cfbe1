/*
 * Keeps a parsed picture of the active project and shows it in a list with a tool bar. The first
 * show, a call to invalidate() or the Refresh command leads to refresh(), which parses only new or
 * changed files into the root, drops the files that are gone, and refills the list. The times map
 * remembers when each file was parsed and decides what is read again. The arrangement goes another
 * way: a command stores it in the option, and setUpGrouping() carries it to the button, the
 * checked action and the list. Host, settings, log and main window services may each be absent,
 * and their uses are guarded.
 */
#include "ide/editors/navigator/sourcebrowserwindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/actions/actions.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/navigator/sourcebrowserlistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

namespace {

// The log's group flags of the two parse groups and of the closing message.
constexpr int kParseGroupFlags = 0x5100;
constexpr int kCompleteFlags = 0x100;

QIcon actionIcon(const char* name) { return QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(name))); }

}  // namespace

SourceBrowserWindow::SourceBrowserWindow(QWidget* parent, SourceNavigatorHost* host) : QWidget(parent), host(host)
{
    setObjectName(QStringLiteral("$ide_class_browser"));
    // Without a host there is no log; every later use tests logParts.log first.
    if (host)
        logParts = host->makeBuildLog(this, QStringLiteral("SourceBrowserBuildLog"));
    if (logParts.widget && mainWindowServices())
        mainWindowServices()->addOutputLogWithStatus(logParts.widget, QStringLiteral("Source &Navigator"));
    // Made after the log parts, since it takes the log pointer here. It writes into root, the same
    // container the list shows.
    parser = std::make_unique<SourceBrowserCParser>(&root, logParts.log);

    setWindowTitle(QStringLiteral("Source Navigator"));
    Actions* table = Actions::instance();
    const QIcon navigatorIcon =
        table && table->ShowSourceNavigator ? table->ShowSourceNavigator->icon() : actionIcon("navigator");
    setWindowIcon(QIcon(navigatorIcon.pixmap(16, 16)));

    // The stored arrangement, read by setUpGrouping() at the end of this constructor and written
    // by setArrangement().
    if (EnvironmentSettings* settings = EnvironmentSettings::instance())
        option = settings->sourceBrowserGroupBy();

    goToDefinition = makeAction("SymbolBrowserGoToDefinition", QStringLiteral("Go To Definition"),
                                QStringLiteral("Go To &Definition"), QStringLiteral("Displays a symbol definition."),
                                QStringLiteral("<b>Go To Definition</b><p>Opens the source file and positions the "
                                               "cursor where the symbol is defined."),
                                "jump", false);
    goToDeclaration = makeAction("SymbolBrowserGoToDeclaraction", QStringLiteral("Go To Declaration"),
                                 QStringLiteral("Go To De&claration"), QStringLiteral("Displays a symbol declaration."),
                                 QStringLiteral("<b>Go To Declaration</b><p>Opens the source file and positions the "
                                                "cursor where the symbol is declared."),
                                 "go", false);
    refreshCommand = makeAction("SourceBrowserRefresh", QStringLiteral("Refresh"), QStringLiteral("&Refresh"),
                                QStringLiteral("Re-parses the project and synchronizes the symbol navigator display."),
                                QStringLiteral("<b>Refresh Symbol Browser</b><p>Re-parses the project and synchronizes "
                                               "the symbol navigator display."),
                                "refresh", false);
    // The array is indexed by the list's Mode values, 0 to 3. The connections further down,
    // setUpGrouping() and cycleGrouping() depend on that order.
    arrangementActions[SourceBrowserListView::SortByType] =
        makeAction("SourceBrowserSortByType", QStringLiteral("Sort By Type"), QStringLiteral("Sort By &Type"),
                   QStringLiteral("Displays symbols sorted by their type."),
                   QStringLiteral("<b>Sort By Type</b><p>Displays symbols sorted by their type."), "bullets", true);
    arrangementActions[SourceBrowserListView::SortByAccess] =
        makeAction("SourceBrowserSortByAccess", QStringLiteral("Sort By Access"), QStringLiteral("Sort By Acc&ess"),
                   QStringLiteral("Displays symbols sorted by their accessibility."),
                   QStringLiteral("<b>Sort By Access</b><p>Displays symbols sorted by their accessibility."),
                   "read-only", true);
    arrangementActions[SourceBrowserListView::SortAlphabetically] =
        makeAction("SourceBrowserSortAlphabetically", QStringLiteral("Sort Alphabetically"),
                   QStringLiteral("Sort &Alphabetically"), QStringLiteral("Displays symbols sorted on their name."),
                   QStringLiteral("<b>Sort Alphabetically</b><p>Displays symbols sorted on their name."), "sort-down",
                   true);
    arrangementActions[SourceBrowserListView::GroupByType] =
        makeAction("SourceBrowserGroupByType", QStringLiteral("Group By Type"), QStringLiteral("&Group By Type"),
                   QStringLiteral("Displays symbols grouped by their type."),
                   QStringLiteral("<b>Group By Type</b><p>Displays symbols grouped by their type."), "layout", true);
    arrangements = new QActionGroup(this);
    // Checking one arrangement unchecks the others, so cycleGrouping() can tell the current one
    // from the checked action.
    arrangements->setExclusive(true);
    for (VarnelAction* a : arrangementActions)
        arrangements->addAction(a);

    listView = new SourceBrowserListView(this, "class-view", &root);
    // The constructor's parameter hides the member of the same name. The lambda outlives the
    // constructor and captures only this, so it has to name the member through it.
    listView->setNavigator([this](const Path& file, int line, int column) {
        if (this->host)
            this->host->navigateTo(file, line, column);
    });

    tools = new QToolBar(QStringLiteral("Source Navigator Toolbar"), this);
    tools->setObjectName(QStringLiteral("source-navigator-tool-bar"));
    tools->setIconSize(QSize(16, 16));
    cycle = new QToolButton(tools);
    cycle->setAutoRaise(true);
    cycle->setToolTip(QStringLiteral("Cycle Grouping"));
    cycle->setStatusTip(QStringLiteral("Cycle through the ways the symbols can be grouped."));
    // A click cycles; the arrow beside it opens the arrangements at once.
    cycle->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new VarnelPopupMenu(cycle);
    menu->addAction(arrangementActions[SourceBrowserListView::SortAlphabetically]);
    menu->addAction(arrangementActions[SourceBrowserListView::SortByType]);
    menu->addAction(arrangementActions[SourceBrowserListView::SortByAccess]);
    menu->insertSeparator();
    menu->addAction(arrangementActions[SourceBrowserListView::GroupByType]);
    cycle->setMenu(menu);
    tools->addWidget(cycle);
    tools->addSeparator();
    tools->addAction(goToDefinition);
    tools->addAction(goToDeclaration);
    tools->addSeparator();
    // The two commands belong to the IDE's action table, not to this window, and are left out
    // together with their separator unless both exist.
    if (table && table->SourceBrowserBack && table->SourceBrowserForward) {
        tools->addAction(table->SourceBrowserBack);
        tools->addAction(table->SourceBrowserForward);
        tools->addSeparator();
    }
    tools->addAction(refreshCommand);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(listView, 1);

    connect(goToDefinition, &VarnelAction::activated, listView, &SourceBrowserListView::goToDefinition);
    // The signal's item and column are dropped; the slot works from the list's selection.
    connect(listView, &QTreeWidget::itemActivated, listView, &SourceBrowserListView::goToDefinition);
    connect(goToDeclaration, &VarnelAction::activated, listView, &SourceBrowserListView::goToDeclaration);
    connect(refreshCommand, &VarnelAction::activated, this, &SourceBrowserWindow::refresh);
    // The indexes are Mode values: 0 alphabetical, 1 type, 2 access, 3 grouped.
    connect(arrangementActions[0], &VarnelAction::activated, this, &SourceBrowserWindow::sortAlphabetically);
    connect(arrangementActions[1], &VarnelAction::activated, this, &SourceBrowserWindow::sortByType);
    connect(arrangementActions[2], &VarnelAction::activated, this, &SourceBrowserWindow::sortByAccess);
    connect(arrangementActions[3], &VarnelAction::activated, this, &SourceBrowserWindow::groupByType);
    connect(cycle, &QToolButton::clicked, this, &SourceBrowserWindow::cycleGrouping);
    if (EnvironmentSettings* settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &SourceBrowserWindow::settingChanged);

    // Comes after the actions, the cycle button and the list are made, because it uses all three.
    setUpGrouping();
    applyListFont();
    // Focus given to the window goes to the list, so the keyboard works there at once.
    setFocusProxy(listView);
}

// Members are destroyed before QWidget's destructor deletes the children. Left to that, the list
// would outlive root while its items still point to the entries.
SourceBrowserWindow::~SourceBrowserWindow()
{
    // The list refers to the root: it goes first.
    delete listView;
    listView = nullptr;
}

VarnelAction* SourceBrowserWindow::makeAction(const char* name, const QString& text, const QString& menuText,
                                              const QString& statusTip, const QString& whatsThis, const char* icon,
                                              bool toggle)
{
    // Made with the main window as parent, so that the layout file places them by name.
    QObject* owner = mainWindowServices() ? static_cast<QObject*>(mainWindowServices()->mainWindow()) : this;
    // toggle makes the action one that can be checked, as the four arrangements need for their
    // exclusive group.
    auto* a = new VarnelAction(text, actionIcon(icon), menuText, QKeySequence(), owner, name, toggle);
    a->setStatusTip(statusTip);
    a->setWhatsThis(whatsThis);
    // The main window would keep the action after this window is gone, so its removal is tied to
    // this window's end. With this window as owner, the ordinary deletion of children does it.
    if (owner != this)
        connect(this, &QObject::destroyed, a, &QObject::deleteLater);
    return a;
}

// Gives null for a mode outside 0 to 3.
VarnelAction* SourceBrowserWindow::arrangementAction(int mode) const
{
    return mode >= 0 && mode < 4 ? arrangementActions[mode] : nullptr;
}

// ---- slots

void SourceBrowserWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Parsing waits until the window is first shown; later shows find parsed set and skip it until
    // invalidate() clears it.
    if (!parsed) {
        refresh();
        parsed = true;
    }
}

// A visible window refreshes at once. A hidden one is only marked, so any number of calls while it
// is hidden cost one refresh at the next show.
void SourceBrowserWindow::invalidate()
{
    parsed = false;
    if (isVisible()) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::settingChanged(const QString& key)
{
    // The key names the one setting followed here; changes to others are ignored.
    if (key == QLatin1String("Symbol Browser/Font"))
        applyListFont();
}

void SourceBrowserWindow::applyListFont()
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    // The window's own font is used when there are no settings, and is handed to fontValue
    // otherwise.
    listView->setFont(settings ? settings->symbolBrowserFont()->fontValue(font()) : font());
    listView->header()->setFont(QApplication::font());
}

void SourceBrowserWindow::setUpGrouping()
{
    // Clamped because the value is used as an array index: a stored 7 becomes 3 and -1 becomes 0.
    // Without an option the list is grouped by type.
    const int mode = option ? std::clamp(option->intValue(), 0, 3) : int(SourceBrowserListView::GroupByType);
    cycle->setIcon(arrangementActions[mode]->icon());
    arrangementActions[mode]->setChecked(true);
    // Refills or sorts the list only if the mode differs from the one it has.
    listView->setMode(mode);
}

void SourceBrowserWindow::setArrangement(int mode)
{
    // Stored first: setUpGrouping() takes the mode from the option, not from an argument.
    if (option)
        option->setValue(mode);
    setUpGrouping();
}

void SourceBrowserWindow::sortAlphabetically() { setArrangement(SourceBrowserListView::SortAlphabetically); }
void SourceBrowserWindow::sortByType() { setArrangement(SourceBrowserListView::SortByType); }
void SourceBrowserWindow::sortByAccess() { setArrangement(SourceBrowserListView::SortByAccess); }
void SourceBrowserWindow::groupByType() { setArrangement(SourceBrowserListView::GroupByType); }

// Steps 0, 1, 2, 3 and back to 0. The last step has no branch of its own: with Group By Type
// checked, next keeps its starting value.
void SourceBrowserWindow::cycleGrouping()
{
    int next = SourceBrowserListView::SortAlphabetically;
    if (arrangementActions[SourceBrowserListView::SortAlphabetically]->isChecked())
        next = SourceBrowserListView::SortByType;
    else if (arrangementActions[SourceBrowserListView::SortByType]->isChecked())
        next = SourceBrowserListView::SortByAccess;
    else if (arrangementActions[SourceBrowserListView::SortByAccess]->isChecked())
        next = SourceBrowserListView::GroupByType;
    setArrangement(next);
}

// Brings root in line with the files of the active project and those it depends on. Stale entries
// are removed while the files are collected, then files outside the project are dropped, then
// headers and sources are parsed, and last the list is filled. The list's items point into root,
// so every path that removes entries also sets changed and ends in fill().
void SourceBrowserWindow::refresh()
{
    guarded("SourceBrowserWindow::refresh", [this] {
        if (logParts.log)
            logParts.log->clear();
        ProjectElement* active = host ? host->activeProjectElement() : nullptr;
        ProjectSystem* system = ProjectSystem::instance();
        // An active project implies a host, so host can be used without a test below this point.
        if (!active || !system) {
            // Only the list is emptied. root and times are kept, so when a project is active again
            // its unchanged files need no new parse; clearing listFilled makes that refresh fill
            // the list even if nothing changed.
            listView->clear();
            listFilled = false;
            return;
        }
        QStringList headers, sources;
        QSet<QString> seen;
        for (ProjectElement* project : system->dependencyClosure(active, host->buildConfiguration()))
            for (ProjectElement* file : ProjectSystem::fileElements(project)) {
                // Known by the canonical path, its letter case kept: only the suffix ignores case.
                const QString path = file->path().canonicalPath();
                // Skipped before seen is updated, so a path recorded in times is not kept alive by
                // a file that no longer yields it.
                if (path.isEmpty())
                    continue;
                // Recorded before the suffix and time tests: an unchanged file that is not parsed
                // again must still count as present in the sweep below.
                seen.insert(path);
                const QString lower = path.toLower();
                // The lower-case copy serves the suffix tests only: "/src/Main.CPP" is a source,
                // and is still parsed and recorded under that spelling. Files with none of the
                // listed suffixes are left out.
                const bool header = lower.endsWith(QLatin1String(".h"));
                const bool source = !header && (lower.endsWith(QLatin1String(".cpp")) || lower.endsWith(QLatin1String(".cxx")) ||
                                                lower.endsWith(QLatin1String(".cc")) || lower.endsWith(QLatin1String(".c")));
                if (!header && !source)
                    continue;
                const auto parsedAt = times.constFind(path);
                // Read afresh from the disk.
                const QDateTime modified = QFileInfo(path).lastModified();
                // Skips a file only if it was modified strictly before its last parse. With equal
                // times the order is unknown, so it is parsed again.
                if (parsedAt != times.constEnd() && modified < *parsedAt)
                    continue;
                (header ? headers : sources) << path;
                // The file's old entries go before the new parse, so that they are not left beside
                // the new ones.
                root.removeFile(path);
            }
        for (QStringList* list : {&headers, &sources}) {
            // Sorting makes the parse order independent of the order of projects. A file that
            // belongs to several projects of the closure was collected once for each, and is
            // parsed only once after removeDuplicates.
            list->sort();
            list->removeDuplicates();
        }
        bool changed = !headers.isEmpty() || !sources.isEmpty();
        // Drops files parsed earlier that are no longer in the closure. erase returns the next
        // iterator, so the loop advances by hand.
        for (auto at = times.begin(); at != times.end();) {
            if (seen.contains(at.key())) {
                ++at;
                continue;
            }
            // Uses the key before erase makes the iterator invalid.
            root.removeFile(at.key());
            at = times.erase(at);
            changed = true;
        }
        // Headers first: out-of-class definitions in sources find the classes they declare.
        const auto parseAll = [this](const QString& title, const QStringList& paths) {
            // The group is opened and closed even when paths is empty, so the log shows both
            // headings at every refresh.
            if (logParts.log)
                logParts.log->beginGroup(title, kParseGroupFlags);
            for (const QString& path : paths) {
                parser->parseFile(path);
                times.insert(path, QDateTime::currentDateTime());
            }
            if (logParts.log)
                logParts.log->endGroup();
        };
        parseAll(QStringLiteral("Parsing header files"), headers);
        parseAll(QStringLiteral("Parsing source files"), sources);
        if (logParts.log)
            logParts.log->addMessage(QStringLiteral("Parse complete"), kCompleteFlags);
        // Nothing changed: the list shows the same entries already, and keeps what the user opened.
        if (changed || !listFilled) {
            // Filling closes what the user had opened, but cannot be skipped after a change: the
            // old items may point to entries that removeFile took out.
            listView->fill();
            listFilled = true;
        }
    });
}
