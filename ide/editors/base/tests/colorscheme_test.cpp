// The colour scheme's stored text form, the built-in schemes and the languages' settings.
#include "ide/editors/base/colorscheme.h"

#include <QSettings>
#include <QRandomGenerator>

#include "core/settings/environment_settings.h"
#include "ide/editors/base/languages.h"
#include "testsupport/guitest.h"

namespace {

TEST(ColorScheme, BuiltInSchemesInTheirOrder)
{
    const QList<CodeEditColorScheme> schemes = builtInColorSchemes();
    QStringList names;
    for (const CodeEditColorScheme& s : schemes)
        names << s.name;
    EXPECT_EQ(names, (QStringList{"Orvanta Standard", "Orvanta High Contrast", "Microsoft Visual C++",
                                  "Borland C++Builder", "Borland C++ 3.x", "Project Builder", "Green Fields",
                                  "DEC VT100"}));
    const CodeEditColorScheme& standard = schemes[0];
    EXPECT_FALSE(standard.background.isValid());
    EXPECT_EQ(standard.selection, QColor(0xd0, 0xd0, 0xd0));
    EXPECT_EQ(standard.styles[CodeEditColorScheme::Comment].fontStyle, CodeEditColorScheme::Italic);
    EXPECT_EQ(standard.styles[CodeEditColorScheme::Keyword].fontStyle, CodeEditColorScheme::Bold);
    EXPECT_EQ(standard.styles[CodeEditColorScheme::Keyword].foreground, QColor(0, 0, 0x80));
    EXPECT_FALSE(standard.styles[CodeEditColorScheme::Text].foreground.isValid());
    EXPECT_EQ(schemes[4].background, QColor(0, 0, 0x80));
    EXPECT_EQ(schemes[6].styles[CodeEditColorScheme::Literal].fontStyle, CodeEditColorScheme::Bold);
    for (const CodeEditColorScheme& s : schemes)
        for (const CodeEditStyle& e : s.styles)
            EXPECT_FALSE(e.background.isValid());
    EXPECT_EQ(CodeEditColorScheme::elementNames().size(), CodeEditColorScheme::kElementCount);
    EXPECT_EQ(CodeEditColorScheme::elementNames()[6], QStringLiteral("Preprocessor Control"));
}

TEST(ColorScheme, TextFormRoundTrips)
{
    CodeEditColorScheme s = builtInColorSchemes()[5];
    s.styles[2].background = QColor(1, 2, 3);
    const QStringList texts = s.toStringList();
    ASSERT_EQ(texts.size(), 12);
    EXPECT_EQ(texts[0], QStringLiteral("Project Builder"));
    EXPECT_EQ(texts[1], QStringLiteral("Automatic"));
    EXPECT_EQ(texts[2], QStringLiteral("#bfd8fa"));
    EXPECT_EQ(texts[5], QStringLiteral("0,#236e25,#010203"));
    EXPECT_EQ(CodeEditColorScheme::fromString(texts), s);
    EXPECT_EQ(CodeEditColorScheme::fromString({}), builtInColorSchemes().first());
}

TEST(ColorScheme, ShortAndMalformedListsLeaveDefaults)
{
    const struct {
        QStringList texts;
        int element;
        int fontStyle;
        QColor foreground;
    } cases[] = {
        {{"Mine"}, 0, 0, QColor()},
        {{"Mine", "#000000", "#ffffff", "x,#ff0000"}, 0, 0, QColor(255, 0, 0)},
        {{"Mine", "", "", "3"}, 0, 3, QColor()},
        {{"Mine", "", "", "", "1,,#00ff00"}, 1, 1, QColor(0, 255, 0)},
        {{"Mine", "", "", ",,,"}, 0, 0, QColor()},
    };
    for (const auto& c : cases) {
        const CodeEditColorScheme s = CodeEditColorScheme::fromString(c.texts);
        EXPECT_EQ(s.name, QStringLiteral("Mine"));
        EXPECT_EQ(s.styles[c.element].fontStyle, c.fontStyle) << qPrintable(c.texts.join('|'));
        EXPECT_EQ(s.styles[c.element].foreground, c.foreground) << qPrintable(c.texts.join('|'));
    }
    // Lists of any length are read without passing their end.
    QRandomGenerator rng(3);
    for (int n = 0; n < 40; ++n) {
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QString::number(rng.bounded(8)) + QStringLiteral(",#123456,Automatic,extra");
        const CodeEditColorScheme s = CodeEditColorScheme::fromString(texts);
        if (n > 3) {
            EXPECT_EQ(s.styles[0].foreground, QColor(0x12, 0x34, 0x56));
        }
    }
}

TEST(Languages, NineOptionsPerLanguageInTheSettings)
{
    guitest::SettingsFile settings;
    EXPECT_EQ(languageNames(), (QStringList{"Default", "Java", "C/C++", "Assembly Language"}));
    EXPECT_EQ(languageByName(QStringLiteral("Pascal")), nullptr);
    const LanguageSettings* c = languageByName(QStringLiteral("C/C++"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tabSize->definition()->key(), QStringLiteral("Text Editor/Indent/C/C++/Tab Size"));
    EXPECT_EQ(c->tabSize->intValue(), 8);
    EXPECT_EQ(c->tabSize->definition()->minimum(), 1);
    EXPECT_EQ(c->tabSize->definition()->maximum(), 32);
    EXPECT_EQ(c->indentMode->valueText(), QStringLiteral("Indent"));
    EXPECT_EQ(c->keywords->definition()->category(), QStringLiteral("C/C++ Additional Keywords"));
    EXPECT_EQ(c->columnGuides->definition()->category(), QStringLiteral("C/C++ Language Settings"));
    EXPECT_EQ(settings->findOption(QStringLiteral("Text Editor/Indent/Java/Context Lines")),
              languageByName(QStringLiteral("Java"))->contextLines);
    EXPECT_EQ(languageSettingsList()->size(), 36);
    EXPECT_EQ(languageByName(QStringLiteral("C/C++")), c);  // defined once per settings object
    c->tabSize->setValue(4);
    // "C/C++" is two levels of the key: group "Text Editor", key "Indent/C/C++/Tab Size".
    EXPECT_EQ(settings.entries(), QStringList{"Text%20Editor/Indent\\C\\C%2B%2B\\Tab%20Size=4"});
    QSettings reread(settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(reread.value(QStringLiteral("Text Editor/Indent/C/C++/Tab Size")).toString(), QStringLiteral("4"));
    reread.beginGroup(QStringLiteral("Text Editor/Indent/C"));
    EXPECT_EQ(reread.childGroups(), QStringList{"C++"});
}

}  // namespace
