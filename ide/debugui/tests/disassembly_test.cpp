// The disassembly, mixed and file disassembly views: their colourisers alone, then the views on
// real sessions of the fixture program in the simulator (listings, the range growing at its ends,
// breakpoints set on listing lines and the program stopping there, the margin's states), with a
// debugger subclass for the disassembly modes the MSP430 debugger lacks.
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "ide/debugui/disassemblyview.h"
#include "core/settings/environment_settings.h"
#include "ide/editors/base/colorscheme.h"
#include "ide/editors/text/colouriserregistry.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "objformat/services/source_locator.h"
#include "objformat/services/source_text_cache.h"
#include "testsupport/debugui_windows.h"

using debuguitest::Windows;

namespace {

// Marks a machine-code line when it stands in the first column of a listing. The tests here use it
// to tell code from source lines and labels.
constexpr char16_t kCode = 0xA0;

// What a colouriser makes of one line: its units up to and without the closing 0.
std::vector<ushort> colour(CodeEditParser& parser, const QString* line)
{
    // The buffer holds one unit more than the parser asks for at this length, and starts out as
    // 0xEEEE so that a unit the parser skipped shows up in a comparison. A null line is sized as
    // length 0.
    std::vector<ushort> out(size_t(parser.maxOutput(line ? line->size() : 0)) + 1, 0xEEEE);
    const ushort* in = line ? scanInput(*line) : nullptr;
    // The returned pointer is one past the closing 0. For three units and the 0, end - out.data()
    // is 4, end[-1] is the 0 and the result is cut to 3.
    const ushort* end = parser.parseLine(in, out.data());
    EXPECT_EQ(end[-1], 0);
    out.resize(size_t(end - out.data()) - 1);
    return out;
}

// Builds the output expected from a colouriser: the colour units in head, such as 0xFFFE followed
// by a class number, then the text's own UTF-16 units. An empty head stands for a line left plain.
std::vector<ushort> units(std::initializer_list<ushort> head, const QString& text)
{
    std::vector<ushort> out(head);
    for (QChar c : text)
        out.push_back(c.unicode());
    return out;
}

// The registry is shared by the whole test process, so the standard colourisers go in only while
// it is empty. Tests can therefore call this in any order and more than once.
void registerColourisers()
{
    if (colouriserRegistry().colouriserNames().isEmpty())
        registerStandardColourisers(colouriserRegistry());
}

// The same lines go through the plain disassembly parser and through the mixed one without a
// language, which has to behave just like it, even on text that looks like a comment.
TEST(DisassemblyColourisers, CodeLinesAreClass4AndOthersPlain)
{
    const QString code = QString(QChar(kCode)) + QStringLiteral("\tMOV.W #0x1234, R5");
    const QString source = QStringLiteral(" MOV #0x1234, R5  ; /* not a comment */");
    // The marker in the second column: it counts only as a line's first character, so this line
    // stays plain.
    const QString later = QStringLiteral("x") + QChar(kCode);
    DisassemblyCodeEditParser disassembly;
    IntermixedCodeEditParser plain(nullptr);
    for (CodeEditParser* p : std::initializer_list<CodeEditParser*>{&disassembly, &plain}) {
        // A null line yields nothing but the closing 0, which colour() has already cut off.
        EXPECT_TRUE(colour(*p, nullptr).empty());
        EXPECT_EQ(colour(*p, &code), units({0xFFFE, 4}, code));
        EXPECT_EQ(colour(*p, &source), units({}, source));
        EXPECT_EQ(colour(*p, &later), units({}, later));
        EXPECT_EQ(p->delimiters(), CodeEditStandardParser().delimiters());
    }
}

// Parses a comment that opens on one source line and closes on a later one, with a code line in
// between. The code line must neither take the comment's colour nor end the comment.
TEST(DisassemblyColourisers, TheMixedViewsLanguageKeepsItsStateAcrossCodeLines)
{
    registerColourisers();
    CodeEditParser* c = colouriserRegistry().colouriserForExtension(QStringLiteral("c"));
    ASSERT_NE(c, nullptr);
    IntermixedCodeEditParser mixed(c);
    const QString open = QStringLiteral("int a; /* opened");
    const QString code = QString(QChar(kCode)) + QStringLiteral("\tMOV.W R5, R6");
    const QString closed = QStringLiteral("closed */ int b;");
    // The state carries from one parsed line to the next, so it has to be 0 before the first line.
    // Otherwise that line could start inside a construct left open earlier.
    mixed.setState(0);
    const std::vector<ushort> first = colour(mixed, &open);
    const int inComment = mixed.state();
    EXPECT_NE(inComment, 0);
    // The code line is coloured as class 4 although a comment is open, and the state after it is
    // the one from before it, so the next source line goes on inside the comment.
    EXPECT_EQ(colour(mixed, &code), units({0xFFFE, 4}, code));
    EXPECT_EQ(mixed.state(), inComment);
    const std::vector<ushort> third = colour(mixed, &closed);
    ASSERT_GE(third.size(), 2u);
    EXPECT_EQ(third[0], 0xFFFE);
    EXPECT_EQ(third[1], 2);  // the comment goes on
    EXPECT_EQ(mixed.state(), 0);
    // The language's own colouring, unchanged.
    c->setState(0);
    // The language's own parser, started from the same state 0, must give exactly what the wrapper
    // gave for the first line.
    EXPECT_EQ(colour(*c, &open), first);
}

// The MSP430 debugger knows no disassembly modes: this one names two.
class ModesDebugger : public MSP430Debugger {
public:
    // The order matters: the mode menu stores each name's position, so 0 is Normal and 1 is
    // Extended in changeMode().
    QStringList disassemblyModes() override { return {QStringLiteral("Normal"), QStringLiteral("Extended")}; }
};

// Puts one disassembly view into the main window of the session the base class builds, and looks
// up the two program addresses that the tests build their ranges from.
class Disassembly : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // A fatal failure in the base SetUp() returns from that function only. Without this check
        // the lines below would go on with a session that may not have been set up.
        if (HasFatalFailure())
            return;
        registerColourisers();
        // The listings show the program's source lines, read from where it was built.
        sources.directories = {session->directoryPath()};
        // The global locator keeps a pointer to this fixture's member, which is why TearDown() has
        // to take it away again.
        setSourceFileLocator(&sources);
        clearOpenFiles();
        view = new DisassemblyCodeEdit(main->centralWidget());
        main->centralWidget()->layout()->addWidget(view);
        view->setMinimumHeight(240);
        main->resize(700, 1400);
        view->show();
        // Lets the layout and the show take effect, since the tests click at scroll bar positions
        // and count visible lines.
        QApplication::processEvents();
        called = session->symbol(QStringLiteral("main"));
        start = session->symbol(QStringLiteral("start"));
    }
    void TearDown() override
    {
        // The base goes first, while the locator is still in place for anything its windows ask
        // for. The pointer is dropped afterwards, before the member it points to is destroyed with
        // the fixture.
        Windows::TearDown();
        setSourceFileLocator(nullptr);
        clearOpenFiles();
    }
    // The debugger itself writes the range text, so the tests name a range in the same form the
    // view compares and displays.
    QString range(unsigned low, unsigned high) { return debugger->rangeText(low, high); }
    // The line (from 0) that shows the address, -1 when none does.
    int lineOf(unsigned address)
    {
        // The first match wins. Lines without an address answer -1, so source lines and labels are
        // passed over.
        for (int l = 0; l < view->lineCount(); ++l)
            if (view->lineAddress(l) == int(address))
                return l;
        return -1;
    }
    // A view can have a scroll bar for each direction, so the orientation picks the one whose
    // arrows grow the range. Null when there is no vertical one.
    QScrollBar* bar()
    {
        for (QScrollBar* b : view->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical)
                return b;
        return nullptr;
    }
    // Looks for a submenu by its exact text. The ampersand marks the access key and is part of the
    // text that is compared.
    static bool hasModeMenu(VarnelPopupMenu* menu)
    {
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == QStringLiteral("Disassembl&y Mode"))
                return true;
        return false;
    }

    SearchPathSourceLocator sources;
    // Its Qt parent, the central widget, owns it, so the fixture does not delete it.
    DisassemblyCodeEdit* view = nullptr;
    unsigned called = 0, start = 0;
};

