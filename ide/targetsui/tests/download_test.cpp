// Downloads and verifies through the Targets window into the simulator, with load files of every
// type: lenko's own outputs and files that srec_cat converted.
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/qt/macroexpander.h"
#include "ide/targetsui/targetwindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetservices.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guitest.h"
#include "testsupport/session_doubles.h"
#include "testsupport/targetsui_doubles.h"

namespace {

// Code and constants only: the program may run after its download without changing what a verify
// compares.
const char* const kProgram = R"( .text
 .PUBLIC start
start:
 MOV #0x0A00, SP
spin:
 JMP spin
 .const
 .DW 0x1234, 0x5678, 0x9ABC
 .DB "constant text", 0
)";

// Builds one small program, has the linker and srec_cat write it in several formats, and sends the
// files through the window's download and verify commands into a simulator. The files are made
// first; then host, window and simulator are joined and connected, and a loop wipes, downloads and
// verifies for each file. The fake host records what was downloaded and verified, and the checks
// read those records. The tools run one after another, each giving an empty string for success or
// else a message with its merged output.
QString run(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
    return QString();
}

// The simulator whose go() returns at once: left running, it would run the spin loop on this thread.
class HeldSimulator : public MSP430Monitor {
public:
    void go() override { ++goes; }
    int goes = 0;
};

// The position in the factory's rows is the index that the window's download and verify commands
// take. An unknown key gives -1, which the caller checks before using it.
int typeIndex(const char* key)
{
    const auto& rows = KVAXLoadFileFactory::instance().rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// Has to be called before each command that opens a file dialog, as the command blocks until the
// dialog closes. The path is captured by value because the handler runs after this function has
// returned. The cast to QDialog is needed since accept() is protected in QFileDialog.
void chooseFile(const QString& path)
{
    guitest::whenModal([path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();
    });
}

TEST(TargetDownload, EveryLoadFileTypeDownloadsAndVerifiesInTheSimulator)
{
    QTemporaryDir dir;
    const QString bin = QStringLiteral(KV_BINARY_DIR "/bin");
    QString failure = debuggerfixture::buildProgram(bin, dir.path(), {{"prog", kProgram}}, QStringLiteral("prog.kvx"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString objects = QStringLiteral("prog.kvo");
    // The hexadecimal start 4000 is the address the test relies on further down, for the wipe and
    // for the binary file.
    const QStringList link{QStringLiteral("-TCODE,CONST=4000-FFDF"), objects};
    struct Out {
        const char* format;
        const char* file;
    } outs[] = {{"hex", "prog.hex"}, {"lst", "prog.lst"}, {"txt", "prog.txt"}, {"srec", "prog.s19"}};
    for (const Out& o : outs) {
        failure = run(bin + QStringLiteral("/lenko"),
                      link + QStringList{QStringLiteral("-F") + QLatin1String(o.format), QStringLiteral("-o"),
                                         QLatin1String(o.file)},
                      dir.path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    // srec_cat's own renderings of the Intel hex file, the binary one from the code's start.
    struct Conv {
        const char* file;
        QStringList args;
    } convs[] = {{"cat.srec", {"-o", "cat.srec", "-Motorola"}},
                 {"cat.txt", {"-o", "cat.txt", "-Texas_Instruments_TeXT"}},
                 {"cat.hex", {"-o", "cat.hex", "-Intel"}},
                 {"cat.bin", {"-offset", "-0x4000", "-o", "cat.bin", "-Binary"}}};
    // The input file and its format come first, so that the options of the entry apply to it. For
    // cat.bin the offset moves the code from 0x4000 to 0; without it the binary would begin with
    // 0x4000 bytes of filler.
    for (const Conv& c : convs) {
        failure = run(QStringLiteral("srec_cat"), QStringList{QStringLiteral("prog.hex"), QStringLiteral("-Intel")} + c.args,
                      dir.path());
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
    sessiontest::NoProject services;
    setTargetServices(&services);
    QMainWindow main;
    FakeTargetHost host;
    // A binary file carries no addresses, so the host supplies the load address; it undoes the
    // offset of -0x4000 given to srec_cat.
    host.binaryAddress = 0x4000;
    TargetWindow window(&host, &main);
    host.window = &window;
    auto* sim = new HeldSimulator;
    sim->setObjectName(QStringLiteral("Simulator"));
    ASSERT_TRUE(window.objectTree()->addObject(sim));
    // The connect command works on the tree's selection, so the simulator has to be current before
    // it runs.
    window.objectTree()->setCurrentItem(window.objectTree()->itemOf(sim));
    window.runConnectSelected();
    ASSERT_EQ(host.connected, sim);

    const struct {
        const char* key;
        const char* file;
    } loads[] = {{"kvx", "prog.kvx"}, {"ihex", "prog.hex"}, {"hex", "prog.lst"},  {"tihex", "prog.txt"},
                 {"srec", "prog.s19"}, {"srec", "cat.srec"}, {"tihex", "cat.txt"}, {"ihex", "cat.hex"},
                 {"bin", "cat.bin"}};
    // The key, not the file's extension, picks the type: prog.lst is loaded as "hex" and prog.txt
    // as "tihex". Three keys come twice, once with the linker's file and once with srec_cat's.
    for (const auto& l : loads) {
        SCOPED_TRACE(l.file);
        const int index = typeIndex(l.key);
        ASSERT_GE(index, 0);
        const QString path = dir.filePath(QLatin1String(l.file));
        // Emptied for each file, so that the comparison with a list of one entry speaks for this
        // file alone.
        host.verified.clear();
        // The target's memory is wiped first, so that only the download can make the verify pass.
        std::vector<uint8_t> zeros(0x100, 0);
        sim->memory()->write(0x4000, 0x100, zeros.data());
        chooseFile(path);
        window.runDownload(index);
        // With no download recorded the index is -1, for which value() returns an empty string;
        // the assertion then fails instead of reading outside the list.
        ASSERT_EQ(host.downloads.value(host.downloads.size() - 1), path);
        chooseFile(path);
        window.runVerify(index);
        EXPECT_EQ(host.verified, QStringList{path + QStringLiteral(" ok")});
    }
    // Nine files give nine starts, so the count also shows that a verify does not start the
    // target.
    EXPECT_EQ(sim->goes, int(std::size(loads))) << "each download lets the target run";
    // A cancelled file dialog does not reset the target.
    guitest::whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    const int downloads = static_cast<int>(host.downloads.size());
    window.runDownload(typeIndex("kvx"));
    EXPECT_EQ(host.downloads.size(), downloads);
    // The simulator is disconnected while host and window still exist, and the global services
    // pointer is cleared before the local object it points to goes out of scope.
    host.connectTargetInterface(nullptr, true);
    setTargetServices(nullptr);
}

}  // namespace
