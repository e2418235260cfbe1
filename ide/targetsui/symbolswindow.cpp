/*
 * Shows the symbols of the active project's output file in a tree that can be grouped, filtered,
 * sorted and printed. A refill starts in update(), which empties the tree, checks the project and
 * hands the file to loadSymbols(); that reads one symbol after another and lets addSymbol() filter
 * it and place it under a group. Grouping and visible columns are kept as environment options, and
 * a change to either ends in invalidate(), which refills at once when the window is visible and
 * otherwise leaves the work to the next show(). The programmatic flag is shared by the code that
 * sets options and check marks, so that the signals this causes don't start the same work again.
 * Commands act on the current row and go out through the host.
 */
#include "ide/targetsui/symbolswindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/qt/property.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/targetsui/propertypane.h"
#include "ide/targetsui/targetsui_limits.h"
#include "objformat/services/object_symbols.h"

namespace {

// These names are part of the option keys, as in "Environment/Symbol Browser/Display Data Type",
// while kFieldTitles holds the column headings. Both are indexed by the Field enumeration, as are
// the field actions, so all must keep the same order. A changed name here would no longer find a
// setting stored under the old key.
const char* const kFieldNames[] = {"Value", "Range", "Size", "Section", "Data Type"};
const char* const kFieldTitles[] = {"Value", "Range", "Size", "Section", "Type"};
const char* const kGroupingKey = "Environment/Symbol Browser/Grouping";
// The same name is used to add, show and remove the property set, so the pane can replace this
// window's earlier set.
const char* const kSetName = "symbol-properties";

// Source-file entries (kind 0x1000) are not yielded by the reader of this system; the group is named
// for them all the same.
constexpr int kSourceFileKind = 0x1000;

QString kindGroupName(SymbolKind kind)
{
    // The switch is on int because kSourceFileKind is a plain constant and not one of the
    // SymbolKind values. A kind that isn't listed gives a null string.
    switch (int(kind)) {
    case kSourceFileKind: return QStringLiteral("Source Files");
    case SymbolVariable: return QStringLiteral("Variables");
    case SymbolSection: return QStringLiteral("Sections");
    case SymbolLabel: return QStringLiteral("Labels");
    case SymbolAbsolute: return QStringLiteral("Equates");
    case SymbolFunction: return QStringLiteral("Functions");
    }
    return QString();
}

// The style reads an icon's pictures afresh on every call: rows ask for theirs on every paint and
// sort, so each icon is made once.
QIcon standardIcon(QStyle::StandardPixmap p)
{
    static QHash<int, QIcon> made;
    auto it = made.find(int(p));
    if (it == made.end())
        it = made.insert(int(p), QApplication::style()->standardIcon(p));
    return it.value();
}

// One set character class of a pattern at p ("[" already seen); false for an unclosed class.
bool matchSet(const QString& pattern, qsizetype& p, QChar c, bool& matched)
{
    // The scan works on a copy of p. The caller's position and result are written only after the
    // closing bracket is found, so after a false return the caller can still treat "[" as an
    // ordinary character.
    qsizetype i = p;
    bool negate = false;
    if (i < pattern.size() && (pattern[i] == QLatin1Char('!') || pattern[i] == QLatin1Char('^'))) {
        negate = true;
        ++i;
    }
    bool found = false;
    // A "]" directly after the opening, or after the negation sign, is a member of the set and
    // doesn't close it: "[]a]" matches "]" or "a".
    bool first = true;
    while (i < pattern.size() && (first || pattern[i] != QLatin1Char(']'))) {
        first = false;
        QChar low = pattern[i];
        QChar high = low;
        // A range needs a character after the "-" other than the closing bracket. "[a-f]" gives
        // low a and high f and skips two extra characters, whereas in "[a-]" both a and "-" are
        // plain members.
        if (i + 2 < pattern.size() && pattern[i + 1] == QLatin1Char('-') && pattern[i + 2] != QLatin1Char(']')) {
            high = pattern[i + 2];
            i += 2;
        }
        if (c >= low && c <= high)
            found = true;
        ++i;
    }
    if (i >= pattern.size())
        return false;
    p = i + 1;
    // For "[!a]" and the character b, found is false and negate is true, so the set matches; for a
    // the two are equal and it doesn't.
    matched = found != negate;
    return true;
}

}  // namespace

// The whole name must match, and case counts. For "*i" and "mini", the star first takes nothing,
// then "m". The first i matches but leaves "ni" unread with the pattern used up, so the star is
// widened to "mi" and then "min", after which the last i ends both. An empty pattern matches just
// the empty name.
bool symbolfilter::wildcardMatch(const QString& pattern, const QString& name)
{
    // Iterative with one back-track point: linear for the patterns people type.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == QLatin1Char('*')) {
                // Remembers the place after the star and the current name position. A later star
                // overwrites an earlier one, which is enough, since widening the latest star
                // covers what an earlier one could still gain.
                starP = ++p;
                starN = n;
                continue;
            }
            if (pc == QLatin1Char('?')) {
                ++p;
                ++n;
                continue;
            }
            if (pc == QLatin1Char('[')) {
                qsizetype q = p + 1;
                bool matched = false;
                // A closed set that doesn't contain the character leaves this branch without
                // moving, and goes on to the back-track step below.
                if (matchSet(pattern, q, name[n], matched)) {
                    if (matched) {
                        p = q;
                        ++n;
                        continue;
                    }
                } else if (name[n] == pc) {  // an unclosed "[" is itself
                    ++p;
                    ++n;
                    continue;
                }
            } else if (pc == name[n]) {
                ++p;
                ++n;
                continue;
            }
        }
        // Without a star seen so far, a mismatch or an exhausted pattern is final.
        if (starP < 0)
            return false;
        // Lets the star take one more character of the name and tries the rest of the pattern
        // again from there. starN grows with each retry, so the loop ends.
        p = starP;
        n = ++starN;
    }
    // With the name used up, trailing stars can still match nothing; whatever else remains in the
    // pattern makes the match fail.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// ---- SymbolsListViewItem

