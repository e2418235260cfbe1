// "action" links: which name a link gives, which pages may fire commands, and the link handler's
// path through the table.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include "ide/actions/actionlinks.h"
#include "table_fixture.h"

namespace {

TEST(ActionLinks, TheNameIsTheTextAfterTheSchemeWithoutSlashes)
{
    const struct {
        const char* link;
        const char* name;
    } cases[] = {
        {"action://FileSaveAll", "FileSaveAll"},
        {"action://FileSaveAll/", "FileSaveAll"},
        {"action:///File/Save\\All\\", "FileSaveAll"},
        {"ACTION://FileSaveAll", "FileSaveAll"},
        {"action:///", ""},
        {"action://", ""},
        {"action:", ""},
        {"http://FileSaveAll", ""},
        {"file:///opt/html/action://x", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(actionLinkName(QString::fromLatin1(c.link)), QString::fromLatin1(c.name)) << c.link;
}

// A page with a link on it.
void writePage(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a href=\"action://FileSaveAll\">x</a>");
}

class TrustedPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("kelvane/html/sub"));
        QDir(root.path()).mkpath(QStringLiteral("elsewhere"));
        html = root.filePath(QStringLiteral("kelvane/html"));
        writePage(html + QStringLiteral("/index.htm"));
        writePage(html + QStringLiteral("/sub/page#2.htm"));
        writePage(root.filePath(QStringLiteral("elsewhere/evil.htm")));
        writePage(root.filePath(QStringLiteral("kelvane/html-other.htm")));
        QFile::link(root.filePath(QStringLiteral("elsewhere/evil.htm")), html + QStringLiteral("/escape.htm"));
        QFile::link(root.filePath(QStringLiteral("kelvane")), root.filePath(QStringLiteral("alias")));
    }
    bool mayFire(const QString& url, bool generated = false) const
    {
        return pageMayFireCommands(LinkPage{url, generated}, html);
    }

    QTemporaryDir root;
    QString html;
};

TEST_F(TrustedPages, PagesUnderTheHtmlFolderHoweverReached)
{
    const QString r = root.path();
    EXPECT_TRUE(mayFire(html + QStringLiteral("/index.htm")));
    EXPECT_TRUE(mayFire(html + QStringLiteral("/index.htm#section")));
    EXPECT_TRUE(mayFire(QUrl::fromLocalFile(html + QStringLiteral("/index.htm")).toString() + QStringLiteral("#top")));
    EXPECT_TRUE(mayFire(QUrl::fromLocalFile(html + QStringLiteral("/sub/page#2.htm")).toString()));
    EXPECT_TRUE(mayFire(html + QStringLiteral("/sub/page#2.htm")));
    EXPECT_TRUE(mayFire(html + QStringLiteral("/sub/../index.htm")));
    EXPECT_TRUE(
        mayFire(QString(html + QStringLiteral("/sub/../index.htm")).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    EXPECT_TRUE(mayFire(r + QStringLiteral("/alias/html/index.htm")));
    EXPECT_TRUE(
        pageMayFireCommands(LinkPage{html + QStringLiteral("/index.htm"), false}, r + QStringLiteral("/alias/html")));
    EXPECT_TRUE(mayFire(QStringLiteral("about:blank"), true));
    EXPECT_TRUE(mayFire(QString(), true));
}

TEST_F(TrustedPages, NoOtherPageFiresCommands)
{
    const QString r = root.path();
    const QString untrusted[] = {
        r + QStringLiteral("/elsewhere/evil.htm"),
        html + QStringLiteral("/../elsewhere/evil.htm"),
        html + QStringLiteral("/escape.htm"),           // a link that leads out of the folder
        r + QStringLiteral("/kelvane/html-other.htm"),  // a name that only begins like the folder
        html + QStringLiteral("/missing.htm"),
        html,                         // the folder itself is no page
        QStringLiteral("index.htm"),  // relative to nothing known
        QStringLiteral("http://example.invalid") + html + QStringLiteral("/index.htm"),
        QStringLiteral("https://example.invalid/html/index.htm"),
        QStringLiteral("file://otherhost") + html + QStringLiteral("/index.htm"),
        QStringLiteral("about:blank"),
        QString(),
    };
    for (const QString& url : untrusted)
        EXPECT_FALSE(mayFire(url)) << url.toStdString();
    EXPECT_FALSE(pageMayFireCommands(LinkPage{html + QStringLiteral("/index.htm"), false}, QString()));
    EXPECT_FALSE(
        pageMayFireCommands(LinkPage{html + QStringLiteral("/index.htm"), false}, r + QStringLiteral("/none")));
    EXPECT_EQ(commandOfLink(QStringLiteral("action://FileSaveAll"), LinkPage{r + QStringLiteral("/elsewhere/evil.htm")},
                            html),
              QString());
    EXPECT_EQ(
        commandOfLink(QStringLiteral("action://FileSaveAll"), LinkPage{html + QStringLiteral("/index.htm")}, html),
        QStringLiteral("FileSaveAll"));
    EXPECT_EQ(commandOfLink(QStringLiteral("http://x/"), LinkPage{QString(), true}, html), QString());
}

using LinkHandler = TableTest;

TEST_F(LinkHandler, TrustedLinksFireTheirCommandUntrustedOnesNothing)
{
    QTemporaryDir dir;
    const QString html = dir.path();
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    writePage(page);
    // What the main window's link handler does.
    auto follow = [&](const QString& link, const LinkPage& from) {
        table->activateActionByName(commandOfLink(link, from, html));
        return handler.take();
    };
    const LinkPage trusted{page, false};
    EXPECT_EQ(follow(QStringLiteral("action://FileSaveAll"), trusted),
              QStringList{QStringLiteral("activated FileSaveAll")});
    EXPECT_EQ(follow(QStringLiteral("action:///File\\Save/All/"), trusted),
              QStringList{QStringLiteral("activated FileSaveAll")});
    EXPECT_EQ(follow(QStringLiteral("action://ExportBuildSelectionOnly"), trusted),
              QStringList{QStringLiteral("build 18")});
    EXPECT_TRUE(follow(QStringLiteral("action:///"), trusted).isEmpty());  // not the nameless row
    EXPECT_TRUE(follow(QStringLiteral("action://NoSuchCommand"), trusted).isEmpty());
    table->JavaScriptRunScript->setEnabled(false);
    EXPECT_TRUE(follow(QStringLiteral("action://JavaScriptRunScript"), trusted).isEmpty());
    const LinkPage web{QStringLiteral("https://example.invalid/page.htm"), false};
    for (const char* name : {"BuildAndRun", "EditDelete", "SourceControlCheckIn", "FileSaveAll"})
        EXPECT_TRUE(follow(QStringLiteral("action://") + QLatin1String(name), web).isEmpty()) << name;
    EXPECT_EQ(follow(QStringLiteral("action://BuildAndRun"), LinkPage{QString(), true}),
              QStringList{QStringLiteral("activated BuildAndRun")});
}

}  // namespace
