#include "ide/help/helpcontentswidget.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/qt/jobqueue.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/core/helppdf.h"
#include "ide/help/helpcommands.h"
#include "ide/help/helphost.h"
#include "ide/help/helpicons.h"
#include "ide/help/helpsearchwindow.h"

namespace {


bool isWebOrFile(const QString& url)
{
    return url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || url.startsWith(u'/');
}

}  // namespace

HelpContentsListItem::HelpContentsListItem(QTreeWidget* list, HelpTopic* topic)
    : VarnelListViewItem(list, list->topLevelItemCount() ? list->topLevelItem(list->topLevelItemCount() - 1) : nullptr),
      t(topic)
{
    fill();
}

HelpContentsListItem::HelpContentsListItem(QTreeWidgetItem* parent, HelpTopic* topic)
    : VarnelListViewItem(parent, parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr), t(topic)
{
    fill();
}

void HelpContentsListItem::fill()
{
    setText(0, t->title);
    setText(1, t->url);
    setText(3, t->isPdf() ? t->pdfFile : t->ctags);
    setText(4, t->pdfPage);
    setText(5, t->pdfDest);
}

QVariant HelpContentsListItem::data(int column, int role) const
{
    if (role != Qt::DecorationRole || column != 0)
        return VarnelListViewItem::data(column, role);
    const QTreeWidget* list = treeWidget();
    const bool showsPage = t->isPdf() ? !t->pdfPage.isEmpty() || !t->pdfDest.isEmpty() : !t->url.isEmpty();
    const bool firstTop = list && list->topLevelItemCount() && list->topLevelItem(0) == this;
    if (childCount() == 0 && !firstTop)
        return t->external ? helpicons::pageWithGlobe() : helpicons::page();
    return helpicons::book(isExpanded(), showsPage);
}

HelpContentsList::HelpContentsList(HelpContentsWidget* window, HelpData* data)
    : HelpListView(window, "help-contents-list"), window(window), data(data)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Title")});
    header()->hide();
    setSorting(-1);
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &HelpContentsList::contextMenuRequested, this, &HelpContentsList::showContextMenu);
    // Icons show the open state of books.
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* i) { i->setData(0, Qt::UserRole, 1); });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* i) { i->setData(0, Qt::UserRole, 0); });
}

HelpTopic* HelpContentsList::topicOf(QTreeWidgetItem* item)
{
    auto* c = dynamic_cast<HelpContentsListItem*>(item);
    return c ? c->topic() : nullptr;
}

QString HelpContentsList::resolvedUrl(QTreeWidgetItem* item) const
{
    HelpTopic* t = topicOf(item);
    return t ? data->tree.resolvedUrl(t) : QString();
}

HelpContentsListItem* HelpContentsList::selectedContentsItem() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? nullptr : dynamic_cast<HelpContentsListItem*>(sel.first());
}

void HelpContentsList::add(QTreeWidgetItem* parent, HelpTopic* topic)
{
    auto* item = parent ? new HelpContentsListItem(parent, topic) : new HelpContentsListItem(this, topic);
    items.insert(topic, item);
    for (const auto& c : topic->children)
        add(item, c.get());
    if (!parent)
        item->setExpanded(true);
}

void HelpContentsList::clearContents()
{
    clearSelection();
    clear();
    items.clear();
}

void HelpContentsList::rebuild()
{
    clearContents();
    for (const auto& t : data->tree.topLevel())
        add(nullptr, t.get());
}

void HelpContentsList::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    HelpTopic* t = topicOf(item);
    const QString url = item ? resolvedUrl(item) : QString();
    // Pages are shown (web pages in the external browser); headings and PDF entries open or close.
    if (t && !t->isPdf() && !url.isEmpty() && isWebOrFile(url)) {
        emit doubleClicked(item);
        return;
    }
    HelpListView::mouseDoubleClickEvent(e);
}

void HelpContentsList::contextMenuEvent(QContextMenuEvent* e)
{
    const QPoint pos = e->reason() == QContextMenuEvent::Mouse ? e->pos() : visualItemRect(currentItem()).center();
    emit contextMenuRequested(itemAt(pos), viewport()->mapToGlobal(pos), 0);
}

