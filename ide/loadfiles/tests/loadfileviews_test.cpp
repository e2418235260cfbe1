// The load-file disassembly and KVAX listing views on the example program as the tool chain builds
// it, turned by srec_cat into the other load-file formats and checked against mspdebug's simulator;
// and the disassembly of raw bytes at the edges of its data.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <tuple>
#include <vector>

#include "debugger/msp430debugger.h"
#include "ide/loadfiles/kvaxbytedisassembler.h"
#include "ide/loadfiles/loadfileviews.h"
#include "ide/loadfiles/testsupport/counterloadfiles.h"
#include "testsupport/childprocess.h"
#include "testsupport/guitest.h"

namespace {

// Repeats the mark that kvaxbytedisassembler.cpp keeps in its own unnamed namespace; the two must
// change together.
constexpr QChar kCodeMark(0xA0);

// Address, length and text of each line of a view that shows bytes.
using Row = std::tuple<uint32_t, uint32_t, QString>;

// Asks the view's own map, not the record's, so the rows also prove that the map reached the view.
// Map values count lines from 1, hence i + 1, and a line without a range, such as a heading, gives
// no row.
std::vector<Row> rowsOf(DisassemblyCodeEdit2& view, const DisassemblyLines& lines)
{
    std::vector<Row> rows;
    for (int i = 0; i < lines.lines.size(); ++i) {
        uint32_t start = 0, size = 0;
        if (view.addressMap() && view.addressMap()->rangeOfValue(uint32_t(i + 1), start, size))
            rows.emplace_back(start, size, lines.lines[i]);
    }
    return rows;
}

// The main window as the views meet it: records what it was asked.
class Host : public LoadFileViewHost {
public:
    QWidget* viewParent() override { return &parent; }
    CodeEdit* codeEditorShowing(const Path& path) override
    {
        // The search goes in the order of opening and compares paths only, not the kind of view.
        for (CodeEdit* e : documents)
            if (e->fileName() == path)
                return e;
        return nullptr;
    }
    void focusEditor(CodeEdit* editor) override { focused.push_back(editor); }
    void addToWorkspace(CodeEdit* view) override { documents.push_back(view); }
    ByteDisassembler& byteDisassembler() override { return disassembler; }

    QWidget parent;
    KVAXByteDisassembler disassembler;
    std::vector<CodeEdit*> documents;
    std::vector<CodeEdit*> focused;
};

class LoadFileViews : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // example files being there.
    void SetUp() override { ASSERT_EQ(CounterLoadFiles::instance().error, "") << CounterLoadFiles::instance().error; }
    QString file(const QString& name) const { return CounterLoadFiles::instance().file(name); }
    // The text of the warning box an action shows, closed with OK; empty when none shows.
    template <class Action>
    QString boxOf(Action action)
    {
        QString said;
        // The watch must be set before the action runs, because a modal box holds the action up
        // until it is closed. The callback writes into the local `said`, so the 400 ms wait below
        // is longer than the watch's 300 ms.
        guitest::whenModal(
            [&](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    said = box->windowTitle() + ": " + box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            },
            nullptr, 300);
        action();
        // No box: the watch runs out here, before `said` goes.
        if (said.isEmpty())
            QTest::qWait(400);
        return said;
    }
    Host host;
};

