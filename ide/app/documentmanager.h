#pragma once
// The main window's documents: the file types, the editors it makes of each kind, the opening of
// files into them, their saving, closing and reloading, the numbers of the untitled documents and
// the code editor that last had the focus. Where the documents stand, and which one is active, is
// the document area's (ide/app/documentarea.h), which it holds.
//
// What it promises:
//  - A file is open in one editor at most: opening it again brings that editor forward; opening
//    it as another kind is refused with a warning and opens nothing.
//  - Every editor it makes is heard by the window (DocumentHost::editorMade) before it loads
//    anything, is deleted when it closes, and stands in the document area once loaded; one that
//    fails to load is deleted and shows nowhere.
//  - A file of a known type opens as its type says; an unknown one as text when it is plain
//    ASCII, else as the user answers (binary, text or nothing).
//  - The untitled numbers only grow, one count for text documents and one for binary ones, for
//    the life of the window.
//  - The last code editor is the code editor last activated or focused, until it goes; with
//    fallback it answers for the active code editor while a tool window has the focus.
//  - Closing asks each changed editor to save first; the first refusal (a cancel or a failed save)
//    stops the run, and the editors after it stay open.
//  - An editor whose file changed on disk since it loaded is reloaded or not as the user answers,
//    and asked again only after the next change; one changed here too is asked about even with
//    the question switched off.
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <vector>

#include "core/qt/path.h"
#include "ide/editors/codeedit/edit.h"
#include "project/filetypes/filetype.h"

class Actions;
class BinaryEdit;
class CodeEdit;
class DocumentArea;
class DocumentHost;
class HTMLEdit;
class QMessageBox;
class VarnelCodeEdit;

class DocumentManager : public QObject {
    Q_OBJECT
public:
    // The window is the parent of the editors and of the questions.
    DocumentManager(QWidget* window, Actions& commands, std::unique_ptr<DocumentHost> host);
    ~DocumentManager() override;

    DocumentArea& area() const { return *documentArea; }

    // ---- The file types, by extension or document type: they choose how a file opens and which
    // icon its editor shows. A key registered again takes the new type.
    void registerFileType(const QString& key, std::unique_ptr<FileType> type);
    const FileTypeRegistry& fileTypes() const { return types; }

    // ---- Opening (each brings the editor forward and, when asked, adds the file to the recent
    // files; none when nothing opened)
    Edit* openFile(const Path& path, bool addToRecentFiles, Edit::ModState state);
    // A null icon: the file type's.
    Edit* openTextFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon);
    Edit* openHTMLFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon);
    Edit* openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state);
    // A new code editor on an existing file, even one open already; none for a missing file.
    Edit* openTextFileChecked(const Path& path);
    // An untitled code editor named by the pattern, its "%1" the next number.
    Edit* newUntitledEditor(const QString& namePattern);
    // An untitled binary editor, "Binary<n>.bin".
    BinaryEdit* newBinaryFile();
    // Whether an unknown file that is not plain ASCII opens as binary (0), as text (1) or not (2).
    static int asciiQuestion(QWidget* parent, const QString& path);
    // The question asciiQuestion asks, not yet shown.
    static QMessageBox* makeAsciiQuestion(QWidget* parent, const QString& path);

    // ---- The documents
    // Takes a document into the area (once), in front and focused.
    void addWindow(QWidget* window);
    // The editor becomes the active document.
    void focusEdit(Edit* edit);
    // An editor reported the focus: a code editor becomes the last one.
    void noteFocused(QObject* editor);
    // A document on its way out.
    void forget(QObject* window);
    QList<VarnelCodeEdit*> codeEditors() const;
    // The editors of the window with a title: code editors, then binary ones, then memory maps.
    QList<Edit*> openEditors() const;
    Edit* findEditor(const Path& path) const;
    // The code editor of the workspace that stands for the path (see standsFor).
    VarnelCodeEdit* findCodeEditor(const Path& path, int workspaceId) const;
    // The path an editor stands for: a located source's debug path, else its own file.
    static Path standsFor(const VarnelCodeEdit* editor);
    Edit* activeEdit() const;
    // The active document when it is a code editor, else with fallback the last code editor.
    CodeEdit* activeCodeEdit(bool fallback) const;
    BinaryEdit* activeBinaryEdit() const;

    // ---- Saving, closing and reloading
    void saveAll();
    // The active document closes; an editor asks to save first.
    void closeActive();
    // Which editors a close of many leaves open.
    enum class Keep { None, Active, Changed };
    // Closes the open editors but those kept (with Active the help browser goes too, unless it is
    // the active document); false when one refused.
    bool closeEditors(Keep keep);
    // Closes the untitled code editors; false when one refused.
    bool closeUntitled();
    // Closes every document, the editors first; false when one refused.
    bool closeAll();
    // The editors whose files changed on disk reload as the user answers; their read-only states
    // follow the files'. Nothing while a run of it is asking.
    void reloadChanged();

    // The Window menu's numbered list ("ShowWindow1".."ShowWindow20") and the Windows window follow
    // the open editors, the active one checked.
    void refreshWindowList();

private:
    template <class Editor>
    Editor* openIn(const Path& path, bool addToRecent, Edit::ModState state, const QPixmap& icon);
    VarnelCodeEdit* createCodeEditor();
    HTMLEdit* createHTMLEditor();
    BinaryEdit* createBinaryEditor();
    // Shows the one-kind-at-a-time refusal for the path; always null.
    Edit* refuseOtherKind(const Path& path);

    QWidget* window;
    FileTypeRegistry types;
    std::vector<std::unique_ptr<FileType>> ownedTypes;
    std::unique_ptr<DocumentHost> host;
    std::unique_ptr<DocumentArea> documentArea;
    QPointer<QWidget> lastCode;  // a code editor; held as a widget, as it is while it goes
    int untitledText = 0;
    int untitledBinary = 0;
    bool reloading = false;
};
