// The document area in its three modes: multiple windows in a workspace, tabbed windows in one or
// more document tab groups, and a single window (tabbed with the tab bar hidden); which document
// window is the active one, adding a document, the next/previous window and tab group commands, the
// tab context menu and the numbered window list of the Window menu.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "core/qt/textutil.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/docklayout.h"
#include "ide/app/varnelwindow.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/windowselector.h"
#include "ide/frame/windowswindow.h"
#include "ide/help/helpview.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"

namespace {

enum InterfaceStyle { MultipleWindows = 0, TabbedWindows = 1, SingleWindow = 2 };

// The window list of the Window menu: its numbered actions and the most that may show.
constexpr int kWindowListActions = 20;
constexpr unsigned kWindowListPath = 40;
// Where the main document group stands in the tab-group cycle: after the left column's three sites.
constexpr int kMainGroupEntry = 3;

// The order in which each mode takes the documents in, by class; what fits none comes last.
const char* const kWorkspaceOrder[] = {"VarnelCodeEdit", "BinaryEdit", "MemoryMapEdit", "PDFViewer", "HTMLEdit", "DiffDocument"};
const char* const kTabGroupOrder[] = {"VarnelCodeEdit", "BinaryEdit", "MemoryMapEdit", "DiffDocument", "PDFViewer"};

template <size_t N>
int rankOf(const QWidget* w, const char* const (&order)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (qstrcmp(w->metaObject()->className(), order[i]) == 0)
            return int(i);
    for (size_t i = 0; i < N; ++i)
        if (w->inherits(order[i]))
            return int(i);
    return int(N);
}

// A workspace window that asks its document to close, so that closing it never drops unsaved work.
class DocumentSubWindow : public QMdiSubWindow {
public:
    DocumentSubWindow() { setAttribute(Qt::WA_DeleteOnClose); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (auto* edit = dynamic_cast<Edit*>(widget()); edit && edit->querySave() < 0) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
    }
};

// The workspace of the multiple-window mode. The window forgets it first thing on its way out, so
// that nothing it announces while it goes finds a half-destroyed workspace.
class DocumentWorkspace : public QMdiArea {
public:
    DocumentWorkspace(QWidget* parent, std::function<void()> going) : QMdiArea(parent), forget(std::move(going))
    {
        setObjectName(QStringLiteral("document-workspace"));
    }
    ~DocumentWorkspace() override
    {
        if (forget)
            forget();
    }

private:
    std::function<void()> forget;
};

// A document tab's close: the document asks to save first, as the Close command does.
void closeDocumentPage(VarnelTabGroup* group)
{
    QWidget* page = group ? group->visiblePage() : nullptr;
    if (!page)
        return;
    if (auto* edit = dynamic_cast<Edit*>(page)) {
        edit->close(true);
        return;
    }
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->close();
}

}  // namespace

// ---- Construction and the modes

void VarnelWindow::setUpDocumentArea()
{
    const int style = option(OptionId::generalInterfaceStyle)->intValue();
    if (style == TabbedWindows || style == SingleWindow) {
        documentGroup = makeDocumentGroup();
        documentGroup->setTabHideMode(style == SingleWindow ? VarnelTabGroup::NeverShowTabs
                                                            : VarnelTabGroup::AlwaysShowTabs);
        lastTabGroup = documentGroup;
        table->action(style == SingleWindow ? ActionId::ViewSingleWorkspace : ActionId::ViewTabbedWorkspace)
            ->setChecked(true);
    } else {
        makeWorkspace();
        table->ViewMDIWorkspace->setChecked(true);
    }
}

void VarnelWindow::interfaceChanged()
{
    if (switchingInterface)
        return;
    const int style = option(OptionId::generalInterfaceStyle)->intValue();
    // A style chosen in the options dialog holds: the commands follow it rather than undo it.
    if (qobject_cast<EnvironmentSettings*>(sender())) {
        const int shown = table->ViewMDIWorkspace->isChecked()      ? MultipleWindows
                          : table->ViewSingleWorkspace->isChecked() ? SingleWindow
                                                                    : TabbedWindows;
        if (style != shown)
            switchInterface(style == TabbedWindows || style == SingleWindow ? style : MultipleWindows);
        return;
    }
    if (table->ViewTabbedWorkspace->isChecked() && style != TabbedWindows)
        tabbedDocumentInterface();
    else if (table->ViewSingleWorkspace->isChecked() && style != SingleWindow)
        singleDocumentInterface();
    else if (table->ViewMDIWorkspace->isChecked() && style != MultipleWindows)
        multipleDocumentInterface();
}

