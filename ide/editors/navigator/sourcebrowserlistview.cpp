/*
 * Turns the root container into tree items and leads from a selected item back to its place in the
 * source. fill() drops the old items, lets addEntries walk the containers recursively into a
 * detached list, and hands that list to the view in one step. The walk carries the path of open
 * containers, which stops cycles of bases and limits the depth. Items keep plain pointers to the
 * root's entries, so the list has to be filled again whenever entries are removed from the root.
 * The comparison operators of the items read the view's current arrangement, so a change between
 * sorted arrangements needs only a new sort.
 */
#include "ide/editors/navigator/sourcebrowserlistview.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "core/widgets/displayutil.h"
#include "core/widgets/slotguard.h"
#include "ide/editors/navigator/core/navigator_limits.h"
#include "ide/editors/navigator/core/sourcebrowsertokenizer.h"

namespace {

// ---- the list's pictures: small drawings, 16 by 16

enum Picture {
    ClassPicture,
    StructurePicture,
    NamespacePicture,
    PublicMethod,
    ProtectedMethod,
    PrivateMethod,
    PublicVariable,
    ProtectedVariable,
    PrivateVariable,
    ProtectedBase,
    PrivateBase,
    PlainEntry,
    // Stays last: it is the size of the cache in picture().
    PictureCount
};

// The mark of an access: none for public, a yellow key for protected, a red lock for private.
void accessMark(QPainter& p, int access)
{
    if (access == SourceBrowserObject::Protected) {
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(QColor(0xf0, 0xc0, 0x20));
        p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
        p.drawLine(QPointF(10, 15), QPointF(13, 12));
    } else if (access == SourceBrowserObject::Private) {
        p.setPen(QColor(0x70, 0x10, 0x10));
        p.setBrush(QColor(0xd0, 0x30, 0x30));
        p.drawRect(QRectF(9.5, 11.5, 6, 4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle:
        // the shackle above the lock's body.
        p.drawArc(QRectF(10.5, 8.5, 4, 5), 0, 180 * 16);
    }
}

QPixmap draw(Picture what)
{
    QPixmap pixmap = iconCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const auto method = [&](int access) {
        QPainterPath diamond;
        diamond.moveTo(7, 1.5);
        diamond.lineTo(12.5, 7);
        diamond.lineTo(7, 12.5);
        diamond.lineTo(1.5, 7);
        diamond.closeSubpath();
        p.setPen(QColor(0x50, 0x20, 0x80));
        p.setBrush(QColor(0xa0, 0x60, 0xe0));
        p.drawPath(diamond);
        accessMark(p, access);
    };
    const auto variable = [&](int access) {
        p.setPen(QColor(0x10, 0x50, 0x70));
        p.setBrush(QColor(0x40, 0xb0, 0xe0));
        p.drawRoundedRect(QRectF(2.5, 3.5, 9, 7), 2, 2);
        accessMark(p, access);
    };
    const auto klass = [&](int access) {
        p.setPen(QColor(0x90, 0x40, 0x00));
        p.setBrush(QColor(0xf0, 0x90, 0x30));
        p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
        p.setPen(QPen(Qt::white, 1.6));
        // Starts at 45 degrees and sweeps 270 counterclockwise to 315, which leaves the gap on the
        // right: a letter C.
        p.drawArc(QRectF(4.5, 4.5, 5, 5), 45 * 16, 270 * 16);
        accessMark(p, access);
    };
    switch (what) {
    case ClassPicture:
        klass(SourceBrowserObject::Public);
        break;
    case StructurePicture:
        p.setPen(QColor(0x10, 0x30, 0x80));
        p.setBrush(QColor(0x50, 0x80, 0xe0));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(Qt::white, 1.4));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        p.drawLine(QPointF(5, 10), QPointF(11, 10));
        break;
    case NamespacePicture:
        p.setPen(QPen(QColor(0x20, 0x80, 0x30), 1.8));
        // The left half of one ellipse and the right half of another, which together look like a
        // pair of brackets.
        p.drawArc(QRectF(2, 2, 6, 12), 90 * 16, 180 * 16);
        p.drawArc(QRectF(8, 2, 6, 12), 270 * 16, 180 * 16);
        break;
    case PublicMethod:
        method(SourceBrowserObject::Public);
        break;
    case ProtectedMethod:
        method(SourceBrowserObject::Protected);
        break;
    case PrivateMethod:
        method(SourceBrowserObject::Private);
        break;
    case PublicVariable:
        variable(SourceBrowserObject::Public);
        break;
    case ProtectedVariable:
        variable(SourceBrowserObject::Protected);
        break;
    case PrivateVariable:
        variable(SourceBrowserObject::Private);
        break;
    case ProtectedBase:
        klass(SourceBrowserObject::Protected);
        break;
    case PrivateBase:
        klass(SourceBrowserObject::Private);
        break;
    default:
        p.setPen(Qt::darkGray);
        p.setBrush(Qt::lightGray);
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        break;
    }
    return pixmap;
}

// Draws a picture at its first use and keeps it for the rest of the run. A null pixmap marks one
// not drawn yet. The reference stays valid because the array is static and never resized.
const QPixmap& picture(Picture what)
{
    static std::array<QPixmap, PictureCount> made;
    QPixmap& p = made[std::size_t(what)];
    if (p.isNull())
        p = draw(what);
    return p;
}

// Splits siblings into two ranks: 1 for entry items, 0 for group and base items. The three
// operator< below rely on it, both for the order between ranks and to know that a cast to
// SourceBrowserListViewItem is valid.
int rank(const QTreeWidgetItem& item) { return dynamic_cast<const SourceBrowserListViewItem*>(&item) ? 1 : 0; }

// A group item made only once something goes into it: no empty group is left.
struct LazyGroup {
    QString text;
    // Null at the root's level. A group made there has no parent item to hold it, so get() puts it
    // in top, from where fill() adds it to the view.
    QTreeWidgetItem* parent;
    QList<QTreeWidgetItem*>* top;
    SourceBrowserGroupItem* item = nullptr;
    QTreeWidgetItem* get()
    {
        if (!item) {
            item = new SourceBrowserGroupItem(parent, text);
            if (!parent)
                top->append(item);
        }
        return item;
    }
};

}  // namespace

// ---- items

SourceBrowserListViewItem::SourceBrowserListViewItem(QTreeWidgetItem* parent, SourceBrowserObject* entry)
    : VarnelListViewItem(parent), object(entry)
{
    // The text is taken once, here; the entry itself is not owned and must outlive the item.
    setText(0, entry->name());
    setIcon(0, SourceBrowserListView::entryPixmap(entry));
}

bool SourceBrowserListViewItem::operator<(const QTreeWidgetItem& other) const
{
    if (rank(other) == 0)
        return false;  // entries after group and base items
    // The cast is valid because a rank other than 0 means an entry item.
    const auto& o = static_cast<const SourceBrowserListViewItem&>(other);
    const auto* view = qobject_cast<const SourceBrowserListView*>(treeWidget());
    // An item that is not in a view has no arrangement to ask for and compares by name alone.
    const int mode = view ? view->mode() : SourceBrowserListView::GroupByType;
    // Kinds compare by their numbers; equal kinds fall through to the name.
    if (mode == SourceBrowserListView::SortByType && object->kind != o.object->kind)
        return object->kind < o.object->kind;
    if (mode == SourceBrowserListView::SortByAccess && object->access != o.object->access)
        return object->access < o.object->access;
    // QString compares by character code, so upper case comes before lower case: "Zeta" sorts
    // before "alpha". Equal texts give false both ways, as a strict order requires.
    return text(0) < o.text(0);
}

SourceBrowserGroupItem::SourceBrowserGroupItem(QTreeWidgetItem* parent, const QString& text)
    : FolderListViewItem(parent, text)
{
}

bool SourceBrowserGroupItem::operator<(const QTreeWidgetItem& other) const
{
    // Less than any entry item, the mirror of the entry item's own test. Among groups the text
    // decides, so they appear as Bases and Interfaces, Classes, Functions, Namespaces, Structures,
    // Variables, whatever order addEntries makes them in.
    return rank(other) == 1 || text(0) < other.text(0);
}

SourceBrowserBaseItem::SourceBrowserBaseItem(QTreeWidgetItem* parent, const SourceBrowserBaseClass& base)
    : VarnelListViewItem(parent, QStringList{base.name})
{
    setIcon(0, SourceBrowserListView::basePixmap(base.access));
}

bool SourceBrowserBaseItem::operator<(const QTreeWidgetItem& other) const
{
    return rank(other) == 1 || text(0) < other.text(0);
}

// ---- the view

SourceBrowserListView::SourceBrowserListView(QWidget* parent, const char* name, SourceBrowserContainer* root)
    : VarnelListView(parent, name), root(root)
{
    setRootIsDecorated(true);
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Data")});
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHeaderHidden(true);
    setSorting(0, true);
    // The folders show open or closed as the user opens and closes them.
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
        // Entry and base items can be expanded or selected too; the cast lets only groups through.
        if (auto* g = dynamic_cast<SourceBrowserGroupItem*>(item))
            g->setOpen(true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
        if (auto* g = dynamic_cast<SourceBrowserGroupItem*>(item))
            g->setOpen(false);
    });
}

