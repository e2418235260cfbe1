#pragma once
// A small kernel's task table for the Threads window's tests and shots, as the shipped threads.js
// reads it: three tasks of seven words (next, id, prio, state, saved PC, SP, SR) in an array
// "tasks", and two queues of task indices, readyQueue (tasks 0 and 2) and waitQueue (task 1).
// Stopped at idle, the script lists "Ready" with 0x0011 and 0x0007 and "Waiting" with 0x002A, whose
// saved PC is worker.

namespace debuguitest {

inline const char* const kTasksSource = R"(; A small kernel's task table: three tasks in two queues.
 .data
task .STRUC
next .FIELD WORD
id .FIELD WORD
prio .FIELD WORD
state .FIELD WORD
regs .FIELD WORD[3]
 .ENDSTRUC
 .PUBLIC tasks, readyQueue, waitQueue, start, worker, idle
tasks .DV task[3] = 2, 0x11, 3, 1, idle, 0x9F0, 8, 0xFFFF, 0x2A, 5, 2, worker, 0x9E0, 0, 0xFFFF, 0x7, 1, 0, idle, 0x9D0, 1
readyQueue .DV WORD = 0
waitQueue .DV WORD = 1
 .text
start:
 MOV #0x0A00, SP
 MOV #tasks, R13          ; the kernel's references keep its data and code linked
 MOV &readyQueue, R12
 MOV &waitQueue, R14
 MOV #worker, R15
 CALL #idle
done:
 JMP done

idle .PROC
 NOP
 RET
 .ENDPROC

worker .PROC
 NOP
 RET
 .ENDPROC
)";
inline constexpr int kTaskWords = 7, kTasks = 3;

}  // namespace debuguitest
