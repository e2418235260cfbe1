#include "ide/frame/panes/propertieswindow.h"

#include <QComboBox>
#include <QMetaMethod>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/qt/property.h"
#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "ide/frame/panes/panetools.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/options/smallwidgets.h"

namespace {

EnvironmentPropertyValue* detailsSetting()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s ? s->generalPropertyViewDetails() : nullptr;
}

}  // namespace

PropertiesWindow::PropertiesWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_properties_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    tools = paneToolBar(this, tr("Properties Toolbar"), "properties-tool-bar");
    categorised = paneToolButton(tools, "project-explorer", tr("Categorized View"),
                                 tr("Displays properties organized by category."),
                                 whatsThisText(QStringLiteral("Category View"),
                                               tr("Displays properties organized by category.")),
                                 true);
    categorised->setChecked(true);
    alphabetic = paneToolButton(tools, "sort-down", tr("Alphabetic View"), tr("Displays properties alphabetically."),
                                whatsThisText(QStringLiteral("Alphabetic View"), tr("Displays properties alphabetically.")),
                                true);
    details = paneToolButton(tools, "whats-this", tr("Property Description"),
                             tr("Toggles the display of property descriptions on or off."),
                             whatsThisText(QStringLiteral("Details View"),
                                           tr("Toggles the display of property descriptions on or off.")),
                             true);
    details->setText(tr("Property Description"));
    chooser = new QComboBox(tools);
    chooser->setObjectName(QStringLiteral("property-set-selector"));
    // Expanding rather than ignored: in a Qt 6 tool bar an ignored width is none at all.
    chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    chooser->setMinimumContentsLength(8);
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tools->addWidget(categorised);
    tools->addWidget(alphabetic);
    tools->addSeparator();
    tools->addWidget(details);
    tools->addSeparator();
    tools->addWidget(chooser);
    layout->addWidget(tools, 0);

    list = new PropertyListView(this, "property-grid");
    layout->addWidget(list, 100);
    description = new VarnelLabel(this, "property-description");
    description->setTextFormat(Qt::RichText);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setWordWrap(true);
    description->setFixedHeight(60);
    description->setFrameStyle(QFrame::Box | QFrame::Plain);
    description->setText(noPropertyText());
    description->setFocusProxy(list);
    layout->addWidget(description, 0);
    setFocusProxy(list);

    connect(categorised, &QToolButton::clicked, this, &PropertiesWindow::sortGrouped);
    connect(alphabetic, &QToolButton::clicked, this, &PropertiesWindow::sortAlphabetic);
    connect(details, &QToolButton::toggled, this, &PropertiesWindow::showDetails);
    // The entry's own set: two sets may share a title.
    connect(chooser, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString name = chooser->itemData(index).toString();
        if (sets.contains(name))
            show(name);
    });
    connect(list, &PropertyListView::valueChanged, this, &PropertiesWindow::valueChanged);
    connect(list, qOverload<QTreeWidgetItem*>(&PropertyListView::selectionChanged), this, &PropertiesWindow::propertySelected);

    const EnvironmentPropertyValue* setting = detailsSetting();
    const bool on = setting ? setting->boolValue() : true;
    details->setChecked(on);
    description->setVisible(on);
}

PropertiesWindow::~PropertiesWindow()
{
    // The grid lets go first; then every temporary list the sets still hold goes.
    list->setProperties(nullptr, nullptr);
    current = nullptr;
    // Only the temporary lists are the window's: the others may be gone with their owners.
    QList<PropertyValueList*> lists;
    for (const PropertySet& s : std::as_const(sets))
        if (s.temporary && !lists.contains(s.list))
            lists << s.list;
    sets.clear();
    qDeleteAll(lists);
}

QString PropertiesWindow::noPropertyText() { return QStringLiteral("<b>(No Property)</b>"); }

QString PropertiesWindow::currentSet() const
{
    const int index = chooser->currentIndex();
    return index < 0 || !current ? QString() : chooser->itemData(index).toString();
}

int PropertiesWindow::entryOf(const QString& name) const { return chooser->findData(name); }

void PropertiesWindow::release(PropertyValueList* old, bool temporary)
{
    if (!old || !temporary || old == current || list->propertyList() == old)
        return;
    for (const PropertySet& s : std::as_const(sets))
        if (s.list == old)
            return;
    delete old;
}

