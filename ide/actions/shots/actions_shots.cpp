// Pictures of the commands: a main window's menu bar and tool bars made from the table with the
// File menu open and its save commands filled with a file name, a dropdown's popup open under its
// button, and every picture of the table.
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ide/actions/actions.h"
#include "ide/actions/dropdownaction.h"
#include "testsupport/shots.h"

namespace {

// The document area of the windows, white as an editor's.
QWidget* page()
{
    auto* body = new QWidget;
    body->setAutoFillBackground(true);
    body->setPalette(QPalette(Qt::white));
    return body;
}

// A main window whose menu bar and tool bar show rows of its table.
QMainWindow* windowWithMenus(Actions*& table)
{
    auto* window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("main.c - Kelvane"));
    table = new Actions(window);
    Actions& t = *table;
    QMenu* file = window->menuBar()->addMenu(QStringLiteral("&File"));
    for (QAction* a :
         {(QAction*)t.FileNewFile, (QAction*)t.FileNewProject, (QAction*)t.FileNewBlankFile, (QAction*)nullptr,
          (QAction*)t.FileOpenFile, (QAction*)t.FileOpenSolution, (QAction*)t.FileClose, (QAction*)t.FileCloseSolution,
          (QAction*)nullptr, (QAction*)t.FileSave, (QAction*)t.FileSaveAs, (QAction*)t.FileSaveAndClose,
          (QAction*)t.FileSaveAll, (QAction*)nullptr, (QAction*)t.FilePrint, (QAction*)t.FilePrintPreview,
          (QAction*)t.FilePageSetup, (QAction*)nullptr, (QAction*)t.FileExit}) {
        if (a)
            file->addAction(a);
        else
            file->addSeparator();
    }
    QMenu* edit = window->menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({t.EditUndo, t.EditRedo, t.EditCut, t.EditCopy, t.EditPaste, t.EditDelete, t.EditSelectAll});
    window->menuBar()
        ->addMenu(QStringLiteral("&View"))
        ->addActions({t.ShowProjectExplorer, t.ShowOutputWindow, t.ViewFullScreen});
    window->menuBar()
        ->addMenu(QStringLiteral("&Build"))
        ->addActions({t.BuildBuildProject, t.BuildBuildSolution, t.BuildCompile});
    window->menuBar()->addMenu(QStringLiteral("&Debug"))->addActions({t.DebugGo, t.DebugStepInto, t.DebugStepOver});
    window->menuBar()->addMenu(QStringLiteral("&Help"))->addActions({t.HelpF1Help, t.HelpAbout});
    QToolBar* bar = window->addToolBar(QStringLiteral("Standard"));
    bar->setIconSize(QSize(16, 16));
    bar->addActions({t.FileNewFile, t.FileOpenFile, t.FileSave, t.FileSaveAll, t.FilePrint, t.EditCut, t.EditCopy,
                     t.EditPaste, t.EditUndo, t.EditRedo, t.EditFind, t.BuildBuildProject, t.DebugGo, t.DebugStepInto,
                     t.DebugStepOver, t.DebugStepOut, t.BreakpointToggle});
    window->setCentralWidget(page());
    window->resize(640, 420);
    window->move(40, 40);
    return window;
}

KV_SHOT(fileMenu, "actions-file-menu")
{
    Actions* table = nullptr;
    QMainWindow* window = windowWithMenus(table);
    for (VarnelAction* a : {table->FileSave, table->FileSaveAs, table->FileSaveAndClose})
        a->setMenuTextArgument(QStringLiteral("main.c"));
    table->FilePrintPreview->setEnabled(false);
    window->show();
    QTimer::singleShot(150, window, [window] {
        QMenuBar* bar = window->menuBar();
        QMenu* file = bar->actions().first()->menu();
        file->popup(bar->mapToGlobal(bar->actionGeometry(bar->actions().first()).bottomLeft()));
    });
    return window;
}

KV_SHOT(dropdown, "actions-dropdown-popup")
{
    auto* window = new QMainWindow;
    auto* popup = new QMenu(window);
    for (const char* t : {"Simulator", "Flash Emulation Tool", "USB Adapter"})
        popup->addAction(QString::fromLatin1(t));
    QIcon pictures(QStringLiteral(":/actions/targets.png"));
    auto* drop = new DropdownAction(QStringLiteral("Targets"), pictures, QStringLiteral("&Targets"), QKeySequence(),
                                    window, popup, "shotDropTargets");
    QToolBar* bar = window->addToolBar(QStringLiteral("Targets"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(drop);
    window->menuBar()->addMenu(QStringLiteral("&Target"))->addAction(drop);
    window->setCentralWidget(page());
    window->resize(360, 200);
    window->move(40, 40);
    window->show();
    QTimer::singleShot(150, window, [drop, popup] {
        QToolButton* button = drop->buttons().value(0);
        if (button) {
            button->setDown(true);
            popup->popup(button->mapToGlobal(button->rect().bottomLeft()));
        }
    });
    return window;
}

KV_SHOT(pictures, "actions-pictures")
{
    auto* window = new QMainWindow;
    Actions* table = new Actions(window);
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    QSet<qint64> seen;
    int n = 0;
    for (int i = 0; i < kActionCount; ++i) {
        VarnelAction* a = table->action(static_cast<ActionId>(i));
        if (a->icon().isNull() || seen.contains(a->icon().cacheKey()))
            continue;
        seen << a->icon().cacheKey();
        auto* b = new QToolButton;
        b->setIcon(a->icon());
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        layout->addWidget(b, n / 24, n % 24);
        ++n;
    }
    window->setCentralWidget(grid);
    window->move(40, 40);
    return window;
}

}  // namespace

KV_SHOTS_MAIN()
