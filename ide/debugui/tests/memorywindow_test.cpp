// The memory window over the fixture program on the simulator: the bytes it shows against the
// target and mspdebug, in-place edits and refused texts, red changes, the size question, moves,
// access by width, the column command, files saved and loaded (checked with srec_cat), and the
// session element.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include "ide/debugui/memorywindow.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/debugui_windows.h"
#include "testsupport/msp430_table.h"

using debuguitest::Windows;

namespace {

// A value is written as one space followed by the given number of digits. Radix 11 is signed
// decimal, so 0x80 in one byte is -128 and 0xFFFF in two bytes is -1. Hexadecimal, octal and
// binary are filled with zeros, the two decimal forms with spaces.
TEST(MemoryValueText, EachRadixPadsAndSignsAsItsUnitAsks)
{
    struct Case {
        unsigned value;
        int radix, size, digits;
        const char* text;
    } cases[] = {
        {10, 16, 1, 2, " 0a"},       {0xFFFF, 11, 2, 6, "     -1"},  {0x8000, 11, 2, 6, " -32768"},
        {0x80, 11, 1, 4, " -128"},    {0xFFFFFFFF, 11, 4, 11, "          -1"},
        {5, 2, 4, 32, " 00000000000000000000000000000101"}, {0x1234, 8, 2, 6, " 011064"},
        {255, 10, 1, 4, "  255"},     {0xDEADBEEF, 16, 4, 8, " deadbeef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryWindow::valueText(c.value, c.radix, c.size, c.digits), QString::fromLatin1(c.text))
            << c.value << " radix " << c.radix;
}

// Blanks around a number are accepted, while an empty text, a foreign digit or a value too big for
// the unit is refused. Hexadecimal 100 is 256 and does not fit one byte.
TEST(MemoryValueText, TextsThatAreNoValueOfTheUnitAreRefused)
{
    // In signed decimal one byte takes -128 as well as 255, so both readings of the byte can be
    // typed; -129 is out. A minus sign in hexadecimal is refused.
    struct Case {
        const char* text;
        int radix, size;
        bool ok;
        unsigned value;
    } cases[] = {
        {"zz", 16, 1, false, 0},   {"", 16, 1, false, 0},     {" ff ", 16, 1, true, 0xFF},
        {"100", 16, 1, false, 0},  {"ffff", 16, 2, true, 0xFFFF}, {"-1", 11, 2, true, 0xFFFF},
        {"-129", 11, 1, false, 0}, {"255", 11, 1, true, 255}, {"2", 2, 1, false, 0},
        {"-1", 16, 1, false, 0},   {"777", 8, 2, true, 0777}, {"8", 8, 1, false, 0},
        {"ffffffff", 16, 4, true, 0xFFFFFFFF}, {"100000000", 16, 4, false, 0},
    };
    for (const Case& c : cases) {
        unsigned v = 0;
        EXPECT_EQ(MemoryWindow::parseValue(QString::fromLatin1(c.text), c.radix, c.size, &v), c.ok) << c.text;
        // The value is compared only for accepted texts, as a refused one says nothing about the
        // output.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Opens one memory window on the session and stops the program inside a function, so that the
// array table has the contents the tests count on.
class Memory : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        if (HasFatalFailure())
            return;
        window = new MemoryWindow(main->centralWidget(), 1);
        main->centralWidget()->layout()->addWidget(window);
        window->show();
        // The element is null, so the window starts with its defaults: bytes in hexadecimal, eight
        // to a row.
        window->loadSession(document, none);
        stopInInner();
        table = session->symbol(QStringLiteral("table"));
        ASSERT_NE(table, 0u);
    }
    // Fills in both fields and evaluates, the way a user would. The texts are expressions and need
    // not be plain numbers.
    void show(const QString& address, const QString& size)
    {
        window->addressEdit()->setText(address);
        window->sizeEdit()->setText(size);
        window->evaluate();
    }
    QString cell(unsigned address)
    {
        int column = 0;
        MyListViewItem* row = window->rowOf(address, &column);
        return row ? row->text(column) : QStringLiteral("<none>");
    }
    // Reads the simulator's memory directly, past the window, so the tests can compare what is
    // shown with what is really there.
    uint8_t byte(unsigned address) { return session->target->memory()->readUint8(address); }
    QString tableText() { return QStringLiteral("0x%1").arg(table, 0, 16); }
    // Pixels that are plainly red.
    static int redPixels(QWidget* w)
    {
        const QImage image = guitest::grabImage(w);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                // Strong red with little green and blue: 255, 0, 0 counts, while white, black and
                // grey do not.
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    }
    // The text of the next message box, which is closed with OK.
    const QString& answerNextBox()
    {
        boxText.clear();
        guitest::whenModal([this](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxText = box->text();
                box->accept();
            }
        });
        return boxText;
    }
    // A path inside the session's directory, for files that the tests write.
    std::string scratch(const char* name) { return QDir(session->directoryPath()).filePath(QLatin1String(name)).toStdString(); }

    QDomDocument document;
    QDomElement none;
    QString boxText;
    MemoryWindow* window = nullptr;
    unsigned table = 0;
};

// Checks the headings and column widths, then the cells of a block that ends in the middle of a
// row.
TEST_F(Memory, ANewWindowShowsBytesInHexWithTheirCharacters)
{
    QStringList titles;
    for (int i = 0; i < window->list()->columnCount(); ++i)
        titles << window->list()->headerItem()->text(i);
    EXPECT_EQ(titles.join(QLatin1Char(',')), QStringLiteral("Address,+0,+1,+2,+3,+4,+5,+6,+7,ASCII"));
    // Every value fits its cell whole, in each width and radix.
    for (const auto& [size, radix] : {std::pair{1, 16}, {2, 11}, {4, 2}, {4, 10}}) {
        window->widthAction(size)->trigger();
        window->radixAction(radix)->trigger();
        const QFontMetrics fm(window->list()->font());
        // The widest text of a unit is its lowest negative number in signed decimal, and all bits
        // set otherwise. For two bytes, 0x80000000 >> 16 is 0x8000, written -32768; for one byte,
        // 0xFFFFFFFF >> 24 is 0xFF.
        const QString widest = MemoryWindow::valueText(radix == 11 ? 0x80000000u >> (32 - 8 * size) : 0xFFFFFFFFu >> (32 - 8 * size),
                                                       radix, size, window->digits());
        EXPECT_GT(window->list()->columnWidth(1), fm.horizontalAdvance(widest) + 8) << size << " " << radix;
    }
    window->widthAction(1)->trigger();
    window->radixAction(16)->trigger();
    show(tableText(), QStringLiteral("10"));
    // table: 10, 20, 30, 0xFFFF as words; two rows, the second with two values.
    ASSERT_EQ(window->list()->topLevelItemCount(), 2);
    // main stored 2 in its first word.
    EXPECT_EQ(cell(table), QStringLiteral(" 02"));
    // Words are stored low byte first, so the 20 in the second word shows as 14 at table + 2.
    EXPECT_EQ(cell(table + 2), QStringLiteral(" 14"));
    EXPECT_EQ(cell(table + 6), QStringLiteral(" ff"));
    QTreeWidgetItem* second = window->list()->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("0x%1").arg(table + 8, 4, 16, QLatin1Char('0')));
    // Ten bytes fill the first row with eight and leave two for the second, in columns 1 and 2.
    // Column 3 is past the block and stays empty.
    EXPECT_FALSE(second->text(2).isEmpty());
    EXPECT_TRUE(second->text(3).isEmpty());
    EXPECT_TRUE(window->evaluateButton()->isEnabled());
    window->update();
    EXPECT_EQ(currentMemoryWindow(), static_cast<MemoryLocateTarget*>(window));
}

// Compares the cells with the simulator's memory byte by byte, then with the dump that mspdebug
// prints for the same bytes.
TEST_F(Memory, TheBytesShownAgreeWithTheTargetAndWithMspdebug)
{
    const unsigned name = table;
    // Six bytes, so the terminating 0 of "hello" is written too.
    for (int i = 0; i < 6; ++i)
        session->target->memory()->writeUint8(name + i, uint8_t("hello"[i]));
    show(QStringLiteral("&table"), QStringLiteral("16"));
    EXPECT_EQ(window->address(), name);
    // "hello" in the ASCII column, the terminator as ".".
    EXPECT_TRUE(window->list()->topLevelItem(0)->text(9).startsWith(QStringLiteral("hello.")))
        << window->list()->topLevelItem(0)->text(9).toStdString();
    std::map<uint32_t, uint8_t> image;
    for (unsigned a = name; a < name + 16; ++a) {
        EXPECT_EQ(cell(a), QStringLiteral(" %1").arg(byte(a), 2, 16, QLatin1Char('0'))) << a;
        image[a] = byte(a);
    }
    // By now the comparison with the target has run; only the second opinion from mspdebug is left
    // out when the program is missing.
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug missing";
    char command[32];
    std::snprintf(command, sizeof command, "md 0x%x 16", name);
    const std::string out = table::mspdebug(image, {command});
    uint32_t registers[16] = {};
    std::vector<uint8_t> bytes;
    uint32_t at = 0;
    bool found = false;
    std::istringstream lines(out);
    // The output can hold other lines too, so only a dump line that starts at the block's address
    // is compared, and found records that there was one.
    for (std::string line; std::getline(lines, line);)
        if (table::parseMspdebugLine(line, registers, at, bytes) && at == name) {
            found = true;
            for (size_t i = 0; i < bytes.size(); ++i)
                EXPECT_EQ(cell(unsigned(name + i)), QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0')));
        }
    EXPECT_TRUE(found) << out;
}

// Types a new value into a cell as a user would, then follows the red mark through a second read,
// a new radix and a new width.
TEST_F(Memory, AnEditWritesTheTargetAndAChangeSinceTheLastReadIsRed)
{
    show(tableText(), QStringLiteral("8"));
    EXPECT_EQ(redPixels(window->list()->viewport()), 0);
    int column = 0;
    MyListViewItem* row = window->rowOf(table + 1, &column);
    ASSERT_NE(row, nullptr);
    window->list()->setCurrentItem(row, column);
    // F2 opens the editor inside the cell, where it can be found as a line edit within the list's
    // viewport.
    QTest::keyClick(window->list(), Qt::Key_F2);
    auto* editor = window->list()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7f"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit may take effect only after more events have run, so this waits up to two seconds
    // for the cell.
    EXPECT_TRUE(guitest::waitFor([&] { return cell(table + 1) == QStringLiteral(" 7f"); }, 2000));
    EXPECT_EQ(byte(table + 1), 0x7f);
    EXPECT_EQ(cell(table + 1), QStringLiteral(" 7f"));
    // Looked up again, since a refresh after the edit may have replaced the row.
    row = window->rowOf(table + 1, &column);
    // The marks are counted without the address column: table + 1 is in column 2 and has mark 1.
    // Mark 0 belongs to the byte before it, which did not change.
    EXPECT_TRUE(row->isChanged(unsigned(column - 1)));
    EXPECT_FALSE(row->isChanged(0));
    EXPECT_GT(redPixels(window->list()->viewport()), 0);
    // Read again unchanged: nothing is red any more.
    window->update();
    EXPECT_EQ(redPixels(window->list()->viewport()), 0);
    // A change behind the window's back, and the radix changed: the mark stays, 16 Bits clears it.
    session->target->memory()->writeUint8(table + 4, 0x55);
    window->update();
    window->radixAction(8)->trigger();
    // 0x55 is 125 in octal, filled up to 1 + 3 digits. The new radix writes the same reading in
    // another way, so the mark is kept.
    EXPECT_EQ(cell(table + 4), QStringLiteral(" 0125"));
    EXPECT_GT(redPixels(window->list()->viewport()), 0);
    // Changed once more before the width is switched, so the missing red below comes from the new
    // width and not from an unchanged byte.
    session->target->memory()->writeUint8(table + 4, 0x56);
    window->widthAction(2)->trigger();
    EXPECT_EQ(redPixels(window->list()->viewport()), 0);
}

// Puts a text that is no number straight into a cell: a message comes up, the target's byte stays
// 2 and the cell goes back to it.
TEST_F(Memory, ATextThatIsNoNumberIsRefusedAndWritesNothing)
{
    show(tableText(), QStringLiteral("8"));
    int column = 0;
    MyListViewItem* row = window->rowOf(table, &column);
    // Still empty at this point; the box fills it while events are processed below.
    const QString& shown = answerNextBox();
    row->setText(column, QStringLiteral("zz"));
    QCoreApplication::processEvents();
    EXPECT_EQ(byte(table), 2);
    EXPECT_EQ(shown, QStringLiteral("'zz' is not a value for this cell: nothing was written."));
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(table), QStringLiteral(" 02"));
}

// 4096 bytes are shown without a question, 4097 bring one up. After No the window keeps the block
// it had, after Yes it takes the new size.
TEST_F(Memory, ABlockOverFourKilobytesIsShownOnlyWhenConfirmed)
{
    show(QStringLiteral("0x200"), QStringLiteral("4096"));
    EXPECT_EQ(window->size(), 4096u);
    QString asked;
    // Set up before the call that opens the box, since that call does not return until the box is
    // closed.
    guitest::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        asked = box ? box->text() : QString();
        if (box)
            box->button(QMessageBox::No)->click();
    });
    show(QStringLiteral("0x200"), QStringLiteral("4097"));
    EXPECT_EQ(asked, QStringLiteral("Size to display is big - are you sure you want to do this?"));
    EXPECT_EQ(window->size(), 4096u);
    guitest::whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->button(QMessageBox::Yes)->click();
    });
    show(QStringLiteral("0x200"), QStringLiteral("4097"));
    EXPECT_EQ(window->size(), 4097u);
}

