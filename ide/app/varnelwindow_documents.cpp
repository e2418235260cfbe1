// Documents: the built-in file types and how a file opens, the document windows, the undo
// drop-downs, the recent files, the reload of files changed on disk and the source history.
#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QComboBox>
#include <QMessageBox>
#include <QWidgetAction>

#include "core/qt/escapedlist.h"
#include "core/qt/identity.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "core/qt/fileutil.h"
#include "ide/buildui/buildlog.h"
#include "ide/app/plainascii.h"
#include "ide/app/appoption.h"
#include "ide/app/recentlist.h"
#include "ide/app/sessioneditors.h"
#include "ide/app/undowidget.h"
#include "ide/app/varnelwindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/codeedit/codeedittransaction.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/panes/clipboardring.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/help/helpview.h"
#include "ide/help/pdfviewer.h"
#include "ide/options/confirmdialog.h"
#include "ide/options/filedialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/scc/core/sourcecontrol.h"
#include "ide/scc/scshowstatuswindow.h"
#include "ide/projectui/memorymapedit.h"
#include "project/projectsystem.h"
#include "script/scriptsystem.h"

namespace {


// Gives the bare file name for message titles.
QString fileNameOf(const Path& path) { return QFileInfo(path.nativePath()).fileName(); }

// The path an editor stands for: a located source's debug path, else its own file.
Path standsFor(const VarnelCodeEdit* editor) { return editor->path().isEmpty() ? editor->fileName() : editor->path(); }

// The solution file type: opening it loads the solution.
class ProjectFileType : public FileType {
public:
    // The class adds no behaviour of its own; its type is the information. VarnelWindow::load
    // recognises a solution by a dynamic_cast to this class and refuses any other type.
    explicit ProjectFileType(FileTypeHandler* handler)
        : FileType(QString::fromLatin1(productShortName()) + QStringLiteral(" Project File"), false, Load, Load, true,
                   handler)
    {
    }
};

// Viewing and editing lead to different places: view shows the page through the help URL route,
// while edit opens the source in an HTML editor and counts as successful when an editor comes
// back.
class HtmlFileType : public FileType {
public:
    HtmlFileType(VarnelWindow* window) : FileType(QStringLiteral("HTML File"), false, Edit, Edit, true, window), window(window) {}
    bool view(const QString& path, bool) override
    {
        window->showHelpURL(path, {});
        return true;
    }
    bool edit(const QString& path, bool) override
    {
        return window->openHTMLFile(Path(path), true, Edit::Editable, QPixmap()) != nullptr;
    }

private:
    VarnelWindow* window;
};

// Offers viewing only, so there is no edit override here.
class PDFFileType : public FileType {
public:
    PDFFileType(VarnelWindow* window) : FileType(QStringLiteral("PDF File"), false, View, View, true, window), window(window) {}
    bool view(const QString& path, bool) override
    {
        QFile file(path);
        // The file is opened just to learn whether it can be read. A directory or an unreadable
        // file returns false before any viewer window exists; the viewer later opens the path
        // itself.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return false;
        window->focusWindow(window->pdfViewerFor(path));
        return true;
    }

private:
    VarnelWindow* window;
};

// Opening a script edits it by default. Running it is a separate capability, reached for instance
// through runFile.
class JavaScriptFileType : public FileType {
public:
    explicit JavaScriptFileType(VarnelWindow* window)
        : FileType(QStringLiteral("JavaScript File"), false, Edit | Run, Edit, true, window), window(window)
    {
    }
    bool run(const QString& path, bool) override
    {
        QString text;
        if (!readScriptFile(path, text)) {
            QMessageBox::critical(window, QStringLiteral("Error"), QStringLiteral("Can't open '%1' for reading.").arg(path));
            return false;
        }
        if (ScriptSystem* scripts = ScriptSystem::current())
            scripts->run(text, true);
        // The result says that the file could be read, not that the script ran without errors.
        return true;
    }

private:
    VarnelWindow* window;
};

}  // namespace

// Fills the table that maps extensions to types. The window passes itself as the handler of each
// type, which is why it has view, edit, load and run methods that take a FileType.
void VarnelWindow::registerFileTypes()
{
    auto add = [this](const QString& key, std::unique_ptr<FileType> type) { registerFileType(key, std::move(type)); };
    auto plain = [this](const QString& name, bool binary, int capabilities, int mask, bool recent) {
        return std::make_unique<FileType>(name, binary, capabilities, mask, recent, this);
    };
    add(QStringLiteral("kvp"), std::make_unique<ProjectFileType>(this));
    // "htm" and "html" get an object each, because registerFileType takes sole ownership of what
    // it is given and one object could not be handed over twice.
    add(QStringLiteral("htm"), std::make_unique<HtmlFileType>(this));
    add(QStringLiteral("html"), std::make_unique<HtmlFileType>(this));
    add(QStringLiteral("pdf"), std::make_unique<PDFFileType>(this));
    add(QStringLiteral("js"), std::make_unique<JavaScriptFileType>(this));
    add(QStringLiteral("bin"), plain(QStringLiteral("Binary File"), true, FileType::View | FileType::Edit, FileType::View, false));
    add(QStringLiteral("xml"), plain(QStringLiteral("XML File"), false, FileType::Edit, FileType::Edit, true));
    add(QStringLiteral("c"), plain(QStringLiteral("C source file"), false, FileType::Edit, FileType::Edit, true));
    // This product offers no C++: the C++ extensions have no type of their own.
    add(QStringLiteral("h"), plain(QStringLiteral("C include file"), false, FileType::Edit, FileType::Edit, true));
    add(QStringLiteral("s"), plain(QStringLiteral("Assembly source file"), false, FileType::Edit, FileType::Edit, true));
    add(QStringLiteral("asm"), plain(QStringLiteral("Assembly source file"), false, FileType::Edit, FileType::Edit, true));
    add(QStringLiteral("inc"), plain(QStringLiteral("Assembly include file"), false, FileType::Edit, FileType::Edit, true));
    // This comes last on purpose of order: if the default extension is one of those above, such as
    // "asm", the later registration replaces the earlier entry. An empty extension would register
    // a type under no name, so it is left out.
    const QString assembler = QString::fromLatin1(defaultAssemblerExtension());
    if (!assembler.isEmpty())
        add(assembler, plain(QStringLiteral("Assembly source file"), false, FileType::Edit, FileType::Edit, true));
}

