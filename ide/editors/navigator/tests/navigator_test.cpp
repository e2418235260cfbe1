// The Source Navigator as the IDE uses it, offscreen: a refresh over a real solution of the project
// system, what a second one and a touched header parse, files that leave the project, letter case
// in paths, the list's four arrangements, bases, the way to definitions, and the tool bar.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <utime.h>

#include <memory>

#include "ide/editors/navigator/core/testsupport/sourcebrowser_dump.h"
#include "ide/editors/navigator/sourcebrowserlistview.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "ide/editors/navigator/testsupport/navigator_doubles.h"
#include "ide/actions/varnelaction.h"
#include "project/projectelement.h"
#include "project/standardprojectsystem.h"
#include "testsupport/guitest.h"
#include "testsupport/testdir.h"

using navigatortest::listed;

namespace {

// ASSERT_TRUE returns from this helper alone, so after a failed open the calling test goes on,
// with the failure recorded. The text is on disk when the helper returns, because the local QFile
// closes in its destructor; touch() and openSolution() can therefore follow at once. Parent
// directories are made on the way, which lets the fixture name "lib/lib.h" without a separate
// step.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The file's modification time, that many seconds from now.
void touch(const QString& path, int seconds)
{
    // One value serves as both access and modification time. A negative offset makes a file older
    // than a parse made now, a positive one newer.
    const time_t t = time_t(QDateTime::currentSecsSinceEpoch() + seconds);
    const struct utimbuf times{t, t};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// App names Lib as a dependency and nothing names Other, so a refresh with App active must reach
// lib.h and lib.c but not other.c. notes.txt is a project member whose suffix is neither that of a
// header nor of a source.
const char kSolution[] =
    "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Nav\" version=\"1\">\n"
    "  <configuration Name=\"Debug\"/>\n"
    "  <project Name=\"Lib\">\n"
    "    <configuration Name=\"Common\" project_directory=\"lib\" project_type=\"Library\"/>\n"
    "    <file Name=\"lib.h\" file_name=\"lib.h\"/>\n"
    "    <file Name=\"lib.c\" file_name=\"lib.c\"/>\n"
    "  </project>\n"
    "  <project Name=\"App\">\n"
    "    <configuration Name=\"Common\" project_dependencies=\"Lib\" project_directory=\"app\" project_type=\"Executable\"/>\n"
    "    <folder Name=\"Source Files\">\n"
    "      <file Name=\"MAIN.CPP\" file_name=\"MAIN.CPP\"/>\n"
    "      <file Name=\"Foo.h\" file_name=\"Foo.h\"/>\n"
    "      <file Name=\"foo.h\" file_name=\"foo.h\"/>\n"
    "      <file Name=\"notes.txt\" file_name=\"notes.txt\"/>\n"
    "    </folder>\n"
    "  </project>\n"
    "  <project Name=\"Other\">\n"
    "    <configuration Name=\"Common\" project_directory=\"other\"/>\n"
    "    <file Name=\"other.c\" file_name=\"other.c\"/>\n"
    "  </project>\n"
    "</solution>\n";

// A solution on disk, opened in the program's project system, App active; every file dated an
// hour ago so that a parse made now is later than each.
struct Workspace {
    // Members are built in this order and destroyed in reverse: root reads dir.path, and
    // host.active points into the tree held by system. A window made on &host has to be declared
    // after the Workspace, so that it goes first.
    guitest::SettingsFile settings;
    testsupport::TestDir dir;
    QString root = QString::fromStdString(dir.path);
    MSP430ProjectSystem system;
    navigatortest::HostDouble host;

    Workspace()
    {
        // The files must all be written before openSolution() below.
        writeFile(root + "/nav.kvp", kSolution);
        writeFile(root + "/lib/lib.h", "int lib_add(int a, int b);\nstruct lib_pair { int x; };\n");
        writeFile(root + "/lib/lib.c", "int lib_add(int a, int b) { return a + b; }\nint lib_count;\n");
        writeFile(root + "/app/MAIN.CPP",
                  "class App : public Base {\npublic:\n    void run();\n};\nvoid App::run() { }\nint main(void) { return 0; }\n");
        // Foo.h and foo.h need a file system that tells letter case apart; on another, the second
        // write would replace the first and class Foo would be lost.
        writeFile(root + "/app/Foo.h", "class Foo { int upper; };\n");
        writeFile(root + "/app/foo.h", "class foo { int lower; };\n");
        writeFile(root + "/app/notes.txt", "int notParsed;\n");
        writeFile(root + "/other/other.c", "int otherOnly;\n");
        for (const char* f : {"lib/lib.h", "lib/lib.c", "app/MAIN.CPP", "app/Foo.h", "app/foo.h"})
            touch(root + '/' + f, -3600);
        // The project elements exist only once the solution is open, so the lookup of App has to
        // come after it.
        system.openSolution(root + "/nav.kvp");
        host.active = ProjectSystem::findElementByName(system.root(), QStringLiteral("App"));
    }
    // The result is compared with paths the window keeps in canonical form, so the temporary
    // directory's own path must hold no symbolic link.
    QString path(const char* name) const { return root + '/' + name; }
};

// The log of a refresh that finds nothing to parse: both passes still open and close their group.
// The numbers are the flags as LogDouble prints them, in hexadecimal. A pass carries 5100 and a
// single file 5000, which is how parsedFiles() keeps the passes out of its result.
const QStringList kEmptyRefresh{"begin Parsing header files (5100)", "end", "begin Parsing source files (5100)", "end",
                                "message Parse complete (100)"};

}  // namespace

TEST(SourceNavigator, WithoutAnActiveProjectARefreshClearsAndRecordsNothing)
{
    Workspace w;
    w.host.active = nullptr;
    SourceBrowserWindow window(nullptr, &w.host);
    // host.log is null until a window asks the host for its log, so this line depends on the
    // window above having done so while it was built.
    w.host.log->lines << "old line";
    window.refresh();
    EXPECT_TRUE(w.host.log->lines.isEmpty());
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);
    EXPECT_TRUE(window.parseTimes().isEmpty());
}