// Locates three ranges in one view: with a mark, without one, and with one that overlaps the range
// before it. In between, the source-line setting is switched off and on.
TEST_F(Disassembly, LocateListsTheRangeWithTheCaretAndMarkOnTheAddress)
{
    // An address of 0 counts as a symbol that was not found; every range below would be
    // meaningless then.
    ASSERT_TRUE(called && start);
    EXPECT_EQ(view->fileName().nativePath(), QStringLiteral("disassembly"));
    view->locate(Path(range(start, start + 0x100)), called, true, called);
    // Spelled out once by hand: both bounds in lower-case hexadecimal without padding, joined by a
    // dash. No mode follows, so mode() is null.
    EXPECT_EQ(view->rangeText(), QStringLiteral("0x%1-0x%2").arg(start, 0, 16).arg(start + 0x100, 0, 16));
    EXPECT_TRUE(view->mode().isNull());
    EXPECT_EQ(view->path().nativePath(), view->rangeText());
    EXPECT_EQ(view->fileName().nativePath(), QStringLiteral("disassembly"));
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->lineNumbering(), 4);
    QStringList lines;
    // Asks the debugger for the same range directly, so the view's line count is compared with an
    // independent listing.
    debugger->sourceText(SymbolicDebuggerInterface::Disassembly, view->rangeText(), &lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(view->lineCount(), lines.size());
    const int line = lineOf(called);
    ASSERT_GE(line, 0);
    EXPECT_EQ(view->caretPosition(), (QCodeBufferPosition{line, 0}));
    EXPECT_EQ(view->highlightedLine(), line);
    EXPECT_EQ(view->lineText(line).at(0), QChar(kCode));

    // Without the mark, and with a caret address outside the range: the first line, no mark.
    view->locate(Path(range(start, start + 0x40)), start + 0x400, false, called);
    EXPECT_EQ(view->caretPosition(), (QCodeBufferPosition{0, 0}));
    EXPECT_EQ(view->highlightedLine(), -1);
    // Source lines go once the setting is off, but only when the range is disassembled afresh.
    auto sourceLines = [this] {
        int n = 0;
        // Counts the lines that start neither with the code marker nor with the '<' of a label,
        // which leaves the source lines. Each bool adds 0 or 1.
        for (int l = 0; l < view->lineCount(); ++l)
            n += !view->lineText(l).startsWith(QChar(kCode)) && !view->lineText(l).startsWith(QLatin1Char('<'));
        return n;
    };
    ASSERT_GT(sourceLines(), 0);
    EnvironmentSettings::instance()->debuggerDisassemblyShowSource()->setValueText(QStringLiteral("No"));
    // After a reload the old listing, with its source lines, is still there. The rebuild below is
    // what asks for a new disassembly and picks up the setting.
    view->reload(true);
    EXPECT_GT(sourceLines(), 0);
    view->rebuild();
    EXPECT_EQ(sourceLines(), 0);
    EXPECT_EQ(view->rangeText(), range(start, start + 0x40));
    // Back to Yes and rebuilt, so that the last part again works on a listing with source lines.
    EnvironmentSettings::instance()->debuggerDisassemblyShowSource()->setValueText(QStringLiteral("Yes"));
    view->rebuild();

    // A kept range that overlaps this one and holds the address too: the caret goes to the line
    // of this one.
    view->locate(Path(range(start + 8, start + 0x100)), called, true, called);
    // Compared by address and not by line number, because the same instruction can sit on
    // different lines in the two listings.
    EXPECT_EQ(view->lineAddress(view->caretPosition().line), int(called));
    EXPECT_EQ(view->highlightedLine(), view->caretPosition().line);
}

