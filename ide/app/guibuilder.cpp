/*
 * Turns elements of the layout document into entries of live Qt widgets. populate() finds a
 * definition by name and hands its children to iterateAndPopulate(), which dispatches on the tag;
 * addMenu() and addDropdown() call populate() again for named menus, so nesting is handled by
 * recursion. load() has to come first, because the lookups read the preprocessor's document.
 * Layouts take a second path: buildLayoutsMenu() numbers the definelayout elements, and
 * placeWindows() passes the windows of the chosen one to the LayoutHost. Script texts sit in one
 * static list shared by the builders and are addressed by index.
 */
#include "ide/app/guibuilder.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QWidgetAction>

#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/varneltoolbar.h"

namespace {

// Does not own the builder. The QPointer turns null by itself when the object dies, so
// guiBuilder() then returns null instead of a dangling pointer.
QPointer<GUIBuilder> theBuilder;

const QString kWhere = QStringLiteral("GUIBuilder::iterateAndPopulate(): ");

void warn(const QString& text) { qWarning().noquote() << text; }

bool isPopup(const QObject* o) { return qobject_cast<const QMenu*>(o) != nullptr; }
bool isMenuBar(const QObject* o) { return qobject_cast<const QMenuBar*>(o) != nullptr; }

// A definition is an element whose tag begins with "define" (exactly "define" is the
// preprocessor's and never survives it).
bool isDefinition(const QDomElement& e) { return e.tagName().startsWith(QLatin1String("define")); }

// Depth-first search in document order: an element is tested before its children, and its children
// before its next sibling, so an outer definition wins over a nested one of the same name. A
// missing name attribute reads as an empty string, so searching for an empty name matches the
// first definition without a name.
QDomElement findFrom(QDomNode node, const QString& name)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement e = node.toElement();
        if (isDefinition(e) && e.attribute(QStringLiteral("name")) == name)
            return e;
        const QDomElement inner = findFrom(e.firstChild(), name);
        if (!inner.isNull())
            return inner;
    }
    return {};
}

// A menu shows its title where it is inserted, while other widgets, tool bars included, carry
// their caption as the window title; hence the two setters.
void setCaption(QWidget* widget, const QString& caption)
{
    if (auto* menu = qobject_cast<QMenu*>(widget))
        menu->setTitle(caption);
    else
        widget->setWindowTitle(caption);
}

}  // namespace

void setGuiBuilder(GUIBuilder* builder) { theBuilder = builder; }
GUIBuilder* guiBuilder() { return theBuilder.data(); }

// The position in the table is the site number passed to LayoutHost::dockWindow(), so the order of
// the names is part of the contract: "BottomLeft" is at index 2 and gives site 2. A new name needs
// the loop bound raised as well.
int dockSiteOfLocation(const QString& location)
{
    static const char* const sites[] = {"TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
                                        "TopRight", "MiddleRight", "BottomRight"};
    for (int i = 0; i < 7; ++i)
        if (location == QLatin1String(sites[i]))
            return i;
    return -1;
}

GUIBuilder::GUIBuilder() = default;

GUIBuilder::~GUIBuilder()
{
    // The QPointer would be cleared only in the QObject destructor, after this class's members are
    // gone. Clearing it here keeps guiBuilder() from handing out a half-destroyed builder. A
    // different builder that was set in the meantime is left in place.
    if (theBuilder == this)
        theBuilder = nullptr;
}

QStringList& GUIBuilder::scriptLiterals()
{
    static QStringList literals;
    return literals;
}

bool GUIBuilder::load(const QString& path)
{
    if (!preprocessor.loadFile(path, QString(), true))
        return false;
    // Needs the document just loaded, so it runs only after success; a failed load returns before
    // the existing layouts menu is touched. Being virtual and called from here rather than from
    // the constructor, it reaches an override in a derived class.
    buildLayoutsMenu();
    return true;
}

QDomElement GUIBuilder::findDefinition(QDomNode start, const QString& name) { return findFrom(start, name); }

QDomElement GUIBuilder::findDefinition(const QString& name) const
{
    return findFrom(preprocessor.document().firstChild(), name);
}