// The table holds plain pointers and ownedTypes holds the objects. Registering a key again
// replaces the pointer but keeps the old object alive, so a FileType pointer obtained earlier
// stays valid.
void VarnelWindow::registerFileType(const QString& key, std::unique_ptr<FileType> type)
{
    // The raw pointer must be taken before the move on the next line, after which type is null.
    types.insert(key, type.get());
    ownedTypes.push_back(std::move(type));
}

FileType* VarnelWindow::fileTypeFor(const QString& path) const { return fileTypeOfPath(types, path); }

// A null pixmap means that the path has no type, or that its type has no icon of its own.
QPixmap VarnelWindow::fileTypeIcon(const QString& path) const
{
    const FileType* type = fileTypeFor(path);
    return type && type->hasOwnIcon() ? type->icon() : QPixmap();
}

// Opens an ordinary document for a type: binary types in the binary editor, all others as text. A
// null type is accepted and treated as text without an icon. The documents open as editable even
// here, which is why edit can simply call this method.
bool VarnelWindow::view(FileType* type, const QString& path, bool)
{
    const QPixmap icon = type ? type->icon() : QPixmap();
    if (type && type->isBinary())
        return openBinaryFile(Path(path), true, Edit::Editable) != nullptr;
    return openTextFile(Path(path), true, Edit::Editable, icon) != nullptr;
}

bool VarnelWindow::edit(FileType* type, const QString& path, bool flag) { return view(type, path, flag); }

// Only a solution can be loaded. True means that the request was taken up; whatever loadSolution
// reports is not passed on.
bool VarnelWindow::load(FileType* type, const QString& path, bool)
{
    if (!dynamic_cast<ProjectFileType*>(type))
        return false;
    loadSolution(path);
    return true;
}

// Nothing is run here; the caller gets its own flag back as the answer.
bool VarnelWindow::run(FileType*, const QString&, bool flag) { return flag; }

// ---- Opening

QMessageBox* VarnelWindow::makeAsciiQuestion(QWidget* parent, const QString& path)
{
    // Builds the question without showing it, so the box can be used apart from exec. Its caller
    // in this file, asciiQuestion, owns and deletes it.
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
    // The Enter key chooses binary. The downcast holds because addButton with a text creates a
    // QPushButton.
    box->setDefaultButton(static_cast<QPushButton*>(binary));
    // Esc and the box's close button count as Cancel, and so give the answer 2.
    box->setEscapeButton(cancel);
    return box;
}

int VarnelWindow::asciiQuestion(QWidget* parent, const QString& path)
{
    // The box has a parent that would delete it only when the parent itself goes, so the
    // unique_ptr ends it as soon as the answer is known.
    const std::unique_ptr<QMessageBox> box(makeAsciiQuestion(parent, path));
    box->exec();
    return box->clickedButton() ? box->clickedButton()->property("answer").toInt() : 2;
}

// Opens a path by its registered type, or by its content when the extension is unknown. On the
// first route the type's default action decides everything, so addToRecentFiles and state have no
// influence there.
Edit* VarnelWindow::openFile(const Path& path, bool addToRecentFiles, Edit::ModState state)
{
    if (FileType* type = fileTypeFor(path.nativePath())) {
        type->openDefault(path.nativePath(), false);
        // openDefault does not hand back an editor, so it is looked up afterwards. A null result
        // is normal for types that open no editor, such as a PDF or a solution.
        return findEditor(path);
    }
    // The question is put only for files that do not look like plain text. Its numbers are the
    // button answers: 0 binary, 1 text, and anything else opens nothing.
    if (isPlainTextFile(path.nativePath()))
        return openTextFile(path, addToRecentFiles, state, QPixmap());
    switch (asciiQuestion(this, path.nativePath())) {
    case 0: return openBinaryFile(path, addToRecentFiles, state);
    case 1: return openTextFile(path, addToRecentFiles, state, QPixmap());
    default: return nullptr;
    }
}

// A path without a type is ignored silently. The recent list is touched only when the edit
// succeeded, the caller asked for it and the type allows it.
void VarnelWindow::editFile(const Path& path, bool addToRecent)
{
    FileType* type = fileTypeFor(path.nativePath());
    if (type && type->edit(path.nativePath(), false) && addToRecent && type->isRecent())
        addRecentFile(path.nativePath());
}