void HelpContentsList::showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos, int)
{
    guarded("HelpContentsList::showContextMenu", [&] {
        VarnelPopupMenu menu(this);
        if (item) {
            for (ActionId id : {ActionId::ViewExpandAll, ActionId::ViewCollapseAll})
                if (QAction* a = helpCommand(id))
                    menu.addAction(a);
            HelpTopic* t = topicOf(item);
            const QString url = resolvedUrl(item);
            if (t && !t->isPdf() && !url.isEmpty()) {
                if (isWebOrFile(url)) {
                    menu.insertSeparator();
                    menu.addAction(QStringLiteral("&Open With External Browser"), this,
                                   &HelpContentsList::openWithExternalBrowser);
                }
                if (VarnelAction* fav = helpCommand(ActionId::AddToFavorites)) {
                    menu.insertSeparator();
                    // The command adds this list's topic until another window takes it over.
                    disconnect(fav, &VarnelAction::activated, nullptr, nullptr);
                    connect(fav, &VarnelAction::activated, this, &HelpContentsList::addToFavorites);
                    menu.addAction(fav);
                }
                menu.insertSeparator();
                menu.addAction(QStringLiteral("&Print Topic"), this, &HelpContentsList::print);
            }
            if (t && t->isPdf() && !item->parent()) {
                menu.insertSeparator();
                QAction* remove = menu.addAction(QStringLiteral("&Remove"), this, &HelpContentsList::remove);
                if (QAction* del = helpCommand(ActionId::EditDelete))
                    remove->setIcon(del->icon());
            }
        } else {
            menu.addAction(QIcon(helpicons::pdfDocument()), QStringLiteral("&Import PDFs"), this,
                           &HelpContentsList::importPDFs);
        }
        menu.exec(globalPos);
    });
}

void HelpContentsList::addToFavorites()
{
    HelpContentsListItem* item = selectedContentsItem();
    if (!item || item->topic()->isPdf())
        return;
    const QString url = resolvedUrl(item);
    if (!url.isEmpty())
        if (HelpHost* host = helpHost())
            host->addFavorite(item->title(), url);
}

void HelpContentsList::openWithExternalBrowser()
{
    HelpContentsListItem* item = selectedContentsItem();
    if (item && !item->topic()->isPdf())
        if (HelpHost* host = helpHost())
            host->externalBrowserShowURL(resolvedUrl(item));
}

