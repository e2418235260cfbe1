// The keyboard map: one row per key sequence of a command, nameless commands without a description
// left out, and the report as a new document: valid HTML, rows shaded alternately, texts escaped.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ide/actions/actions.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/panes/keyboardmapdialog.h"
#include "testsupport/childprocess.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

class KeyboardMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* both = new VarnelAction(QStringLiteral("Bookmark"), QStringLiteral("&Bookmark"), QKeySequence("Ctrl+F2"),
                                      QKeySequence("Alt+F2"), &main, "EditToggleBookmark");
        both->setStatusTip(QStringLiteral("Sets or clears a bookmark."));
        auto* bare = new QAction(QStringLiteral("Nameless"), &main);
        auto* described = new QAction(QStringLiteral("Nameless"), &main);
        described->setStatusTip(QStringLiteral("Compares a < b && c"));
        auto* keyless = new VarnelAction(&main, "ZoomIn");
        keyless->setStatusTip(QStringLiteral("Zooms   in."));
        actions = {both, bare, described, keyless};
    }
    static QStringList rows(const KeyboardMapDialog& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.listView()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = dialog.listView()->topLevelItem(i);
            out << r->text(0) + QLatin1Char('|') + r->text(1) + QLatin1Char('|') + r->text(2);
        }
        return out;
    }

    guitest::SettingsFile settings;
    FakeMainWindow main;
    QList<QAction*> actions;
};

TEST_F(KeyboardMap, ListsEachKeyOfACommandOnItsOwnRow)
{
    KeyboardMapDialog dialog(actions, &main);
    EXPECT_EQ(dialog.windowTitle(), "Keyboard Map");
    EXPECT_EQ(dialog.size(), QSize(700, 450));
    EXPECT_TRUE(dialog.closeButton()->isDefault());
    EXPECT_EQ(rows(dialog), (QStringList{"  EditToggleBookmark|Alt+F2|Sets or clears a bookmark.",
                                         "  EditToggleBookmark|Ctrl+F2|Sets or clears a bookmark.",
                                         "  ZoomIn||Zooms   in.", "  unnamed||Compares a < b && c"}))
        << "sorted by the first column, capitals first";
}

TEST_F(KeyboardMap, TheReportOpensAsAShadedEscapedDocument)
{
    QTemporaryDir dir;
    KeyboardMapDialog dialog(actions, &main);
    dialog.show();
    QTest::mouseClick(dialog.reportButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(main.openEditors().size(), 1);
    auto* report = dynamic_cast<CodeEdit*>(main.openEditors().first());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "File1.htm");
    const QString text = report->text();
    const QStringList opened = text.split(QLatin1Char('\n')).filter(QStringLiteral("<tr"));
    EXPECT_EQ(opened, (QStringList{"    <tr bgcolor=\"#cccccc\">", "    <tr>", "    <tr bgcolor=\"#e8e8e8\">",
                                   "    <tr>", "    <tr bgcolor=\"#e8e8e8\">"}));
    EXPECT_TRUE(text.contains("      <td>Compares a &lt; b &amp;&amp; c</td>\n"));
    EXPECT_TRUE(text.contains("      <td>Zooms in.</td>\n")) << "whitespace simplified";
    EXPECT_TRUE(text.startsWith("<body>\n  <table>\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("  </table>\n</body>\n"));

    const QString file = dir.filePath("map.htm");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();
    const testsupport::RunResult lint =
        testsupport::runProgram(dir.path().toStdString(), "xmllint", {"--html", "--noout", file.toStdString()});
    EXPECT_EQ(lint.status, 0) << lint.err;
    EXPECT_EQ(lint.err, "");
}

TEST_F(KeyboardMap, TheCommandTableIsListed)
{
    Actions table(&main);
    Actions::setInstance(&table);
    KeyboardMapDialog dialog(&main);
    Actions::setInstance(nullptr);
    EXPECT_GT(dialog.listView()->topLevelItemCount(), kActionCount / 2);
    const QStringList listed = rows(dialog);
    EXPECT_FALSE(listed.filter(QRegularExpression("^  \\S+\\|Ctrl\\+")).isEmpty()) << listed.join('\n').toStdString();
}

}  // namespace
