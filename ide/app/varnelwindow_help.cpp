// The help commands of the main window: each goes to the help browser (helpbrowser.h).
#include <QApplication>
#include <QMetaMethod>

#include "ide/app/helpbrowser.h"
#include "ide/app/varnelwindow.h"
#include "ide/frame/panes/tipoftheday.h"

HelpSystem* VarnelWindow::helpSystem() const { return browser->helpSystem(); }
void VarnelWindow::setHelpSystem(HelpSystem* system) { browser->setHelpSystem(system); }
HelpView* VarnelWindow::helpWindow() { return browser->window(); }
HelpView* VarnelWindow::existingHelpWindow() const { return browser->existingWindow(); }
QString VarnelWindow::currentURL() const { return browser->currentUrl(); }
const QStringList& VarnelWindow::browserBackList() const { return browser->backList(); }
int VarnelWindow::webBrowserTextSize() const { return browser->textSize(); }
bool VarnelWindow::currentPageIsGenerated() const { return browser->pageIsGenerated(); }
PDFViewer* VarnelWindow::pdfViewerFor(const QString& file) { return browser->pdfViewerFor(file); }

void VarnelWindow::helpWindowDestroyed() { browser->windowClosed(); }
void VarnelWindow::showURL(const QString& url) { browser->showURL(url); }
void VarnelWindow::showURL(const QString& url, bool addToHistory, bool showWindow)
{
    browser->showURL(url, addToHistory, showWindow);
}
void VarnelWindow::showHelpURL(const QString& url, const QStringList& words) { browser->showHelpURL(url, words); }
void VarnelWindow::linkHighlighted(const QString& url) { browser->linkHighlighted(url); }
void VarnelWindow::webBrowserOpenExternal() { browser->openExternal(); }
void VarnelWindow::webBrowserContextMenuRequested(const QPoint& globalPos) { browser->contextMenu(globalPos); }
void VarnelWindow::webBrowserBack() { browser->back(); }
void VarnelWindow::webBrowserForward() { browser->forward(); }
void VarnelWindow::webBrowserHome() { browser->home(); }
void VarnelWindow::webBrowserHistory() { browser->showHistoryEntry(sender()); }
void VarnelWindow::viewWebBrowser() { browser->focusWindow(); }
void VarnelWindow::helpSyncContents() { browser->syncContents(); }
void VarnelWindow::helpReload() { browser->reload(); }
void VarnelWindow::setWebBrowserTextSize(int size) { browser->setTextSize(size); }
void VarnelWindow::webBrowserIncreaseTextSize() { browser->increaseTextSize(); }
void VarnelWindow::webBrowserDecreaseTextSize() { browser->decreaseTextSize(); }
void VarnelWindow::showPDFPage(const QString& file, int page) { browser->showPDFPage(file, page); }
void VarnelWindow::showPDFDest(const QString& file, const QString& destination)
{
    browser->showPDFDest(file, destination);
}
void VarnelWindow::externalBrowserShowURL(const QString& url) { browser->showExternal(url); }
void VarnelWindow::sendMail(const QString& to, const QString& subject, const QString& body)
{
    browser->sendMail(to, subject, body);
}
void VarnelWindow::previewText(const QString& html) { browser->preview(html); }
void VarnelWindow::helpOnWord(const QWidget* editor, const QString& word) { browser->helpOnWord(editor, word); }

void VarnelWindow::helpHelpClicked()
{
    // A widget that has help of its own gives it; the browser shows the page of any other.
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* helper = focusChainWith("help()", focus))
        QMetaObject::invokeMethod(helper, "help", Qt::DirectConnection);
    else
        browser->showContextHelp(focus);
}

QWidget* VarnelWindow::focusChainWith(const char* slot, QWidget* focus) const
{
    const QByteArray signature = QMetaObject::normalizedSignature(slot);
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        const int index = w->metaObject()->indexOfMethod(signature.constData());
        if (index >= 0 && w->metaObject()->method(index).methodType() == QMetaMethod::Slot)
            return w;
    }
    return nullptr;
}

void VarnelWindow::helpAboutClicked()
{
    AboutDialog about(this);
    about.exec();
}