// 0x10000 is the first address past 64 KB. The window must report it and go on showing the old
// block.
TEST_F(Memory, AnInvalidAddressIsReportedAndTheTableStays)
{
    show(tableText(), QStringLiteral("8"));
    if (debugger->bytesAvailable(QString(), 0x10000) != 0)
        GTEST_SKIP() << "the target has memory beyond 64 KB";
    QString shown;
    guitest::whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    show(QStringLiteral("0x10000"), QStringLiteral("8"));
    EXPECT_EQ(shown, QStringLiteral("Memory 1|Address not in a valid memory range"));
    EXPECT_EQ(window->address(), table);
    EXPECT_EQ(cell(table), QStringLiteral(" 02"));
}

// The actions are, by position: a line back, a line on, a block back, a block on. They move the
// address shown and leave the typed expression as it is.
TEST_F(Memory, MovesStepByALineOrABlockAndKeepTheExpression)
{
    window->widthAction(2)->trigger();
    show(QStringLiteral("0x200"), QStringLiteral("32"));
    // Eight units of two bytes make a row of 0x10 bytes, so the address becomes 0x210. The block
    // moves below go by the size, 32 bytes or 0x20.
    window->moveActions()[1]->trigger();
    EXPECT_EQ(window->address(), 0x210u);
    EXPECT_EQ(window->addressText(), QStringLiteral("0x200"));
    window->moveActions()[0]->trigger();
    EXPECT_EQ(window->address(), 0x200u);
    window->moveActions()[3]->trigger();
    EXPECT_EQ(window->address(), 0x220u);
    window->moveActions()[2]->trigger();
    EXPECT_EQ(window->address(), 0x200u);
    // With no expression in the address field a move does nothing.
    window->addressEdit()->clear();
    window->moveActions()[1]->trigger();
    EXPECT_EQ(window->address(), 0x200u);
}