bool VarnelWindow::runFile(const Path& path)
{
    if (FileType* type = fileTypeFor(path.nativePath()))
        return type->run(path.nativePath(), false);
    QMessageBox::critical(this, QStringLiteral("Error"), QStringLiteral("Don't know how to run '%1'.").arg(path.nativePath()));
    return false;
}

// The editor comes back wired up but empty and outside the workspace. The caller has to load or
// name it and then add it with addWindow, or delete it if loading fails.
VarnelCodeEdit* VarnelWindow::createCodeEditor()
{
    auto* editor = new SessionCodeEdit(this);
    connectEditor(editor);
    return editor;
}

// An HTML editor goes through the same wiring because it is a VarnelCodeEdit too. For the same
// reason codeEditors() and the casts to VarnelCodeEdit also find HTML editors.
HTMLEdit* VarnelWindow::createHTMLEditor()
{
    auto* editor = new SessionHTMLEdit(this);
    connectEditor(editor);
    return editor;
}

// Connects a code editor to the window, the status bar and the clipboard ring. Call it once per
// editor: a second call would double the connections, and each signal would then be handled twice.
void VarnelWindow::connectEditor(VarnelCodeEdit* editor)
{
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &CodeEdit::message, this, [this](const QString& text) { statusMessage(PlainMessage, text); });
    connect(editor, &CodeEdit::note, status, &VarnelStatusBar::note);
    // The lambda captures the editor as a plain pointer. That holds because the editor is also the
    // sender, so the connection ends when the editor does.
    connect(editor, &CodeEdit::finished, this, [this, editor] { updateEditInfo(editor); });
    connect(editor, &CodeEdit::editorFocused, this, &VarnelWindow::editorFocused);
    connect(editor, &CodeEdit::renamed, this, &VarnelWindow::editorRenamed);
    connect(editor, &CodeEdit::saved, this, &VarnelWindow::editorSaved);
    connect(editor, &CodeEdit::numberOfLinesChanged, this, &VarnelWindow::editorLinesChanged);
    connect(editor, &CodeEdit::dataTipRequested, this, &VarnelWindow::dataTipRequested);
    connect(editor, &CodeEdit::marginTipRequested, this, &VarnelWindow::marginTipRequested);
    // CodeEdit has more than one signal named help, so the overload has to be spelled out for the
    // compiler to choose.
    connect(editor, qOverload<const QString&>(&CodeEdit::help), this,
            [this, editor](const QString& word) { helpOnWord(editor, word); });
    // The ring is looked up at the moment the editor is wired. An editor created while no ring
    // window is registered does not feed one that appears later.
    if (auto* ring = qobject_cast<ClipboardRingWindow*>(GuiRegistry::find(QStringLiteral("clipboardRingWindow")))) {
        connect(editor, &CodeEdit::textCut, ring, &ClipboardRingWindow::addClipboardItem);
        connect(editor, &CodeEdit::textCopied, ring, &ClipboardRingWindow::addClipboardItem);
    }
}

// A BinaryEdit is no VarnelCodeEdit and cannot pass through connectEditor, so it sets deletion on
// close and makes its few connections itself. There are no line counts, tips or word help to
// connect.
BinaryEdit* VarnelWindow::createBinaryEditor()
{
    auto* editor = new SessionBinaryEdit(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &BinaryEdit::editorFocused, this, &VarnelWindow::editorFocused);
    connect(editor, &BinaryEdit::finished, this, [this, editor] { updateEditInfo(editor); });
    connect(editor, &BinaryEdit::renamed, this, &VarnelWindow::editorRenamed);
    connect(editor, &BinaryEdit::saved, this, &VarnelWindow::editorSaved);
    return editor;
}