SymbolsListViewItem::SymbolsListViewItem(QTreeWidget* view, std::shared_ptr<const SymbolInformation> symbol,
                                         const SymbolsWindow* w)
    : VarnelListViewItem(view), symbol_(std::move(symbol)), window(w)
{
}

// Makes a row below a group, where the other constructor makes a top-level one. The row shares
// ownership of the symbol but holds a plain pointer to the window, which it asks for column
// positions, so it must not be used after the window is gone.
SymbolsListViewItem::SymbolsListViewItem(QTreeWidgetItem* parent, std::shared_ptr<const SymbolInformation> symbol,
                                         const SymbolsWindow* w)
    : VarnelListViewItem(parent), symbol_(std::move(symbol)), window(w)
{
}

// Texts are computed when asked for and not stored in the item, so a row follows the current
// column layout. Column 0 has to be tested first: a hidden field has column number 0, and without
// that early return the name column could be taken for a hidden field.
QString SymbolsListViewItem::columnText(int column) const
{
    const SymbolInformation& s = *symbol_;
    if (column == 0)
        return s.name();
    if (column == window->fieldColumn(SymbolsWindow::ValueField))
        return s.hexAddressText();
    if (column == window->fieldColumn(SymbolsWindow::RangeField))
        return s.rangeText();
    // A size of zero is shown as blank. The added space keeps the right-aligned number off the
    // column's edge.
    if (column == window->fieldColumn(SymbolsWindow::SizeField))
        return s.size() ? s.sizeText() + QLatin1Char(' ') : QString();
    if (column == window->fieldColumn(SymbolsWindow::SectionField))
        return s.sectionName();
    if (column == window->fieldColumn(SymbolsWindow::TypeField))
        return s.typeText();
    return QString();
}

QVariant SymbolsListViewItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole)
        return columnText(column);
    // The column > 0 test matters when Size is hidden: its column number is then 0, and the names
    // would be right-aligned.
    if (role == Qt::TextAlignmentRole && column > 0 && column == window->fieldColumn(SymbolsWindow::SizeField))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Local symbols get a different icon from global ones, sections excepted. Kinds not listed
    // leave the switch and get what the base class supplies.
    if (role == Qt::DecorationRole && column == 0) {
        switch (symbol_->kind()) {
        case SymbolSection: return standardIcon(QStyle::SP_DirIcon);
        case SymbolFunction:
            return standardIcon(symbol_->isLocal() ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaPlay);
        case SymbolVariable:
            return standardIcon(symbol_->isLocal() ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
        case SymbolLabel: return standardIcon(symbol_->isLocal() ? QStyle::SP_ArrowForward : QStyle::SP_ArrowRight);
        case SymbolAbsolute:
            return standardIcon(symbol_->isLocal() ? QStyle::SP_DialogHelpButton : QStyle::SP_MessageBoxInformation);
        }
    }
    return VarnelListViewItem::data(column, role);
}

// Addresses and sizes are compared as numbers, since as text a size of 10 would sort before 9.
// Names ignore case, and the remaining columns compare the displayed text.
bool SymbolsListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* o = dynamic_cast<const SymbolsListViewItem*>(&other);
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    // The other row may be a plain group row without a symbol; the base comparison handles that
    // pair.
    if (!o)
        return QTreeWidgetItem::operator<(other);
    if (column == 0)
        return symbol_->name().compare(o->symbol_->name(), Qt::CaseInsensitive) < 0;
    if (column == window->fieldColumn(SymbolsWindow::ValueField) ||
        column == window->fieldColumn(SymbolsWindow::RangeField))
        return symbol_->address() < o->symbol_->address();
    if (column == window->fieldColumn(SymbolsWindow::SizeField))
        return symbol_->size() < o->symbol_->size();
    return columnText(column) < o->columnText(column);
}

// ---- SymbolsWindow

