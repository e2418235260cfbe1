/*
 * Gives menus, tool buttons, tool bar combos, tree branches, frames and scroll bars a flat look on
 * top of Qt's Windows style. Qt calls the public draw functions; they paint an element in place or
 * hand it to a private drawing method, and pass what they don't know to QProxyStyle. Calls that
 * name QCommonStyle skip the Windows style on purpose and get the plain drawing beneath it. The
 * measuring functions at the end and the drawing methods share their numbers, such as the icon
 * column and the arrow widths, so a change in one needs the same change in the other.
 */
#include "ide/frame/varnelstyle.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <qdrawutil.h>

#include <algorithm>

#include "core/settings/environment_settings.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"

namespace {

constexpr int kMenuMinimumHeight = 22;
constexpr int kCheckableIconColumn = 22;
constexpr int kAccelInset = 26;

QColor paletteDark()
{
    // The main window can carry a palette of its own; the application's palette serves while there
    // is no service or no window yet.
    if (MainWindowServices* main = mainWindowServices())
        if (QWidget* w = main->mainWindow())
            return w->palette().color(QPalette::Dark);
    return QApplication::palette().color(QPalette::Dark);
}

// Draws just the one-pixel border, inside the rectangle, and leaves the interior as painted
// before; callers therefore fill first and outline after.
void outlineRect(QPainter* p, const QRect& r, const QColor& c) { qDrawPlainRect(p, r, c, 1); }

// An auto-raise button stands out only under the mouse, pressed or on; Qt marks every button that
// is neither pressed nor on as raised.
bool isRaisedToolButton(const QStyleOption* opt)
{
    const QStyle::State s = opt->state;
    if (!(s & QStyle::State_AutoRaise))
        return true;
    // Sunken and on count for a disabled button too, the mouse only for an enabled one.
    return (s & QStyle::State_Sunken) || (s & QStyle::State_On) ||
           ((s & QStyle::State_MouseOver) && (s & QStyle::State_Enabled));
}

// The fill of a highlighted auto-raise part by its state.
QColor toolFill(QStyle::State s)
{
    const bool hovered = s & QStyle::State_MouseOver;
    // The order decides: a button that is on gets the pressed colour under the mouse and the on
    // colour without it. What is left, sunken without the mouse included, gets the hover colour.
    if (hovered && (s & (QStyle::State_Sunken | QStyle::State_On)))
        return varnelcolors::pressed();
    if (s & QStyle::State_On)
        return varnelcolors::on();
    return varnelcolors::hover();
}

// The message-box pictures of the look: an information disc, a warning triangle, a critical disc.
QPixmap messagePicture(QStyle::StandardPixmap which)
{
    const QSize size = which == QStyle::SP_MessageBoxWarning ? QSize(31, 32) : QSize(32, 32);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    // The margin of one pixel keeps the antialiased outline from being cut off at the picture's
    // edge.
    const QRectF box(1, 1, size.width() - 2, size.height() - 2);
    if (which == QStyle::SP_MessageBoxWarning) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.right(), box.bottom());
        triangle.lineTo(box.left(), box.bottom());
        triangle.closeSubpath();
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        p.setBrush(QColor(0xf0, 0xd0, 0x20));
        p.drawPath(triangle);
        p.setPen(Qt::black);
        // Lowering the top by 6 moves the centre of the text down by 3, into the broader part of
        // the triangle.
        p.drawText(box.adjusted(0, 6, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        const bool critical = which == QStyle::SP_MessageBoxCritical;
        p.setPen(QPen(critical ? QColor(0x80, 0, 0) : QColor(0x10, 0x30, 0x80), 1));
        p.setBrush(critical ? QColor(0xd0, 0x20, 0x20) : QColor(0x30, 0x60, 0xd0));
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, critical ? QStringLiteral("X") : QStringLiteral("i"));
    }
    // The painter has to let go of the image before its pixels are turned into a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

// Takes upright and level lines alone: when x1 and x2 differ, y2 is not looked at. The ends may
// come in either order and both belong to the range. At x 10 from y 5 to 8, the sums 15 to 18 put
// dots at y 6 and 8.
void drawDottedLine(QPainter* p, int x1, int y1, int x2, int y2)
{
    // Every second pixel, the phase kept by the absolute position so that lines meet in step.
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            if (((x1 + y) & 1) == 0)
                p->drawPoint(x1, y);
    } else {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            if (((x + y1) & 1) == 0)
                p->drawPoint(x, y1);
    }
}

}  // namespace

