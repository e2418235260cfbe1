/*
 * Builds the wizard's pages and ties their controls to the macro table, the application's mode and
 * the configuration items. What the user does is written straight to that shared state, and
 * signals from the application and the items bring changes back, so several widgets can show the
 * same item. Handlers therefore have to tell a user's change from their own redrawing, by guards
 * or by signals that only a click sends. The progress page works the other way round: it only
 * listens to the configuration list while a run goes on, and processes events itself to keep the
 * window responsive.
 */
#include "installer/installpages.h"

#include "installer/installconfiguration.h"
#include "installer/installexceptions.h"
#include "installer/installlimits.h"
#include "installer/installimages.h"
#include "installer/installmacros.h"
#include "installer/installsystemitems.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The format is set rather than detected, so the text is always read as markup. Text that comes
// from an item has to be escaped before it gets here.
QLabel* richLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// A group box whose contents sit in two columns.
QGridLayout* twoColumns(QGroupBox* box)
{
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(0, 1);
    return grid;
}

// Pages can be built without an application; callers take a null list as "nothing to show".
InstallConfigurationList* listOf(InstallApplication* application)
{
    return application ? application->configurationList() : nullptr;
}

// The feature menu's pictures are twice as wide as high: the menu makes room for them.
class FeatureMenuStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Menus take the width of their icon column from this metric, so it has to match the width
        // of the pictures popupSelected()'s actions carry.
        if (metric == PM_SmallIconSize)
            return featureMenuIcon(0).width();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

// ---- destination and program folder

InstallChooseDestinationDialog::InstallChooseDestinationDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Choose Destination Location"),
                          QStringLiteral("Select folder where Setup will install files."), 0)
{
    layout_->addWidget(richLabel(
        expandMacros(QStringLiteral("Setup will install $(Product) $(Version) in the following folder.<p>To install "
                                    "to this folder, click Next. To install to a different folder, click Browse and "
                                    "select another folder.")),
        this));
    layout_->addStretch();
    auto* box = new QGroupBox(QStringLiteral("Destination Folder"), this);
    QGridLayout* grid = twoColumns(box);
    edit_ = new QLineEdit(expandMacros(QStringLiteral("$(DestDir)")), box);
    browse_ = new QToolButton(box);
    browse_->setText(QStringLiteral("..."));
    grid->addWidget(edit_, 0, 0);
    grid->addWidget(browse_, 0, 1);
    layout_->addWidget(box);
    // Connected after the edit has its first text, so merely opening the page does not overwrite
    // DestDir with its expanded form. From the first edit on, the macro holds what is typed.
    connect(edit_, &QLineEdit::textChanged, this, &InstallChooseDestinationDialog::textChanged);
    connect(browse_, &QToolButton::clicked, this, &InstallChooseDestinationDialog::browse);
}

// Runs at each keystroke and stores the text unchecked and unexpanded, so DestDir may for a while
// hold half a path. Setting it this way keeps the path flag given by setProductIdentity(), so a
// trailing "/" is still dropped on expansion.
void InstallChooseDestinationDialog::textChanged(const QString& text) { setMacro(QStringLiteral("DestDir"), text); }

void InstallChooseDestinationDialog::browse()
{
    QString start;
    try {
        start = expandMacros(QStringLiteral("$(DestDir)"));
    } catch (const InstallException&) {
        start = edit_->text();  // a typed value that refers to itself: the checks on Next say so
    }
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Please select destination folder."),
                                                             start,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string; the macro and the edit then keep what they had.
    if (chosen.isEmpty())
        return;
    setMacro(QStringLiteral("DestDir"), chosen);
    // The edit takes the expanded form, and if that differs from the text shown, textChanged()
    // stores it in DestDir once more. The macro thus ends up equal to what the user sees.
    edit_->setText(expandMacros(QStringLiteral("$(DestDir)")));
}

