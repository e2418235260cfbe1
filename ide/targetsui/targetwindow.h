#pragma once
// The Targets window: the tree of target interfaces in folders, kept in the target definitions file,
// with the commands that connect, disconnect, reset, erase, download to and verify the connected
// target, and the Target menu that connects any target of the tree.
#include <QList>
#include <QPointer>
#include <QWidget>

#include "ide/targetsui/objecttree.h"

class QMenu;
class QToolBar;
class TargetInterface;
class TargetWindow;
class TargetWindowHost;
class VarnelAction;
class VarnelPopupMenu;

// The tree's objects: folders and the targets of the target factory; none for an unknown class.
QObject* createTargetTreeObject(const QByteArray& className, QObject* parent);

class TargetPropertyView : public VarnelObjectPropertyView {
    Q_OBJECT
public:
    explicit TargetPropertyView(TargetWindow* window);
    void addContextMenuItems(QMenu* menu, QObject* object) override;
    bool deleteObject(QObject* object) override;

private:
    TargetWindow* window;
};

class TargetWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDocType = "Kelvane_Target_Definition_File";

    // The actions are made with the main window as their parent; the Target menu under its menu bar
    // when there is one.
    TargetWindow(TargetWindowHost* host, QWidget* mainWindow);
    ~TargetWindow() override;

    TargetPropertyView* objectTree() const { return tree; }
    VarnelAction* action(const char* name) const;
    const QList<QPointer<TargetInterface>>& connectList() const { return connectTargets; }
    // Built into the menu by the "Target/Definition File Path" option and the default set.
    static QString targetDefinitionFilePath(TargetWindowHost* host);
    static QString defaultTargetDefinitionFilePath(TargetWindowHost* host);

    virtual void resetTargetInterface(TargetInterface* target);

public Q_SLOTS:
    void load();
    void save(bool onlyIfModified);
    // Failures to read are HException; the old tree stays when the file cannot be read.
    void load(const QString& path);
    void save(const QString& path, bool onlyIfModified);
    void refresh();
    virtual void addContextMenuItems(QMenu* menu, QObject* object);
    QMenu* targetMenu() const;
    void ensureTargetInterfaceVisible(TargetInterface* target);
    void reconnectConnectedTargetInterface();

protected Q_SLOTS:
    void connectSelectedTargetInterface();
    void disconnectSelectedTargetInterface();
    void disconnectConnectedTargetInterface();
    void reconnectSelectedTargetInterface();
    void resetConnectedTargetInterface();
    void resetSelectedTargetInterface();
    void eraseAllConnectedTargetInterface();
    void eraseRangeConnectedTargetInterface();
    void targetSelectionChanged();
    void targetMenuAboutToShow();
    void newTarget(int index);
    void downloadLoadFile(int index);
    void verifyLoadFile(int index);
    void newFolder();
    void restoreDefaultTargets();

private Q_SLOTS:
    void connectTargetInterfaceByIndex(int index);

public:
    // For the tests and the main window: the same slots by name.
    void runConnectSelected() { connectSelectedTargetInterface(); }
    void runDownload(int index) { downloadLoadFile(index); }
    void runVerify(int index) { verifyLoadFile(index); }
    void runNewTarget(int index) { newTarget(index); }
    void runNewFolder() { newFolder(); }
    void runRestoreDefaults() { restoreDefaultTargets(); }
    void runEraseRange() { eraseRangeConnectedTargetInterface(); }
    void runEraseAll() { eraseAllConnectedTargetInterface(); }
    void runConnectByIndex(int index) { connectTargetInterfaceByIndex(index); }
    void runMenuAboutToShow() { targetMenuAboutToShow(); }
    void runSelectionChanged() { targetSelectionChanged(); }

private:
    TargetInterface* selectedTarget() const;
    void addFolderConnectItems(ObjectTreeItem* folder, QMenu* menu, int& counter);
    void addConnectItem(QMenu* menu, TargetInterface* target, const QString& text, const QKeySequence& keys,
                        int& counter);
    QString askLoadFile(int index, const char* what, QString* typeKey);
    // The Target menu's own part afresh from the tree, so that its items and their keys always
    // name the targets the tree holds.
    void rebuildTargetMenu();

    TargetWindowHost* host;
    QWidget* mainWindow;
    TargetPropertyView* tree;
    QToolBar* toolbar;
    // Owned by the main window, which may delete them before this window.
    QPointer<VarnelPopupMenu> menu;
    QList<QPointer<VarnelAction>> actions;
    QList<QPointer<TargetInterface>> connectTargets;
    QList<QPointer<QAction>> ownItems;  // the menu's items that the rebuild makes
    bool rebuildDue = false;
};

// Both confirm first (Erase All) or ask the range (Erase Range); then the memory windows are stale
// and the load-file record forgotten. A range whose texts are not numbers, or a length of 0, is
// refused and nothing is erased.
void eraseAllMemory(QWidget* parent, TargetInterface* target, TargetWindowHost* host);
void eraseMemoryRange(QWidget* parent, TargetInterface* target, TargetWindowHost* host);
