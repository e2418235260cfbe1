#pragma once
// The programs of the tool chain's end-to-end tests, and reading what mspdebug's simulator prints.
#include <regex>

#include "testsupport/lenko_fixture.h"

namespace lenkotest {

// The reset vector of every program, and the one stop at the end.
inline const char* const kVector = R"(
 .PUBLIC done
 .VECTORS
 .KEEP
 .ORG 0x1E
 .DW start
)";

struct Program {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sources;  // file, text (the first gets the vector)
    std::vector<std::pair<std::string, std::string>> library;  // members of libm.kva
    std::vector<std::string> options;                          // besides the groups and files
    std::map<std::string, uint32_t> registers;
    uint32_t memoryAddress = 0;
    std::vector<uint8_t> memory;
};

inline const Program kPrograms[] = {
    {"arithmetic and flags",
     {{"a.s43", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #5, R5
 ADD #7, R5
 SUB #2, R5
 MOV #0xFFFF, R7
 ADD #1, R7
 MOV SR, R8
 MOV #0x7FFF, R9
 ADD #1, R9
 MOV SR, R10
 AND #0x0F0F, R9
 MOV #0x00F0, R11
 XOR #0x0FF0, R11
 BIS #1, R11
 BIC #0x0100, R11
 MOV R5, &0x0200
 RLA R5
done:
 JMP done
)"}},
     {},
     {},
     {{"R5", 0x14}, {"R7", 0}, {"R8", 0x3}, {"R9", 0x0}, {"R10", 0x104}, {"R11", 0xE01}},
     0x200,
     {0x0A, 0x00}},
    {"addressing modes, bytes and words",
     {{"a.s43", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #table, R4
 MOV @R4+, R5
 MOV @R4, R6
 MOV 2(R4), R7
 MOV table+6, R8
 MOV &table+2, R9
 MOV.B 1(R4), R10
 MOV #0x1234, &0x0210
 MOV.B &0x0210, R11
 ADD.B #0xF0, R11
 MOV #0x0080, R12
 SXT R12
 MOV #0x1234, R13
 SWPB R13
 MOV.B #0x55, &0x0212
 MOV R6, 4(R4)
done:
 JMP done
 .CONST
table: .DW 0x1111, 0x2222, 0x3333, 0x4444
)"}},
     {},
     {},
     {{"R5", 0x1111},
      {"R6", 0x2222},
      {"R7", 0x3333},
      {"R8", 0x4444},
      {"R9", 0x2222},
      {"R10", 0x22},
      {"R11", 0x24},
      {"R12", 0xFF80},
      {"R13", 0x3412}},
     0x210,
     {0x34, 0x12, 0x55}},
    {"calls and returns through the stack",
     {{"a.s43", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #3, R12
 CALL #triple
 PUSH R12
 MOV #0, R12
 POP R13
 MOV SP, R14
 CALL #outer
done:
 JMP done
 .EXTERN triple
outer:
 PUSH R13
 CALL #inner
 POP R13
 RET
inner:
 MOV #0x77, R15
 RET
)"},
      {"b.s43", R"(
 .text
 .PUBLIC triple
triple:
 MOV R12, R11
 ADD R12, R12
 ADD R11, R12
 RET
)"}},
     {},
     {},
     {{"R12", 0}, {"R13", 9}, {"R14", 0x400}, {"R15", 0x77}, {"SP", 0x400}},
     0,
     {}},
    {"jump table",
     {{"a.s43", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #2, R5
 RLA R5
 MOV jumps(R5), PC
case0:
 MOV #0xA0, R6
 JMP done
case1:
 MOV #0xA1, R6
 JMP done
case2:
 MOV #0xA2, R6
done:
 JMP done
 .CONST
jumps: .DW case0, case1, case2
)"}},
     {},
     {},
     {{"R6", 0xA2}},
     0,
     {}},
    {"initialised and zeroed data with an INIT copy and section symbols",
     {{"a.s43", R"(
 .text
 .PUBLIC start
start:
 MOV #0x0400, SP
 MOV #___begin_IDATA0, R4
spoil:
 MOV #0xFFFF, 0(R4)
 ADD #2, R4
 CMP #___end_IDATA0, R4
 JNE spoil
 MOV #___begin_IDATA0_I, R4
 MOV #___begin_IDATA0, R5
copy:
 MOV @R4+, 0(R5)
 ADD #2, R5
 CMP #___end_IDATA0, R5
 JNE copy
 MOV #___begin_UDATA0, R4
clear:
 CLR 0(R4)
 ADD #2, R4
 CMP #___end_UDATA0, R4
 JNE clear
 MOV #___end_UDATA0, R6
 SUB #___begin_UDATA0, R6
 MOV counter, R7
 INC counter
 MOV &zero+4, R8
done:
 JMP done
 .data
words: .DW 0x1234, 0x5678
counter: .DW 41
 .bss
zero: .DS 6
 .RSEG IDATA0_I:CONST
 .KEEP
 .INIT "IDATA0"
)"}},
     {},
     {"-TIDATA0,UDATA0=0200", "-TIDATA0_I=5000"},
     {{"R6", 6}, {"R7", 41}, {"R8", 0}},
     0x200,
     {0x34, 0x12, 0x78, 0x56, 42, 0, 0, 0, 0, 0, 0, 0}},
    {"library member pulled in by reference, and LINKIF",
     {{"a.s43", R"(
 .text
 .PUBLIC start
 .EXTERN libtwice
 .EXTERN FAST
start:
 MOV #0x0400, SP
 MOV #21, R12
 CALL #libtwice
 MOV #0, R9
 .LINKIF FAST
 MOV #1, R9
 .ENDLINKIF
 .LINKIF FAST - 1
 MOV #2, R10
 .ENDLINKIF
done:
 JMP done
)"}},
     {{"twice.s43", R"(
 .text
 .PUBLIC libtwice
libtwice:
 ADD R12, R12
 RET
)"},
      {"unused.s43", R"(
 .text
 .PUBLIC libunused
libunused:
 MOV #0xDEAD, R15
 RET
)"}},
     {"-lm", "-DFAST=1"},
     {{"R12", 42}, {"R9", 1}, {"R10", 0}, {"R15", 0}},
     0,
     {}},
};

// The registers mspdebug's "regs" prints, by name.
inline std::map<std::string, uint32_t> parseRegisters(const std::string& text)
{
    std::map<std::string, uint32_t> regs;
    std::regex re(R"(\(\s*(PC|SP|SR|R\d+):\s*([0-9a-fA-F]+)\))");
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        regs[(*it)[1]] = (uint32_t)std::stoul((*it)[2], nullptr, 16);
    return regs;
}
// The bytes of "md" lines at and after the address.
inline std::vector<uint8_t> parseMemory(const std::string& text, uint32_t address, size_t length)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string line;
    std::regex re(R"(^\s*([0-9a-fA-F]{5}):((?: [0-9a-fA-F]{2})+))");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, re) && std::stoul(m[1], nullptr, 16) >= address &&
            std::stoul(m[1], nullptr, 16) < address + length && line.find('|') != std::string::npos) {
            std::istringstream b(m[2]);
            std::string x;
            while (b >> x)
                bytes.push_back((uint8_t)std::stoul(x, nullptr, 16));
        }
    return bytes;
}

}  // namespace lenkotest
