#pragma once
// A tool window taken out of the dock sites: a small borderless top-level window of the main
// window with a header of its own, resized by its border (never below 100 by 70). Closing it only
// hides it; the dock drag that docks its page again deletes it.
#include <QFrame>
#include <QPointer>
#include <QRect>

class VarnelDockHeader;

class VarnelFloatingWindow : public QFrame {
    Q_OBJECT
public:
    // Border zones of a point: 0 top-left, 1 top, 2 top-right, 3 left, 4 inside, 5 right,
    // 6 bottom-left, 7 bottom, 8 bottom-right.
    enum Zone { TopLeft = 0, Top, TopRight, Left, Inside, Right, BottomLeft, Bottom, BottomRight };

    VarnelFloatingWindow(QWidget* page, QWidget* parent = nullptr, const char* name = nullptr);
    ~VarnelFloatingWindow() override;

    QWidget* page() const { return pageWidget; }
    VarnelDockHeader* header() const { return head; }
    // The zone of a point in window coordinates, for a window of that size.
    static Zone zoneAt(const QPoint& point, const QSize& size);
    // The geometry after the border zone grabbed at `pressed` moved by `delta`.
    static QRect resized(const QRect& pressed, Zone zone, const QPoint& delta);

public Q_SLOTS:
    // Announces floatClosed, then hides.
    bool close();

Q_SIGNALS:
    void floatClosed(VarnelFloatingWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void applyMove(const QPoint& global);

    VarnelDockHeader* head;
    QPointer<QWidget> pageWidget;
    Zone zone = Inside;
    QPoint pressPosition;
    QRect pressGeometry;
};
