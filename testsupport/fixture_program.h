#pragma once
// The debugger's fixture program, built by azmo and lenko from the sources below: typed data of
// every shape azmo makes (structures, a union, arrays, pointers, characters), absolute constants,
// and procedures whose scopes hold symbols that hide the globals of the same name; a second module
// with a file-local variable. The tests, the benchmark and the fuzz target share it.
//
// Layout (lenko places IDATA0 at 0x200, CODE at 0x4000):
//   0x200 origin point {3, 4}      0x204 table WORD[4]     0x20C grid BYTE[2][3]   0x212 name CHAR[6]
//   0x218 count WORD 7             0x21A fbits LONG        0x21E dbits LONG[2]     0x226 recs rec[2]
//   0x242 pr rec PTR -> recs       0x244 pp point PTR -> origin                    0x246 helper's count 5
//   0x4000 start   0x400A main (count 99, idx R5, again at 0x4010)   0x401A inner (count 42)   0x401E twice
// A third module, entered at loops, counts ticks to 5 in a loop and recurses five deep; the helper
// keeps it linked with a word at 0x248 that names loops; its data follows at 0x24A (ticks) and
// 0x24C (depth).
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace debuggerfixture {

inline const char* const kMainSource = R"(; The debugger's fixture: typed data, and procedures whose
; scopes hold symbols that hide globals.
 .data
point .STRUC
x .FIELD WORD
y .FIELD WORD
 .ENDSTRUC
pair .UNION
w .FIELD WORD
b .FIELD BYTE[2]
 .ENDUNION
rec .STRUC
tag .FIELD CHAR
flags .FIELD BYTE
pos .FIELD point
u .FIELD pair
link .FIELD point PTR
wide .FIELD LONG
 .ENDSTRUC
RED .EQU 1
GREEN .EQU 2
BLUE .EQU 4
 .PUBLIC origin, table, recs, count, start, main
origin .DV point = 3, 4
table .DV WORD[4] = 10, 20, 30, 0xFFFF
grid .DV BYTE[2][3] = 1, 2, 3, 4, 5, 6
name .DV CHAR[6] = "hello", 0
count .DV WORD = 7
fbits .DV LONG = 0x40490FDB
dbits .DV LONG[2] = 0, 0x40040000
recs .DV rec[2]
pr .LABEL rec PTR
 .DW recs
pp .LABEL point PTR
 .DW origin
 .text
start:
 MOV #0x0A00, SP
 CALL #main
done:
 JMP done

main .PROC
idx .EQU R5
count .EQU 99
 MOV #2, R5
 MOV R5, &table
again:
 CALL #inner
 CALL #twice
 RET
 .ENDPROC

inner .PROC
count .EQU 42
 NOP
 RET
 .ENDPROC
)";

inline const char* const kHelperSource = R"(; A second module: a file-local count of its own and a public procedure.
 .data
count .DV WORD = 5
 .text
 .PUBLIC twice
twice .PROC
 ADD &count, R12
 RLA R12
 RET
 .ENDPROC
 .data
 .DW loops
)";

inline const char* const kLoopsSource = R"(; A third module: a loop that writes a variable and a recursion
; five deep, entered at loops. The comments "; @name" mark lines the sessions stop on.
 .data
 .PUBLIC ticks, depth, loops, spin, recurse
ticks .DV WORD = 0
depth .DV WORD = 0
 .text
loops:
 MOV #0x0A00, SP
 CALL #spin               ; @callspin
 MOV #4, R12
 CALL #recurse            ; @callrecurse
parked:
 JMP parked               ; @parked

spin .PROC
 MOV #0, &ticks
tick:
 INC &ticks               ; @tick
 CMP #5, &ticks
 JNZ tick
 RET
 .ENDPROC

recurse .PROC
 MOV R12, &depth          ; @enter
 CMP #0, R12
 JZ bottom
 DEC R12
 CALL #recurse
 NOP                      ; @back
bottom:
 RET                      ; @bottom
 .ENDPROC
)";

// The 1-based line of a source that carries the marker "; @name"; 0 when none.
inline int markedLine(const char* source, const char* name)
{
    const QStringList lines = QString::fromLatin1(source).split(QLatin1Char('\n'));
    const QString marker = QStringLiteral("; @") + QLatin1String(name);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].endsWith(marker) || lines[i].contains(marker + QLatin1Char(' ')))
            return i + 1;
    return 0;
}

// Where the fixture's symbols lie.
inline constexpr uint32_t kOrigin = 0x200, kTable = 0x204, kGrid = 0x20C, kName = 0x212, kCount = 0x218, kFbits = 0x21A,
                          kDbits = 0x21E, kRecs = 0x226, kPr = 0x242, kPp = 0x244, kHelperCount = 0x246, kRecSize = 14;
