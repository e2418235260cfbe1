// Runs a load file in the simulator target: loads it through the load-file factory, downloads and
// verifies it, resets, runs a number of instructions or up to a breakpoint, and prints the
// registers, the cycle count and the memory asked for. A test tool, not part of the suite.
//
//   simrun [-device NAME] [-type KEY] [-pc ADDR] [-steps N | -break ADDR] [-dump ADDR:LEN]... FILE
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/base/installation.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/msp430/msp430_encoding.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetfactory.h"
#include "targets/targetservices.h"

namespace {

// A project whose device is the one named on the command line.
class DeviceOnly final : public TargetServices {
public:
    explicit DeviceOnly(QString device) : device(std::move(device)) {}
    QString activeProjectProperty(const QString&) const override { return {}; }
    QString targetScriptFile() const override { return {}; }
    bool hasDeviceGroup() const override { return true; }
    QString selectedDevice() const override { return device; }
    QString deviceProperty(const QString& d, const QString& property, const QString& def) const override
    {
        return property == QLatin1String("msp430_identify_string") ? d : def;
    }
    bool runScript(const QString&) override { return false; }

private:
    QString device;
};

struct Options {
    std::string device, type, file;
    long pc = -1;
    long steps = -1;
    long breakAt = -1;
    std::vector<std::pair<uint32_t, uint32_t>> dumps;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: simrun [-device NAME] [-type KEY] [-pc ADDR] [-steps N | -break ADDR] "
                 "[-dump ADDR:LEN]... FILE\n");
    std::exit(2);
}

long number(const char* text)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 0);
    if (!end || *end)
        usage();
    return v;
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&] {
            if (++i >= argc)
                usage();
            return argv[i];
        };
        if (a == "-device")
            o.device = value();
        else if (a == "-type")
            o.type = value();
        else if (a == "-pc")
            o.pc = number(value());
        else if (a == "-steps")
            o.steps = number(value());
        else if (a == "-break")
            o.breakAt = number(value());
        else if (a == "-dump") {
            const std::string d = value();
            const size_t colon = d.find(':');
            if (colon == std::string::npos)
                usage();
            o.dumps.emplace_back(uint32_t(number(d.substr(0, colon).c_str())),
                                 uint32_t(number(d.substr(colon + 1).c_str())));
        } else if (a[0] == '-' || !o.file.empty())
            usage();
        else
            o.file = a;
    }
    if (o.file.empty())
        usage();
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(argc, argv);
    // A test program beside the tests: the build tree it belongs to is the parent of its folder.
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QFile::decodeName(installationPrefixOf(ownProgramPath()).c_str()));
    std::unique_ptr<DeviceOnly> services;
    if (!o.device.empty()) {
        services = std::make_unique<DeviceOnly>(QString::fromStdString(o.device));
        setTargetServices(services.get());
    }
    try {
        LoadFileFactory files;
        const std::string key = o.type.empty() ? files.typeOfFile(o.file) : o.type;
        auto file = files.create(o.file, key);
        if (!file)
            throw HException("unknown load file type for " + o.file);
        std::unique_ptr<TargetInterface> target(
            MSP430TargetInterfaceFactory::instance()->createTargetInterface("MSP430Monitor", nullptr));
        auto* sim = static_cast<MSP430Monitor*>(target.get());
        sim->connectTarget();
        sim->download(file.get(), o.file.c_str(), true);
        if (!sim->verify(file.get(), o.file.c_str()))
            throw HException("verify failed");
        sim->reset(true);
        if (o.pc >= 0)
            sim->registers()->setPc(uint32_t(o.pc));
        TargetBreakpoint breakpoint;
        if (o.breakAt >= 0) {
            breakpoint.address = uint32_t(o.breakAt);
            sim->setBreakpoint(&breakpoint);
            sim->go();
            std::printf("stopped %s\n", sim->hitBreakpoint() == &breakpoint ? "at breakpoint" : "elsewhere");
        } else {
            for (long i = 0; i < (o.steps < 0 ? 1000 : o.steps); ++i)
                sim->step();
        }
        const TargetRegisterInterface* regs = sim->registers();
        for (int n = 0; n < regs->count(); ++n)
            std::printf("%s=%05x%s", msp430::registerName(unsigned(n)), regs->value(n), n % 4 == 3 ? "\n" : " ");
        std::printf("cycles=%llu\n", (unsigned long long)sim->cycleCount());
        for (const auto& [address, length] : o.dumps) {
            std::vector<uint8_t> bytes(length);
            sim->memory()->readBytes(address, length, bytes.data());
            for (uint32_t i = 0; i < length; ++i)
                std::printf("%s%02x", i % 16 == 0 ? (i ? "\n" : "") : " ", bytes[i]);
            if (length)
                std::printf("\n");
        }
        if (const char* error = sim->lastError(nullptr))
            std::printf("error=%s\n", error);
        sim->disconnectTarget();
    } catch (const HException& e) {
        std::fprintf(stderr, "simrun: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}
