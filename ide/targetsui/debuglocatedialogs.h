#pragma once
// Two small debugger dialogs: Debug Locate, which shows the registers of the target for editing and
// has the debugger rebuild its view of the program from the edited set; and Debug Search Paths,
// which edits where the debugger looks for source files and the session's map of moved files.
#include <QDialog>
#include <QMap>
#include <QTreeWidget>

#include "core/qt/path.h"

class QPathListEdit;
class SymbolicDebuggerInterface;
class VarnelListView;

using SourceFileMap = QMap<FilePath, FilePath>;

class DebugLocateDialog : public QDialog {
    Q_OBJECT
public:
    DebugLocateDialog(SymbolicDebuggerInterface* debugger, QWidget* parent = nullptr);
    VarnelListView* list() const { return view; }

public Q_SLOTS:
    // Values in C notation; a text that is not a number is refused and the dialog stays open.
    void accept() override;

private:
    SymbolicDebuggerInterface* debugger;
    VarnelListView* view;
};

class PathMapEdit : public QTreeWidget {
    Q_OBJECT
public:
    PathMapEdit(const SourceFileMap& map, QWidget* parent = nullptr, const char* name = nullptr);
    SourceFileMap mappings() const { return map; }

public Q_SLOTS:
    void update();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int column);
    void deleteCurrentMapping();
    void deleteAllMappings();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    SourceFileMap map;
};

class DebugSearchPathDialog : public QDialog {
    Q_OBJECT
public:
    DebugSearchPathDialog(const QStringList& globalPaths, const QStringList& sessionPaths, const SourceFileMap& fileMap,
                          QWidget* parent = nullptr, const char* name = nullptr);
    QStringList searchPaths() const;
    QStringList sessionSearchPaths() const;
    SourceFileMap fileMap() const { return mapEdit->mappings(); }
    PathMapEdit* mapEditor() const { return mapEdit; }

private:
    QPathListEdit* global;
    QPathListEdit* session;
    PathMapEdit* mapEdit;
};
