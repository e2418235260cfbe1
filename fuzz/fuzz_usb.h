#pragma once
// The Lintrel adapters' packet streams, from both ends, for one device type. The first byte picks
// the end:
// - even: the rest is what a host writes to the adapter. A loopback adapter on a stand-in part
//   parses it and carries it out (as far as a budget goes); cut into writes of other sizes it must
//   parse into the same commands, type 1 must count one packet per 64 bytes, and every reply must
//   be framed (64-byte replies for type 1, two status bytes in front of every type-5 packet).
// - odd: the rest is what an adapter answers, packet by packet (a length byte, then that many
//   bytes; an exhausted stream times out). A USB target connects through it, reads, programs
//   flash, resets, runs, polls, stops and disconnects: whatever the answers, every failure is the
//   HException of a link or a target, never a crash, a hang or another exception.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "fuzz/fuzz_quiet.h"
#include "targets/devicetableaccess.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/standins/standinhardware.h"

namespace fuzz_usb {

// What one stream may cost the stand-in part: pin operations (a few dozen shifts, what a connection
// and some commands take), and instructions its CPU runs while released (each a step of the
// simulator, which has a fuzz target of its own). The rest of a stream is still parsed, no longer
// carried out: a stream of long commands (erases, PSAs, halts of a running CPU) would otherwise
// cost milliseconds.
constexpr uint64_t kOperationBudget = 3000;
constexpr uint64_t kInstructionBudget = 200;
// A command in progress when the part goes meets its dead pins (TDO low) for this many
// operations more, enough for the algorithms' give-up paths, and then ends.
constexpr uint64_t kDeadOperations = 1000;

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_usb: %s\n", what);
        std::abort();
    }
}

inline void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    silenceQtMessages();
    static int argc = 1;
    static char name[] = "fuzz_usb";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    // The fuzzer runs from out/fuzz/fuzz; the device table lies in out/fuzz/lib.
    macroExpander.setMacro(
        QStringLiteral("VarnelDir"),
        QString::fromStdString(std::filesystem::path(applicationDirPath().toStdString()).parent_path().string()));
    acquireDeviceTable();  // loaded once for the whole run
}

// MOV #0x5A80, &WDTCTL; BIS #0xF0, SR (low-power mode 4); JMP $, in the main flash of the
// MSP430F149, and the reset vector to it.
constexpr uint32_t kSleeperStart = 0x1100, kResetVector = 0xFFFE;
constexpr uint8_t kSleeper[] = {0xB2, 0x40, 0x80, 0x5A, 0x20, 0x01, 0x32, 0xD0, 0xF0, 0x00, 0xFF, 0x3F};
constexpr uint8_t kSleeperVector[] = {0x00, 0x11};

struct Parsed {
    std::vector<int> commands;
    uint64_t packets = 0;
};

// The stream through a loopback adapter, written in pieces of the given sizes (repeated).
inline Parsed feed(StandInBoard& board, int type, const uint8_t* data, size_t size, const std::vector<size_t>& pieces)
{
    LoopbackAdapter adapter(type, board);
    size_t at = 0, piece = 0;
    uint8_t reply[64];
    while (at < size) {
        const size_t n = std::min(size - at, pieces[piece++ % pieces.size()]);
        adapter.receive(data + at, int(n));
        at += n;
        // The host reads what came back before it writes on.
        for (int got; (got = adapter.deliver(reply, 64)) != 0;) {
            if (type == 1) {
                check(got > 0 && got <= 64, "a type-1 read gave a count outside 1-64");
            } else {
                check(got >= 2, "a type-5 packet without its status bytes");
                if (got == 2)
                    break;
            }
        }
    }
    return {adapter.commands, adapter.packets};
}

