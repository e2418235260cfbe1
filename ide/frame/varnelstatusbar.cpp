/*
 * Keeps a coloured message on top of the plain status text for a minimum time. The four slots go
 * through post(), which marks the kind in a program-wide variable while showMessage() runs;
 * newText(), called by the resulting messageChanged, reads that mark to tell a coloured message
 * from a plain one. What newText() stores in the kind and text is what paintEvent() draws over the
 * bar's own painting.
 */
#include "ide/frame/varnelstatusbar.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "core/settings/environment_settings.h"
#include "core/widgets/displayutil.h"

namespace {

// Program-wide: the kind being posted (0 outside the four slots) and when the last coloured
// message came.
int posting = VarnelStatusBar::None;
QDateTime lastColoured;
std::function<QDateTime()> clockNow;

QDateTime now() { return clockNow ? clockNow() : QDateTime::currentDateTime(); }

struct Look {
    QColor fill;
    QColor text;
    QPalette::ColorRole outline;
};

Look lookOf(int kind, const QPalette& pal)
{
    switch (kind) {
    case VarnelStatusBar::Find: return {QColor(0, 128, 0), Qt::white, QPalette::Midlight};
    case VarnelStatusBar::Note: return {pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText), QPalette::Midlight};
    case VarnelStatusBar::Warning: return {QColor(240, 240, 0), QColor(128, 0, 0), QPalette::Mid};
    default: return {QColor(128, 0, 0), Qt::white, QPalette::Midlight};
    }
}

}  // namespace

VarnelStatusBar::VarnelStatusBar(QWidget* parent, const char* name) : QStatusBar(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QStatusBar::messageChanged, this, &VarnelStatusBar::newText);
}

// The leading :: reaches the helper above; a plain now() in here would call itself.
QDateTime VarnelStatusBar::now() { return ::now(); }

void VarnelStatusBar::setClock(std::function<QDateTime()> clock) { clockNow = std::move(clock); }

void VarnelStatusBar::post(Kind k, const QString& message)
{
    // Has to be set before showMessage(), which emits messageChanged, and so runs newText(),
    // before it returns.
    posting = k;
    // The bar announces only a change of text: the same text in another kind is taken directly.
    const bool same = currentMessage() == message;
    showMessage(message);
    if (same)
        newText(message);
    posting = None;
}

void VarnelStatusBar::error(const QString& message) { post(Error, message); }
void VarnelStatusBar::warning(const QString& message) { post(Warning, message); }
void VarnelStatusBar::note(const QString& message) { post(Note, message); }
void VarnelStatusBar::find(const QString& message) { post(Find, message); }

void VarnelStatusBar::newText(const QString& message)
{
    if (posting != None) {
        lastColoured = now();
        kind = posting;
        text = message;
        update();
        return;
    }
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    const int timeout = settings ? settings->errorDisplayTimeout()->intValue() : 3;
    // With a time-out of 3, a plain text 2 seconds after the coloured one leaves the box alone,
    // and one after 3 seconds removes it. No timer runs: the box stays until a text change comes
    // late enough.
    if (kind != None && lastColoured.isValid() && lastColoured.secsTo(now()) < timeout)
        return;  // the coloured box stays, drawn over the plain text
    kind = None;
    text = message;
    update();
}

void VarnelStatusBar::contextMenuEvent(QContextMenuEvent* e)
{
    // An accepted event does not go on to the parent, which might open a menu of its own.
    e->accept();
    Q_EMIT contextMenuRequested(e->globalPos());
}

void VarnelStatusBar::paintEvent(QPaintEvent* e)
{
    QStatusBar::paintEvent(e);
    if (kind == None || text.isEmpty())
        return;
    const int w = width(), h = height();
    // Up to the leftmost pane the bar shows.
    int left = w - 1;
    for (QObject* o : children())
        if (auto* child = qobject_cast<QWidget*>(o); child && child->isVisible() && !child->isWindow())
            left = std::min(left, child->x());
    QPainter p(this);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    p.setFont(bold);
    const QString shown = elideText(text, QFontMetrics(bold), left - 13);
    // With the leftmost pane at x 300 this strip covers x 295 to 298, the box's outline runs from
    // 2 to 296 and the text has 8 to 293.
    p.fillRect(left - 5, 0, 4, h, palette().button());
    // So close to the left edge no room remains for a box.
    if (left < 5)
        return;
    const Look look = lookOf(kind, palette());
    p.fillRect(2, 3, left - 6, h - 5, look.fill);
    p.setPen(look.text);
    p.drawText(QRect(8, 3, std::max(left - 14, 0), h - 6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    qDrawPlainRect(&p, QRect(QPoint(2, 2), QPoint(left - 4, h - 2)), palette().color(look.outline), 1);
}
