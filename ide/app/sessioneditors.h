#pragma once
// The main window's document editors as the session file knows them: the source, HTML and binary
// editors with their part in the session (ide/frame/sessionmanager.h), so that a session records
// which kind of editor held each document and, for the code editors, the workspace and the path
// the debugger knows the file by. The main window makes every document editor through these.
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/sessionmanager.h"

class SessionCodeEdit : public VarnelCodeEdit, public SessionEditor {
public:
    explicit SessionCodeEdit(QWidget* parent, int workspace = 0) : VarnelCodeEdit(parent, nullptr, {}, workspace) {}
    Kind sessionKind() const override { return TextEditor; }
    int workspaceId() const override { return VarnelCodeEdit::workspaceId(); }
    QString debugPath() const override { return path().nativePath(); }
    void setDebugPath(const QString& path) override { setPath(Path(path)); }
};

class SessionHTMLEdit : public HTMLEdit, public SessionEditor {
public:
    explicit SessionHTMLEdit(QWidget* parent) : HTMLEdit(parent, nullptr, {}) {}
    Kind sessionKind() const override { return HtmlEditor; }
    int workspaceId() const override { return HTMLEdit::workspaceId(); }
    QString debugPath() const override { return path().nativePath(); }
    void setDebugPath(const QString& path) override { setPath(Path(path)); }
};

class SessionBinaryEdit : public BinaryEdit, public SessionEditor {
public:
    explicit SessionBinaryEdit(QWidget* parent) : BinaryEdit(parent, nullptr, {}, Path()) {}
    Kind sessionKind() const override { return BinaryEditor; }
};