TEST(SourceNavigator, ARefreshParsesTheProjectAndWhatItDependsOnOnce)
{
    Workspace w;
    SourceBrowserWindow window(nullptr, &w.host);
    window.refresh();
    // Two passes over the same projects, App's files before Lib's in both. The header pass
    // finishes first, so lib.h of the dependency is parsed before MAIN.CPP of the active project.
    EXPECT_EQ(w.host.log->lines,
              (QStringList{"begin Parsing header files (5100)", "begin Parsing Foo.h (5000)", "end",
                           "begin Parsing foo.h (5000)", "end", "begin Parsing lib.h (5000)", "end", "end",
                           "begin Parsing source files (5100)", "begin Parsing MAIN.CPP (5000)", "end",
                           "begin Parsing lib.c (5000)", "end", "end", "message Parse complete (100)"}));
    // Paths keep their letter case: Foo.h and foo.h are two files, MAIN.CPP is a source.
    EXPECT_EQ(window.parseTimes().keys(), (QStringList{w.path("app/Foo.h"), w.path("app/MAIN.CPP"), w.path("app/foo.h"),
                                                       w.path("lib/lib.c"), w.path("lib/lib.h")}));
    // The lookup by name tells case apart as well: the two classes differ in their first letter
    // alone and must not be merged.
    ASSERT_NE(window.container()->findClass("Foo"), nullptr);
    ASSERT_NE(window.container()->findClass("foo"), nullptr);
    EXPECT_EQ(window.container()->findClass("Foo")->declarationFile, w.path("app/Foo.h"));
    // Two reasons for being left out: otherOnly sits in a project that App does not depend on,
    // notParsed in a file with the wrong suffix.
    EXPECT_EQ(window.container()->findVariable("otherOnly"), nullptr);
    EXPECT_EQ(window.container()->findVariable("notParsed"), nullptr);

    const QStringList before = navigatortest::dump(*window.container());
    const QStringList shown = listed(window.list());
    window.refresh();
    // The log holds the second refresh alone, so a refresh clears what the one before it wrote.
    EXPECT_EQ(w.host.log->lines, kEmptyRefresh);
    EXPECT_EQ(navigatortest::dump(*window.container()), before);
    EXPECT_EQ(listed(window.list()), shown);

    // A touched header alone is parsed again, and nothing of it doubles.
    touch(w.path("lib/lib.h"), 5);
    // Five seconds ahead puts lib.h clearly after its recorded parse time, which an offset of 0
    // could miss by falling within the same second.
    window.refresh();
    EXPECT_EQ(w.host.log->parsedFiles(), QStringList{"lib.h"});
    // An equal dump also means that lib_add keeps its definition from lib.c, a file not parsed
    // this time, while its declaration from lib.h is taken out and put back.
    EXPECT_EQ(navigatortest::dump(*window.container()), before);
}

