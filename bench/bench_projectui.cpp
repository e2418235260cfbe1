// The Project Explorer and the support packages: a 5,000-file solution loaded into the tree, a
// selection change, the build information of the whole solution, and a 2,000-file 20 MB package
// installed and then installed again. Each figure with its target; a missed target is reported,
// not fatal.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/bench_timing.h"

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/fileutil.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "objformat/archive/objectarchive.h"
#include "project/standardprojectsystem.h"
#include "project/supportpackages.h"
#include "testsupport/guiapp.h"

namespace {

class Answers : public PackageQuestions {
public:
    Answer overwriteNewer(const QString&) override { return Yes; }
    Answer error(const QString&) override { return Ok; }
    void information(const QString&, const QString&) override {}
    void refused(const QString&) override {}
};

bool write(const QString& path, const QByteArray& bytes) { return writeWholeFile(path, bytes) == FileWrite::Written; }

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_projectui");
    guitest::SettingsFile settings;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // Ten projects of ten folders of fifty files.
    QByteArray solution = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Big\" version=\"1\">\n";
    for (int p = 0; p < 10; ++p) {
        const QByteArray project = "P" + QByteArray::number(p);
        solution += "  <project Name=\"" + project + "\">\n    <configuration Name=\"Common\" project_directory=\"" +
                    project + "\" project_type=\"Library\"/>\n";
        for (int f = 0; f < 10; ++f) {
            solution += "    <folder Name=\"F" + QByteArray::number(f) + "\">\n";
            for (int n = 0; n < 50; ++n) {
                const QByteArray name = "m" + QByteArray::number(f) + "_" + QByteArray::number(n) + ".s43";
                solution += "      <file Name=\"" + name + "\" file_name=\"" + name + "\"/>\n";
            }
            solution += "    </folder>\n";
        }
        solution += "  </project>\n";
    }
    solution += "</solution>\n";
    const QString file = dir.filePath(QStringLiteral("big.kvp"));
    if (!write(file, solution))
        return 1;

    MSP430ProjectSystem projects;
    ProjectSystem::setInstance(&projects);
    MSP430BuildSystem builds(QStringList{"hex"});
    auto world = std::make_unique<projectuitest::ProjectUiWorld>();
    auto explorer = std::make_unique<ProjectWindow>(&world->main);
    explorer->resize(360, 600);
    const double load = medianMs(5, [&] {
        explorer->closeSolution();
        explorer->loadSolution(file);
    });
    reportFigure("5,000-file solution loaded into the tree", load, "ms", 300, true);

    QList<ProjectItem*> files;
    for (QTreeWidgetItemIterator it(explorer->listView()); *it; ++it)
        if (static_cast<ProjectItem*>(*it)->isFile())
            files << static_cast<ProjectItem*>(*it);
    int next = 0;
    const double select = medianMs(51, [&] {
        explorer->listView()->setCurrentItem(files[(next += 97) % files.size()]);
    });
    reportFigure("selection change", select, "ms", 5, true);

    const double information = medianMs(5, [&] {
        explorer->clearBuildInformation(projects.root());
        explorer->updateBuildInformation(projects.root());
    });
    reportFigure("build information for the whole solution", information, "ms", 200, true);
    explorer.reset();
    world.reset();
    ProjectSystem::setInstance(nullptr);

    // 2,000 members of 10 KB each below targets/.
    const QString scratch = dir.filePath(QStringLiteral("members"));
    QDir().mkpath(scratch);
    ObjectArchive archive(ArchiveEntry::Package);
    QByteArray body(10 * 1024, 'x');
    for (int n = 0; n < 2000; ++n) {
        body[0] = char('a' + n % 26);
        const QString source = scratch + "/m" + QString::number(n);
        if (!write(source, body))
            return 1;
        const std::string member = "targets/board" + std::to_string(n / 100) + "/file" + std::to_string(n) + ".h";
        archive.addMember(QFile::encodeName(source).toStdString(), member, 0, quint32(body.size()), true, 1500000000);
    }
    const QString raw = dir.filePath(QStringLiteral("raw.kva"));
    const QString package = dir.filePath(QStringLiteral("big.kvq"));
    if (archive.write(QFile::encodeName(raw).toStdString()) != ObjectArchive::Ok || !compressFile(raw, package))
        return 1;
    archive.close();
    const QString installation = dir.filePath(QStringLiteral("install"));
    Answers answers;
    SupportPackages packages(installation);
    const double install = medianMs(1, [&] { packages.install({package}, answers); });
    reportFigure("2,000-file 20 MB package installed", install / 1000, "s", 2, true);
    const double again = medianMs(3, [&] { packages.install({package}, answers); });
    reportFigure("the same package reinstalled", again / 1000, "s", 0.3, true);
    std::printf("%d target(s) missed\n", missedTargets());
    return 0;
}