void VarnelWindow::multipleDocumentInterface() { switchInterface(MultipleWindows); }
void VarnelWindow::tabbedDocumentInterface() { switchInterface(TabbedWindows); }
void VarnelWindow::singleDocumentInterface() { switchInterface(SingleWindow); }

void VarnelWindow::switchInterface(int style)
{
    if (switchingInterface)
        return;
    QPointer<QWidget> keep = activeWindow(true);
    // The option and the action announce themselves; what they would switch is done here.
    switchingInterface = true;
    VarnelAction* modeAction = style == MultipleWindows ? table->ViewMDIWorkspace
                               : style == SingleWindow  ? table->ViewSingleWorkspace
                                                        : table->ViewTabbedWorkspace;
    option(OptionId::generalInterfaceStyle)->setValue(style);
    modeAction->setChecked(true);
    QSplitter* centreSplitter = dock->centreColumn();
    const QList<int> sizes = centreSplitter->sizes();

    // The documents where they stand now: workspace windows by age, tab pages group by group.
    QList<QWidget*> moving;
    if (documentArea)
        for (QMdiSubWindow* sub : documentArea->subWindowList(QMdiArea::CreationOrder))
            if (sub->widget())
                moving << sub->widget();
    for (int i = 0; i < centreSplitter->count(); ++i)
        if (auto* group = qobject_cast<VarnelTabGroup*>(centreSplitter->widget(i)); group && group->isEditorGroup())
            for (int p = 0; p < group->count(); ++p)
                moving << group->page(p);
    for (const QPointer<QWidget>& w : documents)
        if (w && !moving.contains(w.data()))
            moving << w.data();
    moving.removeAll(nullptr);
    QWidget* browser = existingHelpWindow();
    moving.removeAll(browser);
    std::stable_sort(moving.begin(), moving.end(), [style](const QWidget* a, const QWidget* b) {
        return style == MultipleWindows ? rankOf(a, kWorkspaceOrder) < rankOf(b, kWorkspaceOrder)
                                        : rankOf(a, kTabGroupOrder) < rankOf(b, kTabGroupOrder);
    });
    auto takeOut = [](QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            QObject::disconnect(w, nullptr, sub, nullptr);
            sub->setWidget(nullptr);
        }
    };

    if (style == MultipleWindows) {
        if (!documentArea)
            makeWorkspace();
        for (QWidget* w : moving)
            putInWorkspace(w);
        if (browser)
            putInWorkspace(browser);
        QList<QPointer<VarnelTabGroup>> groups;
        for (VarnelTabGroup* g : centreSplitter->findChildren<VarnelTabGroup*>(Qt::FindDirectChildrenOnly))
            if (g->isEditorGroup())
                groups << g;
        for (const QPointer<VarnelTabGroup>& g : groups)
            delete g.data();
        tabGroups[kMainGroupEntry] = nullptr;
        centreSplitter->insertWidget(0, documentArea);
    } else {
        if (!documentGroup) {
            documentGroup = makeDocumentGroup();
            tabGroups[kMainGroupEntry] = documentGroup.data();
        }
        centreSplitter->insertWidget(0, documentGroup);
        documentGroup->setTabHideMode(style == SingleWindow ? VarnelTabGroup::NeverShowTabs
                                                            : VarnelTabGroup::AlwaysShowTabs);
        if (browser && documentGroup->tabIndexOf(browser) < 0) {
            takeOut(browser);
            documentGroup->addTab(browser);
        }
        // Documents of other groups come too: the single mode shows one group.
        for (QWidget* w : moving)
            if (documentGroup->tabIndexOf(w) < 0) {
                takeOut(w);
                documentGroup->addTab(w);
            }
        delete documentArea;
    }
    // The document area keeps the room all documents had; the Bottom site keeps its own. Groups
    // emptied into the main one get none, as they go.
    if (sizes.size() >= 2 && centreSplitter->count() >= 2) {
        int documentsRoom = 0;
        for (qsizetype i = 0; i + 1 < sizes.size(); ++i)
            documentsRoom += sizes[i];
        QList<int> restored(centreSplitter->count(), 0);
        restored.first() = documentsRoom;
        restored.last() = sizes.last();
        centreSplitter->setSizes(restored);
    }
    if (style == MultipleWindows) {
        documentArea->show();
        QCoreApplication::sendPostedEvents();
        cascade();
    }
    if (style == SingleWindow)
        modeAction->setChecked(true);
    switchingInterface = false;
    focusWindow(keep);
    updateGUI(nullptr);
}

// ---- Tab groups and the workspace

