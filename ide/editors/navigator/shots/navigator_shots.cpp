// Pictures of the Source Navigator for ./dev shots: one project's declarations in each of the
// list's four arrangements, the classes opened.
#include <QTreeView>

#include "ide/actions/actions.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/navigator/sourcebrowserlistview.h"
#include "ide/editors/navigator/sourcebrowserwindow.h"
#include "testsupport/shots.h"

namespace {

// Shape has public, protected and private members. Rectangle names one base declared in this text
// and one, Printable, that is not, so the list also gets a base with no class to open.
const char kProject[] =
    "namespace gfx {\n"
    "struct Point { int x; int y; };\n"
    "class Shape {\npublic:\n  Shape();\n  virtual int area() const;\n  void move(int dx, int dy);\n"
    "protected:\n  Point origin;\n  int colour;\nprivate:\n  static int count;\n};\n"
    "class Rectangle : public Shape, private Printable<Rectangle> {\npublic:\n  Rectangle(int width, int height);\n"
    "  int area() const;\nprivate:\n  int w, h;\n};\n"
    "int totalArea(Shape *shapes[], int count);\n"
    "}\n"
    "typedef struct { unsigned int period; unsigned char mode; } timer_config_t;\n"
    "void timer_init(const timer_config_t *config);\n"
    "unsigned long timer_ticks(void);\n"
    "volatile unsigned int ticks;\n"
    "static const char *name;\n";

QWidget* arrangement(void (SourceBrowserWindow::*choose)())
{
    // The IDE's commands, for Navigate Back and Forward on the tool bar; they go with the window.
    auto* owner = new QObject;
    // Comes before the window is made: its constructor reads Actions::instance() and leaves Back
    // and Forward off the tool bar without it.
    Actions::setInstance(new Actions(owner));
    auto* w = new SourceBrowserWindow(nullptr, nullptr);
    QObject::connect(w, &QObject::destroyed, owner, [owner] { delete owner; });
    w->resize(320, 560);
    // The first show runs the window's refresh, which finds no active project with a null host and
    // clears the list. Parsing and filling therefore come after it.
    w->show();
    SourceBrowserCParser(w->container(), nullptr).parseText(QString::fromLatin1(kProject), QStringLiteral("/src/shapes.h"));
    (w->*choose)();
    // Needed even after choose: setMode returns at once when the arrangement is already the one
    // asked for, and the entries parsed above would not be listed.
    w->list()->fill();
    static_cast<QTreeView*>(w->list())->expandAll();
    return w;
}

}  // namespace

KV_SHOT(groupByType, "navigator-group-by-type") { return arrangement(&SourceBrowserWindow::groupByType); }
KV_SHOT(sortAlphabetically, "navigator-sort-alphabetically")
{
    return arrangement(&SourceBrowserWindow::sortAlphabetically);
}
KV_SHOT(sortByType, "navigator-sort-by-type") { return arrangement(&SourceBrowserWindow::sortByType); }
KV_SHOT(sortByAccess, "navigator-sort-by-access") { return arrangement(&SourceBrowserWindow::sortByAccess); }

KV_SHOTS_MAIN()
