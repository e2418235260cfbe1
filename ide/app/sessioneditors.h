#pragma once
// The main window's document editors as the session file knows them: the source, HTML and binary
// editors with their part in the session (ide/frame/sessionmanager.h), so that a session records
// which kind of editor held each document and, for the code editors, the workspace and the path
// the debugger knows the file by. The main window makes every document editor through these.
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/sessionmanager.h"

// A source or HTML editor: its kind, its workspace and the path it stands for.
template <class Editor, SessionEditor::Kind kind>
class SessionSourceEdit : public Editor, public SessionEditor {
public:
    explicit SessionSourceEdit(QWidget* parent) : Editor(parent, nullptr, {}) {}
    Kind sessionKind() const override { return kind; }
    int workspaceId() const override { return Editor::workspaceId(); }
    QString debugPath() const override { return Editor::path().nativePath(); }
    void setDebugPath(const QString& path) override { Editor::setPath(Path(path)); }
};
using SessionCodeEdit = SessionSourceEdit<VarnelCodeEdit, SessionEditor::TextEditor>;
using SessionHTMLEdit = SessionSourceEdit<HTMLEdit, SessionEditor::HtmlEditor>;

class SessionBinaryEdit : public BinaryEdit, public SessionEditor {
public:
    explicit SessionBinaryEdit(QWidget* parent) : BinaryEdit(parent, nullptr, {}, Path()) {}
    Kind sessionKind() const override { return BinaryEditor; }
};