// With units of four bytes the address 0x203 is rounded down to 0x200, the start of the unit that
// contains it.
TEST_F(Memory, AccessByWidthAlignsTheTableToTheUnit)
{
    window->widthAction(4)->trigger();
    window->accessByWidthAction()->setChecked(true);
    show(QStringLiteral("0x203"), QStringLiteral("8"));
    EXPECT_EQ(window->list()->topLevelItem(0)->text(0), QStringLiteral("0x0200"));
    // The count chosen for bytes stays: eight words of four bytes and the address.
    EXPECT_EQ(window->list()->columnCount(), 9);
    // The eighth unit begins 7 * 4 = 28 bytes into the row, which is 1c in hexadecimal.
    EXPECT_EQ(window->list()->headerItem()->text(8), QStringLiteral("+1c"));
    window->radixAction(2)->trigger();
    EXPECT_EQ(window->list()->columnCount(), 9);
    EXPECT_EQ(window->digits(), 32);
}

// Cancels the question once and accepts it once, then sets a count that cannot be laid out.
TEST_F(Memory, TheColumnCountRefusesNothingButAPositiveNumber)
{
    show(tableText(), QStringLiteral("16"));
    guitest::whenModal([](QWidget* w) {
        if (auto* d = qobject_cast<QInputDialog*>(w)) {
            EXPECT_EQ(d->intMinimum(), 1);
            // A number is entered before the dialog is rejected, so the test sees that cancelling
            // discards it.
            d->setIntValue(3);
            d->reject();
        }
    });
    window->setNumColumnsClicked();
    EXPECT_EQ(window->numColumns(), 8);
    guitest::whenModal([](QWidget* w) {
        if (auto* d = qobject_cast<QInputDialog*>(w)) {
            d->setIntValue(4);
            d->accept();
        }
    });
    window->setNumColumnsClicked();
    EXPECT_EQ(window->numColumns(), 4);
    // Sixteen bytes at four to a row make four rows.
    EXPECT_EQ(window->list()->topLevelItemCount(), 4);
    // A session count no layout can take starts over from the default.
    window->setNumColumns(-3);
    window->radixAction(10)->trigger();
    EXPECT_EQ(window->numColumns(), 8);
}

