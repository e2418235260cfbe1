/*
 * Opens, creates, finds, saves, closes and reloads the documents of one window. Opening a file
 * ends either in an editor that already shows it or in a new one, which is announced to the host,
 * loaded, given to the document area and focused, in that order. No separate list of editors is
 * kept: searches walk the window's child widgets, so an editor counts as open only while it is a
 * descendant of the window and has a window title. The document area decides which document is
 * active, while the last focused code editor is remembered here as a fallback. Destroying a
 * document added through addWindow brings it back to forget, which drops it from both places.
 */
#include "ide/app/documentmanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "core/qt/identity.h"
#include "core/qt/textutil.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/documentarea.h"
#include "ide/app/documenthost.h"
#include "ide/app/plainascii.h"
#include "ide/app/sessioneditors.h"
#include "ide/frame/windowswindow.h"
#include "ide/options/confirmdialog.h"
#include "ide/projectui/memorymapedit.h"

namespace {

// The window list of the Window menu: its numbered actions and the most that may show.
constexpr int kWindowListActions = 20;
// Passed to elidePath as the limit for the paths in the window list and its tooltips.
constexpr unsigned kWindowListPath = 40;

QString fileNameOf(const Path& path) { return QFileInfo(path.nativePath()).fileName(); }

}  // namespace

// The parameter hides the member of the same name and is empty once moved from, so the area must
// be built from this->host. The member host also has to be declared before documentArea, because
// the area takes a reference to the object it owns.
DocumentManager::DocumentManager(QWidget* window, Actions& commands, std::unique_ptr<DocumentHost> host)
    : window(window), host(std::move(host)),
      documentArea(std::make_unique<DocumentArea>(window, commands, *this->host))
{
}

// Defaulted here, where DocumentArea and DocumentHost are complete types, as deleting them through
// unique_ptr requires.
DocumentManager::~DocumentManager() = default;

void DocumentManager::registerFileType(const QString& key, std::unique_ptr<FileType> type)
{
    // The lookup table holds a plain pointer and ownedTypes the ownership. The pointer has to be
    // taken first, since type is null after the move; the object itself stays where it is, so the
    // pointer remains good.
    types.insert(key, type.get());
    ownedTypes.push_back(std::move(type));
}

Path DocumentManager::standsFor(const VarnelCodeEdit* editor)
{
    return editor->path().isEmpty() ? editor->fileName() : editor->path();
}

// ---- Opening

QMessageBox* DocumentManager::makeAsciiQuestion(QWidget* parent, const QString& path)
{
    // The box is only built here, not run, and the caller owns it; asciiQuestion holds it in a
    // unique_ptr.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Open File"),
                                QStringLiteral("The file ") + path +
                                    QStringLiteral(" does not appear to be plain ASCII.  How would you like to open this file?"),
                                QMessageBox::NoButton, parent);
    // Each button carries the answer asciiQuestion gives for it.
    QAbstractButton* binary = box->addButton(QStringLiteral("As &Binary"), QMessageBox::AcceptRole);
    binary->setProperty("answer", 0);
    box->addButton(QStringLiteral("As &Text"), QMessageBox::AcceptRole)->setProperty("answer", 1);
    QAbstractButton* cancel = box->addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
    cancel->setProperty("answer", 2);
    // Enter therefore answers 0 (binary) and Escape 2 (cancel). The cast down holds because
    // addButton with a text and a role creates a QPushButton.
    box->setDefaultButton(static_cast<QPushButton*>(binary));
    box->setEscapeButton(cancel);
    return box;
}

int DocumentManager::asciiQuestion(QWidget* parent, const QString& path)
{
    const std::unique_ptr<QMessageBox> box(makeAsciiQuestion(parent, path));
    runMessageBox(*box);
    // A box that ends without a clicked button counts as cancelled, so openFile opens nothing.
    return box->clickedButton() ? box->clickedButton()->property("answer").toInt() : 2;
}

Edit* DocumentManager::openFile(const Path& path, bool addToRecentFiles, Edit::ModState state)
{
    if (FileType* type = fileTypeOfPath(types, path.nativePath())) {
        type->openDefault(path.nativePath(), false);
        // The file type does its own opening, so the editor has to be looked up afterwards. The
        // result is null when no titled editor shows this path.
        return findEditor(path);
    }
    if (isPlainTextFile(path.nativePath()))
        return openTextFile(path, addToRecentFiles, state, QPixmap());
    switch (asciiQuestion(window, path.nativePath())) {
    case 0: return openBinaryFile(path, addToRecentFiles, state);
    case 1: return openTextFile(path, addToRecentFiles, state, QPixmap());
    default: return nullptr;
    }
}