void VarnelWindow::makeWorkspace()
{
    documentArea = new DocumentWorkspace(dock->centreColumn(), [this] { documentArea = nullptr; });
    connect(documentArea, &QMdiArea::subWindowActivated, this, [this] { updateGUI(); });
    // QMdiArea watches the application's keys from the moment it exists; the window's filter,
    // installed again, sees them first (at start-up it is installed once the window is whole).
    if (filtering)
        qApp->installEventFilter(this);
}

VarnelTabGroup* VarnelWindow::makeDocumentGroup()
{
    auto* group = new VarnelTabGroup(dock->centreColumn(), "document-group");
    // Only the groups after the main one go when their last document does.
    if (documentGroup) {
        group->setAttribute(Qt::WA_DeleteOnClose);
        connect(group, &VarnelTabGroup::lastTabHidden, group, &QWidget::close);
    }
    connect(group, &VarnelTabGroup::childClosed, this, &VarnelWindow::refreshWindowActions);
    connect(group, &VarnelTabGroup::tabContextMenuRequested, this, &VarnelWindow::editTabContextMenuRequested);
    connect(group, &VarnelTabGroup::currentChanged, this, [this] { updateGUI(); });
    group->setTabHideMode(option(OptionId::generalInterfaceStyle)->intValue() == SingleWindow
                              ? VarnelTabGroup::NeverShowTabs
                              : VarnelTabGroup::AlwaysShowTabs);
    group->setFrameStyle(QFrame::Box | QFrame::Plain);
    group->setMargin(2);
    group->setEditorGroup(true);
    group->setTabPosition(VarnelTabGroup::Top);
    group->setCloseButton(true);
    // The close button closes the document as the Close command does, asking to save it first.
    disconnect(group->closeButton(), nullptr, group, nullptr);
    connect(group->closeButton(), &QToolButton::clicked, group, [group] { closeDocumentPage(group); });
    return group;
}

VarnelTabGroup* VarnelWindow::newHorizontalTabGroup()
{
    // The workspace has no groups; the mode switch makes its main group itself.
    if (documentArea)
        return nullptr;
    VarnelTabGroup* from = activeTabGroup(true);
    QSplitter* centreSplitter = dock->centreColumn();
    QList<int> sizes = centreSplitter->sizes();
    const int fromIndex = from ? centreSplitter->indexOf(from) : -1;
    VarnelTabGroup* group = makeDocumentGroup();
    if (from) {
        QList<QWidget*> pages;
        for (int i = std::max(0, from->currentPageIndex()); i < from->count(); ++i)
            pages << from->page(i);
        for (QWidget* page : pages)
            group->addTab(page);
        if (!pages.isEmpty())
            group->showPage(pages.first(), true);
    }
    // The Bottom site stays last; the new group takes half of the room of the one it came from.
    if (VarnelDockSite* bottom = dockSite(3))
        centreSplitter->addWidget(bottom);
    group->show();
    int total = 0;
    for (int s : sizes)
        total += s;
    if (total > 0) {
        int share = 0;
        if (fromIndex >= 0 && fromIndex < sizes.size()) {
            share = sizes[fromIndex] / 2;
            sizes[fromIndex] -= share;
        }
        sizes.insert(std::max<qsizetype>(0, sizes.size() - 1), share);
        centreSplitter->setSizes(sizes);
    }
    return group;
}

void VarnelWindow::putInWorkspace(QWidget* window)
{
    if (!documentArea || !window)
        return;
    auto* sub = new DocumentSubWindow;
    sub->setWidget(window);
    documentArea->addSubWindow(sub);
    // The workspace window goes with its document.
    connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
    // A new window fills two thirds of the workspace from its corner.
    const QSize room = documentArea->viewport()->size();
    sub->setGeometry(QRect(QPoint(0, 0), room.isEmpty() ? QSize(480, 320) : room * 2 / 3));
    sub->show();
    window->show();
}

void VarnelWindow::raiseInWorkspace(QWidget* window)
{
    if (!documentArea)
        return;
    for (QWidget* p = window; p && p != documentArea; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (sub->mdiArea() == documentArea && documentArea->currentSubWindow() != sub)
                documentArea->setActiveSubWindow(sub);
            return;
        }
}

void VarnelWindow::addWindow(QWidget* window)
{
    if (!window || documents.contains(window))
        return;
    documents << window;
    connect(window, &QObject::destroyed, this, &VarnelWindow::editorDestroyed);
    if (documentArea) {
        putInWorkspace(window);
    } else if (VarnelTabGroup* group = activeTabGroup(true)) {
        group->addTab(window);
        group->showPage(window, true);
    }
    focusWindow(window);
    refreshWindowActions();
}

