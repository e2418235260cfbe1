#pragma once
// The Search window and the topic list it shares with the Index window. Results are merged by page
// (the resolved URL) and ranked: pages found by more of the words first, then by occurrences. Ranks
// are reckoned in 64 bits, so sums past the 32-bit range keep their order.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "ide/help/helplistview.h"

class HelpData;
class QLabel;
class QPushButton;
class VarnelLineEdit;

struct HelpSearchResult {
    QString title;
    QString url;
    qint64 occurrences = 0;  // summed in 64 bits: the counts come from the cache
    qint64 wordsFound = 0;
    qint64 rank() const { return wordsFound * 0x100000 + occurrences; }
};

class HelpSearchListItem : public VarnelListViewItem {
public:
    HelpSearchListItem(QTreeWidget* list, const QString& title, const QString& url);
    QString url() const { return text(1); }
};

class HelpSearchList : public HelpListView {
    Q_OBJECT
public:
    explicit HelpSearchList(QWidget* parent);

    void addResult(const QString& title, const QString& url, qint32 occurrences);
    // The topics of one keyword row of the index (topics naming no contents item are skipped).
    void addKeywordTopics(HelpData* data, qsizetype row);
    void showResults();
    const std::vector<HelpSearchResult>& pending() const { return results; }

Q_SIGNALS:
    void selectionChanged(QTreeWidgetItem* item);

private:
    std::vector<HelpSearchResult> results;  // in URL order
};

class HelpSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpSearchWindow(QWidget* parent);

    VarnelLineEdit* searchField() const { return field; }
    HelpSearchList* resultList() const { return list; }
    QPushButton* searchButton() const { return button; }
    QLabel* resultLabel() const { return label; }

public Q_SLOTS:
    void setSearchResult(int n);
    void searchClicked();
    void topicSelectionChanged(QTreeWidgetItem* topic);

Q_SIGNALS:
    void search(const QStringList& words, HelpSearchList* results);
    void topicSelected(const QString& url, const QStringList& keywords);

private:
    VarnelLineEdit* field;
    QPushButton* button;
    QLabel* label;
    HelpSearchList* list;
};
