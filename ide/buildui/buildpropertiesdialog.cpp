/*
 * Fills a modal dialog with four tabs describing how one project node is built in a chosen
 * configuration: settings, build steps, macros and output files. A static entry point picks the
 * node and runs the dialog, whose constructor builds the widgets and then loads them once. Each
 * later choice in the combo box reloads all four tabs through the same slot. Steps and outputs
 * come from running the build system with a builder that writes commands and paths into the text
 * panes, while settings and macros are queried directly.
 */
#include "ide/buildui/buildpropertiesdialog.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

#include <memory>

#include "buildsystem/buildsystem.h"
#include "core/qt/macroexpander.h"
#include "core/qt/property.h"
#include "ide/frame/base/varnellistview.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

namespace {

QTextEdit* makePane(QWidget* parent)
{
    auto* pane = new QTextEdit(parent);
    pane->setReadOnly(true);
    pane->setLineWrapMode(QTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier"), 8);
    // If Courier is not installed, the hint steers Qt to another typewriter face.
    font.setStyleHint(QFont::TypeWriter);
    pane->setFont(font);
    return pane;
}

VarnelListView* makeList(QWidget* parent, const QString& first, const QString& second)
{
    auto* list = new VarnelListView(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({first, second});
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    list->setSorting(0, true);
    return list;
}

// Text goes in at the end of the document without a line break of its own, so callers that want
// one line per entry add the newline. Read-only mode stops the user's edits, not insertion through
// a cursor.
void appendText(QTextEdit* pane, const QString& text)
{
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

}  // namespace

void BuildPropertiesDialogBuilder::setCommand(const QStringList& arguments)
{
    appendText(steps, BuildSystem::quoteCommand(arguments) + u'\n');
}

void BuildPropertiesDialogBuilder::setOutputs(const QStringList& paths)
{
    for (const QString& path : paths)
        appendText(outputs, path + u'\n');
}

void BuildPropertiesDialogBuilder::error(const QString& text) { appendText(steps, QStringLiteral("ERROR occured ") + text); }

// The node is kept as a plain pointer and read again on every configuration change, so it must
// outlive the dialog. It may be null, which leaves the combo box and the tabs empty.
BuildPropertiesDialog::BuildPropertiesDialog(QWidget* parent, ProjectElement* node, const QString& configuration)
    : QDialog(parent), node(node)
{
    setObjectName(QStringLiteral("BuildPropertiesDialog"));
    setModal(true);
    setFixedSize(630, 480);
    setWindowTitle(QStringLiteral("%1 Build Information").arg(node ? node->name() : QString()));

    tabWidget = new QTabWidget(this);
    settings = makeList(tabWidget, QStringLiteral("Setting"), QStringLiteral("Value"));
    steps = makePane(tabWidget);
    macros = makeList(tabWidget, QStringLiteral("Macro"), QStringLiteral("Replacement"));
    outputs = makePane(tabWidget);
    tabWidget->addTab(settings, QStringLiteral(" &Settings"));
    tabWidget->addTab(steps, QStringLiteral(" &Build Steps"));
    tabWidget->addTab(macros, QStringLiteral(" &Macros"));
    tabWidget->addTab(outputs, QStringLiteral(" &Output Files"));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("configuration-combo-box"));
    combo->setFixedWidth(130);
    combo->setEditable(false);
    combo->setFocusPolicy(Qt::NoFocus);
    if (ProjectSystem* projects = ProjectSystem::instance(); projects && node) {
        QStringList names;
        // Repeated names are dropped and the first position is kept: Debug, Release, Debug gives
        // Debug, Release.
        for (const QString& name : projects->configurationNames(node, false, false))
            if (!names.contains(name))
                names << name;
        combo->addItems(names);
    }
    // findText returns -1 for an unknown configuration, and the first entry is then chosen. With
    // an empty combo box, index 0 selects nothing and currentText is empty.
    const int at = combo->findText(configuration);
    combo->setCurrentIndex(at >= 0 ? at : 0);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(combo);
    row->addStretch(1);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabWidget, 1);
    layout->addWidget(line);
    layout->addLayout(row);

    // The activated signal comes only from a user's choice, not from setCurrentIndex, so the first
    // load needs the direct call below. That call must follow the creation of the tabs and the
    // combo box selection.
    connect(combo, &QComboBox::activated, this, &BuildPropertiesDialog::configurationChanged);
    configurationChanged();
}

void BuildPropertiesDialog::configurationChanged()
{
    const QString configuration = combo->currentText();
    ProjectSystem* projects = ProjectSystem::instance();
    BuildSystem* builds = BuildSystem::instance();

    settings->clear();
    if (projects && node) {
        std::unique_ptr<PropertyValueList> values(projects->propertyValues(node, configuration));
        // Sorting is held off while rows are added, then resumed before the column is fitted to
        // its contents.
        settings->suspendSorting();
        for (PropertyValue* value : std::as_const(*values)) {
            if (!value)
                continue;
            const QString name = value->definition() ? value->definition()->name() : QString();
            new VarnelListViewItem(settings, QStringList{name, value->valueText()});
        }
        settings->resumeSorting();
        settings->resizeColumnToContents(0);
        // The rows hold only strings, so the values can go now. Those that do not report
        // auto-delete are deleted here, while the list still exists to be walked; the list itself
        // goes at the end of the block.
        for (PropertyValue* value : std::as_const(*values))
            if (value && !value->isAutoDelete())
                delete value;
    }

    // The builder only appends, so without clearing, the previous configuration's text would stay
    // above the new.
    steps->clear();
    outputs->clear();
    if (builds && node) {
        // The builder lives on the stack for this block, so it is valid only while build() runs.
        BuildPropertiesDialogBuilder listing(steps, outputs);
        builds->build(node, configuration, &listing, BuildSystem::BuildForce | BuildSystem::BuildQuiet, false, false);
    }

    macros->clear();
    if (builds && node) {
        const MacroTable table = builds->expandMacros(node, configuration);
        macros->suspendSorting();
        for (auto it = table.begin(); it != table.end(); ++it) {
            QString value = it.value();
            // These two show the result of expanding the macro, for example "$(Date)", instead of
            // the value stored in the table.
            if (it.key() == QLatin1String("Date") || it.key() == QLatin1String("Time"))
                value = MacroExpander::expand(table, QStringLiteral("$(") + it.key() + u')');
            new VarnelListViewItem(macros, QStringList{QStringLiteral(" $(%1)").arg(it.key()), value});
        }
        macros->resumeSorting();
        macros->resizeColumnToContents(0);
    }
}

void BuildInformationDialogs::show(QWidget* parent, ProjectElement* node, const QString& configuration)
{
    // A null node stands for the project root; if there is no root either, no dialog appears.
    if (!node)
        if (ProjectSystem* projects = ProjectSystem::instance())
            node = projects->root();
    if (!node)
        return;
    BuildPropertiesDialog dialog(parent, node, configuration);
    // Blocks until the dialog is closed, so the stack object stays alive for as long as it is
    // shown.
    dialog.exec();
}
