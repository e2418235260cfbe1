#pragma once
// The shortcut bar: a vertical stack of panes, each a clickable caption over a container of
// widgets; only the current pane's container shows, the others collapse to their captions. A
// container scrolls its widgets with two small buttons and the wheel. The favourites pane fills
// containers with PixmapLabels: an icon and a text that look and act like a link.
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QShortcut;
class QToolButton;
class QTqShortcutPane;
class QVBoxLayout;

class QTqShortcutBar : public QFrame {
    Q_OBJECT
public:
    explicit QTqShortcutBar(QWidget* parent = nullptr, const char* name = nullptr);

    // Shows that pane's container and hides the current one's; the previous pane.
    QTqShortcutPane* setCurrentPane(QTqShortcutPane* pane);
    QTqShortcutPane* currentPane() const { return current; }

private:
    friend class QTqShortcutPane;
    void addPane(QTqShortcutPane* pane);

    QVBoxLayout* box;
    QTqShortcutPane* current = nullptr;
};

class QTqShortcutActionContainer : public QFrame {
    Q_OBJECT
public:
    explicit QTqShortcutActionContainer(QWidget* parent);

    void addWidget(QWidget* widget);
    void setMargin(int margin);
    int margin() const { return edge; }
    QList<QWidget*> widgets() const { return items; }
    QToolButton* scrollUpButton() const { return up; }
    QToolButton* scrollDownButton() const { return down; }

protected Q_SLOTS:
    // Hides the first shown widget, while the scroll-down button shows.
    void scrollDown();
    // Shows the last hidden widget again.
    void scrollUp();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void childEvent(QChildEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void layoutWidgets();

    QList<QWidget*> items;
    int spacing = 3;
    int edge = 2;
    QToolButton* up;
    QToolButton* down;
};

class QTqShortcutPane : public QFrame {
    Q_OBJECT
public:
    // The parent is the bar; the pane's container goes below it in the bar.
    explicit QTqShortcutPane(QWidget* parent);

    QTqShortcutActionContainer* container() const { return box; }
    // A caption with an accelerator ("&Help") makes Alt and that key choose the pane.
    void setCaption(const QString& caption);
    QString caption() const { return text; }

protected Q_SLOTS:
    void accelerator();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QTqShortcutActionContainer* box;
    QString text;
    QShortcut* key = nullptr;
};

class PixmapLabel : public QWidget {
    Q_OBJECT
public:
    explicit PixmapLabel(QWidget* parent = nullptr);

    QString text() const { return label; }
    void setText(const QString& text);
    QString link() const { return target; }
    void setLink(const QString& link) { target = link; }
    QPixmap pixmap() const { return picture; }
    void setPixmap(const QPixmap& pixmap);
    virtual void setSpacing(int spacing);
    virtual void setMargin(int margin);
    bool isHovered() const { return hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkClicked(const QString& link);
    void linkHighlighted(const QString& link);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPixmap picture;
    QString label;
    QString target;
    int edge = 2;
    int gap = 4;
    bool hovered = false;
};
