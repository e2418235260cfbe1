/*
 * Implements three read-only listing views that show an address beside each line and set
 * breakpoints by address. The first lists a half-open address range that the debugger
 * disassembles, and widens it when the user scrolls past either end. The second shows a file's
 * mixed listing and wraps the file's language colouriser; the third shows a disassembly file whose
 * lines get their addresses from a map. Margin states come from the Breakpoints window and are
 * cached in the line records, so whatever changes a breakpoint or an address must clear the
 * markers. View lines count from 0, those of the debugger, the window and the map from 1.
 */
#include "ide/debugui/disassemblyview.h"

#include <QAction>
#include <QScrollBar>
#include <climits>
#include <functional>

#include "core/widgets/slotguard.h"
#include "debugger/symbolicdebugger.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnelpopupmenu.h"

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// The margin's address mode: each line shows the address the view gives for it.
constexpr int kAddressMargin = 4;

// "0x" and the address in lower-case hexadecimal: the expression of an address breakpoint.
QString addressExpression(unsigned address) { return QStringLiteral("0x") + QString::number(address, 16); }

// A line's margin state, worked out once and kept in its flag bits until the markers are cleared.
int cachedState(QCodeLine* record, const std::function<int()>& compute)
{
    // A separate flag tells a cached state from an empty record, because 0 is itself a state (a
    // code line without a breakpoint). Without a record the state is worked out at each call.
    if (record && (record->flags & VarnelCodeEdit::BreakpointCachedFlag))
        return (record->flags >> VarnelCodeEdit::BreakpointStateShift) & 7;
    const int state = compute();
    if (record)
        record->flags = (record->flags & ~VarnelCodeEdit::DebugMarkerMask) |
                        ((state & 7) << VarnelCodeEdit::BreakpointStateShift) | VarnelCodeEdit::BreakpointCachedFlag;
    return state;
}

// The state of a listing line: the breakpoint the debugger places on it, else the address
// breakpoint of its address (a disabled one is not in the debugger), else a code line (0) while a
// session runs and the line shows an address.
int listingLineState(const Path& path, int line, Mode mode, int address)
{
    BreakpointWindow* window = BreakpointWindow::instance();
    if (!window || path.isEmpty())
        return -1;
    // State 1 means that nothing was found and lets the search go on; any other answer is final. A
    // line without an address stops here, as there is no expression to look up.
    const int state = window->breakpointState(path, line + 1, mode);
    if (state != 1 || address == -1)
        return state;
    if (const int byAddress = window->expressionBreakpointState(addressExpression(unsigned(address))); byAddress != 1)
        return byAddress;
    DebugWindowHost* host = debugWindowHost();
    return host && host->isDebugging() ? 0 : 1;
}

// Setting a breakpoint on a listing line makes an address breakpoint; any other change goes to the
// breakpoint the debugger places on the line or, when it places none, to the address breakpoint.
void setListingBreakpoint(const Path& path, const QString& listingName, int line, Mode mode, int action)
{
    BreakpointWindow* window = BreakpointWindow::instance();
    if (!window)
        return;
    // Action 2 sets a breakpoint and skips this branch, so a new one is made by address even where
    // the debugger already places one on the line.
    if (action != 2 && window->findBreakpoint(path, line + 1, mode)) {
        window->setBreakpoint(path, line + 1, mode, action);
        return;
    }
    SymbolicDebuggerInterface* debugger = hostDebugger();
    const int address = debugger ? debugger->addressOfLine(mode, listingName, path.nativePath(), line + 1) : -1;
    if (address == -1)
        return;
    const QString expression = addressExpression(unsigned(address));
    if (action == 2 || window->findExpressionBreakpoint(expression))
        window->setBreakpoint(Path(), 0, expression, action);
}

int listingLineAddress(const Path& path, const QString& listingName, int line, Mode mode)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger || path.isEmpty())
        return -1;
    return debugger->addressOfLine(mode, listingName, path.nativePath(), line + 1);
}

// Read-only, with each line's address in the margin.
void makeListingView(CodeEdit* view)
{
    view->setDocumentState(Edit::Locked, true);
    view->setLineNumbering(kAddressMargin);
}

}  // namespace

// ---- DisassemblyCodeEdit