// The expected text includes the access-key ampersands and the separators, so a moved, renamed or
// regrouped entry is noticed.
TEST_F(Memory, TheContextMenuListsItsEntriesInOrder)
{
    QStringList texts;
    for (QAction* a : window->contextMenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts.join(QLatin1Char('|')),
              QStringLiteral("&Binary|&Octal|&Unsigned Decimal|&Signed Decimal|&Hexadecimal|-|&8 Bits|1&6 Bits|"
                             "&32 Bits|-|Auto Evaluate|Set Number of Columns...|Access Memory By Display Width|-|"
                             "Export To Binary Editor|&Save As|&Load From"));
}

// Saves one block in four formats. The raw file is the reference, and srec_cat turns each of the
// others back into raw bytes to be compared with it.
TEST_F(Memory, SavesInEachFormatReadBackEqualThroughSrecCat)
{
    if (!testsupport::onPath("srec_cat") || !testsupport::onPath("cmp"))
        GTEST_SKIP() << "srec_cat missing";
    show(tableText(), QStringLiteral("40"));
    const std::string raw = scratch("block.bin");
    ASSERT_TRUE(window->saveToFile(MemoryWindow::Binary, QString::fromStdString(raw)));
    EXPECT_EQ(QFileInfo(QString::fromStdString(raw)).size(), 40);
    const struct {
        MemoryWindow::FileFormat format;
        const char* file;
        const char* type;
    } formats[] = {{MemoryWindow::SRecord, "block", "-motorola"},
                   {MemoryWindow::IntelHex, "block.hex", "-intel"},
                   {MemoryWindow::TIHex, "block.txt", "-ti-txt"}};
    for (const auto& f : formats) {
        const std::string path = scratch(f.file);
        ASSERT_TRUE(window->saveToFile(f.format, QString::fromStdString(path))) << f.file;
        // A name without a dot gets its extension.
        const std::string written = std::string(f.file) == "block" ? path + ".srec" : path;
        const std::string back = scratch("back.bin");
        char offset[32];
        std::snprintf(offset, sizeof offset, "0x%x", table);
        // The negative offset moves the data from table's address down to 0. Without it the raw
        // output would start with a filler as long as the address, and could not equal the 40
        // bytes.
        const auto r = testsupport::runProgram(session->directoryPath().toStdString(), "srec_cat",
                                               {written, f.type, "-offset", std::string("-") + offset, "-o", back,
                                                "-binary"});
        ASSERT_EQ(r.status, 0) << f.file << r.out << r.err;
        // cmp ends with status 0 only for identical files, so a difference in length fails as
        // well.
        EXPECT_EQ(testsupport::runProgram(session->directoryPath().toStdString(), "cmp", {raw, back}).status, 0)
            << f.file;
    }
    // The Intel hex file loads in mspdebug's simulator with the same bytes.
    if (testsupport::onPath("mspdebug")) {
        char command[32];
        std::snprintf(command, sizeof command, "md 0x%x 8", table);
        const std::string out = table::run({"mspdebug", "-n", "-q", "sim", "load " + scratch("block.hex"), command},
                                           scratch("md.txt"));
        // The words 2, 20, 30 and 0xFFFF, low byte first.
        EXPECT_NE(out.find("02 00 14 00 1e 00 ff ff"), std::string::npos) << out;
    }
}