// Turns an icon into a one-colour silhouette. Opaque pixels take the ink, except white and the
// light grey 0xc0c0c0, which are treated as background and become transparent; so does each pixel
// that is not fully opaque. An opaque red pixel thus becomes ink, and a red one with alpha 254
// vanishes, which strips soft edges.
QImage disabledIconImage(const QImage& normal, const QColor& dark)
{
    // The loop needs 32 bits a pixel and colours not multiplied by alpha, or the comparisons below
    // would not hold. The conversion also leaves the caller's image untouched.
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    const QRgb ink = dark.rgb() | 0xff000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = row[x];
            const QRgb rgb = px & 0xffffff;
            row[x] = qAlpha(px) != 255 || rgb == 0xffffff || rgb == 0xc0c0c0 ? 0u : ink;
        }
    }
    return image;
}

// Tells which combo boxes get the flat look: those without a parent, those whose object name
// starts with '<', and those with a tool bar among their ancestors. A null widget fails the first
// cast and gives false, so after a true result the widget may be dereferenced, as subControlRect()
// does.
bool isToolBarCombo(const QWidget* widget)
{
    if (!qobject_cast<const QComboBox*>(widget))
        return false;
    if (!widget->parentWidget() || widget->objectName().startsWith(QLatin1Char('<')))
        return true;
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QToolBar*>(w))
            return true;
    return false;
}

// The proxy takes ownership of the base style it is given.
VarnelStyle::VarnelStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void VarnelStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // With this attribute Qt repaints the button when the mouse enters or leaves it; the hover
    // fill depends on that.
    if (qobject_cast<QToolButton*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // A tool bar inside a window paints its own ground: on a tab page's dark colour the flat
    // silhouettes of its disabled buttons, drawn in that colour too, would vanish.
    if (auto* bar = qobject_cast<QToolBar*>(widget); bar && !qobject_cast<QMainWindow*>(bar->parentWidget())) {
        bar->setAutoFillBackground(true);
        bar->setBackgroundRole(QPalette::Button);
    }
}

// The width of the strip at the left of a menu that holds icons and ticks. A widest icon of 16
// gives 22 in a menu with checkable items and 16 in one without; a widest icon of 24 gives 24 in
// both.
int VarnelStyle::iconColumnWidth(const QStyleOptionMenuItem* item)
{
    const int c = item->maxIconWidth;
    return item->menuHasCheckableItems ? std::max(c, kCheckableIconColumn) : c;
}

// ---- Menus

