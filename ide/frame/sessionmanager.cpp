/*
 * Turns the state of the IDE into an XML text and back. Saving lets each registered object fill an
 * element of its own, then records the open editors that have a file name, then the main window's
 * properties. Loading first reads, parses and checks the whole file, and only then hands out the
 * elements in the same order and re-opens the documents. Both directions also work without a main
 * window: the registered objects are then the only ones served.
 */
#include "ide/frame/sessionmanager.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

#include "core/base/identity.h"
#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/objectxml.h"
#include "core/qt/path.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/frame_limits.h"
#include "ide/frame/mainwindowservices.h"

namespace {

const QString kRoot = QStringLiteral("session");
const QString kFiles = QStringLiteral("Files");
const char* const kRecordClass = "SessionOpenFile";

// At most one of the three use flags is set, and reopen() picks its open call by it. A code editor
// of another workspace (workspaceId() not 0) gets none, so openFile() chooses its kind.
void recordEditor(Edit* edit, const CodeEdit* active, SessionOpenFile& record)
{
    auto* kept = dynamic_cast<SessionEditor*>(edit);
    auto* code = dynamic_cast<CodeEdit*>(edit);
    if (kept && code && kept->sessionKind() != SessionEditor::BinaryEditor) {
        record.x = code->caretPosition().column;
        record.y = code->caretPosition().line;
        record.top = code->topLine();
        record.left = code->leftColumn();
        record.debugPath = Path(kept->debugPath()).nativePath();
        // active may be null when no code editor is active; code is not null here, so the record
        // then stays unselected.
        record.selected = code == active ? 1 : 0;
        if (kept->sessionKind() == SessionEditor::HtmlEditor)
            record.useHTMLEdit = 1;
        else if (kept->workspaceId() == 0)
            record.useTextEdit = 1;
    } else if (kept && kept->sessionKind() == SessionEditor::BinaryEditor) {
        record.useBinaryEdit = 1;
    }
    record.path = edit->fileName().nativePath();
}

// The caret and view of a code editor as the record left them.
void restoreView(CodeEdit* code, SessionEditor* kept, const SessionOpenFile& record)
{
    code->beginTransaction(CodeEdit::ClearSelection, 0);
    // The column comes from a file and may be any number: -5 becomes 0, and a huge one stops at
    // kMaxRestoredColumn.
    code->setCursorPosition({record.y, std::clamp(record.x, 0, kMaxRestoredColumn)});
    code->endTransaction();
    // The scroll position is set after the caret, so the recorded top line and left column have
    // the last word.
    code->setTopLine(record.top);
    code->setLeftColumn(std::clamp(record.left, 0, kMaxRestoredColumn));
    // A record without a debug path leaves the editor's own as it is.
    if (!record.debugPath.isEmpty())
        kept->setDebugPath(Path(record.debugPath).nativePath());
}

// The main window, when its stop class is one of its classes: otherwise the walk would reach the
// toolkit's widget properties (a style sheet, the enabled state, the geometry), which no file may set.
QWidget* sessionWindow(MainWindowServices* main)
{
    QWidget* window = main->mainWindow();
    const char* stop = main->sessionStopClass();
    if (!window || !stop)
        return nullptr;
    // Walks from the window's real class up through its bases; the names are compared as text,
    // since equal class names need not share an address.
    for (const QMetaObject* m = window->metaObject(); m; m = m->superClass())
        if (qstrcmp(m->className(), stop) == 0)
            return window;
    return nullptr;
}

Edit* reopen(MainWindowServices* main, const SessionOpenFile& record, QStringList& notes)
{
    const Path path(record.path);
    if (path.isEmpty())
        return nullptr;
    // Only a file the reader takes: a record naming a folder, a device, a FIFO or a file of the
    // kernel's (/proc/self/mem) opens nothing, and says so; a file that is gone is simply left out.
    InputFile probe;
    if (!probe.open(QFile::encodeName(path.nativePath()).toStdString(), std::numeric_limits<uint64_t>::max())) {
        // Only a missing file (ENOENT) passes silently; one that exists but may not be read, for
        // example, leaves a note with the reason.
        if (probe.error().status != InputStatus::CantOpen || probe.error().code != ENOENT)
            notes << QStringLiteral("%1 is not opened: %2")
                         .arg(path.nativePath(), QString::fromLocal8Bit(probe.error().reason().c_str()));
        return nullptr;
    }
    probe.close();
    Edit* edit = nullptr;
    bool keepsView = false;
    // The order of the tests decides when a file sets several flags: binary goes before HTML, and
    // HTML before text.
    if (record.useBinaryEdit) {
        edit = main->openBinaryFile(path, false, Edit::Editable);
    } else if (record.useHTMLEdit) {
        edit = main->openHTMLFile(path, false, Edit::Editable, QPixmap());
        keepsView = true;
    } else if (record.useTextEdit) {
        edit = main->openTextFile(path, false, Edit::Editable, QPixmap());
        keepsView = true;
    } else {
        edit = main->openFile(path, false, Edit::Editable);
    }
    // dynamic_cast of a null pointer gives null, so a document that failed to open skips the view
    // and is returned as null.
    auto* kept = dynamic_cast<SessionEditor*>(edit);
    auto* code = dynamic_cast<CodeEdit*>(edit);
    if (keepsView && kept && code && kept->sessionKind() != SessionEditor::BinaryEditor)
        restoreView(code, kept, record);
    return edit;
}

}  // namespace