// Access changes the picture of methods and variables only; classes, structures and namespaces
// look the same whatever theirs is. An access that is neither protected nor private counts as
// public. The entry must not be null.
QPixmap SourceBrowserListView::entryPixmap(const SourceBrowserObject* entry)
{
    const auto byAccess = [entry](Picture publicPicture, Picture protectedPicture, Picture privatePicture) {
        return entry->access == SourceBrowserObject::Protected ? protectedPicture
               : entry->access == SourceBrowserObject::Private ? privatePicture
                                                               : publicPicture;
    };
    switch (entry->kind) {
    case SourceBrowserObject::Class:
        return picture(ClassPicture);
    case SourceBrowserObject::Method:
        return picture(byAccess(PublicMethod, ProtectedMethod, PrivateMethod));
    case SourceBrowserObject::Variable:
        return picture(byAccess(PublicVariable, ProtectedVariable, PrivateVariable));
    case SourceBrowserObject::Structure:
        return picture(StructurePicture);
    case SourceBrowserObject::Namespace:
        return picture(NamespacePicture);
    default:
        return picture(PlainEntry);
    }
}

// A base's access is compared with the tokenizer's constants, while an entry's is compared with
// those of SourceBrowserObject. The two are not interchangeable here.
QPixmap SourceBrowserListView::basePixmap(int access)
{
    switch (access) {
    case sbtoken::Protected:
        return picture(ProtectedBase);
    case sbtoken::Private:
        return picture(PrivateBase);
    default:
        return picture(ClassPicture);
    }
}