DisassemblyCodeEdit::DisassemblyCodeEdit(QWidget* parent, const QString& listingName)
    : VarnelCodeEdit(parent, "disassembly", {}, Mode::Disassembly), listingName_(listingName)
{
    makeListingView(this);
    installColouriser();
    // The scroll bar's arrow buttons, which report a click even where the bar can move no further.
    connect(vScrollBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderSingleStepAdd)
            nextLine();
        else if (action == QAbstractSlider::SliderSingleStepSub)
            prevLine();
    });
}

DisassemblyCodeEdit::~DisassemblyCodeEdit()
{
    // The colouriser is a member and is destroyed before the base class, which must not keep a
    // pointer to it.
    setParser(nullptr);
}

void DisassemblyCodeEdit::installColouriser()
{
    auto fresh = std::make_unique<DisassemblyCodeEditParser>();
    // The old colouriser is detached first and freed only by the last line, when the view already
    // uses the new one. The view's own colouriser goes in after the file name is set, because
    // setting the name can choose one.
    setParser(nullptr);
    VarnelCodeEdit::setFileName(Path(QStringLiteral("disassembly")), false);
    setSyntaxChecker(nullptr);
    setParser(fresh.get());
    colouriser_ = std::move(fresh);
}

QString DisassemblyCodeEdit::rangeText() const
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    return debugger ? debugger->rangeText(start_, end_, mode_) : QString();
}

void DisassemblyCodeEdit::locate(const Path& range, unsigned caretAddress, bool highlight, unsigned highlightAddress)
{
    installColouriser();
    // The range text is taken apart into mode, start and end, from which reload writes it again.
    // Without a debugger the old range stays and reload leaves the text alone, but the caret and
    // highlight addresses are still kept.
    if (SymbolicDebuggerInterface* debugger = hostDebugger())
        mode_ = debugger->parseRangeText(range.nativePath(), &start_, &end_);
    caretAddress_ = caretAddress;
    highlightAddress_ = highlightAddress;
    highlight_ = highlight;
    reload(true);
}

void DisassemblyCodeEdit::rebuild()
{
    if (SymbolicDebuggerInterface* debugger = hostDebugger())
        debugger->clearDisassemblyCache();
    reload(true);
}

// Answers the 1-based line of the address, or -1. It uses the debugger without a check, so a
// caller must have made sure there is one, as reload does. The end is exclusive: in a range from
// 0x4400 to 0x4500 the address 0x4500 has no line.
int DisassemblyCodeEdit::lineOfAddress(unsigned address, const QString& range)
{
    // An address outside the range has no line here; asking would make the debugger list a range
    // around it.
    if (address < start_ || address >= end_)
        return -1;
    SymbolicDebuggerInterface* debugger = hostDebugger();
    // The debugger may overwrite this text with the range it really answered from; a line number
    // counted in another listing would be wrong here.
    QString used = range;
    const int line = debugger->lineOfAddress(Mode::Disassembly, address, 0, &used);
    if (line < 0 || used == range)
        return line;
    // The debugger answered from another range it keeps: find the line in this one.
    for (int l = 0; l < lineCount(); ++l) {
        const int start = debugger->addressOfLine(Mode::Disassembly, listingName_, range, l + 1);
        if (start == int(address))
            return l + 1;
    }
    return -1;
}

void DisassemblyCodeEdit::reload(bool reposition)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    const QString range = rangeText();
    // The range text serves as the view's path. The margin and breakpoint look-ups pass it back to
    // the debugger, so it has to change together with the lines.
    setPath(Path(range));
    QStringList lines;
    debugger->sourceText(Mode::Disassembly, range, &lines);
    setLines(lines);
    if (!reposition) {
        // The marked line is the program's stop: it follows its address even when the range grew
        // in front of it, so that it never marks another instruction.
        if (highlight_)
            markHighlightLine(range);
        return;
    }
    beginTransaction();
    const int caretLine = lineOfAddress(caretAddress_, range);
    setCursorPosition({std::max(caretLine - 1, 0), 0});
    if (highlight_)
        markHighlightLine(range);
    else
        setHighlightedLine(-1);
    endTransaction();
    ensureCaretVisible();
}

