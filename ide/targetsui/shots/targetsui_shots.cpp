// The target windows for ./dev shots: the Targets window with folders and a connected target, the
// clock control editor of an extended part, the Symbol Browser over the fixture program, Debug
// Locate on a stopped session, Debug Search Paths with a missing file, and a failed verify's
// differences.
#include "testsupport/shots.h"

#include <QComboBox>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "core/qt/macroexpander.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/targetsui_doubles.h"
#include "ide/targetsui/verifydiffview.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/debug_session.h"
#include "testsupport/fixture_program.h"

namespace {

// A part with extended clock control, as the TI library reports an MSP430F149-like device.
class ExtendedPart : public MSP430TargetInterface {
public:
    int clockControlLevel() const override { return 2; }
    int clockModuleCount() const override { return 8; }
    const char* clockModuleName(int j) override
    {
        static const char* const names[8] = {"Watchdog", "Timer_A", "Timer_B", "", "USART0", "USART1", "", "ADC12"};
        return names[j];
    }
};

class TargetsShot : public QMainWindow {
public:
    TargetsShot()
    {
        window = new TargetWindow(&host, this);
        host.window = window;
        setCentralWidget(window);
        auto* lab = new ObjectTreeFolder;
        lab->setObjectName(QStringLiteral("Lab Bench"));
        window->objectTree()->addObject(lab);
        auto* sim = new BoardTarget(QStringLiteral("Simulator"), 0x2BF);
        window->objectTree()->clearSelection();
        window->objectTree()->addObject(sim);
        auto* fet = new BoardTarget(QStringLiteral("USB FET"));
        window->objectTree()->addObject(fet, window->objectTree()->itemOf(lab));
        auto* spare = new BoardTarget(QStringLiteral("Spare board"));
        window->objectTree()->addObject(spare, window->objectTree()->itemOf(lab));
        window->objectTree()->itemOf(lab)->setExpanded(true);
        window->objectTree()->setCurrentItem(window->objectTree()->itemOf(fet));
        window->runConnectSelected();
    }
    FakeTargetHost host;
    TargetWindow* window;
};

using SymbolsHost = RecordingSymbolsHost;

class SymbolsShot : public QWidget {
public:
    SymbolsShot()
    {
        failure = debuggerfixture::buildFixture(QString(), dir.path());
        host.output = dir.filePath(QStringLiteral("fixture.kvx"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        symbols = new SymbolsWindow(&host, this);
        layout->addWidget(symbols);
    }
    QTemporaryDir dir;
    QString failure;
    SymbolsHost host;
    SymbolsWindow* symbols;
};

}  // namespace

KV_SHOT(targetsWindow, "targets-window-connected")
{
    auto* shot = new TargetsShot;
    shot->setWindowTitle(QStringLiteral("Targets"));
    shot->resize(320, 300);
    shot->show();
    return shot;
}

KV_SHOT(clockControl, "targets-clock-control")
{
    static ExtendedPart part;
    auto* editor = new ClockControlEditor(&part, part.generalClockControl, part.moduleClockControl, false, true, false);
    editor->show();
    return editor;
}

KV_SHOT(symbolsBySection, "symbol-browser-by-section")
{
    auto* shot = new SymbolsShot;
    shot->resize(520, 520);
    shot->show();
    shot->symbols->runAllColumns();
    shot->symbols->setGrouping(SymbolsWindow::GroupBySection);
    static_cast<QTreeWidget*>(shot->symbols->list())->expandAll();
    return shot;
}

KV_SHOT(symbolsFiltered, "symbol-browser-filtered-by-type")
{
    auto* shot = new SymbolsShot;
    shot->resize(420, 360);
    shot->show();
    shot->symbols->setGrouping(SymbolsWindow::GroupByType);
    shot->symbols->filterBox()->setEditText(QStringLiteral("*i"));
    return shot;
}

KV_SHOT(debugLocate, "debug-locate")
{
    auto* session = new sessiontest::SimulatorSession;
    if (!session->open().isEmpty())
        return nullptr;
    session->debugger->showContextAt(debuggerfixture::kMain);
    auto* dialog = new DebugLocateDialog(session->debugger.get());
    QObject::connect(dialog, &QObject::destroyed, [session] { delete session; });
    dialog->show();
    return dialog;
}

KV_SHOT(searchPaths, "debug-search-paths")
{
    const SourceFileMap map{{FilePath(QStringLiteral("/build/src/main.c")), FilePath(QStringLiteral("/home/ann/work/main.c"))},
                            {FilePath(QStringLiteral("/build/src/util.c")), FilePath()}};
    auto* dialog = new DebugSearchPathDialog({QStringLiteral("/usr/share/msp430/src")},
                                             {QStringLiteral("/home/ann/work"), QStringLiteral("/home/ann/lib")}, map);
    dialog->show();
    return dialog;
}

KV_SHOT(verifyDiff, "verify-differences")
{
    static std::vector<uint8_t> a(160), b;
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = uint8_t(i * 7);
    b = a;
    b[0x23] = 0xFF;
    b[0x71] ^= 0x10;
    static LoadFileSections left, right;
    left.clear();
    right.clear();
    left.add(std::make_unique<StandardLoadFileSection>("CODE", 0x4000, a.size(), a.data()));
    right.add(std::make_unique<StandardLoadFileSection>("CODE", 0x4000, b.size(), b.data()));
    auto* dialog = new VerifyDiffDialog(QStringLiteral("program.hex"), left, QStringLiteral("USB FET - Lab"), right, 4);
    dialog->resize(900, 320);
    dialog->show();
    return dialog;
}

KV_SHOTS_MAIN()
