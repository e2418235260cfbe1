// The USB and parallel-port targets over their stand-ins: instance identifiers, the links'
// framing and buffering, the type 1 and type 5 packets, time-outs, adapter selection, the FET
// driver's errors, and the factory's table.
#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "hw_fixture.h"
#include "targets/fet/fettarget.h"
#include "targets/lintrel/lintrelops.h"
#include "targets/lintrel/lintreltarget.h"
#include "targets/standins/standinhardware.h"
#include "targets/targetfactory.h"
#include "targets/usb/datalinks.h"

namespace {

TEST(UsbInstanceId, IdentifiersAndSerial)
{
    const USBDevice d = parseUsbInstanceId(QStringLiteral("USB\\VID_131B&PID_0005\\ABC123"));
    EXPECT_EQ(d.vendorId, 0x131B);
    EXPECT_EQ(d.productId, 5);
    EXPECT_EQ(d.serialNumber, QStringLiteral("ABC123"));
    EXPECT_EQ(parseUsbInstanceId(QStringLiteral("USB\\vid_131b\\X")).productId, 0);
    EXPECT_EQ(parseUsbInstanceId(QStringLiteral("USB\\VID_13zz&PID_0001\\X")).vendorId, 0);
}

class Usb : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::useBuiltDeviceTable();
        board = std::make_unique<StandInBoard>();
    }
    Msp430dOps* open(int type)
    {
        LoopbackAdapter& a = backend.add(type, QStringLiteral("S%1").arg(type), *board);
        adapter = &a;
        if (type == 1)
            initUsbType1Ops(&ops);
        else
            initUsbType5Ops(&ops);
        const USBDevice d = backend.records.back();
        EXPECT_EQ(ops.open(&ops, &d, 0, nullptr), 1);
        return &ops;
    }
    void TearDown() override
    {
        if (ops.transport)
            ops.close(&ops);
    }
    std::unique_ptr<StandInBoard> board;
    LoopbackBackend backend;
    LoopbackAdapter* adapter = nullptr;
    Msp430dOps ops;
};

TEST_F(Usb, Type1PacketsAndTheirEdges)
{
    Msp430dOps* o = open(1);
    adapter->recordPackets = true;
    o->resetTAP(o);
    EXPECT_EQ(o->shiftIRCapture(o, 0x14), 0x89);
    adapter->rawPackets.clear();
    o->shiftIR(o, 0x13);
    uint8_t bytes[130];
    o->readBytes(o, 0x1000, 130, bytes);
    auto& p = adapter->rawPackets;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0][0], 26);
    EXPECT_EQ(p[0][4], 0xC8);  // the instruction reversed
    const int counts[3] = {64, 64, 2}, addresses[3] = {0x1000, 0x1040, 0x1080};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[size_t(1 + i)][0], 34);
        EXPECT_EQ(p[size_t(1 + i)][1] << 8 | p[size_t(1 + i)][2], counts[i]);
        EXPECT_EQ(p[size_t(1 + i)][4] << 8 | p[size_t(1 + i)][5], addresses[i]);
    }
    p.clear();
    const uint16_t words[3] = {1, 2, 3};
    o->executePOR(o, nullptr, nullptr);
    p.clear();
    o->writeWords(o, 0x0200, 3, words);
    uint16_t v = 0;
    o->readWord(o, 0x0200, &v);  // a reply: the buffered packets go out first
    EXPECT_EQ(v, 1);
    size_t h = 0;
    while (h < p.size() && p[h][0] != 33)
        ++h;
    ASSERT_LT(h + 1, p.size());
    EXPECT_EQ(p[h][2], 6);
    EXPECT_EQ(p[h + 1][5], 3);
    EXPECT_EQ(p[h + 1][6], 0);  // padding
    EXPECT_EQ(p[h + 2][0], 38);
}

TEST_F(Usb, Type1TimeoutIsTheLinksError)
{
    Msp430dOps* o = open(1);
    adapter->dropReplies = 1;
    try {
        o->isFuseBlown(o);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "read operation timed out");
    }
}