// The common way to open a file in an editor of one kind. It reuses an editor already showing the
// file, otherwise it creates, loads, decorates, adds and focuses a new one. It returns null when
// the file is open as another kind or cannot be loaded, and the recent list is then left alone.
template <class Editor>
Editor* VarnelWindow::openIn(const Path& path, bool addToRecent, Edit::ModState state, const QPixmap& icon)
{
    if (Edit* open = findEditor(path)) {
        // The cast accepts derived classes. A file open as HTML therefore satisfies a request for
        // a VarnelCodeEdit, while a file open as text does not satisfy a request for an HTMLEdit
        // and gets the warning.
        if (auto* same = dynamic_cast<Editor*>(open)) {
            focusEdit(same);
            return same;
        }
        QMessageBox::warning(this, QStringLiteral("Cannot open ") + fileNameOf(path),
                             QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor."));
        return nullptr;
    }
    Editor* editor;
    // The choice has to be made at compile time: in each instantiation the other branches would
    // assign an unrelated or too general pointer type and would not compile.
    if constexpr (std::is_same_v<Editor, BinaryEdit>)
        editor = createBinaryEditor();
    else if constexpr (std::is_same_v<Editor, HTMLEdit>)
        editor = createHTMLEditor();
    else
        editor = createCodeEditor();
    // Loading comes before addWindow, so an editor that fails can simply be deleted without the
    // workspace ever having seen it.
    if (!editor->load(path)) {
        delete editor;
        return nullptr;
    }
    QPixmap shown = icon;
    // Only the plain code editor looks up its type's icon when the caller gave none. The
    // comparison is exact, so HTML editors are not included.
    if (shown.isNull() && std::is_same_v<Editor, VarnelCodeEdit>)
        if (FileType* type = fileTypeFor(path.nativePath()))
            shown = type->icon();
    if (!shown.isNull())
        editor->setWindowIcon(shown);
    editor->setDocumentState(state, true);
    // Binary editors have no lines to mark, so the call must not even be compiled for them.
    if constexpr (!std::is_same_v<Editor, BinaryEdit>)
        editor->markErrorLines();
    addWindow(editor);
    focusEdit(editor);
    if (addToRecent)
        addRecentFile(path.nativePath());
    return editor;
}

Edit* VarnelWindow::openTextFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon)
{
    // An editor that stands for this path while it shows another file stands for its own again.
    for (VarnelCodeEdit* e : codeEditors())
        if (standsFor(e) == path && e->fileName() != path)
            e->setPath(e->fileName());
    // findEditor goes by the file an editor really holds, so this catches a file that is open in a
    // non-text editor such as the binary one.
    if (Edit* open = findEditor(path); open && !dynamic_cast<CodeEdit*>(open)) {
        QMessageBox::warning(this, QStringLiteral("Cannot open ") + fileNameOf(path),
                             QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor."));
        return nullptr;
    }
    // A text editor that is already open is only focused; state, icon and addToRecentFiles have no
    // effect on it.
    if (auto* open = dynamic_cast<CodeEdit*>(findEditor(path))) {
        focusEdit(open);
        return open;
    }
    return openIn<VarnelCodeEdit>(path, addToRecentFiles, state, icon);
}

Edit* VarnelWindow::openHTMLFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon)
{
    return openIn<HTMLEdit>(path, addToRecentFiles, state, icon);
}

Edit* VarnelWindow::openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state)
{
    return openIn<BinaryEdit>(path, addToRecentFiles, state, QPixmap());
}

Edit* VarnelWindow::openTextFileChecked(const Path& path)
{
    // A missing file is turned down quietly, before an editor is created and load is tried.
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
    addRecentFile(path.nativePath());
    return editor;
}

void VarnelWindow::locateTextEditor(const QString& path, int line, int column)
{
    auto* editor = dynamic_cast<VarnelCodeEdit*>(openTextFile(Path(path), true, Edit::Editable));
    if (!editor)
        return;
    // The early return lies above this line, so every begin is matched by the end below. Keep it
    // so when adding exits.
    editor->beginTransaction();
    editor->clearSelection();
    if (line > 0) {
        editor->setCursorPosition(QCodeBufferPosition{line - 1, qMax(0, column)});
        editor->ensureCaretVisible();
        if (column < 0)
            editor->textStart();
    }
    editor->endTransaction();
}

// The first directory that is not empty wins, in this order: the one remembered in
// fileDialogInitialDirectory, the caller's, the solution's and finally the current working
// directory.
QStringList VarnelWindow::getOpenFileNames(const QString& startDirectory, const QString& fileName, const QString& caption)
{
    QString directory = fileDialogInitialDirectory;
    if (directory.isEmpty())
        directory = startDirectory;
    // The user's files are beside the solution, not in the installation.
    if (ProjectSystem* solutions = ProjectSystem::instance(); directory.isEmpty() && solutions && solutions->root())
        directory = ProjectSystem::solutionDirectory(solutions->root());
    if (directory.isEmpty())
        directory = QDir::currentPath();
    return fileDialog->getOpenFileNames(true, false, directory, fileName, caption, QString());
}

void VarnelWindow::fileOpenFileClicked()
{
    // An empty list of names opens nothing, so there is no separate test for a cancelled dialog,
    // here or in the three methods below.
    for (const QString& path : getOpenFileNames(QString(), QString(), QStringLiteral("Open File")))
        openFile(Path(path), true, Edit::Editable);
}

void VarnelWindow::fileOpenTextFileClicked()
{
    for (const QString& path : getOpenFileNames(QString(), QString(), QStringLiteral("Open As Text")))
        openTextFile(Path(path), true, Edit::Editable, QPixmap());
}

void VarnelWindow::fileOpenBinaryFileClicked()
{
    for (const QString& path : getOpenFileNames(QString(), QString(), QStringLiteral("Open As Binary")))
        openBinaryFile(Path(path), true, Edit::Editable);
}

void VarnelWindow::fileOpenHTMLFileClicked()
{
    for (const QString& path : getOpenFileNames(QString(), QString(), QStringLiteral("Open As HTML")))
        openHTMLFile(Path(path), true, Edit::Editable, QPixmap());
}

// ---- The document windows

QList<VarnelCodeEdit*> VarnelWindow::codeEditors() const { return findChildren<VarnelCodeEdit*>(); }

// Lists the documents in the order they were last focused, the latest at the end, because
// focusEdit moves a window there each time. Entries whose window has been deleted are null and are
// skipped.
QList<QWidget*> VarnelWindow::editorWidgets()
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : documents)
        if (w)
            out << w.data();
    return out;
}

