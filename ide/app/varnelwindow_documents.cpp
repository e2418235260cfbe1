// Documents: the built-in file types, the commands that open, save and close documents (the
// opening, closing and reloading themselves are the document manager's), the undo drop-downs, the recent files, the reload of
// files changed on disk and the source history.
#include <QApplication>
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
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "core/qt/fileutil.h"
#include "ide/buildui/buildlog.h"
#include "ide/app/appoption.h"
#include "ide/app/documentarea.h"
#include "ide/app/documentmanager.h"
#include "ide/app/recentlist.h"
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
#include "ide/options/filedialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/scc/core/sourcecontrol.h"
#include "ide/scc/scshowstatuswindow.h"
#include "project/projectsystem.h"
#include "script/scriptsystem.h"

namespace {

// The solution file type: opening it loads the solution.
class ProjectFileType : public FileType {
public:
    explicit ProjectFileType(FileTypeHandler* handler)
        : FileType(QString::fromLatin1(productShortName()) + QStringLiteral(" Project File"), false, Load, Load, true,
                   handler)
    {
    }
};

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

class PDFFileType : public FileType {
public:
    PDFFileType(VarnelWindow* window) : FileType(QStringLiteral("PDF File"), false, View, View, true, window), window(window) {}
    bool view(const QString& path, bool) override
    {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return false;
        window->focusWindow(window->pdfViewerFor(path));
        return true;
    }

private:
    VarnelWindow* window;
};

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
            showMessageBox(window, QMessageBox::Critical, QStringLiteral("Error"),
                           QStringLiteral("Can't open '%1' for reading.").arg(path));
            return false;
        }
        if (ScriptSystem* scripts = ScriptSystem::current())
            scripts->run(text, true);
        return true;
    }

private:
    VarnelWindow* window;
};

}  // namespace

void VarnelWindow::registerFileTypes()
{
    auto add = [this](const QString& key, std::unique_ptr<FileType> type) { registerFileType(key, std::move(type)); };
    auto plain = [this](const QString& name, bool binary, int capabilities, int mask, bool recent) {
        return std::make_unique<FileType>(name, binary, capabilities, mask, recent, this);
    };
    add(QStringLiteral("kvp"), std::make_unique<ProjectFileType>(this));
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
    const QString assembler = QString::fromLatin1(defaultAssemblerExtension());
    if (!assembler.isEmpty())
        add(assembler, plain(QStringLiteral("Assembly source file"), false, FileType::Edit, FileType::Edit, true));
}

void VarnelWindow::registerFileType(const QString& key, std::unique_ptr<FileType> type)
{
    documents->registerFileType(key, std::move(type));
}

const FileTypeRegistry& VarnelWindow::fileTypes() const { return documents->fileTypes(); }
FileType* VarnelWindow::fileTypeFor(const QString& path) const { return fileTypeOfPath(fileTypes(), path); }

QPixmap VarnelWindow::fileTypeIcon(const QString& path) const
{
    const FileType* type = fileTypeFor(path);
    return type && type->hasOwnIcon() ? type->icon() : QPixmap();
}

bool VarnelWindow::view(FileType* type, const QString& path, bool)
{
    const QPixmap icon = type ? type->icon() : QPixmap();
    if (type && type->isBinary())
        return openBinaryFile(Path(path), true, Edit::Editable) != nullptr;
    return openTextFile(Path(path), true, Edit::Editable, icon) != nullptr;
}

bool VarnelWindow::edit(FileType* type, const QString& path, bool flag) { return view(type, path, flag); }

bool VarnelWindow::load(FileType* type, const QString& path, bool)
{
    if (!dynamic_cast<ProjectFileType*>(type))
        return false;
    loadSolution(path);
    return true;
}

bool VarnelWindow::run(FileType*, const QString&, bool flag) { return flag; }

// ---- Opening

Edit* VarnelWindow::openFile(const Path& path, bool addToRecentFiles, Edit::ModState state)
{
    return documents->openFile(path, addToRecentFiles, state);
}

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
    showMessageBox(this, QMessageBox::Critical, QStringLiteral("Error"),
                   QStringLiteral("Don't know how to run '%1'.").arg(path.nativePath()));
    return false;
}