InstallProgramFolderDialog::InstallProgramFolderDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Select Program Folder"),
                          QStringLiteral("Please select a program folder."), 0)
{
    layout_->addWidget(richLabel(QStringLiteral("Setup will add program icons to the Program Folder below.<p>You may "
                                                "type a new folder name. Click Next to continue."),
                                 this));
    layout_->addStretch();
    auto* box = new QGroupBox(QStringLiteral("Program Folder"), this);
    QGridLayout* grid = twoColumns(box);
    edit_ = new QLineEdit(expandMacros(QStringLiteral("$(ProgramFolderDir)")), box);
    grid->addWidget(edit_, 0, 0, 1, 2);
    layout_->addWidget(box);
    // As on the destination page, connected only after the first text is in, so ProgramFolderDir
    // keeps its stored form until the user edits it.
    connect(edit_, &QLineEdit::textChanged, this, &InstallProgramFolderDialog::textChanged);
}

void InstallProgramFolderDialog::textChanged(const QString& text)
{
    setMacro(QStringLiteral("ProgramFolderDir"), text);
}

// ---- configuration

InstallConfigurationDialog::InstallConfigurationDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Choose Configuration"),
                          QStringLiteral("Select the type of installation to carry out."), 0)
{
    auto* box = new QGroupBox(QStringLiteral("Configuration"), this);
    auto* grid = new QGridLayout(box);
    group_ = new QButtonGroup(this);
    static const char* const rows[][2] = {
        {"Minimal", "Install the minimum number of files required for installation"},
        {"Typical", "Install all the files required for most users"},
        {"Full", "Install all files"},
        {"Custom", "Manually select the files to install"},
    };
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QLatin1String(rows[i][0]), box);
        // The row number is the button's id and is cast to InstallApplication::Mode in update(),
        // so the order of the rows has to follow the values of that enumeration.
        group_->addButton(radio, i);
        grid->addWidget(radio, i, 0);
        grid->addWidget(new QLabel(QLatin1String(rows[i][1]), box), i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout_->addWidget(box);
    layout_->addStretch();
    if (application)
        installationModeChanged(application->mode());
    // idClicked comes from clicks and not from setChecked(), so a mode set by the application
    // marks its button in installationModeChanged() without being sent back through setMode().
    connect(group_, &QButtonGroup::idClicked, this, qOverload<int>(&InstallConfigurationDialog::update));
    if (application)
        connect(application, &InstallApplication::modeChanged, this,
                &InstallConfigurationDialog::installationModeChanged);
}

QRadioButton* InstallConfigurationDialog::radio(int mode) const
{
    return qobject_cast<QRadioButton*>(group_->button(mode));
}

void InstallConfigurationDialog::update(int mode)
{
    if (application() && mode >= 0 && mode <= 3)
        application()->setMode(static_cast<InstallApplication::Mode>(mode));
}

void InstallConfigurationDialog::installationModeChanged(InstallApplication::Mode mode)
{
    // A mode outside the four rows leaves the present choice marked.
    if (mode >= 0 && mode <= 3)
        if (QAbstractButton* b = group_->button(mode))
            b->setChecked(true);
}

// ---- the feature tree

CustomItem::CustomItem(InstallConfigurationItem* item, QTreeWidget* tree) : QTreeWidgetItem(tree), item_(item)
{
    update();
    // The item's signal redraws the entry whoever changed the item, this page or another one.
    // Since both ends are QObjects, the connection goes away with whichever is destroyed first.
    connect(item, &InstallConfigurationItem::willInstallChanged, this, &CustomItem::update);
}

CustomItem::CustomItem(InstallConfigurationItem* item, CustomItem* parent) : QTreeWidgetItem(parent), item_(item)
{
    update();
    connect(item, &InstallConfigurationItem::willInstallChanged, this, &CustomItem::update);
}

void CustomItem::update()
{
    // Picture and name are read anew from the item each time; the entry keeps no copy of the state
    // that could grow stale.
    setIcon(0, QIcon(featureIcon(item_->willInstall())));
    setText(1, item_->name());
}

