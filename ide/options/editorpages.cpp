#include "ide/options/editorpages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/editors/base/expansioneditor.h"
#include "ide/editors/base/languages.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/options/colorwidgets.h"
#include "ide/options/icons.h"

namespace {

PropertyValue* setting(OptionId id) { return EnvironmentSettings::instance()->option(id); }

}  // namespace

// ---- EditorLanguageOptions ----

EditorLanguageOptions::EditorLanguageOptions(QWidget* parent, const QString& language)
    : OptionsWidget(parent, "#Text Editor/Indent"), name(language)
{
}

void EditorLanguageOptions::initialize()
{
    const LanguageSettings* r = languageByName(name);
    if (!r)
        return;
    addTitle(name == QLatin1String("Default") ? tr("Default tabs and guides")
                                              : tr("Tabs and guides for %1 files").arg(name));
    addProperty(r->useTabs);
    beginColumns(2, true);
    addProperty(r->tabSize);
    addProperty(r->indentSize);
    addProperty(r->indentMode);
    endGroup();
    addProperty(r->columnGuides);
    addTitle(tr("Smart indent options"));
    beginColumns(1, false);
    currentGrid()->setSpacing(0);
    addProperty(r->openBrace);
    addProperty(r->closeBrace);
    endGroup();
    addProperty(r->contextLines);
    addTitle(tr("User-defined keywords"));
    addProperty(r->keywords);
    addStretch();
    addLine();
}

// ---- code templates ----

QList<CodeTemplateRow> readCodeTemplates(const QStringList& texts)
{
    QList<CodeTemplateRow> rows;
    for (qsizetype i = 0; i + 2 < texts.size(); i += 3)
        rows.append({texts[i], texts[i + 1], texts[i + 2]});
    return rows;
}

QStringList writeCodeTemplates(const QList<CodeTemplateRow>& rows)
{
    QStringList texts;
    for (const CodeTemplateRow& r : rows) {
        if (r.keySequence.isEmpty() && r.description.isEmpty() && r.expansion.isEmpty())
            continue;
        texts << (r.keySequence.isEmpty() ? QStringLiteral(" ") : r.keySequence)
              << (r.description.isEmpty() ? QStringLiteral(" ") : r.description)
              << (r.expansion.isEmpty() ? QStringLiteral("|") : r.expansion);
    }
    return texts;
}

EditorCodeTemplateOptions::EditorCodeTemplateOptions(QWidget* parent)
    : OptionsWidget(parent, "#Environment/CodeTemplates"), PropertyAcceptorInterface(setting(OptionId::textEditorCodeTemplates))
{
}

EditorCodeTemplateOptions::~EditorCodeTemplateOptions() = default;