// Gives the disassembly style a background no other style is expected to use, draws the view into
// an image and looks for that colour line by line.
TEST_F(Disassembly, CodeLinesAreDrawnInStyle4)
{
    view->locate(Path(range(start, start + 0x40)), start, false, 0);
    CodeEditColorScheme scheme = CodeEdit::colorScheme();
    const QColor marked(0x20, 0xC0, 0x40);
    scheme.styles[CodeEditColorScheme::Disassembly].background = marked;
    CodeEdit::setColorScheme(scheme);
    view->setFocus();
    QApplication::processEvents();
    const QImage shot = view->grab().toImage();
    int code = 0, other = 0;
    // Only lines that exist and are in view have pixels to look at, hence the smaller of the two
    // counts.
    for (int l = 0; l < std::min(view->lineCount(), view->visibleLines()); ++l) {
        const int y = view->contentsRect().top() + l * view->lineHeight() + view->lineHeight() / 2;
        int hits = 0;
        // Starts right of the margin and stops short of the right edge, so that only the text area
        // is counted.
        for (int x = view->textLeft(); x < shot.width() - 20; ++x)
            hits += shot.pixelColor(x, y) == marked;
        const bool isCode = view->lineText(l).startsWith(QChar(kCode));
        (isCode ? code : other)++;
        // The letters cover part of the background, so a code line needs more than five
        // characters' width of marked pixels and not a full row. Other lines must show none at
        // all.
        if (isCode)
            EXPECT_GT(hits, 5 * view->charWidth()) << "line " << l << " " << view->lineText(l).toStdString();
        else
            EXPECT_EQ(hits, 0) << "line " << l << " " << view->lineText(l).toStdString();
    }
    // Both kinds have to occur, or the loop would have proved nothing about one of them.
    EXPECT_GT(code, 0);
    EXPECT_GT(other, 0);  // the source lines and labels between them
}

