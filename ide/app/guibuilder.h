#pragma once
// The GUI builder: the IDE's menu bar, tool bars, context and drop-down menus and window layouts are
// data in one layout file (bin/varnel.xml, run through the XML preprocessor), and the builder turns
// a definition of that file, found by name, into Qt menus, tool bars and dock placements. It looks
// actions, menus and windows up by name in the GUI registry (ide/actions/guiregistry.h).
//
// Every problem of the file is a Qt warning with the element skipped and the walk going on; nothing
// in the file stops the IDE. A definition name that matches nothing leaves the widget as it is.
#include <QDomDocument>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/qt/xmlpp.h"

class QMenu;
class QWidget;

// What placing windows and running menu scripts need of the main window.
class LayoutHost {
public:
    virtual ~LayoutHost() = default;
    // Puts the window into a dock site (0 TopLeft .. 6 BottomRight) at an index (-1 appends).
    virtual void dockWindow(QWidget* window, int site, int index) = 0;
    // Runs a script text of a menu item.
    virtual void runScript(const QString& text) = 0;
};

class GUIBuilder : public QObject {
    Q_OBJECT
public:
    GUIBuilder();
    ~GUIBuilder() override;

    // Reads and preprocesses the layout file (attribute macros expanded), then builds the
    // window-layouts menu; false when the file is missing or not well-formed.
    bool load(const QString& path);
    // Fills an existing widget (popup menu, menu bar, tool bar) from the definition of that name.
    void populate(QWidget* widget, const QString& name);
    // Adds the content elements from `first` and all its following siblings to the target.
    void iterateAndPopulate(QWidget* target, QDomNode first);
    // The first definition (a tag beginning "define") of that name, depth first from `start` and
    // its following siblings; a null element when none matches.
    static QDomElement findDefinition(QDomNode start, const QString& name);
    QDomElement findDefinition(const QString& name) const;
    // The non-empty "name" attributes of every element of the tag, in document order.
    QStringList namesOf(const QString& tagName) const;
    // The window-layouts menu ("WindowLayoutsMenu"), made by load.
    virtual void buildLayoutsMenu();
    QMenu* layoutsMenu() const { return layouts; }

    QDomDocument document() const { return preprocessor.document(); }

    void setHost(LayoutHost* host) { layoutHost = host; }
    LayoutHost* host() const { return layoutHost; }

    // The script texts of menu items, in the order the items were built; an item's number in this
    // list is its identity. Shared by every builder; never shrinks.
    static QStringList& scriptLiterals();

public Q_SLOTS:
    void layoutWindows(const QString& layout);
    void layoutWindows(const QString& layout, bool useShow);
    // The i-th "definelayout" in document order; no such element places nothing.
    void layoutWindows(int i);

private Q_SLOTS:
    void runScriptLiteral(int i);

private:
    void placeWindows(QDomNode first, bool useShow);
    void addMenu(QWidget* target, const QDomElement& e);
    void addAction(QWidget* target, const QDomElement& e);
    void addDropdown(QWidget* target, const QDomElement& e);
    void addWidget(QWidget* target, const QDomElement& e);
    void addItem(QWidget* target, const QDomElement& e);

    XmlPP preprocessor;
    QMenu* layouts = nullptr;
    LayoutHost* layoutHost = nullptr;
};

// The program's builder, set once by start-up (null: none).
void setGuiBuilder(GUIBuilder* builder);
GUIBuilder* guiBuilder();

// The dock site a layout's "location" names (0 to 6), -1 for any other text (case counts).
int dockSiteOfLocation(const QString& location);