TEST_F(Usb, Type5PacketsAndTimeout)
{
    Msp430dOps* o = open(5);
    o->resetTAP(o);
    EXPECT_EQ(o->shiftIRCapture(o, 0x14), 0x89);
    EXPECT_EQ(o->readVoltage(o), 330);
    adapter->commands.clear();
    o->executePOR(o, nullptr, nullptr);
    const uint16_t w[3] = {7, 8, 9};
    o->writeWords(o, 0x0200, 3, w);
    uint16_t back[3] = {};
    o->readWords(o, 0x0200, 3, back);
    EXPECT_EQ(back[2], 9);
    EXPECT_EQ(adapter->commands, (std::vector<int>{0x29, 0x37, 0x36}));
    adapter->shortenReply = 1;
    try {
        o->shiftDR16Capture(o, 0);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "read timed out");
    }
}

// Both adapters answer the PSA the part clocks out over its pins.
TEST_F(Usb, PsaComesFromThePart)
{
    for (int type : {1, 5}) {
        if (ops.transport)
            ops.close(&ops);
        Msp430dOps* o = open(type);
        o->setPower(o, 1);  // the last adapter's close switched the part off
        o->resetTAP(o);
        o->executePOR(o, nullptr, nullptr);
        const uint16_t words[4] = {0x1111, 0x2222, 0x3333, 0x4444};
        o->writeWords(o, 0x0200, 4, words);
        const uint64_t before = board->pins.operations;
        EXPECT_EQ(o->verifyPSA(o, 0x0200, 4, words), 1) << "type " << type;
        EXPECT_GT(board->pins.operations, before + 4 * 16);  // a TAP walk per word at least
        const uint16_t other[4] = {0x1111, 0x2222, 0x3333, 0x4445};
        EXPECT_EQ(o->verifyPSA(o, 0x0200, 4, other), 0) << "type " << type;
        EXPECT_EQ(o->verifyPSA(o, 0x1200, 4, nullptr), 1) << "type " << type;  // erased flash
    }
}

// The registers a stopped part reports come each from its own place in the answer: all of them
// when asked for (and again from a register read), only the PC otherwise.
TEST_F(Usb, Type5StopReportsTheRegistersItWasAskedFor)
{
    Msp430dOps* o = open(5);
    o->resetTAP(o);
    o->executePOR(o, nullptr, nullptr);
    for (const auto& [a, b] : simtest::assemble({"MOV #0x5A80, &0x0120", "JMP $"}))  // the jump at 0x1106
        board->machine.writeRaw(a, 1, &b);
    CPUContext set;
    for (int n = 0; n < 16; ++n)
        set.r[n] = uint32_t(0x1000 + 0x111 * n);
    set.r[0] = 0x1100;
    set.r[2] = 0x0001;  // C only: the CPU stays on
    o->startTarget(o, &set, 1, nullptr);
    CPUContext stopped;
    uint16_t wdt = 0;
    ASSERT_EQ(o->stopTarget(o, &stopped, 1, &wdt), 1);
    EXPECT_EQ(wdt, 0x6980);  // the program's stopped watchdog, as it reads
    EXPECT_EQ(stopped.r[0], 0x1106u);
    CPUContext again;
    o->readRegisters(o, &again);
    for (int n = 1; n < 16; ++n) {
        if (n == 3)
            continue;  // the constant generator is neither read nor written
        EXPECT_EQ(stopped.r[n], set.r[n]) << "R" << n << " from the stop";
        EXPECT_EQ(again.r[n], set.r[n]) << "R" << n << " read again";
    }
    o->startTarget(o, &stopped, 1, nullptr);
    CPUContext pcOnly;
    for (uint32_t& r : pcOnly.r)
        r = 0xDEAD;
    ASSERT_EQ(o->stopTarget(o, &pcOnly, 0, nullptr), 1);
    EXPECT_EQ(pcOnly.r[0], 0x1106u);
    for (int n = 1; n < 16; ++n)
        EXPECT_EQ(pcOnly.r[n], 0xDEADu) << "R" << n;
}