inline constexpr uint32_t kStart = 0x4000, kMain = 0x400A, kAgain = 0x4010, kInner = 0x401A, kTwice = 0x401E;
inline constexpr uint32_t kTicks = 0x24A, kDepth = 0x24C;
// The two records, which azmo leaves zeroed: tag, flags, pos {x, y}, u, link, wide. recs[0] links
// to origin, recs[1] to recs[0].pos.
inline constexpr uint8_t kRecordBytes[2 * kRecSize] = {
    'A', 0x81, 100,  0,    200, 0, 0x34, 0x12, 0x00, 0x02, 0x78, 0x56, 0x34, 0x12,
    'B', 0x02, 0xFF, 0xFF, 7,   0, 0xCD, 0xAB, 0x28, 0x02, 0,    0,    0,    0x80,
};
// Source lines of main.s43: an instruction inside main, one inside inner, one outside both.
inline constexpr int kLineInMain = 47, kLineInInner = 56, kLineOutside = 39;

// The bin directory beside the running program's own directory (a benchmark's or a fuzz target's
// build) when binDir is empty, else binDir.
inline QString toolDirectory(const QString& binDir)
{
    if (!binDir.isEmpty())
        return binDir;
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -3) +
           QStringLiteral("/bin");
}

// The debug I/O request as a program's run-time library makes it, to end a program's source: the
// request code in R12 and its argument in R13 go to the control and communication words, and the
// program waits in the catch loop until the host has served it. The program declares the two words.
inline const char* const kDebugIORoutine = R"(
dbgio:                    ; a request: code in R12, argument in R13
 MOV R13, &_dbgCommWord
 MOV R12, &_dbgCntrlWord
___debug_catch_me_here:
 CMP #0, &_dbgCntrlWord
 JNZ ___debug_catch_me_here
 RET
)";

// Two routines for such programs, through the two-word request `block` the program declares: print,
// printf of the text at R14; scan, scanf of the format `fmt` into `value` (the host answers -2 in
// _dbgCommWord while no line is complete). They end the source before kDebugIORoutine.
inline const char* const kDebugIOPrint = R"(
print:                    ; printf of the text at R14
 MOV #block, R15
 MOV R14, 0(R15)
 MOV R15, R13
 MOV #10, R12
 CALL #dbgio
 RET
)";
inline const char* const kDebugIOScan = R"(
scan:                     ; scanf of fmt into value
 MOV #block, R15
 MOV #fmt, 0(R15)
 MOV #value, 2(R15)
 MOV R15, R13
 MOV #14, R12
 CALL #dbgio
 RET
)";

struct Source {
    const char* name;  // without ".s43"
    const char* text;
};

// Writes the sources into dir and builds dir/<output> from them with azmo -g and lenko -g (IDATA0 at
// 0x200, CODE at 0x4000, extraLinkOptions before the objects) from the tools of binDir (toolDirectory).
// Returns the failure's text, empty on success.
inline QString buildProgram(const QString& binDir, const QString& dir, std::initializer_list<Source> sources,
                            const QString& output, const QStringList& extraLinkOptions = {})
{
    const QString bin = toolDirectory(binDir);
    auto run = [&](const QString& tool, const QStringList& args) -> QString {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(bin + QLatin1Char('/') + tool, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
        return QString();
    };
    QStringList objects;
    for (const Source& source : sources) {
        const QString s = QLatin1String(source.name);
        QFile f(dir + QLatin1Char('/') + s + QStringLiteral(".s43"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(source.text) != (qint64)qstrlen(source.text))
            return QStringLiteral("cannot write the sources into ") + dir;
        f.close();
        if (QString e = run(QStringLiteral("azmo"), {QStringLiteral("-g"), s + QStringLiteral(".s43"),
                                                     QStringLiteral("-o"), s + QStringLiteral(".kvo")});
            !e.isEmpty())
            return e;
        objects << s + QStringLiteral(".kvo");
    }
    return run(QStringLiteral("lenko"), QStringList{QStringLiteral("-g"), QStringLiteral("-TCODE,CONST=4000-FFDF"),
                                                    QStringLiteral("-TIDATA0,UDATA0=0200"),
                                                    QStringLiteral("-GCODE=RXL"), QStringLiteral("-GCONST=RL")} +
                                            extraLinkOptions + objects + QStringList{QStringLiteral("-o"), output});
}

// Builds dir/fixture.kvx from the fixture's three modules.
inline QString buildFixture(const QString& binDir, const QString& dir)
{
    return buildProgram(binDir, dir, {{"main", kMainSource}, {"helper", kHelperSource}, {"loops", kLoopsSource}},
                        QStringLiteral("fixture.kvx"));
}

}  // namespace debuggerfixture
