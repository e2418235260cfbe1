#pragma once
// Colour texts of property values: the toolkit's colour naming, with "Automatic" for no colour.
// Here rather than in the core library because colours and fonts need Qt Gui.
#include <QColor>
#include <QString>

// The invalid colour for "Automatic" and for a text that names no colour.
QColor colorFromText(const QString& text);
// "Automatic" for the invalid colour, else "#" and six lower-case hexadecimal digits.
QString colorToText(const QColor& color);
