#pragma once
// What the explorer's and the dialogs' tests share: the program's settings, project and build
// systems with $(VarnelDir) in the build tree (so that teskbuild's tools are found), the neighbours'
// doubles, the example solution copied into a private directory, and dumps of the tree.
#include "testsupport/guitest.h"

#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/projectui/testsupport/projectuidoubles.h"

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "project/standardprojectsystem.h"
#include "testsupport/buildtest.h"
#include "testsupport/childprocess.h"
#include "testsupport/xmlfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace projectuitest {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(writeWholeFile(path, bytes), FileWrite::Written) << path.toStdString();
}

// Clicks the button of the text on the first modal box that shows (its text kept for the test).
inline void answer(const QString& button, QString* text = nullptr, bool* shown = nullptr, int timeoutMs = 5000)
{
    guitest::whenModal(
        [button, text, shown](QWidget* w) {
            if (shown)
                *shown = true;
            if (text)
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (!l->text().isEmpty() && l->pixmap().isNull())
                        *text = l->text();
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text().remove(u'&') == button) {
                    b->click();
                    return;
                }
        },
        nullptr, timeoutMs);
}

// Runs the action with any box answered by the button; the box's text, empty when none showed.
inline QString asked(const std::function<void()>& act, const QString& button = "No")
{
    QString text;
    bool shown = false;
    answer(button, &text, &shown, 300);
    act();
    if (!shown)
        QTest::qWait(320);  // the watch for a box ends
    return shown ? text : QString();
}

// One line per item: indentation, kind, column-0 text, and sizes when shown.
inline QString dumpItem(QTreeWidgetItem* i, int depth = 0)
{
    auto* item = static_cast<ProjectItem*>(i);
    QString line = QString(depth * 2, u' ') + QString::number(item->kind()) + " " + item->text(0);
    if (item->treeWidget() && item->treeWidget()->columnCount() > 1 && !item->text(1).trimmed().isEmpty())
        line += " [" + item->text(1).trimmed() + "|" + item->text(2).trimmed() + "]";
    line += "\n";
    for (int c = 0; c < i->childCount(); ++c)
        line += dumpItem(i->child(c), depth + 1);
    return line;
}

inline QString dumpTree(QTreeWidget* view)
{
    QString out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out += dumpItem(view->topLevelItem(i));
    return out;
}

// The entries of an item's context menu as it opens, disabled ones marked "(off)", submenus "Title>".
inline QStringList contextMenuEntries(ProjectWindow* explorer, ProjectItem* item)
{
    std::unique_ptr<VarnelPopupMenu> m(explorer->makeContextMenu(item));
    QStringList out;
    for (QAction* a : m->actions())
        if (!a->isSeparator())
            out << a->text() + (a->menu() ? ">" : "") + (a->isEnabled() ? "" : " (off)");
    return out;
}

// The settings, project and build systems and the neighbours of one test.
class ExplorerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVarnelDir = macroExpander.macros().value("VarnelDir");
        macroExpander.setMacro("VarnelDir", varnelDir());
        projects = std::make_unique<MSP430ProjectSystem>();
        ProjectSystem::setInstance(projects.get());
        builds = std::make_unique<MSP430BuildSystem>(QStringList{"hex", "srec"});
        world = std::make_unique<ProjectUiWorld>();
    }
    void TearDown() override
    {
        explorer.reset();
        world.reset();
        builds.reset();
        projects.reset();
        macroExpander.setMacro("VarnelDir", savedVarnelDir);
    }
    virtual QString varnelDir() const { return binaryDir(); }

    // The example solution, copied; its path.
    QString copyExample()
    {
        copyTree(sourceDir() + "/examples/solution", work());
        return work() + "/counter.kvp";
    }
    QString work() const { return dir.path() + "/solution"; }
    ProjectWindow* makeExplorer()
    {
        explorer = std::make_unique<ProjectWindow>(&world->main);
        explorer->resize(360, 480);
        return explorer.get();
    }
    ProjectItem* item(const QStringList& names) const
    {
        return ProjectItem::findItemByNamePath(explorer->getTopProjectItem(), names, 0);
    }
    ProjectElement* element(const QStringList& names) const
    {
        ProjectItem* i = item(names);
        return i ? i->element() : nullptr;
    }

    guitest::SettingsFile settings;
    QTemporaryDir dir;
    QString savedVarnelDir;
    std::unique_ptr<MSP430ProjectSystem> projects;
    std::unique_ptr<MSP430BuildSystem> builds;
    std::unique_ptr<ProjectUiWorld> world;
    std::unique_ptr<ProjectWindow> explorer;
};

}  // namespace projectuitest