SymbolsWindow::SymbolsWindow(SymbolsWindowHost* host, QWidget* parent) : QWidget(parent), host(host)
{
    setObjectName(QStringLiteral("$ide_symbols_window"));
    // The system's fixed font stands for the typewriter face of the printout.
    printFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    printFont.setPointSize(8);

    // Without an environment settings object the option pointers stay unset, and optionOn() and
    // grouping() fall back to fixed defaults. An option that already exists is taken over, so a
    // further window uses the same one and doesn't define it twice.
    if (EnvironmentSettings* settings = EnvironmentSettings::instance()) {
        const QString category = tr("Symbol Browser");
        groupingOption = settings->findOption(QString::fromLatin1(kGroupingKey));
        if (!groupingOption)
            groupingOption = settings->defineOption(
                std::make_unique<PropertyClass>(
                    QString::fromLatin1(kGroupingKey), PropertyClass::Enumeration,
                    QStringList{tr("Group By Section"), tr("Group By Source File"), tr("Group By Type"),
                                tr("Sort Alphabetically")},
                    category, tr("Sort Criteria"),
                    tr("Selects how to sort or group the symbols displayed in the Symbols Browser."),
                    tr("Group By Section")),
                true);
        // These defaults, with Range and Size shown, repeat the table in optionOn(), which serves
        // when there is no option object. Keep the two the same.
        static const bool shown[] = {false, true, true, false, false};
        for (int f = 0; f < FieldCount; ++f) {
            const QString name = QString::fromLatin1(kFieldNames[f]);
            const QString key = QStringLiteral("Environment/Symbol Browser/Display %1").arg(name);
            fieldOptions[f] = settings->findOption(key);
            if (!fieldOptions[f])
                fieldOptions[f] = settings->defineOption(
                    std::make_unique<PropertyClass>(
                        key, category, name + tr(" Field"),
                        tr("Selects whether the ") + name + tr(" field is displayed in the Symbol Browser."),
                        quint8(shown[f] ? 1 : 0), QStringList{tr("Hide"), tr("Show")}),
                    true);
        }
    }

    goToDefinitionAction = new VarnelAction(tr("Go To Definition"), standardIcon(QStyle::SP_FileDialogContentsView),
                                            tr("Go To &Definition"), QKeySequence(), this,
                                            "SymbolBrowserGoToDefinition");
    goToDefinitionAction->setStatusTip(tr("Displays a symbol definition"));
    goToDefinitionAction->setWhatsThis(
        tr("<b>Go To Definition</b><p>Opens the source file and positions the cursor where the symbol is defined."));
    connect(goToDefinitionAction, &VarnelAction::activated, this, &SymbolsWindow::goToDefinition);
    // With a parent widget, the action becomes that widget's child and can outlive this window.
    // The connection to locateDisassembly ends with the window, as Qt drops connections of a
    // destroyed receiver.
    disassemblyAction = new VarnelAction(tr("Go To Disassembly"), tr("Locate Disassembly"), QKeySequence(),
                                         parent ? static_cast<QObject*>(parent) : this, "DebugLocateDisassembly");
    connect(disassemblyAction, &VarnelAction::activated, this, &SymbolsWindow::locateDisassembly);

    auto* toolbar = new QToolBar(tr("Symbols Window Toolbar"), this);
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    groupButton = new QToolButton(toolbar);
    groupButton->setObjectName(QStringLiteral("group"));
    groupButton->setAutoRaise(true);
    groupButton->setToolTip(tr("Cycle Grouping"));
    groupButton->setStatusTip(tr("Cycle through the ways the symbols can be grouped"));
    toolbar->addWidget(groupButton);

    groupActions = new QActionGroup(this);
    groupActions->setExclusive(true);
    struct GroupRow {
        const char* name;
        const char* text;
        const char* menuText;
        const char* tip;
        const char* whatsThis;
        QStyle::StandardPixmap icon;
        void (SymbolsWindow::*slot)();
    };
    // The rows must follow the order of the Grouping enumeration, because groupingActions is
    // filled from them and then indexed by it. The menu further down picks its entries by
    // enumeration value and so may use another order.
    const GroupRow groupRows[] = {
        {"SymbolBrowserGroupBySection", "Group By Section", "Group By &Section",
         "Displays symbols grouped by the section they are defined in",
         "<b>Group By Section</b><p>Displays symbols grouped by the section they are defined in.",
         QStyle::SP_DirIcon, &SymbolsWindow::groupBySection},
        {"SymbolBrowserGroupByFile", "Group By Source File", "Group By Source &File",
         "Displays symbols grouped by the file they are defined in",
         "<b>Group By Source File</b><p>Displays symbols grouped by the source file they are defined in.",
         QStyle::SP_FileIcon, &SymbolsWindow::groupBySourceFile},
        {"SymbolBrowserGroupByType", "Group By Type", "Group By &Type", "Displays symbols grouped by their type",
         "<b>Group By Type</b><p>Displays symbols grouped by their type.", QStyle::SP_FileDialogListView,
         &SymbolsWindow::groupByType},
        {"SymbolBrowserSortAlphabetically", "Sort Alphabetically", "Sort &Alphabetically",
         "Displays symbols sorted on their name", "<b>Sort Alphabetically</b><p>Displays symbols sorted on their name.",
         QStyle::SP_FileDialogDetailedView, &SymbolsWindow::groupByNone},
    };
    for (const GroupRow& r : groupRows) {
        auto* a = new VarnelAction(tr(r.text), standardIcon(r.icon), tr(r.menuText), QKeySequence(), this, r.name,
                                   true);
        a->setStatusTip(tr(r.tip));
        a->setWhatsThis(tr(r.whatsThis));
        groupActions->addAction(a);
        // triggered is emitted for a user's choice but not by setChecked(), so setUpGrouping() can
        // set the check mark without coming back here.
        connect(a, &QAction::triggered, this, r.slot);
        groupingActions << a;
    }
    toolbar->addAction(goToDefinitionAction);
    toolbar->addSeparator();
    auto* groupMenu = new QMenu(this);
    groupMenu->addAction(groupingActions[GroupBySourceFile]);
    groupMenu->addAction(groupingActions[GroupByType]);
    groupMenu->addAction(groupingActions[GroupBySection]);
    groupMenu->addSeparator();
    groupMenu->addAction(groupingActions[SortAlphabetically]);
    groupButton->setMenu(groupMenu);
    // This mode splits the button: a click on the button itself cycles the grouping, and its arrow
    // opens the menu.
    groupButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(groupButton, &QToolButton::clicked, this, &SymbolsWindow::cycleGroupByType);

    columnsButton = new QToolButton(toolbar);
    columnsButton->setObjectName(QStringLiteral("columns"));
    columnsButton->setAutoRaise(true);
    columnsButton->setIcon(standardIcon(QStyle::SP_FileDialogDetailedView));
    columnsButton->setToolTip(tr("Field Chooser"));
    columnsButton->setStatusTip(tr("Select which fields are displayed"));
    columnsMenu = new QMenu(this);
    struct FieldRow {
        const char* name;
        const char* text;
        const char* menuText;
        const char* tip;
        const char* whatsThis;
    };
    // Same order as the Field enumeration, since fieldActions is indexed by it.
    const FieldRow fieldRows[] = {
        {"SymbolBrowserValueColumn", "Value", "&Value", "Displays the symbol value field.",
         "<b>Value</b><p>Displays the symbol value field."},
        {"SymbolBrowserRangeColumn", "Range", "&Range",
         "Displays the range of values of the data item addressed by the symbol",
         "<b>Range</b><p>Displays the range of values of the data item addressed by the symbol."},
        {"SymbolBrowserSizeColumn", "Size", "Si&ze", "Displays the symbol size field.",
         "<b>Size</b><p>Displays the symbol size field."},
        {"SymbolBrowserSectionColumn", "Section", "&Section", "Displays the symbol section field.",
         "<b>Section</b><p>Displays the symbol section field."},
        {"SymbolBrowserDataTypeColumn", "Type", "&Type", "Displays the symbol data type field.",
         "<b>Data Type</b><p>Displays the symbol data type field."},
    };
    for (const FieldRow& r : fieldRows) {
        auto* a = new VarnelAction(tr(r.text), tr(r.menuText), QKeySequence(), this, r.name, true);
        a->setStatusTip(tr(r.tip));
        a->setWhatsThis(tr(r.whatsThis));
        // Unlike triggered, toggled is also emitted when code changes the check mark. This is why
        // columnDisplayChanged() tests the programmatic flag.
        connect(a, &QAction::toggled, this, &SymbolsWindow::columnDisplayChanged);
        columnsMenu->addAction(a);
        fieldActions << a;
    }
    columnsMenu->addSeparator();
    auto* all = new VarnelAction(tr("All"), tr("&All"), QKeySequence(), this, "SymbolBrowserAllFields");
    all->setStatusTip(tr("Displays all symbol fields."));
    all->setWhatsThis(tr("<b>All</b><p>Displays all symbol fields."));
    connect(all, &VarnelAction::activated, this, &SymbolsWindow::allColumns);
    auto* none = new VarnelAction(tr("None"), tr("&None"), QKeySequence(), this, "SymbolBrowserNoFields");
    none->setStatusTip(tr("Displays no symbol fields."));
    none->setWhatsThis(tr("<b>None</b><p>Displays no symbol fields."));
    connect(none, &VarnelAction::activated, this, &SymbolsWindow::noColumns);
    columnsMenu->addAction(all);
    columnsMenu->addAction(none);
    columnsButton->setMenu(columnsMenu);
    columnsButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(columnsButton);
    toolbar->addSeparator();
    auto* gap = new QWidget(toolbar);
    gap->setFixedWidth(2);
    toolbar->addWidget(gap);
    filter = new QComboBox(toolbar);
    filter->setEditable(true);
    filter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Pressing Enter would otherwise add the typed pattern to the drop-down list.
    filter->setInsertPolicy(QComboBox::NoInsert);
    toolbar->addWidget(filter);
    // This is the class's own update(), which rebuilds the list, and not the repaint of QWidget.
    // Each edit of the pattern therefore reads the symbols again.
    connect(filter, &QComboBox::editTextChanged, this, &SymbolsWindow::update);

    view = new VarnelListView(this);
    view->header()->setSectionsMovable(false);
    view->setSorting(-1);
    view->header()->setSortIndicatorShown(true);
    view->setColumnCount(1);
    view->setHeaderLabels({tr("Name")});
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsClickable(true);
    connect(view->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A click on another column sorts it in ascending order, and a click on the current one
        // reverses it: with column 2 ascending, clicking column 2 makes both conditions false, so
        // the order becomes descending.
        const bool ascending = view->sortingColumn() != column || !view->sortingAscending();
        view->setSorting(column, ascending);
    });
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this] { goToDefinition(); });
    connect(view, &QTreeWidget::itemActivated, this, [this] { goToDefinition(); });
    connect(view, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showProperties(item); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolbar, 0);
    layout->addWidget(view, 10);

    struct PropRow {
        const char* key;
        const char* title;
        const char* description;
    };
    // showProperties() picks these by position, from 0 for the name to 10 for the type. The keys
    // can't serve for that, as "class" and "size" occur more than once. Inserting a row in the
    // middle means renumbering the calls there.
    const PropRow props[] = {
        {"name", "(Name)", "The name of the symbol."},
        {"class", "Value", "The value of the symbol."},
        {"section", "Section", "The section that the symbol is defined in."},
        {"class", "Code Range", "The range of the addresses covered by the function symbol."},
        {"class", "Data Range", "The range of the addresses covered by the data symbol."},
        {"class", "Code Address", "The code address of the symbol."},
        {"class", "Data Address", "The data address of the symbol."},
        {"definedin", "File Name", "The file name of the source file the symbol is defined in."},
        {"size", "Code Size", "The size in bytes of the function code."},
        {"size", "Data Size", "The size in bytes of the data item."},
        {"datatype", "Type", "The source-level data type of this symbol."},
    };
    for (const PropRow& p : props)
        propertyDefinitions.push_back(std::make_unique<PropertyClass>(
            QString::fromLatin1(p.key), PropertyClass::Text, tr("Symbol Properties"), tr(p.title), tr(p.description)));
    for (auto& d : propertyDefinitions)
        d->setReadOnly(true);

    // Takes the check marks from the options. The flag stops the resulting toggled signals from
    // writing half-set marks back to the options; the columns themselves are set up later, on the
    // Polish event.
    programmatic = true;
    for (int f = 0; f < FieldCount; ++f)
        fieldActions[f]->setChecked(optionOn(Field(f)));
    programmatic = false;
    setFocusProxy(view);
    // Connected at the end, when the actions, buttons and view that settingChanged() touches
    // exist.
    if (EnvironmentSettings* settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &SymbolsWindow::settingChanged);
    applyListFont();
}