QStringList GUIBuilder::namesOf(const QString& tagName) const
{
    QStringList names;
    // Searches the whole document at any depth, unlike a walk over the top-level siblings.
    // Duplicate names are kept.
    const QDomNodeList all = preprocessor.document().elementsByTagName(tagName);
    for (int i = 0; i < all.count(); ++i) {
        const QString name = all.item(i).toElement().attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Appends to what the widget already holds; nothing is cleared first. The caption is set before
// the children are added, and addMenu() relies on it: for a new menu without a caption of its own
// in the <menu> element it reads the title set here.
void GUIBuilder::populate(QWidget* widget, const QString& name)
{
    const QDomElement definition = findDefinition(name);
    if (definition.isNull() || !widget)
        return;
    if (definition.hasAttribute(QStringLiteral("caption")))
        setCaption(widget, definition.attribute(QStringLiteral("caption")));
    // The attribute has an effect only on a VarnelToolBar; on other widgets it is ignored without
    // a warning.
    if (auto* bar = qobject_cast<VarnelToolBar*>(widget); bar && definition.hasAttribute(QStringLiteral("workspaces")))
        bar->setWorkspaceVisibility(definition.attribute(QStringLiteral("workspaces")));
    iterateAndPopulate(widget, definition.firstChild());
}

void GUIBuilder::iterateAndPopulate(QWidget* target, QDomNode first)
{
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        // Comments and white space between elements are nodes too; they are skipped here so that
        // they don't reach the bad-tag warning.
        if (!node.isElement())
            continue;
        const QDomElement e = node.toElement();
        const QString tag = e.tagName();
        if (tag == QLatin1String("menu")) {
            addMenu(target, e);
        } else if (tag == QLatin1String("action")) {
            addAction(target, e);
        } else if (tag == QLatin1String("tearoff")) {
            if (auto* menu = qobject_cast<QMenu*>(target))
                menu->setTearOffEnabled(true);
            else
                warn(kWhere + QStringLiteral("tearoff cannot be added to anything other than a menu."));
        } else if (tag == QLatin1String("dropdown")) {
            addDropdown(target, e);
        } else if (tag == QLatin1String("widget")) {
            addWidget(target, e);
        } else if (tag == QLatin1String("separator")) {
            if (auto* menu = qobject_cast<QMenu*>(target))
                menu->addSeparator();
            else if (auto* bar = qobject_cast<QToolBar*>(target))
                bar->addSeparator();
            else
                warn(kWhere + QStringLiteral("bad widget for separator"));
        } else if (tag == QLatin1String("item")) {
            addItem(target, e);
        } else {
            warn(kWhere + QStringLiteral("bad tag name <") + tag + QLatin1Char('>'));
        }
    }
}

// Three sources are possible: a registered menu, which is reused and extended with the element's
// children; a named but unregistered one, filled from its definition; and an unnamed one, filled
// from the children in place. The created flag separates the last two from the first, because a
// registered menu belongs to someone else and must not be deleted or retitled here.
void GUIBuilder::addMenu(QWidget* target, const QDomElement& e)
{
    QMenu* menu = nullptr;
    bool created = false;
    if (e.hasAttribute(QStringLiteral("name"))) {
        const QString name = e.attribute(QStringLiteral("name"));
        if (QObject* known = GuiRegistry::find(name)) {
            menu = qobject_cast<QMenu*>(known);
            if (!menu) {
                warn(kWhere + name + QStringLiteral(" used in <menu>, but isn't a menu."));
                return;
            }
            iterateAndPopulate(menu, e.firstChild());
        } else {
            // The target is the parent, so a menu that passes the checks below lives as long as
            // the widget it was built for. QAction::setMenu() does not take ownership.
            menu = new VarnelPopupMenu(target);
            created = true;
            populate(menu, name);
        }
    } else {
        menu = new VarnelPopupMenu(target);
        created = true;
        iterateAndPopulate(menu, e.firstChild());
    }
    // Drops a new menu that got no entries, for instance because its name matches no definition,
    // so that no empty submenu appears. An empty registered menu stays, as it may be filled later.
    if (created && menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // The caption of the element wins over the title the menu already has, so a registered menu
    // can appear under another caption at this place alone.
    const QString title = e.hasAttribute(QStringLiteral("caption")) ? e.attribute(QStringLiteral("caption")) : menu->title();
    if (created)
        menu->setTitle(title);
    if (title.isEmpty()) {
        warn(QStringLiteral("Empty menu caption"));
        if (created)
            delete menu;
        return;
    }
    // An item of its own, so that a registered menu keeps its caption wherever it is inserted.
    QString text;
    // In a menu bar the caption gets a space on both sides, so "File" becomes " File "; in a popup
    // it is used unchanged.
    if (isPopup(target))
        text = title;
    else if (isMenuBar(target))
        text = QLatin1Char(' ') + title + QLatin1Char(' ');
    else {
        warn(kWhere + QStringLiteral("adding a menu to a widget which isn't a popup menu nor menu bar "));
        if (created)
            delete menu;
        return;
    }
    auto* item = new QAction(text, target);
    item->setMenu(menu);
    target->addAction(item);
}

void GUIBuilder::addAction(QWidget* target, const QDomElement& e)
{
    if (!e.hasAttribute(QStringLiteral("name")))
        warn(kWhere + QStringLiteral("action without attribute name."));
    const QString name = e.attribute(QStringLiteral("name"));
    auto* action = qobject_cast<QAction*>(GuiRegistry::find(name));
    if (!action) {
        warn(kWhere + QStringLiteral("action ") + name + QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    target->addAction(action);
}

void GUIBuilder::addDropdown(QWidget* target, const QDomElement& e)
{
    if (!e.hasAttribute(QStringLiteral("action"))) {
        warn(kWhere + QStringLiteral("dropdown without action name."));
        return;
    }
    if (!e.hasAttribute(QStringLiteral("menu"))) {
        warn(kWhere + QStringLiteral("dropdown without menu name."));
        return;
    }
    // The type check comes before the popup is made, so the early returns above and below have
    // nothing to free.
    auto* bar = qobject_cast<QToolBar*>(target);
    if (!bar) {
        warn(kWhere + QStringLiteral("dropdown not on toolbar."));
        return;
    }
    const QString actionName = e.attribute(QStringLiteral("action"));
    if (!qobject_cast<QAction*>(GuiRegistry::find(actionName))) {
        warn(kWhere + QStringLiteral("dropdown action ") + actionName + QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    const QString menuName = e.attribute(QStringLiteral("menu"));
    QMenu* popup = nullptr;
    // A registered menu is shared as it is. Otherwise a new one is made with the tool bar as
    // parent and filled from its definition; unlike in addMenu(), it is kept even when it ends up
    // empty.
    if (QObject* known = GuiRegistry::find(menuName)) {
        popup = qobject_cast<QMenu*>(known);
        if (!popup) {
            warn(kWhere + QStringLiteral("dropdown menu ") + menuName + QStringLiteral(" isn't a menu."));
            return;
        }
    } else {
        popup = new VarnelPopupMenu(bar);
        populate(popup, menuName);
    }
    // The local array owns the bytes behind constData(), which have to stay valid while the
    // constructor reads them.
    const QByteArray objectName = e.attribute(QStringLiteral("name")).toUtf8();
    auto* dropdown = new DropdownAction(e.attribute(QStringLiteral("text")), QIcon(), e.attribute(QStringLiteral("menutext")),
                                        QKeySequence(), bar, popup, objectName.constData());
    if (e.hasAttribute(QStringLiteral("statustip")))
        dropdown->setStatusTip(e.attribute(QStringLiteral("statustip")));
    if (e.hasAttribute(QStringLiteral("whatsthis")))
        dropdown->setWhatsThis(e.attribute(QStringLiteral("whatsthis")));
    bar->addAction(dropdown);
}

void GUIBuilder::addWidget(QWidget* target, const QDomElement& e)
{
    const QString name = e.attribute(QStringLiteral("name"));
    QObject* known = GuiRegistry::find(name);
    // isWidgetType() is what makes the static_cast below valid; without it an action registered
    // under this name would be treated as a QWidget.
    if (!known || !known->isWidgetType()) {
        warn(kWhere + QStringLiteral("widget ") + name + QStringLiteral(" isn't a widget or doesn't exist."));
        return;
    }
    auto* widget = static_cast<QWidget*>(known);
    if (isPopup(target) || isMenuBar(target)) {
        // Menus take actions, not widgets, so the widget is wrapped. setDefaultWidget() passes
        // ownership of the registered widget to the QWidgetAction, which in turn is owned by the
        // target.
        auto* item = new QWidgetAction(target);
        item->setDefaultWidget(widget);
        target->addAction(item);
    } else if (auto* bar = qobject_cast<QToolBar*>(target)) {
        const QString stretch = e.attribute(QStringLiteral("stretchable"));
        // Only the horizontal policy changes; the vertical one is read back and kept, so the
        // widget fills the length of the bar without growing in height.
        if (stretch == QLatin1String("true") || stretch == QLatin1String("yes"))
            widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
        // In a tool bar the visibility of a widget follows the action that addWidget() returns, so
        // it is that action that has to be made visible.
        bar->addWidget(widget)->setVisible(true);
        widget->setAutoFillBackground(false);
    } else {
        warn(kWhere + QStringLiteral("adding a menu to a widget which isn't a popup menu, menu bar, nor toolbar."));
    }
}

void GUIBuilder::addItem(QWidget* target, const QDomElement& e)
{
    auto* menu = qobject_cast<QMenu*>(target);
    if (!menu) {
        warn(kWhere + QStringLiteral("<item> only valid for popup menus"));
        return;
    }
    QAction* item = menu->addAction(e.attribute(QStringLiteral("text")));
    if (e.hasAttribute(QStringLiteral("script"))) {
        // The size before the append is the index of the new text: with three literals in the list
        // the item gets number 3 and its text lands at index 3. An item without a script gets
        // neither data nor a connection.
        const int number = int(scriptLiterals().size());
        scriptLiterals() << e.attribute(QStringLiteral("script"));
        item->setData(number);
        connect(item, &QAction::triggered, this, [this, number] { runScriptLiteral(number); });
    }
}

void GUIBuilder::buildLayoutsMenu()
{
    // The menu has no parent to delete it, so a repeated load has to remove the previous one here;
    // on the first call the pointer is null and the delete does nothing.
    delete layouts;
    layouts = new VarnelPopupMenu(nullptr, "WindowLayoutsMenu");
    GuiRegistry::registerObject(layouts, QStringLiteral("WindowLayoutsMenu"));
    const QDomNodeList all = preprocessor.document().elementsByTagName(QStringLiteral("definelayout"));
    for (int i = 0; i < all.count(); ++i) {
        const QDomElement e = all.item(i).toElement();
        QAction* item = layouts->addAction(e.attribute(QStringLiteral("caption")));
        item->setData(i);
        if (e.hasAttribute(QStringLiteral("whatsthis")))
            item->setWhatsThis(e.attribute(QStringLiteral("whatsthis")));
        // The index is captured, not the element. It stays meaningful because layoutWindows(int)
        // runs the same tag query on the same document, so both must count the same elements.
        connect(item, &QAction::triggered, this, [this, i] { layoutWindows(i); });
    }
    // With no layouts the menu would be empty, so a disabled entry stands in; it is not connected
    // to anything.
    if (layouts->actions().isEmpty()) {
        QAction* none = layouts->addAction(QStringLiteral("(No items)"));
        none->setData(0);
        none->setEnabled(false);
    }
}

void GUIBuilder::layoutWindows(const QString& layout) { layoutWindows(layout, false); }

void GUIBuilder::layoutWindows(const QString& layout, bool useShow)
{
    // Any kind of definition with this name is accepted, not just a definelayout. Children that
    // are not <window> elements are then skipped by placeWindows().
    const QDomElement definition = findDefinition(layout);
    if (!definition.isNull())
        placeWindows(definition.firstChild(), useShow);
}

void GUIBuilder::layoutWindows(int i)
{
    const QDomNodeList all = preprocessor.document().elementsByTagName(QStringLiteral("definelayout"));
    if (i >= 0 && i < all.count())
        placeWindows(all.item(i).firstChild(), false);
}

void GUIBuilder::runScriptLiteral(int i)
{
    // Without a host the click does nothing. The range check guards the list access, since the
    // number comes in as a plain argument.
    if (layoutHost && i >= 0 && i < scriptLiterals().size())
        layoutHost->runScript(scriptLiterals().at(i));
}

// Windows go to the host in document order with index -1, so those sharing a site are appended in
// the order the layout lists them. An unregistered window or a missing location is passed over
// silently, while an unknown location gives a warning, even when no host is set.
void GUIBuilder::placeWindows(QDomNode first, bool useShow)
{
    Q_UNUSED(useShow)  // read and passed along; placement does not depend on it
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        // toElement() gives a null element for text and comments, so one test filters both these
        // and other tags.
        const QDomElement e = node.toElement();
        if (e.isNull() || e.tagName() != QLatin1String("window"))
            continue;
        QObject* known = GuiRegistry::find(e.attribute(QStringLiteral("name")));
        if (!known || !known->isWidgetType() || !e.hasAttribute(QStringLiteral("location")))
            continue;
        const QString location = e.attribute(QStringLiteral("location"));
        const int site = dockSiteOfLocation(location);
        if (site < 0) {
            warn(QStringLiteral("layoutWindows: bad dock position ") + location);
            continue;
        }
        if (layoutHost)
            layoutHost->dockWindow(static_cast<QWidget*>(known), site, -1);
    }
}
