#pragma once
// The Index window: a keyword field, the keyword list of the help and the topics of the chosen
// keyword, ranked by how often it occurs in each page. Choosing a topic shows its page with the
// keyword highlighted.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ide/help/helplistview.h"

class HelpData;
class HelpSearchList;
class QLabel;
class VarnelLineEdit;

class HelpIndexListItem : public VarnelListViewItem {
public:
    HelpIndexListItem(qsizetype row, const QString& keyword);
    qsizetype row() const { return r; }

private:
    qsizetype r;
};

class HelpIndexList : public HelpListView {
    Q_OBJECT
public:
    HelpIndexList(QWidget* parent, HelpData* data);

    // The rows of the data's keyword index, in its (keyword) order.
    void rebuild();
    HelpData* helpData() const { return data; }

private:
    HelpData* data;
};

class HelpIndexWindow : public QWidget {
    Q_OBJECT
public:
    HelpIndexWindow(QWidget* parent, HelpData* data);

    VarnelLineEdit* keywordField() const { return field; }
    HelpIndexList* keywordList() const { return keywords; }
    HelpSearchList* topicList() const { return topics; }
    QLabel* resultLabel() const { return label; }

    QString selectedKeyword() const;
    HelpIndexListItem* findKeyword(const QString& word) const;
    // The keyword list was rebuilt: no row is the one whose topics are shown any more.
    void keywordsRebuilt();

public Q_SLOTS:
    void clearClicked();
    void searchClicked();
    void setSearchResult(int n);
    void wordChanged(const QString& text);
    void indexSelectionChanged(QTreeWidgetItem* row);
    void topicSelectionChanged(QTreeWidgetItem* topic);

Q_SIGNALS:
    void topicSelected(const QString& url, const QStringList& keywords);

private:
    HelpData* data;
    VarnelLineEdit* field;
    HelpIndexList* keywords;
    QLabel* label;
    HelpSearchList* topics;
    // The row whose topics are listed, by its place in the index of the current generation.
    qsizetype shownRow = -1;
    quint64 shownGeneration = 0;
    quint64 generation = 1;
};