TEST(SourceNavigator, AFileThatLeavesTheProjectLosesItsEntries)
{
    Workspace w;
    SourceBrowserWindow window(nullptr, &w.host);
    window.refresh();
    ASSERT_NE(window.container()->findVariable("lib_count"), nullptr);
    ProjectElement* lib = ProjectSystem::findElementByName(w.system.root(), QStringLiteral("lib.c"));
    ASSERT_NE(lib, nullptr);
    // The pointer must not be used after this call, since the element has left the tree.
    w.system.removeElement(lib, true);
    window.refresh();
    // Entries go because their file is no longer in the project, not because something is parsed
    // again, so the list of parsed files stays empty.
    EXPECT_EQ(w.host.log->parsedFiles(), QStringList());
    EXPECT_EQ(window.container()->findVariable("lib_count"), nullptr);
    EXPECT_FALSE(window.parseTimes().contains(w.path("lib/lib.c")));
    // The function declared in lib.h stays, with its declaration alone.
    const QList<SourceBrowserMethod*> add = window.container()->methodsNamed("lib_add");
    // The declaration in lib.h and the definition in lib.c share one method entry. Losing lib.c
    // takes away the definition half and leaves the entry. ASSERT rather than EXPECT, as add[0] is
    // read next.
    ASSERT_EQ(add.size(), 1);
    EXPECT_TRUE(add[0]->hasDeclaration());
    EXPECT_FALSE(add[0]->hasDefinition());
    // A new active project: the next refresh follows it.
    w.host.active = ProjectSystem::findElementByName(w.system.root(), QStringLiteral("Other"));
    // Called by hand here, in place of the signal that the main window connects to it.
    window.invalidate();
    EXPECT_FALSE(window.isParsed());  // hidden: only marked
    // show() delivers the show event before it returns, so the postponed refresh is finished by
    // the next line.
    window.show();
    EXPECT_TRUE(window.isParsed());
    EXPECT_NE(window.container()->findVariable("otherOnly"), nullptr);
    // Foo belongs to App, which is outside the new active project, so its entries are dropped in
    // the same refresh.
    EXPECT_EQ(window.container()->findClass("Foo"), nullptr);
}