// Grows a range through the arrows of the scroll bar and through the keys. Each step adds up to
// 0x100 bytes at one end and leaves the other end alone.
TEST_F(Disassembly, TheUpArrowAndTheKeysGrowTheRange256BytesBack)
{
    struct Case {
        unsigned low, high;
        unsigned grown;
    };
    // Near the start of its memory range the range stops there.
    const unsigned first = debugger->addressBefore(start, 0x100000);
    ASSERT_LT(first, start);
    // The first range goes from start + 0x200 back to start + 0x100. The second would go to first
    // - 0x80, so it stops at first and gains 0x80 bytes only.
    const Case cases[] = {{start + 0x200, start + 0x280, start + 0x100}, {first + 0x80, first + 0x100, first}};
    for (const Case& c : cases) {
        // The stop's mark stays on its instruction as lines come in front of it.
        const unsigned marked = c.low;
        view->locate(Path(range(c.low, c.high)), c.low, true, marked);
        ASSERT_EQ(view->lineAddress(view->highlightedLine()), int(marked));
        const int before = view->lineCount();
        QScrollBar* b = bar();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        // Three pixels below the top edge is inside the up arrow. The range starts at the top
        // line, so the click has no line left to scroll to and grows the range instead.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, 3));
        EXPECT_EQ(view->rangeStart(), c.grown);
        EXPECT_EQ(view->rangeEnd(), c.high);
        EXPECT_EQ(view->rangeText(), range(c.grown, c.high));
        EXPECT_EQ(view->path().nativePath(), view->rangeText());
        EXPECT_GT(view->lineCount(), before);
        EXPECT_EQ(view->lineAddress(view->highlightedLine()), int(marked));
    }
    // Up and Page Up on the top line grow it too.
    view->locate(Path(range(start + 0x400, start + 0x420)), start + 0x400, false, 0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->rangeStart(), start + 0x300);
    // The lines added in front can leave the view further down the listing; Page Up grows the
    // range only from the top line.
    view->setTopLine(0);
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(view->rangeStart(), start + 0x200);
    // Down does not; the down arrow does once the last line is in view.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->rangeEnd(), start + 0x420);
    view->locate(Path(range(start, start + 0x100)), start, false, 0);
    QScrollBar* b = bar();
    // The last line is still out of view here, so the down arrow just scrolls and the end stays at
    // start + 0x100.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() - 3));
    EXPECT_EQ(view->rangeEnd(), start + 0x100);
    // The line asked for is past the end; the check that follows makes sure the view really
    // stopped at the bottom. The next click then moves the end from start + 0x100 to start +
    // 0x200.
    view->setTopLine(view->lineCount());
    ASSERT_TRUE(view->isAtBottom());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() - 3));
    EXPECT_EQ(view->rangeStart(), start);
    EXPECT_EQ(view->rangeEnd(), start + 0x200);
}

// The caret address far into the range scrolls the view down. Moving up one line from there has
// lines left to show, so the start must stay where it is.
TEST_F(Disassembly, ARangeScrolledAwayFromTheTopDoesNotGrow)
{
    view->locate(Path(range(start, start + 0x400)), start + 0x300, false, 0);
    ASSERT_GT(view->topLine(), 0);
    view->prevLine();
    EXPECT_EQ(view->rangeStart(), start);
}

