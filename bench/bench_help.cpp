// The help and printing against their targets: generating the index of 2,000 pages of 20 KB; loading
// a cache of 50,000 keywords and 300,000 topics and listing its keywords; a search for 10 words;
// highlighting 5,000 words in a 1 MB page; printing 100,000 lines to PDF; printing a 1 MB page.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

#include "core/qt/fileutil.h"
#include "ide/help/core/helpcache.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpindexwindow.h"
#include "ide/help/helpsearchwindow.h"
#include "ide/help/helpview.h"
#include "ide/print/lineprinter.h"
#include "ide/print/printjob.h"

namespace {

int failures = 0;

double millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double ms, double target)
{
    const bool met = ms <= target;
    failures += !met;
    std::printf("%s: %.1f ms (target %.0f ms: %s)\n", what, ms, target, met ? "met" : "MISSED");
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    (void)writeWholeFile(path, bytes);
}

// Words of a small vocabulary, so that keywords repeat across pages as in a real manual.
QByteArray wordsText(std::mt19937& rng, int bytes)
{
    static const char* const syllables[] = {"reg", "flash", "port", "timer", "mov", "bit", "clock", "adc", "uart",
                                            "word", "byte", "mode", "int", "vec", "ram", "low", "high", "set"};
    QByteArray out;
    while (out.size() < bytes) {
        out += syllables[rng() % 18];
        out += syllables[rng() % 18];
        if (rng() % 3 == 0)
            out += QByteArray::number(rng() % 100);
        out += rng() % 12 == 0 ? "</p>\n<p>" : " ";
    }
    return out;
}

void benchGeneration(const QString& root)
{
    const HelpLocations where = HelpLocations::under(root + "/inst", root + "/cache", root + "/data");
    std::mt19937 rng(7);
    QByteArray contents = "<help><contents><topic title='Home' url='p0.htm' ctags='h2|h3'>\n";
    for (int i = 0; i < 2000; ++i) {
        if (i)
            contents += "<topic title='Page " + QByteArray::number(i) + "' url='p" + QByteArray::number(i) +
                        ".htm' ctags='h2|h3'/>\n";
        QByteArray page = "<html><head><title>Page</title></head><body>";
        for (int s = 0; s < 4; ++s)
            page += "<h2>Section " + QByteArray::number(s) + "</h2><p>" + wordsText(rng, 4800) + "</p>";
        page += "</body></html>\n";
        write(where.htmlDirectory + "/p" + QByteArray::number(i) + ".htm", page);
    }
    contents += "</topic></contents><index><x regex='^[0-9]+$'/></index></help>\n";
    write(where.contentsFile, contents);
    HelpData data(where);
    const double ms = millis([&] { data.generate({}); });
    std::printf("  %lld keywords, %d topics\n", static_cast<long long>(data.index.size()), data.tree.countItems());
    report("index 2,000 pages of 20 KB", ms, 3000);
}

void benchCacheAndSearch(const QString& root)
{
    const HelpLocations where = HelpLocations::under(root + "/big", root + "/cache", root + "/data");
    HelpData source(where);
    auto home = std::make_unique<HelpTopic>();
    home->title = QStringLiteral("Home");
    home->url = QStringLiteral("index.htm");
    home->number = HelpContentsTree::takeNumber();
    HelpTopic* top = source.tree.addTopLevel(std::move(home));
    std::vector<HelpTopic*> topics;
    for (int i = 0; i < 10000; ++i) {
        auto t = std::make_unique<HelpTopic>();
        t->title = QStringLiteral("Topic %1").arg(i);
        t->url = QStringLiteral("pages/p%1.htm").arg(i);
        t->number = HelpContentsTree::takeNumber();
        topics.push_back(top->add(std::move(t)));
    }
    std::mt19937 rng(11);
    auto& rows = source.index.keywords();
    for (int k = 0; k < 50000; ++k) {
        HelpKeyword row{QStringLiteral("kw%1").arg(k, 6, 10, QChar(u'0')), {}};
        for (int n = 0; n < 6; ++n) {
            HelpTopic* t = topics[rng() % topics.size()];
            row.topics.push_back({t->number, t, static_cast<qint32>(1 + rng() % 50)});
        }
        rows.push_back(std::move(row));
    }
    QDir().mkpath(where.cacheDirectory);
    if (!source.saveCache())
        std::printf("  cannot write %s\n", qPrintable(where.cacheFile));

    HelpData loaded(where);
    const double load = millis([&] { loaded.loadCache(); });
    report("load a cache of 50,000 keywords and 300,000 topics", load, 300);
    HelpIndexList list(nullptr, &loaded);
    const double listing = millis([&] { list.rebuild(); });
    report("list its 50,000 keywords", listing, 200);

    HelpContentsWidget contents(nullptr, &loaded);
    HelpSearchList results(nullptr);
    QStringList words;
    for (int i = 0; i < 10; ++i)
        words << QStringLiteral("KW%1").arg(i * 4999, 6, 10, QChar(u'0'));
    const double search = millis([&] { contents.onSearch(words, &results); });
    std::printf("  %d results\n", results.topLevelItemCount());
    report("a 10-word search", search, 20);
}

void benchFindWords()
{
    QByteArray page = "<html><body>";
    int hits = 0;
    while (page.size() < 1024 * 1024) {
        page += "<p>the quick register flash ";
        ++hits;
        page += "brown fox jumps over the lazy dog again and again, and then once more over the lazy dog "
                "and the hedge, the fence, the wall and the gate of the garden at the end of the road</p>\n";
    }
    page += "</body></html>";
    HelpView view;
    view.resize(800, 600);
    view.setHelpText(QString::fromLatin1(page), QStringLiteral("Big"), QString());
    const double ms = millis([&] { view.findWords({QStringLiteral("flash")}, false); });
    std::printf("  %d highlights\n", view.view()->highlightCount());
    report(qPrintable(QStringLiteral("findWords with %1 hits in a 1 MB page").arg(hits)), ms, 150);
}

void benchPrinting(const QString& root)
{
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("%1: mov.w #0x%2, R%3 ; a line of a listing").arg(i).arg(i % 65536, 4, 16).arg(4 + i % 12);
    LinePrinter doc(QFont(QStringLiteral("Liberation Mono"), 9), lines);
    PageSetup setup;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(root + "/lines.pdf");
        setUpPrinter(printer, setup);
        const double ms = millis([&] { printDocument(&doc, printer, setup); });
        report("100,000 lines printed to PDF", ms, 5000);
    }
    QByteArray page = "<html><body>";
    while (page.size() < 1024 * 1024)
        page += "<h2>Heading</h2><p>Some text of a help page with <b>bold</b> words and a <a href='x.htm'>link</a>.</p>\n";
    page += "</body></html>";
    HelpView view;
    view.setHelpText(QString::fromLatin1(page), QStringLiteral("Big"), QString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(root + "/page.pdf");
    setUpPrinter(printer, setup);
    const double ms = millis([&] { printDocument(&view, printer, setup); });
    std::printf("  %d pages\n", view.pageCount());
    report("a 1 MB help page printed to PDF", ms, 2000);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    benchGeneration(dir.path());
    benchCacheAndSearch(dir.path());
    benchFindWords();
    benchPrinting(dir.path());
    return failures == 0 ? 0 : 1;
}
