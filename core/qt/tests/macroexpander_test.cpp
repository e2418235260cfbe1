#include "core/qt/macroexpander.h"
#include "core/qt/corelimits.h"
#include "testsupport/qtprint.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

MacroTable table(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    MacroTable t;
    for (const auto& [k, v] : entries)
        t.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return t;
}

struct ExpandCase {
    const char* text;
    const char* expected;
};

TEST(MacroExpander, ExpandsByTheRules)
{
    const MacroTable t = table({{"a", "A"}, {"empty", ""}, {"ref", "$(a)"}, {"x(y)", "XY"}, {"b", "B"}});
    const ExpandCase cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"cost $", "cost $"},
        {"$x $ (a)", "$x $ (a)"},
        {"$(a)", "A"},
        {"<$(missing)>", "<$(missing)>"},
        {"$(missing:def)", "def"},
        {"$(missing:)", ""},
        {"$(empty:def)", ""},
        {"$(missing:c:/x)", "c:/x"},  // the name ends at the first colon; the default keeps the rest
        {"$(missing::)", ":"},
        {"$(a:x:y)", "A"},
        {"$(x(y))", "XY"},
        {"$(ref)", "$(a)"},           // value not rescanned without a nested "$"
        {"$(ref) $(q:$(b))", "A B"},  // the nested default triggers a further pass
        {"$(a:$(b)) and $(a", "A and $(a"},
        {"$(a $(a)", "$(a A"},  // unterminated: "$" copied, the rest read again
        {"$(missing:$(b)", "$(missing:B"},
    };
    for (const ExpandCase& c : cases)
        EXPECT_EQ(MacroExpander::expand(t, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(MacroExpander, SelfReferringTextsEnd)
{
    const MacroTable loop = table({{"a", "$(b:$(a))"}, {"b", "$(a:$(b))"}});
    // A name holding "$" is never found and would set the nested flag forever.
    EXPECT_EQ(MacroExpander::expand(MacroTable(), "$(a$b)"), "$(a$b)");
    EXPECT_EQ(MacroExpander::expand(table({{"b", "x"}}), "$(a$(b))"), "$(a$(b))");  // names are not expanded
    const QString r = MacroExpander::expand(loop, "$(a:$(a))");
    EXPECT_TRUE(r.startsWith("$(")) << r.toStdString();
    // Growth is capped as well.
    const QString grow = MacroExpander::expand(table({{"g", "$(g)$(g)"}}), "$(g)$(x:$)");
    EXPECT_FALSE(grow.isEmpty());
    // A value that doubles at every second pass: the text stops at the length bound, as far as it got.
    const MacroTable doubling = table({{"v", "$(n:$(v))$(n:$(v))"}});
    const QString doubled = MacroExpander::expand(doubling, "$(a$b)$(v)");
    EXPECT_TRUE(doubled.startsWith("$(a$b)$(")) << doubled.left(40).toStdString();
    EXPECT_LE(doubled.size(), kMaxMacroTextLength);
    EXPECT_GT(doubled.size(), kMaxMacroTextLength / 4);
    // An input longer than the bound still expands.
    const QString longText = QString(kMaxMacroTextLength, u'x') + "$(b)";
    EXPECT_EQ(MacroExpander::expand(table({{"b", "B"}}), longText), QString(kMaxMacroTextLength, u'x') + "B");
}

TEST(MacroExpander, DateAndTimeOnlyWhenTheTableHoldsThem)
{
    const QString today = QDate::currentDate().toString("d MMMM yyyy");
    EXPECT_EQ(MacroExpander::expand(macroExpander.macros(), "$(Date)"), today);
    EXPECT_EQ(MacroExpander::expand(MacroExpander::parseDefinitions({"Date=x"}), "$(Date)"), today);
    EXPECT_EQ(MacroExpander::expand(MacroExpander::parseDefinitions({"a=1"}), "$(Date)"), "$(Date)");
    QString out = "keep";
    EXPECT_FALSE(MacroExpander::builtInValue("date", out));
    EXPECT_EQ(out, "keep");
    ASSERT_TRUE(MacroExpander::builtInValue("Time", out));
    EXPECT_TRUE(QTime::fromString(out, "hh:mm:ss").isValid());
}

TEST(MacroExpander, DefinitionLinesAndMerge)
{
    const MacroTable t = MacroExpander::parseDefinitions({"a=1", "b==2", "bare", " c =x", "a=3"});
    EXPECT_EQ(t.value("a"), "3");
    EXPECT_EQ(t.value("b"), "=2");
    EXPECT_TRUE(t.contains("bare"));
    EXPECT_EQ(t.value("bare"), "");
    EXPECT_EQ(t.value(" c "), "x");
    EXPECT_EQ(MacroExpander::toDefinitions(t), (QStringList{" c =x"}.replaceInStrings(" c ", "c") << "a=3"
                                                                                                  << "b==2"
                                                                                                  << "bare="));
    const MacroTable m = MacroExpander::merge(table({{"a", "1"}, {"b", "2"}}), table({{"b", "3"}, {"c", "4"}}));
    EXPECT_EQ(m, table({{"a", "1"}, {"b", "3"}, {"c", "4"}}));
}

TEST(MacroExpander, TwoLayersExpandAsTheirMerge)
{
    // The upper layer hides the lower one's names, a value of either may name the other's, and a
    // name in neither keeps its default.
    const MacroTable under = table({{"a", "low"}, {"b", "$(a)/$(c:none)"}, {"Date", ""}, {"d", "$(e:$(a))"}});
    const MacroTable over = table({{"a", "high"}, {"c", "$(b)"}, {"e", "E"}});
    const char* texts[] = {"$(a)",   "$(b)", "$(c)", "$(d:$(x))", "$(x:$(a))", "$(c:$(b))", "[$(a) $(missing)]",
                           "$(Date)"};
    const MacroTable merged = MacroExpander::merge(under, over);
    for (const char* text : texts)
        EXPECT_EQ(MacroExpander::expand(over, under, text), MacroExpander::expand(merged, text)) << text;
    EXPECT_EQ(MacroExpander::expand(over, under, "$(d:$(x))"), "E");
    EXPECT_EQ(MacroExpander::expand(MacroTable(), under, "$(b:$(x))"), "low/none");
}

TEST(MacroExpander, GlobalMacrosComeFromTheInstalledReader)
{
    MacroExpander m;
    m.setMacro("VarnelDir", "/opt/kv");
    EXPECT_EQ(m.macroValue("VarnelDir"), "/opt/kv");
    m.setGlobalMacrosReader([] { return QStringList{"VarnelDir=/other", "Lib=/lib"}; });
    EXPECT_EQ(m.macroValue("VarnelDir"), "/other");
    EXPECT_EQ(m.globalMacros(false).keys(), (QStringList{"Lib", "VarnelDir"}));
    EXPECT_TRUE(m.globalMacros(true).contains("Date"));
    EXPECT_EQ(m.macroValue("absent"), "");
}

}  // namespace
