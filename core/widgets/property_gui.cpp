// The colour and font accessors of PropertyValue (declared in core/qt/property.h).
#include "core/widgets/property_gui.h"

#include <QFont>

#include "core/qt/property.h"

QColor colorFromText(const QString& text)
{
    if (text == QLatin1String("Automatic"))
        return QColor();
    return QColor::fromString(text);
}

QString colorToText(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("Automatic");
    return color.name(QColor::HexRgb).toLower();
}

void PropertyValue::setValue(const QColor& color) { setValueText(colorToText(color)); }

void PropertyValue::setValue(const QFont& font) { setValueText(font.toString()); }

QColor PropertyValue::colorValue() const { return colorFromText(textOrDefault()); }

QFont PropertyValue::fontValue(const QFont& fallback) const
{
    const QString text = textOrDefault();
    if (text.isEmpty())
        return fallback;
    QFont font;
    if (!font.fromString(text))
        return fallback;  // a malformed description reads as the fallback
    return font;
}
