#pragma once
// The entry points of TI's MSP430 debug library as this suite calls them: the one declaration for
// both sides, the target that binds them by name and any library (or stand-in) that exports them.
// Every result and parameter is a long (64 bits here); a result of -1 is a failure whose text is
// MSP430_Error_String(MSP430_Error_Number()).
#include <cstdint>

extern "C" {

// Sizes of the buffers passed to MSP430_Identify and MSP430_Device.
enum { kMsp430DeviceRecordSize = 80, kMsp430DeviceNameSize = 36, kMsp430RegisterCount = 16 };

// MSP430_State's answers.
enum { kMsp430Stopped = 0, kMsp430Running = 1, kMsp430SingleStepDone = 2, kMsp430BreakpointHit = 3 };
// MSP430_Run's modes.
enum { kMsp430FreeRun = 1, kMsp430SingleStep = 2, kMsp430RunToBreakpoint = 3 };
// MSP430_Erase's kinds.
enum { kMsp430EraseSegment = 0, kMsp430EraseAll = 2 };

using MSP430_Initialize_t = long (*)(char* port, long* version);
using MSP430_Close_t = long (*)(long vccOff);
using MSP430_Identify_t = long (*)(char* record, long size, long deviceIndex);
using MSP430_Device_t = long (*)(long index, char* buffer, long size);
using MSP430_Configure_t = long (*)(long mode, long value);
using MSP430_VCC_t = long (*)(long millivolts);
using MSP430_Reset_t = long (*)(long method, long execute, long releaseJtag);
using MSP430_Erase_t = long (*)(long kind, long address, long length);
using MSP430_Memory_t = long (*)(long address, char* buffer, long count, long read);
using MSP430_Secure_t = long (*)();
using MSP430_ReadOutFile_t = long (*)(long start, long length, char* fileName, long fileType);
using MSP430_ProgramFile_t = long (*)(char* fileName, long eraseKind, long verify);
using MSP430_VerifyFile_t = long (*)(char* fileName);
using MSP430_VerifyMem_t = long (*)(long start, long length, char* buffer);
using MSP430_EraseCheck_t = long (*)(long start, long length);
using MSP430_Error_Number_t = long (*)();
using MSP430_Error_String_t = const char* (*)(long number);
using MSP430_Registers_t = long (*)(long* registers, long mask, long read);
using MSP430_Breakpoint_t = long (*)(long index, long address);
using MSP430_Run_t = long (*)(long mode, long releaseJtag);
using MSP430_State_t = long (*)(long* state, long stop, long* cycles);
using MSP430_EEM_Open_t = long (*)();
using MSP430_EEM_Read_Register_t = long (*)(long address);
using MSP430_EEM_Read_Register_Test_t = long (*)(long address, long* value);
using MSP430_EEM_Write_Register_t = long (*)(long address, long value);
using MSP430_EEM_Close_t = long (*)();
using MSP430_CcGetModuleNames_t = long (*)(long deviceId, const char* const** names);

}  // extern "C"

// The entry points in the order the target binds them; the last is optional.
// clang-format off
#define MSP430_ENTRY_POINTS(X)                                                                                \
    X(Initialize) X(Close) X(Identify) X(Device) X(Configure) X(VCC) X(Reset) X(Erase) X(Memory) X(Secure)    \
    X(ReadOutFile) X(ProgramFile) X(VerifyFile) X(VerifyMem) X(EraseCheck) X(Error_Number) X(Error_String)   \
    X(Registers) X(Breakpoint) X(Run) X(State) X(EEM_Open) X(EEM_Read_Register) X(EEM_Read_Register_Test)    \
    X(EEM_Write_Register) X(EEM_Close)
// clang-format on

// The fields of the identification record that the target reads (little-endian).
struct Msp430DeviceRecord {
    uint16_t deviceId;           // offset 2
    char name[33];               // offset 4, NUL-terminated within the record's 32 bytes
    uint16_t mainFlashStart;     // 36
    uint16_t infoFlashStart;     // 38
    uint16_t ramEnd;             // 40
    uint16_t triggerCount;       // 42
    uint16_t emulationLevel;     // 44
    uint16_t clockControlLevel;  // 46
    uint16_t ramStart;           // 58
    uint16_t ram2Start;          // 60
    uint16_t ram2End;            // 62
    uint16_t infoFlashEnd;       // 64
    uint32_t mainFlashEnd;       // 66
};

// Reads the record; false when it is short or its fields cannot describe a part (flash or RAM
// ending before it starts, main flash beyond the 1 MB address space, more than eight triggers,
// levels out of range). A name that fills its 32 bytes without an end is cut there.
bool parseMsp430DeviceRecord(const uint8_t* bytes, long size, Msp430DeviceRecord* record);
// Writes the fields into an 80-byte record (the stand-in library's side).
void writeMsp430DeviceRecord(const Msp430DeviceRecord& record, uint8_t* bytes);
