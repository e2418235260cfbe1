/*
 * Checks path arithmetic on plain strings: collapsing dot segments, building the prefix that leads
 * from a page back to the root, and resolving a reference against its page. The first three tests
 * feed literals to one function each. The last puts the result of rootPrefix into a
 * HelpPreparerState, so it covers the prefix and the resolving together. The tests create no
 * files.
 */
#include "doctools/manuo/helppages.h"
#include "doctools/manuo/preparerstate.h"

#include <gtest/gtest.h>

#include "testsupport/qtprint.h"

namespace {

TEST(ManuoPaths, CollapseDotSegments)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/../c", "a/c"},
        {"a/./b", "a/b"},
        {"a//b", "a/b"},
        {"/a/b/../c", "/a/c"},
        {"/guide/./pics//x.gif", "/guide/pics/x.gif"},
        // Only whole segments: hidden names and names that begin with dots stay.
        {"dir/.x", "dir/.x"},
        {"/a/..b/c", "/a/..b/c"},
        {"/a/.../c", "/a/.../c"},
        // A relative path keeps its first segment, as the references of a page begin with "./" or "../".
        {"./a", "./a"},
        {".//images/logo.gif", "./images/logo.gif"},
        {"x/../c", "x/../c"},
        {"../a/../b", "../b"},
        {"../../x", "../../x"},
        // Climbing above the start stays visible, however it is spelt.
        {"/a/../../x", "/../x"},
        {"/../../x", "/../../x"},
        {"/./../x", "/../x"},
        {"/a/..", "/"},
        {"/a/b/../", "/a/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        QString path = QString::fromLatin1(in);
        // Works in place, hence the fresh QString; the failure message prints the untouched input.
        collapseDotSegments(path);
        EXPECT_EQ(path, QString::fromLatin1(out)) << in;
    }
}

TEST(ManuoPaths, RootPrefixCountsDirectoriesAndKeepsCase)
{
    // One "../" per directory above the page: "/guide/tools/page.htm" has two. A leading "." is
    // not counted, and no directory gives "./", not an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {".//guide/tools/page.htm", "../../"},
        {"/Guide/Page.htm", "../"},
        {"/page.htm", "./"},
        {"page.htm", "./"},
        {"./a/b/c/d.htm", "../../../"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(rootPrefix(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(ManuoPaths, RootRelativeRefusesWhatClimbsOut)
{
    EXPECT_EQ(rootRelative("guide/page.htm"), "/guide/page.htm");
    EXPECT_EQ(rootRelative("guide/../page.htm"), "/page.htm");
    EXPECT_EQ(rootRelative("/abs/page.htm"), "/abs/page.htm");
    // A refusal is an empty result; QString() equals any empty string, so null and empty count
    // alike here.
    EXPECT_EQ(rootRelative("../page.htm"), QString());
    EXPECT_EQ(rootRelative("guide/../../page.htm"), QString());
    // Joined from parts because a zero character has to sit inside the string, not end it.
    EXPECT_EQ(rootRelative(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QString());
}

TEST(ManuoPaths, ReferencesFromThePageAndFromTheRoot)
{
    HelpPreparerState state;
    state.rootPrefix = rootPrefix("/guide/page.htm");
    state.pageDirectory = "/guide";
    struct Case {
        const char* reference;
        const char* root;
        const char* page;
    };
    // The fourth row in steps: "/images/../x/./y.gif" collapses to "/x/y.gif", then the prefix
    // "../" of a page one directory deep gives "../x/y.gif".
    const Case cases[] = {
        {"pic.gif", "/guide/pic.gif", "pic.gif"},
        {"../images/a.gif", "/images/a.gif", "../images/a.gif"},
        {"/images/logo.gif", "/images/logo.gif", "../images/logo.gif"},
        {"/images/../x/./y.gif", "/x/y.gif", "../x/y.gif"},
        {"../../out.gif", "/../out.gif", "../../out.gif"},
    };
    for (const Case& c : cases) {
        const ResolvedReference r = resolveReference(state, c.reference);
        EXPECT_EQ(r.rootRelative, c.root) << c.reference;
        EXPECT_EQ(r.pageRelative, c.page) << c.reference;
    }
    // At the root of the tree.
    state.rootPrefix = rootPrefix("/index.htm");
    // The directory of a page at the root is the empty string, not "/", and the result still
    // starts with a single slash.
    state.pageDirectory = "";
    EXPECT_EQ(resolveReference(state, "/images/logo.gif").pageRelative, "./images/logo.gif");
    EXPECT_EQ(resolveReference(state, "guide/x.htm").rootRelative, "/guide/x.htm");
}

}  // namespace
