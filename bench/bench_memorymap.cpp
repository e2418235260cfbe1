// The memory-map editor: a map of 5,000 registers (50 groups of 100, each register with two bit
// fields) opened into the view, beside its target; a missed target is reported, not fatal.
#include <QTemporaryDir>

#include <cstdio>

#include <memory>
#include <vector>

#include "bench/bench_timing.h"

#include "core/qt/fileutil.h"
#include "ide/projectui/memorymapedit.h"
#include "ide/projectui/testsupport/projectuidoubles.h"
#include "testsupport/guiapp.h"

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_memorymap");
    guitest::SettingsFile settings;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QByteArray map = "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"Big\">\n"
                     "  <MemorySegment name=\"Peripherals\" start=\"0x10000\" size=\"0x10000\">\n";
    for (int g = 0; g < 50; ++g) {
        map += "    <RegisterGroup name=\"G" + QByteArray::number(g) + "\" start=\"0x" +
               QByteArray::number(0x10000 + g * 0x200, 16) + "\" size=\"0x200\">\n";
        for (int r = 0; r < 100; ++r) {
            map += "      <Register name=\"R" + QByteArray::number(g) + "_" + QByteArray::number(r) + "\" start=\"+0x" +
                   QByteArray::number(r * 2, 16) + "\" size=\"2\">\n"
                   "        <BitField name=\"LOW\" start=\"0\" size=\"8\"/>\n"
                   "        <BitField name=\"HIGH\" start=\"8\" size=\"8\"/>\n"
                   "      </Register>\n";
        }
        map += "    </RegisterGroup>\n";
    }
    map += "  </MemorySegment>\n</Root>\n";
    const QString file = dir.filePath(QStringLiteral("big.xml"));
    if (writeWholeFile(file, map) != FileWrite::Written)
        return 1;

    auto world = std::make_unique<projectuitest::ProjectUiWorld>();
    // Each run opens the map in a new editor, as the file type does; closing them is not timed.
    std::vector<std::unique_ptr<MemoryMapEdit>> editors;
    bool ok = true;
    const double open = medianMs(5, [&] {
        editors.push_back(std::make_unique<MemoryMapEdit>(nullptr, true));
        ok = editors.back()->openFile(file) && ok;
    });
    if (!ok)
        return 1;
    reportFigure("A 5,000-register memory map opened", open, "ms", 200, true);
    // The share of the document read alone.
    MemoryMap document;
    const double read = medianMs(5, [&] { ok = document.open(file, QString()) && ok; });
    std::printf("%-58s %10.3f ms\n", "  of which the document read", read);
    return 0;
}