QMdiArea* VarnelWindow::documentWorkspace() const { return documentArea; }

void VarnelWindow::tileVertically()
{
    if (documentArea)
        documentArea->tileSubWindows();
}

void VarnelWindow::tileHorizontally() { tileVertically(); }

void VarnelWindow::cascade()
{
    if (!documentArea)
        return;
    // Each window a title bar further down and right, as large as the room left allows (two thirds
    // of the workspace at least), the active one in front; past the bottom the steps start again.
    QList<QMdiSubWindow*> windows = documentArea->subWindowList(QMdiArea::StackingOrder);
    const int n = int(windows.size());
    if (n == 0)
        return;
    // The active one takes the last step, so that every title bar above it stays in sight.
    QMdiSubWindow* active = documentArea->currentSubWindow();
    if (windows.removeAll(active))
        windows << active;
    const QSize room = documentArea->viewport()->size();
    const int step = std::max(16, documentArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, documentArea) + 4);
    const QSize size(std::max(room.width() - step * (n - 1), room.width() * 2 / 3),
                     std::max(room.height() - step * (n - 1), room.height() * 2 / 3));
    const int places = std::max(1, std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        const int k = i % places;
        sub->setGeometry(QRect(QPoint(k * step, k * step), size));
        sub->raise();
    }
    if (active)
        documentArea->setActiveSubWindow(active);
}

// ---- The active document

VarnelTabGroup* VarnelWindow::activeTabGroup(bool fallback) const
{
    if (documentArea)
        return nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* group = qobject_cast<VarnelTabGroup*>(w); group && group->isEditorGroup())
            return group;
    if (!fallback)
        return nullptr;
    return lastTabGroup && lastTabGroup->isEditorGroup() ? lastTabGroup.data() : documentGroup.data();
}