TEST_F(LoadFileViews, EveryFormatOfTheExampleListsTheInstructionsMspdebugFinds)
{
    struct Case {
        const char* file;
        const char* type;
        std::optional<uint32_t> loadAddress;
    };
    // The order matters to the checks below: the first entry is the reference, the first three are
    // compared as whole views, and index 3 is the binary image. Only that one is given a load
    // address.
    const Case cases[] = {{"Counter.hex", "ihex", {}},
                          {"Counter.s19", "srec", {}},
                          {"Counter.txt", "tihex", {}},
                          {"Counter.bin", "bin", 0x1100},
                          {"Counter.kvx", "kvx", {}}};
    std::vector<std::vector<Row>> views, whole;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The cast holds because each path is new to this host, so the open function creates the
        // view instead of returning an editor found open.
        auto* view = static_cast<LoadFileDisassemblyCodeEdit*>(
            openLoadFileDisassembly(host, Path(file(c.file)), c.type, c.loadAddress));
        EXPECT_EQ(view->windowTitle(), c.file);
        ASSERT_NE(view->disassemblyLines(), nullptr);
        EXPECT_EQ(view->lineCount(), view->disassemblyLines()->lines.size());
        std::vector<Row> rows;
        // `whole` keeps each row of the view, while `rows` keeps those that start from 0x1100 up
        // to but not including 0x112E, the stretch all five formats can be compared on.
        whole.push_back(rowsOf(*view, *view->disassemblyLines()));
        for (const Row& r : whole.back())
            if (std::get<0>(r) >= 0x1100 && std::get<0>(r) < 0x112E)
                rows.push_back(r);
        views.push_back(rows);
    }
    // Address, length and text must all agree, so a format that splits an instruction differently
    // fails here even if its bytes are the same.
    for (size_t i = 1; i < views.size(); ++i)
        EXPECT_EQ(views[i], views[0]) << cases[i].file;
    // The formats that carry their addresses hold the same sections: their whole views agree too,
    // the reset vector included, however srec_cat split the records.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(whole[i], whole[0]) << cases[i].file;
    // The binary image is the window alone, placed at its load address.
    EXPECT_EQ(whole[3], views[0]);

    // The first lines as the view shows them: MSP430 text after the code mark.
    ASSERT_GE(views[0].size(), 3u);
    EXPECT_TRUE(std::get<2>(views[0][0]).startsWith(kCodeMark));
    EXPECT_TRUE(std::get<2>(views[0][0]).contains(QStringLiteral("MOV.W #0x0400, SP"))) << std::get<2>(views[0][0]).toStdString();
    EXPECT_TRUE(std::get<2>(views[0][1]).contains(QStringLiteral("&0x0200"))) << std::get<2>(views[0][1]).toStdString();

    // The second number of dis is a length: 0x1100 + 0x2e = 0x112E, the end of the window used for
    // the rows above.
    const auto sim = testsupport::runProgram(file("").toStdString(), "/usr/bin/mspdebug",
                                             {"-n", "sim", "prog Counter.hex", "dis 0x1100 0x2e"});
    ASSERT_EQ(sim.status, 0) << sim.out << sim.err;
    std::vector<std::pair<uint32_t, uint32_t>> expected, shown;
    // Captures the five-digit address and the run of byte values after it; output lines of another
    // shape are passed over.
    static const QRegularExpression line(QStringLiteral("^\\s+([0-9a-f]{5}):((?: [0-9a-f]{2})+)\\s"),
                                         QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(QString::fromStdString(sim.out)); m.hasNext();) {
        const auto match = m.next();
        // Each byte takes three characters, a space and two digits, so " 31 40 00 04" has 12
        // characters and gives a length of 4.
        expected.emplace_back(match.captured(1).toUInt(nullptr, 16), uint32_t(match.captured(2).size() / 3));
    }
    // Only start and length are compared with mspdebug, as the two programs need not write an
    // instruction the same way.
    for (const Row& r : views[0])
        shown.emplace_back(std::get<0>(r), std::get<1>(r));
    ASSERT_FALSE(expected.empty()) << sim.out;
    EXPECT_EQ(shown, expected);

    // The hex view also shows the reset vector, after the code: address order.
    auto* hex = static_cast<LoadFileDisassemblyCodeEdit*>(host.documents[0]);
    const auto all = rowsOf(*hex, *hex->disassemblyLines());
    EXPECT_EQ(std::get<0>(all.back()), 0xFFFEu);
    // An address inside an instruction must lead to that instruction's line. 0x1109 is odd, so no
    // MSP430 instruction starts there; caret lines count from 0, so 2 is the third line.
    hex->locateAddress(0x1109);
    EXPECT_EQ(hex->caretPosition().line, 2);
}

TEST_F(LoadFileViews, OpeningAnOpenLoadFileAgainFocusesItsView)
{
    CodeEdit* first = openLoadFileDisassembly(host, Path(file("Counter.s19")), "srec");
    // The second open must return the same pointer, add no document and ask for the focus once.
    CodeEdit* again = openLoadFileDisassembly(host, Path(file("Counter.s19")), "srec");
    EXPECT_EQ(again, first);
    EXPECT_EQ(host.documents, std::vector<CodeEdit*>{first});
    EXPECT_EQ(host.focused, std::vector<CodeEdit*>{first});
    // Another file is another view.
    CodeEdit* other = openLoadFileDisassembly(host, Path(file("Counter.txt")), "tihex");
    EXPECT_NE(other, first);
    EXPECT_EQ(host.documents.size(), 2u);
}

