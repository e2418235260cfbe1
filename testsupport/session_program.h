#pragma once
// The program of the headless debugging sessions: three nested subroutines, a global it writes
// twice, and a printf and an exit through the debug I/O channel. The comments "; @name" mark the
// lines the sessions break at and stop on.
//
// Layout (lenko places IDATA0 at 0x200, CODE at 0x4000):
//   0x200 _dbgCntrlWord   0x202 _dbgCommWord   0x204 total   0x206 block WORD[2]
//   0x4000 start   0x4008 done   0x400A main   0x4046 dbgio   0x404E catch loop   0x4056 level1
//   0x4064 level2  0x406C level3   0x4070 fmt CHAR[8] (CONST)
#include <cstdint>

#include <QString>
#include <QStringList>

#include "testsupport/fixture_program.h"

namespace sessionprogram {

inline const char* const kSource = R"(; A debugging session's program.
 .data
 .PUBLIC _dbgCntrlWord, _dbgCommWord, total, start, ___debug_catch_me_here
_dbgCntrlWord .DV WORD = 0
_dbgCommWord .DV WORD = 0
total .DV WORD = 0
block .DV WORD[2] = 0, 0
 .const
fmt .DV CHAR[8] = "sum=%d", 10, 0
 .text
start:
 MOV #0x0A00, SP
 CALL #main
done:
 JMP done

main .PROC
 MOV #3, R12              ; @first
 MOV #0x1111, R10
 CALL #level1             ; @call1
 MOV R12, &total          ; @store1
 CALL #level2             ; @call2
 MOV R12, &total          ; @store2
 MOV #block, R15          ; @print
 MOV #fmt, 0(R15)
 MOV R12, 2(R15)
 MOV R15, R13
 MOV #10, R12
 CALL #dbgio
 MOV #0, R13              ; @exit
 MOV #46, R12
 CALL #dbgio
 RET
 .ENDPROC

dbgio:                    ; a request: code in R12, argument in R13
 MOV R13, &_dbgCommWord
 MOV R12, &_dbgCntrlWord
___debug_catch_me_here:
 CMP #0, &_dbgCntrlWord   ; @catch
 JNZ ___debug_catch_me_here
 RET

level1 .PROC
 PUSH R10                 ; @level1
 MOV R12, R10             ; @keep
 CALL #level2             ; @inner
 ADD R10, R12             ; @add
 POP R10
 RET
 .ENDPROC

level2 .PROC
 CALL #level3             ; @level2
 RLA R12                  ; @double
 RET
 .ENDPROC

level3 .PROC
 INC R12                  ; @level3
 RET
 .ENDPROC
)";

// The addresses of the marked lines and of the globals.
inline constexpr uint32_t kStart = 0x4000, kMain = 0x400A, kCall1 = 0x4012, kStore1 = 0x4016, kCall2 = 0x401A,
                          kStore2 = 0x401E, kPrint = 0x4022, kCatch = 0x404E, kLevel1 = 0x4056, kKeep = 0x4058,
                          kInner = 0x405A, kAdd = 0x405E, kLevel2 = 0x4064, kDouble = 0x4068, kLevel3 = 0x406C,
                          kTotal = 0x204, kBlock = 0x206;

// The 1-based line of the source that carries the marker "; @name"; 0 when none.
inline int lineOf(const char* name) { return debuggerfixture::markedLine(kSource, name); }

}  // namespace sessionprogram