void VarnelWindow::connectEditor(VarnelCodeEdit* editor)
{
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &CodeEdit::message, this, [this](const QString& text) { statusMessage(PlainMessage, text); });
    connect(editor, &CodeEdit::note, status, &VarnelStatusBar::note);
    connect(editor, &CodeEdit::finished, this, [this, editor] { updateEditInfo(editor); });
    connect(editor, &CodeEdit::editorFocused, this, &VarnelWindow::editorFocused);
    connect(editor, &CodeEdit::renamed, this, &VarnelWindow::editorRenamed);
    connect(editor, &CodeEdit::saved, this, &VarnelWindow::editorSaved);
    connect(editor, &CodeEdit::numberOfLinesChanged, this, &VarnelWindow::editorLinesChanged);
    connect(editor, &CodeEdit::dataTipRequested, this, &VarnelWindow::dataTipRequested);
    connect(editor, &CodeEdit::marginTipRequested, this, &VarnelWindow::marginTipRequested);
    connect(editor, qOverload<const QString&>(&CodeEdit::help), this,
            [this, editor](const QString& word) { helpOnWord(editor, word); });
    if (auto* ring = qobject_cast<ClipboardRingWindow*>(GuiRegistry::find(QStringLiteral("clipboardRingWindow")))) {
        connect(editor, &CodeEdit::textCut, ring, &ClipboardRingWindow::addClipboardItem);
        connect(editor, &CodeEdit::textCopied, ring, &ClipboardRingWindow::addClipboardItem);
    }
}

Edit* VarnelWindow::openTextFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon)
{
    return documents->openTextFile(path, addToRecentFiles, state, icon);
}

Edit* VarnelWindow::openHTMLFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon)
{
    return documents->openHTMLFile(path, addToRecentFiles, state, icon);
}

Edit* VarnelWindow::openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state)
{
    return documents->openBinaryFile(path, addToRecentFiles, state);
}

Edit* VarnelWindow::openTextFileChecked(const Path& path) { return documents->openTextFileChecked(path); }

void VarnelWindow::locateTextEditor(const QString& path, int line, int column)
{
    auto* editor = dynamic_cast<VarnelCodeEdit*>(openTextFile(Path(path), true, Edit::Editable));
    if (!editor)
        return;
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

QList<VarnelCodeEdit*> VarnelWindow::codeEditors() const { return documents->codeEditors(); }
QList<QWidget*> VarnelWindow::editorWidgets() { return documents->area().documents(); }
QList<Edit*> VarnelWindow::openEditors() { return documents->openEditors(); }
Edit* VarnelWindow::findEditor(const Path& path) { return documents->findEditor(path); }
VarnelCodeEdit* VarnelWindow::findCodeEditor(const Path& path, int workspaceId) const
{
    return documents->findCodeEditor(path, workspaceId);
}
QWidget* VarnelWindow::mainDocumentGroup() const { return documents->area().mainGroup(); }
CodeEdit* VarnelWindow::activeCodeEdit(bool fallback) { return documents->activeCodeEdit(fallback); }
BinaryEdit* VarnelWindow::activeBinaryEdit() const { return documents->activeBinaryEdit(); }
void VarnelWindow::activateEditor(Edit* edit) { focusEdit(edit); }
void VarnelWindow::focusEdit(Edit* edit) { documents->focusEdit(edit); }

void VarnelWindow::editorRenamed(Edit* edit)
{
    if (edit)
        edit->setCaption(QFileInfo(edit->fileName().nativePath()).fileName());
    updateGUI();
}

void VarnelWindow::editorSaved(Edit* edit)
{
    if (edit)
        Q_EMIT fileSaved(edit->fileName());
    // A saved file may now differ from the repository.
    if (SourceCodeControlSystemInterface* provider = sourceControl(); provider && provider->isLoggedIn() && explorer) {
        if (ProjectItem* item = explorer->currentItem())
            explorer->updateSourceControlStatus(item, false, false);
        if (auto* window = qobject_cast<SCShowStatusWindow*>(GuiRegistry::find(QStringLiteral("SCStatusWindow"))))
            window->invalidate();
    }
    if (explorer)
        explorer->refresh();
    updateGUI();
}

void VarnelWindow::editorLinesChanged(int first, int count)
{
    if (auto* code = qobject_cast<VarnelCodeEdit*>(sender()))
        Q_EMIT fileLinesChanged(DocumentManager::standsFor(code), first, count);
}

void VarnelWindow::editorDestroyed(QObject* window) { documents->forget(window); }

void VarnelWindow::updateEditor()
{
    for (VarnelCodeEdit* e : codeEditors())
        e->update();
}

void VarnelWindow::selectEditorByIndex()
{
    auto* entry = qobject_cast<VarnelAction*>(sender());
    const QList<Edit*> open = openEditors();
    if (entry && entry->index() >= 0 && entry->index() < open.size())
        focusEdit(open.at(entry->index()));
}

// ---- New documents

Edit* VarnelWindow::newUntitledEditor(const QString& namePattern) { return documents->newUntitledEditor(namePattern); }

void VarnelWindow::newBlankFile() { newUntitledEditor(QStringLiteral("File%1.txt")); }

void VarnelWindow::pasteNewDocument()
{
    auto* editor = dynamic_cast<CodeEdit*>(newUntitledEditor(QStringLiteral("File%1.txt")));
    if (!editor)
        return;
    editor->paste();
    editor->documentStart();
}

void VarnelWindow::newBinaryFile() { documents->newBinaryFile(); }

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
    documents->saveAll();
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
    close();
}

