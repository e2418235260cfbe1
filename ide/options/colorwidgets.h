#pragma once
// A colour chooser: a push button that shows its colour and drops down a grid of the 40 standard
// colours and an "Automatic" entry; the grid; one swatch. The invalid colour is "Automatic".
#include <QColor>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

class VarnelPopupMenu;

// The 40 standard colours in grid order (row by row, 8 per row), and their names.
QList<QColor> standardColors();
// The name of a standard colour ("Tan"); empty for any other colour.
QString colorName(const QColor& color);

class StaticColorToolButton : public QToolButton {
    Q_OBJECT
public:
    StaticColorToolButton(QWidget* parent, const QColor& color);

    QColor color() const { return colour; }
    QSize sizeHint() const override { return {18, 18}; }
    QSize minimumSizeHint() const override { return {18, 18}; }

public Q_SLOTS:
    void setColor(const QColor& color);

Q_SIGNALS:
    void colorChanged(const QColor& color);

protected Q_SLOTS:
    // Announces the colour, then closes the popup menu the swatch sits in.
    void selected();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor colour;
};

class ColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit ColorGrid(QWidget* parent = nullptr);

    QList<StaticColorToolButton*> swatches() const { return buttons; }

public Q_SLOTS:
    // Closes the popup menu the grid sits in, switches on the swatch of exactly that colour (none
    // for a colour not in the table) and announces the colour.
    void setColor(const QColor& color);

Q_SIGNALS:
    void colorChanged(const QColor& color);

private:
    QList<StaticColorToolButton*> buttons;
};

class ColorPushButton : public QPushButton {
    Q_OBJECT
public:
    ColorPushButton(const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return colour; }
    VarnelPopupMenu* popup() const { return menu; }
    ColorGrid* grid() const { return colorGrid; }
    StaticColorToolButton* automaticButton() const { return automatic; }

public Q_SLOTS:
    // Nothing for the current colour; otherwise stores it, marks its swatch and the "Automatic"
    // entry, repaints and announces it.
    void setColor(const QColor& color);

Q_SIGNALS:
    void colorChanged(const QColor& color);

protected Q_SLOTS:
    // The platform's colour dialog on the current colour.
    void chooseColor();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void showPopup();

    QColor colour;
    VarnelPopupMenu* menu;
    ColorGrid* colorGrid;
    StaticColorToolButton* automatic;
};