InstallCustomSetupDialog::InstallCustomSetupDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Custom Setup"),
                          QStringLiteral("Select the program features that you want to install"), 0)
{
    layout_->addWidget(
        richLabel(QStringLiteral("Click on an icon in the list below to change how a feature is installed."), this));
    layout_->addSpacing(10);
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("Icon"), QStringLiteral("Name")});
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSortingEnabled(false);
    tree_->setIconSize(featureIcon(true).size());
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(true);
    layout_->addWidget(tree_);
    description_ = richLabel(describe(nullptr), this);
    layout_->addWidget(description_);

    menu_ = new QMenu(this);
    auto* style = new FeatureMenuStyle;
    // setStyle() does not take ownership of a style, so the menu is made its parent to have it
    // deleted along with the menu.
    style->setParent(menu_);
    menu_->setStyle(style);
    static const char* const texts[] = {"This feature will be installed on the local hard drive.",
                                        "This feature, and all subfeatures, will be installed on the local hard drive.",
                                        "This feature will not be available."};
    for (int choice = 0; choice < 3; ++choice) {
        if (choice == 2)
            menu_->addSeparator();
        QAction* a = menu_->addAction(QIcon(featureMenuIcon(choice)), QLatin1String(texts[choice]));
        // The position in the texts array is the choice number that popupSelected() switches on;
        // reordering the texts means reordering its cases.
        connect(a, &QAction::triggered, this, [this, choice] { popupSelected(choice); });
    }

    if (InstallConfigurationList* list = listOf(application))
        list->buildView(this, nullptr, false);
    tree_->expandAll();
    // Connected once the tree is filled, so building it does not set off description updates;
    // until a feature becomes current, the label shows the headings made by describe(nullptr).
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { onSelection(current); });
    // Two filters are needed because mouse events of an item view arrive at its viewport, while
    // key events arrive at the view itself. eventFilter() tells them apart by the watched object.
    tree_->viewport()->installEventFilter(this);
    tree_->installEventFilter(this);
}

// A parent that is a CustomItem gets the new entry as its child; any other parent, null included,
// makes it a top-level entry. The tree owns the entry from its constructor on, so the returned
// pointer is not the caller's to delete.
QObject* InstallCustomSetupDialog::build(QObject* parent, InstallConfigurationItem* item)
{
    if (auto* p = qobject_cast<CustomItem*>(parent))
        return new CustomItem(item, p);
    return new CustomItem(item, tree_);
}

// Without an item the three headings are still written, with nothing after them, so the pane keeps
// its shape when no feature is current.
QString InstallCustomSetupDialog::describe(const InstallConfigurationItem* item)
{
    QString text = QStringLiteral("<b>Description:</b> ");
    if (item && !item->description().isEmpty())
        text += item->description().toHtmlEscaped() + QLatin1Char('.');
    text += QStringLiteral("<p><b>Installation Level:</b> ");
    if (item) {
        static const char* const levels[] = {"Required for minimal installation.", "Required for typical installation.",
                                             "Required for full installation.", "Optional installation."};
        // The level is clamped to the table: 5 reads as 3, "Optional installation.", and -1 as 0.
        text += QLatin1String(levels[qBound(0, item->level(), 3)]);
    }
    text += QStringLiteral("<p><b>Status:</b> ");
    if (item) {
        static const char* const states[] = {"Not currently installed.", "Only partially installed.",
                                             "Currently installed."};
        // Not clamped, unlike the level: installed() has to stay within 0 to 2, in the order not,
        // partially, fully installed. A new state needs a text here.
        text += QLatin1String(states[item->installed()]);
    }
    return text;
}

void InstallCustomSetupDialog::onSelection(QTreeWidgetItem* entry)
{
    // The cast gives null for a null entry as well, which is what update() passes when the tree
    // has no current item.
    auto* custom = dynamic_cast<CustomItem*>(entry);
    description_->setText(describe(custom ? custom->item() : nullptr));
}

