#pragma once
// Load-file writers: position at an address, put bytes one by one, finish with the entry address.
// The output appears under its name only when finish() completes; a writer destroyed before that,
// or one whose write failed (HException), leaves no file behind and an old file untouched.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/outputfile.h"
#include "objformat/loadfile/loadfile_limits.h"

class CodeBuffer {
public:
    // Creates the output; throws OutputFileError (an HException) "can't open PATH for writing." when
    // it cannot.
    explicit CodeBuffer(const std::string& path) : out_(path) {}
    virtual ~CodeBuffer() = default;
    CodeBuffer(const CodeBuffer&) = delete;
    CodeBuffer& operator=(const CodeBuffer&) = delete;

    virtual void setAddress(uint32_t address) = 0;
    virtual void putByte(uint8_t byte) = 0;
    // The same as putByte for each of the n bytes in turn.
    virtual void putBytes(const uint8_t* bytes, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            putByte(bytes[i]);
    }
    // Writes what is pending and the format's end, then puts the file in place.
    virtual void finish(uint32_t entry) = 0;

protected:
    void commit() { out_.commit(); }

    uint32_t address_ = 0;
    OutputFile out_;
};

// The writers that keep a pending record of up to 16 bytes, one record per line.
class RecordCodeBuffer : public CodeBuffer {
public:
    using CodeBuffer::CodeBuffer;
    void setAddress(uint32_t address) override;
    void putByte(uint8_t byte) override;
    void putBytes(const uint8_t* bytes, size_t n) override;
    void finish(uint32_t entry) override;

protected:
    void flushRecord();
    virtual void writeRecord(uint32_t start, const uint8_t* bytes, size_t n) = 0;
    virtual void writeEnd(uint32_t entry) = 0;

    // Line building: each appends to the output's pending text.
    void text(std::string_view s) { out_.buffer().append(s); }
    void hexBytes(const uint8_t* bytes, size_t n, bool separate = false);
    void hexDigits(uint32_t value, int digits);
    void endLine();

    uint8_t record_[loadfile_limits::kRecordBytes];
    size_t count_ = 0;
    uint32_t recordStart_ = 0;
};

class HexBuffer : public RecordCodeBuffer {
public:
    using RecordCodeBuffer::RecordCodeBuffer;

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, size_t n) override;
    void writeEnd(uint32_t) override {}
};

class IntelHexBuffer : public RecordCodeBuffer {
public:
    using RecordCodeBuffer::RecordCodeBuffer;
    void putByte(uint8_t byte) override;
    void putBytes(const uint8_t* bytes, size_t n) override;

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, size_t n) override;
    void writeEnd(uint32_t entry) override;

private:
    void writeIntelRecord(uint8_t type, uint16_t address, const uint8_t* bytes, size_t n);
    uint32_t upper_ = 0;
};

class TIHexBuffer : public RecordCodeBuffer {
public:
    using RecordCodeBuffer::RecordCodeBuffer;

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, size_t n) override;
    void writeEnd(uint32_t entry) override;

private:
    bool haveNext_ = false;
    uint32_t next_ = 0;
};

class SRecordBuffer : public RecordCodeBuffer {
public:
    explicit SRecordBuffer(const std::string& path);

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, size_t n) override;
    void writeEnd(uint32_t entry) override;

private:
    void writeSRecord(char type, uint32_t address, int addressBytes, const uint8_t* bytes, size_t n);
};

class TekHexBuffer : public RecordCodeBuffer {
public:
    using RecordCodeBuffer::RecordCodeBuffer;

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, size_t n) override;
    void writeEnd(uint32_t entry) override;

private:
    void writeTekRecord(int type, uint32_t address, const uint8_t* bytes, size_t n);
};

// A raw image from address 0 to the highest address written.
class BinaryBuffer : public CodeBuffer {
public:
    using CodeBuffer::CodeBuffer;
    void setAddress(uint32_t address) override { address_ = address; }
    void putByte(uint8_t byte) override;
    void putBytes(const uint8_t* bytes, size_t n) override;
    void finish(uint32_t entry) override;

private:
    using Page = std::array<uint8_t, loadfile_limits::kBinaryPageSize>;
    // The page of the address, made blank when new.
    Page& pageOf(uint32_t address);
    std::map<uint32_t, std::unique_ptr<Page>> pages_;
    uint32_t highest_ = 0;
    Page* lastPage_ = nullptr;
    uint32_t lastIndex_ = 0;
};

// The writer for a format key ("hex", "lst", "srec", "bin", "tek", "txt"), or none.
std::unique_ptr<CodeBuffer> createCodeBuffer(const std::string& key, const std::string& path);

// The name of the load file of one lane that the hex converter writes for an output prefix P and a
// format key F: P.F, P.eep (Intel hex EEPROM), P_eep.F; P.i.F and P_eep.i.F with 2 or 4 lanes. The
// build system names the same files as a link's outputs.
std::string hexFileName(const std::string& prefix, const std::string& format, long busWidth, long lane, bool eeprom);
