#pragma once
// Stand-ins for the source-file editor, the HTML editor and the find windows.
// The source-file editor is the code editor with the workspace it was made for and the path the
// debugger knows it by.
#include "core/qt/path.h"
#include "ide/app/doubles/panedouble.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/sessionmanager.h"

class VarnelCodeEdit : public CodeEdit, public SessionEditor {
    Q_OBJECT
public:
    VarnelCodeEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, int workspaceId)
        : CodeEdit(parent, name, flags), workspace(workspaceId)
    {
    }
    Kind sessionKind() const override { return TextEditor; }
    int workspaceId() const override { return workspace; }
    QString debugPath() const override { return path().nativePath(); }
    void setDebugPath(const QString& p) override { setPath(Path(p)); }
    // The path the editor stands for (a located source's debug path); its document's own path
    // when none was set.
    Path path() const { return standsFor.isEmpty() ? fileName() : standsFor; }
    void setPath(const Path& p) { standsFor = p; }
    // Marks the lines the build log holds errors for; the build log arrives with the build commands.
    void markBuildErrors() {}

private:
    int workspace;
    Path standsFor;
};

class HTMLEdit : public VarnelCodeEdit {
    Q_OBJECT
public:
    HTMLEdit(QWidget* parent, const char* name, Qt::WindowFlags flags) : VarnelCodeEdit(parent, name, flags, 0) {}
    Kind sessionKind() const override { return HtmlEditor; }
};

class FindWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit FindWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Find And Replace")) {}
};

// The find-in-files dialog: its find text and folder, shown by the find commands.
class FindFilesDialog : public QObject {
    Q_OBJECT
public:
    explicit FindFilesDialog(QWidget* parent) : QObject(parent) {}
    void setFindText(const QString& text) { findText = text; }
    void setFolder(const QString& folder) { this->folder = folder; }
    void show() { ++shown; }
    QString findText, folder;
    int shown = 0;
Q_SIGNALS:
    void message(const QString& text);
};
