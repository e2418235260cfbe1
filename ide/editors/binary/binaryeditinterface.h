#pragma once
// The bytes a binary editor shows and edits. BinaryEditInterface is what the editor asks of them;
// FileBinaryEdit holds one file wholly in memory.
//
// A buffer is read-only (nothing changes), fixed-size (bytes change in place, the size stays) or
// growable; read-only implies fixed-size. Every change through the interface sets the modified flag
// but setData, which replaces the bytes and leaves the flag as it was.
//
// Files are read through the one reader of regular files, within kMaxBinaryBytes: a directory, a
// device, a FIFO or a larger file is refused with the reader's reason. Saving goes through the one
// writer with the editor's backups (Edit::writeWithBackups): a failed write leaves the file and its
// backups as they were and the buffer modified.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "core/qt/path.h"

class BinaryEditInterface {
public:
    virtual ~BinaryEditInterface() = default;

    virtual uint32_t size() const = 0;
    // The byte at the position; 0 with found false past the end.
    virtual uint8_t byteAt(uint32_t position, bool* found = nullptr) const = 0;
    // False when read-only or past the end.
    virtual bool setByte(uint32_t position, uint8_t byte) = 0;
    // False when fixed-size. Past the end the buffer first grows with zero bytes up to the position.
    virtual bool insertByte(uint32_t position, uint8_t byte) = 0;
    // The bytes inserted at the position in one step, as insertByte of each in turn would.
    virtual bool insertBytes(uint32_t position, const QByteArray& bytes) = 0;
    // Fixed-size: the byte becomes 0. Growable: the byte is removed. False past the end.
    virtual bool deleteByte(uint32_t position) = 0;
    // Written whole to the path, or to a new path (which the buffer then takes, writable); false with
    // the reason when given. Saving to the own path needs a writable, existing file.
    virtual bool save(QString* reason = nullptr) = 0;
    virtual bool saveAs(const Path& path, QString* reason = nullptr) = 0;
    virtual Path path() const = 0;
    virtual void setPath(const Path& path) = 0;
    // Flips read-only (becoming read-only also makes the buffer fixed-size); the new state.
    virtual bool toggleReadOnly() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() const = 0;
    // A read-only buffer stays fixed-size whatever is asked.
    virtual void setFixedSize(bool fixedSize) = 0;
    virtual bool isFixedSize() const = 0;
    // Exactly count bytes, new ones 0; false when fixed-size or beyond kMaxBinaryBytes.
    virtual bool resize(uint32_t count) = 0;
    virtual int count(uint8_t byte) const = 0;
    // The first equal byte at or after start; -1 when none or when start is not below the size.
    virtual int find(uint8_t byte, uint32_t start) const = 0;
    virtual void setData(const QByteArray& bytes) = 0;
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    // The bytes as they stand (for drawing and for tests).
    virtual const QByteArray& bytes() const = 0;
};

class FileBinaryEdit : public BinaryEditInterface {
public:
    // An empty path: an empty, writable, growable buffer. Otherwise writable and growable when the
    // user may write the file (a file that does not exist counts as not writable), else read-only;
    // the bytes of the file when it exists (readError() says why not when they could not be read).
    explicit FileBinaryEdit(const Path& path);
    // The bytes given, for a file read already.
    FileBinaryEdit(const Path& path, const QByteArray& bytes);

    // The whole file through the one reader within kMaxBinaryBytes; false with the reader's reason.
    static bool readFile(const Path& path, QByteArray& bytes, QString* reason);
    // Whether the user may write the file (false when it does not exist).
    static bool writable(const Path& path);

    QString readError() const { return error; }

    uint32_t size() const override { return uint32_t(data.size()); }
    uint8_t byteAt(uint32_t position, bool* found = nullptr) const override;
    bool setByte(uint32_t position, uint8_t byte) override;
    bool insertByte(uint32_t position, uint8_t byte) override;
    bool insertBytes(uint32_t position, const QByteArray& bytes) override;
    bool deleteByte(uint32_t position) override;
    bool save(QString* reason = nullptr) override;
    bool saveAs(const Path& path, QString* reason = nullptr) override;
    Path path() const override { return filePath; }
    void setPath(const Path& path) override { filePath = path; }
    bool toggleReadOnly() override;
    void setReadOnly(bool readOnly) override;
    bool isReadOnly() const override { return readOnly; }
    void setFixedSize(bool fixed) override { fixedSize = readOnly || fixed; }
    bool isFixedSize() const override { return fixedSize; }
    bool resize(uint32_t count) override;
    int count(uint8_t byte) const override;
    int find(uint8_t byte, uint32_t start) const override;
    void setData(const QByteArray& bytes) override { data = bytes; }
    bool isModified() const override { return modified; }
    void setModified(bool on) override { modified = on; }
    const QByteArray& bytes() const override { return data; }

private:
    bool write(const Path& path, QString* reason);

    QByteArray data;
    Path filePath;
    bool readOnly = false;
    bool fixedSize = false;
    bool modified = false;
    QString error;
};
