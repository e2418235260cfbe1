/*
 * Shows each text cut or copied as a checkable button and keeps a parallel list of the texts for
 * the next start. Both lists run oldest first, ring holding the buttons and kept the texts, so a
 * change to one has to be matched in the other. addClipboardItem, clearRing and fragmentDelete
 * change both and hand the new texts to store, which only starts a timer; flush does the writing.
 * The buttons' signals reach window slots that find the fragment through sender(). The checked
 * button is the current fragment.
 */
#include "ide/frame/panes/clipboardring.h"

#include <QButtonGroup>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/qt/escapedlist.h"
#include "core/settings/environment_settings.h"
#include "core/settings/secret_store.h"
#include "core/widgets/displayutil.h"
#include "ide/actions/actions.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/panes/panetools.h"

namespace {

constexpr int kShownLines = 3;
constexpr int kTextLeft = 24;
constexpr int kTextRightRoom = 45;

// Null when there is no settings object, so callers test the result before they read or write.
SecretStore* privateFile()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s ? s->secretStore() : nullptr;
}

QFont fragmentFont() { return editorFixedFont(10); }

}  // namespace

// ---- ClipboardToolButton

ClipboardToolButton::ClipboardToolButton(const QString& text, ClipboardRingWindow* ring, QWidget* parent)
    : QToolButton(parent), text(text), ring(ring)
{
    setObjectName(QStringLiteral("clipboard-ring"));
    setAutoRaise(true);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setBackgroundRole(QPalette::Light);
    setFont(fragmentFont());
    const int lines = int(shownLines(text).size());
    // The size hints are 1 by 1, so the height is fixed here from the lines shown: three lines at
    // a spacing of 15 give 3 * 15 + 4 = 49 pixels.
    setFixedHeight(lines * QFontMetrics(font()).lineSpacing() + 4);

    // The button is the parent of both actions: fragmentPaste and fragmentDelete get from the
    // sending action back to its fragment through parent().
    paste = new VarnelAction(tr("Paste"), paneIcon("paste"), tr("&Paste"), QKeySequence(), this, nullptr);
    paste->setStatusTip(tr("Pastes the item into the active document."));
    paste->setWhatsThis(tr("<b>Paste&nbsp</b><p>Copies the contents of the clipboard ring item to the insertion point "
                           "and removes any selection."));
    remove = new VarnelAction(tr("Delete"), paneIcon("delete"), tr("&Delete"), QKeySequence(), this, nullptr);
    remove->setStatusTip(tr("Removes the item from the clipboard ring."));
    remove->setWhatsThis(whatsThisText(QStringLiteral("Delete"), tr("Removes the item from the clipboard ring.")));
    auto* menu = new VarnelPopupMenu(this, "clipboard-ring-menu");
    menu->addAction(paste);
    menu->addAction(remove);
    setMenu(menu);
    // The arrow part opens the menu; a click on the rest emits clicked, which pastes. As the
    // button is checkable, that click has also made it the selected fragment.
    setPopupMode(QToolButton::MenuButtonPopup);
    connect(paste, &VarnelAction::activated, ring, &ClipboardRingWindow::fragmentPaste);
    connect(remove, &VarnelAction::activated, ring, &ClipboardRingWindow::fragmentDelete);
    connect(this, &QToolButton::clicked, ring, &ClipboardRingWindow::fragmentClicked);
}

// For example "a\n\nb\nc\nd" gives a, b and c. A line of spaces is not empty and takes one of the
// three places.
QStringList ClipboardToolButton::shownLines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        out << line;
        if (out.size() == kShownLines)
            break;
    }
    return out;
}

void ClipboardToolButton::paintEvent(QPaintEvent* e)
{
    // The member text hides QToolButton::text(), which is never set here, so the base class draws
    // no text of its own and the lines below go on top of its frame.
    QToolButton::paintEvent(e);
    QPainter p(this);
    p.drawPixmap(3, 2, paneIcon("clipboard").pixmap(16, 16));
    const QFontMetrics fm(font());
    // Measured on the visible part of the scroll area: a viewport 200 pixels wide leaves 200 - 45
    // = 155 for the text, and longer lines are elided.
    const int width = ring->scroll->viewport()->width() - kTextRightRoom;
    p.setPen(palette().color(QPalette::ButtonText));
    const QStringList lines = shownLines(text);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(kTextLeft, i * fm.lineSpacing() + fm.ascent() + 1, elideText(lines[i].simplified(), fm, width));
}

