#include "ide/help/helpsearchwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/widgets/slotguard.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/core/helptext.h"
#include "ide/help/helpicons.h"
#include "ide/options/smallwidgets.h"

HelpSearchListItem::HelpSearchListItem(QTreeWidget* list, const QString& title, const QString& url)
    : VarnelListViewItem(list, QStringList{title, url})
{
    setIcon(0, QIcon(helpicons::page()));
}

HelpSearchList::HelpSearchList(QWidget* parent) : HelpListView(parent, "help-search-list")
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Topic")});
    header()->hide();
    setSorting(-1);
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> sel = selectedItems();
        if (!sel.isEmpty())
            emit selectionChanged(sel.first());
    });
}

void HelpSearchList::addResult(const QString& title, const QString& url, qint32 occurrences)
{
    auto at = std::lower_bound(results.begin(), results.end(), url,
                               [](const HelpSearchResult& r, const QString& u) { return r.url < u; });
    if (at != results.end() && at->url == url) {
        at->occurrences += occurrences;
        ++at->wordsFound;
        return;
    }
    results.insert(at, {title, url, occurrences, 1});
}

void HelpSearchList::addKeywordTopics(HelpData* data, qsizetype row)
{
    if (row < 0 || row >= data->index.size())
        return;
    for (HelpIndexTopic& t : data->index.keywords()[static_cast<size_t>(row)].topics)
        if (HelpTopic* item = HelpKeywordIndex::resolve(t, data->tree))
            addResult(item->title, data->tree.resolvedUrl(item), t.occurrences);
}

void HelpSearchList::showResults()
{
    std::sort(results.begin(), results.end(),
              [](const HelpSearchResult& a, const HelpSearchResult& b) { return a.rank() < b.rank(); });
    // Each row goes to the top: the highest rank ends first.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(results.size()));
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        auto* item = new HelpSearchListItem(nullptr, it->title, it->url);
        rows.append(item);
    }
    insertTopLevelItems(0, rows);
    results.clear();
}

HelpSearchWindow::HelpSearchWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("#help-search"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addSpacing(5);
    column->addWidget(new QLabel(QStringLiteral("1. What are you searching for?"), this));
    field = new VarnelLineEdit(this, "help-search-field");
    column->addWidget(field);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch();
    button = new QPushButton(QIcon(helpicons::searchButton()), QStringLiteral(" Search"), this);
    button->setIconSize(QSize(16, 16));
    row->addWidget(button);
    column->addLayout(row);
    label = new QLabel(this);
    column->addWidget(label);
    list = new HelpSearchList(this);
    column->addWidget(list);
    setSearchResult(0);
    setFocusProxy(field);
    connect(field, &QLineEdit::returnPressed, this, &HelpSearchWindow::searchClicked);
    connect(button, &QPushButton::clicked, this, &HelpSearchWindow::searchClicked);
    connect(list, &HelpSearchList::selectionChanged, this, &HelpSearchWindow::topicSelectionChanged);
}

void HelpSearchWindow::setSearchResult(int n) { label->setText(QStringLiteral("2. Choose a topic (%1 found)").arg(n)); }

void HelpSearchWindow::searchClicked()
{
    guarded("HelpSearchWindow::searchClicked", [&] {
        const QStringList words = splitHelpWords(QString::fromLatin1(field->text().toLatin1()));
        emit search(words, list);
        list->showRow(list->topLevelItem(0));
        setSearchResult(list->topLevelItemCount());
    });
}

void HelpSearchWindow::topicSelectionChanged(QTreeWidgetItem* topic)
{
    if (!topic)
        return;
    emit topicSelected(topic->text(1), splitHelpWords(QString::fromLatin1(field->text().toLatin1())));
}