// Collects code editors, then binary editors, then memory maps. selectEditorByIndex counts in this
// order, so changing it changes which window an index means.
QList<Edit*> VarnelWindow::openEditors()
{
    QList<Edit*> out;
    auto take = [&out](QWidget* w) {
        // Windows without a title are left out, so a new document needs one to be found by the
        // methods that use this list. The contains test keeps an editor from being listed twice.
        if (auto* e = dynamic_cast<Edit*>(w); e && !w->windowTitle().isEmpty() && !out.contains(e))
            out << e;
    };
    for (VarnelCodeEdit* w : findChildren<VarnelCodeEdit*>())
        take(w);
    for (BinaryEdit* w : findChildren<BinaryEdit*>())
        take(w);
    for (MemoryMapEdit* w : findChildren<MemoryMapEdit*>())
        take(w);
    return out;
}

// Compares the file an editor holds, not the debug path it may stand for; findCodeEditor does the
// latter.
Edit* VarnelWindow::findEditor(const Path& path)
{
    for (Edit* e : openEditors())
        if (e->fileName() == path)
            return e;
    return nullptr;
}

// Matches the path an editor stands for, and the workspace id must agree as well, so editors for
// the same path under different ids are kept apart.
VarnelCodeEdit* VarnelWindow::findCodeEditor(const Path& path, int workspaceId) const
{
    for (VarnelCodeEdit* e : codeEditors())
        if (e->workspaceId() == workspaceId && standsFor(e) == path)
            return e;
    return nullptr;
}

QWidget* VarnelWindow::mainDocumentGroup() const { return documentGroup.data(); }

// With fallback set, the code editor focused last answers when the active window is not one. This
// lets a command work on the text the user was in before turning to another window.
CodeEdit* VarnelWindow::activeCodeEdit(bool fallback)
{
    if (auto* code = qobject_cast<VarnelCodeEdit*>(activeDocumentWindow()))
        return code;
    return fallback ? qobject_cast<VarnelCodeEdit*>(lastCode.data()) : nullptr;
}

BinaryEdit* VarnelWindow::activeBinaryEdit() const { return qobject_cast<BinaryEdit*>(activeDocumentWindow()); }

void VarnelWindow::activateEditor(Edit* edit) { focusEdit(edit); }

// Brings an editor to the front and records it as the latest one. A null edit, or one that is no
// widget, is ignored.
void VarnelWindow::focusEdit(Edit* edit)
{
    auto* w = dynamic_cast<QWidget*>(edit);
    if (!w)
        return;
    // The walk upwards stops at the nearest tab group, so with nested groups only the innermost
    // changes its page. An editor outside any group skips this part and is just raised.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* group = qobject_cast<VarnelTabGroup*>(p)) {
            group->showPage(w, true);
            lastTabGroup = group;
            break;
        }
    }
    raiseInWorkspace(w);
    if (auto* code = qobject_cast<VarnelCodeEdit*>(w))
        lastCode = code;
    // Removing the window before appending it keeps one entry for each document and makes the end
    // of the list the most recent.
    documents.removeAll(w);
    documents << w;
    // The focus is requested last, after the page has been shown and the window raised.
    w->setFocus();
}

void VarnelWindow::editorRenamed(Edit* edit)
{
    if (edit)
        edit->setCaption(QFileInfo(edit->fileName().nativePath()).fileName());
    updateGUI();
}

// Reports the saved path, refreshes the source control display if a provider is logged in, and
// then the explorer and the commands, which are refreshed with or without source control.
void VarnelWindow::editorSaved(Edit* edit)
{
    if (edit)
        Q_EMIT fileSaved(edit->fileName());
    // A saved file may now differ from the repository.
    if (SourceCodeControlSystemInterface* provider = sourceControl(); provider && provider->isLoggedIn() && explorer) {
        if (ProjectItem* item = explorer->currentItem())
            explorer->updateSourceControlStatus(item, false, false);
        // The status window is fetched from the registry each time and is simply passed over when
        // there is none.
        if (auto* window = qobject_cast<SCShowStatusWindow*>(GuiRegistry::find(QStringLiteral("SCStatusWindow"))))
            window->invalidate();
    }
    if (explorer)
        explorer->refresh();
    updateGUI();
}

// Relies on sender(), so it works only as a slot; called directly it finds no editor and does
// nothing. The path reported is the one the editor stands for, so listeners see the debug path of
// a located source.
void VarnelWindow::editorLinesChanged(int first, int count)
{
    if (auto* code = qobject_cast<VarnelCodeEdit*>(sender()))
        Q_EMIT fileLinesChanged(standsFor(code), first, count);
}

void VarnelWindow::editorDestroyed(QObject* window)
{
    // The pointer is used only for comparison and the object behind it is not touched. The plain
    // static_cast matters: qobject_cast would ask the object for its type, which no longer works
    // once it is being destroyed.
    documents.removeAll(static_cast<QWidget*>(window));
    if (lastCode.data() == window)
        lastCode = nullptr;
}

void VarnelWindow::updateEditor()
{
    for (VarnelCodeEdit* e : codeEditors())
        e->update();
}

void VarnelWindow::selectEditorByIndex()
{
    auto* entry = qobject_cast<VarnelAction*>(sender());
    const QList<Edit*> open = openEditors();
    // The list is built again when the entry is chosen, and editors may have closed since the menu
    // was filled, so the index is checked against the present size.
    if (entry && entry->index() >= 0 && entry->index() < open.size())
        focusEdit(open.at(entry->index()));
}

// ---- New documents