// The name becomes an element name, so it must be a valid XML name. It must also differ from
// "Files" and the main window's class name: load() finds elements by name and takes the first
// match.
void SessionManager::registerObject(const QString& name, SessionObject* object) { registry.insert(name, object); }

void SessionManager::unregisterObject(SessionObject* object)
{
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if (it.value() == object) {
            // erase() invalidates the iterator, so the loop ends here; the same object under a
            // second name stays registered.
            registry.erase(it);
            return;
        }
}

QString SessionManager::documentType()
{
    // A product name of "My IDE" would give "My_IDE_Session_File"; the result serves as the XML
    // document type, whose name may not contain spaces.
    QString name = QString::fromUtf8(productName()) + QStringLiteral(" Session File");
    for (QChar& c : name)
        if (c.isSpace())
            c = QLatin1Char('_');
    return name;
}

QString SessionManager::sessionFileName(const QString& solutionFile) { return solutionSessionFile(solutionFile); }

QString SessionManager::sessionText()
{
    MainWindowServices* main = mainWindowServices();
    QDomDocument document(documentType());
    QDomElement root = document.createElement(kRoot);
    document.appendChild(root);
    const CodeEdit* active = main ? main->activeCodeEdit(true) : nullptr;
    for (auto it = registry.constBegin(); it != registry.constEnd(); ++it) {
        QDomElement element = document.createElement(it.key());
        root.appendChild(element);
        if (it.value())
            it.value()->saveSession(document, element);
    }
    QDomElement files = document.createElement(kFiles);
    root.appendChild(files);
    if (main) {
        for (Edit* edit : main->openEditors()) {
            // An editor without a file name has nothing to be re-opened by, so it gets no record.
            if (!edit || edit->fileName().isEmpty())
                continue;
            SessionOpenFile record;
            recordEditor(edit, active, record);
            QDomElement created;
            writeObjectProperties(document, files, &record, created, nullptr);
        }
        if (QWidget* window = sessionWindow(main)) {
            QDomElement created;
            writeObjectProperties(document, root, window, created, main->sessionStopClass());
        }
    }
    // The declaration promises UTF-8; save() keeps that promise with toUtf8(), so the two must
    // change together.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + document.toString(1);
}

bool SessionManager::save(const QString& fileName, QString* reason)
{
    return writeOwnFile(fileName, sessionText().toUtf8(), reason) == FileWrite::Written;
}

bool SessionManager::load(const QString& fileName)
{
    // Cleared before anything can fail, so a failed load does not leave the notes of an earlier
    // one.
    lastNotes.clear();
    std::string bytes;
    if (!readRegularFile(QFile::encodeName(fileName).toStdString(), bytes, nullptr, kMaxSessionFileBytes))
        return false;
    QDomDocument document(documentType());
    if (!document.setContent(decodeFileText(QByteArray::fromStdString(bytes))))
        return false;
    const QDomElement root = document.namedItem(kRoot).toElement();
    const QDomNodeList records = root.namedItem(kFiles).childNodes();
    // The last check before anything is restored; a new one belongs above the loop below, or a
    // refused file would leave half its state behind. A missing "Files" element gives an empty
    // list and passes.
    if (records.size() > kMaxSessionRecords)
        return false;

    for (auto it = registry.constBegin(); it != registry.constEnd(); ++it) {
        // An object whose element is missing is still called, with a null element, so
        // loadSession() has to cope with one.
        QDomElement element = root.namedItem(it.key()).toElement();
        if (it.value())
            it.value()->loadSession(document, element);
    }
    MainWindowServices* main = mainWindowServices();
    if (!main)
        return true;
    if (QWidget* window = sessionWindow(main)) {
        const QDomElement element = root.namedItem(QString::fromLatin1(window->metaObject()->className())).toElement();
        readObjectProperties(element, window, ObjectSource::OwnFile, main->sessionStopClass(), EmptyAttribute::Ignored);
    }
    Edit* selected = nullptr;
    for (int i = 0; i < records.size(); ++i) {
        SessionOpenFile record;
        readObjectProperties(records.at(i).toElement(), &record, ObjectSource::OwnFile, kRecordClass,
                             EmptyAttribute::Ignored);
        Edit* edit = reopen(main, record, lastNotes);
        // If several records are marked as selected, the last one that opened wins.
        if (edit && record.selected != 0)
            selected = edit;
    }
    // Opening a later document may have closed an earlier one: only a document still open comes
    // to the front.
    if (selected && main->openEditors().contains(selected))
        main->activateEditor(selected);
    return true;
}

void SessionManager::setBreakpointList(QTreeWidget* list) { breakpointList = list; }

void SessionManager::reset()
{
    // The list is held by a QPointer, which turns null when the widget is deleted, so a reset
    // after that skips it.
    if (breakpointList)
        breakpointList->clear();
    if (MainWindowServices* main = mainWindowServices())
        main->clearCallFrames();
}
