#pragma once
// The program of the first hour's road: a file added to a project made from the shipped
// "Executable" template, which the template's main.s43 calls. The file comes with a syntax error
// first (a missing comma on the line that adds into SUM), then mended. Shared by the product
// window's offscreen road, its real-window road and the benchmark.
#include <QString>
#include <QStringList>

namespace kelvanetest {

// The added file, one line an entry; `broken` leaves the comma out of the ADD.
inline QStringList sum8Lines(bool broken)
{
    return {QStringLiteral("; Adds the eight bytes of a table into SUM."),
            QStringLiteral("        .bss"),
            QStringLiteral("SUM     .RMW    1"),
            QStringLiteral("        .rodata"),
            QStringLiteral("values  .DB     1, 2, 3, 4, 5, 6, 7, 8"),
            QStringLiteral("        .text"),
            QStringLiteral("        .PUBLIC sum8"),
            QStringLiteral("sum8:   CLR     &SUM"),
            QStringLiteral("        MOV     #values, R4"),
            QStringLiteral("        MOV     #8, R5"),
            QStringLiteral("next:   MOV.B   @R4+, R6"),
            broken ? QStringLiteral("        ADD     R6 &SUM") : QStringLiteral("        ADD     R6, &SUM"),
            QStringLiteral("        DEC     R5"),
            QStringLiteral("        JNZ     next"),
            QStringLiteral("        RET"),
            QStringLiteral("        .END")};
}

// The 1-based line of the ADD into SUM: where the error is, and where the breakpoint goes.
constexpr int kSum8AddLine = 12;
// The total the loop leaves in SUM: 1 + 2 + ... + 8.
constexpr int kSum8Total = 36;

// The two lines main.s43 takes, each after the line of the template's text before it.
struct MainEdit {
    const char* after;
    const char* line;
};
inline const MainEdit kMainEdits[] = {
    {".PUBLIC start, main", "        .EXTERN sum8"},
    {"#0x5A80, &0x0120", "        CALL    #sum8"},
};

// main.s43 of the template with the call of sum8 put in.
inline QString mainWithCall(const QString& templateText)
{
    QStringList lines = templateText.split(QLatin1Char('\n'));
    for (const MainEdit& edit : kMainEdits)
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String(edit.after))) {
                lines.insert(i + 1, QLatin1String(edit.line));
                break;
            }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kelvanetest
