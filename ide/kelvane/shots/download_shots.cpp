// The download's pictures: the differences of a failed verify, and a load file of the built example
// opened as disassembly.
#include <QApplication>
#include <QTemporaryDir>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/varnelstyle.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/targetsui/targetwindow.h"
#include "ide/targetsui/verifydiffview.h"
#include "objformat/loadfile/loadfile.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetmemory.h"
#include "testsupport/shots.h"

namespace {

// The example built and open, the simulator connected and the program downloaded; kept to the end.
struct Downloaded {
    Downloaded()
    {
        if (!qobject_cast<VarnelStyle*>(QApplication::style()))
            QApplication::setStyle(new VarnelStyle);
        std::string failure;
        ide = apptest::ideOnBuiltExample(dir.path(), [this] { return window = new MSP430KelvaneWindow; }, &failure);
        if (!ide)
            return;
        window->resize(1240, 820);
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        auto* targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
        if (!targets)
            return;
        targets->objectTree()->clear();
        sim = new MSP430Monitor;
        sim->setObjectName(QStringLiteral("MSP430 Core Simulator"));
        targets->objectTree()->addObject(sim);
        window->connectTargetInterface(sim, false);
        program = dir.path() + QStringLiteral("/counter/Debug/Counter.kvx");
        try {
            file = window->openLoadFile(program, QStringLiteral("kvx"), window->activeProjectElement());
            window->downloadProgram(sim, file, program);
        } catch (...) {
            file = nullptr;
        }
    }
    static Downloaded& instance()
    {
        static auto* d = new Downloaded;
        return *d;
    }

    QTemporaryDir dir;
    std::unique_ptr<apptest::IdeFixture> ide;
    KelvaneWindow* window = nullptr;
    MSP430Monitor* sim = nullptr;
    QString program;
    LoadFileInterface* file = nullptr;
};

}  // namespace

KV_SHOT(verifyFailedDiff, "kelvane-verify-failed-diff")
{
    Downloaded& d = Downloaded::instance();
    if (!d.file)
        return static_cast<QWidget*>(nullptr);
    // Two bytes of the program changed in the target, as the Yes of "Verify Failed" compares them.
    const uint32_t address = d.file->sections().first().front()->address();
    for (uint32_t a : {address + 2, address + 0x13})
        d.sim->memory()->writeUint8(a, uint8_t(~d.sim->memory()->readUint8(a)));
    // The dialog alone: the window shows in the next shot.
    d.window->hide();
    LoadFileSections uploaded;
    d.sim->upload(d.file, "Counter.kvx", &uploaded);
    auto* dialog = new VerifyDiffDialog(QStringLiteral("Counter.kvx"), d.file->sections(), d.sim->objectName(),
                                        uploaded, 2 * d.sim->memory()->pointerSize());
    dialog->resize(900, 420);
    return static_cast<QWidget*>(dialog);
}

KV_SHOT(loadFileDisassembly, "kelvane-loadfile-disassembly")
{
    Downloaded& d = Downloaded::instance();
    if (!d.window)
        return static_cast<QWidget*>(nullptr);
    // The File Open of a load file offers its disassembly through its kind.
    const QString hex = d.dir.path() + QStringLiteral("/counter/Debug/Counter.hex");
    if (FileType* type = d.window->fileTypeFor(hex))
        type->disassemble(hex, false);
    return static_cast<QWidget*>(d.window);
}
