// The project system on a generated solution of 10,000 nodes (25 projects of folders, files and
// configurations): load, save, and the resolution of every property that each node shows; and the
// load of a memory map of 5,000 registers. Prints the best of five runs of each, wall-clock ms,
// against the targets of 200, 150, 100 and 100 ms.
#include "project/buildproperties.h"
#include "project/memorymap.h"
#include "project/standardprojectsystem.h"

#include "core/qt/macroexpander.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kNodes = 10000;
constexpr int kRegisters = 5000;

// Text of a solution with exactly kNodes elements.
QByteArray generateSolution()
{
    QByteArray out = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Big\" version=\"1\">\n";
    int nodes = 1;
    auto line = [&](int depth, const QByteArray& text) {
        out += QByteArray(depth * 2, ' ') + text + "\n";
        ++nodes;
    };
    line(1,
         "<configuration Name=\"Common\" c_user_include_directories=\"$(VarnelDir)/include\" build_quietly=\"Yes\"/>");
    line(1, "<configuration Name=\"Debug\" inherited_configurations=\"Shared\" build_debug_information=\"Yes\"/>");
    line(1, "<configuration Name=\"Release\" build_debug_information=\"No\" c_preprocessor_definitions=\"NDEBUG\"/>");
    line(1, "<configuration Name=\"Shared\" hidden=\"Yes\" default_code_section=\"CODE\"/>");
    const int projects = 25;
    const int folders = 8;
    const int perProject = (kNodes - nodes) / projects;
    for (int p = 0; p < projects; ++p) {
        const QByteArray name = "P" + QByteArray::number(p);
        const int budget = p == projects - 1 ? kNodes - nodes : perProject;
        const int start = nodes;
        line(1, "<project Name=\"" + name + "\">");
        line(2, "<configuration Name=\"Common\" project_directory=\"" + name + "\" project_type=\"" +
                    (p % 5 == 0 ? "Library" : "Executable") + "\"" +
                    (p > 0 ? " project_dependencies=\"P" + QByteArray::number(p - 1) + "\"" : "") + "/>");
        line(2, "<configuration Name=\"Debug\" build_quietly=\"No\"/>");
        line(2, "<configuration Name=\"Release\" linker_map_file=\"No\"/>");
        int f = 0;
        for (int folder = 0; folder < folders && nodes - start < budget; ++folder) {
            line(2, "<folder Name=\"Folder " + QByteArray::number(folder) + "\">");
            line(3, "<configuration Name=\"Common\" filter=\"c;h;s43\" c_user_include_directories=\"inc" +
                        QByteArray::number(folder) + "\"/>");
            const int files = (budget - 4 - 2 * folders) / folders;
            for (int i = 0; i < files && nodes - start < budget; ++i, ++f) {
                const QByteArray file = "file" + QByteArray::number(f) + (f % 4 ? ".c" : ".s43");
                if (f % 10 == 0 && nodes - start + 2 <= budget) {
                    line(3, "<file Name=\"" + file + "\" file_name=\"src/" + file + "\">");
                    line(4, "<configuration Name=\"Debug\" c_preprocessor_definitions=\"FILE_" + QByteArray::number(f) +
                                "\"/>");
                    out += "      </file>\n";
                } else {
                    line(3, "<file Name=\"" + file + "\" file_name=\"src/" + file + "\"/>");
                }
            }
            out += "    </folder>\n";
        }
        while (nodes - start < budget)
            line(2, "<file Name=\"extra" + QByteArray::number(nodes) + ".c\" file_name=\"extra" +
                        QByteArray::number(nodes) + ".c\"/>");
        out += "  </project>\n";
    }
    out += "</solution>\n";
    return out;
}

QByteArray generateMemoryMap()
{
    QByteArray out = "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"Big\">\n";
    int registers = 0;
    for (int segment = 0; registers < kRegisters; ++segment) {
        out += "  <MemorySegment name=\"S" + QByteArray::number(segment) + "\" start=\"0x" +
               QByteArray::number(segment * 0x1000, 16) + "\" size=\"0x1000\" access=\"Read/Write\">\n";
        for (int group = 0; group < 10 && registers < kRegisters; ++group) {
            out += "    <RegisterGroup name=\"G" + QByteArray::number(segment) + "_" + QByteArray::number(group) +
                   "\" start=\"+0x" + QByteArray::number(group * 0x100, 16) + "\">\n";
            for (int r = 0; r < 25 && registers < kRegisters; ++r, ++registers) {
                out += "      <Register name=\"R" + QByteArray::number(registers) + "\" start=\"+0x" +
                       QByteArray::number(r * 2, 16) +
                       "\" size=\"2\" access=\"Read/Write\">\n"
                       "        <BitField name=\"EN\" start=\"0\" size=\"1\"/>\n"
                       "        <BitField name=\"MODE\" start=\"1\" size=\"3\"/>\n"
                       "      </Register>\n";
            }
            out += "    </RegisterGroup>\n";
        }
        out += "  </MemorySegment>\n";
    }
    out += "</Root>\n";
    return out;
}

// Best of five, in milliseconds.
double best(const std::function<void()>& run)
{
    double fastest = 1e30;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e6);
    }
    return fastest;
}

int countNodes(const ProjectElement* e)
{
    int n = 1;
    for (const ProjectElement* c = e->firstChild; c; c = c->nextSibling)
        n += countNodes(c);
    return n;
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    macroExpander.setMacro("VarnelDir", dir.path());
    const QString path = dir.path() + "/big.kvp";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(generateSolution());
    }
    MSP430ProjectSystem system;
    const double load = best([&] { system.openSolution(path); });
    const int nodes = countNodes(system.root());
    const QString copy = dir.path() + "/copy.kvp";
    const double save = best([&] { system.saveProjectFileAs(system.root(), copy); });

    // Every (node, definition) pair that the property windows show, resolved in Debug.
    std::vector<std::pair<ProjectElement*, PropertyClass*>> pairs;
    std::function<void(ProjectElement*)> collect = [&](ProjectElement* e) {
        std::unique_ptr<PropertyValueList> values(system.propertyValues(e, "Debug"));
        for (PropertyValue* v : std::as_const(*values))
            pairs.emplace_back(e, v->definition());
        for (ProjectElement* c = e->firstChild; c; c = c->nextSibling)
            collect(c);
    };
    collect(system.root());
    qsizetype characters = 0;
    const double resolve = best([&] {
        for (const auto& [node, definition] : pairs)
            characters += ProjectSystem::propertyValue(node, definition, QStringLiteral("Debug")).size();
    });

    const QString mapPath = dir.path() + "/big.xml";
    {
        QFile f(mapPath);
        f.open(QIODevice::WriteOnly);
        f.write(generateMemoryMap());
    }
    int registers = 0;
    const double map = best([&] {
        MemoryMap m;
        if (!m.open(mapPath, QString()))
            std::printf("memory map failed: %s\n", qPrintable(m.errorMessage()));
        std::function<void(MemoryMapElement*)> count = [&](MemoryMapElement* e) {
            registers += e->nodeType() == MemoryMapElement::Register;
            for (MemoryMapElement* c = e->firstChildElement(); c; c = c->nextSiblingElement())
                count(c);
        };
        registers = 0;
        count(m.root());
    });

    std::printf("project: load %d nodes %.1f ms (target <= 200), save %.1f ms (target <= 150)\n", nodes, load, save);
    std::printf("project: resolve %zu properties of %d nodes %.1f ms (target <= 100)\n", pairs.size(), nodes, resolve);
    std::printf("project: load a memory map of %d registers %.1f ms (target <= 100)\n", registers, map);
    return characters < 0;
}