void VarnelStyle::drawMenuItem(const QStyleOptionMenuItem* mi, QPainter* p, const QWidget* widget) const
{
    const QPalette& pal = mi->palette;
    const QRect r = mi->rect;
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        // 23 is the checkable icon column of 22 and the one pixel that ordinary items add to their
        // strip. The line starts at 29, where the text of items with that column starts (22 + 7).
        p->fillRect(x, y, 23, h, pal.button());
        p->fillRect(x + 23, y, w - 23, h, pal.base());
        p->setPen(pal.color(QPalette::Button));
        p->drawLine(x + 29, y + h / 2, x + w + 2, y + h / 2);
        return;
    }
    if (mi->menuItemType == QStyleOptionMenuItem::EmptyArea || mi->menuItemType == QStyleOptionMenuItem::Margin) {
        p->fillRect(r, pal.base());
        return;
    }
    const bool enabled = mi->state & State_Enabled;
    const bool highlighted = mi->state & State_Selected;
    const bool ticked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
    const int c = iconColumnWidth(mi);
    if (highlighted) {
        // A disabled item under the selection keeps the base colour and gets just the outline, so
        // that moving by keyboard still shows where one is.
        p->fillRect(r, enabled ? varnelcolors::hover() : pal.color(QPalette::Base));
        outlineRect(p, r, varnelcolors::outline());
    } else {
        p->fillRect(x, y, c + 1, h, pal.button());
        p->fillRect(x + c + 1, y, w - c - 1, h, pal.base());
    }
    if (ticked) {
        p->fillRect(x + 1, y + 2, c - 2, h - 3, highlighted && enabled ? varnelcolors::pressed() : varnelcolors::on());
        outlineRect(p, QRect(x + 1, y + 1, c - 2, h - 2), varnelcolors::outline());
    }
    const QRect iconColumn(x, y, c, h);
    if (!mi->icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : highlighted ? QIcon::Active : QIcon::Normal;
        const QIcon::State state = ticked && mi->menuHasCheckableItems ? QIcon::On : QIcon::Off;
        const int side = pixelMetric(PM_SmallIconSize, mi, widget);
        const QPixmap pm = mi->icon.pixmap(QSize(side, side), p->device() ? p->device()->devicePixelRatioF() : 1.0,
                                           mode, state);
        // Centring needs the size in logical pixels: on a screen of ratio 2 an icon of side 16 may
        // come as 32 device pixels. In a column of 22 it then starts 3 pixels in.
        const QSize shown = pm.deviceIndependentSize().toSize();
        p->drawPixmap(iconColumn.x() + (iconColumn.width() - shown.width()) / 2,
                      iconColumn.y() + (iconColumn.height() - shown.height()) / 2, pm);
    } else if (ticked && mi->menuHasCheckableItems) {
        // A ticked item without an icon shows a check mark instead. In a column of 22 its box runs
        // from x + 2 to x + 17. The selected state is taken out because the Windows style would
        // draw the mark in the highlighted text colour, which does not suit the pale fill used
        // here.
        QStyleOptionMenuItem check = *mi;
        check.rect = QRect(QPoint(x + 2, y + 2), QPoint(x + c - 5, y + h - 3));
        check.state = mi->state & ~State_Selected;
        baseStyle()->drawPrimitive(PE_IndicatorMenuCheckMark, &check, p, widget);
    }
    p->setPen(pal.color(enabled ? QPalette::ButtonText : QPalette::Mid));
    QString text = mi->text;
    QString accel;
    // Qt joins label and shortcut with a tab: "Save\tCtrl+S" is drawn as "Save" at one end and
    // "Ctrl+S" at the other.
    if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
        accel = text.mid(tab + 1);
        text = text.left(tab);
    }
    const bool rtl = mi->direction == Qt::RightToLeft;
    const int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignVCenter;
    // Both rectangles are laid out for left to right; visualRect() mirrors them within the item
    // for the other direction, and the alignment flags are swapped to match.
    const QRect textRect(x + c + 7, y + 2, w - c - 9, h - 4);
    // The accelerator ends 26 pixels before the item's right edge.
    const QRect accelRect(x + c + 7, y + 2, w - c - 7 - kAccelInset, h - 4);
    p->setFont(mi->font);
    p->drawText(visualRect(mi->direction, r, textRect), flags | (rtl ? Qt::AlignRight : Qt::AlignLeft), text);
    if (!accel.isEmpty())
        p->drawText(visualRect(mi->direction, r, accelRect), flags | (rtl ? Qt::AlignLeft : Qt::AlignRight), accel);
    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // For an item 22 high the arrow is 9 by 9, starts 7 pixels below the top and ends 8 pixels
        // before the right edge.
        const int dim = (h - 4) / 2;
        QStyleOptionMenuItem arrow = *mi;
        arrow.rect = visualRect(mi->direction, r, QRect(x + w - 8 - dim, y + h / 2 - dim / 2, dim, dim));
        // The arrow is drawn in the palette's button text colour, so that role is set to the
        // text's pen to grey both alike.
        arrow.palette.setColor(QPalette::ButtonText, p->pen().color());
        if (!enabled && !highlighted)
            baseStyle()->drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, p, widget);
        else
            QCommonStyle::drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, p, widget);
    }
}

void VarnelStyle::drawMenuBarItem(const QStyleOptionMenuItem* mi, QPainter* p, const QWidget* widget) const
{
    const QPalette& pal = mi->palette;
    p->fillRect(mi->rect, pal.button());
    if (mi->state & State_Selected) {
        if (mi->state & State_Sunken) {
            // Its menu is open: the item merges with the menu below it.
            p->fillRect(mi->rect, pal.midlight());
            // The outline is one pixel taller than the item, so its lower edge falls outside and
            // no line parts the item from its menu.
            outlineRect(p, mi->rect.adjusted(0, 0, 0, 1), pal.color(QPalette::Dark));
            setOpenMenuBarItemWidth(mi->rect.width());
        } else {
            p->fillRect(mi->rect, varnelcolors::hover());
            outlineRect(p, mi->rect, varnelcolors::outline());
        }
    }
    QStyleOptionMenuItem label = *mi;
    // The ground is already painted; without these states the common style adds just the label, in
    // its ordinary form.
    label.state &= ~(State_Selected | State_Sunken);
    QCommonStyle::drawControl(CE_MenuBarItem, &label, p, widget);
}

