// The window's side of the document area (ide/app/documentarea.h) and its documents
// (ide/app/documentmanager.h): the mode, arrangement and next/previous commands, what the documents
// ask of the window, the commands' enabling by the focus chain and the window's answer to an
// editor taking the focus.
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include "ide/app/documentarea.h"
#include "ide/app/documenthost.h"
#include "ide/app/documentmanager.h"
#include "ide/app/varnelwindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/varneldocksite.h"
#include "ide/help/helpview.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"

// What the documents ask of the window.
class VarnelWindow::DocumentsHost : public DocumentHost {
public:
    explicit DocumentsHost(VarnelWindow& window) : window(window) {}
    void focusWindow(QWidget* w) override { window.focusWindow(w); }
    QWidget* helpBrowser() const override { return window.existingHelpWindow(); }
    QList<VarnelTabGroup*> siteGroups() const override
    {
        QList<VarnelTabGroup*> groups;
        for (int i = MainWindowServices::TopLeft; i <= MainWindowServices::BottomRight; ++i)
            groups << (window.dockSite(i) ? window.dockSite(i)->tabGroup() : nullptr);
        return groups;
    }
    // The window's filter, installed again, sees the keys before QMdiArea (at start-up it is
    // installed once the window is whole).
    void workspaceMade() override
    {
        if (window.filtering)
            qApp->installEventFilter(&window);
    }
    void documentsChanged() override { window.updateGUI(nullptr); }
    void windowListChanged() override { window.refreshWindowActions(); }
    void editorMade(VarnelCodeEdit* editor) override { window.connectEditor(editor); }
    void editorMade(BinaryEdit* editor) override
    {
        connect(editor, &BinaryEdit::editorFocused, &window, &VarnelWindow::editorFocused);
        connect(editor, &BinaryEdit::finished, &window, [this, editor] { window.updateEditInfo(editor); });
        connect(editor, &BinaryEdit::renamed, &window, &VarnelWindow::editorRenamed);
        connect(editor, &BinaryEdit::saved, &window, &VarnelWindow::editorSaved);
    }
    void editorShown(Edit* editor) override { window.updateEditInfo(editor); }
    void addRecentFile(const QString& path) override { window.addRecentFile(path); }

private:
    VarnelWindow& window;
};

std::unique_ptr<DocumentManager> VarnelWindow::makeDocuments()
{
    return std::make_unique<DocumentManager>(this, *table, std::make_unique<DocumentsHost>(*this));
}

// ---- The modes and arrangements

void VarnelWindow::interfaceChanged() { documents->area().styleChanged(qobject_cast<EnvironmentSettings*>(sender()) != nullptr); }
void VarnelWindow::multipleDocumentInterface() { documents->area().switchTo(DocumentArea::MultipleWindows); }
void VarnelWindow::tabbedDocumentInterface() { documents->area().switchTo(DocumentArea::TabbedWindows); }
void VarnelWindow::singleDocumentInterface() { documents->area().switchTo(DocumentArea::SingleWindow); }
VarnelTabGroup* VarnelWindow::newHorizontalTabGroup() { return documents->area().newHorizontalTabGroup(); }
QMdiArea* VarnelWindow::documentWorkspace() const { return documents->area().workspace(); }
void VarnelWindow::tileVertically() { documents->area().tile(); }
void VarnelWindow::tileHorizontally() { tileVertically(); }
void VarnelWindow::cascade() { documents->area().cascade(); }

// ---- The documents

void VarnelWindow::addWindow(QWidget* window) { documents->addWindow(window); }
VarnelTabGroup* VarnelWindow::activeTabGroup(bool fallback) const { return documents->area().activeTabGroup(fallback); }
QWidget* VarnelWindow::activeWindow(bool fallback) { return documents->area().activeDocument(fallback); }
QWidget* VarnelWindow::activeDocumentWindow() const { return documents->area().activeDocument(true); }
Edit* VarnelWindow::activeEdit() { return documents->activeEdit(); }
void VarnelWindow::editTabContextMenuRequested(QWidget* page, const QPoint& globalPos)
{
    documents->area().tabContextMenu(page, globalPos);
}
void VarnelWindow::refreshWindowActions() { documents->refreshWindowList(); }

// ---- Next and previous

// Ctrl held means the command came from Ctrl+Tab or Ctrl+Shift+Tab.
void VarnelWindow::windowNextClicked()
{
    documents->area().stepWindow(1, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}
void VarnelWindow::windowPrevClicked()
{
    documents->area().stepWindow(-1, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}
void VarnelWindow::windowNextTabGroupClicked() { documents->area().stepTabGroup(1); }
void VarnelWindow::windowPrevTabGroupClicked() { documents->area().stepTabGroup(-1); }

// ---- The focus chain and the focused editor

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

void VarnelWindow::editorFocused()
{
    documents->noteFocused(sender());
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