TEST(SourceNavigator, EntriesLeadToTheirDefinitionOrDeclaration)
{
    Workspace w;
    SourceBrowserWindow window(nullptr, &w.host);
    window.resize(300, 400);
    // Showing the window parses the project and fills the list; select() would find no item before
    // that.
    window.show();
    window.sortAlphabetically();
    // Entries such as run() are children of their class, hence the recursive match. If several
    // items carry the text, the first found is taken. A missing text is reported and leaves the
    // current item as it was, so the steps after it then act on the earlier selection.
    const auto select = [&](const QString& text) {
        const QList<QTreeWidgetItem*> found = window.list()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        if (!found.isEmpty())
            window.list()->setCurrentItem(found.first());
    };
    // Defined in MAIN.CPP after its class, declared in the class.
    select("run()");
    window.goToDefinitionAction()->trigger();
    window.goToDeclarationAction()->trigger();
    // The definition comes first because its action was triggered first. The column is 0 even for
    // the declaration, which is indented by four spaces in the file.
    EXPECT_EQ(w.host.visited, (QStringList{w.path("app/MAIN.CPP") + ":4:0", w.path("app/MAIN.CPP") + ":2:0"}));
    // Only declared: both lead to the declaration; Enter and a double-click go to the definition.
    w.host.visited.clear();
    select("upper");
    window.goToDefinitionAction()->trigger();
    // Enter goes straight to the list widget, and its visit is the second of the two equal ones
    // expected.
    QTest::keyClick(window.list(), Qt::Key_Return);
    EXPECT_EQ(w.host.visited, (QStringList{w.path("app/Foo.h") + ":0:0", w.path("app/Foo.h") + ":0:0"}));
    // A base the root does not know is no entry: nothing happens.
    w.host.visited.clear();
    // The item found is the one under App's "Bases and Interfaces", shown by name although no
    // class of that name was parsed.
    select("Base");
    window.goToDefinitionAction()->trigger();
    window.goToDeclarationAction()->trigger();
    EXPECT_TRUE(w.host.visited.isEmpty());
}

namespace {

// Declared out of alphabetical order (zeta before alpha, ns first) so that sorting shows. Shape
// has one base known to the root and one that is not, a member of each access, and a nested
// structure.
const char kArrangementSource[] =
    "namespace ns { int inside; }\n"
    "class Base { public: void b(); };\n"
    "class Shape : public Base, private Missing<int> {\n"
    "public:\n  int area();\n"
    "protected:\n  int colour;\n"
    "private:\n  void helper();\n  struct Cell { int x; };\n"
    "};\n"
    "struct pt { int x; int y; };\n"
    "int zeta;\nint alpha;\nvoid first(void);\n";

}  // namespace