SymbolsWindow::~SymbolsWindow()
{
    // The values in the pane refer to property definitions owned by this window, so the set must
    // leave the pane before they are destroyed.
    if (ObjectPropertyPane* pane = objectPropertyPane())
        pane->removePropertySet(QString::fromLatin1(kSetName));
    // The rows point back to this window, and clearing can emit currentItemChanged, whose handler
    // uses its members. Clearing here, and not in the base destructor that deletes the child
    // widgets, happens while those members still exist.
    view->clear();
}

bool SymbolsWindow::optionOn(Field f) const
{
    static const bool defaults[] = {false, true, true, false, false};
    if (!fieldOptions[f])
        return defaults[f];
    // An option counts as on for exactly the text "Show"; other text hides the field.
    return fieldOptions[f]->valueText() == QLatin1String("Show");
}

int SymbolsWindow::grouping() const
{
    if (!groupingOption)
        return GroupBySection;
    static const QStringList names{QStringLiteral("Group By Section"), QStringLiteral("Group By Source File"),
                                   QStringLiteral("Group By Type"), QStringLiteral("Sort Alphabetically")};
    // A text that isn't in the list gives -1, which is raised to 0, so an unknown value means
    // grouping by section.
    return std::max<int>(0, static_cast<int>(names.indexOf(groupingOption->valueText())));
}

