/*
 * Builds a modal dialog in which a node tree and a configuration box together choose what is
 * shown, and tabs show the property values of that choice. A change of either runs currentChanged,
 * which fetches the values, splits them by category and hands one list to each page, creating,
 * reusing or deleting pages as needed; updateDescription then follows the selected row. The dialog
 * owns the lists through `lists`, so a page must let go of its list before that list is deleted.
 * The constructor begins an edit in the project system, which accept commits and reject cancels.
 */
#include "ide/projectui/projectoptionsdialog.h"

#include "core/widgets/dialogbuttons.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/tabbar.h"
#include "ide/options/propertylistview.h"
#include "ide/projectui/projectdialogparts.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"

#include "core/qt/property.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

const QString kNoProperty = QStringLiteral("<b>(No Property)</b>");

}  // namespace

QString ProjectOptionsDialog::categoryTitle(const QString& category)
{
    // "Compiler Options" has 16 characters, loses the last 8 and gives "Compiler". A category
    // without the suffix comes back unchanged, so "Compiler" and "Compiler Options" would share
    // one page.
    static const QString suffix = QStringLiteral(" Options");
    return category.endsWith(suffix) ? category.left(category.size() - suffix.size()) : category;
}

ProjectOptionsDialog::ProjectOptionsDialog(QWidget* parent)
    : QDialog(parent), operations(ProjectWindow::instance())
{
    setObjectName(QStringLiteral("$project-options-dialog"));
    setWindowTitle(QStringLiteral("Project Options"));
    setModal(true);
    QPalette p = palette();
    const QColor base = p.color(QPalette::Base);
    // Integer scaling darkens the base colour slightly: a channel of 255 becomes 255 * 248 / 256 =
    // 247.
    p.setColor(QPalette::Base, QColor(base.red() * 248 / 256, base.green() * 248 / 256, base.blue() * 248 / 256));
    setPalette(p);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(6);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(15);
    columns->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(columns);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* configurationLabel = new QLabel(QStringLiteral("&Configuration:"), this);
    configurations = new QComboBox(this);
    configurationLabel->setBuddy(configurations);
    left->addWidget(configurationLabel);
    left->addWidget(configurations);
    left->addSpacing(5);
    auto* projectLabel = new QLabel(QStringLiteral("&Project:"), this);
    tree = new VarnelListView(this);
    projectLabel->setBuddy(tree);
    tree->setHeaderLabels({QStringLiteral("Options")});
    tree->setHeaderHidden(true);
    tree->setFixedWidth(200);
    tree->header()->setStretchLastSection(true);
    tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    tree->setLineWidth(2);
    tree->setSorting(0, true);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left->addWidget(projectLabel);
    left->addWidget(tree);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    group = new VarnelTabGroup(this, "project-options-pages");
    group->setTabHideMode(VarnelTabGroup::AlwaysShowTabs);
    group->setMinimumSize(400, 300);
    label = new QLabel(this);
    // The height is fixed and the text wraps, so moving between short and long descriptions does
    // not resize the pages above.
    label->setFixedHeight(60);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setScaledContents(false);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setFocusProxy(group);
    label->setText(kNoProperty);
    right->addWidget(group);
    right->addWidget(label);
    columns->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    addOkCancel(buttons, this);
    layout->addLayout(buttons);

    ProjectSystem* ps = ProjectSystem::instance();
    ProjectWindow* explorer = ProjectWindow::instance();
    ProjectElement* context = explorer ? explorer->currentElement() : nullptr;
    if (ps && ps->root()) {
        configurations->addItems(ps->configurationNames(ProjectSystem::solutionOf(context ? context : ps->root()), true, true));
        // The host's configuration is preselected only if the box lists it; otherwise findText
        // gives -1 and the box stays on its first entry.
        if (ProjectUiHost* host = projectUiHost(); host && configurations->findText(host->buildConfiguration()) >= 0)
            configurations->setCurrentIndex(configurations->findText(host->buildConfiguration()));
        QTreeWidgetItem* selected = nullptr;
        // A std::function, because the lambda has to call itself by name. Returning at a
        // Configuration node also leaves out everything below it; configurations are chosen in the
        // box instead.
        std::function<void(ProjectElement*, QTreeWidgetItem*)> add = [&](ProjectElement* node, QTreeWidgetItem* parent) {
            if (node->kind == ProjectElement::Configuration)
                return;
            ProjectItem* item = nullptr;
            const int count = parent ? parent->childCount() : tree->topLevelItemCount();
            // The siblings are searched first, so an element met again under the same parent
            // reuses its item. The static_cast relies on this function putting nothing but
            // ProjectItem objects into the tree.
            for (int i = 0; i < count && !item; ++i) {
                auto* c = static_cast<ProjectItem*>(parent ? parent->child(i) : tree->topLevelItem(i));
                if (c->element() == node)
                    item = c;
            }
            if (!item) {
                QTreeWidgetItem* after = count ? (parent ? parent->child(count - 1) : tree->topLevelItem(count - 1)) : nullptr;
                item = parent ? new ProjectItem(parent, after, node) : new ProjectItem(tree, after, node);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            if (node == context)
                selected = item;
            for (ProjectElement* c = node->firstChild; c; c = c->nextSibling)
                add(c, item);
        };
        add(ps->root(), nullptr);
        if (QTreeWidgetItem* top = tree->topLevelItem(0))
            top->setExpanded(true);
        // `selected` stays null when the explorer has no current element or when that element got
        // no item, as for a configuration; the first top-level item is then used.
        QTreeWidgetItem* start = selected ? selected : tree->topLevelItem(0);
        if (start) {
            tree->scrollToItem(start);
            tree->setCurrentItem(start);
        }
    }

    // Connected after the tree and the box are filled, so filling them does not load pages; the
    // direct call below does the first load. textActivated reports the user's choices only, not
    // setCurrentIndex.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { currentChanged(); });
    connect(configurations, &QComboBox::textActivated, this, [this] { currentChanged(); });
    connect(group, &VarnelTabGroup::currentChanged, this, [this] { updateDescription(); });
    currentChanged();
    if (ps)
        ps->beginEdit();
}

ProjectOptionsDialog::~ProjectOptionsDialog()
{
    // The pages are child widgets and outlive this body and the dialog's members, so each one is
    // first detached from its list and from `operations`.
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        it.key()->setPropertyLists(nullptr, true, nullptr);
        delete it.value();
    }
}

