// Tool output through the IDE builder's line reader into the build log with the diagnostics parser,
// mixed with what the user and the build do meanwhile, all chosen by the bytes: each step takes an
// operation byte and, for output, a length and that many bytes (or a long run of one byte) for
// standard error or output. After each step the log's item table must number its items in order,
// every line read must be at most the cut length, and every group must count at least what the
// lines below it count.
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "fuzz/fuzz_guiapp.h"
#include "fuzz_quiet.h"
#include "ide/buildui/build_limits.h"
#include "ide/buildui/buildlog.h"
#include "ide/buildui/toollinereader.h"

namespace {

QApplication* application()
{
    static QApplication* app = [] {
        return startOffscreenApplication("fuzz_buildlog");
    }();
    return app;
}

void check(BuildLog& log)
{
    const auto& items = log.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->sequence() != int(i))
            std::abort();
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        auto* b = static_cast<BuildLogItem*>(item);
        int errors = 0, warnings = 0, notes = 0;
        for (int c = 0; c < item->childCount(); ++c) {
            auto* child = static_cast<BuildLogItem*>(item->child(c));
            errors += child->errorCount();
            warnings += child->warningCount();
            notes += child->noteCount();
            walk(child);
        }
        if (item->childCount() && (b->errorCount() < errors || b->warningCount() < warnings || b->noteCount() < notes))
            std::abort();
        if (b->fatalCount() > b->errorCount())
            std::abort();
    };
    for (int i = 0; i < log.listView()->topLevelItemCount(); ++i)
        walk(log.listView()->topLevelItem(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    BuildLog log;
    log.setDiagnosticParser(new KVAXDiagnosticParser);
    ToolLineReader streams[2];
    int pass = 0;
    auto show = [&](ToolLineReader& stream) {
        for (QString line; stream.takeLine(line);) {
            if (line.toUtf8().size() > kMaxToolLineBytes && line.toLatin1().size() > kMaxToolLineBytes)
                std::abort();
            log.processOutput(line);
        }
    };
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        switch (op % 12) {
        case 0:
        case 1:
        case 2:
        case 3: {
            if (op & 0x80) {
                // A long run of one byte: lines past the cut, without a line end for long.
                // (Never a run of line ends: a million empty lines would only time the log.)
                const size_t count = at < size ? data[at++] * 1024u : 0;
                char fill = at < size ? char(data[at++]) : 'x';
                if (fill == '\n')
                    fill = 'n';
                streams[op % 2].feed(QByteArray(qsizetype(count), fill));
            } else {
                const size_t asked = at < size ? data[at++] * 4u + 1u : 0;
                const size_t length = std::min<size_t>(asked, size - at);
                streams[op % 2].feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)));
                at += length;
            }
            // A line of each stream per pass, standard error first.
            QString line;
            if (streams[0].takeLine(line))
                log.processOutput(line);
            if (streams[1].takeLine(line))
                log.processOutput(line);
            break;
        }
        case 4: log.beginGroup(QStringLiteral("group %1").arg(pass++), op & 0x70 ? BuildLog::CollapseOnEnd | BuildLog::Timed : 0); break;
        case 5: log.endGroup(); break;
        case 6: log.cancelGroup(); break;
        case 7: log.locateNext(); break;
        case 8: log.locatePrevious(); break;
        case 9: log.fileLinesChanged(Path(QStringLiteral("a.s43")), op >> 4, (op & 0x80) ? -1 : 2); break;
        case 10: log.addMessage(QStringLiteral("message"), op >> 4); break;
        case 11:
            if (op > 200)
                log.clear();
            else
                log.addResult(DiagnosticData(Path(QStringLiteral("a.s43")), op, QStringLiteral("r"), op % 6), 0);
            break;
        }
        check(log);
    }
    streams[0].finish();
    streams[1].finish();
    show(streams[0]);
    show(streams[1]);
    check(log);
    DiagnosticData d;
    for (bool more = log.firstDiagnostic(d); more; more = log.nextDiagnostic(d)) {
    }
    return 0;
}
