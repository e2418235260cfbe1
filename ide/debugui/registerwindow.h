#pragma once
// The register windows ("Registers 1" to "Registers 4"): registers in named groups, one heading row
// per group. The groups are the debugger's own, those of the register description file
// "$(VarnelDir)/targets/cpu_registers.xml" and those of the active project's memory map; a menu
// picks the groups shown. Each register's display format and each group's open or closed state
// return in the next debug session and through the session file.
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

#include "ide/debugui/displaywindow.h"
#include "ide/debugui/variableview.h"
#include "ide/frame/base/sessionobject.h"

class QAction;
class QToolBar;
class QToolButton;
class RegisterWindow;
class VarnelPopupMenu;
class MemoryMapElement;

// What the window asks of the explorer: the memory map of the active project in the current build
// configuration, when its build asks for one.
class RegisterMapSource {
public:
    virtual ~RegisterMapSource() = default;
    // False when the project needs no memory map (or there is no active project).
    virtual bool memoryMapFile(QString* path) = 0;
};
void setRegisterMapSource(RegisterMapSource* source);
RegisterMapSource* registerMapSource();

class RegisterVariableView : public VariableView {
    Q_OBJECT
public:
    explicit RegisterVariableView(RegisterWindow* window);
    void updateFromDebugger(DebugFrame* frame) override;

private:
    RegisterWindow* window;
};

class RegisterWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT
    Q_PROPERTY(QStringList visibleGroups READ visibleGroups WRITE setVisibleGroups STORED true)
    Q_PROPERTY(QStringList openGroups READ openGroups WRITE setOpenGroups STORED true)
    Q_PROPERTY(QStringList binaryDisplays READ binaryDisplays WRITE setBinaryDisplays STORED true)
    Q_PROPERTY(QStringList decimalDisplays READ decimalDisplays WRITE setDecimalDisplays STORED true)
    Q_PROPERTY(QStringList unsignedDisplays READ unsignedDisplays WRITE setUnsignedDisplays STORED true)
    Q_PROPERTY(QStringList octalDisplays READ octalDisplays WRITE setOctalDisplays STORED true)
    Q_PROPERTY(QStringList asciiDisplays READ asciiDisplays WRITE setAsciiDisplays STORED true)
public:
    using RegisterList = QList<QPair<QString, QString>>;

    explicit RegisterWindow(QWidget* parent);

    void update() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

    QStringList visibleGroups() const { return visible; }
    void setVisibleGroups(const QStringList& groups);
    QStringList openGroups() const { return open; }
    void setOpenGroups(const QStringList& groups) { open = groups; }
    QStringList binaryDisplays() const { return binary; }
    void setBinaryDisplays(const QStringList& list) { binary = list; }
    QStringList decimalDisplays() const { return decimal; }
    void setDecimalDisplays(const QStringList& list) { decimal = list; }
    QStringList unsignedDisplays() const { return unsignedList; }
    void setUnsignedDisplays(const QStringList& list) { unsignedList = list; }
    QStringList octalDisplays() const { return octal; }
    void setOctalDisplays(const QStringList& list) { octal = list; }
    QStringList asciiDisplays() const { return ascii; }
    void setAsciiDisplays(const QStringList& list) { ascii = list; }

    RegisterVariableView* view() const { return view_; }
    QToolButton* groupsButton() const { return button; }
    VarnelPopupMenu* groupsMenu() const { return menu; }
    // The menu entry of an id (1 to the last one given), or null.
    QAction* menuEntry(int id) const { return id >= 1 && id <= entries.size() ? entries.at(id - 1) : nullptr; }
    bool isLoaded() const { return loaded; }
    const QMap<QString, RegisterList>& groupMap() const { return groups; }
    const QStringList& debuggerGroups() const { return ownGroups; }

public Q_SLOTS:
    void reset() override;
    void activated(int id);
    void popUpRegisterGroupsMenu();
    void expanded(QTreeWidgetItem* item);
    void collapsed(QTreeWidgetItem* item);

private:
    void addEntry(const QString& text);
    void readDescriptionFile();
    void walkMemoryMap(const MemoryMapElement* element, QString& current, QStringList& names, int depth);
    void appendRegister(const QString& group, const QString& name, const QString& expression);
    void recomputeOpenGroups();

    RegisterVariableView* view_;
    QToolBar* toolBar;
    QToolButton* button;
    VarnelPopupMenu* menu;
    QList<QAction*> entries;
    QMap<QString, RegisterList> groups;
    QStringList ownGroups;
    int rows = 0;
    bool loaded = false;
    QStringList visible, open, binary, decimal, unsignedList, octal, ascii;
};
