#pragma once
// The IDE's help browser: the one help window and what it shows, behind the main window's help
// commands.
//
// What it promises:
//  - One help window, made on first use; the page on show, the history back (most recent first) and
//    forward, the browser-history combo and menu entries that list it, the text size and the last
//    link the pointer rested on are kept here and nowhere else. Closing the window forgets the page.
//  - A URL goes where its text alone says (helplinks.h): a help or generated page into the window, an
//    external one to the user's web browser, a solution, file, project or command to the main window.
//    A link clicked on a page runs a command only when that page is one of the installed help set
//    or one the IDE wrote; otherwise the status bar says why it did not.
//  - Context help: the focused widget's topic, else its section on the guide's page of the windows;
//    an editor's word by the help index, else the editor's page.
//  - One PDF viewer per file, made on first use and kept among the documents.
//  - An external browser that is not configured or does not start is reported to the user.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class HelpSystem;
class HelpView;
class PDFViewer;
class QComboBox;
class QPoint;
class QWidget;
class VarnelWindow;

class HelpBrowser : public QObject {
    Q_OBJECT
public:
    // A child of the window, whose documents, commands and status bar it uses.
    explicit HelpBrowser(VarnelWindow* window);

    HelpSystem* helpSystem() const { return help; }
    void setHelpSystem(HelpSystem* system) { help = system; }
    // The tool bar's browser-history combo, filled as pages are shown.
    void setHistoryCombo(QComboBox* combo) { historyCombo = combo; }

    // The help window, made and focused on first use.
    HelpView* window();
    HelpView* existingWindow() const;
    // The URL of the page on show, empty when none.
    QString currentUrl() const { return current; }
    const QStringList& backList() const { return backUrls; }
    int textSize() const { return size; }
    // Whether the page on show was written by the IDE rather than read from a file.
    bool pageIsGenerated() const { return generated; }
    PDFViewer* pdfViewerFor(const QString& file);

    // ---- Following URLs
    // Nothing when the URL is the page on show.
    void showURL(const QString& url);
    void showURL(const QString& url, bool addToHistory, bool showWindow);
    // The page with the window shown first, the words found on it.
    void showHelpURL(const QString& url, const QStringList& words);
    // The page a numbered entry of the history menu names (the sender of its command).
    void showHistoryEntry(QObject* entry);
    // The next page shown is loaded again even when it is the one on show.
    void reloadOnNextShow() { loaded.clear(); }
    // The HTML in the window, titled "Preview", outside the history.
    void preview(const QString& html);
    void showPDFPage(const QString& file, int page);
    void showPDFDest(const QString& file, const QString& destination);

    // ---- The browser's commands
    void back();
    void forward();
    void home();
    // The window focused; opened on the home page when there is none.
    void focusWindow();
    void syncContents();
    // The help set read again, the contents following the page on show.
    void reload();
    // 6, 7, 8, 10 or 12 points, the matching text-size command checked.
    void setTextSize(int points);
    void increaseTextSize();
    void decreaseTextSize();
    // The highlighted link (relative to the page on show), else the page, in the external browser.
    void openExternal();
    void linkHighlighted(const QString& url);
    void contextMenu(const QPoint& globalPos);
    // The window went: no page is on show.
    void windowClosed();

    // ---- Context help
    void showContextHelp(const QWidget* focus);
    void helpOnWord(const QWidget* editor, const QString& word);

    // ---- Outside programs
    void showExternal(const QString& url);
    void sendMail(const QString& to, const QString& subject, const QString& body);

Q_SIGNALS:
    // A text for the status bar; empty clears it.
    void message(const QString& text);

private:
    void showHelpPage(const QString& url, bool addToHistory);
    void updateHistoryDisplay();
    // Back and Forward enabled as the history has pages that way.
    void enableHistoryCommands();
    QString contextHelpPage(const QWidget* widget) const;
    void clickedLink(const QString& link);

    VarnelWindow* main;
    HelpSystem* help = nullptr;
    QPointer<HelpView> view;
    QComboBox* historyCombo = nullptr;
    QString current;
    QString loaded;  // the page in the window
    QString highlighted;
    QStringList backUrls;     // most recent first
    QStringList forwardUrls;  // most recent last
    int size = 8;
    bool generated = false;
};