TEST_F(LoadFileViews, AFileThatCannotBeReadShowsFailureOnOpenAndAnEmptyView)
{
    // Works on a copy, so the bad record appended below does not touch the example's own file.
    QFile::copy(file("Counter.s19"), file("broken.s19"));
    QFile broken(file("broken.s19"));
    ASSERT_TRUE(broken.open(QIODevice::Append));
    broken.write("S1zz\n");
    broken.close();
    struct Case {
        const char* file;
        const char* type;
        const char* message;
    };
    // One case for each way to fail: no such file, a record that does not parse, and a good file
    // with an unknown type. The last column is what the message must name.
    const Case cases[] = {{"missing.hex", "ihex", "missing.hex"},
                          {"broken.s19", "srec", "line 6"},
                          {"Counter.hex", "nosuch", "nosuch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LoadFileDisassemblyCodeEdit* view = nullptr;
        const QString said = boxOf([&] {
            // The box appears and is closed inside this call, so `view` is set by the time boxOf
            // returns.
            view = static_cast<LoadFileDisassemblyCodeEdit*>(openLoadFileDisassembly(host, Path(file(c.file)), c.type));
        });
        EXPECT_TRUE(said.startsWith(QStringLiteral("Failure: "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.message))) << said.toStdString();
        EXPECT_EQ(view->text(), QString());
        // A failed read leaves the view without an address map, and -1 is the answer for a line
        // that has no address.
        EXPECT_EQ(view->lineAddress(0), -1);
    }

    // A refresh that fails says nothing and empties a view that showed the file.
    auto* view = static_cast<LoadFileDisassemblyCodeEdit*>(openLoadFileDisassembly(host, Path(file("Counter.s19")), "srec"));
    // Shows that the view held the file first; otherwise the empty text after the refresh would
    // prove nothing.
    ASSERT_GT(view->lineCount(), 1);
    // QFile::copy does not overwrite an existing file, so the old one has to go first.
    QFile::remove(file("Counter.s19"));
    QFile::copy(file("broken.s19"), file("Counter.s19"));
    EXPECT_TRUE(view->lastModified.isValid());
    // load passes false for reportErrors, so boxOf waits its time out and returns an empty string.
    EXPECT_EQ(boxOf([&] { view->load(view->fileName()); }), QString());
    EXPECT_EQ(view->text(), QString());
    EXPECT_EQ(view->lineAddress(0), -1);
    QFile::remove(file("Counter.s19"));
    QFile::copy(file("Counter.hex"), file("Counter.s19"));
}

TEST_F(LoadFileViews, TheKVAXListingTiesItsItemLinesToTheirAddresses)
{
    KVAXDisassemblyCodeEdit* view = openKVAXListing(host, Path(file("Counter.kvx")));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Counter.kvx"));
    ASSERT_NE(view->disassemblyLines(), nullptr);
    const QStringList& lines = view->disassemblyLines()->lines;
    EXPECT_EQ(view->lineCount(), lines.size());
    // A heading per section, naming its kind; the code's first item is the stack set-up.
    EXPECT_TRUE(lines.filter(QStringLiteral("CODE")).size() >= 1) << lines.join('\n').toStdString();
    // locateAddress moves the caret, and the caret's line, counted from 0, serves directly as an
    // index into `lines`.
    view->locateAddress(0x1100);
    const int first = view->caretPosition().line;
    EXPECT_EQ(view->lineAddress(first), 0x1100);
    // These are the four bytes of MOV.W #0x0400, SP in memory order: 31 40, then the immediate 00
    // 04 with its low byte first.
    EXPECT_TRUE(lines[first].contains(QStringLiteral("31400004"), Qt::CaseInsensitive)) << lines[first].toStdString();
    // The first item is four bytes long, so the next one starts at 0x1100 + 4.
    view->locateAddress(0x1104);
    EXPECT_EQ(view->lineAddress(view->caretPosition().line), 0x1104);
    EXPECT_GT(view->caretPosition().line, first);

    // An Intel hex file is no KVAX file, so the reading throws. The view is added to the host all
    // the same, which is why the last document is the one to look at.
    const QString said = boxOf([&] { openKVAXListing(host, Path(file("Counter.hex"))); });
    EXPECT_TRUE(said.startsWith(QStringLiteral("Failure: "))) << said.toStdString();
    EXPECT_EQ(static_cast<KVAXDisassemblyCodeEdit*>(host.documents.back())->text(), QString())
        << static_cast<KVAXDisassemblyCodeEdit*>(host.documents.back())->text().left(300).toStdString();
}

// A debugger whose disassembler claims a length the bytes may not have.
class LengthDebugger : public MSP430Debugger {
public:
    // The given length is reported for each address, whatever the bytes are, so a test can drive
    // the check of the length against the bytes left.
    explicit LengthDebugger(int length) : length(length) {}
    const char* disassemble(unsigned, int* length_, bool* hasTarget, unsigned*) override
    {
        *length_ = length;
        *hasTarget = false;
        // A literal stays valid after the return, as the caller reads the text through the
        // pointer.
        return "  X";
    }
    int length;
};

TEST(DisassembleBytes, InstructionsFillTheirBytesAndARunEndsWithADataLine)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int forcedLength;  // 0: the MSP430 disassembler
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        int dataLines;
    };
    // For "two-operand cut after one word" the first instruction takes 2 bytes at 0x4000. The next
    // would need 6 but only 4 are left, so one data line covers 0x4002 to 0x4005 and the run ends.
    // As 0 in the third column selects the real disassembler, a forced length of 0 is written as
    // -1.
    const Case cases[] = {
        {"4 and 2", {0x31, 0x40, 0x00, 0x04, 0x30, 0x41}, 0, {{0x4000, 4}, {0x4004, 2}}, 0},
        {"immediate cut short", {0x30, 0x41, 0x31, 0x40}, 0, {{0x4000, 2}, {0x4002, 2}}, 1},
        {"one byte", {0x30}, 0, {{0x4000, 1}}, 1},
        {"two-operand cut after one word", {0x30, 0x41, 0xb2, 0x40, 0x34, 0x12}, 0, {{0x4000, 2}, {0x4002, 4}}, 1},
        {"length 0", {1, 2, 3, 4, 5}, -1, {{0x4000, 5}}, 1},
        {"longer than all", {1, 2, 3}, 8, {{0x4000, 3}}, 1},
        {"empty", {}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum turns -1 into a length of 0. Without a forced length the pointer is null,
        // and KVAXByteDisassembler then makes an MSP430 debugger of its own.
        std::unique_ptr<LengthDebugger> forced(c.forcedLength ? new LengthDebugger(std::max(c.forcedLength, 0)) : nullptr);
        KVAXByteDisassembler disassembler(forced.get());
        DisassemblyLines record;
        // A line already in the record, tied to no bytes, shows that disassembleBytes appends and
        // that its line numbers go on from there.
        record.append(QStringLiteral("heading"), 0, 0);
        QStringList lines;
        // With no bytes nothing is decoded, yet the record's lines are still copied, so the empty
        // case returns the heading alone.
        disassembler.disassembleBytes(0x4000, c.bytes.size(), c.bytes.data(), lines, record);
        EXPECT_EQ(lines, record.lines);
        ASSERT_EQ(size_t(lines.size()), c.ranges.size() + 1);
        int data = 0;
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            uint32_t start = 0, size = 0;
            ASSERT_TRUE(record.addresses.rangeOfValue(uint32_t(i + 2), start, size)) << i;
            EXPECT_EQ(std::make_pair(start, size), c.ranges[i]) << i;
            EXPECT_EQ(lines[int(i) + 1].at(0), kCodeMark);
            // Adds 1 for a line with .BYTE and 0 for an instruction.
            data += lines[int(i) + 1].contains(QStringLiteral(".BYTE"));
        }
        EXPECT_EQ(data, c.dataLines);
    }
}

TEST(DisassembleBytes, ADataLineListsTheBytesLeft)
{
    const unsigned char few[] = {0x31, 0x40, 0xff};
    // Three bytes are below the limit of 16, so all are listed and no "..." follows.
    EXPECT_TRUE(disassemblyDataLine(few, 3).endsWith(QStringLiteral(".BYTE 0x31, 0x40, 0xff")))
        << disassemblyDataLine(few, 3).toStdString();
    std::vector<unsigned char> many(40, 0xab);
    const QString line = disassemblyDataLine(many.data(), many.size());
    // Of the 40 bytes 16 are listed. The hexadecimal column before them also shows ab values but
    // without 0x, so it adds nothing to the count.
    EXPECT_EQ(line.count(QStringLiteral("0xab")), 16);
    EXPECT_TRUE(line.endsWith(QStringLiteral(", ..."))) << line.toStdString();
}

}  // namespace
