// The binary editor's find, go-to and paste dialogs, driven as a user drives them.
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "ide/editors/binary/binaryeditdialogs.h"
#include "ide/editors/binary/tests/binarytest.h"
#include "ide/options/validators.h"

using namespace binarytest;

namespace {

// Fills a BinaryEdit with known bytes, works its dialogs through their buttons and fields, and
// checks where the caret, the view and the warnings end up. The search tests share the small
// buffer built here, whose bytes are placed so that a wrong start, a missed wrap or a half match
// lands on a different address. Dialogs that the editor opens itself are handled by a callback
// registered before the call that opens them, because that call returns after the dialog has
// closed. Dialogs built on the stack are driven and read directly.
QByteArray searchBytes()
{
    // 0x41 0x42 only at 2 and 12; 0x04 at 7.
    QByteArray b(16, '\0');
    b[2] = 0x41;
    b[3] = 0x42;
    b[7] = 0x04;
    // A 0x41 without 0x42 behind it: a search for AB from address 2 has to pass over it and stop
    // at 12.
    b[9] = 0x41;
    b[12] = 0x41;
    b[13] = 0x42;
    return b;
}

}  // namespace

// A search starts one byte after the caret and wraps. So 41 from address 12 passes 13 to 15,
// starts again at 0 and stops at 2, and AB from 2 skips the match it stands on and stops at 12.
TEST(BinaryEditFind, TheDialogSearchesByItsRules)
{
    struct Case {
        const char* name;
        bool textMode;
        const char* input;
        uint32_t caret;
        uint32_t caretAfter;
        bool accepted;
        const char* warning;  // "" for none
        const char* inputAfter;
    };
    // In the last row the byte after the caret is 0x42 at 3, so 4 is the first zero byte the
    // search can reach.
    const Case cases[] = {
        {"4142 wraps past the end", false, "4142", 13, 2, true, "", ""},
        {"blanks are removed", false, "41 42", 13, 2, true, "", ""},
        {"one digit is one byte", false, "4", 0, 7, true, "", ""},
        {"two digits wrap like any byte", false, "41", 12, 2, true, "", ""},
        {"an odd count of digits", false, "414", 0, 0, false, "Please enter an even length argument.", "414"},
        {"a pair that is not a number", false, "41zz", 0, 0, false, "Invalid argument.", ""},
        {"a prefix alone is no number", false, "0x", 0, 0, false, "Invalid argument.", ""},
        {"an empty input does nothing", false, "", 3, 3, false, "", ""},
        {"one character is searched as a byte, wrapping", true, "A", 12, 2, true, "", ""},
        {"a longer text", true, "AB", 2, 12, true, "", ""},
        {"a character beyond Latin-1 searches the byte 0", true, "\xe2\x82\xac", 2, 4, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each row keeps the last search text of one row out of the next.
        Editor e("");
        QByteArray bytes = searchBytes();
        e.edit.setData(&bytes);
        e.edit.model().moveCaretTo(c.caret);
        BinaryEditFindDialog dialog(&e.edit);
        EXPECT_EQ(dialog.windowTitle(), "Find");
        EXPECT_TRUE(dialog.hexButton()->isChecked());
        if (c.textMode)
            dialog.textButton()->click();
        // setText skips the validator: the dialog's own checks are under test.
        dialog.lineEdit()->setText(QString::fromUtf8(c.input));
        // The answer is set up before the click, because the warning box opens inside it. Without
        // a warning the text stays empty and matches the empty string of the row.
        BoxAnswer box;
        if (*c.warning)
            answerNextBox(box);
        dialog.findChild<QPushButton*>(QStringLiteral("findNext"))->click();
        // An empty input changes nothing, so the result keeps its initial value, which is the same
        // as Rejected.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(e.edit.model().caret, c.caretAfter);
        EXPECT_EQ(box.text, QString::fromLatin1(c.warning));
        if (*c.warning) {
            EXPECT_EQ(box.name, "Input Warning");
            // The odd count keeps its digits so that one can be added; input that is no number is
            // cleared.
            EXPECT_EQ(dialog.lineEdit()->text(), QString::fromLatin1(c.inputAfter));
        }
    }
}

TEST(BinaryEditFind, TheSearchTypeChangesTheLabelAndTheValidator)
{
    Editor e("");
    BinaryEditFindDialog dialog(&e.edit);
    EXPECT_GE(dialog.width(), 300);
    EXPECT_GE(dialog.height(), 75);
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.label()->buddy(), dialog.lineEdit());
    EXPECT_NE(qobject_cast<const BaseValidator*>(dialog.lineEdit()->validator()), nullptr);
    // Some text has to be there, so that the change of type can be seen to clear it.
    dialog.lineEdit()->setText("12");
    dialog.textButton()->click();
    EXPECT_EQ(dialog.label()->text(), "&Value :   ");
    EXPECT_EQ(dialog.lineEdit()->validator(), nullptr);
    EXPECT_TRUE(dialog.lineEdit()->text().isEmpty());
    dialog.hexButton()->click();
    EXPECT_EQ(dialog.label()->text(), "&Value : 0x");
    EXPECT_NE(dialog.lineEdit()->validator(), nullptr);
    // Typed text goes through the validator: no letters beyond F.
    dialog.lineEdit()->setFocus();
    QTest::keyClicks(dialog.lineEdit(), "4g2");
    EXPECT_EQ(dialog.lineEdit()->text(), "42");
}

