#include "ide/help/helpindexwindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/widgets/slotguard.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/helpsearchwindow.h"
#include "ide/options/smallwidgets.h"

HelpIndexListItem::HelpIndexListItem(qsizetype row, const QString& keyword)
    : VarnelListViewItem(static_cast<QTreeWidget*>(nullptr), QStringList{keyword}), r(row)
{
}

HelpIndexList::HelpIndexList(QWidget* parent, HelpData* data) : HelpListView(parent, "help-index-list"), data(data)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Word")});
    header()->hide();
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // The index keeps its rows in keyword order; the view shows them as they come.
    setSorting(-1);
}

void HelpIndexList::rebuild()
{
    clear();
    QList<QTreeWidgetItem*> rows;
    const auto& k = data->index.keywords();
    rows.reserve(static_cast<qsizetype>(k.size()));
    for (size_t i = 0; i < k.size(); ++i)
        rows.append(new HelpIndexListItem(static_cast<qsizetype>(i), k[i].keyword));
    addTopLevelItems(rows);
}

HelpIndexWindow::HelpIndexWindow(QWidget* parent, HelpData* data) : QWidget(parent), data(data)
{
    setObjectName(QStringLiteral("#help-index"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addSpacing(5);
    column->addWidget(new QLabel(QStringLiteral("1. Type keywords"), this));
    field = new VarnelLineEdit(this, "help-index-field");
    column->addWidget(field);
    auto* empty = new QHBoxLayout;
    empty->setSpacing(4);
    column->addLayout(empty);
    column->addWidget(new QLabel(QStringLiteral("2. Or choose keywords"), this));
    keywords = new HelpIndexList(this, data);
    column->addWidget(keywords);
    label = new QLabel(this);
    column->addWidget(label);
    topics = new HelpSearchList(this);
    column->addWidget(topics);
    setSearchResult(0);
    setFocusProxy(field);

    connect(field, &QLineEdit::textChanged, this, &HelpIndexWindow::wordChanged);
    connect(field, &QLineEdit::returnPressed, this, &HelpIndexWindow::searchClicked);
    connect(keywords, &HelpIndexList::clicked, this, &HelpIndexWindow::indexSelectionChanged);
    connect(keywords, &HelpIndexList::returnPressed, this, &HelpIndexWindow::indexSelectionChanged);
    connect(topics, &HelpSearchList::selectionChanged, this, &HelpIndexWindow::topicSelectionChanged);
}

void HelpIndexWindow::keywordsRebuilt()
{
    ++generation;
    shownRow = -1;
}

void HelpIndexWindow::clearClicked() { field->clear(); }

void HelpIndexWindow::searchClicked()
{
    const QList<QTreeWidgetItem*> sel = keywords->selectedItems();
    indexSelectionChanged(sel.isEmpty() ? nullptr : sel.first());
}

void HelpIndexWindow::setSearchResult(int n) { label->setText(QStringLiteral("3. Choose a topic (%1 found)").arg(n)); }

QString HelpIndexWindow::selectedKeyword() const
{
    const QList<QTreeWidgetItem*> sel = keywords->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

HelpIndexListItem* HelpIndexWindow::findKeyword(const QString& word) const
{
    const qsizetype row = data->index.find(word.toLower());
    return row < 0 ? nullptr : static_cast<HelpIndexListItem*>(keywords->topLevelItem(static_cast<int>(row)));
}

void HelpIndexWindow::wordChanged(const QString& text)
{
    if (keywords->topLevelItemCount() == 0)
        return;
    keywords->setCurrentItem(keywords->topLevelItem(0));
    qsizetype row = text.isEmpty() ? -1 : data->index.findPrefix(text);
    if (row < 0)
        row = 0;
    keywords->showRow(keywords->topLevelItem(static_cast<int>(row)));
}

void HelpIndexWindow::indexSelectionChanged(QTreeWidgetItem* item)
{
    guarded("HelpIndexWindow::indexSelectionChanged", [&] {
        auto* row = dynamic_cast<HelpIndexListItem*>(item);
        if (!row || (shownGeneration == generation && row->row() == shownRow))
            return;
        field->setText(row->text(0));
        topics->clear();
        topics->addKeywordTopics(data, row->row());
        topics->showResults();
        // Remembered before the first topic is shown, so that its receivers see this row as shown.
        shownRow = row->row();
        shownGeneration = generation;
        topics->showRow(topics->topLevelItem(0));
        setSearchResult(topics->topLevelItemCount());
    });
}

void HelpIndexWindow::topicSelectionChanged(QTreeWidgetItem* topic)
{
    if (topic)
        emit topicSelected(topic->text(1), QStringList{selectedKeyword()});
}
