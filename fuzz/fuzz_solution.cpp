// The solution file reader: the input is a solution file and, after each NUL byte (which XML text
// cannot hold), one more file it may import: "a.kvp", "b.kvp", "c.kvp" in turn. Any of them may import
// the others, itself, or "inc.kvp", a fixed small solution. Whatever opens is resolved, indexed and
// ordered, written again beside it and opened again; the second tree must equal the first.
#include "project/buildproperties.h"
#include "project/standardprojectsystem.h"

#include "core/qt/macroexpander.h"

#include "fuzz/fuzz_workdir.h"

#include <QFile>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kIncluded =
    "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Inc\" version=\"1\">\n"
    "  <configuration Name=\"Debug\" inherited_configurations=\"Common\"/>\n"
    "  <project Name=\"Lib\"><configuration Name=\"Common\" project_type=\"Library\"/>"
    "</project>\n</solution>\n";

QString dump(const ProjectElement* e)
{
    QString s = e->kindName() + (e->imported ? "!" : "") + u'(';
    for (auto it = e->properties.constBegin(); it != e->properties.constEnd(); ++it)
        s += it.key() + u'=' + it.value() + u'\x1f';
    s += u')';
    for (const ProjectElement* c = e->firstChild; c; c = c->nextSibling)
        s += dump(c);
    return s + u'/';
}

// Touches what the property windows and the build would: a bounded number of nodes.
void exercise(MSP430ProjectSystem& system, ProjectElement* node, int& budget)
{
    for (ProjectElement* n = node; n && budget > 0; n = n->nextSibling, --budget) {
        for (const QString& configuration : system.configurationNames(n, true, true)) {
            std::unique_ptr<PropertyValueList> values(system.propertyValues(n, configuration));
            for (PropertyValue* v : std::as_const(*values))
                (void)v->valueText();
            if (n->kind == ProjectElement::Project) {
                (void)system.buildOrder(n, configuration);
                (void)system.batchBuildConfigurationNames(n, configuration);
            }
        }
        (void)n->path();
        exercise(system, n->firstChild, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
    (void)quiet;
    static const QString dir = QString::fromStdString(fuzzwork::directoryWith({{"inc.kvp", kIncluded}}));
    macroExpander.setMacro("VarnelDir", dir);
    // The input's parts, each written afresh, so that no input imports what an earlier one wrote.
    const char* const names[] = {"main.kvp", "a.kvp", "b.kvp", "c.kvp"};
    const uint8_t* part = data;
    const uint8_t* const end = data + size;
    for (const char* name : names) {
        const std::string file = fuzzwork::path(name);
        if (!part) {
            std::remove(file.c_str());
            continue;
        }
        const uint8_t* cut = static_cast<const uint8_t*>(std::memchr(part, 0, size_t(end - part)));
        if (!fuzzwork::writeFile(file, part, size_t((cut ? cut : end) - part)))
            return 0;
        part = cut ? cut + 1 : nullptr;
    }
    const QString main = dir + "/main.kvp";
    MSP430ProjectSystem system;
    try {
        system.openSolution(main);
    } catch (const SolutionLoadError&) {
        return 0;
    }
    int budget = 64;
    exercise(system, system.root(), budget);
    const QString first = dump(system.root());
    // Beside the original, so that relative imports mean the same; removed again, so that no input
    // can import what an earlier run wrote.
    const QString copy = dir + "/copy.kvp";
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } removeCopy{copy};
    try {
        system.saveProjectFileAs(system.root(), copy);
    } catch (const SolutionSaveError&) {
        return 0;  // a name XML cannot hold: refused, nothing written
    }
    try {
        system.openSolution(copy);
    } catch (const SolutionLoadError& e) {
        std::fprintf(stderr, "written file does not open: %s\n", qPrintable(e.text()));
        __builtin_trap();
    }
    if (dump(system.root()) != first) {
        std::fprintf(stderr, "tree changed:\n%s\n%s\n", qPrintable(first), qPrintable(dump(system.root())));
        __builtin_trap();
    }
    return 0;
}