// An empty last search must stay distinct from a search for the byte 0. From 5 that search stops
// at 6, and repeating it passes the 0x04 at 7 and stops at 8.
TEST(BinaryEditFind, FindNextBeforeAnySearchDoesNothing)
{
    Editor e("");
    QByteArray bytes = searchBytes();
    e.edit.setData(&bytes);
    e.edit.model().moveCaretTo(5);
    e.edit.findNext();
    EXPECT_EQ(e.edit.model().caret, 5u);
    e.edit.findNextValue(0u);
    EXPECT_EQ(e.edit.model().caret, 6u);
    e.edit.findNext();
    EXPECT_EQ(e.edit.model().caret, 8u);
}

TEST(BinaryEditGoto, AddressesMoveTheCaretAndLinesScrollTheView)
{
    Editor e("");
    QByteArray bytes(0x800, '\0');
    e.edit.setData(&bytes);
    e.edit.model().moveCaretTo(0x30);
    BinaryEditGotoDialog dialog(&e.edit, "popup", 0x7FF, 0x80);
    QSignalSpy closed(&dialog, &QDialog::finished);
    EXPECT_EQ(dialog.objectName(), "popup");
    EXPECT_EQ(dialog.windowTitle(), "Go To");
    SpinBox* spin = dialog.spinBox();
    // Address mode in base 16, without its prefix until a mode is chosen.
    EXPECT_TRUE(dialog.addressButton()->isChecked());
    EXPECT_EQ(spin->base(), 16);
    EXPECT_EQ(spin->prefix(), "");
    EXPECT_EQ(spin->maximum(), 0x7FF);
    dialog.lineButton()->click();
    EXPECT_EQ(spin->base(), 10);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 0x80);
    EXPECT_EQ(spin->value(), 1);
    dialog.findChild<QPushButton*>(QStringLiteral("Go"))->click();
    EXPECT_EQ(e.edit.model().top, 0u);
    EXPECT_EQ(e.edit.model().caret, 0x30u);  // a line scrolls the view, the caret stays
    spin->setValue(5);
    dialog.findChild<QPushButton*>(QStringLiteral("Go"))->click();
    EXPECT_EQ(e.edit.model().top, 0x40u);
    EXPECT_EQ(e.edit.model().caret, 0x30u);
    dialog.addressButton()->click();
    EXPECT_EQ(spin->prefix(), "0x");
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(spin->text(), "0x0");
    spin->setValue(0x7FF);
    dialog.findChild<QPushButton*>(QStringLiteral("Go"))->click();
    EXPECT_EQ(e.edit.model().caret, 0x7FFu);
    // The dialog stays open after Go; Cancel closes it.
    EXPECT_EQ(closed.count(), 0);
    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed[0][0].toInt(), int(QDialog::Rejected));
    // 0x7FF is the last byte, so going there has not grown the buffer.
    EXPECT_EQ(e.edit.model().buffer().size(), 0x800u);
}

// With 0x35 bytes the last address is 0x34, and 0x34 / 16 + 1 gives 4 lines, the last one partly
// filled.
TEST(BinaryEditGoto, TheEditorOpensItWithItsLimits)
{
    Editor e("");
    QByteArray bytes(0x35, '\0');
    e.edit.setData(&bytes);
    // The -1 stays if the dialog does not appear, and the test then fails.
    int maximum = -1;
    guitest::whenModal([&](QWidget* w) {
        if (auto* d = qobject_cast<BinaryEditGotoDialog*>(w)) {
            d->lineButton()->click();
            maximum = d->spinBox()->maximum();
            d->reject();
        }
    });
    e.edit.gotoLine();
    EXPECT_EQ(maximum, 0x34 / 16 + 1);
}

TEST(BinaryEditPaste, TheClipboardsTypesAreListedAndTheChosenBytesLand)
{
    testsupport::TestDir dir;
    const std::string file = dir("paste.bin");
    writeBytes(file, "ab");
    Editor e(file);
    auto* offered = new QMimeData;
    // The length is given because the first byte is zero and would end a plain string.
    const QByteArray payload("\x00\xff\x0d\x0a\x1a", 5);
    offered->setData(QStringLiteral("application/octet-stream"), payload);
    offered->setText(QStringLiteral("text"));
    // The clipboard takes ownership of the offered data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(offered);
    const QStringList types = QApplication::clipboard()->mimeData()->formats();
    ASSERT_TRUE(types.contains("application/octet-stream"));
    QStringList listed;
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<BinaryEditPasteDialog*>(w);
        if (!d)
            return;
        for (int i = 0; i < d->comboBox()->count(); ++i)
            listed << d->comboBox()->itemText(i);
        d->comboBox()->setCurrentText(QStringLiteral("application/octet-stream"));
        d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    e.edit.model().moveCaretTo(1);
    QTest::keyClick(&e.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(listed, types);
    // The buffer is growable, so the five bytes go in between a and b, and the caret moves from 1
    // to 1 + 5 = 6.
    EXPECT_EQ(e.edit.model().caret, 6u);
    ASSERT_TRUE(e.edit.save());
    EXPECT_EQ(cmpStatus(dir, file, QByteArray("a") + payload + QByteArray("b")), 0);
    EXPECT_EQ(od(dir, file), " 61 00 ff 0d 0a 1a 62\n");
    // Closing the dialog pastes nothing.
    guitest::whenModal([](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    // The save above cleared the modified flag, so a paste that changed something after the
    // rejected dialog would set it again.
    e.edit.paste();
    EXPECT_FALSE(e.edit.isModified());
}