TEST(SourceNavigator, TheFourArrangementsOfTheList)
{
    SourceBrowserContainer root;
    // The parser is a temporary that ends with this statement, while the entries stay in root. It
    // runs here without a log, and the path is just a label for the text: no such file is read.
    SourceBrowserCParser(&root, nullptr).parseText(QString::fromLatin1(kArrangementSource), QStringLiteral("/p/shapes.h"));
    SourceBrowserListView list(nullptr, "class-view", &root);
    // Missing<int> comes before Base, although the source names Base first, and has no children,
    // while Base shows its members again below Shape.
    const QStringList shape0{"Shape", "  Bases and Interfaces", "    Missing<int>", "    Base", "      b()", "  Cell",
                             "    x", "  area()", "  colour", "  helper()"};
    // Cell is expected twice in each arrangement, under Shape and at the top. Grouping orders its
    // headings by name, while sorting by type puts classes first, then functions, variables,
    // structures and namespaces. Sorting by name puts capitals before small letters, so Shape
    // precedes alpha. By access the lines equal the alphabetical ones, since area(), colour and
    // helper() are public, protected and private in that same order.
    const struct {
        int mode;
        QStringList expected;
    } cases[] = {
        {SourceBrowserListView::GroupByType,
         {"Classes", "  Base", "    Functions", "      b()", "  Shape", "    Bases and Interfaces", "      Missing<int>",
          "      Base", "        Functions", "          b()", "    Functions", "      area()", "      helper()",
          "    Structures", "      Cell", "        x", "    Variables", "      colour", "Functions", "  first()",
          "Namespaces", "  ns", "    Variables", "      inside", "Structures", "  Cell", "    x", "  pt", "    x", "    y",
          "Variables", "  alpha", "  zeta"}},
        {SourceBrowserListView::SortAlphabetically,
         QStringList{"Base", "  b()", "Cell", "  x"} + shape0 + QStringList{"alpha", "first()", "ns", "  inside", "pt", "  x", "  y", "zeta"}},
        {SourceBrowserListView::SortByType,
         {"Base", "  b()", "Shape", "  Bases and Interfaces", "    Missing<int>", "    Base", "      b()", "  area()",
          "  helper()", "  colour", "  Cell", "    x", "first()", "alpha", "zeta", "Cell", "  x", "pt", "  x", "  y", "ns",
          "  inside"}},
        {SourceBrowserListView::SortByAccess,
         QStringList{"Base", "  b()", "Cell", "  x"} +
             QStringList{"Shape", "  Bases and Interfaces", "    Missing<int>", "    Base", "      b()", "  Cell", "    x",
                         "  area()", "  colour", "  helper()"} +
             QStringList{"alpha", "first()", "ns", "  inside", "pt", "  x", "  y", "zeta"}},
    };
    // One list passes through the four modes, so an arrangement must leave nothing behind for the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        list.setMode(c.mode);
        list.fill();
        EXPECT_EQ(listed(&list), c.expected);
    }
    // An empty root is an empty list in every arrangement: no empty group is left.
    SourceBrowserContainer empty;
    SourceBrowserListView none(nullptr, "class-view", &empty);
    // The numbers are the mode values, grouping (3) first.
    for (int mode : {3, 0, 1, 2}) {
        none.setMode(mode);
        none.fill();
        EXPECT_EQ(none.topLevelItemCount(), 0);
    }
}

TEST(SourceNavigator, SortingAgainKeepsTheItemsAndGroupingBuildsThemAgain)
{
    SourceBrowserContainer root;
    SourceBrowserCParser(&root, nullptr).parseText(QString::fromLatin1(kArrangementSource), QStringLiteral("/p/shapes.h"));
    SourceBrowserListView list(nullptr, "class-view", &root);
    list.setMode(SourceBrowserListView::SortAlphabetically);
    // Kept as an address to compare and not read through later, so the check below would stay
    // valid even if the item had been deleted.
    QTreeWidgetItem* first = list.topLevelItem(0);
    list.setMode(SourceBrowserListView::SortByType);
    list.setMode(SourceBrowserListView::SortByAccess);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        items << list.topLevelItem(i);
    // Membership is tested and not the position, because sorting may move the item.
    EXPECT_TRUE(items.contains(first));
    list.setMode(SourceBrowserListView::GroupByType);
    // From here the item kept in first may no longer exist, as grouping builds new ones.
    EXPECT_EQ(list.topLevelItem(0)->text(0), "Classes");
    // Each level in one strict order: groups and bases before entries, whatever compares first.
    std::function<void(QTreeWidgetItem*)> check = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i + 1 < parent->childCount(); ++i) {
            // Neighbours are compared with the items' own operator<, and a later one must not come
            // before an earlier one. Equal neighbours pass.
            EXPECT_FALSE(*parent->child(i + 1) < *parent->child(i)) << parent->child(i)->text(0).toStdString();
            check(parent->child(i));
        }
    };
    // The invisible root is the parent of the top-level items, which lets the same function start
    // with the top level.
    check(list.invisibleRootItem());
}