// Follows one breakpoint through set, hit, disabled, enabled and removed, comparing the breakpoint
// list with what the view's margin reports at each stage.
TEST_F(Disassembly, ABreakpointSetOnALineStopsThereAndClearingItPassesTheLine)
{
    host.startSession();
    view->locate(Path(range(start, start + 0x40)), called, false, 0);
    const int line = view->caretPosition().line;
    ASSERT_EQ(view->lineAddress(line), int(called));
    view->toggleBreakpoint();
    // A breakpoint set from a listing is kept under its address written as a hexadecimal
    // expression, and is looked up by that text.
    const QString expression = QStringLiteral("0x%1").arg(called, 0, 16);
    ASSERT_NE(breakpoints->findExpressionBreakpoint(expression), nullptr);
    // State 2 is an enabled breakpoint and 3 a disabled one.
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(expression)->state(), 2);
    ASSERT_TRUE(runFrom("start"));
    EXPECT_EQ(debugger->frameAt(0)->registers->pc(), called);
    EXPECT_EQ(view->breakpointState(line, nullptr), 2);
    // The line above carries no breakpoint. The margin reports 0 for such a line with an address
    // and 1 for one without an address, so the expected value depends on what the listing has
    // there.
    EXPECT_EQ(view->breakpointState(line - 1, nullptr), view->lineAddress(line - 1) == -1 ? 1 : 0);

    view->toggleBreakpointEnable();
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(expression)->state(), 3);
    EXPECT_EQ(view->breakpointState(line, nullptr), 3);
    view->toggleBreakpointEnable();
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(expression)->state(), 2);
    // A disabled one is out of the debugger: it shows, and goes, by its address.
    view->setBreakpoint(line, 3);
    // Toggling a disabled breakpoint removes it and does not enable it; the next toggle then
    // creates a new one.
    view->toggleBreakpoint();
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(expression), nullptr);
    view->toggleBreakpoint();
    ASSERT_NE(breakpoints->findExpressionBreakpoint(expression), nullptr);

    view->toggleBreakpoint();
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(expression), nullptr);
    EXPECT_EQ(view->breakpointState(line, nullptr), 0);

    // A line without an address sets nothing.
    int label = 0;
    // Finds the first label or source line. The bound check keeps the loop from running off the
    // end, and the assertion after it makes sure such a line was found.
    while (label < view->lineCount() && view->lineAddress(label) != -1)
        ++label;
    ASSERT_LT(label, view->lineCount());
    const int rows = breakpoints->breakpoints().size();
    view->setBreakpoint(label, 2);
    EXPECT_EQ(breakpoints->breakpoints().size(), rows);
}

// Without modes the context menu has no mode entry. With two modes the submenu shows the current
// one checked and switches the listing.
TEST_F(Disassembly, TheModeMenuFollowsTheDebuggersModes)
{
    view->locate(Path(range(start, start + 0x40)), start, false, 0);
    EXPECT_TRUE(debugger->disassemblyModes().isEmpty());
    // The caller owns the menu that makeContextMenu() returns, so it goes into a unique_ptr here
    // and is replaced with reset() below.
    std::unique_ptr<VarnelPopupMenu> menu(view->makeContextMenu());
    EXPECT_FALSE(hasModeMenu(menu.get()));

    ModesDebugger modes;
    // The host now points to a local object; the last line of the test puts the session's debugger
    // back before that object is destroyed.
    host.debuggerObject = &modes;
    // A mode is named after the range, separated by a space, and comes back through mode().
    view->locate(Path(range(start, start + 0x40) + QStringLiteral(" Normal")), start, false, 0);
    EXPECT_EQ(view->mode(), QStringLiteral("Normal"));
    menu.reset(view->makeContextMenu());
    QMenu* sub = nullptr;
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == QStringLiteral("Disassembl&y Mode"))
            sub = a->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_TRUE(sub->actions()[0]->isChecked());
    EXPECT_FALSE(sub->actions()[1]->isChecked());
    EXPECT_EQ(sub->actions()[1]->data().toInt(), 1);
    sub->actions()[1]->trigger();
    EXPECT_EQ(view->mode(), QStringLiteral("Extended"));
    EXPECT_EQ(view->rangeText(), range(start, start + 0x40) + QStringLiteral(" Extended"));
    EXPECT_EQ(view->path().nativePath(), view->rangeText());
    // Two modes have the positions 0 and 1, so 2 is one past the last and must leave the mode as
    // it was.
    view->changeMode(2);  // no such mode
    EXPECT_EQ(view->mode(), QStringLiteral("Extended"));
    host.debuggerObject = debugger;
}

