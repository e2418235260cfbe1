#include "ide/app/doubles/editors.h"

#include <QFile>
#include <QFileInfo>

#include "core/base/outputfile.h"

namespace {

// The double holds files up to this size whole (so that saving loses nothing) and shows the
// first part of them.
constexpr qint64 kHeldBytes = 64 << 20;
constexpr qint64 kShownBytes = 1 << 20;

QString hexDump(const QByteArray& bytes)
{
    QString out;
    for (qsizetype at = 0; at < bytes.size(); at += 16) {
        QString hex, text;
        for (qsizetype i = at; i < at + 16; ++i) {
            if (i < bytes.size()) {
                const auto c = static_cast<unsigned char>(bytes.at(i));
                hex += QStringLiteral("%1 ").arg(c, 2, 16, QLatin1Char('0')).toUpper();
                text += c >= 0x20 && c < 0x7f ? QChar(c) : QLatin1Char('.');
            } else {
                hex += QStringLiteral("   ");
            }
        }
        out += QStringLiteral("%1  %2 %3\n").arg(at, 8, 16, QLatin1Char('0')).toUpper().arg(hex, text);
    }
    return out;
}

}  // namespace

BinaryEdit::BinaryEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, const Path& path)
    : QPlainTextEdit(parent), file(path)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    setWindowFlags(flags);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Liberation Mono"));
    fixed.setStyleHint(QFont::Monospace);
    setFont(fixed);
}

void BinaryEdit::setDocumentState(ModState state, bool force)
{
    if (modState != Locked || force)
        modState = state;
}

bool BinaryEdit::load(const Path& path, bool fromDisk)
{
    file = path;
    setWindowTitle(QFileInfo(path.nativePath()).fileName());
    if (!fromDisk) {
        bytes.clear();
        setPlainText(QString());
        return true;
    }
    QFile in(path.nativePath());
    const QFileInfo info(path.nativePath());
    if (!info.isFile() || info.size() > kHeldBytes || !in.open(QIODevice::ReadOnly))
        return false;
    bytes = in.readAll();
    setPlainText(hexDump(bytes.left(kShownBytes)));
    lastModified = QFileInfo(path.nativePath()).lastModified();
    return true;
}

bool BinaryEdit::save() { return saveAs(file); }

bool BinaryEdit::saveAs(const Path& path)
{
    const FileWrite written = writeWithBackups(path, [this](OutputFile& out) { out.write(bytes.constData(), bytes.size()); });
    if (written != FileWrite::Written)
        return false;
    file = path;
    lastModified = QFileInfo(path.nativePath()).lastModified();
    emit saved(this);
    return true;
}

bool BinaryEdit::close(bool alsoDelete)
{
    hide();
    if (alsoDelete)
        deleteLater();
    return true;
}

bool BinaryEdit::isCommandEnabled(int command)
{
    // Save, save as, save and close, print.
    return command >= 2 && command <= 4;
}

QString BinaryEdit::positionText() const { return QStringLiteral("%1 bytes").arg(bytes.size()); }

void BinaryEdit::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    emit editorFocused();
}
