// The main window's rules that need no window: link dispatch, text sizes, context help, filter
// names, recent lists, the plain-text test, the source history and the tip of the day.
#include <QDomDocument>
#include <QWidget>

#include "ide/app/filefiltertable.h"
#include "ide/app/helplinks.h"
#include "ide/app/plainascii.h"
#include "ide/app/recentlist.h"
#include "ide/app/sourcehistory.h"
#include "ide/app/startup.h"
#include "ide/app/testsupport/appfixture.h"
#include "testsupport/guitest.h"

namespace {

TEST(LinkDispatch, ProtocolExtensionAndTextDecide)
{
    struct Row {
        const char* url;
        LinkKind kind;
        const char* target;
    };
    // Relative project and solution links are completed with the install directory, so
    // samples/x.kvp becomes /inst/samples/x.kvp while /abs/x.kvp stays as it is. Slashes and
    // backslashes are removed from action names. Protocols match in any case, as HTTPS shows, but
    // file extensions do not: page.HTM and A.KVP are ordinary files. The extension counts from the
    // first dot of the file name, so a.b.kvp has "b.kvp" and is no solution.
    const Row rows[] = {
        {"vw://open-new", LinkKind::NewProject, ""},
        {"vw://open-existing", LinkKind::OpenSolutionDialog, ""},
        {"vw:///src/main.c", LinkKind::OpenPath, "/src/main.c"},
        {"action://EditCopy", LinkKind::Action, "EditCopy"},
        {"action://Edit/Copy", LinkKind::Action, "EditCopy"},
        {"action://Edit\\Co/py", LinkKind::Action, "EditCopy"},
        {"project://samples/x.kvp", LinkKind::Project, "/inst/samples/x.kvp"},
        {"project:///abs/x.kvp", LinkKind::Project, "/abs/x.kvp"},
        {"http://example.com/a.htm", LinkKind::External, "http://example.com/a.htm"},
        {"HTTPS://example.com/", LinkKind::External, "HTTPS://example.com/"},
        {"dynamic://packages/", LinkKind::HelpPage, "dynamic://packages/"},
        {"/help/page.htm#anchor", LinkKind::HelpPage, "/help/page.htm#anchor"},
        {"file:///help/page.html", LinkKind::HelpPage, "file:///help/page.html"},
        {"/help/page.HTM", LinkKind::File, "/help/page.HTM"},
        {"samples/a.kvp", LinkKind::Solution, "/inst/samples/a.kvp"},
        {"/s/a.b.kvp", LinkKind::File, "/s/a.b.kvp"},
        {"/s/A.KVP", LinkKind::File, "/s/A.KVP"},
        {"/src/main.c", LinkKind::File, "/src/main.c"},
        {"", LinkKind::Nothing, ""},
    };
    for (const Row& r : rows) {
        const LinkDispatch d = dispatchOfLink(QString::fromUtf8(r.url), QStringLiteral("/inst"));
        // The kinds are compared as numbers so that a failure prints readable values.
        EXPECT_EQ(int(d.kind), int(r.kind)) << r.url;
        EXPECT_EQ(d.target, QString::fromUtf8(r.target)) << r.url;
    }
    // The anchor is cut off and the dot in the directory name ignored; what follows the first dot
    // in x.tar.bin is the result.
    EXPECT_EQ(completeExtension(QStringLiteral("/a.dir/x.tar.bin#a.b")), QStringLiteral("tar.bin"));
}

TEST(TextSizes, StepAndWrap)
{
    // The sizes form a ring of 6, 7, 8, 10 and 12, so 12 goes up to 6 and 6 goes down to 12. The
    // value 9 is not in the ring and behaves like 8 in both directions: up to 10, down to 7.
    const int up[][2] = {{6, 7}, {7, 8}, {8, 10}, {10, 12}, {12, 6}, {9, 10}};
    const int down[][2] = {{6, 12}, {7, 6}, {8, 7}, {10, 8}, {12, 10}, {9, 7}};
    for (const auto& r : up)
        EXPECT_EQ(increasedTextSize(r[0]), r[1]) << r[0];
    for (const auto& r : down)
        EXPECT_EQ(decreasedTextSize(r[0]), r[1]) << r[0];
}

TEST(ContextHelp, TheNearestAnchorAndTheFirstTopic)
{
    // The order of declaration matters. Locals are destroyed in reverse, so each child leaves its
    // parent before the parent goes. Were a parent destroyed first, it would delete children that
    // live on the stack.
    QWidget outer, panel, inner, field;
    outer.setObjectName(QStringLiteral("$outer_window"));
    panel.setParent(&outer);
    panel.setObjectName(QStringLiteral("$editor_window"));
    inner.setParent(&panel);
    inner.setObjectName(QStringLiteral("#find"));
    field.setParent(&inner);
    field.setObjectName(QStringLiteral("#field"));
    // Names starting with # are anchors and names starting with $ are topics. Walking up from the
    // field, the first anchor is #field and the first topic $editor_window, so #find and
    // $outer_window play no part.
    EXPECT_EQ(contextHelpUrl(&field, QStringLiteral("/h")), QStringLiteral("/h/editor_window.htm#field"));
    EXPECT_EQ(contextHelpUrl(&inner, QStringLiteral("/h")), QStringLiteral("/h/editor_window.htm#find"));
    EXPECT_EQ(contextHelpUrl(&outer, QStringLiteral("/h")), QStringLiteral("/h/outer_window.htm"));
    QWidget lonely;
    // With neither an anchor nor a topic on the way up, only the base directory is returned.
    EXPECT_EQ(contextHelpUrl(&lonely, QStringLiteral("/h")), QStringLiteral("/h"));
}

TEST(FileFilters, NamesInWalkingOrder)
{
    // Extensions are matched by case: "c" is a C source, while "C" falls through to Other Files.
    const char* const rows[][2] = {
        {"c", "C Source Files"},  {"h", "C Header Files"},   {"cpp", "C++ Source Files"}, {"asm", "Assembly Source Files"},
        {"C", "Other Files"},     {"kvo", "Object Files"},   {"", "Other Files"},         {"*", "All Files"},
        {"xslt", "XML Files"},    {"log", "Text Files"},     {"hpp", "C++ Header Files"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FileFilterTable::filterNameFor(QString::fromLatin1(r[0])), QString::fromLatin1(r[1])) << r[0];
    // The argument chooses what is offered: -1 gives 13 filters and 0 gives none. Object Files is
    // absent from the offer although filterNameFor() still returns that name for kvo.
    const QStringList offered = FileFilterTable::filters(-1);
    EXPECT_EQ(offered.size(), 13);
    EXPECT_EQ(offered.first(), QStringLiteral("All Files|*"));
    // An entry is the name, a bar, and the extensions separated by semicolons.
    EXPECT_EQ(offered.at(1), QStringLiteral("Assembly Source Files|asm;s;inc"));
    EXPECT_FALSE(offered.contains(QStringLiteral("Object Files|kvo")));
    EXPECT_EQ(FileFilterTable::filters(0), QStringList());
}

TEST(RecentLists, NewestFirstOnceAndCutToTheMaximum)
{
    const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    // An entry that is already in the list moves to the front instead of appearing twice, so the
    // length stays 3.
    EXPECT_EQ(withRecentEntry({"a", "b", "c"}, QStringLiteral("b"), 4), (QStringList{"b", "a", "c"}));
    // The list is full at 4, so the new x pushes out d, the oldest.
    EXPECT_EQ(withRecentEntry({"a", "b", "c", "d"}, QStringLiteral("x"), 4), (QStringList{"x", "a", "b", "c"}));
    // A lowered maximum shortens the list at the next addition.
    EXPECT_EQ(withRecentEntry(eight, QStringLiteral("x"), 4), (QStringList{"x", "a", "b", "c"}));
    EXPECT_EQ(withRecentEntry({}, QStringLiteral("x"), 1), QStringList{"x"});
    // The index counts from 0 but the shown number from 1, with & making the digit a menu
    // shortcut. Index 8 is the last to get one; from index 9 on the path stands alone.
    EXPECT_EQ(recentItemText(0, QStringLiteral("/p/a.c")), QStringLiteral("&1 /p/a.c"));
    // A %1 in the path must come through as it is, so the path must not be exposed to a later
    // QString::arg() substitution.
    EXPECT_EQ(recentItemText(8, QStringLiteral("/p/%1.c")), QStringLiteral("&9 /p/%1.c"));
    EXPECT_EQ(recentItemText(9, QStringLiteral("/p/a.c")), QStringLiteral("/p/a.c"));
    // The path has 62 characters and must be shortened to at most 40.
    EXPECT_LE(recentItemText(9, QStringLiteral("/") + QString(30, QLatin1Char('d')) + QStringLiteral("/") + QString(30, QLatin1Char('f'))).size(), 40);
}

TEST(PlainText, AsciiWhiteSpaceCtrlZAndValidUtf8)
{
    struct Row {
        // Entries with a zero byte need the explicit length, because a QByteArray built from a
        // plain literal ends before the first zero.
        QByteArray bytes;
        bool plain;
    };
    const Row rows[] = {
        {"int main(void) {}\r\n\t\f\v", true},
        {QByteArray("end\x1a", 4), true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
        {"caf\xe9", false},
        {QByteArray("nul\0", 4), false},
        {"\x7f", false},
        {"\x1b[0m", false},
        {"\xc3", false},               // cut at the end
        {"\xc0\xaf", false},           // overlong
        {"\xed\xa0\x80", false},       // a surrogate
        {"\xf4\x90\x80\x80", false},   // past U+10FFFF
        {"\xe2\x82x", false},          // a sequence broken off
        {"", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(isPlainText(r.bytes), r.plain) << r.bytes.toHex().constData();
    // A sequence split across two blocks is read as one.
    PlainTextScan scan;
    // feed() accepts a block that ends inside a sequence, since the rest may come with the next
    // block. Whether the text as a whole is complete is known only at finish().
    EXPECT_TRUE(scan.feed("\xe2\x82", 2));
    EXPECT_TRUE(scan.feed("\xac", 1));
    EXPECT_TRUE(scan.finish());
}

TEST(PlainText, FilesAreReadInBlocksAndUnreadableOnesCountAsPlain)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    QByteArray text(200 * 1024, 'a');
    // The one bad byte lies 150 KiB into a 200 KiB file, where a look at the beginning alone would
    // miss it.
    text[150 * 1024] = '\xe9';
    apptest::writeFile(big, text);
    EXPECT_FALSE(isPlainTextFile(big));
    EXPECT_TRUE(isPlainTextFile(dir.filePath(QStringLiteral("missing"))));
    // A directory exists but cannot be read as a file, so it counts as plain like the missing one.
    EXPECT_TRUE(isPlainTextFile(dir.path()));
}

TEST(SourceHistoryWalk, BackAndForwardLikeABrowser)
{
    const SourcePosition a{Path(QStringLiteral("/a.c")), 1, 2}, b{Path(QStringLiteral("/b.c")), 3, 4},
        c{Path(QStringLiteral("/c.c")), 5, 6};
    SourceHistory h;
    EXPECT_FALSE(h.back(a));
    // jumpFrom() takes the place being left, not the one being jumped to.
    h.jumpFrom(a);  // a -> b
    h.jumpFrom(b);  // b -> c
    // back() and forward() are given the current place and keep it for the opposite direction.
    // After both jumps a and b lie behind: back(c) returns b and keeps c ahead, then back(b)
    // returns a and keeps b ahead, so the two forward() calls give b and then c.
    EXPECT_EQ(*h.back(c), b);
    EXPECT_EQ(*h.back(b), a);
    EXPECT_FALSE(h.canGoBack());
    EXPECT_EQ(*h.forward(a), b);
    EXPECT_EQ(*h.forward(b), c);
    EXPECT_FALSE(h.canGoForward());
    // A marker forgets the way forward.
    h.back(c);
    EXPECT_TRUE(h.canGoForward());
    // The back(c) above left c ahead, and this must clear it.
    h.drop(b);
    EXPECT_FALSE(h.canGoForward());
    // Without a current place nothing is recorded for the way back.
    SourceHistory g;
    g.jumpFrom(a);
    // Going back still works without a current place, but there is nothing to keep for the way
    // forward.
    EXPECT_EQ(*g.back(std::nullopt), a);
    EXPECT_FALSE(g.canGoForward());
    g.drop(std::nullopt);
    EXPECT_FALSE(g.canGoBack());
}

TEST(TipOfTheDay, NoneStoredTheSameDayAndAnotherDay)
{
    EXPECT_EQ(tipOfTheDay(QString(), 7, QStringLiteral("2026-12-28")), 0);
    // The stored number is kept on the same day and raised by one on another day, 7 becoming 8.
    // With no day stored the count starts at 0, whatever the number says.
    EXPECT_EQ(tipOfTheDay(QStringLiteral("2026-12-28"), 7, QStringLiteral("2026-12-28")), 7);
    EXPECT_EQ(tipOfTheDay(QStringLiteral("2026-12-27"), 7, QStringLiteral("2026-12-28")), 8);
}

TEST(PackageRows, CategoriesEscapedTitlesAndFileLinks)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral(R"(<p>
      <file file_name="/pk/a b.kvp" title="Demo &lt;one&gt;"/>
      <file file_name="/pk/guide.htm" title="Guide"/>
      <file file_name="/pk/x.bin" title="X"/>
      <group title="Libraries"><file file_name="/pk/l.kva" title="Lib &amp; more"/></group>
      <file file_name="/pk/after.txt" title="After"/>
    </p>)")));
    QMap<QString, QString> rows;
    // Starts at the first child and follows its siblings. No category is passed in, so files
    // before the group are sorted by their extension.
    writePackageFileRows(doc.documentElement().firstChild(), rows, QString());
    // Path and title are escaped differently: the space in the path becomes %20 in the link, while
    // the title, which the XML parser has turned into plain < and >, must be escaped again for
    // HTML.
    EXPECT_EQ(rows.value(QStringLiteral("Solution Files")),
              QStringLiteral("<tr><td><a href=\"file:///pk/a%20b.kvp\">Demo &lt;one&gt;</a></td></tr>"));
    EXPECT_EQ(rows.value(QStringLiteral("Documentation")),
              QStringLiteral("<tr><td><a href=\"file:///pk/guide.htm\">Guide</a></td></tr>"));
    // The extension bin belongs to no named category, so the file lands under ZZ, which QMap's key
    // order puts after the other categories here.
    EXPECT_TRUE(rows.value(QStringLiteral("ZZ")).contains(QStringLiteral("x.bin")));
    // A group's title is the category of what follows it among its siblings, and of its children.
    EXPECT_TRUE(rows.value(QStringLiteral("Libraries")).contains(QStringLiteral("Lib &amp; more")));
    EXPECT_TRUE(rows.value(QStringLiteral("Libraries")).contains(QStringLiteral("after.txt")));
}

}  // namespace