// A link read takes the data bytes of whole packets behind their two status bytes and keeps what
// it did not deliver for the next read.
TEST(UsbLinks, Ftd2xxReadKeepsTheRestOfAPacket)
{
    struct Pipes final : UsbPipes {
        int reads = 0;
        uint8_t next = 0;
        int read(void* buffer, int count, int) override
        {
            ++reads;
            auto* b = static_cast<uint8_t*>(buffer);
            b[0] = 0x31;
            b[1] = 0x60;
            for (int i = 2; i < count; ++i)
                b[i] = next++;
            return count;
        }
        int write(const void*, int count, int) override { return count; }
        bool control(uint32_t, const void*, int) override { return true; }
    };
    struct Backend final : UsbBackend {
        Pipes* pipes = nullptr;
        USBDeviceList devices() override { return {}; }
        std::unique_ptr<UsbPipes> open(const QString&, bool*) override
        {
            auto p = std::make_unique<Pipes>();
            pipes = p.get();
            return p;
        }
    } backend;
    USBDevice device;
    device.backend = &backend;
    Ftd2xxDataLink link(device);
    uint8_t bytes[100];
    ASSERT_EQ(link.read(bytes, 100), 100);
    EXPECT_EQ(backend.pipes->reads, 2);  // 62 data bytes a packet
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], i);
    ASSERT_EQ(link.read(bytes, 24), 24);
    EXPECT_EQ(backend.pipes->reads, 2) << "the second packet's last 24 bytes were kept";
    EXPECT_EQ(bytes[0], 100);
    EXPECT_EQ(bytes[23], 123);
    ASSERT_EQ(link.read(bytes, 1), 1);
    EXPECT_EQ(backend.pipes->reads, 3);
    EXPECT_EQ(bytes[0], 124);
}

TEST_F(Usb, Type5WordsGoInWritesOf256)
{
    Msp430dOps* o = open(5);
    o->resetTAP(o);
    o->executePOR(o, nullptr, nullptr);
    std::vector<uint16_t> words(600);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(0x1000 + i);
    adapter->writes.clear();
    ASSERT_EQ(o->writeWords(o, 0x0200, 600, words.data()), 1);
    EXPECT_EQ(adapter->writes, (std::vector<int>{5, 512, 512, 176}));  // the header, then the words
    uint8_t last[2];
    board->machine.readRaw(0x0200 + 2 * 599, 2, last);
    EXPECT_EQ(last[0] | last[1] << 8, 0x1000 + 599);
    adapter->writes.clear();
    ASSERT_EQ(o->writeFlashWords(o, 0x1100, 300, words.data()), 1);
    EXPECT_EQ(adapter->writes, (std::vector<int>{5, 512, 88}));
    board->machine.readRaw(0x1100 + 2 * 299, 2, last);
    EXPECT_EQ(last[0] | last[1] << 8, 0x1000 + 299);
}

// A part that goes in the middle of a command: the command ends once its dead pins are used up,
// answers nothing, and what follows is still parsed; without a bound on the dead pins the command
// runs to its end and answers what they gave.
TEST(UsbLoopback, ACommandEndsWhenThePartIsGone)
{
    simtest::useBuiltDeviceTable();
    struct Case {
        int type;
        std::vector<uint8_t> stream;  // a read of 100 bytes at 0x0200, then a read of TDO
        int reply;                    // what a read gets back when the part answers to the end
    };
    std::vector<uint8_t> type1(128, 0);
    type1[0] = 34, type1[2] = 100, type1[4] = 0x02, type1[64] = 14;
    for (const Case& c : {Case{1, type1, 64}, Case{5, {0x34, 0x00, 0x02, 100, 0, 0x19}, 2 + 62}}) {
        for (const bool bounded : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (bounded ? ", bounded" : ""));
            StandInBoard board;
            LoopbackAdapter adapter(c.type, board);
            board.pins.operationLimit = 50;
            if (bounded)
                board.pins.deadLimit = 10;
            adapter.receive(c.stream.data(), int(c.stream.size()));
            EXPECT_EQ(adapter.commands, (std::vector<int>{c.type == 1 ? 34 : 0x34, c.type == 1 ? 14 : 0x19}));
            EXPECT_EQ(board.pins.operations, 50u);
            uint8_t reply[64];
            EXPECT_EQ(adapter.deliver(reply, 64), bounded ? (c.type == 1 ? 0 : 2) : c.reply);
            if (bounded)
                EXPECT_EQ(board.pins.deadOperations, 11u);
            else
                EXPECT_GT(board.pins.deadOperations, 10u);
        }
    }
}

