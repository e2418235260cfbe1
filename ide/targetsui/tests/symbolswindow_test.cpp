// The Symbol Browser over the fixture program built as a KVAX executable: listing, the filter
// against Python's fnmatch, grouping and its cycle, columns, sorting, properties, the context
// menu's commands and printing to PDF.
#include <QComboBox>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/settings/environment_settings.h"
#include "ide/print/printjob.h"
#include "ide/targetsui/symbolswindow.h"
#include "objformat/services/object_symbols.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guitest.h"
#include "testsupport/pdftools.h"
#include "testsupport/targetsui_doubles.h"

namespace {

using Host = RecordingSymbolsHost;

// Top-level texts, each group followed by its rows' names in brackets.
QStringList groupsOf(QTreeWidget* view)
{
    // The bracket holds the number of direct children, so a heading CODE with three rows gives
    // "CODE(3)". An item without children gives its bare text, which is why callers match a
    // heading with startsWith.
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = view->topLevelItem(i);
        out << g->text(0) + (g->childCount() ? QStringLiteral("(%1)").arg(g->childCount()) : QString());
    }
    return out;
}

// Walks the whole tree depth first and keeps only the items that are symbol rows. Group headings
// fail the cast but their children are still visited, so flat and grouped lists give the same
// names, whether the groups are open or closed.
QStringList allNames(QTreeWidget* view)
{
    QStringList out;
    // A std::function rather than an auto lambda, because the body calls itself by name.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (dynamic_cast<SymbolsListViewItem*>(item))
            out << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        walk(view->topLevelItem(i));
    return out;
}

// The fixture program is built once for the suite, while each test gets its own settings, host and
// window.
class SymbolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        // The build result is kept as text, empty on success. SetUp asserts on it, so a failed
        // build fails each test with its message before the test body runs.
        failure = new QString(debuggerfixture::buildFixture(QStringLiteral(KV_BINARY_DIR "/bin"), dir->path()));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the built program from disk.
        delete dir;
        delete failure;
    }
    void SetUp() override
    {
        ASSERT_TRUE(failure->isEmpty()) << failure->toStdString();
        // The host must know the output file before the window is made, since tests read the list
        // straight after SetUp without asking for a refresh.
        host.output = dir->filePath(QStringLiteral("fixture.kvx"));
        window = std::make_unique<SymbolsWindow>(&host);
        window->resize(500, 600);
        window->show();
    }
    static QTemporaryDir* dir;
    static QString* failure;
    guitest::SettingsFile settings;
    RecordingPropertyPane pane;
    Host host;
    // Declared last so that it is destroyed first: the window holds a pointer to the host, and the
    // settings and the pane outlive it too.
    std::unique_ptr<SymbolsWindow> window;
};
QTemporaryDir* SymbolsTest::dir = nullptr;
QString* SymbolsTest::failure = nullptr;

TEST_F(SymbolsTest, TheOutputFilesSymbolsAreListedGroupedAndCycled)
{
    // The count taken here, in the starting grouping, is the baseline that each step of the cycle
    // is compared with.
    QStringList names = allNames(window->list());
    EXPECT_TRUE(names.contains(QStringLiteral("main"))) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(names.size(), 10);
    const QStringList sections = groupsOf(window->list());
    EXPECT_TRUE(std::any_of(sections.begin(), sections.end(), [](const QString& s) { return s.startsWith("CODE"); }))
        << sections.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(window->list()->rootIsDecorated());

    // The cycle: section, alphabetical, source file, type, section.
    const int expected[] = {SymbolsWindow::SortAlphabetically, SymbolsWindow::GroupBySourceFile,
                            SymbolsWindow::GroupByType, SymbolsWindow::GroupBySection};
    for (int g : expected) {
        window->runCycleGrouping();
        EXPECT_EQ(window->grouping(), g);
        // The action's check mark has to follow the cycle command too, not just a click on the
        // action itself.
        EXPECT_TRUE(window->groupingAction(SymbolsWindow::Grouping(g))->isChecked());
        EXPECT_EQ(allNames(window->list()).size(), names.size()) << "every grouping lists every symbol";
    }
    window->setGrouping(SymbolsWindow::GroupByType);
    // Grouped by type, the root loses its expander decoration and the groups start open; by source
    // file, below, they start closed.
    EXPECT_FALSE(window->list()->rootIsDecorated());
    const QStringList kinds = groupsOf(window->list());
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const QString& s) { return s.startsWith("Functions("); }));
    for (int i = 0; i < window->list()->topLevelItemCount(); ++i)
        EXPECT_TRUE(window->list()->topLevelItem(i)->isExpanded());
    window->setGrouping(SymbolsWindow::GroupBySourceFile);
    for (int i = 0; i < window->list()->topLevelItemCount(); ++i) {
        EXPECT_FALSE(window->list()->topLevelItem(i)->isExpanded());
        // No slash in a heading means source files appear without their directories.
        EXPECT_FALSE(window->list()->topLevelItem(i)->text(0).contains(QLatin1Char('/')));
    }
    // setGrouping also stores the choice in the environment settings, as the option's display text
    // rather than the enum number.
    EXPECT_EQ(EnvironmentSettings::instance()->findOption("Environment/Symbol Browser/Grouping")->valueText(),
              QStringLiteral("Group By Source File"));

    // Not an executable, or no file: an empty list.
    host.type = QStringLiteral("Library");
    // The list is reread here on request, after the host's project type has changed under it.
    window->update();
    EXPECT_EQ(window->list()->topLevelItemCount(), 0);
}

