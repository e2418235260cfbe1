#include "ide/options/colorwidgets.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QWidgetAction>

#include "ide/frame/base/varnelpopupmenu.h"

namespace {

struct NamedColor {
    const char* name;
    int red, green, blue;
};

const NamedColor kStandardColors[] = {
    {"Black", 0, 0, 0},           {"Brown", 153, 51, 0},          {"Olive Green", 51, 51, 0},
    {"Dark Green", 0, 51, 0},     {"Dark Teal", 0, 51, 102},      {"Dark Blue", 0, 0, 128},
    {"Indigo", 51, 51, 153},      {"Gray-80%", 51, 51, 51},       {"Dark Red", 128, 0, 0},
    {"Orange", 255, 102, 0},      {"Dark Yellow", 128, 128, 0},   {"Green", 0, 128, 0},
    {"Teal", 0, 128, 128},        {"Blue", 0, 0, 255},            {"Blue-Gray", 102, 102, 153},
    {"Grey-50%", 128, 128, 128},  {"Red", 255, 0, 0},             {"Light Orange", 255, 153, 0},
    {"Lime", 153, 204, 0},        {"Sea Green", 51, 153, 102},    {"Aqua", 51, 204, 204},
    {"Light Blue", 51, 102, 255}, {"Violet", 128, 0, 128},        {"Gray-40%", 153, 153, 153},
    {"Pink", 255, 0, 255},        {"Gold", 255, 204, 0},          {"Yellow", 255, 255, 0},
    {"Bright Green", 0, 255, 0},  {"Turquoise", 0, 255, 255},     {"Sky Blue", 0, 204, 255},
    {"Plum", 153, 51, 102},       {"Grey-25%", 192, 192, 192},    {"Rose", 255, 153, 204},
    {"Tan", 255, 204, 153},       {"Light Yellow", 255, 255, 153}, {"Light Green", 204, 255, 204},
    {"Light Turquoise", 204, 255, 255}, {"Pale Blue", 153, 204, 255}, {"Lavender", 204, 153, 255},
    {"White", 255, 255, 255},
};
static_assert(std::size(kStandardColors) == 40);

const QHash<QRgb, QString>& namesByColor()
{
    static const QHash<QRgb, QString> names = [] {
        QHash<QRgb, QString> h;
        for (const NamedColor& c : kStandardColors)
            h.insert(qRgb(c.red, c.green, c.blue), QString::fromLatin1(c.name));
        return h;
    }();
    return names;
}

// A swatch: the colour, or for Automatic white with a black backward hatch; a one-pixel frame.
void paintSwatch(QPainter& p, const QRect& r, const QColor& color, const QColor& frame)
{
    if (color.isValid()) {
        p.fillRect(r, color);
    } else {
        p.fillRect(r, Qt::white);
        p.fillRect(r, QBrush(Qt::black, Qt::BDiagPattern));
    }
    const QPen saved = p.pen();
    p.setPen(frame);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(saved);
}

// The popup menu a widget sits in, directly or as the child of one of its widget items.
QMenu* enclosingMenu(QWidget* w)
{
    return w ? qobject_cast<QMenu*>(w->parentWidget()) : nullptr;
}

}  // namespace

QList<QColor> standardColors()
{
    QList<QColor> colors;
    for (const NamedColor& c : kStandardColors)
        colors << QColor(c.red, c.green, c.blue);
    return colors;
}

QString colorName(const QColor& color)
{
    if (!color.isValid())
        return QString();
    return namesByColor().value(color.rgb() | 0xff000000u);
}

// ---- StaticColorToolButton ----

StaticColorToolButton::StaticColorToolButton(QWidget* parent, const QColor& color) : QToolButton(parent), colour(color)
{
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &StaticColorToolButton::selected);
}

void StaticColorToolButton::setColor(const QColor& color) { colour = color; }

void StaticColorToolButton::selected()
{
    Q_EMIT colorChanged(colour);
    if (isVisible())
        if (QMenu* menu = enclosingMenu(this))
            menu->close();
}

void StaticColorToolButton::paintEvent(QPaintEvent* e)
{
    QToolButton::paintEvent(e);
    QPainter p(this);
    paintSwatch(p, rect().adjusted(3, 3, -3, -3), colour, palette().color(QPalette::Dark));
}

// ---- ColorGrid ----

ColorGrid::ColorGrid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    const QList<QColor> colors = standardColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto* b = new StaticColorToolButton(this, colors[i]);
        b->setToolTip(QString::fromLatin1(kStandardColors[i].name));
        b->setText(b->toolTip());
        layout->addWidget(b, i / 8, i % 8);
        connect(b, &StaticColorToolButton::colorChanged, this, &ColorGrid::setColor);
        buttons << b;
    }
}

void ColorGrid::setColor(const QColor& color)
{
    if (isVisible())
        if (QMenu* menu = enclosingMenu(this))
            menu->close();
    for (StaticColorToolButton* b : buttons)
        b->setChecked(color.isValid() && b->color() == color);
    Q_EMIT colorChanged(color);
}

// ---- ColorPushButton ----

ColorPushButton::ColorPushButton(const QColor& color, QWidget* parent) : QPushButton(tr("Color"), parent), colour(color)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(40);
    menu = new VarnelPopupMenu(this);
    colorGrid = new ColorGrid(menu);
    auto* gridItem = new QWidgetAction(menu);
    gridItem->setDefaultWidget(colorGrid);
    menu->addAction(gridItem);
    automatic = new StaticColorToolButton(menu, QColor());
    automatic->setToolTip(tr("Automatic"));
    automatic->setText(tr("Automatic"));
    automatic->setMinimumWidth(colorGrid->sizeHint().width());
    auto* automaticItem = new QWidgetAction(menu);
    automaticItem->setDefaultWidget(automatic);
    menu->addAction(automaticItem);
    connect(colorGrid, &ColorGrid::colorChanged, this, &ColorPushButton::setColor);
    connect(automatic, &StaticColorToolButton::colorChanged, this, &ColorPushButton::setColor);
    connect(this, &QPushButton::pressed, this, &ColorPushButton::showPopup);
    connect(menu, &QMenu::aboutToHide, this, [this] { setDown(false); });
    // The swatches show the colour it starts with.
    for (StaticColorToolButton* b : colorGrid->swatches())
        b->setChecked(colour.isValid() && b->color() == colour);
    automatic->setChecked(!colour.isValid());
}

void ColorPushButton::showPopup() { menu->popup(mapToGlobal(QPoint(0, height()))); }

void ColorPushButton::setColor(const QColor& color)
{
    if (color == colour)
        return;
    colour = color;
    colorGrid->setColor(color);
    automatic->setChecked(!color.isValid());
    update();
    Q_EMIT colorChanged(color);
}

void ColorPushButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(colour, this);
    if (chosen.isValid())
        setColor(chosen);
}

void ColorPushButton::paintEvent(QPaintEvent*)
{
    // The button as the style draws it, without its text: the swatch takes the label's place.
    QPainter p(this);
    QStyleOptionButton button;
    initStyleOption(&button);
    button.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &button, &p, this);
    const int w = width(), h = height();
    const QRect swatch(4, 4, w - 20, h - 9);
    paintSwatch(p, swatch, colour, palette().color(QPalette::Text));
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(w - 13, swatch.top(), w - 13, swatch.bottom());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(w - 12, swatch.top(), w - 12, swatch.bottom());
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(w - 9, (h - 9) / 2 + 2, 7, 7);
    arrow.state |= QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}
