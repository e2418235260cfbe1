// The binary editor's files: loading, saving, save as and save and close, with their messages.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScrollBar>

#include "core/widgets/messageboxes.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/binary/binaryedit_limits.h"

void BinaryEdit::showLoadWarning(const Path& file, const QString& reason)
{
    // The two-argument arg() fills both places in one pass, so a file name that itself contains %2
    // is shown as it is.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Binary Editor"),
                    QStringLiteral("Can't open %1 for reading: %2").arg(file.nativePath(), reason), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("Load Warning"));
    runMessageBox(box);
}

BinaryEdit* BinaryEdit::openFile(QWidget* parent, const Path& path, ModState state)
{
    // The editor starts with an empty path so that load() can be called here and its result
    // checked, which a constructor could not return.
    auto* e = new BinaryEdit(parent, nullptr, Qt::WindowFlags(), Path());
    if (!e->load(path)) {
        delete e;
        return nullptr;
    }
    e->setDocumentState(state, false);
    return e;
}

BinaryEdit* BinaryEdit::newFile(QWidget* parent, int number)
{
    auto* e = new BinaryEdit(parent, nullptr, Qt::WindowFlags(), Path());
    e->setPath(Path(QStringLiteral("Binary%1.bin").arg(number)));
    // The title must be read after setPath(), which sets the caption it comes from.
    e->setWindowIconText(e->windowTitle());
    return e;
}

bool BinaryEdit::load(const Path& file)
{
    QByteArray bytes;
    QString reason;
    // A file that cannot be read changes nothing: the editor keeps its path and its bytes.
    if (!FileBinaryEdit::readFile(file, bytes, &reason)) {
        showLoadWarning(file, reason);
        return false;
    }
    // The buffer is replaced only now, after the read succeeded. The width of the address column
    // depends on its size, so the cells are measured again below before sync() brings the scroll
    // bar and the picture up to date.
    state.replaceBuffer(std::make_unique<FileBinaryEdit>(file, bytes));
    // Fixed size follows read-only; a writable file starts growable.
    state.buffer().setFixedSize(state.buffer().isReadOnly());
    setCaption(QFileInfo(file.nativePath()).fileName());
    lastModified = file.lastModified();
    caretDrawn = false;
    offscreen = QPixmap();
    // An empty file stays empty and unmodified until the first edit.
    if (!bytes.isEmpty())
        state.moveCaretTo(0);
    state.highNibble = true;
    state.clearHistory();
    updateGeometryCells();
    sync();
    emit finished();
    return true;
}

void BinaryEdit::showSaveWarning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("Save Warning"));
    runMessageBox(box);
}

bool BinaryEdit::save()
{
    BinaryEditInterface& b = state.buffer();
    // A buffer without a name does not reach b.save(): the empty path ends the test first and
    // leads to the same warning as a failed write. History, timestamp and finished() are touched
    // only on success.
    if (!b.path().nativePath().isEmpty() && b.save()) {
        lastModified = b.path().lastModified();
        state.clearHistory();
        emit finished();
        return true;
    }
    showSaveWarning(QStringLiteral("Can not save file!\nTry Save As."));
    return false;
}

bool BinaryEdit::saveToFile(const Path& path)
{
    BinaryEditInterface& b = state.buffer();
    // A failed write returns before the timestamp, history and caption change. The signals come
    // last, when a receiver already finds the new caption.
    if (!b.saveAs(path)) {
        showSaveWarning(QStringLiteral("Can not save file!"));
        return false;
    }
    lastModified = path.lastModified();
    state.clearHistory();
    setCaption(QFileInfo(path.nativePath()).fileName());
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool BinaryEdit::saveAs(const Path& path) { return saveToFile(path); }

bool BinaryEdit::saveAs()
{
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Choose a file"), QString(),
                                                      QStringLiteral("*.bin"), nullptr,
                                                      QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return false;
    const Path chosen(name);
    // The dialog's own overwrite question is switched off, so an existing file is checked here. A
    // read-only one ends the command whichever button is pressed; a writable one goes straight on
    // to saveToFile().
    if (Edit::fileExists(chosen) && !Edit::fileWritable(chosen)) {
        QMessageBox box(QMessageBox::Warning, QFileInfo(name).fileName() + QStringLiteral(" read-only"),
                        chosen.nativePath() +
                            QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename.\n"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        runMessageBox(box);
        return false;
    }
    return saveToFile(chosen);
}

bool BinaryEdit::saveAndClose()
{
    if (!save())
        return false;
    // Deletion waits for the event loop, because this slot and its caller may still be running on
    // the object. After a failed save the editor stays open.
    deleteLater();
    return true;
}
