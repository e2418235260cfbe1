#pragma once
// The Contents window: the help's contents tree under a small tool bar. Choosing an entry shows its
// page, or the page or named destination of an imported PDF manual, through the window's signals;
// the window also walks topics (next, previous, home page, locating a page), gives the help view the
// chain of topics above a page, runs the Search window's word search and imports PDF manuals.
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ide/help/helplistview.h"

class HelpContentsWidget;
class HelpData;
class HelpSearchList;
class JobQueue;
class QToolBar;
class TextLogSink;
struct HelpTopic;

class HelpContentsListItem : public VarnelListViewItem {
public:
    HelpContentsListItem(QTreeWidget* list, HelpTopic* topic);
    HelpContentsListItem(QTreeWidgetItem* parent, HelpTopic* topic);

    HelpTopic* topic() const { return t; }
    QString title() const { return text(0); }
    QVariant data(int column, int role) const override;

private:
    void fill();
    HelpTopic* t;
};

class HelpContentsList : public HelpListView {
    Q_OBJECT
public:
    HelpContentsList(HelpContentsWidget* window, HelpData* data);

    // Mirrors the data's tree: top-level entries open, the others closed.
    void rebuild();
    // Empties the list before the data's tree is replaced.
    void clearContents();
    HelpContentsListItem* itemFor(const HelpTopic* topic) const { return items.value(topic); }
    static HelpTopic* topicOf(QTreeWidgetItem* item);
    HelpContentsListItem* selectedContentsItem() const;
    // The data's resolved URL of an item.
    QString resolvedUrl(QTreeWidgetItem* item) const;

Q_SIGNALS:
    void doubleClicked(QTreeWidgetItem* item);
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int column);

public Q_SLOTS:
    void showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos, int column);

protected Q_SLOTS:
    void print() {}  // printing a page goes through the help view
    void addToFavorites();
    void remove();
    void importPDFs();
    void openWithExternalBrowser();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void add(QTreeWidgetItem* parent, HelpTopic* topic);

    HelpContentsWidget* window;
    HelpData* data;
    QHash<const HelpTopic*, HelpContentsListItem*> items;
};

class HelpContentsWidget : public QWidget {
    Q_OBJECT
public:
    HelpContentsWidget(QWidget* parent, HelpData* data);

    HelpContentsList* list() const { return contents; }
    QToolBar* toolBar() const { return bar; }
    HelpData* helpData() const { return data; }

    QString firstPageUrl() const;
    HelpContentsListItem* itemForUrl(const QString& url) const;
    HelpContentsListItem* syncToUrl(const QString& url);
    HelpContentsListItem* nextTopicItem() const;
    HelpContentsListItem* previousTopicItem() const;
    bool hasNextTopic() const { return nextTopicItem() != nullptr; }
    bool hasPreviousTopic() const { return previousTopicItem() != nullptr; }
    QStringList topicPath(QTreeWidgetItem* item) const;

    // Queues the conversion of the PDF files among the paths and re-initialises the help when the
    // queue runs empty.
    void importPDFFiles(const QStringList& paths);
    // Reads one converted outline and appends its entries.
    void loadPDFContents(const QString& convertedFile);
    JobQueue* conversionQueue() const { return queue; }
    // The converter the import runs: <installation>/bin/pdftoxml unless set otherwise.
    void setConverter(const QString& program) { converter = program; }
    QString converterProgram() const;

Q_SIGNALS:
    void pageSelected(const QString& url, const QStringList& words);
    void pdfPageSelected(const QString& file, int page);
    void pdfDestSelected(const QString& file, const QString& dest);
    // The conversion queue ran empty.
    void conversionsDone();

public Q_SLOTS:
    void select(QTreeWidgetItem* item);
    void onSearch(const QStringList& words, HelpSearchList* results);

protected Q_SLOTS:
    void selectContentsItem(QTreeWidgetItem* item);
    void setTopic(QTreeWidgetItem* item);
    void nextTopic();
    void previousTopic();
    void clicked(QTreeWidgetItem* item);
    void doubleClicked(QTreeWidgetItem* item);
    void returnPressed(QTreeWidgetItem* item);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    HelpContentsListItem* startItem() const;
    void conversionDone(int status);

    HelpData* data;
    HelpContentsList* contents;
    QToolBar* bar;
    bool selectionSignals = true;
    JobQueue* queue = nullptr;
    TextLogSink* log = nullptr;
    QStringList converting;  // the PDFs of the queued jobs, in order
    QString converter;
};
