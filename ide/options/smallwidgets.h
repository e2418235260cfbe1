#pragma once
// Small widgets with the IDE's flat look: labels that report context-menu requests and double
// clicks, a label of up to four icon-and-text slots, a list box that widens to its items, a flat line
// editor, the separator of popup menus and a frame of one colour.
#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>

class VarnelLabel : public QLabel {
    Q_OBJECT
public:
    explicit VarnelLabel(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});

Q_SIGNALS:
    void contextMenuRequested(const QPoint& globalPos);
    void doubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class TextIconLabel : public VarnelLabel {
    Q_OBJECT
public:
    static constexpr int kSlots = 4;
    explicit TextIconLabel(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});

    // Slot indexes 0 to 3; any other index is ignored.
    virtual void setIconSet(int index, const QIcon& icon);
    virtual void setText(int index, const QString& text);
    QString text(int index) const;
    QIcon iconSet(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QIcon icons[kSlots];
    QString texts[kSlots];
};

class VarnelListBox : public QListWidget {
    Q_OBJECT
public:
    explicit VarnelListBox(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    // Widens the list to its widest item (and the scroll bar when shown), at least to the parent's
    // minimum width.
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
};

class VarnelLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit VarnelLineEdit(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class VarnelMenuSeparator : public QWidget {
    Q_OBJECT
public:
    enum Orientation { Horizontal = 0, Vertical = 1 };
    VarnelMenuSeparator(QWidget* parent, int orientation);

    QSize sizeHint() const override;
    int orientation() const { return orient; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int orient;
};

class VarnelFrame : public QFrame {
    Q_OBJECT
public:
    explicit VarnelFrame(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});

    void setFrameColor(const QColor& color);
    QColor frameColor() const { return colour; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor colour;
};
