#pragma once
// Documents as the frame sees them, for the frame's tests, shots, benchmarks and fuzz targets: the
// least of an editor window (file name, caption, icon, modified flag, line count, size, save, close)
// and, for the session, a source-file editor that is a real code editor with the path and
// workspace the session keeps.
#include <QFileInfo>
#include <QIcon>
#include <QString>
#include <QWidget>

#include "core/qt/path.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/frame/sessionmanager.h"

namespace frametest {

// An editor window of no particular kind (a memory-map editor, say).
class EditDouble : public QWidget, public Edit {
public:
    explicit EditDouble(const Path& file = Path(), QWidget* parent = nullptr) : QWidget(parent), file(file)
    {
        if (!file.isEmpty())
            setWindowTitle(QFileInfo(file.nativePath()).fileName());
    }

    int fileSize() const override { return size; }
    int fileLineCount() const override { return lines; }
    Path fileName() const override { return file; }
    void setDocumentState(ModState s, bool) override { state = s; }
    bool load(const Path& f) override
    {
        file = f;
        setWindowTitle(QFileInfo(f.nativePath()).fileName());
        return QFileInfo(f.nativePath()).isFile();
    }
    bool isModified() const override { return modified; }
    bool isReadOnly() const override { return state != Editable; }
    bool save() override
    {
        ++saves;
        if (saveSucceeds)
            modified = false;
        return saveSucceeds;
    }
    // Refuses when told to (the user cancelled the save prompt); otherwise hides and, when asked,
    // is deleted once the event returns.
    bool close(bool alsoDelete) override
    {
        ++closes;
        if (!closeSucceeds)
            return false;
        hide();
        if (alsoDelete)
            deleteLater();
        return true;
    }
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    bool isCommandEnabled(int) override { return false; }

    Path file;
    int size = -1;
    int lines = -1;
    bool modified = false;
    bool saveSucceeds = true;
    bool closeSucceeds = true;
    int saves = 0;
    int closes = 0;
    ModState state = Editable;
};

class BinaryEditDouble : public EditDouble, public SessionEditor {
public:
    using EditDouble::EditDouble;
    Kind sessionKind() const override { return BinaryEditor; }
};

// A source-file (or HTML) editor: the real code editor, with the path the debugger knows the file
// by and the workspace it was made for.
class SourceEditDouble : public CodeEdit, public SessionEditor {
public:
    explicit SourceEditDouble(Kind kind = TextEditor, int workspace = 0, QWidget* parent = nullptr)
        : CodeEdit(parent), kind(kind), workspace(workspace)
    {
    }
    Kind sessionKind() const override { return kind; }
    int workspaceId() const override { return workspace; }
    QString debugPath() const override { return path.isEmpty() ? fileName().nativePath() : path; }
    void setDebugPath(const QString& p) override { path = p; }
    bool close(bool alsoDelete) override
    {
        hide();
        if (alsoDelete)
            deleteLater();
        return true;
    }

    Kind kind;
    int workspace;
    QString path;
};

}  // namespace frametest