// Makes an empty file that may only be read. The save must return false with a message and leave
// the file's size at 0.
TEST_F(Memory, ASaveOverAReadOnlyFileIsRefused)
{
    show(tableText(), QStringLiteral("8"));
    const QString path = QString::fromStdString(scratch("locked.hex"));
    QFile(path).open(QIODevice::WriteOnly);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    // A user with rights over every file, such as root, can write it all the same, and then there
    // is nothing to refuse.
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "running with rights over every file";
    QString shown;
    guitest::whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            shown = box->windowTitle();
            box->accept();
        }
    });
    EXPECT_FALSE(window->saveToFile(MemoryWindow::IntelHex, path));
    EXPECT_EQ(shown, QStringLiteral("locked.hex read-only"));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// Loads a raw file, then files in the three text formats, and last one that runs past the end of
// memory and so must change nothing.
TEST_F(Memory, LoadsWriteTheWholeFileOrNothing)
{
    show(QStringLiteral("0x300"), QStringLiteral("16"));
    QByteArray bytes;
    // 300 bytes are far more than the 16 on display, so this shows that the file's length and not
    // the window's size decides how much is written.
    for (int i = 0; i < 300; ++i)
        bytes += char(i * 7 + 1);
    const QString raw = QString::fromStdString(scratch("in.bin"));
    QFile f(raw);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(window->loadFromFile(MemoryWindow::Binary, raw));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(byte(0x300 + i), uint8_t(bytes[i])) << i;
    if (!testsupport::onPath("srec_cat"))
        GTEST_SKIP() << "srec_cat missing";
    // Files made by srec_cat load their bytes.
    const std::string dir = session->directoryPath().toStdString();
    const struct {
        MemoryWindow::FileFormat format;
        const char* file;
        const char* type;
    } formats[] = {{MemoryWindow::SRecord, "m.srec", "-motorola"},
                   {MemoryWindow::IntelHex, "m.hex", "-intel"},
                   {MemoryWindow::TIHex, "m.txt", "-ti-txt"}};
    int round = 0;
    for (const auto& fm : formats) {
        QByteArray pattern;
        // round grows with every byte and is not reset between files, so each file has other
        // contents: the first begins 64, 129, 194 and the second 160. Bytes left over from the
        // file before cannot pass for the new ones.
        for (int i = 0; i < 64; ++i)
            pattern += char(i + 0x40 * ++round % 200);
        QFile p(QString::fromStdString(scratch("p.bin")));
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(pattern);
        p.close();
        // The files place their data at 0x400 while the window still shows 0x300; the addresses in
        // the file decide where the bytes go.
        ASSERT_EQ(testsupport::runProgram(dir, "srec_cat",
                                          {scratch("p.bin"), "-binary", "-offset", "0x400", "-o", scratch(fm.file),
                                           fm.type})
                      .status,
                  0);
        ASSERT_TRUE(window->loadFromFile(fm.format, QString::fromStdString(scratch(fm.file)))) << fm.file;
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(byte(0x400 + i), uint8_t(pattern[i])) << fm.file << " " << i;
    }
    // A section past the end of memory: nothing at all is written.
    if (debugger->bytesAvailable(QString(), 0xFFF0) != 16)
        GTEST_SKIP() << "the target has memory beyond 64 KB";
    QFile p(QString::fromStdString(scratch("p.bin")));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(QByteArray(32, char(0xAA)));
    p.close();
    ASSERT_EQ(testsupport::runProgram(dir, "srec_cat",
                                      {scratch("p.bin"), "-binary", "-offset", "0xfff0", "-o", scratch("over.hex"),
                                       "-intel", "-address-length=4"})
                  .status,
              0);
    // This address could be written, so finding its old value afterwards shows that the fitting
    // half was held back too.
    const uint8_t before = byte(0xFFF0);
    const QString& shown = answerNextBox();
    EXPECT_FALSE(window->loadFromFile(MemoryWindow::IntelHex, QString::fromStdString(scratch("over.hex"))));
    EXPECT_TRUE(shown.contains(QStringLiteral("outside valid memory"))) << shown.toStdString();
    EXPECT_EQ(byte(0xFFF0), before);
}

