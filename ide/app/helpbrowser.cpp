/*
 * Opens links for the IDE: help pages in one reusable view, and projects, files, commands and web
 * addresses through the main window or an external browser. showURL() classifies an address with
 * dispatchOfLink(), and showHelpPage() loads help pages; links clicked in the view pass through
 * clickedLink() first. Three fields have to agree: current is the position in the history, loaded
 * the address last put into the view, and generated whether that was a dynamic page. backUrls
 * keeps its newest entry first, forwardUrls its next entry last. PDF files get viewers of their
 * own, looked up by file name.
 */
#include "ide/app/helpbrowser.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include "core/qt/fileutil.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actionlinks.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/helplinks.h"
#include "ide/app/varnelwindow.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpsystem.h"
#include "ide/help/helpview.h"
#include "ide/help/pdfviewer.h"

namespace {

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// A path or file URL as a local path; empty for anything else.
QString localPathOf(const QString& url)
{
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
    if (file.open(QIODevice::ReadOnly) && doc.setContent(&file)) {
        QMap<QString, QString> rows;
        writePackageFileRows(doc.documentElement().firstChild(), rows, QString());
        // QMap iterates in key order, which fixes the order of the sections. Keys are escaped as
        // plain text, but the values are inserted as they are and so have to be finished table
        // rows.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            body += QStringLiteral("<h3>") +
                    (it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files") : it.key().toHtmlEscaped()) +
                    QStringLiteral("</h3><table>") + it.value() + QStringLiteral("</table>");
    }
    // Covers three cases at once: the file can't be opened, it is not well-formed, or it yields no
    // rows.
    if (body.isEmpty())
        body = QStringLiteral("<p>No support packages are installed.</p>");
    text = QStringLiteral("<html><body><h2>") + title.toHtmlEscaped() + QStringLiteral("</h2>") + body +
           QStringLiteral("</body></html>");
}

}  // namespace

// The main window is the QObject parent and so owns the browser.
HelpBrowser::HelpBrowser(VarnelWindow* window) : QObject(window), main(window)
{
    setObjectName(QStringLiteral("help-browser"));
}

// Creates the view on first use and again after it was closed. WA_DeleteOnClose destroys the page
// on closing, which empties view, so callers should ask again rather than keep the pointer.
HelpView* HelpBrowser::window()
{
    if (!view) {
        auto* page = new HelpView(main, "help-window");
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->setWindowIcon(main->commands()->ShowWebBrowser->icon());
        page->setWindowTitle(QStringLiteral("Help"));
        page->setWindowIconText(QStringLiteral("Help"));
        view = page;
        main->addWindow(page);
        // Links clicked on a page go through the page check; every other caller is the IDE itself.
        connect(page, &HelpView::highlighted, this, &HelpBrowser::linkHighlighted);
        connect(page, &HelpView::linkClicked, this, &HelpBrowser::clickedLink);
        connect(page, &HelpView::contextMenuRequested, this, &HelpBrowser::contextMenu);
        connect(page, &HelpView::message, this,
                [this](const QString& text) { main->statusMessage(MainWindowServices::PlainMessage, text); });
        // Without this, current would still name the old page after closing, and showURL() would
        // return early instead of opening it in a new window.
        connect(page, &QObject::destroyed, this, &HelpBrowser::windowClosed);
        main->focusWindow(page);
    }
    return view.data();
}

// Null when no help window is open; unlike window(), it doesn't create one.
HelpView* HelpBrowser::existingWindow() const { return view.data(); }

// Decides by the page now in the view, described by loaded and generated, whether a link on it may
// run commands. showURL() itself makes no such check, so links from page content have to enter
// here and not there.
void HelpBrowser::clickedLink(const QString& link)
{
    const QString installation = main->installationDirectory();
    const LinkDispatch d = dispatchOfLink(link, installation);
    if (linkRunsCommands(d.kind) &&
        !pageMayFireCommands(LinkPage{loaded, generated}, installation + QStringLiteral("/html"))) {
        main->statusMessage(MainWindowServices::WarningMessage,
                            QStringLiteral("Links that run commands work only on the installed help pages: ") + link);
        return;
    }
    showURL(link);
}

void HelpBrowser::windowClosed()
{
    current.clear();
    loaded.clear();
}

void HelpBrowser::showURL(const QString& url)
{
    // A null current means that nothing is shown. The isNull() test is needed because a null and
    // an empty QString compare equal, so an empty address would otherwise count as already shown.
    if (!current.isNull() && current == url)
        return;
    showURL(url, true, true);
}

// Runs the link and then refreshes the history controls. Of the cases, only HelpPage changes
// current, so after a command or a file link the history still stands at the page that was open
// before.
void HelpBrowser::showURL(const QString& url, bool addToHistory, bool showWindow)
{
    const LinkDispatch d = dispatchOfLink(url, main->installationDirectory());
    auto showSolutionWindows = [this] {
        for (const char* name : {"ProjectWindow", "PropertiesWindow"})
            if (auto* w = qobject_cast<QWidget*>(GuiRegistry::find(QString::fromLatin1(name))))
                main->showToolWindow(w, true);
    };
    switch (d.kind) {
    case LinkKind::NewProject: main->newProject(); break;
    case LinkKind::OpenSolutionDialog: main->fileOpenSolutionClicked(); break;
    case LinkKind::OpenPath: main->openFile(Path(d.target), true, Edit::Editable); break;
    case LinkKind::Action: main->commands()->activateActionByName(d.target); break;
    case LinkKind::Project:
        main->loadSolution(d.target);
        showSolutionWindows();
        break;
    case LinkKind::External: showExternal(url); break;
    case LinkKind::HelpPage:
        showHelpPage(url, addToHistory);
        // view can still be null here, because showHelpPage() passes addresses that are not local
        // on to the external browser without creating a window.
        if (showWindow && view)
            main->focusWindow(view);
        // The empty text replaces the "please wait" message that showHelpPage() sends before
        // loading.
        Q_EMIT message(QString());
        break;
    case LinkKind::Solution:
        if (main->loadSolution(d.target)) {
            showSolutionWindows();
            main->showMessage(QStringLiteral("Solution \"") + fileNameOf(d.target) + QStringLiteral("\" opened"));
        }
        break;
    case LinkKind::File:
        if (main->openFile(Path(d.target), true, Edit::Editable))
            main->showMessage(QStringLiteral("File \"") + fileNameOf(d.target) + QStringLiteral("\" opened"));
        break;
    case LinkKind::Nothing: break;
    }
    updateHistoryDisplay();
    // back() and forward() pass false: they move within the history, so the combo box keeps its
    // order and only its selection changes.
    if (addToHistory) {
        const int at = historyCombo->findText(current, Qt::MatchStartsWith);
        if (at >= 0)
            historyCombo->removeItem(at);
        if (!current.isEmpty())
            historyCombo->insertItem(0, current);
    }
    const int at = historyCombo->findText(current, Qt::MatchStartsWith);
    if (at >= 0)
        historyCombo->setCurrentIndex(at);
}

// Loads a local or dynamic page and records the step. The comparison is with loaded and not with
// current, because back() and forward() set current to their target before they get here; testing
// current would skip the load.
void HelpBrowser::showHelpPage(const QString& url, bool addToHistory)
{
    const QString protocol = linkProtocol(url);
    const bool dynamic = protocol == QLatin1String("dynamic");
    // Returns before window() is called, so a web address neither opens an empty help window nor
    // enters the back list.
    if (!dynamic && localPathOf(url).isEmpty()) {
        showExternal(url);
        return;
    }
    const int hash = url.indexOf(QLatin1Char('#'));
    const QString document = hash < 0 ? url : url.left(hash);
    // The anchor keeps its '#', so it can be appended to a path directly: "a.htm#top" splits into
    // "a.htm" and "#top".
    const QString anchor = hash < 0 ? QString() : url.mid(hash);
    // With an anchor the page is shown again even if the address is unchanged, so that the view
    // can return to that section after scrolling.
    if (url == loaded && anchor.isEmpty())
        return;
    Q_EMIT message(QStringLiteral("Opening document, please wait..."));
    HelpView* page = window();
    page->setWindowTitle(QStringLiteral("Help"));
    HelpContentsWidget* contents = help ? help->contentsWindow() : nullptr;
    Actions* table = main->commands();
    // Next and previous need an entry in the contents to start from, so they are off for a page
    // the contents doesn't list, and also when there is no contents window.
    auto followContents = [table, contents](bool on) {
        table->HelpSyncContents->setEnabled(on);
        table->HelpNextTopic->setEnabled(on && contents && contents->hasNextTopic());
        table->HelpPrevTopic->setEnabled(on && contents && contents->hasPreviousTopic());
    };
    if (dynamic) {
        // A dynamic host other than "packages" leaves both strings empty.
        QString title, text;
        if (QUrl(url).host() == QLatin1String("packages"))
            packagesPage(url, main->installationDirectory(), title, text);
        followContents(true);
        page->setHelpText(text, title, url);
        generated = true;
    } else {
        const QString path = localPathOf(document);
        // Looked up without the anchor, so a link to a section still finds the entry of its page.
        // The entry then supplies the title and the resolved path, and the anchor is added back to
        // that.
        HelpContentsListItem* item = contents ? contents->itemForUrl(document) : nullptr;
        if (item && !item->title().isEmpty()) {
            followContents(true);
            page->showPage(localPathOf(contents->list()->resolvedUrl(item)) + anchor, item->title());
        } else {
            followContents(false);
            page->showPage(path + anchor, QString());
        }
        generated = false;
    }
    // A new visit puts the old page at the front of the back list and drops the forward list,
    // since that branch no longer follows from here. From A to B the back list becomes [A]. With
    // nothing shown before there is no step to record.
    if (addToHistory && url != current) {
        if (!current.isNull())
            backUrls.prepend(current);
        forwardUrls.clear();
        enableHistoryCommands();
    }
    // Set last, because the history step above still needs the previous value of current.
    current = url;
    loaded = url;
}

// Fills the registered actions WebBrowserLink1 to WebBrowserLink20 from the back list, newest
// first. With two entries, links 1 and 2 show them and the rest are hidden. Numbers without a
// registered action are skipped and not counted, so the "no links" entry appears when no link is
// visible.
void HelpBrowser::updateHistoryDisplay()
{
    int listed = 0;
    for (int n = 1; n <= 20; ++n) {
        auto* link = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WebBrowserLink%1").arg(n)));
        if (!link)
            continue;
        if (n - 1 < backUrls.size()) {
            link->setText(backUrls.at(n - 1));
            link->setVisible(true);
            ++listed;
        } else {
            link->setVisible(false);
        }
    }
    if (auto* none = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WebBrowserNoLinks"))))
        none->setVisible(listed == 0);
}

void HelpBrowser::showHelpURL(const QString& url, const QStringList& words)
{
    if (url == current)
        return;
    main->showWindow(window(), true);
    // The window was already brought up above, so showURL() is told not to focus it. The word
    // search comes after, since it works on the loaded page.
    showURL(url, true, false);
    if (!words.isEmpty() && view)
        view->findWords(words);
}

// The action's text is used as the address, so updateHistoryDisplay() must put the full URL there
// and not a shortened or prettier label. The jump counts as a new visit and clears the forward
// list, unlike back().
void HelpBrowser::showHistoryEntry(QObject* entry)
{
    if (auto* link = qobject_cast<QAction*>(entry))
        showURL(link->text());
}

void HelpBrowser::linkHighlighted(const QString& url)
{
    main->statusMessage(MainWindowServices::PlainMessage, url);
    // Remembered for openExternal(), which falls back to the current page when this is empty.
    highlighted = url;
}

void HelpBrowser::openExternal()
{
    if (highlighted.isEmpty()) {
        showExternal(current);
        return;
    }
    QString link = highlighted;
    // A relative link has to be resolved against the folder of the current page: on "/h/a.htm" the
    // link "b.htm" becomes "/h/b.htm". Otherwise it would be taken relative to the working
    // directory.
    if (linkProtocol(link).isEmpty() && QDir::isRelativePath(link))
        link = QFileInfo(localPathOf(current)).absolutePath() + QLatin1Char('/') + link;
    showExternal(link);
}

void HelpBrowser::contextMenu(const QPoint& globalPos)
{
    // Built anew for each request and deleted here; exec() blocks until the menu closes, so the
    // delete comes after the choice was made.
    QMenu* menu = main->menuFromDefinition(QStringLiteral("WebBrowserContextMenu"), main);
    menu->exec(globalPos);
    delete menu;
}

void HelpBrowser::enableHistoryCommands()
{
    main->commands()->WebBrowserForward->setEnabled(!forwardUrls.isEmpty());
    main->commands()->WebBrowserBack->setEnabled(!backUrls.isEmpty());
}

// Steps between the two lists, which meet at current. At C with back [B, A], one call gives
// current B, back [A] and forward [C]; a second gives current A and forward [C, B], so forward()
// takes from the end to reach B again. The false argument keeps showHelpPage() from recording the
// step and clearing the forward list.
void HelpBrowser::back()
{
    if (!backUrls.isEmpty()) {
        forwardUrls.append(current);
        current = backUrls.takeFirst();
    }
    showURL(current, false, true);
    // Needed here because showHelpPage() updates the commands only for recorded visits.
    enableHistoryCommands();
}

void HelpBrowser::forward()
{
    if (!forwardUrls.isEmpty()) {
        backUrls.prepend(current);
        current = forwardUrls.takeLast();
        showURL(current, false, true);
    }
    enableHistoryCommands();
}

void HelpBrowser::home()
{
    if (help && help->contentsWindow())
        showURL(help->contentsWindow()->firstPageUrl());
    // showURL() returns early when the first page is already current, so the window is brought to
    // the front separately.
    if (view)
        main->focusWindow(view);
}

void HelpBrowser::focusWindow()
{
    if (!view)
        home();
    else
        main->focusWindow(view);
}

void HelpBrowser::syncContents()
{
    if (help && help->contentsWindow())
        help->contentsWindow()->syncToUrl(current);
}

void HelpBrowser::reload()
{
    if (help)
        help->initialize();
    // Comes after initialize(), so that the selection is made in the contents as that call leaves
    // it.
    syncContents();
}

void HelpBrowser::setTextSize(int points)
{
    size = points;
    if (view)
        view->setHelpTextSize(points);
    Actions* table = main->commands();
    VarnelAction* matching = nullptr;
    // Five sizes have a menu entry to check. Any other, such as 9, is still applied to an open
    // view but leaves the checked entry as it was.
    switch (points) {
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

void HelpBrowser::increaseTextSize() { setTextSize(increasedTextSize(size)); }
void HelpBrowser::decreaseTextSize() { setTextSize(decreasedTextSize(size)); }

// Reuses the open viewer of the same file. The names are compared as plain strings, so two
// spellings of one path count as two files. findChildren() searches all levels below the main
// window, so a viewer is also found when it sits inside another container.
PDFViewer* HelpBrowser::pdfViewerFor(const QString& file)
{
    for (PDFViewer* viewer : main->findChildren<PDFViewer*>())
        if (viewer->fileName() == file)
            return viewer;
    auto* viewer = new PDFViewer(main);
    // A closed viewer is destroyed and so drops out of the search above; the next request opens
    // the file afresh.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->openFile(file);
    main->addWindow(viewer);
    return viewer;
}

void HelpBrowser::showPDFPage(const QString& file, int page)
{
    PDFViewer* viewer = pdfViewerFor(file);
    viewer->setCurrentPage(page);
    main->focusWindow(viewer);
}

void HelpBrowser::showPDFDest(const QString& file, const QString& destination)
{
    PDFViewer* viewer = pdfViewerFor(file);
    viewer->setNamedDest(destination);
    main->focusWindow(viewer);
}

void HelpBrowser::showContextHelp(const QWidget* focus) { showHelpURL(contextHelpPage(focus), {}); }

// Pages are expected in the folder of the guide's first page. If the page for the widget is
// missing, its base name becomes an anchor: "/h/output.htm" turns into
// "/h/ide_windows.htm#output". An existing page is returned with its own anchor intact.
QString HelpBrowser::contextHelpPage(const QWidget* widget) const
{
    const QString home = help && help->contentsWindow() ? help->contentsWindow()->firstPageUrl() : QString();
    const QString base = QFileInfo(localPathOf(home)).absolutePath();
    const QString url = contextHelpUrl(widget, base);
    const int hash = url.indexOf(QLatin1Char('#'));
    // The anchor is cut off for the file test only, because it is not part of the file name.
    const QFileInfo page(hash < 0 ? url : url.left(hash));
    if (page.isFile())
        return url;
    // A window the guide gives no page of has its section on the guide's page of the windows.
    const QString topic = page.absoluteFilePath() == QDir(base).absolutePath() ? QString() : page.completeBaseName();
    return base + QStringLiteral("/ide_windows.htm") + (topic.isEmpty() ? QString() : QLatin1Char('#') + topic);
}

void HelpBrowser::helpOnWord(const QWidget* editor, const QString& word)
{
    // A word the index lacks, or no word at all, leaves the guide's page of the editor.
    if (!help || !help->showHelpOnKeyword(word))
        showContextHelp(editor);
}

void HelpBrowser::showExternal(const QString& url)
{
    // Read on each call, so a changed option takes effect without a restart. A command line of
    // spaces alone counts as not set.
    const QString browser = option(OptionId::externalWebBrowser)->valueText();
    const QString how = QStringLiteral(
        "<p>You can select the external web browser command line as <b>External Web Browser</b> on the "
        "<b>Environment | Behavior</b> page of <b>Tools | Options</b>.</p>");
    if (browser.trimmed().isEmpty()) {
        showMessageBox(main, QMessageBox::Warning, QStringLiteral("Warning"),
                       QStringLiteral("<p>No external web browser command line specified.</p>") + how);
        return;
    }
    // A plain path is a local file: the browser gets it as a file URL.
    const QString shown =
        linkProtocol(url).isEmpty() ? QUrl::fromLocalFile(QFileInfo(url).absoluteFilePath()).toString() : url;
    if (!openWebBrowser(browser, shown))
        showMessageBox(main, QMessageBox::Warning, QStringLiteral("Warning"),
                       QStringLiteral("<p>Cannot start external web browser.</p>") + how);
}

void HelpBrowser::sendMail(const QString& to, const QString& subject, const QString& body)
{
    openMailTo(to, subject, body);
}

// The preview is not a history step. Clearing current and loaded lets a later showURL() reload the
// page that was open before, which would otherwise be skipped as already shown. generated is reset
// along with them, since it describes the page named by loaded.
void HelpBrowser::preview(const QString& html)
{
    current.clear();
    loaded.clear();
    HelpView* page = window();
    page->setWindowTitle(QStringLiteral("Preview"));
    page->setHelpText(html, QString(), QString());
    generated = false;
}