// Expanding bases follows A to B to C and back to A. The last A is listed by name but not opened
// again: its member a does not appear under it, and the next line is already C's member c.
TEST(SourceNavigator, ACycleOfBasesIsListedOnceAndEnds)
{
    SourceBrowserContainer root;
    SourceBrowserCParser(&root, nullptr)
        .parseText(QStringLiteral("class A : public B { int a; };\nclass B : public C { int b; };\nclass C : public A { int c; };\n"
                                  "class Self : public Self { };\n"),
                   QStringLiteral("/p/cycle.h"));
    SourceBrowserListView list(nullptr, "class-view", &root);
    list.setMode(SourceBrowserListView::SortAlphabetically);
    const QStringList shown = listed(&list);
    // Nested names carry their indent, so an exact search for "A" finds the top-level entry. The
    // eleven lines taken from there end with the next top-level "B", which proves that A's subtree
    // is closed.
    const int a = int(shown.indexOf("A"));
    ASSERT_GE(a, 0);
    EXPECT_EQ(shown.mid(a, 11), (QStringList{"A", "  Bases and Interfaces", "    B", "      Bases and Interfaces", "        C",
                                             "          Bases and Interfaces", "            A", "          c", "      b",
                                             "  a", "B"}));
    // Four spaces mean depth two: the class Self, its bases heading, then Self once more.
    EXPECT_TRUE(shown.contains("    Self"));
}

TEST(SourceNavigator, TheToolBarAndTheArrangementOption)
{
    Workspace w;
    // Set before the window exists, since the window takes its first arrangement from the option
    // when it is built.
    w.settings->sourceBrowserGroupBy()->setValue(QStringLiteral("SortType"));
    auto window = std::make_unique<SourceBrowserWindow>(nullptr, &w.host);
    EXPECT_EQ(window->objectName(), "$ide_class_browser");
    EXPECT_EQ(window->windowTitle(), "Source Navigator");
    EXPECT_EQ(window->list()->objectName(), "class-view");
    EXPECT_EQ(window->toolBar()->objectName(), "source-navigator-tool-bar");
    EXPECT_EQ(window->toolBar()->windowTitle(), "Source Navigator Toolbar");
    EXPECT_EQ(window->logWidget()->objectName(), "SourceBrowserBuildLog");
    EXPECT_EQ(window->goToDeclarationAction()->objectName(), "SymbolBrowserGoToDeclaraction");
    EXPECT_EQ(window->goToDeclarationAction()->iconText(), "Go To Declaration");
    // The ampersand marks the letter c as the menu mnemonic; the tool bar text checked above goes
    // without it.
    EXPECT_EQ(window->goToDeclarationAction()->text(), "Go To De&claration");
    EXPECT_EQ(window->cycleButton()->toolTip(), "Cycle Grouping");
    EXPECT_EQ(window->list()->mode(), SourceBrowserListView::SortByType);
    EXPECT_TRUE(window->arrangementAction(1)->isChecked());
    // The cycle: type, access, grouping, alphabetical.
    const int order[] = {2, 3, 0, 1};
    for (int next : order) {
        window->cycleButton()->click();
        EXPECT_EQ(window->list()->mode(), next);
        EXPECT_TRUE(window->arrangementAction(next)->isChecked());
    }
    window->arrangementAction(3)->trigger();
    // Choosing an arrangement writes the option at once, as a name and not as the mode number.
    EXPECT_EQ(w.settings->sourceBrowserGroupBy()->valueText(), "GroupType");
    window->cycleGrouping();
    EXPECT_EQ(w.settings->sourceBrowserGroupBy()->valueText(), "SortAlphabetically");
    // The choice survives a new window.
    window = std::make_unique<SourceBrowserWindow>(nullptr, &w.host);
    // The new window is built before the assignment destroys the old one, so for a moment both
    // share the host and the option. The mode can have come only through the option, as the window
    // saves nothing in the session.
    EXPECT_EQ(window->list()->mode(), SourceBrowserListView::SortAlphabetically);
    // The list's font follows its option.
    w.settings->symbolBrowserFont()->setValue(QFont(QStringLiteral("DejaVu Sans Mono"), 13));
    // The open window follows the change by itself, with no refresh or show in between.
    EXPECT_EQ(window->list()->font().pointSize(), 13);
}