// ---- ClipboardScrollView

ClipboardScrollView::ClipboardScrollView(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setBackgroundRole(QPalette::Light);
    viewport()->setBackgroundRole(QPalette::Light);
}

void ClipboardScrollView::paintEvent(QPaintEvent* e)
{
    QScrollArea::paintEvent(e);
    paintFlatFrame(this, viewport());
}

// ---- ClipboardRingWindow

ClipboardRingWindow::ClipboardRingWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_clipboard_ring"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    tools = paneToolBar(this, tr("Clipboard Ring Toolbar"), "clipboard-ring-tool-bar");
    if (Actions* table = Actions::instance()) {
        tools->addAction(table->EditPasteAll);
        tools->addAction(table->EditClearClipboardRing);
    }
    addStretch(tools);
    layout->addWidget(tools);
    scroll = new ClipboardScrollView(this);
    group = new QWidget;
    group->setObjectName(QStringLiteral("clipboard-ring-group"));
    group->setBackgroundRole(QPalette::Light);
    group->setAutoFillBackground(true);
    groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->setSpacing(4);
    // The stretch stays last, as new buttons are inserted at index 0, and it keeps a short ring at
    // the top of the pane.
    groupLayout->addStretch(1);
    scroll->setWidget(group);
    layout->addWidget(scroll, 100);
    exclusive = new QButtonGroup(this);
    exclusive->setExclusive(true);
    setFocusProxy(group);
    group->setFocusPolicy(Qt::StrongFocus);

    saveTimer.setSingleShot(true);
    saveTimer.setInterval(kRingSaveDelay);
    connect(&saveTimer, &QTimer::timeout, this, &ClipboardRingWindow::flush);

    EnvironmentSettings* settings = EnvironmentSettings::instance();
    SecretStore* secrets = privateFile();
    // Without a store the pane starts empty and still takes new items; they just are not written
    // anywhere.
    if (!settings || !secrets)
        return;
    QStringList earlier = splitEscapedList(secrets->secret(QLatin1String(kContentsKey)));
    // Texts an earlier version kept in the settings file move to the private file, once.
    EnvironmentPropertyValue* old = settings->clipboardRingContents();
    // A list already in the private file wins over the old one. The flush comes before the reset,
    // so the texts are handed to the private file before their old place is cleared.
    if (!old->valueText().isEmpty()) {
        if (earlier.isEmpty())
            earlier = old->stringListValue();
        store(earlier);
        flush();
        old->reset();
    }
    // Empties kept and starts the timer, which makes the flush below write even when nothing is
    // added back. With the option on, addClipboardItem rebuilds kept along with the buttons,
    // applying its usual filter: a stored a, a comes back as a single a, since the second equals
    // the current text.
    store({});
    if (settings->clipboardRingSave()->boolValue())
        for (const QString& text : std::as_const(earlier))
            addClipboardItem(text);
    flush();
}

ClipboardRingWindow::~ClipboardRingWindow() { flush(); }

// Starting a running timer begins its delay again, so a run of changes ends in one write after the
// last of them.
void ClipboardRingWindow::store(const QStringList& contents)
{
    kept = contents;
    saveTimer.start();
}

// The running timer is the mark of an unwritten change: code that alters kept without going
// through store would never get it written.
void ClipboardRingWindow::flush()
{
    if (!saveTimer.isActive())
        return;
    saveTimer.stop();
    if (SecretStore* secrets = privateFile())
        secrets->setSecret(QLatin1String(kContentsKey), joinEscapedList(kept));
}

int ClipboardRingWindow::maximumEntries() const
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    if (!settings)
        return 12;
    const EnvironmentPropertyValue* option = settings->clipboardRingMaxEntries();
    const PropertyClass* d = option->definition();
    // A hand-edited settings file keeps the bound inside the option's range.
    return std::clamp(option->intValue(), d->minimum(), d->maximum());
}