TEST_F(SymbolsTest, TheFilterAgreesWithFnmatchOfThePatternAndAStar)
{
    window->setGrouping(SymbolsWindow::SortAlphabetically);
    // Taken before a filter is set, so Python receives the full set of names.
    const QStringList names = allNames(window->list());
    // Besides plain wildcards the patterns cover case ("M" against "m"), negated sets, the empty
    // pattern and an unclosed "[", which fnmatch takes literally.
    const QStringList patterns{"m", "main", "*a", "?a*", "[a-m]*", "[!a-m]*", "*o?n", "M", "", "[", "*[0-9]"};
    QProcess python;
    QString script = QStringLiteral("import fnmatch,sys\nnames=sys.stdin.read().split('\\n')\n");
    // One print for each pattern keeps expected[i] in step with patterns[i]; a pattern without
    // matches still prints an empty line. The added star makes "m" mean "begins with m".
    // fnmatchcase is used because plain fnmatch may fold case on some platforms. Patterns go
    // between single quotes unescaped, so one with a quote or a backslash would change the script.
    for (const QString& p : patterns)
        script += QStringLiteral("print(' '.join(sorted(n for n in names if n and fnmatch.fnmatchcase(n, %1 + '*'))))\n")
                      .arg(QStringLiteral("'") + p + QStringLiteral("'"));
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    python.write(names.join(QLatin1Char('\n')).toUtf8());
    // The script reads standard input to its end, so without closing the channel it would never
    // finish and the wait would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(20000));
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Splitting after the last newline adds an empty element, so 11 patterns give 12 pieces. The
    // check also guards the indexing below if Python printed nothing.
    ASSERT_GE(expected.size(), patterns.size());
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        window->filterBox()->setEditText(patterns[i]);
        QStringList shown = allNames(window->list());
        // Python sorted its names, so the shown ones are sorted as well and display order plays no
        // part in the comparison.
        std::sort(shown.begin(), shown.end());
        if (patterns[i].isEmpty())
            EXPECT_EQ(shown.size(), names.size());
        else
            EXPECT_EQ(shown.join(QLatin1Char(' ')), expected[i]) << "pattern " << patterns[i].toStdString();
    }
    EXPECT_FALSE(symbolfilter::keeps(QStringLiteral("MAIN"), QStringLiteral("main"))) << "case-sensitive";
    // With the implied star the pattern acts as "*ai*", and "main" has "ai" in the middle.
    EXPECT_TRUE(symbolfilter::keeps(QStringLiteral("*ai"), QStringLiteral("main")));
}