void PropertiesWindow::addPropertySet(const QString& name, QObject* owner, const QString& title,
                                      PropertyValueList* values, bool showIt, PropertyOperations* operations)
{
    auto it = sets.find(name);
    if (it == sets.end()) {
        sets.insert(name, PropertySet{title, values, owner, operations, values && values->isTemporary()});
        chooser->addItem(title, name);
        // The selector names the set the grid shows, and none while it shows none.
        if (!current)
            chooser->setCurrentIndex(-1);
    } else if (it->list != values) {
        PropertyValueList* old = it->list;
        const bool oldTemporary = it->temporary;
        it->title = title;
        it->list = values;
        it->owner = owner;
        it->operations = operations;
        it->temporary = values && values->isTemporary();
        chooser->setItemText(entryOf(name), title);
        // The grid lets go of the old list before it may go.
        if (old == current || showIt)
            show(name);
        release(old, oldTemporary);
        return;
    }
    if (showIt)
        show(name);
}

void PropertiesWindow::removePropertySet(const QString& name)
{
    auto it = sets.find(name);
    if (it == sets.end())
        return;
    PropertyValueList* old = it->list;
    const bool oldTemporary = it->temporary;
    chooser->removeItem(entryOf(name));
    sets.erase(it);
    const bool shown = old == current || list->propertyList() == old;
    if (shown) {
        list->setProperties(nullptr, nullptr);
        current = nullptr;
        disconnect(this, &PropertiesWindow::valueChanged, nullptr, nullptr);
        propertySelected(nullptr);
    }
    release(old, oldTemporary);
    // Only the shown set leaves a gap to fill: removing another one does not move the user away.
    if (shown && !sets.isEmpty())
        show(sets.firstKey());
    else if (!current)
        chooser->setCurrentIndex(-1);
}

void PropertiesWindow::updatePropertySet(const QString& name, PropertyValueList* values, PropertyOperations* operations)
{
    auto it = sets.find(name);
    if (it == sets.end())
        return;
    PropertyValueList* old = it->list;
    const bool oldTemporary = it->temporary;
    it->list = values;
    it->operations = operations;
    it->temporary = values && values->isTemporary();
    // Only the set that is shown changes the grid.
    if (old == current) {
        list->setPropertyLists(values, false, operations);
        current = values;
    }
    if (old != values)
        release(old, oldTemporary);
}

void PropertiesWindow::showPropertySet(const QString& name)
{
    if (sets.contains(name))
        show(name);
}

void PropertiesWindow::selectPropertySet(const QString& title)
{
    for (auto it = sets.cbegin(); it != sets.cend(); ++it)
        if (it->title == title) {
            show(it.key());
            return;
        }
}

void PropertiesWindow::fill(const PropertySet& set)
{
    if (categorised->isChecked())
        list->setPropertiesGrouped(set.list, set.operations);
    else
        list->setProperties(set.list, set.operations);
}

void PropertiesWindow::show(const QString& name)
{
    const PropertySet& set = sets[name];
    chooser->setCurrentIndex(entryOf(name));
    current = set.list;
    fill(set);
    // Edits go to this set's owner alone (the grid's relay stays).
    disconnect(this, &PropertiesWindow::valueChanged, nullptr, nullptr);
    QObject* owner = set.owner.data();
    if (owner && owner->metaObject()->indexOfSlot("valueChanged(PropertyListViewItem*)") >= 0)
        connect(this, SIGNAL(valueChanged(PropertyListViewItem*)), owner, SLOT(valueChanged(PropertyListViewItem*)));
}

void PropertiesWindow::sortShown(bool grouped)
{
    categorised->setChecked(grouped);
    alphabetic->setChecked(!grouped);
    const int index = chooser->currentIndex();
    const QString name = index < 0 ? QString() : chooser->itemData(index).toString();
    if (!sets.contains(name))
        return;
    const PropertySet& set = sets[name];
    current = set.list;
    fill(set);
}

void PropertiesWindow::sortGrouped() { sortShown(true); }

void PropertiesWindow::sortAlphabetic() { sortShown(false); }

void PropertiesWindow::showDetails(bool on)
{
    if (EnvironmentPropertyValue* setting = detailsSetting())
        setting->setValue(on);
    if (details->isChecked() != on)
        details->setChecked(on);
    description->setVisible(on);
}

void PropertiesWindow::propertySelected(QTreeWidgetItem* row)
{
    auto* item = row && row->type() == PropertyListViewItem::kType ? static_cast<PropertyListViewItem*>(row) : nullptr;
    const PropertyClass* definition = item && item->propertyValue() ? item->propertyValue()->definition() : nullptr;
    if (!definition) {
        description->setText(noPropertyText());
        return;
    }
    description->setText(QStringLiteral("<b>") + escapeHtml(definition->name()) + QStringLiteral("</b><p>") +
                         escapeHtml(definition->description()));
}

void PropertiesWindow::redrawProperties() { list->viewport()->update(); }

void PropertiesWindow::redrawPropertyListProperties(PropertyValueList* values)
{
    if (values && values == current)
        redrawProperties();
}