QWidget* VarnelWindow::documentWindow(bool fallback) const
{
    if (documentArea) {
        QMdiSubWindow* sub = documentArea->currentSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    VarnelTabGroup* group = activeTabGroup(fallback);
    return group ? group->visiblePage() : nullptr;
}

QWidget* VarnelWindow::activeWindow(bool fallback) { return documentWindow(fallback); }

QWidget* VarnelWindow::activeDocumentWindow() const { return documentWindow(true); }

Edit* VarnelWindow::activeEdit() { return dynamic_cast<Edit*>(documentWindow(true)); }

void VarnelWindow::enableByFocus(QAction* action, Edit* editor, int operation, const char* slot, const char* property,
                                 QWidget* focus)
{
    if (!action)
        return;
    bool on = false;
    if (editor) {
        on = editor->isCommandEnabled(operation);
    } else if (slot) {
        // Qt 3's slot marker may lead the signature.
        if (*slot == '1')
            ++slot;
        if (QWidget* w = focusChainWith(slot, focus ? focus : QApplication::focusWidget())) {
            on = true;
            if (property && w->metaObject()->indexOfProperty(property) >= 0)
                on = w->property(property).toBool();
        }
    }
    action->setEnabled(on);
}

// ---- Next and previous

bool VarnelWindow::documentKeys(QObject* watched, QEvent* e)
{
    if (!documentArea || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // A document that takes the focus brings its workspace window to the front.
    if (e->type() == QEvent::FocusIn) {
        raiseInWorkspace(w);
        return false;
    }
    // QMdiArea takes Ctrl+Tab for a switcher of its own; the window selector has them instead.
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return false;
    if (w != documentArea && !documentArea->isAncestorOf(w))
        return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    stepWindow(back ? -1 : 1, true);
    return true;
}

// Ctrl held means the command came from Ctrl+Tab or Ctrl+Shift+Tab.
void VarnelWindow::windowNextClicked() { stepWindow(1, QGuiApplication::keyboardModifiers() & Qt::ControlModifier); }
void VarnelWindow::windowPrevClicked() { stepWindow(-1, QGuiApplication::keyboardModifiers() & Qt::ControlModifier); }
void VarnelWindow::windowNextTabGroupClicked() { stepTabGroup(1); }
void VarnelWindow::windowPrevTabGroupClicked() { stepTabGroup(-1); }

void VarnelWindow::stepWindow(int step, bool selector)
{
    // The selector runs until Ctrl is let go.
    if (selector) {
        WindowSelector popup(this, nullptr, step);
        popup.exec();
        return;
    }
    if (documentArea) {
        const QList<QMdiSubWindow*> windows = documentArea->subWindowList();
        const int n = int(windows.size());
        if (n == 0)
            return;
        const int at = int(windows.indexOf(documentArea->currentSubWindow()));
        QMdiSubWindow* next = windows.at(((at + step) % n + n) % n);
        focusWindow(next->widget());
        return;
    }
    VarnelTabGroup* group = activeTabGroup(true);
    const int n = group ? group->count() : 0;
    if (n == 0)
        return;
    group->setCurrentPage(((n + group->currentPageIndex() + step) % n + n) % n);
    focusWindow(group->visiblePage());
}

void VarnelWindow::stepTabGroup(int step)
{
    VarnelTabGroup* holder = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && !holder; w = w->parentWidget())
        holder = qobject_cast<VarnelTabGroup*>(w);
    if (!holder)
        return;
    QList<VarnelTabGroup*> cycle = tabGroups;
    cycle[kMainGroupEntry] = documentGroup.data();
    const int n = int(cycle.size());
    const int from = int(cycle.indexOf(holder));
    int at = ((from + n + step) % n + n) % n;
    for (int visited = 0;; ++visited) {
        if (at == from || visited >= n)
            return;
        if (cycle[at] && cycle[at]->visiblePage())
            break;
        at = ((at + step) % n + n) % n;
    }
    focusWindow(cycle[at]->visiblePage());
}

// ---- The tab context menu and the window list

void VarnelWindow::editTabContextMenuRequested(QWidget* page, const QPoint& globalPos)
{
    auto* menu = new VarnelPopupMenu(this);
    if (qobject_cast<CodeEdit*>(activeWindow(true))) {
        menu->addAction(table->WindowClose);
        menu->addAction(table->WindowCloseOtherWindows);
        menu->insertSeparator();
        menu->addAction(table->FileSave);
        menu->addAction(table->FileSaveAs);
        menu->addAction(table->FileSaveAndClose);
        menu->insertSeparator();
        menu->addAction(table->FilePrint);
    } else if (page) {
        menu->addAction(table->WindowClose);
    } else {
        delete menu;
        return;
    }
    menu->exec(globalPos);
    delete menu;
}

void VarnelWindow::refreshWindowActions()
{
    const QList<Edit*> open = openEditors();
    Edit* active = activeEdit();
    const int shown = std::clamp(option(OptionId::maxWindowMenuItems)->intValue(), 0, kWindowListActions);
    int listed = 0;
    for (int i = 0; i < kWindowListActions; ++i) {
        auto* entry = qobject_cast<VarnelAction*>(GuiRegistry::find(QStringLiteral("ShowWindow%1").arg(i + 1)));
        if (!entry)
            continue;
        if (i >= shown || i >= open.size()) {
            entry->setVisible(false);
            continue;
        }
        Edit* edit = open.at(i);
        const QString path = edit->fileName().nativePath();
        const QString shortened = elidePath(path, kWindowListPath);
        // Past the ninth no digit is left for a mnemonic.
        entry->setMenuText(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(shortened) : path);
        entry->setToolTip(QStringLiteral("Activates the window containing ") + shortened + QLatin1Char('.'));
        entry->setVisible(true);
        entry->setChecked(edit == active);
        ++listed;
    }
    if (auto* none = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WindowNoOpenEditors"))))
        none->setVisible(listed == 0);
    if (auto* list = qobject_cast<WindowsWindow*>(GuiRegistry::find(QStringLiteral("windowsWindow"))))
        list->refresh();
}

void VarnelWindow::editorFocused()
{
    if (auto* code = qobject_cast<VarnelCodeEdit*>(sender()))
        lastCode = code;
    if (!displayEnabled)
        return;
    refreshWindowActions();
    // The explorer follows once the event that focused the editor is over: a focus that comes back
    // while the explorer itself rebuilds its properties must not select inside that rebuild.
    if (QWidget* active = activeWindow(true); dynamic_cast<Edit*>(active))
        QTimer::singleShot(0, this, [this, document = QPointer<QWidget>(active)] {
            auto* edit = dynamic_cast<Edit*>(document.data());
            ProjectElement* root = ProjectSystem::instance() ? ProjectSystem::instance()->root() : nullptr;
            if (!edit || !root || !projectWindow() || document != activeWindow(true))
                return;
            if (ProjectElement* file = ProjectSystem::findFile(root, edit->fileName()))
                projectWindow()->selectNode(file);
        });
    // Called without a sender once a solution load or the exit checks end: the active document.
    updateEditInfo(sender() ? dynamic_cast<Edit*>(sender()) : activeEdit());
}
