#include <gtest/gtest.h>

#include "ide/help/core/helptext.h"

namespace {

TEST(HelpWordChars, AsciiAlphanumericsAndNinePunctuationMarks)
{
    const QByteArray word = "azAZ09!#$%&/@\\_";
    for (char c : word)
        EXPECT_TRUE(isHelpWordChar(static_cast<unsigned char>(c))) << c;
    const QByteArray other = " -.,;:'\"<>()[]{}*+=?^`|~\t\n";
    for (char c : other)
        EXPECT_FALSE(isHelpWordChar(static_cast<unsigned char>(c))) << c;
    for (int c = 128; c < 256; ++c)
        EXPECT_FALSE(isHelpWordChar(static_cast<unsigned char>(c))) << c;
    EXPECT_FALSE(isHelpWordChar(QChar(0x0100 + 'a')));  // never the low byte of a wide character
}

TEST(HelpWordChars, SplitKeepsCaseOrderAndRepeats)
{
    EXPECT_EQ(splitHelpWords(QStringLiteral("Flash-erase  flash a&b x\xe9y")),
              (QStringList{"Flash", "erase", "flash", "a&b", "x", "y"}));
    EXPECT_EQ(splitHelpWords(QString()), QStringList());
    EXPECT_EQ(splitHelpWords(QStringLiteral("a")), QStringList{"a"});
}

TEST(HelpEntities, DecodesExactlyTheSevenNames)
{
    struct Case {
        const char* after;
        int consumed;
        char out;
    } cases[] = {
        {"amp;x", 4, '&'}, {"apos;", 5, '\''}, {"gt;", 3, '>'}, {"lt;", 3, '<'}, {"nbsp;", 5, ' '},
        {"quot;", 5, '"'}, {"middot;", 7, '\xb7'}, {"AMP;", 0, '?'}, {"amp", 0, '?'}, {"copy;", 0, '?'}, {"", 0, '?'},
    };
    for (const Case& c : cases) {
        char out = '?';
        EXPECT_EQ(decodeHelpEntity(c.after, qstrlen(c.after), out), c.consumed) << c.after;
        EXPECT_EQ(out, c.out) << c.after;
        QChar wide = u'?';
        EXPECT_EQ(decodeHelpEntity(QString::fromLatin1(c.after), wide), c.consumed) << c.after;
        EXPECT_EQ(wide, QChar(static_cast<uchar>(c.out))) << c.after;
    }
    // A name cut off by the end of the text is not read past it.
    char out = '?';
    EXPECT_EQ(decodeHelpEntity("amp;", 3, out), 0);
}

QString blanks(int n) { return QString(n, u' '); }

TEST(HelpConditionals, KeepOrBlankEachBlock)
{
    const QString drop1 = QStringLiteral("#htmlif platform=(msp430)x#endhtmlif");
    const QString dropSpace = QStringLiteral("#htmlif ide=( Kelvane)x#endhtmlif");
    struct Case {
        QString in, out;
    } cases[] = {
        // the list holds the name and more
        {"a#htmlif ide=(Other,Kelvane)x#endhtmlif", "a#htmlif ide=(Other,Kelvane)x#endhtmlif"},
        {"#htmlif (Kelvane)x#endhtmlif", "#htmlif (Kelvane)x#endhtmlif"},
        {"#htmlif platform=(MSP430)x#endhtmlif", "#htmlif platform=(MSP430)x#endhtmlif"},
        // values compare case-sensitively and untrimmed
        {drop1, blanks(drop1.size())},
        {dropSpace, blanks(dropSpace.size())},
        // empty lists
        {"#htmlif ide=(,,)x#endhtmlif.", blanks(27) + "."},
        {"#htmlifnot ide=()x#endhtmlif", "#htmlifnot ide=()x#endhtmlif"},
        {"#htmlifnot (Kelvane)x#endhtmlif", blanks(31)},
        {"#htmlifnot platform=(MSP430)x\ny#endhtmlif", blanks(41)},
        // line breaks inside a dropped block become blanks: the text keeps its length
        {"p\n#htmlif (X)\nline\n#endhtmlif\nq", "p\n" + blanks(27) + "\nq"},
        // no #endhtmlif: nothing from the directive on changes, later directives included
        {"#htmlif (X)a", "#htmlif (X)a"},
        {"x#htmlif (X)a #htmlifnot (Kelvane)b", "x#htmlif (X)a #htmlifnot (Kelvane)b"},
        {"#htmlif (X)a #htmlif (Y)b#endhtmlif", blanks(35)},
        // not nested: a dropped block ends at the first #endhtmlif
        {"#htmlif (X)a#htmlif (Kelvane)b#endhtmlif c#endhtmlif", blanks(40) + " c#endhtmlif"},
        // unknown selectors and missing parentheses are skipped and stay
        {"#htmlif os=(X)a#endhtmlif", "#htmlif os=(X)a#endhtmlif"},
        {"#htmlif  (X)a#endhtmlif", "#htmlif  (X)a#endhtmlif"},
        {"#htmlif X)a#endhtmlif", "#htmlif X)a#endhtmlif"},
        {"#htmlif (X a#endhtmlif", "#htmlif (X a#endhtmlif"},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        applyHelpConditionals(text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
        QByteArray bytes = c.in.toLatin1();
        applyHelpConditionals(bytes);
        EXPECT_EQ(bytes, c.out.toLatin1()) << c.in.toStdString();
    }
}

TEST(HelpConditionals, WideCharactersOutsideBlocksSurvive)
{
    QString text = QStringLiteral("\u03a9#htmlif (X)\u03a9#endhtmlif\u03a9");
    applyHelpConditionals(text);
    EXPECT_EQ(text, QStringLiteral("\u03a9") + blanks(22) + QStringLiteral("\u03a9"));
}

TEST(HelpText, StripTagsThenDecode)
{
    EXPECT_EQ(stripHtmlTags(QStringLiteral("<b>a &amp;</b> <i x=\"1\">b&lt;c&gt;&quot;</i>")), QStringLiteral("a & b<c>\""));
    EXPECT_EQ(stripHtmlTags(QStringLiteral("a < b")), QStringLiteral("a < b"));
    EXPECT_EQ(stripHtmlTags(QStringLiteral("<a>")), QString());
}

}  // namespace