void SourceBrowserListView::fill()
{
    guarded("SourceBrowserListView::fill", [this] {
        // Deletes the old items, and with them the selection and what the user had expanded.
        clear();
        suspendSorting();
        // Built apart from the view and added in one step.
        QList<QTreeWidgetItem*> top;
        std::vector<const SourceBrowserContainer*> open;
        addEntries(root, nullptr, top, open);
        addTopLevelItems(top);
        // Opens the groups at the top level only; those further in are left as they were made.
        for (QTreeWidgetItem* item : top)
            if (auto* g = dynamic_cast<SourceBrowserGroupItem*>(item))
                g->setOpen(true);
        resumeSorting();
    });
}

void SourceBrowserListView::setMode(int mode)
{
    if (mode == arrangement)
        return;
    // Worked out before arrangement changes, since it needs the old value. Going from 3 to 1
    // removes the group items and 0 to 3 adds them, so both fill again; 0 to 1 keeps the same
    // items and only sorts.
    const bool regroup = mode == GroupByType || arrangement == GroupByType;
    // Set before filling or sorting, because addEntries and the items' operator< both read it.
    arrangement = mode;
    if (regroup)
        fill();
    else
        sortItems(0, Qt::AscendingOrder);
}

// Finds the class a base name stands for, or null. "gfx::Shape" is looked up as the path
// "gfx.Shape"; if that fails the search ends, so a qualified name is not matched by its last part
// to a class elsewhere. A bare "Shape" gets a second try through findClass.
SourceBrowserContainer* SourceBrowserListView::baseClass(const QString& name) const
{
    QString path = name;
    path.replace(QLatin1String("::"), QLatin1String("."));
    if (SourceBrowserContainer* k = root->findClassPath(path))
        return k;
    return path.contains(u'.') ? nullptr : root->findClass(path);
}

void SourceBrowserListView::addStructure(SourceBrowserContainer* s, QTreeWidgetItem* parent,
                                         QList<QTreeWidgetItem*>& top, int depth)
{
    auto* item = new SourceBrowserListViewItem(parent, s);
    if (!parent)
        top.append(item);
    // At the limit the structure still has its item, but nothing below it. The depth starts as the
    // number of open containers: a structure directly in the root has depth 1, its inner structure
    // 2.
    if (depth >= kMaxNesting)
        return;
    for (SourceBrowserContainer* inner : s->structures())
        addStructure(inner, item, top, depth + 1);
    for (SourceBrowserVariable* v : s->variables())
        new SourceBrowserListViewItem(item, v);
}