PropertyListView* ProjectOptionsDialog::page(const QString& title) const
{
    for (int i = 0; i < group->count(); ++i)
        if (group->page(i)->windowTitle() == title)
            return qobject_cast<PropertyListView*>(group->page(i));
    return nullptr;
}

void ProjectOptionsDialog::currentChanged()
{
    auto* item = static_cast<ProjectItem*>(tree->currentItem());
    ProjectSystem* ps = ProjectSystem::instance();
    if (!item || !item->element() || !ps)
        return;
    std::unique_ptr<PropertyValueList> all(ps->elementProperties(item->element(), configurations->currentText()));
    // By category, in list order; each value once.
    QStringList order;
    // QHash has no useful iteration order, so `order` records the titles as they first appear and
    // decides the order in which new tabs are added.
    QHash<QString, PropertyValueList*> byTitle;
    if (all) {
        for (PropertyValue*& value : *all) {
            const QString category = value->definition()->category();
            // Categories that start with a parenthesis get no page; their values stay in `all`.
            if (category.startsWith(u'('))
                continue;
            const QString title = categoryTitle(category);
            // operator[] inserts a null pointer for a new title, and the reference lets the new
            // list be stored straight into the hash. It is used only before the next insertion,
            // which could invalidate it.
            PropertyValueList*& list = byTitle[title];
            if (!list) {
                list = new PropertyValueList(1);
                order << title;
            }
            if (!list->contains(value)) {
                list->append(value);
                value = nullptr;  // the page's list has it now
            }
        }
    }
    QList<PropertyListView*> used;
    for (const QString& title : order) {
        PropertyListView* view = page(title);
        if (!view) {
            view = new PropertyListView(group);
            view->setWindowTitle(title);
            group->addTab(view);
            connect(view, qOverload<QTreeWidgetItem*>(&PropertyListView::selectionChanged), this, [this] { updateDescription(); });
        }
        // The old list is deleted only after the view has switched to the new one, so the view
        // never points at a deleted list. For a new page there is no entry, `old` is null and the
        // delete does nothing.
        PropertyValueList* old = lists.value(view);
        view->setPropertyLists(byTitle.value(title), true, &operations);
        lists.insert(view, byTitle.value(title));
        delete old;
        used << view;
    }
    // Counts down because removing a page shifts the indexes of those after it: with three pages,
    // removing index 1 moves the last one from 2 to 1, which has already been visited.
    for (int i = group->count() - 1; i >= 0; --i) {
        auto* view = qobject_cast<PropertyListView*>(group->page(i));
        if (view && !used.contains(view)) {
            view->setPropertyLists(nullptr, true, nullptr);
            delete lists.take(view);
            group->removePage(view);
            delete view;
        }
    }
    // Moved values left null entries behind; they are taken out before `all` is destroyed at the
    // end of this function.
    if (all)
        all->removeAll(nullptr);
    // Every page's tab shows whole: the pages widen the dialog rather than squeeze their titles.
    int tabs = 8;  // the row's margins
    for (int i = 0; i < group->tabBar()->count(); ++i)
        if (const VarnelTab* t = group->tabBar()->tabAt(i); t && group->tabBar()->isTabVisible(t->id))
            tabs += group->tabBar()->tabSizeHint(t).width();
    // With a frame width of 2, five visible tabs of 100 give 8 + 500 + 4 = 512, while three give
    // 312 and the minimum stays at 400.
    group->setMinimumWidth(std::max(400, tabs + 2 * group->frameWidth()));
    updateDescription();
}

void ProjectOptionsDialog::updateDescription()
{
    // Each step may yield null: no pages, no current row, or a row that is not a property item.
    // All of these end at the "(No Property)" text.
    QWidget* shown = group->count() ? group->page(group->currentPageIndex()) : nullptr;
    auto* view = qobject_cast<PropertyListView*>(shown);
    auto* row = view ? dynamic_cast<PropertyListViewItem*>(view->currentItem()) : nullptr;
    if (row && row->propertyValue())
        label->setText(QStringLiteral("<b>") + row->propertyValue()->definition()->name() + QStringLiteral("</b><p>") +
                       row->propertyValue()->definition()->description());
    else
        label->setText(kNoProperty);
}

void ProjectOptionsDialog::accept()
{
    // The edit is committed before the base class closes the dialog with the Accepted result.
    if (ProjectSystem* ps = ProjectSystem::instance())
        ps->commitEdit();
    QDialog::accept();
}

void ProjectOptionsDialog::reject()
{
    // QDialog also routes Escape and closing the window through reject, so those cancel the edit
    // as the button does.
    if (ProjectSystem* ps = ProjectSystem::instance())
        ps->cancelEdit();
    QDialog::reject();
}
