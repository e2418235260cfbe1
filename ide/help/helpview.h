#pragma once
// The help window: a header bar above a read-only rich-text pane. It shows help pages by URL,
// generated texts and search words highlighted in the page, and prints the page. It follows no link
// itself: clicked and hovered links and context-menu requests go out as signals.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

#include "core/qt/path.h"
#include "ide/frame/base/findinterface.h"
#include "ide/print/printinterface.h"

class HelpHeader;
class QTextDocument;

class HTMLView : public QTextBrowser, public FindInterface {
    Q_OBJECT
public:
    explicit HTMLView(QWidget* parent = nullptr);

    bool find(const QRegularExpression& expression, bool searchUp, bool wholeWord) override;
    void addHighlight(int paraFrom, int indexFrom, int paraTo, int indexTo);
    // Many highlights at once: added without redrawing, shown together by showHighlights().
    void addHighlightQuietly(int paraFrom, int indexFrom, int paraTo, int indexTo);
    void showHighlights();
    void clearHighlights();
    int highlightCount() const { return static_cast<int>(highlights.size()); }
    // The highlight selections, in order (for the view's own use and its tests).
    const QList<QTextEdit::ExtraSelection>& highlightSelections() const { return highlights; }
    void setCursorAt(int para, int index);
    // The view's pages never load on their own: the help view gives them their text.
    QVariant loadResource(int type, const QUrl& name) override;

public Q_SLOTS:
    void find();

Q_SIGNALS:
    void linkClicked(const QString& url);
    void highlighted(const QString& url);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool browserButton(QMouseEvent* e, bool activate);
    QList<QTextEdit::ExtraSelection> highlights;
};

class HelpView : public QWidget, public PrintInterface {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~HelpView() override;

    void showPage(const QString& url, const QString& title);
    void setHelpText(const QString& html, const QString& title, const QString& url);

    HTMLView* view() const { return html; }
    HelpHeader* header() const { return head; }
    QString currentPageUrl() const { return current; }
    int findPosition() const { return findPos; }
    // How many times a page was read and set (showing another anchor of the same page sets nothing).
    int loads() const { return loadCount; }

    void beginPrinting(PrintLayout* layout) override;
    void layoutPages(PrintLayout* layout) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrinting() override {}

    // The CSS of the view, from the help's style table.
    static QString styleSheet(bool underlineLinks);

public Q_SLOTS:
    void findWords(const QStringList& words) { findWords(words, true); }
    void findWords(const QStringList& words, bool caseSensitive);
    void findNextWord();
    void setHelpTextSize(int points);
    void settingChanged(const QString& key);
    void print() {}

Q_SIGNALS:
    void message(const QString& text);
    void linkClicked(const QString& url);
    void highlighted(const QString& url);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void preparePrinting(PrintLayout* layout);
    void setTitleAndPath(const QString& title, const QString& itemUrl);
    bool underlineLinks() const;

    int findPos = 0;
    QString current;
    HTMLView* html;
    HelpHeader* head;
    FilePath directory;
    std::unique_ptr<QTextDocument> printDoc;
    PrintLayout printLayout;
    int loadCount = 0;
};