void DisassemblyCodeEdit::markHighlightLine(const QString& range)
{
    const int line = lineOfAddress(highlightAddress_, range);
    // Without a line for the address, -1 takes the highlight off.
    setHighlightedLine(line > 0 ? line - 1 : -1);
}

bool DisassemblyCodeEdit::growBack()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    // The range grows only when the view already shows its first line; scrolling inside the
    // listing costs no new disassembly.
    if (!debugger || !isAtTop())
        return false;
    start_ = debugger->addressBefore(start_, kGrowStep);
    // The caret is not sent back to the located address, as the user is scrolling away from it;
    // only the highlight is placed again.
    reload(false);
    return true;
}

void DisassemblyCodeEdit::prevLine()
{
    guarded("DisassemblyCodeEdit::prevLine", [this] { growBack(); });
}

void DisassemblyCodeEdit::nextLine()
{
    guarded("DisassemblyCodeEdit::nextLine", [this] {
        SymbolicDebuggerInterface* debugger = hostDebugger();
        if (!debugger || !isAtBottom())
            return;
        // The end moves on while the start stays, so the lines already listed keep their place
        // above the new ones.
        end_ = debugger->addressAfter(end_, kGrowStep);
        reload(false);
    });
}

void DisassemblyCodeEdit::lineUp()
{
    // The range grows before the base class moves the caret, so that at the top there are new
    // lines above to move into.
    guarded("DisassemblyCodeEdit::lineUp", [this] { growBack(); });
    VarnelCodeEdit::lineUp();
}

void DisassemblyCodeEdit::pageUp()
{
    guarded("DisassemblyCodeEdit::pageUp", [this] { growBack(); });
    VarnelCodeEdit::pageUp();
}

void DisassemblyCodeEdit::changeMode(int index)
{
    guarded("DisassemblyCodeEdit::changeMode", [this, index] {
        SymbolicDebuggerInterface* debugger = hostDebugger();
        const QStringList modes = debugger ? debugger->disassemblyModes() : QStringList();
        // The modes are asked for again here and may differ from those the menu was built from, so
        // the index is checked against the present list.
        if (index < 0 || index >= modes.size())
            return;
        mode_ = modes[index];
        // The mode is part of the range text, so the listing is made anew and the caret returns to
        // the address last located.
        reload(true);
    });
}

void DisassemblyCodeEdit::addContextMenuItems(VarnelPopupMenu* menu)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    const QStringList modes = debugger ? debugger->disassemblyModes() : QStringList();
    if (modes.isEmpty())
        return;
    auto* sub = new VarnelPopupMenu(menu, "disassembly-mode-menu");
    sub->setTitle(tr("Disassembl&y Mode"));
    for (int i = 0; i < modes.size(); ++i) {
        QAction* item = sub->addAction(modes[i]);
        item->setCheckable(true);
        item->setChecked(modes[i] == mode_);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { changeMode(i); });
    }
    menu->addMenu(sub);
}

int DisassemblyCodeEdit::breakpointState(int line, QCodeLine* record)
{
    // The address is looked up inside the function that is passed on, so a line with a cached
    // state costs no call to the debugger.
    return cachedState(record, [&] { return listingLineState(path(), line, Mode::Disassembly, lineAddress(line)); });
}

void DisassemblyCodeEdit::setBreakpoint(int line, int action)
{
    guarded("DisassemblyCodeEdit::setBreakpoint", [&] {
        setListingBreakpoint(path(), listingName_, line, Mode::Disassembly, action);
        // The painted state is read from the line records; without this the margin would go on
        // showing the state from before the change.
        clearDebugMarkers();
        update();
    });
}

int DisassemblyCodeEdit::lineAddress(int line)
{
    return listingLineAddress(path(), listingName_, line, Mode::Disassembly);
}

// ---- IntermixedCodeEdit

IntermixedCodeEdit::IntermixedCodeEdit(QWidget* parent) : VarnelCodeEdit(parent, "intermixed", {}, Mode::Interleaved)
{
    makeListingView(this);
}

IntermixedCodeEdit::~IntermixedCodeEdit()
{
    setParser(nullptr);
}