Edit* VarnelWindow::newUntitledEditor(const QString& namePattern)
{
    VarnelCodeEdit* editor = createCodeEditor();
    // The counter is raised before use and shared by all patterns: with untitledText at 2,
    // "File%1.txt" becomes File3.txt. Numbers are not given out again when a document closes.
    const QString name = QString(namePattern).replace(QLatin1String("%1"), QString::number(++untitledText));
    editor->setFileName(Path(name), false);
    // The title is more than decoration, since openEditors passes over windows without one.
    editor->setWindowTitle(name);
    editor->setWindowIconText(name);
    addWindow(editor);
    focusEdit(editor);
    updateEditInfo(editor);
    return editor;
}

void VarnelWindow::newBlankFile() { newUntitledEditor(QStringLiteral("File%1.txt")); }

void VarnelWindow::pasteNewDocument()
{
    auto* editor = dynamic_cast<CodeEdit*>(newUntitledEditor(QStringLiteral("File%1.txt")));
    if (!editor)
        return;
    editor->paste();
    // Pasting leaves the caret behind the inserted text, so it is moved back to the top.
    editor->documentStart();
}

void VarnelWindow::newBinaryFile()
{
    BinaryEdit* editor = createBinaryEditor();
    // Binary documents have a counter of their own, so File1.txt and Binary1.bin can exist side by
    // side.
    const QString name = QStringLiteral("Binary%1.bin").arg(++untitledBinary);
    editor->setPath(Path(name));
    editor->setWindowIconText(name);
    addWindow(editor);
    focusEdit(editor);
    updateEditInfo(editor);
}

// Inserts into the active code editor or else the one focused last. False means that there is
// neither, and nothing was inserted.
bool VarnelWindow::pasteText(const QString& text)
{
    CodeEdit* editor = activeCodeEdit(true);
    if (!editor)
        return false;
    editor->insertAtCaret(text);
    return true;
}

// ---- Saving and closing

bool VarnelWindow::saveAll()
{
    for (Edit* e : openEditors())
        if (e->isModified())
            e->save();
    return true;
}

void VarnelWindow::fileSaveAllClicked()
{
    // The open solution, every document, then the session that names them.
    saveSolution();
    saveAll();
    saveSession();
}

void VarnelWindow::fileSaveAllAndExit()
{
    fileSaveAllClicked();
    // This is the ordinary close of a widget, so the window's close handling still runs and may
    // refuse to let it go.
    close();
}

void VarnelWindow::saveAs()
{
    // The first two flags are the reverse of those passed when choosing files to open.
    const QString name = fileDialog->getOpenFileName(false, true, fileDialogInitialDirectory, QString(),
                                                     QStringLiteral("Save As"), QString());
    if (name.isEmpty())
        return;
    if (CodeEdit* code = activeCodeEdit(true))
        code->saveTo(Path(name));
    else if (BinaryEdit* binary = activeBinaryEdit())
        binary->saveAs(Path(name));
}

void VarnelWindow::fileCloseClicked()
{
    // Editors close through Edit::close, whose result can stop the closing; any other document,
    // such as a PDF viewer, has only the close of QWidget.
    if (auto* e = dynamic_cast<Edit*>(activeDocumentWindow()))
        e->close(true);
    else if (QWidget* w = activeDocumentWindow())
        w->close();
}

// Works through a list taken at the start. The first editor that refuses to close ends the whole
// run, and those after it stay open.
void VarnelWindow::windowCloseAllClicked()
{
    for (Edit* e : openEditors()) {
        if (!e->close(true))
            return;
        QCoreApplication::processEvents();
    }
}

void VarnelWindow::closeAllUneditedWindows()
{
    for (Edit* e : openEditors()) {
        // Modified documents are passed over, so unsaved work stays open.
        if (e->isModified())
            continue;
        if (!e->close(true))
            return;
        QCoreApplication::processEvents();
    }
}

void VarnelWindow::closeOtherWindows()
{
    // The help window is no Edit and so is missing from openEditors; it has to be removed
    // separately, unless it is the active window.
    if (QWidget* help = existingHelpWindow(); help && help != activeDocumentWindow())
        delete help;
    // This is null when the active window is no editor, and then no editor is spared.
    Edit* keep = activeEdit();
    for (Edit* e : openEditors()) {
        if (e == keep)
            continue;
        if (!e->close(true))
            return;
        QCoreApplication::processEvents();
    }
}

// Clears away code editors that have no file behind them. It returns false as soon as one question
// is answered with a negative result, leaving the remaining editors untouched.
bool VarnelWindow::closeUntitledEditors()
{
    for (VarnelCodeEdit* e : codeEditors()) {
        if (e->hasFile())
            continue;
        if (e->querySave() < 0)
            return false;
        // Saving during the question gives the editor a file, so hasFile is asked a second time. A
        // document that has just been saved stays open, and only one still without a file is
        // deleted.
        if (!e->hasFile())
            delete e;
    }
    return true;
}

void VarnelWindow::exit() { close(); }

// ---- Undo and redo drop-downs

