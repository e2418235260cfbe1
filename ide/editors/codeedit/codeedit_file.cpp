// The code editor's document in and out: loading and saving files, the read-only handling, whole
// text, the copy commands that feed the clipboard, the conversions offered for pasting, bookmarks.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

#include "core/base/inputfile.h"
#include "core/base/outputfile.h"
#include "core/qt/textutil.h"
#include "core/widgets/messageboxes.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeedittransaction.h"
#include "ide/editors/text/text_limits.h"

namespace {

// Loading reads the whole file before it touches the editor, then replaces name, state, lines and
// undo history in that order. Saving goes through writeDocument(), and only after it succeeds do
// save() and saveTo() record the time stamp, the save point and the Editable state. save() and
// saveAs() put their dialogs in loops that repeat until a path can be written or the user gives
// up. The paths share filePath_, hasFile_, encoding_, documentState_ and savePoint_, which have to
// change together. The copy and bookmark helpers further down also serve the cutting and marking
// commands.
std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// ---- names and state

void CodeEdit::setFileName(const Path& path, bool isFile)
{
    filePath_ = path;
    // fixCase() may change the stored path, so later steps ask filePath_ and not the argument.
    filePath_.fixCase();
    hasFile_ = isFile;
    // The buffer has its own reference to the parser, so both are cleared together; otherwise it
    // would go on using the one chosen for the previous name.
    parser_ = nullptr;
    buffer_.setParser(nullptr);
    syntaxChecker_ = nullptr;
    setCaption(QFileInfo(filePath_.nativePath()).fileName());
}

// Tells whether the document has a file that exists on disk. Unsaved edits play no part in the
// answer.
bool CodeEdit::isSaved() const { return hasFile_ && fileExists(filePath_); }

bool CodeEdit::checkEditable()
{
    // Gate for the editing commands. Editable passes, Locked refuses without a signal, and the
    // remaining states announce the attempt and then depend on the editReadOnly option.
    if (documentState_ == Editable)
        return true;
    if (documentState_ == Locked)
        return false;
    emit readOnlyFileEdit();
    // With this option the text may be edited although the state stays read-only; save() deals
    // with the write protection later.
    if (options_.editReadOnly)
        return true;
    return documentState_ == Editable;  // a receiver may have made it editable
}

void CodeEdit::toggleReadOnly()
{
    if (!hasFile_ || !fileExists(filePath_))
        return;
    // Only the owner's write permission changes; every other mode bit stays.
    struct stat st;
    // The new permission is the opposite of the owner's write bit: a file with mode 0444 becomes
    // writable, one with 0644 loses its write bit. If stat fails nothing is changed on disk.
    if (::stat(bytesOf(filePath_.nativePath()).c_str(), &st) == 0)
        setFileWritable(filePath_.nativePath(), !(st.st_mode & S_IWUSR));
    // The state is read again from the file and not assumed, so it is right even when the change
    // did not succeed.
    updateReadOnlyState();
    emit finished();
}

// ---- loading

bool CodeEdit::load(const Path& file)
{
    std::string bytes;
    InputError error;
    // Everything that can fail comes first: on an error the old document, its name and its undo
    // history are still complete.
    if (!readRegularFile(bytesOf(file.nativePath()), bytes, &error, kMaxTextFileBytes)) {
        showWarning(QStringLiteral("Can't open %1 for reading: %2")
                        .arg(file.nativePath(), QString::fromLocal8Bit(error.reason().c_str())));
        return false;
    }
    setFileName(file, true);
    // Taken from filePath_, so it has to follow setFileName().
    lastModified = filePath_.lastModified();
    setDocumentState(fileWritable(filePath_) ? Editable : ReadOnlyFile, true);
    clearSelection();
    buffer_.clear();
    // The undo and redo records describe the previous text and could not be replayed on the new
    // one. savePoint_ refers to an entry of that history and is reset with it.
    dropTransactions(undoList_);
    dropTransactions(redoList_);
    savePoint_ = nullptr;
    encoding_ = appendTextLines(buffer_, bytes.data(), bytes.size());
    // The new lines take part in the next state pass (appending alone marks none).
    buffer_.setParser(parser_);
    // The size is noted before the buffer is released. Swapping with an empty string gives the
    // memory back at once, which clear() need not do, so the file's bytes are not held beside the
    // lines for the rest of the load.
    const std::size_t size = bytes.size();
    std::string().swap(bytes);
    // A caret left from an earlier document stays inside this one.
    caret_.line = std::min(caret_.line, std::max(buffer_.lineCount() - 1, 0));
    caret_.column = std::min(caret_.column, buffer_.lineLength(caret_.line));
    topLine_ = std::min(topLine_, std::max(buffer_.lineCount() - 1, 0));
    setLoadStatus(QString(), -1);
    // The size is capped at INT_MAX before the cast, because the member is an int.
    loadedFileSize_ = int(std::min<std::size_t>(size, INT_MAX));
    loadedLineCount_ = buffer_.lineCount();
    linesChanged();
    repaintAllLater();
    emit finished();
    return true;
}

// ---- saving

bool CodeEdit::writeDocument(const Path& path)
{
    // The encoding is chosen for the present text, which may no longer fit the one the file was
    // loaded with. encoding_ keeps its old value until the write has succeeded.
    const TextEncoding encoding = writableEncoding(buffer_, encoding_);
    QString reason;
    const FileWrite result = writeWithBackups(
        path,
        [&](OutputFile& out) { writeTextLines(buffer_, encoding, out.buffer(), [&out] { out.written(); }); },
        &reason);
    // Both failures return before any member changes, so the editor still counts as unsaved. The
    // time stamp and save point are left to the callers.
    if (result == FileWrite::CantCreate) {
        showWarning(QStringLiteral("Can't open %1 for writing: %2").arg(path.nativePath(), reason));
        return false;
    }
    if (result == FileWrite::WriteFailed) {
        showWarning(QStringLiteral("Error writing %1: %2").arg(path.nativePath(), reason));
        return false;
    }
    if (encoding != encoding_) {
        encoding_ = encoding;
        showMessage(QStringLiteral("%1 holds characters beyond Latin-1: saved as UTF-8").arg(path.nativePath()));
    }
    loadedFileSize_ = int(std::min<qint64>(QFileInfo(path.nativePath()).size(), INT_MAX));
    loadedLineCount_ = buffer_.lineCount();
    return true;
}

bool CodeEdit::saveTo(const Path& path)
{
    if (!confirmFileWrite(path.nativePath(), QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (!writeDocument(path))
        return false;
    // The new name is taken over only after the write, so a failed or refused save leaves the
    // editor attached to its former file.
    setFileName(path, true);
    lastModified = filePath_.lastModified();
    // The save point is the first entry of the undo list at this moment, or null when the list is
    // empty.
    savePoint_ = undoList_.isEmpty() ? nullptr : undoList_.first();
    setDocumentState(Editable, true);
    repaintAllLater();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool CodeEdit::save()
{
    // The lambda returns nothing to the caller, so the result travels through ok, which stays
    // false on every early return.
    bool ok = false;
    codeedit::guarded("save", [&] {
        if (!hasFile_) {
            ok = saveAs();
            return;
        }
        // The condition is tested again after Overwrite, so if the protection could not be removed
        // the question is asked once more instead of writing to a protected file.
        while (fileExists(filePath_) && !fileWritable(filePath_)) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Save of Read-Only File"),
                            QStringLiteral("The file ") + filePath_.nativePath() +
                                QStringLiteral(" cannot be saved because it is write-protected.\n\nYou can either save "
                                               "the file in a different location, or you can attempt to remove the "
                                               "write-protection and overwrite the file in its current location"),
                            QMessageBox::NoButton, QApplication::activeWindow());
            QPushButton* saveAsButton = box.addButton(QStringLiteral("Save &As"), QMessageBox::AcceptRole);
            QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::DestructiveRole);
            QPushButton* cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
            box.setDefaultButton(saveAsButton);
            box.setEscapeButton(cancel);
            runMessageBox(box);
            if (box.clickedButton() == saveAsButton) {
                ok = saveAs();
                return;
            }
            // Cancel and closing the box both end here, with ok still false.
            if (box.clickedButton() != overwrite)
                return;
            toggleReadOnly();
        }
        if (!writeDocument(filePath_))
            return;
        lastModified = filePath_.lastModified();
        savePoint_ = undoList_.isEmpty() ? nullptr : undoList_.first();
        setDocumentState(Editable, true);
        repaintAllLater();
        emit saved(this);
        emit finished();
        ok = true;
    });
    return ok;
}

bool CodeEdit::saveAs()
{
    bool ok = false;
    codeedit::guarded("saveAs", [&] {
        for (;;) {
            // The dialog's own overwrite question is switched off; saveTo() calls
            // confirmFileWrite() for the chosen path.
            const QString name = QFileDialog::getSaveFileName(
                this, QStringLiteral("Save As"), hasFile_ ? filePath_.nativePath() : QString(), QString(), nullptr,
                QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
            // Cancelling the file dialog is the way out of the loop that reports no save.
            if (name.isEmpty())
                return;
            const Path chosen(name);
            // A new name or a writable file is saved at once. An existing read-only file leads to
            // the message below, and OK there asks for another name.
            if (!fileExists(chosen) || fileWritable(chosen)) {
                ok = saveTo(chosen);
                return;
            }
            QMessageBox box(QMessageBox::Warning, QFileInfo(name).fileName() + QStringLiteral(" read-only"),
                            chosen.nativePath() +
                                QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename.\n"),
                            QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            if (runMessageBox(box) != QMessageBox::Ok)
                return;
        }
    });
    return ok;
}

void CodeEdit::writeTo(QIODevice* device)
{
    std::string bytes;
    // The encoding chosen here serves this output only; encoding_ is not changed.
    writeTextLines(buffer_, writableEncoding(buffer_, encoding_), bytes);
    device->write(bytes.data(), qint64(bytes.size()));
    // The caller gets the device back closed and has to hand it over open for writing.
    device->close();
    loadedFileSize_ = int(std::min<std::size_t>(bytes.size(), INT_MAX));
    loadedLineCount_ = buffer_.lineCount();
}

bool CodeEdit::close(bool alsoDelete)
{
    // -1 means that closing was called off, so the widget stays open.
    if (querySave() == -1)
        return false;
    // Set only once the close is agreed, so a cancelled one does not leave a widget that deletes
    // itself at some later close.
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QWidget::close();
}

bool CodeEdit::saveAndClose()
{
    if (!save())
        return false;
    // Deletion waits for the event loop, because this object's own code is still running. close()
    // and its save question are not involved.
    deleteLater();
    return true;
}

// ---- whole text

QString CodeEdit::text() const
{
    QString out;
    for (int i = 0; i < buffer_.lineCount(); ++i) {
        // Breaks stand between lines, not after the last: "a" and "b" give one break. An empty
        // buffer and a single empty line both give an empty string.
        if (i > 0)
            out += u'\n';
        out += buffer_.line(i);
    }
    return out;
}

QString CodeEdit::textBetween(QCodeBufferPosition from, QCodeBufferPosition to) const
{
    return buffer_.rangeText(from, to);
}

// Splitting keeps empty parts, so "a" followed by a break gives two lines, and an empty text gives
// one empty line.
void CodeEdit::setText(const QString& text) { setLines(text.split(u'\n')); }

void CodeEdit::setLines(const QStringList& lines)
{
    buffer_.clear();
    for (const QString& l : lines)
        buffer_.appendLine(l);
    // Needed after the appends for the same reason as in load(): appending alone does not mark the
    // lines for the state pass.
    buffer_.setParser(parser_);
    linesChanged();
    repaintAllLater();
}

void CodeEdit::clear()
{
    clearSelection();
    buffer_.clear();
    // The history goes with the text it describes, and savePoint_ with the history. The file name
    // and the document state are kept.
    dropTransactions(undoList_);
    dropTransactions(redoList_);
    savePoint_ = nullptr;
    linesChanged();
    repaintAllLater();
}

// ---- copying

void CodeEdit::setClipboardText(const QString& text, bool append)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Appending means reading the clipboard and setting the joined text as its new content; no
    // separator is put between the parts.
    clipboard->setText(append ? clipboard->text(QClipboard::Clipboard) + text : text, QClipboard::Clipboard);
}

void CodeEdit::copy(bool append)
{
    if (hasSelection()) {
        const QString text = selectedText();
        setClipboardText(text, append);
        emit textCopied(text);
        showMessage(append ? QStringLiteral("Selection appended to clipboard")
                           : QStringLiteral("Selection copied to clipboard"));
    } else if (autoSelect_) {
        // copy() and copyLine() call each other without circling: this call is made only without a
        // selection, and copyLine() calls back only with one.
        copyLine(append);
    }
}

void CodeEdit::copyLine(bool append)
{
    if (hasSelection()) {
        extendSelectionToWholeLines();
        copy(append);
        return;
    }
    const QString text = buffer_.line(caret_.line) + u'\n';
    setClipboardText(text, append);
    emit textCopied(text);
    showMessage(append ? QStringLiteral("Line appended to clipboard") : QStringLiteral("Line copied to clipboard"));
}

void CodeEdit::copyMarkedLines(bool append)
{
    QString text;
    // Marks are only read here; cutMarkedLines() clears them as it goes.
    for (int i = 0; i < buffer_.lineCount(); ++i)
        if (buffer_.flags(i) & BookmarkFlag)
            text += buffer_.line(i) + u'\n';
    setClipboardText(text, append);
    emit textCopied(text);
    showMessage(append ? QStringLiteral("Marked lines appended to clipboard")
                       : QStringLiteral("Marked lines copied to clipboard"));
}

void CodeEdit::showMessage(const QString& text)
{
    // Steps inside a larger transaction stay quiet, so a caller that wants its message seen must
    // end its transaction first.
    if (transactionDepth_ == 0)
        emit message(text);
}

void CodeEdit::showWarning(const QString& text)
{
    // Unlike showMessage() this emits inside a transaction too, and the text is also shown in a
    // box.
    emit message(text);
    showMessageBox(QApplication::activeWindow(), QMessageBox::Warning, QStringLiteral("Warning"), text);
}

// ---- conversions

QString CodeEdit::makeString(const QString& text)
{
    QString out = text;
    // Backslashes are doubled first; done later, the step would double those that the break and
    // quote replacements add. The text a"b becomes "a\"b", and an empty text becomes two quotes.
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

QString CodeEdit::makeComment(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("*/"), QStringLiteral("**"));
    return QStringLiteral("/*") + out + QStringLiteral("*/");
}

QString CodeEdit::makeHTML(const QString& text) { return escapeHtml(text); }

QChar CodeEdit::switchCase(QChar c)
{
    // Characters that are neither lower nor upper case, such as digits, come back unchanged.
    if (c.isLower())
        return c.toUpper();
    if (c.isUpper())
        return c.toLower();
    return c;
}

// ---- bookmarks

void CodeEdit::setBookmark(int line)
{
    // Line numbers outside the buffer are ignored, so callers may pass a line that no longer
    // exists.
    if (line < 0 || line >= buffer_.lineCount())
        return;
    buffer_.setFlags(line, buffer_.flags(line) | BookmarkFlag);
    repaintAllLater();
}

void CodeEdit::clearBookmark(int line)
{
    if (line < 0 || line >= buffer_.lineCount())
        return;
    // Only the bookmark bit is removed; the line's other flags stay.
    buffer_.setFlags(line, buffer_.flags(line) & ~BookmarkFlag);
    repaintAllLater();
}

int CodeEdit::findFlaggedLine(int from, int step) const
{
    // Other steps are refused: a step of 0 would stay on one unflagged line for ever. The start
    // line itself is tested, and a start outside the buffer gives -1, which covers the -1 that
    // callers pass for an empty buffer.
    if (step != 1 && step != -1)
        return -1;
    for (int line = from; line >= 0 && line < buffer_.lineCount(); line += step)
        if (buffer_.flags(line) & BookmarkFlag)
            return line;
    return -1;
}

void CodeEdit::bookmarkFirst()
{
    const int line = findFlaggedLine(0, 1);
    if (line < 0)
        return;
    beginTransaction();
    setCursorPosition({line, 0});
    endTransaction();
}

void CodeEdit::bookmarkLast()
{
    // An empty buffer makes the start -1, which finds nothing, so the caret stays where it is.
    const int line = findFlaggedLine(buffer_.lineCount() - 1, -1);
    if (line < 0)
        return;
    beginTransaction();
    setCursorPosition({line, 0});
    endTransaction();
}