// A file that is not in the chosen format gives a message and a false result, and memory keeps its
// contents.
TEST_F(Memory, AFileTheReaderCannotReadIsReported)
{
    show(tableText(), QStringLiteral("8"));
    const QString path = QString::fromStdString(scratch("junk.hex"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no hex file\n");
    f.close();
    const QString& shown = answerNextBox();
    EXPECT_FALSE(window->loadFromFile(MemoryWindow::IntelHex, path));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(byte(table), 2);
}

// Asks for 16 bytes from 0xfffc. With memory ending at 0xffff only four exist, and only those are
// handed over.
TEST_F(Memory, ExportHandsTheValidBytesOver)
{
    QByteArray got;
    // The handler is global and refers to the local array, so it is taken away again as soon as
    // the export is done.
    setMemoryExportHandler([&](const QByteArray& b) { got = b; });
    show(QStringLiteral("0xfffc"), QStringLiteral("16"));
    window->exportToBinary();
    setMemoryExportHandler(nullptr);
    // Past the end of memory nothing is read.
    EXPECT_EQ(got.size(), int(std::min(16u, debugger->bytesAvailable(QString(), 0xfffc))));
}

// Builds a session element by hand, loads it into a second window, checks the display and then
// writes the window back into a new document.
TEST_F(Memory, TheSessionElementRestoresTheDisplay)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Memory2"));
    doc.appendChild(root);
    QDomElement e = doc.createElement(QStringLiteral("MemoryWindow"));
    e.setAttribute(QStringLiteral("addressText"), tableText());
    e.setAttribute(QStringLiteral("sizeText"), QStringLiteral("8"));
    e.setAttribute(QStringLiteral("radix"), QStringLiteral("8"));
    e.setAttribute(QStringLiteral("dataSize"), QStringLiteral("2"));
    e.setAttribute(QStringLiteral("numColumns"), QStringLiteral("8"));
    e.setAttribute(QStringLiteral("autoEvaluate"), QStringLiteral("1"));
    root.appendChild(e);
    MemoryWindow second(main->centralWidget(), 2);
    second.loadSession(doc, root);
    EXPECT_TRUE(second.radixAction(8)->isChecked());
    EXPECT_TRUE(second.widthAction(2)->isChecked());
    EXPECT_TRUE(second.autoEvaluateAction()->isChecked());
    EXPECT_EQ(second.numColumns(), 8);
    // The address and size came as texts, and this reads the memory they stand for.
    second.update();
    int column = 0;
    MyListViewItem* row = second.rowOf(table + 2, &column);
    ASSERT_NE(row, nullptr);
    // The second word of table, 20, is 24 in octal, filled with zeros to the six digits of a
    // two-byte unit.
    EXPECT_EQ(row->text(column), QStringLiteral(" 000024"));
    // Written back: one element of the class, the properties in order.
    QDomDocument out;
    QDomElement saved = out.createElement(QStringLiteral("Memory2"));
    out.appendChild(saved);
    second.saveSession(out, saved);
    const QDomElement child = saved.firstChildElement();
    EXPECT_EQ(child.tagName(), QStringLiteral("MemoryWindow"));
    QStringList names;
    const QDomNamedNodeMap attributes = child.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    // The order in which an element lists its attributes is not relied on, so the names are sorted
    // before they are compared.
    names.sort();
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("addressSpace,addressText,autoEvaluate,dataSize,numColumns,radix,sizeText"));
    EXPECT_EQ(child.attribute(QStringLiteral("radix")), QStringLiteral("8"));
}