// Adds c with everything in it below parent, or to top when parent is null. open holds the
// containers from the root down to the one being listed; the early return comes before the push,
// so each push has its pop. Only the path is checked, not all that was listed: a class may appear
// under several derived classes.
void SourceBrowserListView::addEntries(SourceBrowserContainer* c, QTreeWidgetItem* parent,
                                       QList<QTreeWidgetItem*>& top, std::vector<const SourceBrowserContainer*>& open)
{
    if (open.size() > std::size_t(kMaxNesting + kMaxBaseDepth))
        return;
    // The container's own item; the root's entries go to the level of the parent.
    QTreeWidgetItem* own = parent;
    // The root gets no item of its own, so own stays null for it and its contents become top-level
    // items.
    if (c != root) {
        own = new SourceBrowserListViewItem(parent, c);
        if (!parent)
            top.append(own);
    }
    open.push_back(c);
    // Only the root's functions and variables, when not grouped, have no parent; any others
    // already hang below an item.
    const auto place = [&](QTreeWidgetItem* item) {
        if (!item->parent())
            top.append(item);
    };

    // Bases have their group in every arrangement; the other groups go through target below and
    // exist only when grouping.
    LazyGroup bases{QStringLiteral("Bases and Interfaces"), own, &top};
    for (const SourceBrowserBaseClass& b : c->bases()) {
        SourceBrowserContainer* k = baseClass(b.name);
        // A base already open on the way here (a cycle of bases) is shown by name only.
        const bool opened = k && std::find(open.begin(), open.end(), k) != open.end();
        // Counts every class on the path, the current one included, whether reached as a base or
        // as a nested class. With the root, a namespace gfx and Rectangle open, the count is 1.
        // Past the limit the base is shown by name.
        const int baseDepth = int(std::count_if(open.begin(), open.end(), [](const SourceBrowserContainer* o) {
            return o->kind == SourceBrowserObject::Class;
        }));
        if (k && !opened && baseDepth <= kMaxBaseDepth)
            addEntries(k, bases.get(), top, open);
        else
            new SourceBrowserBaseItem(bases.get(), b);
    }

    const bool grouped = arrangement == GroupByType;
    // Calling this makes the group, so it is called inside the loops, once there is something to
    // put in.
    const auto target = [&](LazyGroup& group) -> QTreeWidgetItem* { return grouped ? group.get() : own; };
    LazyGroup spaces{QStringLiteral("Namespaces"), own, &top};
    for (SourceBrowserContainer* n : c->namespaces())
        addEntries(n, target(spaces), top, open);
    LazyGroup classes{QStringLiteral("Classes"), own, &top};
    // A class can meet itself here through a base. If Inner is nested in Outer and derives from
    // it, listing Inner opens Outer as its base, and Outer's classes hold Inner again; it is
    // skipped.
    for (SourceBrowserContainer* k : c->classes())
        if (std::find(open.begin(), open.end(), k) == open.end())
            addEntries(k, target(classes), top, open);
    LazyGroup structures{QStringLiteral("Structures"), own, &top};
    for (SourceBrowserContainer* s : c->structures())
        addStructure(s, target(structures), top, int(open.size()));
    LazyGroup functions{QStringLiteral("Functions"), own, &top};
    for (SourceBrowserMethod* m : c->methods()) {
        QTreeWidgetItem* at = target(functions);
        place(new SourceBrowserListViewItem(at, m));
    }
    LazyGroup variables{QStringLiteral("Variables"), own, &top};
    for (SourceBrowserVariable* v : c->variables()) {
        QTreeWidgetItem* at = target(variables);
        place(new SourceBrowserListViewItem(at, v));
    }
    open.pop_back();
}

// The first selected item, or the current one when nothing is selected. Group and base items hold
// no entry and give null, so the two commands below do nothing for them.
SourceBrowserObject* SourceBrowserListView::selectedEntry() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? currentItem() : selected.first();
    auto* entry = dynamic_cast<SourceBrowserListViewItem*>(item);
    return entry ? entry->entry() : nullptr;
}

// Does nothing until setNavigator has been called. Goes to the start of the line, column 0.
void SourceBrowserListView::navigate(const QString& file, int line)
{
    if (navigator)
        navigator(Path(file), line, 0);
}

// Prefers the definition and falls back to the declaration, so a method that is only declared
// still leads somewhere. goToDeclaration tries the two in the opposite order. An entry with
// neither is ignored.
void SourceBrowserListView::goToDefinition()
{
    guarded("SourceBrowserListView::goToDefinition", [this] {
        SourceBrowserObject* e = selectedEntry();
        if (!e)
            return;
        if (e->hasDefinition())
            navigate(e->definitionFile, e->definitionLine);
        else if (e->hasDeclaration())
            navigate(e->declarationFile, e->declarationLine);
    });
}

void SourceBrowserListView::goToDeclaration()
{
    guarded("SourceBrowserListView::goToDeclaration", [this] {
        SourceBrowserObject* e = selectedEntry();
        if (!e)
            return;
        if (e->hasDeclaration())
            navigate(e->declarationFile, e->declarationLine);
        else if (e->hasDefinition())
            navigate(e->definitionFile, e->definitionLine);
    });
}
