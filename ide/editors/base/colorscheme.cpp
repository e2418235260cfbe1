#include "ide/editors/base/colorscheme.h"

#include "core/widgets/property_gui.h"

namespace {

// One row of the built-in table: background, selection, then each element's foreground; an
// element's font style in `fonts` (a digit per element). Empty texts are the invalid colour.
struct BuiltIn {
    const char* name;
    const char* background;
    const char* selection;
    const char* foregrounds[CodeEditColorScheme::kElementCount];
    const char* fonts;
};

const BuiltIn kBuiltIns[] = {
    {"Orvanta Standard", "", "#d0d0d0",
     {"", "#ff0000", "#008000", "#000080", "#808080", "#800080", "#008080", "#000000", "#000080"}, "002100000"},
    {"Orvanta High Contrast", "", "",
     {"", "#ff0000", "#008000", "#000080", "#808080", "#800080", "#008080", "#000000", "#000080"}, "002100000"},
    {"Microsoft Visual C++", "", "",
     {"", "#ff0000", "#008000", "#0000ff", "#808080", "#800080", "#008080", "", "#000080"}, "000000000"},
    {"Borland C++Builder", "", "", {"#000000", "", "#000080", "#000000", "#000000", "", "#008000", "", ""},
     "002100000"},
    {"Borland C++ 3.x", "#000080", "#c0c0c0",
     {"#ffff00", "#00ffff", "#c0c0c0", "#ffffff", "#808080", "#ffffff", "#00ff00", "#ffffff", "#ffffff"},
     "000000000"},
    {"Project Builder", "", "#bfd8fa", {"", "#891315", "#236e25", "#700f50", "#808080", "", "#683821", "", "#700f50"},
     "000000000"},
    {"Green Fields", "#00a000", "#ff0000",
     {"#ffffff", "#ffffff", "#00ffff", "#c0ffc0", "#ffffff", "#ffffff", "#ffff40", "#ffff40", "#ffffff"},
     "010100000"},
    {"DEC VT100", "#000000", "#00ff00",
     {"#00ff00", "#00ff00", "#008000", "#00ff00", "#008000", "#00ff00", "#00ff00", "#00ff00", "#00ff00"},
     "000100000"},
};

QColor color(const char* text) { return *text ? QColor(QString::fromLatin1(text)) : QColor(); }

}  // namespace

QStringList CodeEditColorScheme::elementNames()
{
    return {QStringLiteral("Text"),        QStringLiteral("Literal"),     QStringLiteral("Comment"),
            QStringLiteral("Keyword"),     QStringLiteral("Disassembly"), QStringLiteral("XML Markup"),
            QStringLiteral("Preprocessor Control"), QStringLiteral("Operator"), QStringLiteral("Register")};
}

QList<CodeEditColorScheme> builtInColorSchemes()
{
    QList<CodeEditColorScheme> schemes;
    for (const BuiltIn& b : kBuiltIns) {
        CodeEditColorScheme s;
        s.name = QString::fromLatin1(b.name);
        s.background = color(b.background);
        s.selection = color(b.selection);
        for (int k = 0; k < CodeEditColorScheme::kElementCount; ++k) {
            s.styles[k].foreground = color(b.foregrounds[k]);
            s.styles[k].fontStyle = b.fonts[k] - '0';
        }
        schemes << s;
    }
    return schemes;
}

CodeEditColorScheme CodeEditColorScheme::fromString(const QStringList& texts)
{
    if (texts.isEmpty())
        return builtInColorSchemes().first();
    CodeEditColorScheme s;
    s.name = texts[0];
    if (texts.size() > 1)
        s.background = colorFromText(texts[1]);
    if (texts.size() > 2)
        s.selection = colorFromText(texts[2]);
    for (int k = 0; k < kElementCount && 3 + k < texts.size(); ++k) {
        const QStringList pieces = texts[3 + k].split(QLatin1Char(','), Qt::SkipEmptyParts);
        CodeEditStyle& style = s.styles[k];
        if (!pieces.isEmpty()) {
            bool ok = false;
            const int value = pieces[0].toInt(&ok);
            style.fontStyle = ok ? value : 0;
        }
        if (pieces.size() > 1)
            style.foreground = colorFromText(pieces[1]);
        if (pieces.size() > 2)
            style.background = colorFromText(pieces[2]);
    }
    return s;
}

QStringList CodeEditColorScheme::toStringList() const
{
    QStringList texts{name, colorToText(background), colorToText(selection)};
    for (const CodeEditStyle& style : styles)
        texts << QStringLiteral("%1,%2,%3")
                     .arg(style.fontStyle)
                     .arg(colorToText(style.foreground), colorToText(style.background));
    return texts;
}