// ---- Tool buttons

void VarnelStyle::drawToolButton(const QStyleOptionToolButton* tb, QPainter* p, const QWidget* widget) const
{
    const QRect button = subControlRect(CC_ToolButton, tb, SC_ToolButton, widget);
    const QRect menu = subControlRect(CC_ToolButton, tb, SC_ToolButtonMenu, widget);
    // With the menu part active, the button part drops the sunken flag and looks merely hovered.
    State flags = tb->state & ~State_Sunken;
    if (tb->activeSubControls & SC_ToolButton)
        flags |= tb->state & State_Sunken;
    if (tb->subControls & SC_ToolButton && isRaisedToolButton(tb)) {
        QStyleOption panel = *tb;
        panel.rect = button;
        panel.state = flags;
        drawPrimitive(PE_PanelButtonTool, &panel, p, widget);
    }
    if (tb->subControls & SC_ToolButtonMenu) {
        State menuFlags = tb->state & ~State_Sunken;
        if (tb->activeSubControls & SC_ToolButtonMenu)
            menuFlags |= State_Sunken;
        QStyleOption part = *tb;
        part.state = menuFlags;
        // Asked again with the menu's own flags, since pressing the menu part alone must also make
        // it stand out.
        if (isRaisedToolButton(&part)) {
            p->fillRect(menu, toolFill(menuFlags));
            // The outline shares its left edge with the button part.
            outlineRect(p, menu.adjusted(-1, 0, 0, 0), varnelcolors::outline());
        }
        // The horizontal shift serves both directions, so the pressed arrow moves diagonally.
        const int shift = (menuFlags & State_Sunken) ? pixelMetric(PM_ButtonShiftHorizontal, tb, widget) : 0;
        const QPoint c = menu.center() + QPoint(shift, shift);
        p->setPen(tb->palette.color((tb->state & State_Enabled) ? QPalette::ButtonText : QPalette::Mid));
        // The arrow is three rows of 5, 3 and 1 pixels: around a centre of (50, 10) x runs from 48
        // to 52 at y 9, from 49 to 51 at y 10, and is 50 at y 11.
        p->drawLine(c.x() - 2, c.y() - 1, c.x() + 2, c.y() - 1);
        p->drawLine(c.x() - 1, c.y(), c.x() + 1, c.y());
        p->drawPoint(c.x(), c.y() + 1);
    }
    // A button with a focus proxy shows no frame, as the keyboard focus really goes to another
    // widget.
    if ((tb->state & State_HasFocus) && !(widget && widget->focusProxy())) {
        QStyleOptionFocusRect focus;
        // The base class assignment copies state, rectangle and palette but leaves the type and
        // version of the focus option, which the cast in the receiving style relies on.
        focus.QStyleOption::operator=(*tb);
        focus.rect = tb->rect.adjusted(3, 3, -3, -3);
        drawPrimitive(PE_FrameFocusRect, &focus, p, widget);
    }
    QStyleOptionToolButton label = *tb;
    label.rect = button;
    label.state = flags;
    drawControl(CE_ToolButtonLabel, &label, p, widget);
}

// ---- Combo boxes of tool bars

void VarnelStyle::drawToolBarCombo(const QStyleOptionComboBox* cb, QPainter* p, const QWidget* widget) const
{
    const QPalette& pal = cb->palette;
    const bool named = widget && widget->objectName().startsWith(QLatin1Char('<'));
    p->fillRect(cb->rect.adjusted(1, 1, -1, -1), pal.base());
    const QRect arrow = subControlRect(CC_ComboBox, cb, SC_ComboBoxArrow, widget);
    QStyleOption down = *cb;
    down.rect = arrow.adjusted(2, 2, -2, -2);
    if (named) {
        qDrawWinButton(p, arrow, pal, cb->activeSubControls & SC_ComboBoxArrow, &pal.button());
    } else {
        outlineRect(p, cb->rect, pal.color(QPalette::Mid));
        p->fillRect(arrow, pal.button());
        outlineRect(p, arrow, pal.color(QPalette::Dark));
    }
    if ((cb->state & State_Sunken) && (cb->activeSubControls & SC_ComboBoxArrow))
        down.rect.translate(1, 1);
    QCommonStyle::drawPrimitive(PE_IndicatorArrowDown, &down, p, widget);
    const QRect edit = subControlRect(CC_ComboBox, cb, SC_ComboBoxEditField, widget);
    // An editable combo shows its focus in its line edit, so the bar is for the others.
    if ((cb->state & State_HasFocus) && !cb->editable) {
        p->fillRect(edit, pal.highlight());
        p->setPen(pal.color(QPalette::Button));
        p->drawLine(edit.left(), edit.top() - 1, edit.right(), edit.top() - 1);
        p->drawLine(edit.left(), edit.bottom() + 1, edit.right(), edit.bottom() + 1);
    }
}