// popup() returns at once and the choice arrives later through popupSelected(), which works on the
// tree's current entry. Whoever opens the menu must therefore have made the wanted feature current
// first.
void InstallCustomSetupDialog::openMenu(const QPoint& global) { menu_->popup(global); }

bool InstallCustomSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* entry = tree_->itemAt(mouse->position().toPoint());
        // Only a left click on the icon column opens the menu; a click on the name goes on to the
        // tree as an ordinary selection.
        if (mouse->button() == Qt::LeftButton && entry && tree_->columnAt(mouse->position().toPoint().x()) == 0) {
            // Done before the menu opens, because popupSelected() finds its feature by asking for
            // the current item.
            tree_->setCurrentItem(entry);
            openMenu(mouse->globalPosition().toPoint());
            return true;
        }
    } else if (watched == tree_ && event->type() == QEvent::KeyPress) {
        // The keyboard's way to the same menu: Space or the menu key on the current feature.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Space || key == Qt::Key_Menu) && tree_->currentItem()) {
            const QRect r = tree_->visualItemRect(tree_->currentItem());
            // visualItemRect() is in viewport coordinates, so the viewport has to map it; mapping
            // by the tree would be off by its frame.
            openMenu(tree_->viewport()->mapToGlobal(r.bottomLeft()));
            return true;
        }
    }
    return InstallWizardDialog::eventFilter(watched, event);
}

void InstallCustomSetupDialog::popupSelected(int choice)
{
    auto* entry = dynamic_cast<CustomItem*>(tree_->currentItem());
    if (!entry)
        return;
    InstallConfigurationItem* item = entry->item();
    // Walks from the item up to its topmost parent. For C inside B inside A, it calls
    // setInstall(true, false) on C, then B, then A, so that a chosen feature does not sit below a
    // parent that is switched off; siblings are not called.
    const auto withAncestors = [item] {
        for (InstallConfigurationItem* i = item; i; i = i->parentItem())
            i->setInstall(true, false);
    };
    switch (choice) {
    case 0:
        withAncestors();
        break;
    case 1:
        // The item goes first, with the flag that belongs to the "all subfeatures" choice, and the
        // parents follow as in the first case.
        item->setInstall(true, true);
        withAncestors();
        break;
    case 2:
        // Only level 0, the minimal installation, asks first. No is the default button, and every
        // answer but Yes leaves the item as it was.
        if (item->level() == 0 &&
            messageBox(QStringLiteral("Remove ") + item->name() + QLatin1Char('?'),
                       QStringLiteral("The ") + item->name().toHtmlEscaped() +
                           QStringLiteral(" component is required for the minimal installation.<p>Are you sure you "
                                          "want to remove it?"),
                       InstallCheckMessageBox::Yes | InstallCheckMessageBox::No,
                       InstallCheckMessageBox::No) != InstallCheckMessageBox::Yes)
            return;
        item->setInstall(false, false);
        break;
    default:
        return;
    }
    // Redraws the whole tree, not just this entry, since the choice may have touched parents and
    // subfeatures; it also renews the description below.
    update();
}

// This is the page's own update(), which hides QWidget::update(): it rereads the items and does
// not merely ask for a repaint. Top-level entries are handled here, and everything below them by
// the overload that takes an entry.
void InstallCustomSetupDialog::update()
{
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        if (auto* entry = dynamic_cast<CustomItem*>(tree_->topLevelItem(i))) {
            entry->update();
            update(entry);
        }
    onSelection(tree_->currentItem());
}

void InstallCustomSetupDialog::update(CustomItem* entry)
{
    // Recurses until an entry has no children, so the depth of the feature tree does not matter.
    for (int i = 0; i < entry->childCount(); ++i)
        if (auto* child = dynamic_cast<CustomItem*>(entry->child(i))) {
            child->update();
            update(child);
        }
}

// ---- check lists

