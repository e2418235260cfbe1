#pragma once
// The print and scan engines of the debug I/O server: printf and scanf conversions for a target
// program, knowing nothing of targets. The format is the program's, the arguments come from and
// the converted values go to the program through a table of callbacks, the output goes to a sink
// and the input comes from a character source. Whatever the format and arguments, the output into
// a buffer never passes its capacity and every field is bounded (debugio_limits.h).
#include <cstdint>

#include "core/base/intern.h"

// Where printed characters go: one by one to a callback (kind 0), or into a buffer that always
// holds a terminated text of at most capacity - 1 characters. count goes on past the buffer.
struct OutputSink {
    int kind = 0;
    int64_t count = 0;
    int capacity = 0;
    void (*putChar)(OutputSink* sink, char c) = nullptr;
    char* buffer = nullptr;
    void* context = nullptr;

    static OutputSink toBuffer(char* buffer, int capacity)
    {
        OutputSink s;
        s.kind = 1;
        s.buffer = buffer;
        s.capacity = capacity;
        return s;
    }
    static OutputSink toCallback(void (*putChar)(OutputSink*, char), void* context)
    {
        OutputSink s;
        s.putChar = putChar;
        s.context = context;
        return s;
    }
    void put(char c)
    {
        if (kind == 0) {
            if (putChar)
                putChar(this, c);
        } else if (count < capacity) {
            buffer[count] = count == capacity - 1 ? '\0' : c;
        }
        ++count;
    }
};

// A character source that can take a character back: a text steps back by one, a callback source
// calls its push-back cell (-1 is never pushed back).
struct ScanSource : CharSource {
    void (*pushBack)(ScanSource* source, int c) = nullptr;
    void* context = nullptr;

    static ScanSource ofText(const char* text)
    {
        ScanSource s;
        s.fromString = 1;
        s.cursor = text;
        return s;
    }
    static ScanSource ofCallbacks(ReadFn read, void (*pushBack)(ScanSource*, int), void* context)
    {
        ScanSource s;
        s.fromString = 0;
        s.read = read;
        s.pushBack = pushBack;
        s.context = context;
        return s;
    }
    void unread(int c)
    {
        if (c < 0)
            return;
        if (fromString) {
            if (cursor)
                --cursor;
        } else if (pushBack) {
            pushBack(this, c);
        }
    }
};

// The program's side of one request: the next argument of each kind, and the stores that write
// converted values to the program. The store cells take a target address and a value.
struct TargetIOCallbacks {
    enum StoreSize { Byte = 0, Short = 1, Int = 2, Long = 3, LongLong = 4 };

    void* context = nullptr;
    // Bits of a plain int: an unsigned conversion without a length takes the argument's low intBits
    // (a 16-bit target's "%x" of -1 is ffff).
    int intBits = 32;
    // Arguments, in the order the format takes them. nextLong gives the 4-byte argument's bits.
    int (*nextInt)(TargetIOCallbacks*) = nullptr;
    int64_t (*nextLong)(TargetIOCallbacks*) = nullptr;
    int64_t (*nextLongLong)(TargetIOCallbacks*) = nullptr;
    double (*nextDouble)(TargetIOCallbacks*) = nullptr;
    uint64_t (*nextPointer)(TargetIOCallbacks*) = nullptr;
    // The text lives until the request ends.
    const char* (*nextString)(TargetIOCallbacks*) = nullptr;
    // A print's "%n": the count for one argument slot.
    void (*storeCountLong)(TargetIOCallbacks*, int64_t count) = nullptr;
    void (*storeCount)(TargetIOCallbacks*, int64_t count) = nullptr;
    // A scan's characters and "%n" counts, by size.
    void (*store[5])(TargetIOCallbacks*, uint64_t address, uint64_t value) = {};
    // A scan's converted integers, by size.
    void (*storeConverted[5])(TargetIOCallbacks*, uint64_t address, uint64_t value) = {};
    void (*storeFloat)(TargetIOCallbacks*, uint64_t address, float value) = nullptr;
    void (*storeDouble)(TargetIOCallbacks*, uint64_t address, double value) = nullptr;
    void (*storeLongDouble)(TargetIOCallbacks*, uint64_t address, double value) = nullptr;
};

// The characters produced (also those past a buffer's capacity), or -1 when the format ends right
// after a '%' (what was produced before stays).
int formatTargetOutput(OutputSink* sink, const char* format, TargetIOCallbacks* callbacks);
// The number of assignments made, or -1 when the input ended before the first one.
int scanTargetInput(ScanSource* source, const char* format, TargetIOCallbacks* callbacks);
