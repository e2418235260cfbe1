// Support packages installed and removed again: the input is a package file, installed into a
// scratch installation that sits beside a directory nothing may touch. Whatever the members are
// named, nothing may be written outside the installation.
#include "project/supportpackages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_workdir.h"

namespace {

class Answers : public PackageQuestions {
public:
    Answer overwriteNewer(const QString&) override { return Yes; }
    Answer error(const QString&) override { return Ok; }
    void information(const QString&, const QString&) override {}
    void refused(const QString&) override {}
};

// Every path below the directory, for comparing before and after.
QStringList listing(const QString& directory)
{
    QStringList out;
    QDirIterator it(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString work = QString::fromLocal8Bit(fuzzwork::directory().c_str());
    const QString install = work + "/install";
    const QString fence = work + "/fence";
    QDir(install).removeRecursively();
    QDir().mkpath(install + "/targets");
    QDir().mkpath(fence);
    const QString package = work + "/in.kvq";
    if (!fuzzwork::writeFile(package.toStdString(), data, size))
        return 0;
    const QStringList outside = listing(fence);
    const QStringList top = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    Answers answers;
    SupportPackages packages(install);
    packages.install({package}, answers);
    packages.remove({package}, answers);
    if (listing(fence) != outside || QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) != top)
        std::abort();  // something was written outside the installation
    return 0;
}