QAction* SymbolsWindow::groupingAction(Grouping g) const { return groupingActions.value(g); }
QAction* SymbolsWindow::fieldAction(Field f) const { return fieldActions.value(f); }

void SymbolsWindow::setGrouping(Grouping g)
{
    // Must keep the order of the list in grouping(), which turns the text back into a number:
    // GroupByType stores "Group By Type", found there at index 2.
    static const char* const names[] = {"Group By Section", "Group By Source File", "Group By Type",
                                        "Sort Alphabetically"};
    if (groupingOption)
        groupingOption->setValueText(QString::fromLatin1(names[g]));
    setUpGrouping();
}

bool SymbolsWindow::event(QEvent* e)
{
    // Qt sends Polish before the widget is first shown, so the grouping and columns are not set up
    // for a window that is never opened. The polished flag makes this a one-time step even if the
    // event is sent again.
    if (e->type() == QEvent::Polish && !polished) {
        polished = true;
        setUpGrouping();
        setUpColumns();
    }
    return QWidget::event(e);
}

void SymbolsWindow::applyListFont()
{
    QFont font = this->font();
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        font = s->symbolBrowserFont()->fontValue(font);
    view->setFont(font);
    // The header is a child of the view and would inherit the list font, so it is given the
    // application font explicitly, after the view's font is set.
    view->header()->setFont(QApplication::font());
}

void SymbolsWindow::show()
{
    // The base call comes first because it can deliver the Polish event, which sets up columns and
    // grouping and marks the list as stale. The fill after it then uses the final layout.
    QWidget::show();
    if (!upToDate)
        update();
    upToDate = true;
}

void SymbolsWindow::invalidate()
{
    // A hidden window just notes that its contents are stale. Several changes while it is hidden
    // thus cost one refill, made by the next show().
    if (isVisible()) {
        update();
        upToDate = true;
    } else {
        upToDate = false;
    }
}

void SymbolsWindow::refillOrInvalidate() { invalidate(); }

void SymbolsWindow::groupByType() { setGrouping(GroupByType); }
void SymbolsWindow::groupBySection() { setGrouping(GroupBySection); }
void SymbolsWindow::groupBySourceFile() { setGrouping(GroupBySourceFile); }
void SymbolsWindow::groupByNone() { setGrouping(SortAlphabetically); }

void SymbolsWindow::cycleGroupByType()
{
    // The order is section, alphabetical, source file, type and back to section, which differs
    // from the numeric order of the enumeration.
    switch (grouping()) {
    case GroupBySection: setGrouping(SortAlphabetically); break;
    case SortAlphabetically: setGrouping(GroupBySourceFile); break;
    case GroupBySourceFile: setGrouping(GroupByType); break;
    default: setGrouping(GroupBySection); break;
    }
}