TEST_F(SymbolsTest, ColumnsPropertiesAndCommandsFollowTheCurrentRow)
{
    EXPECT_EQ(window->list()->headerItem()->text(1), QStringLiteral("Range"));
    EXPECT_EQ(window->list()->headerItem()->text(2), QStringLiteral("Size"));
    window->runNoColumns();
    // The name column stays when all the optional ones are turned off.
    EXPECT_EQ(window->list()->columnCount(), 1);
    window->runAllColumns();
    QStringList headers;
    for (int c = 0; c < window->list()->columnCount(); ++c)
        headers << window->list()->headerItem()->text(c);
    // Value now comes before Range, which moves from column 1 to 2. Column numbers depend on what
    // is shown, so code that needs a certain field should ask fieldColumn.
    EXPECT_EQ(headers, (QStringList{"Name", "Value", "Range", "Size", "Section", "Type"}));

    window->setGrouping(SymbolsWindow::SortAlphabetically);
    window->filterBox()->setEditText(QStringLiteral("main"));
    // The filter matches by prefix, so this relies on the fixture having a single symbol that
    // begins with "main". The alphabetical list has no headings, which makes the cast of the first
    // top-level item valid.
    ASSERT_EQ(window->list()->topLevelItemCount(), 1);
    auto* row = static_cast<SymbolsListViewItem*>(window->list()->topLevelItem(0));
    // Column 1 is Value here: eight hexadecimal digits padded with zeros, so 0x200 would read
    // "00000200".
    EXPECT_EQ(row->text(1), QStringLiteral("%1").arg(debuggerfixture::kMain, 8, 16, QLatin1Char('0')));
    // Making the row current is enough to fill the property pane; no command is run for it.
    window->list()->setCurrentItem(row);
    EXPECT_EQ(pane.titles.value(QStringLiteral("symbol-properties")), QStringLiteral("Symbol Properties [main]"));
    const QStringList props = pane.valueTitles(QStringLiteral("symbol-properties"));
    EXPECT_EQ(props.first(), QStringLiteral("(Name)"));
    EXPECT_TRUE(props.contains(QStringLiteral("Code Size")) || props.contains(QStringLiteral("Data Size")))
        << props.join(QLatin1Char(',')).toStdString();

    window->runAddToWatch();
    window->runSetBreakpoint();
    window->runLocateMemory();
    window->runGoToDefinition();
    // The commands above act on the current row, and the host records them in the order they ran.
    // The size is asserted before indexing.
    ASSERT_GE(host.calls.size(), 4);
    EXPECT_EQ(host.calls[0], QStringLiteral("watch main"));
    EXPECT_EQ(host.calls[1], QStringLiteral("break main"));
    // The address is unpadded hexadecimal here, unlike in the Value column. The blank after it
    // keeps a longer address from matching.
    EXPECT_TRUE(host.calls[2].startsWith(QStringLiteral("memory %1 ").arg(debuggerfixture::kMain, 0, 16)));
    QMenu menu;
    window->buildContextMenu(&menu, row);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Go To &Definition", "-", "Add to &Watch", "Locate Memor&y", "Locate Disassembly",
                                  "Set Breakpoint on \"main\"", "-", "Pr&operties"}));
}

TEST(SymbolRows, SizesSortAsNumbersAndEquatesShowNoRange)
{
    guitest::SettingsFile settings;
    Host host;
    SymbolsWindow window(&host);
    window.runAllColumns();
    // All the symbols share the value 0x200 and the section, so their rows can differ only by
    // name, kind and size.
    auto make = [](const char* name, SymbolKind kind, uint32_t size) {
        return std::make_shared<SymbolInformation>(kind, QString::fromLatin1(name), 0x200, size, QString(),
                                                   QStringLiteral("DATA"), QString(), 0, false);
    };
    // Name and size order are opposed on purpose: "b" has 9 and "a" has 10. As text "10" would
    // sort before "9", so the comparison below passes only if sizes are compared as numbers.
    auto* nine = new SymbolsListViewItem(window.list(), make("b", SymbolVariable, 9), &window);
    auto* ten = new SymbolsListViewItem(window.list(), make("a", SymbolVariable, 10), &window);
    auto* equ = new SymbolsListViewItem(window.list(), make("e", SymbolAbsolute, 0), &window);
    // The rows' less-than operator goes by the view's sort column, so the same two rows compare
    // the other way round once column 0 is chosen below.
    window.list()->setSorting(window.fieldColumn(SymbolsWindow::SizeField));
    EXPECT_TRUE(*nine < *ten) << "9 before 10";
    // The blank after the number is part of the cell's text.
    EXPECT_EQ(ten->text(window.fieldColumn(SymbolsWindow::SizeField)), QStringLiteral("10 "));
    EXPECT_EQ(equ->text(window.fieldColumn(SymbolsWindow::RangeField)), QString());
    EXPECT_EQ(equ->text(window.fieldColumn(SymbolsWindow::SizeField)), QString());
    window.list()->setSorting(0);
    EXPECT_TRUE(*ten < *nine) << "by name";
}

TEST_F(SymbolsTest, PrintedPagesMatchThePageCount)
{
    if (!pdftools::available())
        GTEST_SKIP() << "pdfinfo is not installed";
    window->setGrouping(SymbolsWindow::GroupBySection);
    for (int i = 0; i < window->list()->topLevelItemCount(); ++i)
        window->list()->topLevelItem(i)->setExpanded(false);  // closed groups print their rows too
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("symbols.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PageSetup setup;
    setup.topMargin = setup.bottomMargin = 100;  // a short body: several pages
    QString error;
    // The window itself is the document being printed. A failure must stop the test here, as the
    // checks below read the file.
    ASSERT_TRUE(printDocument(window.get(), printer, setup, {}, &error)) << error.toStdString();
    EXPECT_GE(window->pageCount(), 2);
    // Compares the window's own count with the pages really present in the PDF.
    EXPECT_EQ(pdftools::pageSizes(pdf).size(), window->pageCount());
    const QList<QStringList> lines = pdftools::pageLines(pdf);
    ASSERT_FALSE(lines.isEmpty());
    QStringList words;
    for (const QStringList& page : lines)
        words += page;
    // The name may land on any page, so the words of all pages are joined before searching.
    EXPECT_TRUE(words.join(QLatin1Char(' ')).contains(QStringLiteral("main")));
}

}  // namespace