void HelpContentsList::importPDFs()
{
    guarded("HelpContentsList::importPDFs", [&] {
        QFileDialog dialog(this, QStringLiteral("Import PDFs"), QString(), QStringLiteral("*.pdf"));
        dialog.setObjectName(QStringLiteral("import"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            window->importPDFFiles(dialog.selectedFiles());
    });
}

void HelpContentsList::remove()
{
    QTreeWidgetItem* item = currentItem();
    if (!selectedItems().isEmpty())
        item = selectedItems().first();
    HelpTopic* t = topicOf(item);
    if (!t || item->parent())
        return;
    const QString converted = data->pdfFiles.value(t);
    if (!converted.isEmpty()) {
        if (EnvironmentSettings* s = EnvironmentSettings::instance()) {
            QStringList files = s->helpSystemFilesList()->stringListValue();
            files.removeAll(QFileInfo(converted).fileName());
            s->helpSystemFilesList()->setValue(files);
        }
    }
    std::vector<const HelpTopic*> gone{t};
    while (!gone.empty()) {
        const HelpTopic* g = gone.back();
        gone.pop_back();
        items.remove(g);
        for (const auto& c : g->children)
            gone.push_back(c.get());
    }
    delete item;
    data->removePdf(t);
}

HelpContentsWidget::HelpContentsWidget(QWidget* parent, HelpData* data) : QWidget(parent), data(data)
{
    setObjectName(QStringLiteral("$ide_help_window"));
    setAcceptDrops(true);
    contents = new HelpContentsList(this, data);
    bar = new QToolBar(QStringLiteral("Toolbar"), this);
    bar->setObjectName(QStringLiteral("tool-bar"));
    bar->setMovable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    // ActionId::Count stands for a separator.
    const ActionId tools[] = {ActionId::HelpIndex,     ActionId::HelpSearch,      ActionId::Count,
                              ActionId::HelpNextTopic, ActionId::HelpPrevTopic,   ActionId::Count,
                              ActionId::ViewExpandAll, ActionId::ViewCollapseAll, ActionId::Count,
                              ActionId::FilePrint};
    for (ActionId id : tools) {
        if (id == ActionId::Count)
            bar->addSeparator();
        else if (QAction* a = helpCommand(id))
            bar->addAction(a);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(bar, 0);
    column->addWidget(contents, 100);
    setFocusProxy(contents);
    bar->setFocusProxy(contents);

    connect(contents, &HelpContentsList::clicked, this, &HelpContentsWidget::clicked);
    connect(contents, &HelpContentsList::doubleClicked, this, &HelpContentsWidget::doubleClicked);
    connect(contents, &HelpContentsList::returnPressed, this, &HelpContentsWidget::returnPressed);
}

void HelpContentsWidget::selectContentsItem(QTreeWidgetItem* item)
{
    HelpTopic* t = HelpContentsList::topicOf(item);
    if (!selectionSignals || !t)
        return;
    selectionSignals = false;
    if (t->isPdf()) {
        if (!t->pdfFile.isEmpty()) {
            if (!t->pdfPage.isEmpty())
                emit pdfPageSelected(t->pdfFile, t->pdfPage.toInt());
            else if (!t->pdfDest.isEmpty())
                emit pdfDestSelected(t->pdfFile, t->pdfDest);
            else if (!item->parent())
                emit pdfPageSelected(t->pdfFile, 1);
        }
    } else {
        const QString url = data->tree.resolvedUrl(t);
        if (!url.isEmpty())
            emit pageSelected(url, QStringList());
    }
    selectionSignals = true;
}

void HelpContentsWidget::clicked(QTreeWidgetItem* item)
{
    HelpTopic* t = HelpContentsList::topicOf(item);
    if (t && !t->external)
        selectContentsItem(item);
}

void HelpContentsWidget::returnPressed(QTreeWidgetItem* item) { selectContentsItem(item); }

void HelpContentsWidget::doubleClicked(QTreeWidgetItem* item)
{
    HelpTopic* t = HelpContentsList::topicOf(item);
    if (!t || t->isPdf())
        return;
    const QString url = data->tree.resolvedUrl(t);
    if (url.isEmpty() || !isWebOrFile(url))
        return;
    // Pages of the help set open in the help view; only a topic on the web goes to the browser.
    if (!t->external)
        selectContentsItem(item);
    else if (HelpHost* host = helpHost())
        host->externalBrowserShowURL(url);
}

void HelpContentsWidget::select(QTreeWidgetItem* item)
{
    if (!item)
        return;
    contents->showRow(item);
    selectContentsItem(item);
}

void HelpContentsWidget::setTopic(QTreeWidgetItem* item)
{
    if (!item)
        return;
    contents->showRow(item);
    HelpTopic* t = HelpContentsList::topicOf(item);
    if (t && !t->external)
        selectContentsItem(item);
}

HelpContentsListItem* HelpContentsWidget::startItem() const
{
    QTreeWidgetItem* item = contents->selectedItems().isEmpty() ? contents->currentItem() : contents->selectedItems().first();
    return dynamic_cast<HelpContentsListItem*>(item);
}

HelpContentsListItem* HelpContentsWidget::nextTopicItem() const
{
    HelpContentsListItem* from = startItem();
    return from ? contents->itemFor(data->tree.nextTopic(from->topic())) : nullptr;
}

HelpContentsListItem* HelpContentsWidget::previousTopicItem() const
{
    HelpContentsListItem* from = startItem();
    return from ? contents->itemFor(data->tree.previousTopic(from->topic())) : nullptr;
}

void HelpContentsWidget::nextTopic() { setTopic(nextTopicItem()); }
void HelpContentsWidget::previousTopic() { setTopic(previousTopicItem()); }

QString HelpContentsWidget::firstPageUrl() const { return data->tree.firstPageUrl(); }

HelpContentsListItem* HelpContentsWidget::itemForUrl(const QString& url) const
{
    return contents->itemFor(data->tree.findByUrl(url));
}

HelpContentsListItem* HelpContentsWidget::syncToUrl(const QString& url)
{
    HelpContentsListItem* item = itemForUrl(resolveHelpUrl(url, data->tree.htmlDirectory()));
    selectionSignals = false;
    setTopic(item);
    selectionSignals = true;
    return item;
}

QStringList HelpContentsWidget::topicPath(QTreeWidgetItem* item) const
{
    QStringList path;
    for (QTreeWidgetItem* i = item; i; i = i->parent()) {
        HelpTopic* t = HelpContentsList::topicOf(i);
        path.prepend(t && !t->isPdf() ? data->tree.resolvedUrl(t) : i->text(1));
        path.prepend(i->text(0));
    }
    return path;
}

void HelpContentsWidget::onSearch(const QStringList& words, HelpSearchList* results)
{
    results->clear();
    for (const QString& w : words) {
        const qsizetype row = data->index.find(w.toLower());
        if (row >= 0)
            results->addKeywordTopics(data, row);
    }
    results->showResults();
}

QString HelpContentsWidget::converterProgram() const
{
    return converter.isEmpty() ? data->locations().installationDirectory + QStringLiteral("/bin/pdftoxml") : converter;
}

void HelpContentsWidget::importPDFFiles(const QStringList& paths)
{
    HelpHost* host = helpHost();
    if (!queue) {
        log = host ? host->outputPane(QStringLiteral("&PDF Conversion")) : nullptr;
        queue = new JobQueue(this, log, false);
        connect(queue, &JobQueue::jobDone, this, &HelpContentsWidget::conversionDone);
        connect(queue, &JobQueue::allJobsDone, this, &HelpContentsWidget::conversionsDone);
    }
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    QStringList files = settings ? settings->helpSystemFilesList()->stringListValue() : QStringList();
    QDir().mkpath(data->locations().outlineDirectory);
    for (const QString& path : paths) {
        if (!path.toLower().endsWith(QLatin1String(".pdf")))
            continue;
        const QFileInfo pdf(path);
        const QString converted = chooseConvertedFile(data->locations(), path);
        QJob job;
        job.description = QStringLiteral("Convert ") + pdf.fileName();
        job.workingDirectory = pdf.absolutePath();
        job.arguments = {converterProgram(), path, QStringLiteral("-o"), converted};
        queue->append(job);
        converting.append(pdf.fileName());
        files.append(QFileInfo(converted).fileName());
    }
    if (settings)
        settings->helpSystemFilesList()->setValue(files);
    queue->start();
}

void HelpContentsWidget::conversionDone(int status)
{
    const QString pdf = converting.isEmpty() ? QString() : converting.takeFirst();
    if (status != 0 && log)
        log->appendLine(QStringLiteral("Conversion of %1 failed (exit status %2): no contents were added for it.\n")
                            .arg(pdf)
                            .arg(status));
}

void HelpContentsWidget::loadPDFContents(const QString& convertedFile) { data->loadPdfContents(convertedFile); }

namespace {

QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile())
            files << u.toLocalFile();
    return files;
}

}  // namespace

void HelpContentsWidget::dragEnterEvent(QDragEnterEvent* e)
{
    e->acceptProposedAction();
    HelpHost* host = helpHost();
    if (!host)
        return;
    const QStringList files = localFiles(e->mimeData());
    bool pdf = false;
    for (const QString& f : files)
        pdf = pdf || f.toLower().endsWith(QLatin1String(".pdf"));
    if (pdf)
        host->statusMessage(QStringLiteral("Integrate PDF file into help system."));
    else
        host->clearStatus();
}

void HelpContentsWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    if (HelpHost* host = helpHost())
        host->clearStatus();
}

void HelpContentsWidget::dropEvent(QDropEvent* e)
{
    guarded("HelpContentsWidget::dropEvent", [&] {
        const QStringList files = localFiles(e->mimeData());
        if (e->mimeData() && e->mimeData()->hasUrls() && !files.isEmpty())
            importPDFFiles(files);
        e->acceptProposedAction();
    });
}
