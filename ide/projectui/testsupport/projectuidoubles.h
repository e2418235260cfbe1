#pragma once
// The neighbours of the Project Explorer and the project dialogs, for their tests, shots, benchmarks
// and fuzz targets: the main window's host with a few file types, the Properties window over a real
// property grid, the build information dialog, the Watch and Memory windows and the desktop's opener.
// Each records what it is asked as a line. ProjectUiWorld bundles them with the frame's fake main
// window and the action table, installed while it lives.
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "ide/actions/actions.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectuiicons.h"
#include "objformat/services/object_symbols.h"
#include "project/filetypes/filetype.h"
#include "project/projectelement.h"
#include "testsupport/fakemainwindow.h"

namespace projectuitest {

// Records the file-type actions the explorer asks for.
class RecordingHandler : public FileTypeHandler {
public:
    // Both methods hand the caller's flag back as the result, so the outcome is decided by whoever
    // asks and not by the handler.
    bool disassemble(FileType*, const QString& path, bool flag) override
    {
        calls << "disassemble " + path;
        return flag;
    }
    bool edit(FileType*, const QString& path, bool flag) override
    {
        calls << "edit " + path;
        return flag;
    }
    QStringList calls;
};

class HostDouble : public ProjectUiHost {
public:
    // Each add call makes one FileType that all its extensions share: "kvo" and "kvx" lead to the
    // same object. The last argument is the default action, so a .s43 file opens in the editor
    // although View is also among its capabilities.
    HostDouble()
    {
        // Sources open by editing; objects and executables disassemble; scripts run.
        auto add = [this](const QStringList& extensions, int capabilities, int defaults) {
            const QPixmap icon = projectui_icons::fileIcon(extensions.first());
            auto* t = new FileType(extensions.first(), false, capabilities, defaults, true, &handler, &icon);
            // Ownership sits in this list, one entry per FileType; the registry holds the same
            // pointer once per extension, so freeing through it would delete a type several times.
            owned.emplace_back(t);
            for (const QString& e : extensions)
                types.insert(e, t);
        };
        add({"s43", "asm", "s", "inc", "c", "h", "xml", "txt"}, FileType::View | FileType::Edit, FileType::Edit);
        add({"kvo", "kvx"}, FileType::View | FileType::Disassemble, FileType::Disassemble);
        add({"js"}, FileType::Edit | FileType::Run, FileType::Run);
        setProjectUiHost(this);
    }
    ~HostDouble() override
    {
        // Only the host that is still installed is taken out, so a host installed later survives
        // the end of this one.
        if (projectUiHost() == this)
            setProjectUiHost(nullptr);
    }

    QString buildConfiguration() const override { return configuration; }
    bool holdsBuildCommands() const override { return holding; }
    void refreshDebugState() override { calls << "refreshDebugState"; }
    void updateDebugActions() override {}
    void updateSourceControlActions() override {}
    // Counted apart from calls, so these requests do not show up among the recorded lines.
    void invalidateSourceControlStatus() override { ++invalidations; }
    FileType* fileType(const QString& path) override { return fileTypeOfPath(types, path); }
    std::unique_ptr<ObjectFileInterface> objectFileInterface(const QString& path) override
    {
        // The real reader for object files, so a test needs an actual object file at the path to
        // get symbols from it.
        return makeObjectFileInterface(FilePath(path));
    }
    bool editFile(const QString& path, bool) override
    {
        calls << "editFile " + path;
        return true;
    }
    void runFile(const QString& path) override { calls << "runFile " + path; }
    void showURL(const QString& address) override { calls << "showURL " + address; }
    void addFavorite(const QString& title, const QString& path) override { calls << "addFavorite " + title + " " + path; }
    void buildActiveProject() override { calls << "buildActiveProject"; }
    bool saveSolution() override
    {
        calls << "saveSolution";
        // Set saves to false to play a solution that could not be saved; the request is recorded
        // either way. The field exits does the same for canExit.
        return saves;
    }
    bool canExit(const QString& verb) override
    {
        calls << "canExit " + verb;
        return exits;
    }
    void setCurrentProject(const QString& file) override { calls << "setCurrentProject " + file; }
    bool loadSolution(const QString& path) override
    {
        calls << "loadSolution " + path;
        return true;
    }
    void viewPackages() override { calls << "viewPackages"; }

