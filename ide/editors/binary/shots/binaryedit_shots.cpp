// Pictures of the binary editor for ./dev shots: the hex pane with a selection, bookmarks and the
// overwrite caret, the character pane with the insert caret, and its find, go-to and paste dialogs.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/binary/binaryeditdialogs.h"
#include "testsupport/shots.h"

namespace {

// A memory image: a vector table, some code-like bytes and a text.
QByteArray image()
{
    QByteArray b;
    for (int i = 0; i < 32; ++i)
        b += char(i % 2 ? 0xF0 : 0x00 + i * 2);
    b += QByteArray::fromHex("3140000ab2400080200143c2210043f22200b0120a41ff3f");
    b += "Kelvane for MSP430: a binary image with text in it.";
    for (int i = 0; i < 200; ++i)
        b += char((i * 37) & 0xFF);
    return b;
}

// An editor shown over the image, caret drawn (no blinking in a picture), the window active.
BinaryEdit* editor(QWidget* parent)
{
    QApplication::setCursorFlashTime(0);
    auto* e = new BinaryEdit(parent, nullptr, Qt::WindowFlags(), Path());
    e->setPath(Path(QStringLiteral("Binary1.bin")));
    QByteArray bytes = image();
    e->setData(&bytes);
    e->resize(640, 260);
    return e;
}

}  // namespace

KV_SHOT(hexSelection, "binaryedit-hex-selection")
{
    BinaryEditModel::insertMode = false;
    BinaryEdit* e = editor(nullptr);
    e->show();
    e->model().moveCaretTo(0x24);
    e->bookmarkToggle();
    e->model().moveCaretTo(0x51);
    e->bookmarkToggle();
    e->model().moveCaretTo(0x22);
    // Keys draw the caret: a selection of 22 bytes made with Shift+Right.
    for (int i = 0; i < 22; ++i)
        QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
    return e;
}

KV_SHOT(textInsert, "binaryedit-text-insert")
{
    BinaryEdit* e = editor(nullptr);
    e->show();
    e->toggleTextHex();
    BinaryEditModel::insertMode = true;
    e->model().moveCaretTo(0x38);
    for (int i = 0; i < 14; ++i)
        e->charRightExtend();
    QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
    BinaryEditModel::insertMode = true;
    return e;
}

namespace {

// The editor with one of its dialogs over it; the dialog shown without its event loop.
template <class Make>
QWidget* withDialog(Make make)
{
    BinaryEditModel::insertMode = false;
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    BinaryEdit* e = editor(holder);
    layout->addWidget(e);
    holder->resize(640, 260);
    holder->show();
    QDialog* d = make(e);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->move(holder->geometry().topLeft() + QPoint(160, 90));
    d->show();
    return holder;
}

}  // namespace

KV_SHOT(findDialog, "binaryedit-find-dialog")
{
    return withDialog([](BinaryEdit* e) {
        auto* d = new BinaryEditFindDialog(e, "popup");
        d->lineEdit()->setText(QStringLiteral("3140"));
        return d;
    });
}

KV_SHOT(gotoDialog, "binaryedit-goto-dialog")
{
    return withDialog([](BinaryEdit* e) {
        const int highest = int(e->model().buffer().size()) - 1;
        auto* d = new BinaryEditGotoDialog(e, "popup", highest, highest / 16 + 1);
        d->addressButton()->click();
        return d;
    });
}

KV_SHOT(pasteDialog, "binaryedit-paste-dialog")
{
    auto* offered = new QMimeData;
    offered->setData(QStringLiteral("application/octet-stream"), QByteArray::fromHex("deadbeef"));
    offered->setText(QStringLiteral("text"));
    QApplication::clipboard()->setMimeData(offered);
    return withDialog([](BinaryEdit* e) {
        static QString chosen;
        return new BinaryEditPasteDialog(e, "popup", QApplication::clipboard()->mimeData()->formats(), &chosen);
    });
}

KV_SHOTS_MAIN()
