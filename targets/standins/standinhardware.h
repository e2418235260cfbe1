#pragma once
// Stand-in adapters for the own-driver targets: the parallel-port FET's driver over a pin model,
// and loopback Lintrel adapters of device types 1 and 5 whose firmware runs the generic JTAG
// algorithms on a pin model. The loopbacks parse the host's packets exactly, answer them, and can
// drop or shorten replies.
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "targets/fet/fetdriver.h"
#include "targets/jtagdriver/msp430dops.h"
#include "targets/standins/jtagpinmodel.h"
#include "targets/usb/usbdevice.h"

// A stand-in part with its pins and a firmware record of generic algorithms over them.
struct StandInBoard {
    explicit StandInBoard(const char* device = "MSP430F149");
    // The part as it was made, its pins powered up afresh (cheaper than a new board).
    void restart();
    StandInMachine machine;
    JtagPinModel pins;
    Msp430dOps firmware;
};

class FetDriverStandIn : public FetDriverProvider {
public:
    explicit FetDriverStandIn(StandInBoard& board) : board(board) {}
    std::unique_ptr<FetDriver> open(const char* deviceName) override;
    StandInBoard& board;
    bool portBusy = false;
    uint32_t portAddress = 0x378;
    int calls = 0;
};

// A loopback adapter: the device side of the pipes. Once the part's pins are exhausted
// (JtagPinModel::operationLimit), commands are still parsed but no longer carried out; one in
// progress ends when the dead pins throw (JtagPinModel::deadLimit).
class LoopbackAdapter {
public:
    LoopbackAdapter(int type, StandInBoard& board) : type(type), board(board) {}
    // The host's bytes; answers queue up for reads.
    void receive(const uint8_t* data, int count);
    // What a read of up to count bytes gets: type 5 frames each 64-byte packet with two status
    // bytes.
    int deliver(uint8_t* data, int count);

    const int type;
    StandInBoard& board;
    uint64_t packets = 0;                          // type 1 packets received
    int dropReplies = 0;                           // replies to swallow
    int shortenReply = -1;                         // bytes the next reply keeps (-1: all)
    std::vector<int> commands;                     // codes received, in order
    std::vector<int> writes;                       // sizes of the host's writes, in order
    std::vector<std::vector<uint8_t>> rawPackets;  // type 1 packets, when recording
    bool recordPackets = false;
    bool open = false;

private:
    void reply(std::vector<uint8_t> bytes);
    void type1(const uint8_t* p);
    // Parses one command from the stream at `at` and moves past it; false when more bytes are needed.
    bool type5(size_t& at);
    // A parsed command carried out on the part, its reply queued.
    void carryOut1(int code, const uint8_t* p, const std::vector<uint8_t>& data);
    void carryOut5(uint8_t code, const uint8_t* p, const uint8_t* d, uint32_t count);
    std::vector<uint8_t> in;
    std::deque<uint8_t> out;
    // Type 1: a header waiting for its data packets.
    std::vector<uint8_t> header;
    size_t dataWanted = 0;
};

class LoopbackBackend : public UsbBackend {
public:
    // Adds an adapter of a device type with a serial number (vendor 0x131B) on a board.
    LoopbackAdapter& add(int type, const QString& serial, StandInBoard& board, uint16_t vendor = 0x131B);
    USBDeviceList devices() override;
    std::unique_ptr<UsbPipes> open(const QString& devicePath, bool* inUse) override;
    std::vector<std::unique_ptr<LoopbackAdapter>> adapters;
    std::vector<USBDevice> records;
};