void SymbolsWindow::settingChanged(const QString& key)
{
    // The font key has no "Environment/" prefix, unlike the other two tested here.
    if (key == QLatin1String("Symbol Browser/Font"))
        applyListFont();
    else if (key == QLatin1String(kGroupingKey))
        setUpGrouping();
    else if (key.startsWith(QLatin1String("Environment/Symbol Browser/Display")) && !programmatic) {
        // The options are the source here and the check marks follow. The flag keeps the toggled
        // signals from writing the options again, and it must be cleared before setUpColumns(),
        // which returns at once while it is set.
        programmatic = true;
        for (int f = 0; f < FieldCount; ++f)
            fieldActions[f]->setChecked(optionOn(Field(f)));
        programmatic = false;
        setUpColumns();
    }
}

void SymbolsWindow::columnDisplayChanged()
{
    // Ignores toggles made by code; the code that made them calls setUpColumns() itself where
    // needed.
    if (programmatic)
        return;
    // The direction is reversed here: check marks go into the options. With the flag set, the
    // setting changes this causes are skipped by settingChanged(), which could otherwise reset
    // marks from options not yet written.
    programmatic = true;
    for (int f = 0; f < FieldCount; ++f)
        if (fieldOptions[f])
            fieldOptions[f]->setValueText(fieldActions[f]->isChecked() ? QStringLiteral("Show") : QStringLiteral("Hide"));
    programmatic = false;
    setUpColumns();
}

void SymbolsWindow::noColumns()
{
    // With the flag set, columnDisplayChanged() does nothing, so the options are written here
    // directly. The columns are then rebuilt once at the end and not after every toggled field.
    programmatic = true;
    for (int f = 0; f < FieldCount; ++f) {
        fieldActions[f]->setChecked(false);
        if (fieldOptions[f])
            fieldOptions[f]->setValueText(QStringLiteral("Hide"));
    }
    programmatic = false;
    setUpColumns();
}

void SymbolsWindow::allColumns()
{
    // Works like noColumns(): all marks and options change under the flag, followed by a single
    // rebuild.
    programmatic = true;
    for (int f = 0; f < FieldCount; ++f) {
        fieldActions[f]->setChecked(true);
        if (fieldOptions[f])
            fieldOptions[f]->setValueText(QStringLiteral("Show"));
    }
    programmatic = false;
    setUpColumns();
}

void SymbolsWindow::setUpColumns()
{
    if (programmatic)
        return;
    QStringList headers{tr("Name")};
    for (int f = 0; f < FieldCount; ++f) {
        // A hidden field has column 0, which is taken by the name, and visible ones are numbered
        // from 1 in field order. With just Range and Size shown, Range gets 1, Size gets 2 and the
        // other three get 0.
        columns[f] = 0;
        if (fieldActions[f]->isChecked()) {
            columns[f] = static_cast<int>(headers.size());
            headers << tr(kFieldTitles[f]);
        }
    }
    view->setColumnCount(static_cast<int>(headers.size()));
    view->setHeaderLabels(headers);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The section modes are set again after each change of the column count, so that new columns
    // fit their contents while the name takes the remaining width.
    for (int c = 1; c < headers.size(); ++c)
        view->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    if (columns[SizeField])
        view->headerItem()->setTextAlignment(columns[SizeField], Qt::AlignRight | Qt::AlignVCenter);
    refillOrInvalidate();
}

void SymbolsWindow::setUpGrouping()
{
    const int g = grouping();
    groupButton->setIcon(groupingActions[g]->icon());
    // Only these two groupings need expand handles. Type groups are opened when they are filled,
    // and the alphabetical list has no groups.
    view->setRootIsDecorated(g == GroupBySection || g == GroupBySourceFile);
    groupingActions[g]->setChecked(true);
    refillOrInvalidate();
}

void SymbolsWindow::update()
{
    pattern = filter->currentText().trimmed();
    // The old rows are about to go, so the properties shown for one of them are taken out of the
    // pane first.
    if (ObjectPropertyPane* pane = objectPropertyPane())
        pane->removePropertySet(QString::fromLatin1(kSetName));
    view->clear();
    // The map holds plain pointers to rows that clear() has just deleted, so it must be emptied
    // before new symbols are added.
    groups.clear();
    // A null host gives an empty type and ends in the return below with an empty tree. The same
    // happens for project types that don't produce an executable.
    const QString type = host ? host->activeProjectType() : QString();
    if (type != QLatin1String("Executable") && type != QLatin1String("Externally Built Executable"))
        return;
    const QString path = host->activeProjectOutputFile();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // Sorting is suspended around the load, so rows aren't sorted on each insertion.
    view->suspendSorting();
    loadSymbols(path);
    view->resumeSorting();
}

void SymbolsWindow::loadSymbols(const QString& path)
{
    // The previous reader is released before the new one is made, so the two don't exist at the
    // same time.
    reader.reset();
    reader = makeObjectFileInterface(FilePath(path));
    // Returns before the wait cursor is set and painting is switched off, so there is nothing to
    // undo on this path.
    if (!reader)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view->setSorting(-1);
    view->setUpdatesEnabled(false);
    reader->rewind();
    int count = 0;
    while (auto symbol = reader->next()) {
        // The limit counts symbols read, including those the filter drops. Symbol number
        // kMaxSymbols + 1 is read but not added, and the list ends there without a message.
        if (++count > TargetsUiLimits::kMaxSymbols)
            break;
        addSymbol(std::move(symbol));
    }
    view->setUpdatesEnabled(true);
    // A refill puts the list back to ascending order by name, whatever column was sorted before.
    view->setSorting(0, true);
    QApplication::restoreOverrideCursor();
}

