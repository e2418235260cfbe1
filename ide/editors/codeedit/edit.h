#pragma once
// The document interface of every editor window (the code editor and its views, the binary editor,
// the memory-map editor): what the main window asks of a document without knowing its kind, and the
// backups kept when a file is saved.
//
// Saving goes through writeWithBackups: the new text goes to a temporary file through the one output
// writer (core/base/outputfile.h), and only once it is complete does the former file become backup 1
// and the older backups move up, while one rename puts the new file in place. A failed write leaves
// the file and its backups as they were; a symbolic link is written through to its target.
#include <QDateTime>
#include <QString>

#include <functional>

#include "core/qt/fileutil.h"
#include "core/qt/path.h"

class OutputFile;

class Edit {
public:
    enum ModState { Editable = 0, ReadOnlyFile = 1, Locked = 2 };

    Edit() = default;
    virtual ~Edit() = default;

    // Size in bytes and line count of the file as of the last load or save; -1 for none.
    virtual int fileSize() const { return -1; }
    virtual int fileLineCount() const { return -1; }
    virtual Path fileName() const = 0;
    // A locked (2) document changes state only when forced.
    virtual void setDocumentState(ModState state, bool force) = 0;
    // From the file's write permission, when the file exists: 1 when it may not be written, else 0.
    virtual void updateReadOnlyState();
    virtual bool load(const Path& file) = 0;
    virtual bool isModified() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool canEdit() const { return !isReadOnly(); }
    virtual QString positionText() const { return QString(); }
    virtual bool save() = 0;
    // Asks to save a modified document: 1 go on (saved, or nothing to save), 0 go on without saving,
    // -1 stop.
    virtual int querySave();
    virtual bool close(bool alsoDelete) = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual bool isCommandEnabled(int command) = 0;

    // Backup copies kept when a file is saved: one depth for every document.
    static void setBackupFileDepth(int depth);
    static int backupFileDepth();
    // "<file>.bak" for 1, "<file>.bak.<n>" for the others.
    static Path backupFileName(int n, const Path& file);
    // Writes the file whole through the one writer, the bytes from `write`, keeping backups as the
    // depth says. Written, or why not: CantCreate (the file could not be made; `reason` says why) or
    // WriteFailed (a write was cut short).
    static FileWrite writeWithBackups(const Path& file, const std::function<void(OutputFile&)>& write,
                                      QString* reason = nullptr);

    // The file's state as it is now (a Path keeps what it once found out).
    static bool fileExists(const Path& file);
    static bool fileWritable(const Path& file);

    // The file's modification time at the last load or save; null suppresses the check for changes
    // made outside the IDE.
    QDateTime lastModified;
};
