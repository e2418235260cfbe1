// The help browser: showURL and the commands built on it (history, text size, context help, the
// external browser), the links clicked on pages, and the generated pages.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QUrl>

#include "core/qt/fileutil.h"
#include "ide/actions/actionlinks.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/helplinks.h"
#include "ide/app/appoption.h"
#include "ide/app/varnelwindow.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpsystem.h"
#include "ide/help/helpview.h"
#include "ide/help/pdfviewer.h"
#include "ide/frame/panes/tipoftheday.h"

namespace {


QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// A path or file URL as a local path; empty for anything else.
QString localPathOf(const QString& url)
{
    // A URL without a protocol counts as a path and comes back unchanged, fragment included. A
    // file URL loses its fragment in toLocalFile, so showHelpPage cuts the anchor off first and
    // adds it again after the conversion.
    const QString protocol = linkProtocol(url);
    if (protocol.isEmpty())
        return url;
    if (protocol == QLatin1String("file"))
        return QUrl(url).toLocalFile();
    return QString();
}

// The installed-packages page of a "dynamic://packages/..." URL.
void packagesPage(const QString& url, const QString& installationDirectory, QString& title, QString& text)
{
    const QUrl u(url);
    title = u.path();
    if (title.startsWith(QLatin1Char('/')))
        title.remove(0, 1);
    if (title.isEmpty())
        title = QStringLiteral("Installed Packages");
    QDomDocument doc;
    QFile file(installationDirectory + QStringLiteral("/packages/installed_packages.xml"));
    QString body;
    // A file that is absent, unreadable or not well-formed XML leaves body empty, and the page
    // then says that no packages are installed.
    if (file.open(QIODevice::ReadOnly) && doc.setContent(&file)) {
        QMap<QString, QString> rows;
        // The map goes from a heading to the table rows under it. QMap iterates in key order, so
        // the group with the key "ZZ" follows the names that begin with A to Y, and its key is
        // replaced by a readable heading.
        writePackageFileRows(doc.documentElement().firstChild(), rows, QString());
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            body += QStringLiteral("<h3>") + (it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files") : it.key().toHtmlEscaped()) +
                    QStringLiteral("</h3><table>") + it.value() + QStringLiteral("</table>");
    }
    if (body.isEmpty())
        body = QStringLiteral("<p>No support packages are installed.</p>");
    text = QStringLiteral("<html><body><h2>") + title.toHtmlEscaped() + QStringLiteral("</h2>") + body +
           QStringLiteral("</body></html>");
}

}  // namespace

// Creates the view on first use and returns the same one until it is closed. WA_DeleteOnClose
// destroys it then, so code that does not come through here tests helpView before using it.
HelpView* VarnelWindow::helpWindow()
{
    if (!helpView) {
        auto* view = new HelpView(this, "help-window");
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setWindowIcon(table->ShowWebBrowser->icon());
        view->setWindowTitle(QStringLiteral("Help"));
        view->setWindowIconText(QStringLiteral("Help"));
        helpView = view;
        addWindow(view);
        // Links clicked on a page go through the page check; every other caller is the IDE itself.
        connect(view, &HelpView::highlighted, this, &VarnelWindow::linkHighlighted);
        connect(view, &HelpView::linkClicked, this, [this](const QString& link) {
            // The link is classified here just for the page check; showURL classifies it again to
            // run it. The check judges the page by shownUrl and pageGenerated, so whatever puts
            // new content in the view must keep both in step with it.
            const LinkDispatch d = dispatchOfLink(link, installationDirectory());
            if (linkRunsCommands(d.kind) &&
                !pageMayFireCommands(LinkPage{shownUrl, pageGenerated}, installationDirectory() + QStringLiteral("/html"))) {
                statusMessage(WarningMessage, QStringLiteral("Links that run commands work only on the installed help pages: ") + link);
                return;
            }
            showURL(link);
        });
        connect(view, &HelpView::contextMenuRequested, this, &VarnelWindow::webBrowserContextMenuRequested);
        connect(view, &HelpView::message, this, [this](const QString& text) { statusMessage(PlainMessage, text); });
        connect(view, &QObject::destroyed, this, &VarnelWindow::helpWindowDestroyed);
        focusWindow(view);
    }
    return helpView.data();
}

// With the view gone no page is current. If the URLs stayed, showURL and showHelpPage would take a
// request for the last page as already met and open nothing. The back and forward lists are kept.
void VarnelWindow::helpWindowDestroyed()
{
    currentUrl.clear();
    shownUrl.clear();
}

void VarnelWindow::showURL(const QString& url)
{
    // Asking for the current page again does nothing, not even focus the window. The null test
    // lets a request through while no page is current, because a null QString compares equal to an
    // empty one.
    if (!currentUrl.isNull() && currentUrl == url)
        return;
    showURL(url, true, true);
}

// Carries out a link of any kind. A help page goes to showHelpPage, which updates currentUrl; the
// other kinds leave it alone. The history menu and combo box are refreshed afterwards in either
// case, from backUrls and currentUrl. Back and Forward call this overload directly because they
// have already set currentUrl, and the one-argument overload would return at once.
void VarnelWindow::showURL(const QString& url, bool addToHistory, bool showWindow)
{
    const LinkDispatch d = dispatchOfLink(url, installationDirectory());
    auto showSolutionWindows = [this] {
        // The windows are looked up by their registered names, and a name that finds no widget is
        // skipped.
        for (const char* name : {"ProjectWindow", "PropertiesWindow"})
            if (auto* w = qobject_cast<QWidget*>(GuiRegistry::find(QString::fromLatin1(name))))
                showToolWindow(w, true);
    };
    switch (d.kind) {
    case LinkKind::NewProject: newProject(); break;
    case LinkKind::OpenSolutionDialog: fileOpenSolutionClicked(); break;
    case LinkKind::OpenPath: openFile(Path(d.target), true, Edit::Editable); break;
    case LinkKind::Action: table->activateActionByName(d.target); break;
    case LinkKind::Project:
        loadSolution(d.target);
        showSolutionWindows();
        break;
    case LinkKind::External: externalBrowserShowURL(url); break;
    case LinkKind::HelpPage:
        showHelpPage(url, addToHistory);
        // showHelpPage may have passed the URL to the external browser without creating a view,
        // hence the test of helpView.
        if (showWindow && helpView)
            focusWindow(helpView);
        // Follows the "Opening document" text that showHelpPage emits, so that it does not stand
        // as the last message.
        Q_EMIT message(QString());
        break;
    case LinkKind::Solution:
        // The windows and the message wait for loadSolution to report success.
        if (loadSolution(d.target)) {
            showSolutionWindows();
            showMessage(QStringLiteral("Solution \"") + fileNameOf(d.target) + QStringLiteral("\" opened"));
        }
        break;
    case LinkKind::File:
        if (openFile(Path(d.target), true, Edit::Editable))
            showMessage(QStringLiteral("File \"") + fileNameOf(d.target) + QStringLiteral("\" opened"));
        break;
    case LinkKind::Nothing: break;
    }
    updateHistoryDisplay();
    if (addToHistory) {
        // Taking the old entry out before inserting at index 0 moves a page visited again to the
        // top instead of listing it twice.
        const int at = historyCombo->findText(currentUrl, Qt::MatchStartsWith);
        if (at >= 0)
            historyCombo->removeItem(at);
        if (!currentUrl.isEmpty())
            historyCombo->insertItem(0, currentUrl);
    }
    // Runs without addToHistory too, so that after Back or Forward the combo box selects the entry
    // of the page now shown.
    const int current = historyCombo->findText(currentUrl, Qt::MatchStartsWith);
    if (current >= 0)
        historyCombo->setCurrentIndex(current);
}

void VarnelWindow::showHelpPage(const QString& url, bool addToHistory)
{
    const QString protocol = linkProtocol(url);
    const bool dynamic = protocol == QLatin1String("dynamic");
    // A URL with some other protocol has no local path and goes to the external browser.
    // currentUrl, shownUrl and the history stay as they were, since the view still shows its old
    // page.
    if (!dynamic && localPathOf(url).isEmpty()) {
        externalBrowserShowURL(url);
        return;
    }
    // The anchor keeps its '#': "a.htm#top" splits into "a.htm" and "#top". The contents are
    // searched by document alone, while the view gets both parts.
    const int hash = url.indexOf(QLatin1Char('#'));
    const QString document = hash < 0 ? url : url.left(hash);
    const QString anchor = hash < 0 ? QString() : url.mid(hash);
    // The comparison is with shownUrl, not currentUrl: Back and Forward set currentUrl before the
    // page is loaded, so testing that would stop them here. A URL with an anchor goes on even when
    // it is the same, so the view is sent to the anchor again.
    if (url == shownUrl && anchor.isEmpty())
        return;
    Q_EMIT message(QStringLiteral("Opening document, please wait..."));
    HelpView* view = helpWindow();
    view->setWindowTitle(QStringLiteral("Help"));
    HelpContentsWidget* contents = help ? help->contentsWindow() : nullptr;
    // Sets the three contents commands for the page about to be shown. Next and previous topic
    // also need a contents window that reports such a topic; turning the commands off disables all
    // three.
    auto followContents = [this, contents](bool on) {
        table->HelpSyncContents->setEnabled(on);
        table->HelpNextTopic->setEnabled(on && contents && contents->hasNextTopic());
        table->HelpPrevTopic->setEnabled(on && contents && contents->hasPreviousTopic());
    };
    if (dynamic) {
        QString title, text;
        if (QUrl(url).host() == QLatin1String("packages"))
            packagesPage(url, installationDirectory(), title, text);
        followContents(true);
        view->setHelpText(text, title, url);
        // Recorded for the check of clicked links, which treats the page by its origin as well as
        // its URL. The other branch must reset it, or a page from disk would still count as
        // generated.
        pageGenerated = true;
    } else {
        const QString path = localPathOf(document);
        HelpContentsListItem* item = contents ? contents->itemForUrl(document) : nullptr;
        // An item without a title is handled as if the document were not in the contents: the
        // contents commands go off and the page is shown without a title.
        if (item && !item->title().isEmpty()) {
            followContents(true);
            view->showPage(localPathOf(contents->list()->resolvedUrl(item)) + anchor, item->title());
        } else {
            followContents(false);
            view->showPage(path + anchor, QString());
        }
        pageGenerated = false;
    }
    // A new visit pushes the old page on the front of backUrls and drops the forward list. After
    // visiting A, B and C, backUrls is B, A and currentUrl is C. Back and Forward pass false
    // because they move the entries themselves. While currentUrl is null there is no old page to
    // push.
    if (addToHistory && url != currentUrl) {
        if (!currentUrl.isNull())
            backUrls.prepend(currentUrl);
        forwardUrls.clear();
        table->WebBrowserForward->setEnabled(false);
        table->WebBrowserBack->setEnabled(!backUrls.isEmpty());
    }
    currentUrl = url;
    // Set together with currentUrl once the page is in the view. The two differ while Back or
    // Forward is under way, between its change of currentUrl and this line.
    shownUrl = url;
}

void VarnelWindow::updateHistoryDisplay()
{
    int shown = 0;
    for (int n = 1; n <= 20; ++n) {
        // Action WebBrowserLink1 shows backUrls at 0, the latest page left, and so on up to 20;
        // older entries are not shown. The action's text must be the plain URL, because
        // webBrowserHistory reads it back as the address to open.
        auto* link = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WebBrowserLink%1").arg(n)));
        if (!link)
            continue;
        if (n - 1 < backUrls.size()) {
            link->setText(backUrls.at(n - 1));
            link->setVisible(true);
            ++shown;
        } else {
            link->setVisible(false);
        }
    }
    // The placeholder entry appears when no link is shown, which includes the case that no link
    // action is registered.
    if (auto* none = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WebBrowserNoLinks"))))
        none->setVisible(shown == 0);
}

void VarnelWindow::showHelpURL(const QString& url, const QStringList& words)
{
    // A request for the current page ends here, before any search for the words.
    if (url == currentUrl)
        return;
    showWindow(helpWindow(), true);
    // The window has been brought up already, so showURL is told not to focus it again.
    showURL(url, true, false);
    if (!words.isEmpty() && helpView)
        helpView->findWords(words);
}

void VarnelWindow::linkHighlighted(const QString& url)
{
    statusMessage(PlainMessage, url);
    // Kept for webBrowserOpenExternal. An empty url makes that command open the current page
    // instead of a link.
    highlightedLink = url;
}

void VarnelWindow::webBrowserOpenExternal()
{
    if (highlightedLink.isEmpty()) {
        externalBrowserShowURL(currentUrl);
        return;
    }
    QString link = highlightedLink;
    // A relative link is resolved against the folder of the current page: on "/h/guide/a.htm" the
    // link "b.htm" becomes "/h/guide/b.htm". Links with a protocol and absolute paths pass
    // unchanged.
    if (linkProtocol(link).isEmpty() && QDir::isRelativePath(link))
        link = QFileInfo(localPathOf(currentUrl)).absolutePath() + QLatin1Char('/') + link;
    externalBrowserShowURL(link);
}

void VarnelWindow::webBrowserContextMenuRequested(const QPoint& globalPos)
{
    QMenu* menu = menuFromDefinition(QStringLiteral("WebBrowserContextMenu"), this);
    // exec returns when the menu has closed, so the menu can be deleted right after it.
    menu->exec(globalPos);
    delete menu;
}

void VarnelWindow::webBrowserBack()
{
    if (!backUrls.isEmpty()) {
        // The two lists work as stacks with opposite ends: backUrls has its newest entry first,
        // forwardUrls has it last. With C current and backUrls B, A, going back gives current B,
        // backUrls A and forwardUrls C. Going back again appends B, which is what Forward then
        // takes first.
        forwardUrls.append(currentUrl);
        currentUrl = backUrls.takeFirst();
    }
    showURL(currentUrl, false, true);
    table->WebBrowserForward->setEnabled(!forwardUrls.isEmpty());
    table->WebBrowserBack->setEnabled(!backUrls.isEmpty());
}

void VarnelWindow::webBrowserForward()
{
    if (!forwardUrls.isEmpty()) {
        // The mirror image of webBrowserBack. Taking from any other end of forwardUrls would
        // revisit the pages in the wrong order.
        backUrls.prepend(currentUrl);
        currentUrl = forwardUrls.takeLast();
        showURL(currentUrl, false, true);
    }
    table->WebBrowserForward->setEnabled(!forwardUrls.isEmpty());
    table->WebBrowserBack->setEnabled(!backUrls.isEmpty());
}

void VarnelWindow::webBrowserHome()
{
    // showURL returns early when the first page is already current, so the focus is set separately
    // below.
    if (help && help->contentsWindow())
        showURL(help->contentsWindow()->firstPageUrl());
    if (helpView)
        focusWindow(helpView);
}

void VarnelWindow::webBrowserHistory()
{
    // sender() is null unless a signal led here, and then nothing happens. The chosen page opens
    // as a new visit: the current page joins the back list and the forward list is dropped.
    if (auto* link = qobject_cast<VarnelAction*>(sender()))
        showURL(link->text());
}

void VarnelWindow::viewWebBrowser()
{
    if (!helpView)
        webBrowserHome();
    else
        focusWindow(helpView);
}

void VarnelWindow::helpSyncContents()
{
    if (help && help->contentsWindow())
        help->contentsWindow()->syncToUrl(currentUrl);
}

void VarnelWindow::helpReload()
{
    if (help)
        help->initialize();
    // Must follow initialize, so that the current page is looked up in the reloaded contents.
    helpSyncContents();
}

void VarnelWindow::setWebBrowserTextSize(int size)
{
    textSize = size;
    if (helpView)
        helpView->setHelpTextSize(size);
    VarnelAction* matching = nullptr;
    // Checks the menu entry that stands for the size. A size with no entry, such as 9, is still
    // applied but leaves the check marks as they were.
    switch (size) {
    case 6: matching = table->WebBrowserSmallestTextSize; break;
    case 7: matching = table->WebBrowserSmallerTextSize; break;
    case 8: matching = table->WebBrowserMediumTextSize; break;
    case 10: matching = table->WebBrowserLargerTextSize; break;
    case 12: matching = table->WebBrowserLargestTextSize; break;
    default: break;
    }
    if (matching)
        matching->setChecked(true);
}

void VarnelWindow::webBrowserIncreaseTextSize() { setWebBrowserTextSize(increasedTextSize(textSize)); }
void VarnelWindow::webBrowserDecreaseTextSize() { setWebBrowserTextSize(decreasedTextSize(textSize)); }

void VarnelWindow::showPDFPage(const QString& file, int page)
{
    PDFViewer* viewer = pdfViewerFor(file);
    viewer->setCurrentPage(page);
    focusWindow(viewer);
}

void VarnelWindow::showPDFDest(const QString& file, const QString& destination)
{
    PDFViewer* viewer = pdfViewerFor(file);
    viewer->setNamedDest(destination);
    focusWindow(viewer);
}

// Looks from the focused widget upwards for one with a slot help() and lets it answer. A widget
// class can thus give its own help just by declaring the slot; without one, the page for the
// focused widget is shown.
void VarnelWindow::helpHelpClicked()
{
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* helper = focusChainWith("help()", focus)) {
        QMetaObject::invokeMethod(helper, "help", Qt::DirectConnection);
        return;
    }
    showHelpURL(contextHelpPage(focus), {});
}

// Pages are looked for in the folder of the guide's first page. The anchor is cut off for the file
// test but returned with the URL when the file exists.
QString VarnelWindow::contextHelpPage(const QWidget* widget) const
{
    const QString home = help && help->contentsWindow() ? help->contentsWindow()->firstPageUrl() : QString();
    const QString base = QFileInfo(localPathOf(home)).absolutePath();
    const QString url = contextHelpUrl(widget, base);
    const int hash = url.indexOf(QLatin1Char('#'));
    const QFileInfo page(hash < 0 ? url : url.left(hash));
    if (page.isFile())
        return url;
    // A window the guide gives no page of has its section on the guide's page of the windows.
    const QString topic = page.absoluteFilePath() == QDir(base).absolutePath() ? QString() : page.completeBaseName();
    // A missing "projectwindow.htm" leads to "ide_windows.htm#projectwindow". If the URL named
    // just the folder, the topic is empty and the page opens at its top.
    return base + QStringLiteral("/ide_windows.htm") + (topic.isEmpty() ? QString() : QLatin1Char('#') + topic);
}

void VarnelWindow::helpOnWord(const QWidget* editor, const QString& word)
{
    // A word the index lacks, or no word at all, leaves the guide's page of the editor.
    if (!help || !help->showHelpOnKeyword(word))
        showHelpURL(contextHelpPage(editor), {});
}

QWidget* VarnelWindow::focusChainWith(const char* slot, QWidget* focus) const
{
    // The meta-object stores signatures in normalized form, so the text is normalized before the
    // lookup. The search starts at the focused widget itself, so the nearest match wins, and a
    // signal or plain invokable method of that name is passed over. A null focus gives null.
    const QByteArray signature = QMetaObject::normalizedSignature(slot);
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        const int index = w->metaObject()->indexOfMethod(signature.constData());
        if (index >= 0 && w->metaObject()->method(index).methodType() == QMetaMethod::Slot)
            return w;
    }
    return nullptr;
}

