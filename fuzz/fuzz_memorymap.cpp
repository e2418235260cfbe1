// The memory map reader: the input is a memory map file (it may include or import "inc.xml", a fixed
// register file, or itself). Whatever opens is queried; its tree as written must read back (without
// preprocessing, which is not idempotent) to a tree written the same; it is saved and opened again.
#include "project/memorymap.h"

#include "fuzz/fuzz_workdir.h"

#include <QFile>
#include <QStringDecoder>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kIncluded =
    "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"inc\">\n"
    "  <RegisterGroup name=\"G\" start=\"0x100\"><Register name=\"R\" start=\"+2\" size=\"2\">\n"
    "    <BitField name=\"B\" start=\"1\" size=\"3\"/></Register></RegisterGroup>\n</Root>\n";

bool named(const XMLNode* n)
{
    if (auto* e = dynamic_cast<const XMLElement*>(n))
        if (!*e->tagName())
            return false;
    for (const XMLNode* c = n->firstChild; c; c = c->nextSibling)
        if (!named(c))
            return false;
    return true;
}

void exercise(MemoryMap& map, MemoryMapElement* e)
{
    for (; e; e = e->nextSiblingElement()) {
        (void)e->sizeOfType();
        if (e->nodeType() == MemoryMapElement::Register)
            (void)e->watchExpression();
        exercise(map, e->firstChildElement());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
    (void)quiet;
    static const QString dir = QString::fromStdString(fuzzwork::directoryWith({{"inc.xml", kIncluded}}));
    const QString main = dir + "/main.xml";
    if (!fuzzwork::writeFile(main.toStdString(), data, size))
        return 0;
    MemoryMap map;
    if (!map.open(main, QStringLiteral("A=1;B=$(A)")))
        return 0;
    exercise(map, map.root());
    (void)map.segments(true);
    (void)map.sections(map.root(), true);
    std::unique_ptr<MemoryMapElement> clone(MemoryMap::cloneElement(map.root()));
    if (!named(map.root()))
        return 0;  // an element without a name cannot be written as XML
    const std::vector<char> bytes = map.toBytes(2);
    const QByteArray first(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(first);
    // Text read back finds relative imports in the working directory, not beside the file: compare
    // only trees whose imports were all resolved.
    bool unresolved = false;
    for (const MemoryMapElement* c = map.root()->firstChildElement(); c; c = c->nextSiblingElement())
        unresolved = unresolved || std::strcmp(c->tagName(), "Import") == 0;
    if (!utf8.hasError() && !unresolved) {
        MemoryMap back;
        if (!back.load(text)) {
            std::fprintf(stderr, "written tree does not read back: %s\n", qPrintable(back.errorMessage()));
            __builtin_trap();
        }
        const std::vector<char> again = back.toBytes(2);
        if (QByteArray(again.data(), static_cast<qsizetype>(again.size())) != first) {
            std::fprintf(stderr, "tree changed:\n%s\n", first.constData());
            __builtin_trap();
        }
    }
    if (map.save(main)) {
        MemoryMap reopened;
        (void)reopened.open(main, QStringLiteral("A=1;B=$(A)"));
    }
    return 0;
}
