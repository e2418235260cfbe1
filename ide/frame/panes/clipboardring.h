#pragma once
// The clipboard ring: the texts recently cut and copied in the code editors, newest at the top and
// selected, each a button showing its first lines with a menu to paste or delete it. The editors'
// Paste All and Cycle Clipboard Ring read it through CodeEditClipboardRing.
//
// The texts may be passwords: they are kept in the settings' private file (readable by the user
// alone), never in the settings file; an entry an earlier version left there is moved once. With
// "Preserve Contents" on, the next start shows them again; with it off the kept texts are dropped
// at start-up. What is kept follows the ring: trimming, deleting a fragment and clearing the ring.
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "ide/editors/codeedit/codeeditservices.h"

class ClipboardRingWindow;
class QButtonGroup;
class QToolBar;
class QVBoxLayout;
class VarnelAction;

// One fragment.
class ClipboardToolButton : public QToolButton {
    Q_OBJECT
public:
    ClipboardToolButton(const QString& text, ClipboardRingWindow* ring, QWidget* parent);

    const QString& fragmentText() const { return text; }
    VarnelAction* pasteAction() const { return paste; }
    VarnelAction* deleteAction() const { return remove; }
    // The first lines shown, at most three, without the empty ones.
    static QStringList shownLines(const QString& text);
    // The layout decides the width.
    QSize sizeHint() const override { return QSize(1, 1); }
    QSize minimumSizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text;
    ClipboardRingWindow* ring;
    VarnelAction* paste;
    VarnelAction* remove;
};

// The fragments' scroll view, its frame drawn flat.
class ClipboardScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ClipboardScrollView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class ClipboardRingWindow : public QWidget, public CodeEditClipboardRing {
    Q_OBJECT
public:
    static constexpr const char* kContentsKey = "Environment/Clipboard Ring/Contents";

    explicit ClipboardRingWindow(QWidget* parent = nullptr);
    ~ClipboardRingWindow() override;

    QString allText() const override;
    QString currentText() const override;
    void selectNext() override;

    // Oldest first.
    const QList<ClipboardToolButton*>& fragments() const { return ring; }
    // The texts kept for the next start, oldest first.
    const QStringList& storedContents() const { return kept; }
    // Writes them to the private file now (a change is written a moment after it, and at the end).
    void flush();
    QToolBar* toolBar() const { return tools; }
    ClipboardScrollView* scrollView() const { return scroll; }

public Q_SLOTS:
    void addClipboardItem(const QString& text);
    void clearRing();

Q_SIGNALS:
    void pasteText(const QString& text);

private Q_SLOTS:
    void fragmentClicked();
    void fragmentDelete();
    void fragmentPaste();

private:
    friend class ClipboardToolButton;
    void store(const QStringList& contents);
    void drop(ClipboardToolButton* button);
    int maximumEntries() const;

    QList<ClipboardToolButton*> ring;
    QStringList kept;
    QTimer saveTimer;
    QToolBar* tools;
    ClipboardScrollView* scroll;
    QWidget* group;
    QVBoxLayout* groupLayout;
    QButtonGroup* exclusive;
};
