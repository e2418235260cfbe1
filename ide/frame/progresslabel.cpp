/*
 * Paints a framed bar of blocks and, to its right, a text elided to the room that is left. The
 * setters ignore a value that changes nothing and otherwise ask for painting; paintEvent() gets
 * its block count from blocksAt(), which measures the bar with the same helper, so the two agree.
 */
#include "ide/frame/progresslabel.h"

#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

#include "core/widgets/displayutil.h"

namespace {

// Blocks are 5 pixels wide with 2 between them; the bar is a third of the width, at most 150.
constexpr int kBlockPitch = 7;
constexpr int kMaxBarWidth = 150;

int barWidth(int width) { return std::min(width / 3, kMaxBarWidth); }

}  // namespace

ProgressLabel::ProgressLabel(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void ProgressLabel::setTotalSteps(int steps)
{
    if (steps <= 0 || steps == total)
        return;
    total = steps;
    done = std::min(done, total);
    update();
}

void ProgressLabel::setProgress(int steps)
{
    if (steps == done)
        return;
    done = steps;
    // repaint() paints before it returns, so the bar moves even while a busy caller keeps the
    // event loop waiting.
    repaint();
}

void ProgressLabel::setText(const QString& text)
{
    if (text == label)
        return;
    label = text;
    update();
}

int ProgressLabel::blocksAt(int width) const
{
    const int a = barWidth(width);
    const qint64 n = a / kBlockPitch;
    if (n <= 0)
        return 0;
    const qint64 t = total > 0 ? total : 1;
    // At width 300 the bar is 100 wide and has room for 14 blocks; 3 of 4 steps give 14 * 3 / 4 =
    // 10.
    qint64 blocks = n * std::max<qint64>(done, 0) / t;
    if (blocks * kBlockPitch > a)
        --blocks;
    // setProgress() takes any number, so steps above the total are cut to a full bar here.
    return int(std::clamp<qint64>(blocks, 0, n));
}

void ProgressLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    const int a = barWidth(w);
    const int blocks = blocksAt(w);
    for (int k = 0; k < blocks; ++k)
        p.fillRect(QRect(QPoint(2 + kBlockPitch * k, 2), QPoint(6 + kBlockPitch * k, h - 3)), palette().highlight());
    qDrawPlainRect(&p, QRect(0, 0, a, h), palette().color(QPalette::Mid), 1);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(a + 5, 0, std::max(w - a - 5, 0), h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               elideText(label, fontMetrics(), w - a - 5));
}