inline void deviceSide(int type, const uint8_t* data, size_t size)
{
    // A part made afresh for every input by a restart (a new part costs more than most streams),
    // running a program that stops its watchdog and sleeps, as a part waiting for its debugger.
    static StandInBoard board;
    board.restart();
    board.machine.writeRaw(kSleeperStart, sizeof kSleeper, kSleeper);
    board.machine.writeRaw(kResetVector, sizeof kSleeperVector, kSleeperVector);
    // The restart loaded the PC from the erased vector: without a reset the CPU would run erased
    // flash for the whole instruction budget instead of sleeping.
    board.machine.reset();
    board.pins.operationLimit = kOperationBudget;
    board.pins.stepLimit = kInstructionBudget;
    board.pins.deadLimit = kDeadOperations;
    const Parsed whole = feed(board, type, data, size, {size ? size : 1});
    if (type == 1)
        check(whole.packets == size / 64, "type 1 did not take one packet per 64 bytes");
    // What a stream parses into does not depend on the part: cut otherwise, it is only parsed.
    board.pins.operationLimit = board.pins.operations;
    const Parsed cut = feed(board, type, data, size, {1, 7, 64, 3, 130});
    check(cut.commands == whole.commands, "the commands depend on how the stream was cut");
}

// An adapter whose answers are the fuzzer's bytes.
class AnswerPipes final : public UsbPipes {
public:
    AnswerPipes(const uint8_t* data, size_t size) : data(data), size(size) {}
    int read(void* buffer, int count, int) override
    {
        if (at >= size)
            return 0;  // the time-out passes
        const size_t n = std::min({size_t(data[at++] % 65), size_t(std::max(count, 0)), size - at});
        std::memcpy(buffer, data + at, n);
        at += n;
        return int(n);
    }
    int write(const void*, int count, int) override { return count; }
    bool control(uint32_t, const void*, int) override { return true; }

private:
    const uint8_t* data;
    size_t size, at = 0;
};

class AnswerBackend final : public UsbBackend {
public:
    AnswerBackend(int type, const uint8_t* data, size_t size) : data(data), size(size)
    {
        USBDevice d = parseUsbInstanceId(QStringLiteral("USB\\VID_131B&PID_000%1\\FUZZ").arg(type));
        d.devicePath = QStringLiteral("answers");
        d.backend = this;
        list.append(d);
    }
    USBDeviceList devices() override { return list; }
    std::unique_ptr<UsbPipes> open(const QString&, bool* inUse) override
    {
        *inUse = false;
        return std::make_unique<AnswerPipes>(data, size);
    }

private:
    const uint8_t* data;
    size_t size;
    USBDeviceList list;
};

template <typename Step>
void tolerate(Step step)
{
    try {
        step();
    } catch (const HException&) {
    }
}

inline void hostSide(int type, const uint8_t* data, size_t size)
{
    AnswerBackend backend(type, data, size);
    MSP430USBLintrelTargetInterface target;
    target.pause = [](int) {};
    target.setUsbBackend(&backend);
    try {
        target.connectTarget();
    } catch (const HException&) {
        check(!target.isConnected(), "a failed connection left the target connected");
        return;
    }
    uint8_t bytes[70];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = uint8_t(i * 7);
    tolerate([&] { target.read(0x01FE, 40, bytes); });
    tolerate([&] { target.writeBytes(0x1101, 67, bytes); });
    tolerate([&] { target.verify(0x1101, 67, bytes); });
    tolerate([&] { target.reset(true); });
    tolerate([&] { target.go(); });
    for (int i = 0; i < 3; ++i)
        tolerate([&] { target.hasStopped(); });
    tolerate([&] { target.stop(); });
    tolerate([&] { target.hasStopped(); });
    tolerate([&] { target.disconnectTarget(); });
}

inline int run(int type, const uint8_t* data, size_t size)
{
    setUp();
    if (size == 0)
        return 0;
    if (data[0] & 1)
        hostSide(type, data + 1, size - 1);
    else
        deviceSide(type, data + 1, size - 1);
    return 0;
}

}  // namespace fuzz_usb