    QString configuration = "Debug";
    bool holding = false;
    bool saves = true;
    bool exits = true;
    int invalidations = 0;
    QStringList calls;
    // Declared before owned: members are destroyed in reverse order, so the file types go before
    // the handler they point to.
    RecordingHandler handler;
    FileTypeRegistry types;
    std::vector<std::unique_ptr<FileType>> owned;
};

// Shows the current set in a real property grid; an edit in it reaches the owner's valueChanged.
class PaneDouble : public PropertiesPane {
public:
    PaneDouble() : grid(std::make_unique<PropertyListView>()) { setPropertiesPane(this); }
    ~PaneDouble() override
    {
        if (propertiesPane() == this)
            setPropertiesPane(nullptr);
        // The grid lets go of its list before the loop below deletes the lists that the pane owns.
        grid->setPropertyLists(nullptr, true, nullptr);
        for (auto& s : sets)
            if (s.owns)
                delete s.list;
    }
    void addPropertySet(const QString& name, QObject* owner, const QString& title, PropertyValueList* list, bool,
                        bool ownsList, PropertyOperations* operations) override
    {
        // Creates the entry for a new name. For a known name the owner and title are overwritten,
        // and replace disposes of the earlier list if the pane owned it.
        Set& s = sets[name];
        s.owner = owner;
        s.title = title;
        replace(name, list, ownsList, operations);
    }
    void updatePropertySet(const QString& name, PropertyValueList* list, PropertyOperations* operations) override
    {
        // An update hands the new list over to the pane (owns is true), whatever the set was added
        // with; owner and title stay as they were.
        replace(name, list, true, operations);
    }
    void removePropertySet(const QString& name) override
    {
        calls << "removePropertySet " + name;
        if (!sets.contains(name))
            return;
        // The order matters: the grid must drop the list before it is deleted. With shown empty,
        // values() gives no lines until another set is shown.
        if (shown == name) {
            grid->setPropertyLists(nullptr, true, nullptr);
            shown.clear();
        }
        Set s = sets.take(name);
        if (s.owns)
            delete s.list;
    }
    void showPropertySet(const QString& name) override
    {
        // Only requests from outside are recorded; replace calls the private show, which leaves no
        // line.
        calls << "showPropertySet " + name;
        show(name);
    }
    QWidget* window() override { return grid.get(); }

    // "Name=value" of the shown set's values.
    QStringList values() const
    {
        QStringList out;
        if (sets.contains(shown) && sets[shown].list)
            for (PropertyValue* v : *sets[shown].list)
                out << v->definition()->name() + "=" + v->valueText();
        return out;
    }
    QString title() const { return sets.value(shown).title; }
    // The shown value of that name, edited as the grid would edit it.
    bool edit(const QString& name, const QString& text)
    {
        // Searches the rows of the grid, so only values of the shown set can be edited; false when
        // no row carries that name.
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            for (QTreeWidgetItem* row : rows(grid->topLevelItem(i)))
                if (auto* p = dynamic_cast<PropertyListViewItem*>(row);
                    p && p->propertyValue() && p->propertyValue()->definition()->name() == name) {
                    // The value changes first, since the owner reads it from the item in its slot.
                    p->propertyValue()->setValueText(text);
                    // Called by name through the meta-object system: valueChanged must be a slot
                    // or invokable of the owner, and an owner without it is passed over without an
                    // error here.
                    if (QObject* owner = sets.value(shown).owner)
                        QMetaObject::invokeMethod(owner, "valueChanged", Q_ARG(PropertyListViewItem*, p));
                    // Leaves both loops at once, because the owner's slot may have replaced the
                    // set and with it the rows being walked.
                    return true;
                }
        return false;
    }

