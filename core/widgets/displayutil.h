#pragma once
// Display helpers that need the GUI: texts fitted to a pixel width, icons painted from scratch and
// icons with an overlay.
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QString>

// The text shortened with "..." so that it fits `maxWidth` pixels; null for a width of 0 or less.
QString elideText(const QString& text, const QFontMetrics& metrics, int maxWidth);
// A fully transparent pixmap of the size: what every icon painted from scratch starts from.
QPixmap iconCanvas(int width = 16, int height = 16);
// An icon canvas with `draw(QPainter&)` painted on it.
template <class Draw>
QPixmap paintedIcon(int width, int height, Draw&& draw)
{
    QPixmap pixmap = iconCanvas(width, height);
    {
        QPainter painter(&pixmap);
        draw(painter);
    }
    return pixmap;
}

// The base with the fully opaque pixels of the overlay drawn where the alignment flags put it.
QPixmap composePixmaps(const QPixmap& overlay, const QPixmap& base, int alignment);

class QFrame;
class QWidget;
// The IDE's flat frame: a Box | Plain frame drawn as a plain rectangle of the frame's line width in
// the Mid colour, no fill. Widgets call it after their own painting; true when it drew (other frame
// styles are left as the toolkit drew them). `target` is what to paint on (the frame itself unless
// its frame is drawn on another widget).
bool paintFlatFrame(QFrame* frame, QWidget* target = nullptr);
