// Source control against its targets, with Debian's cvs and a local repository: the status of 500
// files in 20 directories in one batch (2 cvs runs per directory, 3 s), one file's status outside a
// batch (2 runs at most), and the Source Control Status window rebuilt over 5,000 items (200 ms).
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

#include "core/base/childprocess.h"
#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/testsupport/explorerdouble.h"
#include "ide/scc/testsupport/hostdouble.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "ide/scc/scshowstatuswindow.h"
#include "project/projectelement.h"

namespace {

int failures = 0;

double millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double value, double target, const char* unit)
{
    const bool met = value <= target;
    failures += !met;
    std::printf("%s: %.1f %s (target %.0f %s: %s)\n", what, value, unit, target, unit, met ? "met" : "MISSED");
}

bool cvs(const QString& where, const QStringList& arguments)
{
    ChildOptions options;
    options.output = options.error = ChildOptions::Null;
    options.workingDirectory = QFile::encodeName(where).toStdString();
    return runChild(childWords(QStringList{QStringLiteral("cvs")} + arguments), options).status == 0;
}

constexpr int kDirectories = 20;
constexpr int kFilesPerDirectory = 25;

void benchStatus(const QString& tree)
{
    const QString repository = tree + QStringLiteral("/repo");
    const QString import = tree + QStringLiteral("/import");
    for (int d = 0; d < kDirectories; ++d)
        for (int f = 0; f < kFilesPerDirectory; ++f) {
            const QString path = QStringLiteral("%1/dir%2/file%3.c").arg(import).arg(d).arg(f);
            QDir().mkpath(QFileInfo(path).path());
            (void)writeWholeFile(path, QByteArray("int x;\n"));
        }
    if (!cvs(tree, {QStringLiteral("-d"), repository, QStringLiteral("init")}) ||
        !cvs(import, {QStringLiteral("-d"), repository, QStringLiteral("-q"), QStringLiteral("import"),
                      QStringLiteral("-m"), QStringLiteral("i"), QStringLiteral("mod"), QStringLiteral("V"),
                      QStringLiteral("R")}) ||
        !cvs(tree, {QStringLiteral("-d"), repository, QStringLiteral("-q"), QStringLiteral("checkout"),
                    QStringLiteral("-d"), QStringLiteral("work"), QStringLiteral("mod")})) {
        std::printf("cvs: the repository could not be made\n");
        ++failures;
        return;
    }
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    settings->sourceCodeControlCVSExecutable()->setValue(QStringLiteral("cvs"));
    settings->sourceCodeControlCVSEditSupported()->setValue(true);
    CVSInterface provider;
    {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("CVS"));
        QDomElement login = document.createElement(QStringLiteral("Login"));
        login.setAttribute(QStringLiteral("CVSRoot"), repository);
        element.appendChild(login);
        provider.loadSession(document, element);
    }
    std::vector<std::unique_ptr<ProjectElement>> elements;
    for (int d = 0; d < kDirectories; ++d)
        for (int f = 0; f < kFilesPerDirectory; ++f) {
            elements.push_back(std::make_unique<ProjectElement>(ProjectElement::File));
            elements.back()->setFilePath(QStringLiteral("%1/work/dir%2/file%3.c").arg(tree).arg(d).arg(f));
        }
    int controlled = 0;
    const double batch = millis([&] {
        provider.beginStatusQuery();
        for (const auto& e : elements) {
            QString repositoryPath;
            bool checkedOut, different, oldVersion;
            controlled += provider.fileStatus(e.get(), repositoryPath, checkedOut, different, oldVersion);
        }
        provider.endStatusQuery();
    });
    const int batchRuns = provider.runCount();
    std::printf("  %d of %zu files controlled, %d cvs runs\n", controlled, elements.size(), batchRuns);
    failures += controlled != int(elements.size());
    report("cvs runs per directory in a batch of 500 files", double(batchRuns) / kDirectories, 2, "runs");
    report("status of 500 files in 20 directories in one batch", batch, 3000, "ms");

    double single = 0;
    int singleRuns = 0;
    for (int i = 0; i < 5; ++i) {
        const int before = provider.runCount();
        QString repositoryPath;
        bool checkedOut, different, oldVersion;
        single += millis([&] {
            provider.fileStatus(elements[size_t(i * 97)].get(), repositoryPath, checkedOut, different, oldVersion);
        });
        singleRuns = std::max(singleRuns, provider.runCount() - before);
    }
    report("cvs runs for one file's status outside a batch", singleRuns, 2, "runs");
    std::printf("  one file's status outside a batch: %.1f ms\n", single / 5);
}

void benchWindow()
{
    SourceControlHostDouble host;
    RecordingProvider provider;
    ExplorerDouble explorer;
    ExplorerItem solution(SourceControlItem::SolutionKind, QStringLiteral("/w/s.kvp"));
    int n = 0;
    for (int p = 0; p < 10; ++p) {
        ExplorerItem* project = solution.add(SourceControlItem::ProjectKind, QStringLiteral("/w/p%1/p.kvp").arg(p));
        for (int f = 0; f < 500; ++f, ++n) {
            ExplorerItem* file = project->add(SourceControlItem::FileKind, QStringLiteral("/w/p%1/src/file%2.c").arg(p).arg(f));
            file->status = {n % 5 != 0, QStringLiteral("/r/file.c,v"), n % 7 == 0, n % 3 == 0, n % 11 == 0};
        }
    }
    setSourceControl(&provider);
    explorer.current = &solution;
    SCShowStatusWindow window;
    window.setExplorer(&explorer);
    window.setHost(&host);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double ms = millis([&] {
            window.invalidate();
            QApplication::processEvents();
        });
        best = std::min(best, ms);
    }
    std::printf("  %d rows\n", window.list()->topLevelItemCount());
    report("the status window rebuilt over 5,000 items", best, 200, "ms");
    setSourceControl(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    EnvironmentSettings settings(dir.filePath(QStringLiteral("kelvane.ini")));
    settings.defineOptions(QStringLiteral("/usr/lib/kelvane"));
    EnvironmentSettings::setInstance(&settings);
    benchStatus(dir.path());
    benchWindow();
    EnvironmentSettings::setInstance(nullptr);
    return failures == 0 ? 0 : 1;
}