    std::unique_ptr<PropertyListView> grid;
    QString shown;
    QStringList calls;

private:
    // Only owns decides whether the pane deletes list; owner and operations are borrowed.
    struct Set {
        QObject* owner = nullptr;
        QString title;
        PropertyValueList* list = nullptr;
        bool owns = false;
        PropertyOperations* operations = nullptr;
    };
    // The item itself, then its descendants depth first, each parent ahead of its children.
    static QList<QTreeWidgetItem*> rows(QTreeWidgetItem* item)
    {
        QList<QTreeWidgetItem*> out{item};
        for (int i = 0; i < item->childCount(); ++i)
            out += rows(item->child(i));
        return out;
    }
    // The grid takes the new list before the old one goes.
    void replace(const QString& name, PropertyValueList* list, bool owns, PropertyOperations* operations)
    {
        Set& s = sets[name];
        // Null when the list was borrowed or when the same list is passed again, so the delete
        // below never frees the list now in use.
        PropertyValueList* old = s.owns && s.list != list ? s.list : nullptr;
        s.list = list;
        s.owns = owns;
        s.operations = operations;
        // Adding or updating a set also brings it to the front, whichever set was shown before.
        show(name);
        delete old;
    }
    void show(const QString& name)
    {
        shown = name;
        // For an unknown name the lookup inserts an empty set, and the grid gets a null list.
        grid->setPropertyLists(sets[name].list, true, sets[name].operations);
    }
    QMap<QString, Set> sets;
};

class BuildInformationDouble : public BuildInformation {
public:
    BuildInformationDouble() { setBuildInformation(this); }
    ~BuildInformationDouble() override
    {
        if (buildInformation() == this)
            setBuildInformation(nullptr);
    }
    void show(QWidget*, ProjectElement* node, const QString& configuration) override
    {
        // A null node stands for the whole solution.
        calls << "show " + (node ? node->name() : QString("(solution)")) + " " + configuration;
    }
    QStringList calls;
};

class DebugWindowsDouble : public DebugWindows {
public:
    DebugWindowsDouble() { setDebugWindows(this); }
    ~DebugWindowsDouble() override
    {
        if (debugWindows() == this)
            setDebugWindows(nullptr);
    }
    void addWatch(const QString& name, const QString& expression) override { calls << "addWatch " + name + " " + expression; }
    void showMemory(quint32 address, quint32 size) override
    {
        // The address is written in hexadecimal and the size in decimal: address 512 with size 16
        // gives "showMemory 0x200 16".
        calls << QString("showMemory 0x%1 %2").arg(address, 0, 16).arg(size);
    }
    QStringList calls;
};

class OpenerDouble : public DesktopOpener {
public:
    OpenerDouble() { setDesktopOpener(this); }
    ~OpenerDouble() override { setDesktopOpener(nullptr); }
    bool openDirectory(const QString& directory) override
    {
        calls << "openDirectory " + directory;
        return true;
    }
    QStringList calls;
};

// Everything the explorer and the dialogs reach, with the program's settings object made first.
class ProjectUiWorld {
public:
    // The members are all built before this body runs, so the action table becomes the global
    // instance last; the destructor withdraws it while the table still exists.
    ProjectUiWorld() : table(std::make_unique<Actions>(&main)) { Actions::setInstance(table.get()); }
    ~ProjectUiWorld()
    {
        if (Actions::instance() == table.get())
            Actions::setInstance(nullptr);
    }

    // Must stay ahead of table, whose constructor takes its address; being first, it is also
    // destroyed last.
    FakeMainWindow main;
    std::unique_ptr<Actions> table;
    HostDouble host;
    PaneDouble pane;
    BuildInformationDouble information;
    DebugWindowsDouble debug;
    OpenerDouble opener;
};

}  // namespace projectuitest
