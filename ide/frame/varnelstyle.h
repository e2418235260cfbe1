#pragma once
// The IDE's look, over Qt's "Windows" style: flat tool buttons that light up blue-grey under the
// mouse, menus with a grey icon column beside a white text area and framed highlights, flat combo
// boxes in tool bars, plain frames for panels and windows, tree boxes without lines in the IDE's
// own lists (paint mode 1 draws the dotted lines), and disabled icons as flat silhouettes in the
// Dark colour. Qt 6 has no floating tool-bar title bars, dock-window handles, minimised dock area
// or automatic masks: what the look drew for those has nothing to draw on and is left out.
#include <QColor>
#include <QImage>
#include <QProxyStyle>

namespace varnelcolors {
// Outline of highlighted tool buttons, drop-down parts, menu items and check squares.
inline QColor outline() { return QColor(0x0a, 0x24, 0x6a); }
// Fill of a hovered tool button or menu item.
inline QColor hover() { return QColor(0xb6, 0xbd, 0xd2); }
// Fill of a tool button hovered and pressed or hovered and on; of a highlighted check square.
inline QColor pressed() { return QColor(0x85, 0x92, 0xb5); }
// Fill of a tool button on but not hovered; of a check square.
inline QColor on() { return QColor(0xd4, 0xd5, 0xd8); }
}  // namespace varnelcolors

// The disabled form of an icon's picture: transparent where the picture is not fully opaque or is
// exactly white or #c0c0c0, the opaque `dark` colour everywhere else.
QImage disabledIconImage(const QImage& normal, const QColor& dark);

class VarnelStyle : public QProxyStyle {
    Q_OBJECT
public:
    VarnelStyle();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

    // The width of the icon column of a menu item: at least 22 in a menu with checkable items.
    static int iconColumnWidth(const class QStyleOptionMenuItem* item);

private:
    void drawMenuItem(const QStyleOptionMenuItem* item, QPainter* p, const QWidget* widget) const;
    void drawMenuBarItem(const QStyleOptionMenuItem* item, QPainter* p, const QWidget* widget) const;
    void drawToolButton(const class QStyleOptionToolButton* button, QPainter* p, const QWidget* widget) const;
    void drawToolBarCombo(const class QStyleOptionComboBox* combo, QPainter* p, const QWidget* widget) const;
    void drawBranches(const QStyleOption* option, QPainter* p, const QWidget* widget) const;
};

// Whether a combo box takes the flat look of tool bars: without a parent, inside a tool bar, or
// named with a leading "<".
bool isToolBarCombo(const QWidget* widget);