void EditorCodeTemplateOptions::initialize()
{
    addTitle(tr("Code templates"));
    auto* add = new QToolButton(this);
    add->setIcon(icons::newItem());
    add->setText(tr("New"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* remove = new QToolButton(this);
    remove->setIcon(icons::deleteItem());
    remove->setText(tr("Delete"));
    remove->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(add, &QToolButton::clicked, this, &EditorCodeTemplateOptions::newEntry);
    connect(remove, &QToolButton::clicked, this, &EditorCodeTemplateOptions::deleteEntry);
    beginColumns(2, true);
    placeWidget(add);
    placeWidget(remove);
    endGroup();

    list = new VarnelListView(this);
    list->setObjectName(QStringLiteral("code templates"));
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Key Sequence"), tr("Description"), QString()});
    list->hideColumn(2);
    list->header()->setStretchLastSection(true);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    const QFont headerFont = list->header()->font();
    list->setFont(QFont(QStringLiteral("Courier New"), 10));
    list->header()->setFont(headerFont);
    list->setSorting(0, true);
    filling = true;
    for (const CodeTemplateRow& r : readCodeTemplates(value->stringListValue())) {
        auto* item = new VarnelListViewItem(list, QStringList{r.keySequence, r.description, r.expansion});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    filling = false;
    list->resizeColumnToContents(0);
    list->header()->resizeSection(0, qMax(list->columnWidth(0), list->header()->sectionSizeHint(0) + 16));
    placeWidget(list, 10);

    auto* label = new QLabel(tr("&Expansion:"), this);
    addRow(label);
    editor = makeExpansionEditor(this);
    if (editor) {
        placeWidget(editor->widget(), 10);
        label->setBuddy(editor->widget());
    }

    addTitle(tr("Settings"));
    addOption(QStringLiteral("Text Editor/Auto Expand Templates"));
    addLine();

    connect(list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { templateSelectionChanged(current); });
    connect(list, &QTreeWidget::itemChanged, this, [this] {
        if (!filling)
            edited = true;
    });
    if (editor)
        editor->setFinishedHandler([this] { expansionEdited(); });
}

QList<CodeTemplateRow> EditorCodeTemplateOptions::rows() const
{
    QList<CodeTemplateRow> out;
    if (!list)
        return out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out.append({item->text(0), item->text(1), item->text(2)});
    }
    return out;
}

void EditorCodeTemplateOptions::newEntry()
{
    guarded("EditorCodeTemplateOptions::newEntry", [&] {
        if (!list)
            return;
        filling = true;
        auto* item = new VarnelListViewItem(list, QStringList{QString(), QString(), QString()});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        filling = false;
        edited = true;
        list->setCurrentItem(item);
        item->setSelected(true);
        list->scrollToItem(item);
        list->setFocus();
        list->editItem(item, 0);
    });
}

void EditorCodeTemplateOptions::renameEntry()
{
    if (list && list->currentItem())
        list->editItem(list->currentItem(), 0);
}

void EditorCodeTemplateOptions::deleteEntry()
{
    guarded("EditorCodeTemplateOptions::deleteEntry", [&] {
        QTreeWidgetItem* row = list ? list->currentItem() : nullptr;
        if (!row)
            return;
        delete row;
        edited = true;
        if (QTreeWidgetItem* now = list->currentItem())
            now->setSelected(true);
        else if (editor)
            editor->clear();
    });
}

void EditorCodeTemplateOptions::templateSelectionChanged(QTreeWidgetItem* row)
{
    if (!editor)
        return;
    if (row)
        editor->setText(row->text(2));
    else
        editor->clear();
}

void EditorCodeTemplateOptions::expansionEdited()
{
    QTreeWidgetItem* row = list ? list->currentItem() : nullptr;
    // The editor reports caret moves too: only a changed text is an edit.
    if (!row || !editor || row->text(2) == editor->text())
        return;
    filling = true;
    row->setText(2, editor->text());
    filling = false;
    edited = true;
}

void EditorCodeTemplateOptions::accept()
{
    if (list)
        value->setValue(writeCodeTemplates(rows()));
}

// ---- EditorColorSchemeOptions ----

EditorColorSchemeOptions::EditorColorSchemeOptions(QWidget* parent)
    : OptionsWidget(parent, "#Text Editor/ColorSchemes"), PropertyAcceptorInterface(setting(OptionId::textEditorColorScheme))
{
    scheme = CodeEditColorScheme::fromString(value->stringListValue());
    initial = scheme;
}

void EditorColorSchemeOptions::initialize()
{
    addTitle(tr("Base color scheme"));
    schemes = new QComboBox(this);
    schemes->setEditable(false);
    const QList<CodeEditColorScheme> builtIns = builtInColorSchemes();
    for (int i = 0; i < builtIns.size(); ++i) {
        schemes->addItem(builtIns[i].name);
        if (builtIns[i].name == scheme.name)
            schemes->setCurrentIndex(i);
    }
    addRow(schemes);

    beginColumns(1, true);
    auto* colors = new QGroupBox(tr("Colors"), this);
    auto* colorRow = new QHBoxLayout(colors);
    selection = new ColorPushButton(Qt::blue, colors);
    background = new ColorPushButton(Qt::blue, colors);
    colorRow->addWidget(new QLabel(tr("Selection:"), colors));
    colorRow->addWidget(selection);
    colorRow->addWidget(new QLabel(tr("  Background:"), colors));
    colorRow->addWidget(background);
    placeWidget(colors);
    endGroup();

    addTitle(tr("Customization"));
    auto* label = new QLabel(tr("Element:"), this);
    addRow(label);
    elements = new QListWidget(this);
    elements->addItems(CodeEditColorScheme::elementNames());
    label->setBuddy(elements);
    addRow(elements);

    beginColumns(2, true);
    auto* elementColors = new QGroupBox(tr("Element Colors"), this);
    auto* elementRow = new QHBoxLayout(elementColors);
    elementForeground = new ColorPushButton(QColor(), elementColors);
    elementBackground = new ColorPushButton(QColor(), elementColors);
    elementRow->addWidget(new QLabel(tr("Foreground:"), elementColors));
    elementRow->addWidget(elementForeground);
    elementRow->addWidget(new QLabel(tr("  Background:"), elementColors));
    elementRow->addWidget(elementBackground);
    auto* font = new QGroupBox(tr("Element Font"), this);
    auto* fontRow = new QHBoxLayout(font);
    auto toggle = [&](const QIcon& icon, const QString& tip) {
        auto* b = new QToolButton(font);
        b->setIcon(icon);
        b->setToolTip(tip);
        b->setCheckable(true);
        fontRow->addWidget(b);
        return b;
    };
    bold = toggle(icons::bold(), tr("Bold"));
    italic = toggle(icons::italic(), tr("Italic"));
    underline = toggle(icons::underline(), tr("Underline"));
    placeWidget(elementColors);
    placeWidget(font);
    currentGrid()->setRowStretch(0, 0);
    currentGrid()->setRowStretch(1, 0);
    endGroup();

    addStretch();
    addLine();
    selectElement(0);

    connect(schemes, qOverload<int>(&QComboBox::activated), this, &EditorColorSchemeOptions::selectColorScheme);
    connect(elements, &QListWidget::currentRowChanged, this, &EditorColorSchemeOptions::selectElement);
    connect(selection, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectSelectionColor);
    connect(background, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectDefaultBackgroundColor);
    connect(elementForeground, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectForegroundColor);
    connect(elementBackground, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectBackgroundColor);
    connect(bold, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectBold);
    connect(italic, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectItalic);
    connect(underline, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectUnderline);
}

void EditorColorSchemeOptions::selectColorScheme(int index)
{
    const QList<CodeEditColorScheme> builtIns = builtInColorSchemes();
    if (index < 0 || index >= builtIns.size())
        return;
    scheme = builtIns[index];
    selectElement(element);
}

void EditorColorSchemeOptions::selectElement(int index)
{
    if (index < 0 || index >= CodeEditColorScheme::kElementCount)
        return;
    element = index;
    if (!elements)
        return;
    // The widgets show the scheme; their change signals only store back what they are given.
    const CodeEditColorScheme shown = scheme;
    const QSignalBlocker blockList(elements);
    elements->setCurrentRow(index);
    selection->setColor(shown.selection);
    background->setColor(shown.background);
    elementForeground->setColor(shown.styles[index].foreground);
    elementBackground->setColor(shown.styles[index].background);
    const int flags = shown.styles[index].fontStyle;
    bold->setChecked(flags & CodeEditColorScheme::Bold);
    italic->setChecked(flags & CodeEditColorScheme::Italic);
    underline->setChecked(flags & CodeEditColorScheme::Underline);
    scheme = shown;
}

void EditorColorSchemeOptions::selectSelectionColor(const QColor& color) { scheme.selection = color; }
void EditorColorSchemeOptions::selectDefaultBackgroundColor(const QColor& color) { scheme.background = color; }
void EditorColorSchemeOptions::selectForegroundColor(const QColor& color) { scheme.styles[element].foreground = color; }
void EditorColorSchemeOptions::selectBackgroundColor(const QColor& color) { scheme.styles[element].background = color; }

void EditorColorSchemeOptions::setFlag(int bit, bool on)
{
    int& flags = scheme.styles[element].fontStyle;
    flags = on ? (flags | bit) : (flags & ~bit);
}

void EditorColorSchemeOptions::selectBold(bool on) { setFlag(CodeEditColorScheme::Bold, on); }
void EditorColorSchemeOptions::selectItalic(bool on) { setFlag(CodeEditColorScheme::Italic, on); }
void EditorColorSchemeOptions::selectUnderline(bool on) { setFlag(CodeEditColorScheme::Underline, on); }

void EditorColorSchemeOptions::accept() { value->setValue(scheme.toStringList()); }
