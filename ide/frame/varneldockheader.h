#pragma once
// The title bar of a docked tool window or of a floating window: the caption of the page shown, a
// close button, and the handle by which the user drags the window (dockdrag.h). Its caption is its
// window title; it is drawn highlighted and bold while its dock holds the keyboard focus, and a
// vertical header reads from bottom to top.
#include <QWidget>

class QToolButton;

class VarnelDockHeader : public QWidget {
    Q_OBJECT
public:
    explicit VarnelDockHeader(bool vertical, QWidget* parent = nullptr, const char* name = nullptr);

    void setActive(bool active);
    bool isActive() const { return active; }
    // Without its 1-pixel border and 2 pixels lower; seen at the next repaint and size query.
    void setBorderless(bool borderless);
    bool isBorderless() const { return borderless; }
    bool isVertical() const { return vertical; }
    QToolButton* closeButton() const { return closer; }

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;

    // The white and grey X of the close button, 8 by 7 pixels.
    static QPixmap closeGlyph(bool white);

Q_SIGNALS:
    void closeClicked();
    void expandClicked();
    void collapseClicked();
    void contextMenuRequested(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void updateLook();

    bool active = false;
    bool borderless = false;
    bool vertical;
    QToolButton* closer;
};