InstallConfigurationItemCheckBox::InstallConfigurationItemCheckBox(QTreeWidget* list, InstallConfigurationItem* item,
                                                                   const QString& label, const QString& description)
    : QTreeWidgetItem(list), item_(item), label_(label), description_(description), checked_(item->willInstall())
{
    // The entry is already in the list, so setText() alone makes the list report a change and
    // reach changed(). For an item that is to be installed, checked_ is true while the mark is
    // still off; without this guard that would count as the user clearing the box and switch the
    // item off.
    updating_ = true;
    setText(0, label);
    // The box can be used only while the item's parent is to be installed; otherwise it is shown
    // greyed, with its mark kept.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
             (item->parentWillInstall() ? Qt::ItemIsEnabled : Qt::NoItemFlags));
    setCheckState(0, checked_ ? Qt::Checked : Qt::Unchecked);
    updating_ = false;
    connect(item, &InstallConfigurationItem::willInstallChanged, this,
            &InstallConfigurationItemCheckBox::willInstallChanged);
}

void InstallConfigurationItemCheckBox::changed()
{
    if (updating_)
        return;
    const bool on = checkState(0) == Qt::Checked;
    if (on == checked_)
        return;  // the label, the enabled state or our own mark changed
    // Stored before the item is told, so checked_ already agrees with the mark if the item answers
    // at once. Such an answer comes in through willInstallChanged(), whose guard keeps it from
    // returning here.
    checked_ = on;
    item_->setInstall(on, false);
}

// Any value but 0 counts as on. The enabled state is worked out again as well, because whether the
// parent will be installed may have changed along with the item.
void InstallConfigurationItemCheckBox::willInstallChanged(int willInstall)
{
    updating_ = true;
    checked_ = willInstall != 0;
    const Qt::ItemFlags enabled = item_->parentWillInstall() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | enabled);
    setCheckState(0, checked_ ? Qt::Checked : Qt::Unchecked);
    updating_ = false;
}

InstallCheckBoxDialog::InstallCheckBoxDialog(InstallApplication* application, const QString& title,
                                             const QString& subtitle, const QString& text)
    : InstallTextDialog(application, title, subtitle, text, 0)
{
    list_ = new QTreeWidget(this);
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("Item")});
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    layout_->addWidget(list_);
    description_ = richLabel(QStringLiteral("<b>Description:</b> "), this);
    layout_->addWidget(description_);
    layout_->addItem(new QSpacerItem(0, 110, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &InstallCheckBoxDialog::selectionChanged);
    // The list reports every kind of change to an entry, not only clicks on its box, so changed()
    // has to sort out the real ones. This connection exists before the derived pages add their
    // entries, which is why those guard their own construction.
    connect(list_, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* entry) {
        if (auto* box = dynamic_cast<InstallConfigurationItemCheckBox*>(entry))
            box->changed();
    });
}

int InstallCheckBoxDialog::entryCount() const { return list_->topLevelItemCount(); }

InstallConfigurationItemCheckBox* InstallCheckBoxDialog::entry(int index) const
{
    // An index outside the list gives null, since topLevelItem() returns null for it.
    return dynamic_cast<InstallConfigurationItemCheckBox*>(list_->topLevelItem(index));
}

void InstallCheckBoxDialog::selectionChanged()
{
    QString text = QStringLiteral("<b>Description:</b> ");
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty())
        if (auto* box = dynamic_cast<InstallConfigurationItemCheckBox*>(selected.first()))
            text += box->description().toHtmlEscaped() + QLatin1Char('.');
    description_->setText(text);
}

void InstallCheckBoxDialog::addEntry(const QString& label, const QString& description, InstallConfigurationItem* item)
{
    // The constructor puts the entry into list_, which owns it from then on. Label and description
    // are expanded here, once: a macro changed later does not alter an entry that exists.
    new InstallConfigurationItemCheckBox(list_, item, expandMacros(label), expandMacros(description));
}

// Keeps the order in which the list collects the items and drops those that are not to be shown.
// Without an application or a list the result is empty, and the page simply has no entries.
QList<InstallConfigurationItem*> InstallCheckBoxDialog::shownItems(const char* className) const
{
    QList<InstallConfigurationItem*> all, shown;
    if (InstallConfigurationList* list = listOf(application()))
        list->collectItems(className, all);
    for (InstallConfigurationItem* item : all)
        if (item->isShown())
            shown << item;
    return shown;
}