// Tries radix values that the window does not offer, one of them no number at all, each with a
// width of 3 bytes. The display has to stay at hexadecimal bytes with its contents readable.
TEST_F(Memory, ARadixOrWidthTheWindowDoesNotOfferKeepsTheDisplay)
{
    show(tableText(), QStringLiteral("8"));
    for (const char* radix : {"0", "1", "3", "36", "-16", "16^"}) {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Memory1"));
        QDomElement e = doc.createElement(QStringLiteral("MemoryWindow"));
        e.setAttribute(QStringLiteral("radix"), QLatin1String(radix));
        e.setAttribute(QStringLiteral("dataSize"), QStringLiteral("3"));
        root.appendChild(e);
        window->loadSession(doc, root);
        EXPECT_EQ(window->radix(), 16) << radix;
        EXPECT_EQ(window->dataSize(), 1) << radix;
        EXPECT_EQ(cell(table + 1), QStringLiteral(" %1").arg(byte(table + 1), 2, 16, QLatin1Char('0'))) << radix;
    }
}

// Ending the session empties the table and disables the commands that need a target. The typed
// expression stays for a later session.
TEST_F(Memory, WithoutATargetTheTableIsEmptyAndTheMovesDisabled)
{
    show(tableText(), QStringLiteral("8"));
    EXPECT_TRUE(window->moveActions()[0]->isEnabled());
    host.endSession();
    EXPECT_EQ(window->list()->topLevelItemCount(), 0);
    EXPECT_FALSE(window->moveActions()[0]->isEnabled());
    EXPECT_FALSE(window->evaluateButton()->isEnabled());
    EXPECT_EQ(window->addressText(), tableText());
}

}  // namespace