// The texts are joined oldest first with nothing between them.
QString ClipboardRingWindow::allText() const
{
    QString out;
    for (const ClipboardToolButton* b : ring)
        out += b->fragmentText();
    return out;
}

QString ClipboardRingWindow::currentText() const
{
    for (const ClipboardToolButton* b : ring)
        if (b->isChecked())
            return b->fragmentText();
    return QString();
}

// Steps to the next older fragment and wraps from the oldest to the newest. With three fragments,
// index 2 goes to (3 + 2 - 1) % 3 = 1, and index 0 goes to 2. With none checked it starts from
// index 0. The exclusive group unchecks the previous button.
void ClipboardRingWindow::selectNext()
{
    const int n = int(ring.size());
    if (n == 0)
        return;
    int on = 0;
    for (int i = 0; i < n; ++i)
        if (ring[i]->isChecked())
            on = i;
    ring[(n + on - 1) % n]->setChecked(true);
}

// Hides the button at once but leaves its deletion to the event loop, for callers that run inside
// one of the button's own signals.
void ClipboardRingWindow::drop(ClipboardToolButton* button)
{
    ring.removeOne(button);
    exclusive->removeButton(button);
    button->hide();
    button->deleteLater();
}

void ClipboardRingWindow::addClipboardItem(const QString& text)
{
    // Only the current fragment is compared, so a text equal to an older, unselected one is added
    // again.
    if (text.isEmpty() || text == currentText() || text == QLatin1String("\n") || text == QLatin1String("\r"))
        return;
    QStringList contents = kept;
    const int maximum = maximumEntries();
    // Trims both lists from their oldest end together, which keeps their newest ends lined up for
    // fragmentDelete. The ring may run out first, hence its own test.
    while (contents.size() > maximum) {
        contents.removeFirst();
        if (!ring.isEmpty()) {
            ClipboardToolButton* oldest = ring.first();
            ring.removeFirst();
            exclusive->removeButton(oldest);
            delete oldest;
        }
    }
    contents.append(text);
    store(contents);
    auto* button = new ClipboardToolButton(text, this, group);
    // Joined to the group before it is checked, so that checking it unchecks the previous
    // fragment.
    exclusive->addButton(button);
    button->setChecked(true);
    // The layout runs newest first while ring runs oldest first: the same button goes to the front
    // of one and the end of the other.
    groupLayout->insertWidget(0, button);
    ring.append(button);
    button->show();
}

void ClipboardRingWindow::clearRing()
{
    for (ClipboardToolButton* b : ring) {
        exclusive->removeButton(b);
        delete b;
    }
    ring.clear();
    store({});
}

void ClipboardRingWindow::fragmentClicked()
{
    if (auto* b = qobject_cast<ClipboardToolButton*>(sender()))
        Q_EMIT pasteText(b->fragmentText());
}

void ClipboardRingWindow::fragmentPaste()
{
    auto* action = qobject_cast<VarnelAction*>(sender());
    if (auto* b = action ? qobject_cast<ClipboardToolButton*>(action->parent()) : nullptr)
        Q_EMIT pasteText(b->fragmentText());
}

void ClipboardRingWindow::fragmentDelete()
{
    auto* action = qobject_cast<VarnelAction*>(sender());
    auto* b = action ? qobject_cast<ClipboardToolButton*>(action->parent()) : nullptr;
    const qsizetype index = b ? ring.indexOf(b) : -1;
    if (index < 0)
        return;
    // The kept texts follow the ring from its newest end; a text found elsewhere goes by value.
    QStringList contents = kept;
    // With 5 kept texts and 3 buttons, button 0 belongs to text 5 - 3 + 0 = 2. Going by position
    // removes the right one of two equal texts; the comparison guards against lists that have
    // drifted apart.
    const qsizetype at = contents.size() - ring.size() + index;
    if (at >= 0 && at < contents.size() && contents[at] == b->fragmentText())
        contents.removeAt(at);
    else if (const qsizetype last = contents.lastIndexOf(b->fragmentText()); last >= 0)
        contents.removeAt(last);
    store(contents);
    // Its menu is still running the action: the button goes once control is back in the loop.
    drop(b);
}
