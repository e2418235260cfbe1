// XML preprocessing of a generated 2 MB configuration with 5,000 directives spread over a main file
// and three levels of includes, attribute macros on. Prints milliseconds per load (best of 10, CPU time).
#include "core/qt/xmlpp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <cstdio>
#include <ctime>

// CPU time of this thread: the figure is per core, whatever else the machine runs.
static double cpuNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// One block of content with `directives` directives in it.
QByteArray block(int index, int directives)
{
    QByteArray s;
    for (int i = 0; i < directives; ++i) {
        switch (i % 5) {
        case 0:
            s += "  <if platform=\"MSP430,X\"><item name=\"i" + QByteArray::number(index) + "_" +
                 QByteArray::number(i) + "\" path=\"$(Root)/lib/$(Arch)\" size=\"128\">kept text</item></if>\n";
            break;
        case 1:
            s += "  <ifdef name=\"Root\"><entry key=\"k" + QByteArray::number(i) +
                 "\" value=\"$(Arch:none)\"/></ifdef>\n";
            break;
        case 2:
            s += "  <switch name=\"host\"><case value=\"WIN32\"><w/></case><case value=\"LINUX\"><l id=\"" +
                 QByteArray::number(i) + "\"/></case><default><d/></default></switch>\n";
            break;
        case 3:
            s += "  <define name=\"n" + QByteArray::number(i) + "\" value=\"v\"/><plain a=\"1\" b=\"2\" c=\"3\"/>\n";
            break;
        case 4:
            s += "  <ifnot release=\"0.1\"><menu text=\"Menu entry " + QByteArray::number(i) +
                 "\" shortcut=\"Ctrl+M\" icon=\"$(Root)/icons/m.png\"/></ifnot>\n";
            break;
        }
        s += "  <!-- filler: a comment of some length, as configuration files carry -->\n"
             "  <static name=\"static element\" description=\"an element with no directive at all\"/>\n";
    }
    return s;
}

}  // namespace

int main()
{
    qInstallMessageHandler(quiet);
    QTemporaryDir dir;
    const int perFile = 1250;  // 4 files: 5,000 directives
    for (int level = 0; level < 4; ++level) {
        QByteArray text = level == 0 ? "<config>\n" : "<level" + QByteArray::number(level) + ">\n";
        text += block(level, perFile);
        if (level < 3)
            text += "  <include filename=\"sub/level" + QByteArray::number(level + 1) + ".xml\"/>\n";
        text += level == 0 ? "</config>\n" : "</level" + QByteArray::number(level) + ">\n";
        QString name = dir.path();
        for (int l = 1; l <= level; ++l)
            name += "/sub";
        QDir().mkpath(name);
        name += level == 0 ? "/main.xml" : "/level" + QString::number(level) + ".xml";
        // Pad each file to a quarter of 2 MB with inert content.
        while (text.size() < 512 * 1024)
            text.insert(text.lastIndexOf("</"), "  <pad text=\"padding to reach the size of a real layout file\"/>\n");
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    qint64 total = 0;
    for (const char* f : {"/main.xml", "/sub/level1.xml", "/sub/sub/level2.xml", "/sub/sub/sub/level3.xml"})
        total += QFileInfo(dir.path() + QLatin1String(f)).size();
    double best = 1e9;
    for (int run = 0; run < 10; ++run) {
        XmlPP pp;
        const double t0 = cpuNanoseconds();
        if (!pp.loadFile(dir.path() + "/main.xml", "Root=/opt/kv;Arch=msp430", true)) {
            std::printf("load failed\n");
            return 1;
        }
        best = qMin(best, (cpuNanoseconds() - t0) / 1e6);
    }
    // What Qt's stream reader alone costs on the same four files (no document built, no walk): the
    // floor under any preprocessor built on it.
    QList<QString> texts;
    for (const char* f : {"/main.xml", "/sub/level1.xml", "/sub/sub/level2.xml", "/sub/sub/sub/level3.xml"}) {
        QFile file(dir.path() + QLatin1String(f));
        file.open(QIODevice::ReadOnly);
        texts.append(QString::fromUtf8(file.readAll()));
    }
    double reader = 1e9;
    for (int run = 0; run < 10; ++run) {
        const double t0 = cpuNanoseconds();
        for (const QString& t : texts) {
            QXmlStreamReader r(t);
            r.setNamespaceProcessing(false);
            while (!r.atEnd())
                r.readNext();
        }
        reader = qMin(reader, (cpuNanoseconds() - t0) / 1e6);
    }
    std::printf("xmlpp: %.1f ms per load of %.2f MB with 5000 directives over 3 include levels (target <= 60 ms)\n",
                best, total / 1048576.0);
    std::printf("xmlpp: Qt's stream reader alone over the same files: %.1f ms\n", reader);
    return 0;
}