// Fills the mixed view from the debugger's interleaved text of one source file, then sets and
// clears a breakpoint on its first code line with an address.
TEST_F(Disassembly, TheMixedViewColoursItsSourceAndSetsBreakpointsOnCode)
{
    auto* mixed = new IntermixedCodeEdit(main->centralWidget());
    main->centralWidget()->layout()->addWidget(mixed);
    const QString file = loops();
    QStringList lines;
    ASSERT_TRUE(debugger->sourceText(SymbolicDebuggerInterface::Interleaved, file, &lines));
    mixed->setFileName(Path(file), true);
    mixed->setLines(lines);
    auto* wrapper = dynamic_cast<IntermixedCodeEditParser*>(mixed->parser());
    ASSERT_NE(wrapper, nullptr);
    // The wrapper must hold the registry's own parser for the source file's extension, as it is
    // that parser which colours the source lines between the code.
    EXPECT_EQ(wrapper->language(), colouriserRegistry().colouriserForExtension(QStringLiteral("s43")));
    EXPECT_EQ(mixed->path().nativePath(), file);
    EXPECT_TRUE(mixed->isReadOnly());

    int code = -1;
    // Stops at the first line that has both the marker and an address, because code turns from -1
    // to a line number.
    for (int l = 0; l < mixed->lineCount() && code < 0; ++l)
        if (mixed->lineText(l).startsWith(QChar(kCode)) && mixed->lineAddress(l) != -1)
            code = l;
    ASSERT_GE(code, 0);
    const unsigned address = unsigned(mixed->lineAddress(code));
    host.startSession();
    mixed->setBreakpoint(code, 2);
    const QString expression = QStringLiteral("0x%1").arg(address, 0, 16);
    ASSERT_NE(breakpoints->findExpressionBreakpoint(expression), nullptr);
    EXPECT_EQ(mixed->breakpointState(code, nullptr), 2);
    // Setting state 1 removes the breakpoint, just as state 2 sets it.
    mixed->setBreakpoint(code, 1);
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(expression), nullptr);
}

// A file's disassembly whose subclass gives three lines, two of them at addresses.
class FileDisassembly : public DisassemblyCodeEdit2 {
public:
    explicit FileDisassembly(QWidget* parent) : DisassemblyCodeEdit2(parent, Path(QStringLiteral("/tmp/program.hex")))
    {
        setLines({QStringLiteral("<start>"), QString(QChar(kCode)) + QStringLiteral("\tMOV #0x0a00, SP"),
                  QString(QChar(kCode)) + QStringLiteral("\tNOP")});
    }
    void fill()
    {
        auto map = std::make_unique<AddressRangeMap>();
        map->add(3, 0x4004, 2);
        map->add(2, 0x4000, 4);
        setAddressMap(std::move(map));
    }
};

// Tries the same calls before and after the map is set: first they do nothing, then they move the
// caret and set breakpoints.
TEST_F(Disassembly, AFileDisassemblyMapsLinesAndAddressesWhenItHasAMap)
{
    FileDisassembly file(main->centralWidget());
    EXPECT_EQ(file.fileName().nativePath(), QStringLiteral("/tmp/program.hex"));
    EXPECT_EQ(file.path().nativePath(), QStringLiteral("/tmp/program.hex"));
    EXPECT_NE(dynamic_cast<DisassemblyCodeEditParser*>(file.parser()), nullptr);
    EXPECT_TRUE(file.isReadOnly());
    // No map yet: no addresses, and requests are ignored.
    EXPECT_EQ(file.lineAddress(1), -1);
    file.locateAddress(0x4004);
    EXPECT_EQ(file.caretPosition().line, 0);
    const int rows = breakpoints->breakpoints().size();
    file.setBreakpoint(1, 2);
    EXPECT_EQ(breakpoints->breakpoints().size(), rows);

    file.fill();
    const int expected[] = {-1, 0x4000, 0x4004, -1};
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(file.lineAddress(l), expected[l]) << l;
    // Here -1 means a line without an address and 1 a line with an address but no breakpoint.
    EXPECT_EQ(file.lineBreakpointState(0), -1);
    EXPECT_EQ(file.lineBreakpointState(2), 1);
    // 0x4005 is the second byte of the instruction at 0x4004, so the caret goes to that
    // instruction's line.
    file.locateAddress(0x4005);
    EXPECT_EQ(file.caretPosition(), (QCodeBufferPosition{2, 0}));
    file.locateAddress(0x4100);
    EXPECT_EQ(file.caretPosition().line, 2);
    file.setBreakpoint(2, 2);
    ASSERT_NE(breakpoints->findExpressionBreakpoint(QStringLiteral("0x4004")), nullptr);
    EXPECT_EQ(file.lineBreakpointState(2), 2);
    file.setBreakpoint(2, 3);
    EXPECT_EQ(file.lineBreakpointState(2), 3);
    EXPECT_EQ(file.breakpointState(2, nullptr), 3);
    file.setBreakpoint(2, 1);
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(QStringLiteral("0x4004")), nullptr);
}

}  // namespace