InstallAssociateFilesDialog::InstallAssociateFilesDialog(InstallApplication* application)
    : InstallCheckBoxDialog(application, QStringLiteral("Associate Files"),
                            QStringLiteral("Select the file types you want to associate with $(Product)."),
                            QStringLiteral("The installer can associate the following file types with $(Product) "
                                           "$(Version).<p>Select the files you want associate, then click Next to "
                                           "continue."))
{
    for (InstallConfigurationItem* item : shownItems("InstallFileAssociationConfigurationItem")) {
        // The cast is unchecked and rests on the class name asked for in the line above; the two
        // must be changed together.
        auto* a = static_cast<InstallFileAssociationConfigurationItem*>(item);
        addEntry(a->extension() + QStringLiteral(" Files"), a->typeDescription(), a);
    }
}

InstallEnvironmentVariablesDialog::InstallEnvironmentVariablesDialog(InstallApplication* application)
    : InstallCheckBoxDialog(application, QStringLiteral("Update Environment Variables"),
                            QStringLiteral("Select the environment variables that you want to update."),
                            QStringLiteral("The installer can update the following environment variables in order to "
                                           "run $(Product) $(Version).<p>Select the environment variables you want "
                                           "to update, then click Next to continue."))
{
    for (InstallConfigurationItem* item : shownItems("InstallSystemEnvironmentConfigurationItem"))
        addEntry(QStringLiteral("Update ") + static_cast<InstallEnvironmentConfigurationItem*>(item)->variable(),
                 QString(), item);
}

InstallOptionalDialog::InstallOptionalDialog(InstallApplication* application)
    : InstallCheckBoxDialog(application, QStringLiteral("Additional Components"),
                            QStringLiteral("Select the additional components to install."),
                            QStringLiteral("The installer can install the following additional components.<p>Select "
                                           "required components, then click Next to continue."))
{
    for (InstallConfigurationItem* item : shownItems("InstallConfigurationItem"))
        if (item->level() == 3)
            addEntry(QStringLiteral("Install ") + item->name(), item->description(), item);
}

// ---- progress