// ---- Tree branches

void VarnelStyle::drawBranches(const QStyleOption* opt, QPainter* p, const QWidget* widget) const
{
    const auto* list = qobject_cast<const VarnelListView*>(widget);
    const bool lines = !list || list->paintMode() == 1;
    const QRect r = opt->rect;
    const int left = r.left();
    const int mid = r.top() + r.height() / 2;
    const QColor dark = opt->palette.color(QPalette::Dark);
    p->save();
    if (opt->state & State_Children) {
        // A 9 by 9 box at x 6, with a minus, and for a closed item a plus.
        const QRect box(left + 6, mid - 4, 9, 9);
        outlineRect(p, box, dark);
        p->setPen(opt->palette.color(QPalette::Text));
        p->drawLine(left + 8, mid, left + 12, mid);
        if (!(opt->state & State_Open))
            p->drawLine(left + 10, mid - 2, left + 10, mid + 2);
        if (lines) {
            p->setPen(dark);
            // The lines stop just outside the box. In a row with top 0 and height 18 the middle is
            // 9 and the box covers y 5 to 13, so the dots lie within 0 to 4 above it and 14 to 17
            // below it.
            drawDottedLine(p, left + 10, r.top(), left + 10, mid - 5);
            drawDottedLine(p, left + 15, mid, r.right(), mid);
            if (opt->state & State_Sibling)
                drawDottedLine(p, left + 10, mid + 5, left + 10, r.bottom());
        }
    } else if (lines) {
        p->setPen(dark);
        if (opt->state & State_Item) {
            drawDottedLine(p, left + 11, mid, r.right(), mid);
            // For the last child the upright ends at the middle, which makes the corner; with a
            // sibling below it runs on to the next row.
            drawDottedLine(p, left + 10, r.top(), left + 10, (opt->state & State_Sibling) ? r.bottom() : mid);
        } else if (opt->state & State_Sibling) {
            drawDottedLine(p, left + 10, r.top(), left + 10, r.bottom());
        }
    }
    p->restore();
}

// ---- The style interface

void VarnelStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    const QPalette& pal = opt->palette;
    switch (pe) {
    case PE_PanelButtonTool:
        // Tool buttons without auto-raise break out of the switch and keep the Windows look.
        if (opt->state & State_AutoRaise) {
            const QString name = w ? w->objectName() : QString();
            // The widget of this name gets the outline without a fill, so the ground beneath it
            // stays visible.
            if (name != QLatin1String("clipboard-ring"))
                p->fillRect(opt->rect, toolFill(opt->state));
            outlineRect(p, opt->rect, varnelcolors::outline());
            return;
        }
        break;
    case PE_IndicatorDockWidgetResizeHandle: {
        p->setPen(pal.color(QPalette::Mid));
        const int x = opt->rect.center().x();
        p->drawLine(x, opt->rect.top() + 1, x, opt->rect.bottom() - 1);
        return;
    }
    // Nothing to paint: the menu bar's items and its empty area each fill their own ground.
    case PE_PanelMenuBar: return;
    case PE_FrameMenu:
        if (qobject_cast<const VarnelPopupMenu*>(w))
            return;  // the menu draws its own frame
        outlineRect(p, opt->rect, pal.color(QPalette::WindowText));
        return;
    case PE_FrameStatusBarItem: {
        EnvironmentSettings* settings = EnvironmentSettings::instance();
        // No frame is drawn without settings, with the option off, or for a pane starting at x 20
        // or less.
        if (settings && settings->generalStatusBarFramePanes()->boolValue() && opt->rect.x() > 20)
            outlineRect(p, opt->rect, pal.color(QPalette::Mid));
        return;
    }
    case PE_FrameWindow:
        // Subwindows of an MDI area keep the frame of the base style; other windows get a plain
        // one, 2 pixels wide.
        if (w && w->inherits("QMdiSubWindow"))
            break;
        qDrawPlainRect(p, opt->rect, pal.color(QPalette::Dark), 2);
        return;
    case PE_IndicatorBranch: drawBranches(opt, p, w); return;
    default: break;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}

void VarnelStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    const QPalette& pal = opt->palette;
    switch (ce) {
    case CE_MenuItem:
        // qstyleoption_cast gives null when the option is of another type; the element then falls
        // through to the base style at the end. The other casts in these functions work the same
        // way.
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
            drawMenuItem(mi, p, w);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
            drawMenuBarItem(mi, p, w);
            return;
        }
        break;
    case CE_MenuBarEmptyArea: p->fillRect(opt->rect, pal.button()); return;
    case CE_ToolButtonLabel:
        if (const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(opt)) {
            // The option is const and may be used again by the caller, so the colour is changed in
            // a copy.
            QStyleOptionToolButton label = *tb;
            // Bright on the dark fill of a hovered button that is down or on.
            const bool lit = (tb->state & State_MouseOver) && (tb->state & (State_Sunken | State_On));
            label.palette.setColor(QPalette::ButtonText, pal.color(lit ? QPalette::BrightText : QPalette::ButtonText));
            QCommonStyle::drawControl(ce, &label, p, w);
            return;
        }
        break;
    // The handle is left blank and shows the ground behind it.
    case CE_Splitter: return;
    case CE_HeaderSection: {
        const bool down = opt->state & State_Sunken;
        const bool on = opt->state & State_On;
        // A section that is on but not held down gets a dither of light dots; a pressed one is
        // plain. Both are drawn sunken.
        const QBrush fill = on && !down ? QBrush(pal.color(QPalette::Light), Qt::Dense4Pattern) : pal.button();
        qDrawShadePanel(p, opt->rect, pal, down || on, 1, &fill);
        return;
    }
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        if (const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
            if (opt->state & State_Sunken) {
                p->fillRect(opt->rect, pal.button());
                outlineRect(p, opt->rect, pal.color(QPalette::Dark));
            } else {
                qDrawWinPanel(p, opt->rect, pal, false, &pal.button());
            }
            const bool horizontal = sb->orientation == Qt::Horizontal;
            const bool add = ce == CE_ScrollBarAddLine;
            // Orientation and direction choose among four arrows: in a horizontal bar the adding
            // button points right, in a vertical one down.
            const PrimitiveElement arrow = horizontal ? (add ? PE_IndicatorArrowRight : PE_IndicatorArrowLeft)
                                                      : (add ? PE_IndicatorArrowDown : PE_IndicatorArrowUp);
            QStyleOption a = *opt;
            a.rect = opt->rect.adjusted(3, 3, -3, -3);
            QCommonStyle::drawPrimitive(arrow, &a, p, w);
            return;
        }
        break;
    case CE_ScrollBarSlider:
        // A disabled slider loses its raised panel and becomes a flat dither.
        if (opt->state & State_Enabled)
            qDrawWinPanel(p, opt->rect, pal, false, &pal.button());
        else
            p->fillRect(opt->rect, QBrush(pal.color(QPalette::Light), Qt::Dense4Pattern));
        return;
    default: break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
}

void VarnelStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                     const QWidget* w) const
{
    if (cc == CC_ToolButton)
        if (const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(opt)) {
            drawToolButton(tb, p, w);
            return;
        }
    // Combo boxes outside tool bars, as isToolBarCombo() sees it, go on to the base style.
    if (cc == CC_ComboBox && isToolBarCombo(w))
        if (const auto* cb = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
            drawToolBarCombo(cb, p, w);
            return;
        }
    QProxyStyle::drawComplexControl(cc, opt, p, w);
}

