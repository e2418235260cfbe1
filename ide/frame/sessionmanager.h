#pragma once
// The session: per solution, the state of the panes and the documents that were open, kept in a
// file beside the solution (its complete base name and ".kvs"). Panes put their state into it
// through SessionObject (ide/frame/base/sessionobject.h), registered here by element name; the
// documents are recorded one SessionOpenFile each; the main window's own stored properties close
// the file.
//
// The file is written whole or not at all, as UTF-8 with an XML declaration. A file that cannot be
// read, is not well-formed, is larger than 16 MB or names more than 10,000 documents restores
// nothing. A record re-opens a document only when its path names a regular file that exists.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CodeEdit;
class QTreeWidget;
class SessionObject;

// An editor's part in the session file, implemented beside Edit by the editors that the session
// re-opens in their own kind. A code or HTML editor is also a CodeEdit, whose caret and view the
// session keeps. An editor without it (a memory-map editor) is re-opened by its file's type.
class SessionEditor {
public:
    enum Kind { TextEditor = 0, HtmlEditor = 1, BinaryEditor = 2 };

    virtual ~SessionEditor() = default;
    virtual Kind sessionKind() const = 0;
    // The workspace the editor belongs to; 0 for the editing workspace's plain source editors.
    virtual int workspaceId() const { return 0; }
    // The path the debugger knows the file by; normally the file's own name.
    virtual QString debugPath() const { return QString(); }
    virtual void setDebugPath(const QString&) {}
};

// One document of the "Files" element, while it is written or read.
class SessionOpenFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(int y MEMBER y)
    Q_PROPERTY(int top MEMBER top)
    Q_PROPERTY(int left MEMBER left)
    Q_PROPERTY(int selected MEMBER selected)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString debugPath MEMBER debugPath)
    Q_PROPERTY(int useBinaryEdit MEMBER useBinaryEdit)
    Q_PROPERTY(int useTextEdit MEMBER useTextEdit)
    Q_PROPERTY(int useHTMLEdit MEMBER useHTMLEdit)
public:
    explicit SessionOpenFile(QObject* parent = nullptr) : QObject(parent) {}

    int x = 0;         // caret column
    int y = 0;         // caret line
    int top = 0;       // first visible line
    int left = 0;      // first visible column
    int selected = 0;  // 1: the active code editor
    QString path;
    QString debugPath;
    int useBinaryEdit = 0;
    int useTextEdit = 0;
    int useHTMLEdit = 0;
};

class SessionManager {
public:
    SessionManager() = default;

    // Enters the object under the element name, replacing one entered before under it. The objects
    // are saved and loaded in the order of their names (UTF-16 code units: capitals first). Not
    // owned.
    void registerObject(const QString& name, SessionObject* object);
    // Removes the first entry, in name order, that holds the object.
    void unregisterObject(SessionObject* object);
    const QMap<QString, SessionObject*>& objects() const { return registry; }

    // Writes the session of the main window (mainWindowServices()); false, with the reason when
    // asked, when the file cannot be written (the old file, if any, stays as it was). A symbolic
    // link or a file that is not regular under the name is refused and left as it is.
    bool save(const QString& fileName, QString* reason = nullptr);
    // Restores from the file; false, with nothing changed, when it cannot be read or is broken.
    bool load(const QString& fileName);
    // What the last load left out and the user is told: a record naming what is not a file to open.
    const QStringList& notes() const { return lastNotes; }

    // The product name and " Session File", every white-space character replaced by "_".
    static QString documentType();
    // The session file of a solution file: its directory, its complete base name and ".kvs".
    static QString sessionFileName(const QString& solutionFile);
    // The whole file's text as save() writes it.
    QString sessionText();

    // Clears the displays bound to the session: the breakpoint list set here and the main window's
    // call frames.
    void reset();
    void setBreakpointList(QTreeWidget* list);

private:
    QMap<QString, SessionObject*> registry;
    QStringList lastNotes;
    QPointer<QTreeWidget> breakpointList;
};