InstallProgressDialog::InstallProgressDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Installing"), QString(),
                          InstallWizardDialog::BackDisabled | InstallWizardDialog::NextDisabled)
{
    layout_->setSpacing(4);
    item_ = new QLabel(this);
    task_ = new QLabel(this);
    // Plain text, so that a "<" or "&" in an item or file name is shown as it is and not read as
    // markup.
    task_->setTextFormat(Qt::PlainText);
    item_->setTextFormat(Qt::PlainText);
    layout_->addWidget(item_);
    layout_->addWidget(task_);
    layout_->addWidget(new InstallSpacer(this, 8, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    currentLabel_ = new QLabel(QStringLiteral("Current Progress"), this);
    layout_->addWidget(currentLabel_);
    current_ = new QProgressBar(this);
    current_->setTextVisible(false);
    layout_->addWidget(current_);
    layout_->addWidget(new InstallSpacer(this, 8, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout_->addWidget(new QLabel(QStringLiteral("Total Progress"), this));
    total_ = new QProgressBar(this);
    total_->setTextVisible(false);
    layout_->addWidget(total_);
    layout_->addStretch();
    current_->setRange(0, 1);
    current_->setValue(0);
    total_->setRange(0, 1);
    total_->setValue(0);
    if (InstallConfigurationList* list = listOf(application)) {
        connect(list, &InstallConfigurationList::starting, this, &InstallProgressDialog::starting);
        connect(list, &InstallConfigurationList::finished, this, &InstallProgressDialog::finished);
        connect(list, &InstallConfigurationList::skipped, this, &InstallProgressDialog::skipped);
    }
    // Started here so that keepAlive() has a valid time to measure from at its first call.
    sinceEvents_.start();
}

// Lets the window repaint and take input in the middle of a run. Handlers of other widgets may run
// inside this call, so callers must have left the page consistent before it. With always false, a
// call 10 ms after the last one returns at once and a call after 40 ms goes through.
void InstallProgressDialog::keepAlive(bool always)
{
    if (!always && sinceEvents_.elapsed() < kProgressEventIntervalMs)
        return;
    QCoreApplication::processEvents();
    // Restarted after the events are handled, so the time they took does not count towards the
    // next interval.
    sinceEvents_.restart();
}

// Each showing starts from zero, so the page can serve several runs. setMode() has to come first,
// because update() picks the title and the number of steps by the kind stored then.
void InstallProgressDialog::show()
{
    completed_ = 0;
    update();
    QWidget::show();
}

void InstallProgressDialog::setMode(int kind) { kind_ = kind; }

void InstallProgressDialog::update()
{
    InstallConfigurationList* list = listOf(application());
    using S = InstallConfigurationItem;
    // Installing and repairing count with true as the second argument, removing with false. If the
    // counts with true are 3 not installed, 1 partially and 2 fully installed, Installing gets 4
    // steps and Repairing 6, as only repairing takes in what is already complete.
    const auto count = [list](S::InstalledState s, bool w) { return list ? list->countMatching(s, w) : 0; };
    QString title;
    int steps = 0;
    switch (kind_) {
    case 0:
        title = QStringLiteral("Installing");
        steps = count(S::notInstalled, true) + count(S::partiallyInstalled, true);
        showCurrentProgress(true);
        break;
    case 1:
        title = QStringLiteral("Removing");
        steps = count(S::fullyInstalled, false) + count(S::partiallyInstalled, false);
        showCurrentProgress(true);
        break;
    case 3:
        title = QStringLiteral("Repairing");
        steps = count(S::notInstalled, true) + count(S::partiallyInstalled, true) + count(S::fullyInstalled, true);
        showCurrentProgress(true);
        break;
    case 4:
        title = QStringLiteral("Checking For Installed Components");
        steps = list ? list->itemCount() : 0;
        // Checking reports no steps within an item, so the upper bar and its label are hidden; the
        // other kinds bring them back.
        showCurrentProgress(false);
        break;
    default:
        // Any other kind gets an empty title and no steps, and leaves the upper bar shown or
        // hidden as it was.
        break;
    }
    setTitle(title, QString());
    // A bar of no steps would show Qt's busy animation; an empty run shows an empty bar.
    total_->setRange(0, qMax(steps, 1));
    total_->setValue(0);
    current_->setRange(0, 1);
    current_->setValue(0);
}

void InstallProgressDialog::starting(InstallConfigurationItem* item)
{
    // Counted at the start, but the total bar moves only in finished(), so it shows items that are
    // done, not the one at work.
    ++completed_;
    item_->setText(item->name());
    // The handles are kept because a connection to a lambda can be undone only by its handle.
    // finished() undoes all three; if it did not, an item run twice would be connected twice, and
    // earlier items could still move the bar.
    itemConnections_ << connect(item, &InstallConfigurationItem::totalSteps, this, [this](int steps) {
        current_->setRange(0, qMax(steps, 1));
    });
    itemConnections_ << connect(item, qOverload<int>(&InstallConfigurationItem::progress), this,
                                &InstallProgressDialog::setCurrentProgress);
    itemConnections_ << connect(item, qOverload<const QString&>(&InstallConfigurationItem::progress), this,
                                &InstallProgressDialog::setTask);
    keepAlive(true);
}

void InstallProgressDialog::finished(InstallConfigurationItem*)
{
    for (const QMetaObject::Connection& c : itemConnections_)
        disconnect(c);
    itemConnections_.clear();
    // A progress bar ignores a value beyond its maximum, so an excess has to be cut down or the
    // bar would stick. With a maximum of 4 and 5 items counted, it is set to 4 and stands full.
    total_->setValue(qMin(completed_, total_->maximum()));
    current_->setRange(0, 1);
    current_->setValue(0);
    item_->clear();
    task_->clear();
    keepAlive(true);
}

void InstallProgressDialog::skipped(int count)
{
    // Moves the total on for several items at once, without a start or finish for each: 2 done and
    // 3 skipped make 5.
    completed_ += count;
    total_->setValue(qMin(completed_, total_->maximum()));
    keepAlive(true);
}

// Only sets the text; it appears when events are next processed, so a quick run of file names
// costs no repaint for each.
void InstallProgressDialog::setTask(const QString& text) { task_->setText(text); }

void InstallProgressDialog::showCurrentProgress(bool shown)
{
    currentLabel_->setVisible(shown);
    current_->setVisible(shown);
}

void InstallProgressDialog::setCurrentProgress(int step)
{
    current_->setValue(qMin(step, current_->maximum()));
    // Called at each step of an item, hence the throttled form; the starts and ends of items pass
    // true, so that they are seen even when they follow closely.
    keepAlive(false);
}

// ---- licence and help

InstallLicenseAgreementDialog::InstallLicenseAgreementDialog(InstallApplication* application, const QString& licence)
    : InstallWizardDialog(application, QStringLiteral("License Agreement"),
                          QStringLiteral("Please read the following License Agreement."),
                          InstallWizardDialog::NextDisabled)
{
    layout_->addWidget(new QLabel(QStringLiteral("You must accept the License Agreement to continue."), this));
    view_ = new QTextBrowser(this);
    view_->setReadOnly(true);
    // Keeps a click on a link from replacing the licence text in the view.
    view_->setOpenLinks(false);
    view_->setFont(installerFont());
    view_->setHtml(licence);
    layout_->addWidget(view_);
    auto* choices = new QWidget(this);
    auto* column = new QVBoxLayout(choices);
    column->setContentsMargins(0, 0, 0, 0);
    accept_ = new QRadioButton(QStringLiteral("I &accept the Agreement"), choices);
    refuse_ = new QRadioButton(QStringLiteral("I do &not accept the Agreement"), choices);
    column->addWidget(accept_);
    column->addWidget(refuse_);
    auto* group = new QButtonGroup(this);
    group->addButton(accept_, 1);
    group->addButton(refuse_, 0);
    layout_->addWidget(choices);
    // Neither button is marked at first, and Next stays disabled until one of them is clicked.
    connect(group, &QButtonGroup::idClicked, this, &InstallLicenseAgreementDialog::buttonSelected);
}

void InstallLicenseAgreementDialog::buttonSelected(int id)
{
    accepted_ = id == 1;
    // Refusing enables Next as well; accepted_ is what tells the two answers apart. Only this one
    // flag is cleared, the others stay, and a later change of mind does not set it again.
    setFlags(flags() & ~InstallWizardDialog::NextDisabled);
}

InstallHelpDialog::InstallHelpDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Help"), QString(),
                          InstallWizardDialog::HelpDisabled | InstallWizardDialog::NextDisabled)
{
    // Equal stretches on both sides hold the widget in the middle at its own width. addLayout()
    // hands the row over to the page's layout, which owns it from then on.
    const auto centred = [this](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(w);
        row->addStretch();
        layout_->addLayout(row);
    };
    centred(new QLabel(QStringLiteral("<b>TeskInstall</b>"), this));
    auto* image = new QLabel(this);
    image->setPixmap(helpImage());
    centred(image);
    centred(new QLabel(expandMacros(QStringLiteral("Installs and removes $(Product) $(Version).")), this));
    layout_->addStretch();
    layout_->addWidget(richLabel(
        expandMacros(QStringLiteral("The installer will allow you to install, modify, repair or remove $(Product).")),
        this));
    layout_->addWidget(richLabel(QStringLiteral("<p>Click Next to step through each installer stage, click Back to "
                                                "move to the previous installer stage and click Cancel to terminate "
                                                "the installation."),
                                 this));
    layout_->addStretch();
}