// Places the arrow and the edit field of a flat combo box; drawToolBarCombo() paints by these
// rectangles, and Qt uses them for mouse hits as well. Other sub-controls and other combos get the
// base style's answer.
QRect VarnelStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                  const QWidget* w) const
{
    if (cc == CC_ComboBox && isToolBarCombo(w) && (sc == SC_ComboBoxArrow || sc == SC_ComboBoxEditField)) {
        // isToolBarCombo() is also true for combos without any tool bar above them, so the
        // ancestors are searched again to choose the arrow's width.
        bool inToolBar = false;
        for (const QWidget* up = w->parentWidget(); up && !inToolBar; up = up->parentWidget())
            inToolBar = qobject_cast<const QToolBar*>(up) != nullptr;
        const int arrowWidth = inToolBar ? 12 : 16;
        const bool named = w->objectName().startsWith(QLatin1Char('<'));
        QRect r = opt->rect;
        // In a tool bar a combo from x 0 to 99 has its arrow at 88 to 99 and its field at 0 to 87.
        // For a '<' name the arrow shrinks to 88 to 98 and the field to 1 to 87, with a pixel free
        // at top and bottom.
        QRect arrow(r.right() - arrowWidth + 1, r.top(), arrowWidth, r.height());
        QRect edit(r.left(), r.top(), r.width() - arrowWidth, r.height());
        if (named) {
            arrow.adjust(0, 1, -1, -1);
            edit.adjust(1, 1, 0, -1);
        }
        return visualRect(opt->direction, r, sc == SC_ComboBoxArrow ? arrow : edit);
    }
    return QProxyStyle::subControlRect(cc, opt, sc, w);
}

int VarnelStyle::pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const
{
    switch (pm) {
    case PM_MenuButtonIndicator: return w && w->objectName() == QLatin1String("clipboard-ring") ? 15 : 10;
    case PM_DockWidgetSeparatorExtent: return 5;
    case PM_DockWidgetHandleExtent: return 8;
    case PM_SplitterWidth: return 4;
    // The room left for the frame: one pixel matches the outline drawn for PE_FrameMenu, while
    // VarnelPopupMenu, which draws its own, gets two.
    case PM_MenuPanelWidth: return qobject_cast<const VarnelPopupMenu*>(w) ? 2 : 1;
    // Without margins the items reach the frame and their icon strips join into one unbroken
    // column.
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 0;
    default: return QProxyStyle::pixelMetric(pm, opt, w);
    }
}

// Works out how much room a menu item needs for what drawMenuItem() paints, and trims header
// sections by two pixels. The height is the largest of several demands: a font 17 high asks for
// 25, an icon of 16 for 20, the minimum is 22, so the item gets 25.
QSize VarnelStyle::sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                                    const QWidget* w) const
{
    if (ct == CT_MenuItem)
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
            if (mi->menuItemType == QStyleOptionMenuItem::Separator)
                return {10, 3};
            QSize s = size;
            int h = std::max(s.height(), kMenuMinimumHeight);
            if (!mi->text.isEmpty())
                h = std::max(h, mi->fontMetrics.height() + 8);
            if (!mi->icon.isNull()) {
                const int side = pixelMetric(PM_SmallIconSize, opt, w);
                h = std::max(h, side + 4);
            }
            s.setHeight(h);
            int width = s.width();
            // The tab is tested first, so an item with an accelerator gets 20 more and a submenu
            // without one gets 12, not both.
            if (mi->text.contains(QLatin1Char('\t')))
                width += 20;
            else if (mi->menuItemType == QStyleOptionMenuItem::SubMenu)
                width += 12;
            const int c = mi->maxIconWidth;
            if (mi->menuHasCheckableItems)
                width += c < 20 ? 42 - c : 22;
            else
                width += c > 0 ? 22 : 20;
            s.setWidth(width + c);
            return s;
        }
    if (ct == CT_HeaderSection) {
        QSize s = QProxyStyle::sizeFromContents(ct, opt, size, w);
        s.setHeight(s.height() - 2);
        return s;
    }
    return QProxyStyle::sizeFromContents(ct, opt, size, w);
}

QIcon VarnelStyle::standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const
{
    // These three are the values messagePicture() can tell apart; it would draw the information
    // disc for others.
    switch (sp) {
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical: return QIcon(messagePicture(sp));
    default: return QProxyStyle::standardIcon(sp, opt, w);
    }
}

QPixmap VarnelStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* opt) const
{
    // Disabled icons alone are made here, as silhouettes in the dark colour; the base style makes
    // the other modes.
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, opt);
    QPixmap out = QPixmap::fromImage(disabledIconImage(pixmap.toImage(), paletteDark()));
    // Keeps the logical size: a pixmap of 32 device pixels at ratio 2 still counts as 16.
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}