void VarnelWindow::saveAs()
{
    const QString name = fileDialog->getOpenFileName(false, true, fileDialogInitialDirectory, QString(),
                                                     QStringLiteral("Save As"), QString());
    if (name.isEmpty())
        return;
    if (CodeEdit* code = activeCodeEdit(true))
        code->saveTo(Path(name));
    else if (BinaryEdit* binary = activeBinaryEdit())
        binary->saveAs(Path(name));
}

void VarnelWindow::fileCloseClicked() { documents->closeActive(); }

void VarnelWindow::windowCloseAllClicked() { documents->closeEditors(DocumentManager::Keep::None); }

void VarnelWindow::closeAllUneditedWindows() { documents->closeEditors(DocumentManager::Keep::Changed); }

void VarnelWindow::closeOtherWindows() { documents->closeEditors(DocumentManager::Keep::Active); }

bool VarnelWindow::closeUntitledEditors() { return documents->closeUntitled(); }

void VarnelWindow::exit() { close(); }

// ---- Undo and redo drop-downs

void VarnelWindow::undoMenuAboutToShow()
{
    CodeEdit* editor = activeCodeEdit(true);
    if (!editor)
        return;
    undoMenu->clear();
    auto* list = new QUndoWidget(undoMenu, QStringLiteral("Undo"));
    const QList<CodeEditTransaction*>& steps = editor->undoList();
    for (const CodeEditTransaction* step : steps)  // most recent first
        list->listBox()->addItem(step->name());
    connect(list->listBox(), &QMyListBox::selected, this, &VarnelWindow::undoMultiple);
    auto* item = new QWidgetAction(undoMenu);
    item->setDefaultWidget(list);
    undoMenu->addAction(item);
}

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
    EnvironmentPropertyValue* list = option(OptionId::recentFiles);
    list->setValueText(joinEscapedList(
        withRecentEntry(list->stringListValue(), path, option(OptionId::maxRecentFiles)->intValue())));
}

void VarnelWindow::addRecentProject(const QString& path)
{
    EnvironmentPropertyValue* list = option(OptionId::recentProjects);
    list->setValueText(joinEscapedList(
        withRecentEntry(list->stringListValue(), path, option(OptionId::maxRecentProjects)->intValue())));
}

void VarnelWindow::setCurrentProject(QString path)
{
    const QFileInfo info(path);
    option(OptionId::openProject)->setValueText(info.absoluteFilePath());
    addRecentProject(info.absoluteFilePath());
    option(OptionId::projectsSolutionDirectory)->setValueText(info.absolutePath());
}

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
    pruneRecentLists();
    fillRecentMenu(recentFiles, option(OptionId::recentFiles)->stringListValue(), table->ClearRecentFilesList, true,
                   [this](int i) { recentFileSelected(i); });
}

void VarnelWindow::recentFileSelected(int index)
{
    const QStringList entries = option(OptionId::recentFiles)->stringListValue();
    if (index >= 0 && index < entries.size())
        openFile(Path(entries.at(index)), true, Edit::Editable);
}

void VarnelWindow::clearRecentFilesList()
{
    if (showMessageBox(this, QMessageBox::Warning, QStringLiteral("Confirm clear recent files"),
                       QStringLiteral("Are you sure you want to clear the recent files list?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        option(OptionId::recentFiles)->setValueText(QString());
}

void VarnelWindow::clearRecentProjectsList()
{
    if (showMessageBox(this, QMessageBox::Warning, QStringLiteral("Confirm clear recent projects"),
                       QStringLiteral("Are you sure you want to clear the recent projects list?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        option(OptionId::recentProjects)->setValueText(QString());
}

// ---- Files changed on disk

void VarnelWindow::refreshEditors() { documents->reloadChanged(); }

// ---- Source navigation

std::optional<SourcePosition> VarnelWindow::currentSourcePosition()
{
    auto* editor = qobject_cast<VarnelCodeEdit*>(activeCodeEdit(true));
    if (!editor)
        return std::nullopt;
    const QCodeBufferPosition caret = editor->caretPosition();
    return SourcePosition{DocumentManager::standsFor(editor), caret.line, caret.column};
}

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

void VarnelWindow::updateNavigationActions()
{
    table->SourceBrowserForward->setEnabled(navigation.canGoForward());
    table->SourceBrowserBack->setEnabled(navigation.canGoBack());
}

void VarnelWindow::sourceNavigateBack()
{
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
    auto* log = new BuildLog(parent, name.toUtf8().constData());
    return {log, log->sourceBrowserLog()};
}

void VarnelWindow::navigateTo(const Path& path, int line, int column)
{
    navigation.jumpFrom(currentSourcePosition());
    showSourcePosition(SourcePosition{path, line, column}, true);
    updateNavigationActions();
}
