#include "ide/options/treedialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "core/widgets/slotguard.h"
#include "ide/options/icons.h"
#include "ide/options/optionswidget.h"

namespace {

void closeAll(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setExpanded(false);
        closeAll(item->child(i));
    }
}

// Opens the item's ancestors, so that the item can be seen.
void makeVisible(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        p->setExpanded(true);
    if (item && item->treeWidget())
        item->treeWidget()->scrollToItem(item);
}

QColor darker248(const QColor& c) { return QColor(c.red() * 248 / 256, c.green() * 248 / 256, c.blue() * 248 / 256); }

}  // namespace

// ---- TreeDialogListView ----

TreeDialogListView::TreeDialogListView(QWidget* parent, const char* name) : VarnelListView(parent, name)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setRootIsDecorated(true);
    setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeDialogListView::setIcons);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeDialogListView::setIcons);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeDialogListView::setIcons);
}

QTreeWidgetItem* TreeDialogListView::findOrAddChild(QTreeWidgetItem* parent, const QString& text)
{
    const int n = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* child = parent ? parent->child(i) : topLevelItem(i);
        if (child->text(0) == text)
            return child;
    }
    if (parent) {
        QTreeWidgetItem* last = n ? parent->child(n - 1) : nullptr;
        return new VarnelListViewItem(parent, last, QStringList{text});
    }
    QTreeWidgetItem* last = n ? topLevelItem(n - 1) : nullptr;
    return new VarnelListViewItem(this, last, QStringList{text});
}

QTreeWidgetItem* TreeDialogListView::addPath(const QString& path)
{
    QTreeWidgetItem* item = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        item = findOrAddChild(item, part);
    setIcons();
    return item;
}

void TreeDialogListView::selectPath(const QString& path)
{
    show();
    QTreeWidgetItem* item = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        item = findOrAddChild(item, part);
    if (!item)
        return;
    item->setSelected(true);
    setCurrentItem(item);
    makeVisible(item);
    setIcons();
}

QString TreeDialogListView::path(const QTreeWidgetItem* item)
{
    QStringList parts;
    for (; item; item = item->parent())
        parts.prepend(item->text(0).trimmed());
    return parts.join(QLatin1Char('/'));
}

QString TreeDialogListView::currentPath() const
{
    QStringList parts;
    for (const QTreeWidgetItem* item = currentItem(); item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(QLatin1Char('/'));
}

int TreeDialogListView::neededWidth()
{
    QTreeView::expandAll();
    const int width = sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    QTreeView::collapseAll();
    return width;
}

void TreeDialogListView::setIcons()
{
    static const QPixmap open = icons::folderOpen(), closed = icons::folderClosed(),
                         selected = icons::pageSelected(), unselected = icons::pageUnselected();
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->childCount())
            item->setIcon(0, item->isExpanded() ? open : closed);
        else
            item->setIcon(0, item->isSelected() ? selected : unselected);
    }
}

// ---- TreeDialog ----

TreeDialog::TreeDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    resize(600, 430);
    setMinimumSize(600, 430);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* main = new QVBoxLayout(this);
    main->setSpacing(6);
    main->setContentsMargins(7, 7, 7, 7);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(15);
    upper->setContentsMargins(0, 0, 0, 0);
    tree = new TreeDialogListView(this, "page tree");
    tree->setColumnCount(1);
    tree->setHeaderLabels({tr("Options")});
    tree->header()->hide();
    tree->setFixedWidth(160);
    tree->header()->setStretchLastSection(true);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tree->setLineWidth(1);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setSorting(-1);
    stack = new QStackedWidget(this);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    upper->addWidget(tree);
    upper->addWidget(stack);
    main->addLayout(upper);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    cancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    main->addLayout(buttons);

    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, darker248(p.color(group, QPalette::Base)));
    setPalette(p);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree, &QTreeWidget::currentItemChanged, tree, &TreeDialogListView::setIcons);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { currentChanged(item); });
}

void TreeDialog::fitPages()
{
    // Texts in the fonts of the desktop may need more room than 600 by 430: the dialog grows to
    // the largest page built so far rather than clip it.
    layout()->activate();
    const QSize need = layout()->minimumSize().expandedTo(QSize(600, 430));
    setMinimumSize(need);
    if (need.width() > width() || need.height() > height())
        resize(size().expandedTo(need));
}

void TreeDialog::addPage(const QString& path, QWidget* page)
{
    QTreeWidgetItem* item = tree->addPath(path);
    // The tree widens to its longest page name rather than cut it short.
    if (const int wanted = tree->neededWidth(); wanted > tree->width())
        tree->setFixedWidth(wanted);
    if (page && item) {
        pages.insert(item, page);
        stack->addWidget(page);
    }
}

void TreeDialog::showPage(const QString& path) { tree->selectPath(path); }

void TreeDialog::currentChanged(QTreeWidgetItem* item)
{
    guarded("TreeDialog::currentChanged", [&] {
        if (!item)
            return;
        QWidget* page = pages.value(item);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            tree->topLevelItem(i)->setExpanded(false);
            closeAll(tree->topLevelItem(i));
        }
        if (page) {
            if (auto* init = dynamic_cast<WidgetInitializer*>(page); init && !init->initialized) {
                init->initialized = true;
                init->initialize();
                fitPages();
            }
            stack->setCurrentWidget(page);
        } else if (QTreeWidgetItem* first = item->child(0)) {
            // A branch: its first page.
            makeVisible(first);
            first->setSelected(true);
            tree->setCurrentItem(first);
        }
        makeVisible(item->child(0) ? item->child(0) : item);
        tree->setIcons();
    });
}