void VarnelWindow::externalBrowserShowURL(const QString& url)
{
    const QString browser = option(OptionId::externalWebBrowser)->valueText();
    const QString how = QStringLiteral(
        "<p>You can select the external web browser command line as <b>External Web Browser</b> on the "
        "<b>Environment | Behavior</b> page of <b>Tools | Options</b>.</p>");
    if (browser.trimmed().isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("<p>No external web browser command line specified.</p>") + how);
        return;
    }
    // A plain path is a local file: the browser gets it as a file URL.
    const QString shown = linkProtocol(url).isEmpty() ? QUrl::fromLocalFile(QFileInfo(url).absoluteFilePath()).toString() : url;
    if (!openWebBrowser(browser, shown))
        QMessageBox::warning(this, QStringLiteral("Warning"), QStringLiteral("<p>Cannot start external web browser.</p>") + how);
}

void VarnelWindow::sendMail(const QString& to, const QString& subject, const QString& body)
{
    openMailTo(to, subject, body);
}

void VarnelWindow::previewText(const QString& html)
{
    // Preview text has no URL. Clearing both strings lets a later request load its page even if it
    // was the one shown before, and null rather than a URL in currentUrl keeps the preview off the
    // back list.
    currentUrl.clear();
    shownUrl.clear();
    HelpView* view = helpWindow();
    view->setWindowTitle(QStringLiteral("Preview"));
    view->setHelpText(html, QString(), QString());
    // Links in the preview are thus not judged as links on a page the IDE generated.
    pageGenerated = false;
}

HelpView* VarnelWindow::existingHelpWindow() const { return helpView.data(); }

void VarnelWindow::helpAboutClicked()
{
    AboutDialog about(this);
    about.exec();
}