void VarnelWindow::undoMenuAboutToShow()
{
    CodeEdit* editor = activeCodeEdit(true);
    if (!editor)
        return;
    // The menu is rebuilt each time it opens. Clearing it deletes the previous QWidgetAction,
    // because the menu is its parent, and with it the list widget that the action owns.
    undoMenu->clear();
    auto* list = new QUndoWidget(undoMenu, QStringLiteral("Undo"));
    const QList<CodeEditTransaction*>& steps = editor->undoList();
    // Row 0 is the latest step, so choosing row n has to undo that step and all those listed above
    // it. undoMultiple depends on this order.
    for (const CodeEditTransaction* step : steps)  // most recent first
        list->listBox()->addItem(step->name());
    connect(list->listBox(), &QMyListBox::selected, this, &VarnelWindow::undoMultiple);
    auto* item = new QWidgetAction(undoMenu);
    item->setDefaultWidget(list);
    undoMenu->addAction(item);
}

// The counterpart of undoMenuAboutToShow, working on the redo list: row 0 is the step that would
// be redone next.
void VarnelWindow::redoMenuAboutToShow()
{
    CodeEdit* editor = activeCodeEdit(true);
    if (!editor)
        return;
    redoMenu->clear();
    auto* list = new QUndoWidget(redoMenu, QStringLiteral("Redo"));
    const QList<CodeEditTransaction*>& steps = editor->redoList();
    for (const CodeEditTransaction* step : steps)  // most recent first
        list->listBox()->addItem(step->name());
    connect(list->listBox(), &QMyListBox::selected, this, &VarnelWindow::redoMultiple);
    auto* item = new QWidgetAction(redoMenu);
    item->setDefaultWidget(list);
    redoMenu->addAction(item);
}

// n is a row number counted from 0, so n + 1 steps are undone: choosing the third row passes 2 and
// runs the loop for 0, 1 and 2.
void VarnelWindow::undoMultiple(int n)
{
    if (CodeEdit* editor = activeCodeEdit(true))
        for (int i = 0; i <= n; ++i)
            editor->undo();
}

void VarnelWindow::redoMultiple(int n)
{
    if (CodeEdit* editor = activeCodeEdit(true))
        for (int i = 0; i <= n; ++i)
            editor->redo();
}

// ---- Recent files

void VarnelWindow::addRecentFile(const QString& path)
{
    // The whole list is kept in one option as text. It is read as a list, extended within the
    // configured limit, and joined again with escaping, so that a path containing the separator
    // does not fall apart.
    EnvironmentPropertyValue* list = option(OptionId::recentFiles);
    list->setValueText(joinEscapedList(
        withRecentEntry(list->stringListValue(), path, option(OptionId::maxRecentFiles)->intValue())));
}

void VarnelWindow::addRecentProject(const QString& path)
{
    // Same scheme as the recent files, but with its own list and its own limit.
    EnvironmentPropertyValue* list = option(OptionId::recentProjects);
    list->setValueText(joinEscapedList(
        withRecentEntry(list->stringListValue(), path, option(OptionId::maxRecentProjects)->intValue())));
}

// Paths are stored in absolute form, so they do not depend on the working directory of a later
// run. From /work, "demo/app.kvp" is recorded as /work/demo/app.kvp, and the solution directory
// becomes /work/demo.
void VarnelWindow::setCurrentProject(QString path)
{
    const QFileInfo info(path);
    option(OptionId::openProject)->setValueText(info.absoluteFilePath());
    addRecentProject(info.absoluteFilePath());
    option(OptionId::projectsSolutionDirectory)->setValueText(info.absolutePath());
}

// Drops entries whose file cannot be found at this moment, which includes files on a drive that is
// not mounted. The option is written only if something was removed.
void VarnelWindow::pruneRecentLists()
{
    for (OptionId id : {OptionId::recentProjects, OptionId::recentFiles}) {
        EnvironmentPropertyValue* list = option(id);
        QStringList entries = list->stringListValue();
        const qsizetype before = entries.size();
        entries.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
        if (entries.size() != before)
            list->setValueText(joinEscapedList(entries));
    }
}

void VarnelWindow::recentFilesMenuAboutToShow()
{
    // Pruning comes first, so the rows of the menu match the stored list that recentFileSelected
    // indexes later.
    pruneRecentLists();
    fillRecentMenu(recentFiles, option(OptionId::recentFiles)->stringListValue(), table->ClearRecentFilesList, true,
                   [this](int i) { recentFileSelected(i); });
}

void VarnelWindow::recentFileSelected(int index)
{
    const QStringList entries = option(OptionId::recentFiles)->stringListValue();
    // The stored list is read again when a row is chosen and may have changed since the menu was
    // filled, so the index is checked.
    if (index >= 0 && index < entries.size())
        openFile(Path(entries.at(index)), true, Edit::Editable);
}

