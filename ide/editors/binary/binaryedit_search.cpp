// The binary editor's commands that open a dialog: find, go to line and paste.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <memory>

#include "core/widgets/slotguard.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/binary/binaryedit_limits.h"
#include "ide/editors/binary/binaryeditdialogs.h"

// The dialog calls back into this editor through findNextValue(), so the result of exec() is not
// needed.
void BinaryEdit::find()
{
    guarded("BinaryEdit::find", [this] {
        const auto dialog = std::make_unique<BinaryEditFindDialog>(this, "popup");
        dialog->exec();
    });
}

void BinaryEdit::gotoLine()
{
    guarded("BinaryEdit::gotoLine", [this] {
        const int highest = int(state.buffer().size()) - 1;
        const auto dialog = std::make_unique<BinaryEditGotoDialog>(this, "popup", highest, highest / kBytesPerLine + 1);
        dialog->exec();
    });
}

void BinaryEdit::paste()
{
    guarded("BinaryEdit::paste", [this] {
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        const QStringList formats = offered ? offered->formats() : QStringList();
        QString chosen;
        // The dialog writes the format into chosen only when OK is pressed, so the variable must
        // outlive it.
        const auto dialog = std::make_unique<BinaryEditPasteDialog>(this, "popup", formats, &chosen);
        if (dialog->exec() != QDialog::Accepted)
            return;
        // The clipboard may have changed while the dialog was open.
        offered = QApplication::clipboard()->mimeData();
        // With no format chosen an empty array is handed on. The paste runs inside apply() so that
        // the scroll bar and the picture follow the changed buffer.
        const QByteArray data = offered && !chosen.isEmpty() ? offered->data(chosen) : QByteArray();
        apply([&] { state.pasteBytes(data); });
    });
}