TEST(UsbLinks, BufferedSendFlushesWhatWouldNotFit)
{
    simtest::useBuiltDeviceTable();
    StandInBoard board;
    LoopbackBackend backend;
    LoopbackAdapter& a = backend.add(1, QStringLiteral("X"), board);
    BufferedPipeLink link(backend.records.back());
    std::vector<uint8_t> packet(64, 0);
    packet[0] = 17;
    for (int i = 0; i < 63; ++i)
        link.send(packet.data(), 64);
    EXPECT_EQ(link.buffered(), 4032);
    EXPECT_EQ(a.packets, 0u);
    link.send(packet.data(), 64);
    EXPECT_EQ(a.packets, 63u);
    EXPECT_EQ(link.buffered(), 64);
}

class LinTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::useBuiltDeviceTable();
        setTargetServices(&services);
    }
    void TearDown() override { setTargetServices(nullptr); }
    std::string connect(MSP430TargetInterface2& t)
    {
        t.pause = [](int) {};
        return hwtest::connectError(t);
    }
    simtest::FakeServices services;
};

TEST_F(LinTarget, PicksAdaptersByVendorTypeAndSerial)
{
    StandInBoard one, two;
    LoopbackBackend backend;
    MSP430USBLintrelTargetInterface t;
    t.setUsbBackend(&backend);
    EXPECT_EQ(connect(t), "No USB Lintrels are connected.");
    backend.add(3, QStringLiteral("OTHER"), one);  // a device type without a transport
    backend.add(1, QStringLiteral("A1"), one, 0x1234);
    EXPECT_EQ(connect(t), "No USB Lintrels are connected.");
    backend.add(5, QStringLiteral("B5"), two);
    backend.add(1, QStringLiteral("C1"), one);
    t.setConnectToSerialNumber(QStringLiteral("ZZ"));
    EXPECT_EQ(connect(t), "No USB Lintrels are connected that have the serial number \"ZZ\".");
    t.setConnectToSerialNumber(QString());
    EXPECT_EQ(t.operatingVoltageText(), QString());
    ASSERT_EQ(connect(t), "connected");
    EXPECT_EQ(t.connectedSerialNumber(), QStringLiteral("B5"));
    EXPECT_EQ(t.connectedDeviceId(), QStringLiteral("MSP430F149"));
    EXPECT_EQ(t.operatingVoltageText(), QStringLiteral("3.3V"));
    EXPECT_TRUE(t.memory()->verify(0x1000, 2, std::vector<uint8_t>(2, 0xFF).data()));
    t.disconnectTarget();
    EXPECT_EQ(t.connectedSerialNumber(), QString());
}

TEST_F(LinTarget, FetOpensThePortThroughItsDriver)
{
    StandInBoard board;
    FetDriverStandIn driver(board);
    {
        MSP430ParallelPortFETTargetInterface none;
        EXPECT_EQ(connect(none), "Cannot open target interface: cannot open FET device driver");
    }
    MSP430ParallelPortFETTargetInterface t;
    t.setDriverProvider(&driver);
    t.setPortName(QStringLiteral("LPT1234567X"));
    EXPECT_EQ(connect(t), "Cannot open target interface: open argument too long");
    t.setPortName(QStringLiteral("LPT1"));
    driver.portBusy = true;
    EXPECT_EQ(connect(t), "Cannot open target interface: parallel port already in use");
    driver.portBusy = false;
    ASSERT_EQ(connect(t), "connected");
    EXPECT_EQ(t.portAddress(), QStringLiteral("0x378"));
    EXPECT_EQ(t.connectedDeviceId(), QStringLiteral("MSP430F149"));
    EXPECT_FALSE(t.blockWrite());
    t.disconnectTarget();
    EXPECT_EQ(t.portAddress(), QString());
}