VarnelCodeEdit* DocumentManager::createCodeEditor()
{
    // The window must be the parent, because codeEditors and openEditors find editors by searching
    // its children. The host hears of the editor before any load, so that it can catch messages
    // the load gives.
    auto* editor = new SessionCodeEdit(window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    host->editorMade(editor);
    return editor;
}

HTMLEdit* DocumentManager::createHTMLEditor()
{
    auto* editor = new SessionHTMLEdit(window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    host->editorMade(editor);
    return editor;
}

BinaryEdit* DocumentManager::createBinaryEditor()
{
    auto* editor = new SessionBinaryEdit(window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    host->editorMade(editor);
    return editor;
}

// Returns null in every case, so that a caller can refuse and leave in one statement.
Edit* DocumentManager::refuseOtherKind(const Path& path)
{
    showMessageBox(window, QMessageBox::Warning, QStringLiteral("Cannot open ") + fileNameOf(path),
                   QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor."));
    return nullptr;
}

// Shared path of the text, HTML and binary openers. The editor kind is fixed at compile time, and
// the if constexpr branches keep calls a kind does not have, such as markErrorLines on a
// BinaryEdit, from being compiled for it.
template <class Editor>
Editor* DocumentManager::openIn(const Path& path, bool addToRecent, Edit::ModState state, const QPixmap& icon)
{
    // One file has at most one editor through this path: an open editor of the wanted kind is
    // focused and returned as it is, with state and icon unused, and one of another kind is
    // refused.
    if (Edit* open = findEditor(path)) {
        if (auto* same = dynamic_cast<Editor*>(open)) {
            focusEdit(same);
            return same;
        }
        refuseOtherKind(path);
        return nullptr;
    }
    Editor* editor;
    if constexpr (std::is_same_v<Editor, BinaryEdit>)
        editor = createBinaryEditor();
    else if constexpr (std::is_same_v<Editor, HTMLEdit>)
        editor = createHTMLEditor();
    else
        editor = createCodeEditor();
    if (!editor->load(path)) {
        // The editor has not reached the area yet, so a plain delete leaves nothing there to undo.
        delete editor;
        return nullptr;
    }
    QPixmap shown = icon;
    // An icon given by the caller wins. Without one, only a plain code editor looks for the icon
    // of its file type; other kinds keep their own.
    if (shown.isNull() && std::is_same_v<Editor, VarnelCodeEdit>)
        if (FileType* type = fileTypeOfPath(types, path.nativePath()))
            shown = type->icon();
    if (!shown.isNull())
        editor->setWindowIcon(shown);
    editor->setDocumentState(state, true);
    if constexpr (!std::is_same_v<Editor, BinaryEdit>)
        editor->markErrorLines();
    // The area must hold the document before focusEdit asks it to activate it.
    addWindow(editor);
    focusEdit(editor);
    if (addToRecent)
        host->addRecentFile(path.nativePath());
    return editor;
}

Edit* DocumentManager::openTextFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon)
{
    // An editor that stands for this path while it shows another file stands for its own again.
    for (VarnelCodeEdit* e : codeEditors())
        if (standsFor(e) == path && e->fileName() != path)
            e->setPath(e->fileName());
    // Searched after the loop above, which changes what editors stand for but not the files they
    // show. Any CodeEdit counts as the right kind here, which is wider than the exact
    // VarnelCodeEdit test in openIn.
    Edit* open = findEditor(path);
    if (open && !dynamic_cast<CodeEdit*>(open))
        return refuseOtherKind(path);
    if (auto* code = dynamic_cast<CodeEdit*>(open)) {
        focusEdit(code);
        return code;
    }
    return openIn<VarnelCodeEdit>(path, addToRecentFiles, state, icon);
}

Edit* DocumentManager::openHTMLFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon)
{
    return openIn<HTMLEdit>(path, addToRecentFiles, state, icon);
}

Edit* DocumentManager::openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state)
{
    return openIn<BinaryEdit>(path, addToRecentFiles, state, QPixmap());
}

// Goes straight to a code editor, asking neither the file types nor the user about the content.
// Null means that the file does not exist or did not load.
Edit* DocumentManager::openTextFileChecked(const Path& path)
{
    if (!QFileInfo::exists(path.nativePath()))
        return nullptr;
    VarnelCodeEdit* editor = createCodeEditor();
    if (!editor->load(path)) {
        delete editor;
        return nullptr;
    }
    editor->markErrorLines();
    addWindow(editor);
    focusEdit(editor);
    host->addRecentFile(path.nativePath());
    return editor;
}

// ---- New documents

Edit* DocumentManager::newUntitledEditor(const QString& namePattern)
{
    VarnelCodeEdit* editor = createCodeEditor();
    // The counter is raised before use and not lowered when a document closes, so numbers are not
    // handed out again: with the counter at 2, "Text%1" becomes "Text3".
    const QString name = QString(namePattern).replace(QLatin1String("%1"), QString::number(++untitledText));
    editor->setFileName(Path(name), false);
    // Without a title openEditors would skip the document, and with it saveAll, closeAll and the
    // window list.
    editor->setWindowTitle(name);
    editor->setWindowIconText(name);
    addWindow(editor);
    focusEdit(editor);
    host->editorShown(editor);
    return editor;
}

BinaryEdit* DocumentManager::newBinaryFile()
{
    BinaryEdit* editor = createBinaryEditor();
    const QString name = QStringLiteral("Binary%1.bin").arg(++untitledBinary);
    editor->setPath(Path(name));
    editor->setWindowIconText(name);
    addWindow(editor);
    focusEdit(editor);
    host->editorShown(editor);
    return editor;
}

// ---- The documents

void DocumentManager::addWindow(QWidget* document)
{
    // The area refuses null and documents it already holds, so each stay in the area makes a
    // single connection to forget.
    if (documentArea->add(document))
        connect(document, &QObject::destroyed, this, &DocumentManager::forget);
}

void DocumentManager::focusEdit(Edit* edit)
{
    // Edit is not itself a widget type, so this casts across to the widget side of the same
    // object. A null edit gives null and nothing happens.
    auto* w = dynamic_cast<QWidget*>(edit);
    if (!w)
        return;
    if (auto* code = qobject_cast<VarnelCodeEdit*>(w))
        lastCode = code;
    documentArea->activate(w);
}

// Focus on another kind of document leaves lastCode alone, which is what lets activeCodeEdit fall
// back to the code editor used before it.
void DocumentManager::noteFocused(QObject* editor)
{
    if (auto* code = qobject_cast<VarnelCodeEdit*>(editor))
        lastCode = code;
}

// Called from QObject::destroyed, when the editor's own part is already gone, so the pointer may
// be compared but not cast to an editor or used as one.
void DocumentManager::forget(QObject* document)
{
    documentArea->forget(document);
    if (lastCode.data() == document)
        lastCode = nullptr;
}

// Unlike openEditors, this includes editors that have no window title.
QList<VarnelCodeEdit*> DocumentManager::codeEditors() const { return window->findChildren<VarnelCodeEdit*>(); }

// Code editors come first, then binary editors, then memory maps. refreshWindowList numbers its
// entries by this order, so changing it renumbers the Window menu.
QList<Edit*> DocumentManager::openEditors() const
{
    QList<Edit*> out;
    auto take = [&out](QWidget* w) {
        if (auto* e = dynamic_cast<Edit*>(w); e && !w->windowTitle().isEmpty() && !out.contains(e))
            out << e;
    };
    for (VarnelCodeEdit* w : window->findChildren<VarnelCodeEdit*>())
        take(w);
    for (BinaryEdit* w : window->findChildren<BinaryEdit*>())
        take(w);
    for (MemoryMapEdit* w : window->findChildren<MemoryMapEdit*>())
        take(w);
    return out;
}

Edit* DocumentManager::findEditor(const Path& path) const
{
    for (Edit* e : openEditors())
        if (e->fileName() == path)
            return e;
    return nullptr;
}

VarnelCodeEdit* DocumentManager::findCodeEditor(const Path& path, int workspaceId) const
{
    for (VarnelCodeEdit* e : codeEditors())
        if (e->workspaceId() == workspaceId && standsFor(e) == path)
            return e;
    return nullptr;
}

Edit* DocumentManager::activeEdit() const { return dynamic_cast<Edit*>(documentArea->activeDocument(true)); }

// With fallback, a code editor is still found while, say, a help page is in front; without it, the
// active document itself must be one.
CodeEdit* DocumentManager::activeCodeEdit(bool fallback) const
{
    if (auto* code = qobject_cast<VarnelCodeEdit*>(documentArea->activeDocument(true)))
        return code;
    return fallback ? qobject_cast<VarnelCodeEdit*>(lastCode.data()) : nullptr;
}

BinaryEdit* DocumentManager::activeBinaryEdit() const
{
    return qobject_cast<BinaryEdit*>(documentArea->activeDocument(true));
}

// ---- Saving, closing and reloading

void DocumentManager::saveAll()
{
    for (Edit* e : openEditors())
        if (e->isModified())
            e->save();
}

void DocumentManager::closeActive()
{
    QWidget* active = documentArea->activeDocument(true);
    // Editors go through Edit::close with its argument, other documents through QWidget::close;
    // with no active document nothing happens.
    if (auto* e = dynamic_cast<Edit*>(active))
        e->close(true);
    else if (active)
        active->close();
}

bool DocumentManager::closeEditors(Keep keep)
{
    // Read once before anything closes, because closing documents moves the active one and
    // Keep::Active means the one active at the start.
    QWidget* active = documentArea->activeDocument(true);
    if (keep == Keep::Active)
        if (QWidget* help = host->helpBrowser(); help && help != active)
            delete help;
    for (Edit* e : openEditors()) {
        if ((keep == Keep::Active && dynamic_cast<QWidget*>(e) == active) || (keep == Keep::Changed && e->isModified()))
            continue;
        // The first refusal stops the run; editors closed before it stay closed.
        if (!e->close(true))
            return false;
        // The editor goes before the next one is asked about.
        QCoreApplication::processEvents();
    }
    return true;
}

bool DocumentManager::closeUntitled()
{
    for (VarnelCodeEdit* e : codeEditors()) {
        if (e->hasFile())
            continue;
        // A negative answer means cancel and ends the whole run. Otherwise hasFile tells the
        // outcome: true after a save under a name, false when the text was given up, and then the
        // editor is deleted directly so that no second question comes.
        if (e->querySave() < 0)
            return false;
        // Saved under a name, it stays.
        if (!e->hasFile())
            delete e;
    }
    return true;
}

bool DocumentManager::closeAll()
{
    for (Edit* e : openEditors())
        if (!e->close(true))
            return false;
    // Then what is not an editor: help pages, PDF viewers, differences.
    const QList<QWidget*> open = documentArea->documents();
    // Guarded pointers, because closing one document may destroy another further down the list.
    // Editors closed above may still await deletion, which is why the loop passes over them.
    for (const QPointer<QWidget>& w : QList<QPointer<QWidget>>(open.begin(), open.end())) {
        if (!w || dynamic_cast<Edit*>(w.data()))
            continue;
        // Without this attribute close would only hide the widget, and the area keeps a document
        // until it is destroyed.
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (!w->close())
            return false;
    }
    return true;
}

void DocumentManager::reloadChanged()
{
    // A question's event loop may bring the window back to the front, which asks for this again.
    if (reloading)
        return;
    reloading = true;
    const QString product = QString::fromLatin1(productShortName());
    for (Edit* e : openEditors()) {
        const QString path = e->fileName().nativePath();
        const QDateTime now = QFileInfo(path).lastModified();
        // An untitled document with no file on disk has no valid time and is passed over. Any
        // difference counts, not just a later time, so a file replaced by an older copy is noticed
        // too.
        if (e->lastModified.isValid() && now.isValid() && now != e->lastModified) {
            // Changed here too: always asked, as a reload drops those changes.
            const bool reload =
                e->isModified()
                    ? ConfirmDialog::confirm(QStringLiteral("File Modified Externally"),
                                             QStringLiteral("The file \"") + path + QStringLiteral("\" has been modified within ") +
                                                 product + QStringLiteral(" and has also been modified externally.<p>Do you want ") +
                                                 product + QStringLiteral(" to re-load this file?"),
                                             nullptr, window)
                    : ConfirmDialog::confirm(QStringLiteral("File Modified Externally"),
                                             QStringLiteral("The file \"") + path +
                                                 QStringLiteral("\" has been modified externally.<p>Do you want ") + product +
                                                 QStringLiteral(" to re-load this file?"),
                                             option(OptionId::textEditorConfirmModifiedFileReload), window);
            if (reload)
                e->load(e->fileName());
            else
                e->lastModified = now;
        }
        // Done for unchanged files as well, since a file's permissions can change without its
        // modification time.
        e->updateReadOnlyState();
    }
    reloading = false;
}

void DocumentManager::refreshWindowList()
{
    const QList<Edit*> open = openEditors();
    Edit* active = activeEdit();
    // Kept within the actions that exist: an option of 30 gives 20, and a negative one gives 0.
    const int shown = std::clamp(option(OptionId::maxWindowMenuItems)->intValue(), 0, kWindowListActions);
    int listed = 0;
    // Runs over all the numbered actions, not just the open editors, so that entries left from a
    // longer list are hidden. With 3 editors open, ShowWindow4 to ShowWindow20 disappear.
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
        // Counts entries really shown, so the placeholder below appears whenever the list is
        // empty, whatever the reason.
        ++listed;
    }
    if (auto* none = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WindowNoOpenEditors"))))
        none->setVisible(listed == 0);
    if (auto* list = qobject_cast<WindowsWindow*>(GuiRegistry::find(QStringLiteral("windowsWindow"))))
        list->refresh();
}