// Groups are found by their displayed text, so equal texts share one row. In section grouping, the
// row found can also be a section symbol's own row, which addSymbol() enters in the same map.
QTreeWidgetItem* SymbolsWindow::findOrCreateGroupItem(const QString& text, const QIcon& icon)
{
    if (QTreeWidgetItem* found = groups.value(text))
        return found;
    auto* item = new VarnelListViewItem(view);
    item->setText(0, text);
    item->setIcon(0, icon.isNull() ? standardIcon(QStyle::SP_DirClosedIcon) : icon);
    groups.insert(text, item);
    return item;
}

void SymbolsWindow::addSymbol(std::shared_ptr<const SymbolInformation> symbol)
{
    // The filter applies to section symbols as well. Members that pass it still get a section row,
    // since a missing group is created for them.
    if (!symbolfilter::keeps(pattern, symbol->name()))
        return;
    QTreeWidgetItem* group = nullptr;
    switch (grouping()) {
    case GroupBySection:
        // A section symbol is not put under a group but becomes the group itself, with its address
        // and size on the row. If its members came first, a plain group of that name already
        // exists and the section symbol is dropped, which avoids two rows for one section.
        if (symbol->kind() == SymbolSection) {
            if (groups.contains(symbol->name()))
                return;
            auto* row = new SymbolsListViewItem(view, symbol, this);
            groups.insert(symbol->name(), row);
            return;
        }
        group = findOrCreateGroupItem(symbol->sectionName().isEmpty() ? tr("(No section)") : symbol->sectionName(),
                                      standardIcon(QStyle::SP_DirIcon));
        break;
    case GroupBySourceFile: {
        const QString file = symbol->fileName();
        // Grouping uses the file name without its directory, so a/util.c and b/util.c end up in
        // the same group "util.c".
        group = findOrCreateGroupItem(file.isEmpty() ? tr("(Unknown)") : QFileInfo(file).fileName(),
                                      standardIcon(QStyle::SP_FileDialogContentsView));
        break;
    }
    case GroupByType:
        group = findOrCreateGroupItem(kindGroupName(symbol->kind()), QIcon());
        group->setExpanded(true);
        break;
    default: break;
    }
    if (group)
        new SymbolsListViewItem(group, std::move(symbol), this);
    else
        new SymbolsListViewItem(view, std::move(symbol), this);
}

const SymbolInformation* SymbolsWindow::currentSymbol() const
{
    // The cast fails for plain group rows, so these give null just like having no current row, and
    // the commands below then do nothing.
    auto* item = dynamic_cast<SymbolsListViewItem*>(view->currentItem());
    return item ? item->symbol() : nullptr;
}

void SymbolsWindow::setExpressionBreakpoint()
{
    // The host needs no null test in these commands: without a host, update() loads no rows, so
    // there is no current symbol.
    if (const SymbolInformation* s = currentSymbol())
        host->setExpressionBreakpoint(s->fileName(), s->line(), s->name());
}

void SymbolsWindow::addToWatch()
{
    if (const SymbolInformation* s = currentSymbol())
        host->addWatch(s->fileName(), s->line(), s->name());
}

void SymbolsWindow::locateMemory()
{
    if (const SymbolInformation* s = currentSymbol())
        host->locateMemory(s->address(), s->size());
}

void SymbolsWindow::locateDisassembly()
{
    if (const SymbolInformation* s = currentSymbol())
        host->locateDisassembly(s->address());
}

void SymbolsWindow::goToDefinition()
{
    const SymbolInformation* s = currentSymbol();
    // Double-click and Enter arrive here without passing the menu, where the action is disabled
    // for symbols without a file, so the test is repeated.
    if (s && !s->fileName().isEmpty())
        host->navigateTo(s->fileName(), s->line(), 0);
}

void SymbolsWindow::showProperties(QTreeWidgetItem* item)
{
    ObjectPropertyPane* pane = objectPropertyPane();
    if (!pane || !item)
        return;
    auto* list = new PropertyValueList(0);
    // index is the position of the definition in the props table of the constructor.
    auto add = [&](int index, const QString& value) {
        list->append(new SimplePropertyValue(propertyDefinitions[index].get(), value));
    };
    // A function with a size gets entries 0, 2, 3, 7, 8 and 10, and a variable without one gets 0,
    // 2, 6, 7, 9 and 10. A plain group row leaves the list empty and just gives its text to the
    // title.
    if (auto* row = dynamic_cast<SymbolsListViewItem*>(item)) {
        const SymbolInformation& s = *row->symbol();
        const bool function = s.kind() == SymbolFunction;
        add(0, s.name());
        if (s.kind() == SymbolAbsolute) {
            add(1, s.hexAddressText());
        } else {
            add(2, s.sectionName());
            if (s.size())
                add(function ? 3 : 4, s.rangeText());
            else
                add(function ? 5 : 6, s.startText());
        }
        if (s.kind() != SymbolSection)
            add(7, s.fileName());
        if (function)
            add(8, s.sizeText());
        else if (s.kind() != SymbolLabel)
            add(9, s.sizeText());
        add(10, s.typeText());
    }
    // The new list is handed over before shownProperties is reset, so the old list is still alive
    // while the pane switches.
    pane->addPropertySet(QString::fromLatin1(kSetName), this,
                         tr("Symbol Properties [") + item->text(0) + QLatin1Char(']'), list, false);
    // The pane keeps showing the list until the next one replaces it.
    shownProperties.reset(list);
}