namespace {

// The MSP430 debugger has no address spaces: this one names two, over the same memory.
class SpacedDebugger : public MSP430Debugger {
public:
    QStringList memorySpaceNames() override { return {QStringLiteral("RAM"), QStringLiteral("Flash")}; }
};

// Without address spaces the window has no combo box and a null space name. With two of them it
// starts on the first, and the chosen name goes into the session.
TEST_F(Memory, AddressSpacesGiveTheToolBarAComboAndTheSessionItsName)
{
    EXPECT_EQ(window->spaceCombo(), nullptr);
    EXPECT_TRUE(window->addressSpace().isNull());
    SpacedDebugger spaced;
    // The window asks the host's debugger for its spaces while it is being built. The real
    // debugger is put back right after that, and the window keeps the combo box it made.
    host.debuggerObject = &spaced;
    MemoryWindow second(main->centralWidget(), 3);
    host.debuggerObject = debugger;
    ASSERT_NE(second.spaceCombo(), nullptr);
    EXPECT_EQ(second.spaceCombo()->count(), 2);
    EXPECT_EQ(second.addressSpace(), QStringLiteral("RAM"));
    second.setAddressSpace(QStringLiteral("Flash"));
    EXPECT_EQ(second.addressSpace(), QStringLiteral("Flash"));
    // A name that differs only in case leaves Flash selected and does not fall back to the first
    // space.
    second.setAddressSpace(QStringLiteral("flash"));
    EXPECT_EQ(second.addressSpace(), QStringLiteral("Flash"));
    QDomDocument out;
    QDomElement saved = out.createElement(QStringLiteral("Memory3"));
    out.appendChild(saved);
    second.saveSession(out, saved);
    EXPECT_EQ(saved.firstChildElement().attribute(QStringLiteral("addressSpace")), QStringLiteral("Flash"));
}

// The directories in the path do not exist. The save must report the path it could not write,
// return false and leave no file behind.
TEST_F(Memory, ARawBinaryThatCannotBeWrittenIsReported)
{
    show(tableText(), QStringLiteral("8"));
    const QString& shown = answerNextBox();
    const QString path = QString::fromStdString(scratch("missing/dir/block.bin"));
    EXPECT_FALSE(window->saveToFile(MemoryWindow::Binary, path));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Cannot write ") + path)) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
