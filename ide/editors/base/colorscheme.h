#pragma once
// The editors' colour scheme: a name, the default background, the selection colour and nine
// element styles, each a font style (1 bold, 2 italic, 4 underline), a foreground and a background
// colour. The invalid colour means the editor's default. Kept in the settings as twelve texts
// ("Text Editor/Color Scheme"): the name, the two colours and "style,foreground,background" per
// element, colours as their names or "Automatic".
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct CodeEditStyle {
    int fontStyle = 0;
    QColor foreground;
    QColor background;

    bool operator==(const CodeEditStyle&) const = default;
};

class CodeEditColorScheme {
public:
    enum Element { Text, Literal, Comment, Keyword, Disassembly, XmlMarkup, Preprocessor, Operator, Register };
    static constexpr int kElementCount = 9;
    enum FontStyle { Bold = 1, Italic = 2, Underline = 4 };

    // Empty name, invalid colours, nine default styles.
    CodeEditColorScheme() = default;

    // The element names in index order: "Text", "Literal", ... "Register".
    static QStringList elementNames();

    // The scheme of a stored text list; an empty list gives the first built-in scheme. Texts or
    // pieces that are missing leave the element's defaults; nothing past the list's end is read.
    static CodeEditColorScheme fromString(const QStringList& texts);
    // The twelve texts of the stored form.
    QStringList toStringList() const;

    bool operator==(const CodeEditColorScheme&) const = default;

    QString name;
    QColor background;
    QColor selection;
    std::array<CodeEditStyle, kElementCount> styles{};
};

// The eight built-in schemes, in their fixed order.
QList<CodeEditColorScheme> builtInColorSchemes();
