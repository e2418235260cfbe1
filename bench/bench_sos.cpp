// The SourceOffSite client and the SourceSafe picker against their targets: Blowfish-CBC over the
// channel's records (60 MB/s or more), a 20 MB file got enciphered and compressed from the mock
// server (1.5 s), plain request and answer pairs with the mock (2,000 a second), and the picker
// reading 2,000 projects of the stand-in server (200 ms, one Items read each).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_timing.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/scc/core/soscache.h"
#include "ide/scc/core/soscommands.h"
#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/soslogin.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/testsupport/sosmockserver.h"
#include "ide/scc/testsupport/vssstandin.h"
#include "ide/scc/vssdialogs.h"

namespace {

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");

void blowfish()
{
    const unsigned char key[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    SOSCipher* cipher = sosNewCipher(key, 16);
    const QByteArray chunk(1 << 20, 'x');
    constexpr int kChunks = 64;
    const double ms = medianMs(3, [&] {
        unsigned char chain[8] = {};
        for (int i = 0; i < kChunks; ++i)
            (void)sosEncipher(chunk.constData(), chunk.size(), cipher, chain);
    });
    sosFreeCipher(cipher);
    reportFigure("Blowfish-CBC enciphering, 64 MB", kChunks / (ms / 1000.0), "MB/s", 60, false);
}

// Connects to the mock and logs in; false with the reason printed.
bool logIn(int port, SOSRequest& request, int& socket, const QString& home, bool secure)
{
    socket = sosConnect("127.0.0.1", port);
    request.host = "127.0.0.1";
    request.port = port;
    request.database = "Main";
    request.userName = "ann";
    request.password = "pw";
    request.homeDirectory = QFile::encodeName(home);
    request.allowPlainLogin = secure ? 0 : 1;
    if (socket < 0 || sosLogin(socket, &request) < 0) {
        std::printf("bench_sos: login failed: %s", sosErrorText());
        return false;
    }
    return true;
}

QJsonObject script(const QString& greeting, const QJsonObject& files)
{
    return QJsonObject{
        {QStringLiteral("greeting"), greeting},
        {QStringLiteral("users"), QJsonObject{{QStringLiteral("ann"), sosmock::user(QStringLiteral("pw"), kKey)}}},
        {QStringLiteral("files"), files},
        {QStringLiteral("maxMessages"), 100000},
        {QStringLiteral("timeLimit"), 120}};
}

void securedLargeFile()
{
    QTemporaryDir dir;
    // Firmware sources as a repository holds them: text that compresses as source does.
    QByteArray content;
    for (int i = 0; content.size() < 20 * 1024 * 1024; ++i)
        content += "    P1OUT ^= BIT" + QByteArray::number(i % 8) + ";  /* toggle LED " + QByteArray::number(i) +
                   " */\r\n    __delay_cycles(" + QByteArray::number(1000 + i % 977) + ");\r\n";
    content.truncate(20 * 1024 * 1024);
    const QString source = dir.filePath(QStringLiteral("big.c"));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return;
    f.close();
    sosmock::MockServer mock(
        script(QStringLiteral("secure"),
               QJsonObject{{QStringLiteral("$/fw/big.c"), QJsonObject{{QStringLiteral("source"), source}}}}));
    ::mkdir(QFile::encodeName(dir.filePath(QStringLiteral("sos"))).constData(), 0700);
    sosmock::makeKeyFile(dir.filePath(QStringLiteral("sos/127000000001.key")), QStringLiteral("127000000001"),
                         QStringLiteral("ann"), kKey);
    SOSRequest request;
    int socket = -1;
    if (mock.port() == 0 || !logIn(mock.port(), request, socket, dir.filePath(QStringLiteral("sos")), true))
        return;
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    request.project = "$/fw";
    request.file = "big.c";
    request.localDirectory = QFile::encodeName(work);
    request.compress = 1;
    request.forceGet = 1;
    int answer = 0;
    const double ms = medianMs(3, [&] {
        SOSProject* none = nullptr;
        answer = sosGetFile(socket, &none, &request);
    });
    QFile got(work + QStringLiteral("/big.c"));
    const bool same = answer == 203 && got.open(QIODevice::ReadOnly) && got.readAll() == content;
    if (!same)
        std::printf("bench_sos: the file got differs (answer %d: %s)\n", answer, sosErrorText());
    reportFigure("20 MB file got enciphered and compressed", ms, "ms", 1500, true);
    sosDisconnect(socket, &request);
    sosReleaseCipher(&request);
}

void plainPairs()
{
    QTemporaryDir dir;
    sosmock::MockServer mock(script(
        QStringLiteral("plain"), QJsonObject{{QStringLiteral("$/fw/main.c"), sosmock::file(QStringLiteral("x"), 3)}}));
    SOSRequest request;
    int socket = -1;
    if (mock.port() == 0 || !logIn(mock.port(), request, socket, dir.path(), false))
        return;
    SOSProject* root = sosNewProject("$/");
    request.project = "$/fw";
    request.file = "main.c";
    request.code = 112;
    constexpr int kPairs = 4000;
    int good = 0;
    const double ms = medianMs(1, [&] {
        for (int i = 0; i < kPairs; ++i)
            good += sosQuery(socket, &root, &request, 205, 0) == 205;
    });
    if (good != kPairs)
        std::printf("bench_sos: %d of %d queries answered: %s", good, kPairs, sosErrorText());
    reportFigure("plain GetFileInfo request and answer pairs", kPairs / (ms / 1000.0), "/s", 2000, false);
    sosFreeProject(root);
    sosDisconnect(socket, &request);
}

void picker()
{
    QTemporaryDir dir;
    const QString folder = vssstandin::Server::makeDatabase(dir.filePath(QStringLiteral("db")),
                                                            {{QStringLiteral("ann"), QStringLiteral("pw")}});
    // 40 top projects of 49 subprojects each: 2,000 projects.
    for (int top = 0; top < 40; ++top)
        for (int sub = 0; sub < 49; ++sub)
            QDir().mkpath(folder + QStringLiteral("/data/Board%1/Module%2").arg(top).arg(sub));
    vssstandin::Server server;
    setVssAutomation(&server);
    std::unique_ptr<IVSSDatabase> database;
    server.createDatabase(database);
    database->Open(folder + QStringLiteral("/srcsafe.ini"), QStringLiteral("ann"), QStringLiteral("pw"));
    int items = 0, reads = 0;
    const double ms = medianMs(3, [&] {
        server.log.clear();
        VSSExplorer explorer(database.get());
        reads = int(server.calls(QStringLiteral("Items")).size());
        items = 0;
        for (QTreeWidgetItemIterator it(explorer.list()); *it; ++it)
            ++items;
    });
    if (items != 2001 || reads != 2001)
        std::printf("bench_sos: the picker listed %d items with %d Items reads (2,001 each expected)\n", items, reads);
    reportFigure("picker over 2,000 stand-in projects", ms, "ms", 200, true);
    setVssAutomation(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    blowfish();
    securedLargeFile();
    plainPairs();
    picker();
    return 0;
}