void IntermixedCodeEdit::setFileName(const Path& path, bool isFile)
{
    // The order matters. The wrapper is detached and freed, then the base class picks the
    // colouriser for the new file, and parser() is read while it still answers that one. Were the
    // wrapper left in place, it could end up wrapping itself. When the file has no colouriser, the
    // wrapper gets null and leaves source lines plain.
    setParser(nullptr);
    colouriser_.reset();
    VarnelCodeEdit::setFileName(path, isFile);
    setSyntaxChecker(nullptr);
    colouriser_ = std::make_unique<IntermixedCodeEditParser>(parser());
    setParser(colouriser_.get());
}

int IntermixedCodeEdit::breakpointState(int line, QCodeLine* record)
{
    return cachedState(record, [&] { return listingLineState(path(), line, Mode::Interleaved, lineAddress(line)); });
}

void IntermixedCodeEdit::setBreakpoint(int line, int action)
{
    guarded("IntermixedCodeEdit::setBreakpoint", [&] {
        setListingBreakpoint(path(), QString(), line, Mode::Interleaved, action);
        clearDebugMarkers();
        update();
    });
}

int IntermixedCodeEdit::lineAddress(int line) { return listingLineAddress(path(), QString(), line, Mode::Interleaved); }

// ---- DisassemblyCodeEdit2

DisassemblyCodeEdit2::DisassemblyCodeEdit2(QWidget* parent, const Path& fileName)
    : VarnelCodeEdit(parent, "file-disassembly", {}, Mode::Disassembly),
      colouriser_(std::make_unique<DisassemblyCodeEditParser>())
{
    makeListingView(this);
    // The file's own name, without a colouriser chosen by its extension.
    CodeEdit::setFileName(fileName, false);
    setPath(fileName);
    setSyntaxChecker(nullptr);
    setParser(colouriser_.get());
}

DisassemblyCodeEdit2::~DisassemblyCodeEdit2()
{
    setParser(nullptr);
}

void DisassemblyCodeEdit2::setAddressMap(std::unique_ptr<AddressRangeMap> map)
{
    map_ = std::move(map);
    // The view takes over the map and sorts it before any look-up. A null map is allowed and
    // leaves every line without an address. The cached states rest on the old addresses, so they
    // are dropped as well.
    if (map_)
        map_->sort();
    clearDebugMarkers();
    update();
}

int DisassemblyCodeEdit2::lineAddress(int line)
{
    uint32_t start = 0, size = 0;
    // The map leads from address ranges to 1-based line numbers, and is searched backwards here.
    // If the range starting at 0x4400 has the value 12, index 11 answers 17408. A start above
    // INT_MAX counts as no address, since as an int it would turn negative and could be mistaken
    // for the -1 that means none.
    if (!map_ || line < 0 || !map_->rangeOfValue(uint32_t(line) + 1, start, size) || start > uint32_t(INT_MAX))
        return -1;
    return int(start);
}

void DisassemblyCodeEdit2::locateAddress(unsigned address)
{
    uint32_t line = 0;
    // The opposite way: the value 12 goes to index 11. A value of 0 names no line and is passed
    // over.
    if (map_ && map_->valueAt(address, line) && line >= 1)
        gotoPosition(0, int(line) - 1);
}

int DisassemblyCodeEdit2::lineBreakpointState(int line)
{
    // The address comes from the map and not from the debugger, so the markers also work without a
    // session. A line with an address but no breakpoint is 1 here, even while debugging.
    const int address = lineAddress(line);
    if (address == -1)
        return -1;
    BreakpointWindow* window = BreakpointWindow::instance();
    return window ? window->expressionBreakpointState(addressExpression(unsigned(address))) : 1;
}

int DisassemblyCodeEdit2::breakpointState(int line, QCodeLine* record)
{
    return cachedState(record, [&] { return lineBreakpointState(line); });
}

void DisassemblyCodeEdit2::setBreakpoint(int line, int action)
{
    guarded("DisassemblyCodeEdit2::setBreakpoint", [&] {
        const int address = lineAddress(line);
        BreakpointWindow* window = BreakpointWindow::instance();
        if (address == -1 || !window)
            return;
        // The breakpoint is recorded under its address alone, with neither this file nor the line,
        // so it also shows in the other listings at that address.
        window->setBreakpoint(Path(), 0, addressExpression(unsigned(address)), action);
        clearDebugMarkers();
        update();
    });
}