TEST(Factory, ListsEveryTargetAndMakesThemByName)
{
    simtest::useBuiltDeviceTable();
    MSP430TargetInterfaceFactory* f = MSP430TargetInterfaceFactory::instance();
    EXPECT_EQ(f, MSP430TargetInterfaceFactory::instance());
    const auto& e = f->entries();
    ASSERT_GE(e.size(), 4u);
    const char* const classes[4] = {"MSP430Monitor", "MSP430ParallelPortFETTargetInterface",
                                    "MSP430USBLintrelTargetInterface", "MSP430TargetInterface"};
    const char* const keys[4] = {"sim", "fet", "usb", "msp430_dll"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(e[size_t(i)].className, classes[i]);
        EXPECT_STREQ(e[size_t(i)].key, keys[i]);
        std::unique_ptr<TargetInterface> t(f->createTargetInterface(classes[i], nullptr));
        ASSERT_TRUE(t);
        EXPECT_STREQ(t->typeName(), e[size_t(i)].displayName);
    }
    EXPECT_EQ(f->createTargetInterface("msp430monitor", nullptr), nullptr);
    EXPECT_EQ(f->createTargetInterface("MSP430Monitorx", nullptr), nullptr);
    EXPECT_STREQ(f->classNameForKey("sim"), "MSP430Monitor");
    EXPECT_EQ(f->classNameForKey("SIM"), nullptr);
    // The stand-ins follow the real targets in the listing; each makes a target by its class and key.
    std::vector<std::string> listed;
    for (const auto& entry : e) {
        listed.push_back(entry.key);
        EXPECT_STREQ(f->classNameForKey(entry.key), entry.className);
        EXPECT_TRUE(std::unique_ptr<TargetInterface>(f->createTargetInterface(entry.className, nullptr)))
            << entry.className;
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"sim", "fet", "usb", "msp430_dll", "standin_dll", "standin_usb",
                                                "standin_usb5", "standin_fet"}));
    EXPECT_STREQ(f->classNameForKey("standin_usb"), "StandInUSBLintrelTargetInterface");
    // The module's kinds make the program's own classes (a copy of the class in the module would
    // have a metaobject of its own), over the module's hardware.
    std::unique_ptr<TargetInterface> usb(f->createTargetInterface("StandInUSBLintrelTargetInterface", nullptr));
    EXPECT_NE(qobject_cast<MSP430USBLintrelTargetInterface*>(usb.get()), nullptr);
    // A stand-in target from the table connects to its own part.
    std::unique_ptr<TargetInterface> fet(f->createTargetInterface("StandInParallelPortFETTargetInterface", nullptr));
    static_cast<MSP430TargetInterface2*>(fet.get())->pause = [](int) {};
    fet->connectTarget();
    EXPECT_EQ(fet->connectedDeviceId(), QStringLiteral("MSP430F149"));
}

// The tests' module of stand-ins, and what a factory refuses to take kinds from.
TEST(Factory, AddsTheKindsOfAModuleNamedByAbsolutePathOverItsOwnTargets)
{
    simtest::useBuiltDeviceTable();
    const QString lib = QStringLiteral(KV_BINARY_DIR "/lib/");
    TargetInterfaceFactory f;
    // The factory's own kind, counted: the module's USB kinds are made by it.
    static int made = 0;
    const TargetInterfaceFactory::Kind own[] = {
        {{"MSP430USBLintrelTargetInterface", "usb", "USB", 0}, [](TargetInterfaceFactory&, QObject* parent) {
             ++made;
             return static_cast<TargetInterface*>(new MSP430USBLintrelTargetInterface(parent));
         }}};
    f.addKinds(own, 1);

    const struct {
        QString path;
        QString reason;
    } refused[] = {
        {QStringLiteral("lib/libstandintargets.so"),
         QStringLiteral("\"lib/libstandintargets.so\" is not an absolute path")},
        {lib + "libnosuch.so", lib + "libnosuch.so: cannot open shared object file: No such file or directory"},
        {lib + "libmsp430standin.so", u'"' + lib + "libmsp430standin.so\" has no kvRegisterTargetKinds"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        QString reason;
        EXPECT_FALSE(f.addKindsOfModule(c.path, &reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(f.entries().size(), 1u);
    }

    QString reason;
    ASSERT_TRUE(f.addKindsOfModule(lib + "libstandintargets.so", &reason)) << reason.toStdString();
    std::vector<std::string> keys;
    for (const auto& e : f.entries())
        keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"usb", "standin_dll", "standin_usb", "standin_usb5", "standin_fet"}));
    std::unique_ptr<TargetInterface> usb(f.createTargetInterface("StandInUSBLintrelTargetInterface", nullptr));
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(made, 1);
    static_cast<MSP430TargetInterface2*>(usb.get())->pause = [](int) {};
    usb->connectTarget();
    EXPECT_EQ(usb->connectedDeviceId(), QStringLiteral("MSP430F149"));
    // A kind that builds on one this factory lacks makes nothing.
    EXPECT_EQ(f.createTargetInterface("StandInMSP430TargetInterface", nullptr), nullptr);
}

}  // namespace
