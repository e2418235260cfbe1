/*
 * Holds a file's bytes in one array, changes them in place and writes them back whole. A
 * constructor takes the bytes from readFile or from the caller and derives the read-only and
 * fixed-size flags from whether the path can be written. The editing methods test those flags and
 * the position first, then change the array and set the modified flag. save and saveAs both end in
 * write, which clears that flag only after a successful write.
 */
#include "ide/editors/binary/binaryeditinterface.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "core/base/inputfile.h"
#include "core/base/outputfile.h"
#include "core/qt/fileutil.h"
#include "ide/editors/binary/binaryedit_limits.h"
#include "ide/editors/codeedit/edit.h"

namespace {

// InputFile is opened with a byte string, so the path is converted with the encoding Qt uses for
// file names.
std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

FileBinaryEdit::FileBinaryEdit(const Path& path) : filePath(path)
{
    if (path.isEmpty())
        return;
    readOnly = fixedSize = !writable(path);
    // A missing file is no error here: the buffer stays empty, and so does the error text.
    if (Edit::fileExists(path))
        readFile(path, data, &error);
}

FileBinaryEdit::FileBinaryEdit(const Path& path, const QByteArray& bytes) : data(bytes), filePath(path)
{
    if (!path.isEmpty())
        readOnly = fixedSize = !writable(path);
}

bool FileBinaryEdit::readFile(const Path& path, QByteArray& bytes, QString* reason)
{
    InputFile in;
    if (!in.open(bytesOf(path.nativePath()), kMaxBinaryBytes)) {
        if (reason)
            *reason = QString::fromLocal8Bit(in.error().reason().c_str());
        return false;
    }
    // Read straight into the array: a large file is not copied a second time. Room for some growth
    // is kept after the bytes, so that an insertion moves them in place instead of copying all.
    QByteArray read;
    // A file of 1,000,000 bytes gets 15,625 spare bytes (a 64th), one of 100,000 gets the minimum
    // of 4096. The reserve has to precede the resize, or the resize would allocate an array
    // without the room.
    read.reserve(qsizetype(in.size() + std::max<uint64_t>(4096, in.size() / 64)));
    read.resize(qsizetype(in.size()));
    if (in.size() > 0 && !in.readAt(0, read.data(), std::size_t(in.size()))) {
        if (reason)
            *reason = QString::fromLocal8Bit(in.error().reason().c_str());
        return false;
    }
    // Assigned only after the whole read succeeded, so a failure leaves the caller's array
    // untouched.
    bytes = std::move(read);
    return true;
}

bool FileBinaryEdit::writable(const Path& path) { return Edit::fileWritable(path); }

uint8_t FileBinaryEdit::byteAt(uint32_t position, bool* found) const
{
    const bool inside = position < size();
    if (found)
        *found = inside;
    return inside ? uint8_t(data.at(qsizetype(position))) : 0;
}

bool FileBinaryEdit::setByte(uint32_t position, uint8_t byte)
{
    if (readOnly || position >= size())
        return false;
    data[qsizetype(position)] = char(byte);
    modified = true;
    return true;
}

bool FileBinaryEdit::insertByte(uint32_t position, uint8_t byte)
{
    return insertBytes(position, QByteArray(1, char(byte)));
}

bool FileBinaryEdit::insertBytes(uint32_t position, const QByteArray& bytes)
{
    if (fixedSize)
        return false;
    if (bytes.isEmpty())
        return true;
    // Summed in 64 bits, so that a position near the top of the 32-bit range cannot wrap round and
    // slip under the limit. The test precedes the first change: a refused insertion adds no
    // padding either.
    const uint64_t end = std::max<uint64_t>(position, size()) + uint64_t(bytes.size());
    if (end > kMaxBinaryBytes)
        return false;
    if (position > size())
        data.resize(qsizetype(position), '\0');
    // Within the room after the bytes: no new array, one move of what follows the position.
    const qsizetype at = qsizetype(position);
    // Taken after the padding. With 10 bytes, 3 inserted at 4 move the 6 bytes from 4 on to 7;
    // inserted at 12, the array is first padded to 12 and nothing has to move.
    const qsizetype before = data.size();
    data.resize(before + bytes.size());
    // Fetched after the resize, which may have moved the array. The two ranges of the move can
    // overlap, hence memmove.
    char* d = data.data();
    std::memmove(d + at + bytes.size(), d + at, std::size_t(before - at));
    std::memcpy(d + at, bytes.constData(), std::size_t(bytes.size()));
    modified = true;
    return true;
}

bool FileBinaryEdit::deleteByte(uint32_t position)
{
    if (position >= size())
        return false;
    if (fixedSize) {
        // A fixed-size buffer keeps its length: the byte becomes 0 (a read-only one keeps it).
        if (readOnly)
            return false;
        data[qsizetype(position)] = '\0';
    } else {
        data.remove(qsizetype(position), 1);
    }
    modified = true;
    return true;
}

bool FileBinaryEdit::write(const Path& path, QString* reason)
{
    const FileWrite result = Edit::writeWithBackups(
        path, [this](OutputFile& out) { out.write(data.constData(), std::size_t(data.size())); }, reason);
    if (result != FileWrite::Written)
        return false;
    // Unmodified only once every byte is in the file.
    modified = false;
    return true;
}

bool FileBinaryEdit::save(QString* reason)
{
    // A name without a folder ("Binary1.bin" of a new buffer) names no file yet: it is never
    // resolved against the working directory.
    if (readOnly || QFileInfo(filePath.nativePath()).isRelative() || !writable(filePath)) {
        if (reason)
            *reason = QStringLiteral("the file is read-only or does not exist yet");
        return false;
    }
    return write(filePath, reason);
}

bool FileBinaryEdit::saveAs(const Path& path, QString* reason)
{
    // A refusal here returns false without touching the reason.
    if (!confirmFileWrite(path.nativePath(), QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (!write(path, reason))
        return false;
    // The path changes only once the write has succeeded. The fixed-size flag is left alone, so a
    // buffer that was read-only can now change bytes but still not grow.
    filePath = path;
    readOnly = false;
    return true;
}

bool FileBinaryEdit::toggleReadOnly()
{
    setReadOnly(!readOnly);
    return readOnly;
}

void FileBinaryEdit::setReadOnly(bool on)
{
    // Switching read-only off does not make the buffer growable again; that takes a separate
    // setFixedSize(false).
    readOnly = on;
    if (on)
        fixedSize = true;
}

bool FileBinaryEdit::resize(uint32_t count)
{
    if (fixedSize || count > kMaxBinaryBytes)
        return false;
    data.resize(qsizetype(count), '\0');
    modified = true;
    return true;
}

int FileBinaryEdit::count(uint8_t byte) const
{
    return int(std::count(data.constBegin(), data.constEnd(), char(byte)));
}

int FileBinaryEdit::find(uint8_t byte, uint32_t start) const
{
    // Must come before the search, since size() - start is unsigned and would wrap.
    if (start >= size())
        return -1;
    const char* base = data.constData();
    const void* hit = std::memchr(base + start, byte, std::size_t(size() - start));
    // Counted from the start of the array, not from start, so the result is an address in the
    // buffer.
    return hit ? int(static_cast<const char*>(hit) - base) : -1;
}