void VarnelWindow::clearRecentFilesList()
{
    // Yes is the default button, so Enter clears the list; closing the box otherwise leaves it as
    // it is.
    if (QMessageBox::warning(this, QStringLiteral("Confirm clear recent files"),
                             QStringLiteral("Are you sure you want to clear the recent files list?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        option(OptionId::recentFiles)->setValueText(QString());
}

void VarnelWindow::clearRecentProjectsList()
{
    if (QMessageBox::warning(this, QStringLiteral("Confirm clear recent projects"),
                             QStringLiteral("Are you sure you want to clear the recent projects list?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        option(OptionId::recentProjects)->setValueText(QString());
}

// ---- Files changed on disk

void VarnelWindow::refreshEditors()
{
    // The confirmation below runs an event loop of its own, during which this method can be called
    // again. The flag makes such a call return at once instead of asking a second time about the
    // same file.
    if (refreshing)
        return;
    refreshing = true;
    const QString product = QString::fromLatin1(productShortName());
    for (Edit* e : openEditors()) {
        const QString path = e->fileName().nativePath();
        const QDateTime now = QFileInfo(path).lastModified();
        // Any difference counts, not just a later time, so putting back an older copy is noticed
        // too. A file that has vanished or was never saved has no valid time and raises no
        // question.
        if (e->lastModified.isValid() && now.isValid() && now != e->lastModified) {
            bool reload;
            if (e->isModified()) {
                // Edits that would be lost are at stake here, so no option is passed to the
                // dialog; the case of an unmodified document below passes
                // textEditorConfirmModifiedFileReload.
                reload = ConfirmDialog::confirm(QStringLiteral("File Modified Externally"),
                                            QStringLiteral("The file \"") + path + QStringLiteral("\" has been modified within ") +
                                                product + QStringLiteral(" and has also been modified externally.<p>Do you want ") +
                                                product + QStringLiteral(" to re-load this file?"),
                                            nullptr, this);
            } else {
                reload = ConfirmDialog::confirm(QStringLiteral("File Modified Externally"),
                                            QStringLiteral("The file \"") + path +
                                                QStringLiteral("\" has been modified externally.<p>Do you want ") + product +
                                                QStringLiteral(" to re-load this file?"),
                                            option(OptionId::textEditorConfirmModifiedFileReload), this);
            }
            // Declining still records the new time, so the user is asked once for each outside
            // change. If the file went from 10:00 to 10:05 and the answer was no, 10:05 becomes
            // the time for the next comparison.
            if (reload)
                e->load(e->fileName());
            else
                e->lastModified = now;
        }
        // This runs for every editor, since a file's write permission can change without its
        // modification time changing.
        e->updateReadOnlyState();
    }
    refreshing = false;
}

// ---- Source navigation

std::optional<SourcePosition> VarnelWindow::currentSourcePosition()
{
    // The position names the path the editor stands for, so a located source is remembered under
    // its debug path. Without a code editor there is no position, and the navigation methods
    // receive an empty one.
    auto* editor = qobject_cast<VarnelCodeEdit*>(activeCodeEdit(true));
    if (!editor)
        return std::nullopt;
    const QCodeBufferPosition caret = editor->caretPosition();
    return SourcePosition{standsFor(editor), caret.line, caret.column};
}

// Line and column count from 0 and go to the editor unchanged, unlike the line taken by
// locateTextEditor. The file is opened without entering the recent list, so moving back and forth
// does not reorder it.
bool VarnelWindow::showSourcePosition(const SourcePosition& position, bool centre)
{
    auto* editor = dynamic_cast<CodeEdit*>(openTextFile(position.file, false, Edit::Editable));
    if (!editor)
        return false;
    editor->beginTransaction();
    editor->setCursorPosition(QCodeBufferPosition{position.line, position.column});
    if (centre)
        editor->scrollMiddle();
    editor->ensureCaretVisible();
    editor->endTransaction();
    return true;
}

// Call this after each change to the navigation history, as the methods below do; otherwise the
// two commands keep showing the earlier state.
void VarnelWindow::updateNavigationActions()
{
    table->SourceBrowserForward->setEnabled(navigation.canGoForward());
    table->SourceBrowserBack->setEnabled(navigation.canGoBack());
}

void VarnelWindow::sourceNavigateBack()
{
    // The present position is handed over with the request so that the history can offer it for
    // the way forward. With nothing to go back to, the result is empty and the view stays put.
    if (auto to = navigation.back(currentSourcePosition()))
        showSourcePosition(*to, false);
    updateNavigationActions();
}

void VarnelWindow::sourceNavigateForward()
{
    if (auto to = navigation.forward(currentSourcePosition()))
        showSourcePosition(*to, false);
    updateNavigationActions();
}

void VarnelWindow::sourceDropBookmark()
{
    navigation.drop(currentSourcePosition());
    updateNavigationActions();
}

QString VarnelWindow::buildConfiguration() { return configurationCombo ? configurationCombo->currentText() : QString(); }

SourceNavigatorHost::OutputLog VarnelWindow::makeBuildLog(QWidget* parent, const QString& name)
{
    // The UTF-8 bytes are a temporary that lasts until the end of this statement, so the pointer
    // is valid during the constructor call and not afterwards.
    auto* log = new BuildLog(parent, name.toUtf8().constData());
    return {log, log->sourceBrowserLog()};
}

void VarnelWindow::navigateTo(const Path& path, int line, int column)
{
    // The starting point has to be recorded before the new position is shown; afterwards the caret
    // would already be at the target and the way back would be lost.
    navigation.jumpFrom(currentSourcePosition());
    showSourcePosition(SourcePosition{path, line, column}, true);
    updateNavigationActions();
}

// Gives one viewer per file. The file names are compared as plain text, so two spellings of one
// path get two viewers. A new viewer is a child of the window and is found by this search until
// closing deletes it.
PDFViewer* VarnelWindow::pdfViewerFor(const QString& file)
{
    for (PDFViewer* viewer : findChildren<PDFViewer*>())
        if (viewer->fileName() == file)
            return viewer;
    auto* viewer = new PDFViewer(this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->openFile(file);
    addWindow(viewer);
    return viewer;
}
