// The target windows for ./dev shots: the three EEM windows with triggers and stored entries, the
// Targets window with folders and a connected target, the clock control editor of an extended
// part, the Symbol Browser over the fixture program, Debug Locate on a stopped session, Debug
// Search Paths with a missing file, and a failed verify's differences.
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
#include "ide/targetsui/eemwindows.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindow.h"
#include "testsupport/targetsui_doubles.h"
#include "ide/targetsui/verifydiffview.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/fixture_program.h"

namespace {

// A part with extended clock control, as the TI library reports an MSP430F149-like device.
class ExtendedPart : public MSP430TargetInterface {
public:
    int clockControlLevel() const override { return 2; }
    int clockModuleCount() const override { return 8; }
    // The name table has one entry for each of the 8 modules that clockModuleCount reports, so j
    // must stay in 0 to 7. Entries 3 and 6 are empty strings, which gives the editor modules
    // without a name among the named ones. Changing the count means changing the table with it.
    const char* clockModuleName(int j) override
    {
        static const char* const names[8] = {"Watchdog", "Timer_A", "Timer_B", "", "USART0", "USART1", "", "ADC12"};
        return names[j];
    }
};

// The host double gets its pointer back to the window before any target is added. The folder goes
// in first because the two boards placed under it are found through its tree item.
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
        // runConnectSelected takes no target, so the board to connect has to be made the current
        // item first.
        window->objectTree()->setCurrentItem(window->objectTree()->itemOf(fet));
        window->runConnectSelected();
    }
    FakeTargetHost host;
    TargetWindow* window;
};

using SymbolsHost = RecordingSymbolsHost;

// The fixture is built into the temporary directory and its path handed to the host before the
// window exists, so the first fill can already find the file. The directory is a member because
// QTemporaryDir deletes its contents when destroyed, and later refills read the file again.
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

// A part whose EEM holds two breakpoints' triggers, a data watch on a byte of RAM and five stored
// fetches of a loop, reached through the main window's double.
EemBoard& eemBoard()
{
    // Host and board are static, so their addresses stay valid after the call and all the EEM
    // shots in one run share them. The made flag keeps a second call from filling the board again.
    static debuguitest::DebugHostDouble host;
    static EemBoard board;
    static bool made = false;
    if (!made) {
        made = true;
        host.connectedTarget = &board;
        board.triggers = 8;
        const int values[3][4] = {{0x401A, 0x0000, 0x0000, 0x0001}, {0x400A, 0x0000, 0x0000, 0x0002},
                                  {0x024A, 0x006C, 0xFF00, 0x0004}};
        // Each trigger takes eight bytes of register space, as four words two bytes apart. For the
        // third trigger, n = 2 and w = 1 give 8 * 2 + 2 * 1 = 0x12, which receives 0x006C.
        for (int n = 0; n < 3; ++n)
            for (int w = 0; w < 4; ++w)
                board.regs[8 * n + 2 * w] = values[n][w];
        board.regs[0x80] = 0x0003;
        board.regs[0x82] = 0x000D;
        board.regs[0x88] = 0x002E;
        board.regs[0x8A] = 0x60D7;
        board.regs[0x98] = 0x0004;
        board.regs[0x9E] = 0x0001;
        board.views[0x9F] = 0x0101;
        // 5 << 10 is 0x1400. The 5 agrees with the number of slots filled by the loop below, so
        // change the two together.
        board.views[0x9B] = 5 << 10;
        for (int k = 0; k < 5; ++k) {
            board.slots[k][0] = 0x4038;
            board.slots[k][1] = 0x5392;
            // Slots 0 to 3 get 0x05 here, and the last one gets 0x85 because k == 4 adds the top
            // bit.
            board.slots[k][2] = 0x01 | 0x04 | (k == 4 ? 0x80 : 0);
        }
    }
    return board;
}

template <class Window>
Window* eemShot(int width, int height)
{
    // Called for its side effect: the host double and the filled board must exist before the
    // window is made, as the window gets no board through its constructor.
    eemBoard();
    auto* window = new Window(nullptr);
    window->resize(width, height);
    window->show();
    window->update();
    return window;
}

}  // namespace

KV_SHOT(eemRegisters, "eem-registers")
{
    return eemShot<EEMWindow>(280, 500);
}

KV_SHOT(eemStateStorage, "eem-state-storage")
{
    return eemShot<EEMStateStorageWindow>(800, 140);
}

KV_SHOT(eemTriggers, "eem-triggers")
{
    auto* window = eemShot<EEMTriggersWindow>(440, 170);
    // Rows count from 0, so this makes the third one current. It needs the rows that eemShot has
    // already caused to be listed.
    window->list()->setCurrentItem(window->list()->topLevelItem(2));
    return window;
}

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
    // The editor receives the address of the part and two of its fields, and stays open after this
    // function returns, so the part must be static.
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
    // Both calls refill the visible tree, and a refill creates new, collapsed section rows. That
    // is why expandAll comes last; done earlier, its effect would be lost.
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
    // Setting the text emits editTextChanged, which refills the list, so no separate refresh is
    // needed. As a wildcard pattern, "*i" matches names that end in a lower-case i.
    shot->symbols->filterBox()->setEditText(QStringLiteral("*i"));
    return shot;
}

KV_SHOT(debugLocate, "debug-locate")
{
    auto* session = new sessiontest::SimulatorSession;
    // open() returns an error text, and an empty one means success. Without a running session
    // there is nothing to show, hence the null result.
    if (!session->open().isEmpty())
        return nullptr;
    session->debugger->showContextAt(debuggerfixture::kMain);
    auto* dialog = new DebugLocateDialog(session->debugger.get());
    // The dialog works on the debugger inside the session, so the session has to outlive it.
    // destroyed is emitted from the QObject destructor, after the dialog's own destructor has
    // finished, which makes it the right moment to delete the session.
    QObject::connect(dialog, &QObject::destroyed, [session] { delete session; });
    dialog->show();
    return dialog;
}

KV_SHOT(searchPaths, "debug-search-paths")
{
    // The empty second path of util.c is what stands for a source file that was not found.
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
    // The bytes wrap at 256: i = 37 gives 259, stored as 3.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = uint8_t(i * 7);
    b = a;
    // Two bytes are changed. Offset 0x23 goes from 0xF5 to 0xFF, and offset 0x71 from 0x17 to
    // 0x07, so with the base of 0x4000 the differences lie at 0x4023 and 0x4071.
    b[0x23] = 0xFF;
    b[0x71] ^= 0x10;
    static LoadFileSections left, right;
    // The section lists are static and outlive the call, so they are emptied first; otherwise a
    // second run would add another CODE section to each.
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
