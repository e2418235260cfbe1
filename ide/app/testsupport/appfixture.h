#pragma once
// What the IDE's tests share: layout files in scratch files, the Qt warnings a step gives, and a
// whole IDE built the way start-up builds it, over an installation of its own (the layout file of
// the source tree and the help set of the build copied into a scratch directory) and settings of its
// own.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "ide/actions/actions.h"
#include "ide/app/installdir.h"
#include "ide/app/startup.h"
#include "ide/app/testsupport/testproduct.h"
#include "ide/app/varnelwindow.h"
#include "testsupport/childprocess.h"
#include "testsupport/guiapp.h"
#include "testsupport/xmlfixture.h"

namespace apptest {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entries of a menu as it shows ("*" before a checked one, " (off)" after a disabled one, "-"
// for a separator), and a click on the one at `clickRow`.
inline QStringList shownEntries(QMenu* menu, int clickRow = -1)
{
    menu->popup(QPoint(200, 200));
    if (!QTest::qWaitForWindowExposed(menu))
        return {QStringLiteral("(menu not shown)")};
    QStringList out;
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions)
        out << (a->isChecked() ? QStringLiteral("*") : QString()) + (a->isSeparator() ? QStringLiteral("-") : a->text()) +
                   (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
    if (clickRow >= 0 && clickRow < actions.size())
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions.at(clickRow)).center());
    else
        menu->hide();
    return out;
}

// A solution without projects.
inline const QByteArray kEmptySolution = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Demo\" version=\"1\"/>\n";

// A layout file in a scratch directory.
class LayoutFile {
public:
    explicit LayoutFile(const QString& text) { writeFile(path(), text.toUtf8()); }
    QString path() const { return dir.filePath(QStringLiteral("varnel.xml")); }

private:
    QTemporaryDir dir;
};

// The warnings Qt reports while it lives, one a line.
class Warnings {
public:
    Warnings()
    {
        current() = this;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && current())
                current()->lines << text;
        });
    }
    ~Warnings()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    QString text() const { return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
    // The lines that begin with the prefix.
    QStringList matching(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    QStringList lines;

private:
    static Warnings*& current()
    {
        static Warnings* w = nullptr;
        return w;
    }
    QtMessageHandler previous = nullptr;
};

// An installation in a scratch directory: bin/varnel.xml, targets/ and the master lists of samples/
// and packages/ from the source tree, html/ the help set as the build prepared it.
class Installation {
public:
    Installation()
    {
        writeFile(bin() + QStringLiteral("/varnel.xml"),
                  readFile(QStringLiteral(KV_SOURCE_DIR "/ide/app/layout/varnel.xml")));
        // targets/ gathers the app's and the product's data, as the build stages them, less the
        // target definitions: they name the simulator, whose device table a scratch installation
        // lacks, so the Targets window starts empty and the tests add what they connect. The help's
        // cache is left behind: each installation makes its own.
        const QStringList left{QStringLiteral("targets.xml"), QStringLiteral("defaultTargets.xml"),
                               QStringLiteral("contents.bin")};
        for (const QString& folder :
             {QStringLiteral(KV_BINARY_DIR "/html"), QStringLiteral(KV_SOURCE_DIR "/ide/app/targets"),
              QStringLiteral(KV_SOURCE_DIR "/ide/product/targets"), QStringLiteral(KV_SOURCE_DIR "/ide/product/samples"),
              QStringLiteral(KV_SOURCE_DIR "/ide/product/packages")}) {
            const QDir source(folder);
            QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                if (left.contains(QFileInfo(path).fileName()))
                    continue;
                writeFile(root() + QLatin1Char('/') + source.dirName() + QLatin1Char('/') + source.relativeFilePath(path),
                          readFile(path));
            }
        }
        setIdeInstallationDirectory(root());
    }
    QString root() const { return dir.path(); }
    QString bin() const { return dir.path() + QStringLiteral("/bin"); }
    QString html() const { return dir.path() + QStringLiteral("/html"); }
    QString targets() const { return dir.path() + QStringLiteral("/targets"); }

private:
    QTemporaryDir dir;
};

// The whole IDE, as start-up makes it, shown offscreen; `arguments` follow the program's name.
class IdeFixture {
public:
    // `makeWindow` makes the main window as a subclass (none: the plain window over the tests'
    // product).
    explicit IdeFixture(std::function<void(EnvironmentSettings*)> arrange = {}, const QStringList& arguments = {},
                        std::function<VarnelWindow*()> makeWindow = {})
    {
        if (arrange)
            arrange(settings.get());
        ide.makeWindow = makeWindow ? std::move(makeWindow) : makeBaseWindow;
        built = buildIde(ide, QStringList{QStringLiteral("kelvane")} + arguments);
        if (built) {
            // The stored window state of a first start is maximised; the tests want a known size.
            window()->showNormal();
            window()->resize(1000, 700);
            window()->show();
            built = QTest::qWaitForWindowExposed(window());
        }
    }
    VarnelWindow* window() const { return ide.window.data(); }
    Actions* commands() const { return window()->commands(); }
    // A file in a scratch directory of the fixture.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = scratch.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    QString scratchPath(const QString& name) const { return scratch.filePath(name); }

    guitest::SettingsFile settings;
    Installation installation;
    QTemporaryDir scratch;
    Ide ide;
    bool built = false;
};

#ifdef KV_BINARY_DIR
// The example solution copied into `dir`, built in its Debug configuration with the tool chain and
// opened in an IDE whose main window `makeWindow` makes, its Counter project active; none, with the
// reason in `failure`, when the build or the IDE failed.
inline std::unique_ptr<IdeFixture> ideOnBuiltExample(const QString& dir, std::function<VarnelWindow*()> makeWindow,
                                                     std::string* failure)
{
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), dir);
    const auto run = testsupport::runProgram(dir.toStdString(), KV_BINARY_DIR "/bin/teskbuild",
                                             {"-config", "Debug", "counter.kvp"});
    if (run.status != 0) {
        *failure = run.out + run.err;
        return nullptr;
    }
    auto ide = std::make_unique<IdeFixture>(std::function<void(EnvironmentSettings*)>{},
                                            QStringList{dir + QStringLiteral("/counter.kvp")}, std::move(makeWindow));
    if (!ide->built) {
        *failure = "the IDE was not built";
        return nullptr;
    }
    ide->window()->setActiveProject(QStringLiteral("Counter"));
    return ide;
}
#endif

}  // namespace apptest
