// The languages' colourisers and the XML check: every scanner's throughput over lines of its
// language (the suite's own C++ sources for C/C++), and a 10 MB XML file checked. Each figure with
// its target; a missed target is reported, not fatal.
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_timing.h"
#include "ide/editors/text/colourisers.h"
#include "ide/editors/text/xmlsyntaxchecker.h"

namespace {

QStringList repeated(std::initializer_list<const char*> block, qsizetype bytes)
{
    QStringList lines;
    qsizetype size = 0;
    while (size < bytes) {
        for (const char* l : block) {
            lines << QString::fromUtf8(l);
            size += lines.back().size() + 1;
        }
    }
    return lines;
}

// The suite's own C++ sources, repeated up to the size.
QStringList cSources(qsizetype bytes)
{
    QStringList lines;
    qsizetype size = 0;
    QDirIterator it(QStringLiteral(KV_SOURCE_DIR "/ide"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && size < bytes) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& l : QString::fromUtf8(f.readAll()).split('\n')) {
            lines << l;
            size += l.size() + 1;
        }
    }
    const QStringList once = lines;
    while (size < bytes && !once.isEmpty()) {
        lines += once;
        for (const QString& l : once)
            size += l.size() + 1;
    }
    return lines;
}

// Lines of a project file: elements, attributes, comments and text.
QStringList xmlLines(qsizetype bytes)
{
    QStringList lines{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!DOCTYPE Kelvane_Project_File>",
                      "<solution Name=\"Bench\" version=\"1\">"};
    qsizetype size = 0;
    for (int n = 0; size < bytes; ++n) {
        const QString block[] = {
            QStringLiteral("  <project Name=\"P%1\">").arg(n),
            QStringLiteral("    <!-- configuration %1: debug build, no optimiser -->").arg(n),
            QStringLiteral("    <configuration Name=\"Debug\" c_preprocessor_definitions=\"DEBUG;LEVEL=%1\"/>").arg(n),
            QStringLiteral("    <file Name=\"main%1.c\" file_name=\"src/main%1.c\">text &amp; more</file>").arg(n),
            QStringLiteral("  </project>"),
        };
        for (const QString& l : block) {
            lines << l;
            size += l.size() + 1;
        }
    }
    lines << "</solution>";
    return lines;
}

void throughput(const char* what, CodeEditParser& parser, const QStringList& lines)
{
    std::vector<std::vector<ushort>> inputs;
    qsizetype bytes = 0, longest = 0;
    for (const QString& l : lines) {
        const ushort* in = scanInput(l);
        inputs.emplace_back(in, in + l.size() + 1);
        bytes += l.size() + 1;  // the source's bytes, its line feed included
        longest = std::max(longest, l.size());
    }
    std::vector<ushort> out(std::size_t(parser.maxOutput(longest)));
    const double ms = medianMs(5, [&] {
        int state = 0;
        for (const auto& in : inputs) {
            parser.setState(state);
            parser.parseLine(in.data(), out.data());
            state = parser.state();
        }
    });
    reportFigure(what, double(bytes) / (1 << 20) / (ms / 1000), "MB/s", 150, false);
}

void scanners()
{
    const qsizetype size = 16 << 20;
    CodeEditCParser c;
    throughput("C/C++ colouriser over the suite's sources", c, cSources(size));
    CodeEditBatchParser batch;
    throughput("batch file colouriser", batch,
               repeated({"@echo off", "rem Build the firmware and copy it", "set TARGET=%1",
                         "if \"%TARGET%\"==\"\" goto usage", "call make.bat %TARGET% > build.log",
                         "copy /y out\\fw.hex \\\\server\\share\\", ":usage", "echo usage: build TARGET", "exit /b 1"},
                        size));
    CodeEditJavaScriptParser js;
    throughput("JavaScript colouriser", js,
               repeated({"// Sets the target's clock before the download.", "function setClock(target, khz) {",
                         "    var divider = Math.floor(8000 / khz);", "    if (divider < 1 || divider > 255)",
                         "        throw new Error(\"clock out of range: \" + khz);",
                         "    target.write(0x0057, divider & 0xFF); /* DCOCTL */", "    return typeof divider;", "}"},
                        size));
    CodeEditJavaParser java;
    throughput("Java colouriser", java,
               repeated({"package org.example.loader;", "import java.util.List;", "/** Reads the load file. */",
                         "public final class Reader extends Base implements Runnable {",
                         "    private static final int LIMIT = 0x10000;",
                         "    public void run() { if (list == null) return; count += 'a'; }",
                         "    String name = \"reader \\\"one\\\"\"; // the name", "}"},
                        size));
    CodeEditAssemblyParser assembly;
    throughput("assembly colouriser", assembly,
               repeated({"#include \"msp430x14x.h\"", "; Timer A0: toggle the LED every 100 ms",
                         "        ORG     0F000h", "reset:  mov.w   #0x0A00, SP         ; stack at the top of RAM",
                         "        mov.w   #WDTPW+WDTHOLD, &WDTCTL", "loop:   xor.b   #BIT0, &P1OUT",
                         "        mov.w   @R5+, 2(R6)", "        jmp     loop", "msg:    .string \"hello; world\"",
                         "        /* vectors */ .word reset"},
                        size));
    CodeEditSVFParser svf;
    throughput("SVF colouriser", svf,
               repeated({"! Board test, generated", "TRST OFF;", "ENDIR IDLE;", "ENDDR IDLE;", "STATE RESET IDLE;",
                         "FREQUENCY 1.00E+06 HZ;", "SIR 8 TDI (02) SMASK (FF);",
                         "SDR 32 TDI (00000000) TDO (0614F093) MASK (0FFFFFFF);", "RUNTEST 100 TCK ENDSTATE DRPAUSE;"},
                        size));
    CodeEditVHDLParser vhdl;
    throughput("VHDL colouriser", vhdl,
               repeated({"library ieee;", "use ieee.std_logic_1164.all;", "-- A counter that wraps at 255",
                         "entity counter is port (clk : in std_logic; q : out std_logic_vector(7 downto 0));",
                         "end entity;", "architecture rtl of counter is", "begin",
                         "    process (clk) begin if clk'event and clk = '1' then q <= x\"00\"; end if; end process;",
                         "end architecture;"},
                        size));
    CodeEditXMLParser xml;
    throughput("XML colouriser", xml, xmlLines(size));
}

void xmlCheck()
{
    const QString text = xmlLines(10 << 20).join('\n');
    CodeSyntaxXMLChecker checker;
    bool ok = false;
    const double ms = medianMs(5, [&] {
        QString message;
        int line = 0, column = 0;
        ok = checker.check(text, message, line, column, 0);
    });
    if (!ok)
        std::printf("the XML check failed the well-formed file\n");
    reportFigure("XML check of a 10 MB project file", ms, "ms", 500, true);
}

}  // namespace

int main()
{
    scanners();
    xmlCheck();
    std::printf("bench_colourisers: %d target(s) missed\n", missedTargets());
    return 0;
}