void SymbolsWindow::properties()
{
    if (ObjectPropertyPane* pane = objectPropertyPane())
        pane->showPropertySet(QString::fromLatin1(kSetName));
}

void SymbolsWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // itemAt() expects viewport coordinates, which differ from the window's by the toolbar and the
    // header.
    const QPoint at = view->viewport()->mapFrom(this, e->pos());
    QTreeWidgetItem* item = view->itemAt(at);
    // The menu commands act on the current row, so the row under the pointer must become current
    // before the menu opens.
    if (item)
        view->setCurrentItem(item);
    contextMenuRequested(item, e->globalPos(), 0);
}

void SymbolsWindow::buildContextMenu(QMenu* menu, QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<SymbolsListViewItem*>(item);
    if (!row)
        return;
    // The action is shared with the toolbar, so this state also applies to the button there until
    // the next menu is built.
    goToDefinitionAction->setEnabled(!row->symbol()->fileName().isEmpty());
    menu->addAction(goToDefinitionAction);
    menu->addSeparator();
    menu->addAction(VarnelAction::expandMenuText(tr("Add%1 to &Watch"), QString()), this, &SymbolsWindow::addToWatch);
    menu->addAction(tr("Locate Memor&y"), this, &SymbolsWindow::locateMemory);
    menu->addAction(disassemblyAction);
    // The name is put in quotation marks, so for main the menu entry carries "main" as its
    // argument.
    lastBreakpointArgument = QLatin1Char('"') + row->symbol()->name() + QLatin1Char('"');
    menu->addAction(VarnelAction::expandMenuText(tr("Set Breakpoint on%1"), lastBreakpointArgument), this,
                    &SymbolsWindow::setExpressionBreakpoint);
    menu->addSeparator();
    menu->addAction(tr("Pr&operties"), this, &SymbolsWindow::properties);
}

void SymbolsWindow::contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int)
{
    // Group rows and empty space would give a menu without entries, so none is opened.
    if (!dynamic_cast<SymbolsListViewItem*>(item))
        return;
    VarnelPopupMenu menu(this);
    buildContextMenu(&menu, item);
    removeMenuAccelerators(&menu);
    menu.exec(point);
}

// ---- printing

void SymbolsWindow::beginPrinting(PrintLayout* l)
{
    // The metrics are taken from the painter after the font is set on it, so they are in the units
    // of the print device and not of the screen. The lower limit of 1 protects the division in
    // layoutPages(), which therefore has to run after this.
    l->painter->setFont(printFont);
    const QFontMetrics m = l->painter->fontMetrics();
    lineSpacing = std::max(1, m.lineSpacing());
}

void SymbolsWindow::layoutPages(PrintLayout* l)
{
    layout = l;
    // A body 1000 pixels high with a line spacing of 30 holds 33 lines. At least one line is
    // assumed, so pageCount() can't divide by zero.
    linesPerPage = std::max(1, (l->bodyPixels.height()) / lineSpacing);
    rows = 0;
    deepest = 0;
    // Widths are counted in characters, which works because the print font has a fixed pitch. The
    // walk below visits children of collapsed groups too, so the printout contains the full tree.
    widths = QList<int>(view->columnCount(), 0);
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        ++rows;
        deepest = std::max(deepest, depth);
        for (int c = 0; c < view->columnCount(); ++c)
            widths[c] = std::max(widths[c], static_cast<int>(item->text(c).size()));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        walk(view->topLevelItem(i), 0);
}

// Rounds up: 100 rows at 33 lines give (100 + 32) / 33 = 4 pages. An empty tree gives 0.
int SymbolsWindow::pageCount() { return (rows + linesPerPage - 1) / linesPerPage; }

void SymbolsWindow::printPage(int page)
{
    if (!layout)
        return;
    QPainter* p = layout->painter;
    p->setPen(Qt::black);
    p->setFont(printFont);
    // Pages count from 0, so with 33 lines page 1 starts at row 33 and ends at row 65.
    const int first = page * linesPerPage;
    int index = 0, line = 0;
    const int ascent = p->fontMetrics().ascent();
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        if (line >= linesPerPage)
            return;
        // index counts all rows in the same depth-first order as layoutPages(), including those of
        // earlier pages that are passed over. The two walks must stay alike, or rows would be lost
        // or repeated between pages.
        if (index++ >= first) {
            QString text = QString(4 * depth, QLatin1Char(' '));
            for (int c = 0; c < view->columnCount(); ++c) {
                text += item->text(c).leftJustified(widths[c]);
                // Together with the indentation in front, this padding always comes to 4 * deepest
                // characters. With a deepest level of 1, a top-level row gets 0 before and 4 after
                // the name and a child gets 4 and 0, so the following columns line up.
                if (c == 0)
                    text += QString(4 * (deepest - depth), QLatin1Char(' '));
                text += QStringLiteral("    ");
            }
            // drawText() takes the baseline as its y position, so the ascent is added to keep the
            // first line inside the page body.
            p->drawText(0, line * lineSpacing + ascent, text);
            ++line;
        }
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < view->topLevelItemCount() && line < linesPerPage; ++i)
        walk(view->topLevelItem(i), 0);
}
