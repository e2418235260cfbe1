/*
 * Runs toHtml over a table of text, escape mode and expected bytes, and appendHtml on an array
 * that already has content.
 */
#include "doctools/htmltext/htmltext.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

TEST(HtmlText, CharactersAboveAsciiBecomeReferences)
{
    struct Case {
        const char16_t* text;
        HtmlEscape escape;
        const char* html;
    };
    // In the fourth row the halves D83D and DE00 are parted by " x ", so each counts as lone,
    // while the whole pair before them gives one reference. The fifth row ends on a high half,
    // where there is no next unit to test.
    const Case cases[] = {
        {u"plain 7-bit text ~\x7f", HtmlEscape::None, "plain 7-bit text ~\x7f"},
        {u"\u00e9\u00ff\u0100\u03a9", HtmlEscape::None, "&#233;&#255;&#256;&#937;"},
        // The help pages' own replacements are these references too.
        {u"\u2014\u2019\u0095\u00a0", HtmlEscape::None, "&#8212;&#8217;&#149;&nbsp;"},
        {u"\U0001F600 \xd83d x \xde00", HtmlEscape::None, "&#128512; &#65533; x &#65533;"},
        {u"\xd83d", HtmlEscape::None, "&#65533;"},
        {u"a < b && \"c\" > 'd'", HtmlEscape::None, "a < b && \"c\" > 'd'"},
        {u"a < b && \"c\" > 'd'\t\n", HtmlEscape::Text, "a &lt; b &amp;&amp; &quot;c&quot; &gt; 'd'\t\n"},
        {u"x\ty\nz\r&\u00e9", HtmlEscape::Attribute, "x&#9;y&#10;z&#13;&amp;&#233;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHtml(QStringView(c.text), c.escape), QByteArray(c.html)) << QString::fromUtf16(c.text).toStdString();
}

TEST(HtmlText, AppendsToWhatIsThere)
{
    QByteArray out("<p>");
    appendHtml(out, u"\u00b5s", HtmlEscape::Text);
    EXPECT_EQ(out, "<p>&#181;s");
}

}  // namespace
