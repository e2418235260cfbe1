#pragma once
// The face of the IDE at start-up: the Tip of the Day pane (one hint at a time, a new one each day,
// a "Next tip" link), the splash screen (the product picture, a band with a notice and the current
// start-up step, and a strip of the icons of the windows made so far) and the about box (the picture
// with the release, the licence from the installation, a legal notice).
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTextBrowser>

#include <functional>

#include "ide/options/smallwidgets.h"

class PropertyAction;
class QMenu;
class VarnelAction;

// The browser of the tip: context menus go to its parent, the link "nextTip" moves on.
class PrivateTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit PrivateTextBrowser(QWidget* parent);

Q_SIGNALS:
    void nextTipRequested();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

class TipOfTheDay : public VarnelLabel {
    Q_OBJECT
public:
    explicit TipOfTheDay(QWidget* parent = nullptr);

    // Shows tip n; one not in the list gives tip 1 (a stored index may be anything).
    void setTip(int n);
    int currentTip() const { return current; }
    int tipCount() const { return int(tips.size()); }
    const QStringList& tipList() const { return tips; }
    PrivateTextBrowser* browser() const { return text; }
    // The tip shown at start-up: the first on the first run, the one after the stored index on a
    // new day, the stored one again on the same day; records today as the last run. The pane is shown
    // when the setting says so.
    void showStartupTip();
    // The menu of the pane as it shows at the mouse; the caller owns it.
    QMenu* makeContextMenu();

    // Today, by the wall clock unless a test sets a clock; null restores it.
    static void setClock(std::function<QDate()> clock);
    static QDate today();

public Q_SLOTS:
    void nextTip();
    void prevTip();
    void permanentlyDisableTips();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QStringList tips;
    int current = 0;
    PrivateTextBrowser* text;
    QLabel* icon;
    VarnelAction* nextAction;
    VarnelAction* prevAction;
    PropertyAction* showAtStartup;
    VarnelAction* disableAction;
};

class Splash : public QLabel {
    Q_OBJECT
public:
    Splash(QWidget* parent, const QPixmap& picture, int hideDelayMs, const QString& status, bool show);

    void message(const QString& text);
    // The strip keeps the newest icons; the caller keeps them alive.
    void addPixmap(const QPixmap* icon);
    QString statusText() const { return status; }
    const QList<const QPixmap*>& icons() const { return strip; }
    static QString noticeText();

public Q_SLOTS:
    void timeout();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void showSplash(int hideDelayMs, bool show);

    QString status;
    QList<const QPixmap*> strip;
};

class AboutLabel : public VarnelLabel {
    Q_OBJECT
public:
    explicit AboutLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    // Whether the licence page was added.
    bool hasLicensePage() const { return licence; }
    static QString legalNotice();

private:
    bool licence = false;
};

// The product picture of the splash and the about page.
QPixmap productPicture();
// "DejaVu Sans" at the size, standing for the fonts the panes were drawn with.
QFont paneFont(int pointSize);
