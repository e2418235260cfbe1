#pragma once
// Load files: program images that can be downloaded into a target, read into sections
// (name, address, size, bytes) behind one interface. Errors are HException texts; the text
// readers append " : line N".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KVAXModule;

class LoadFileSectionInterface {
public:
    virtual ~LoadFileSectionInterface() = default;
    virtual const char* name() const = 0;
    virtual uint32_t address() const = 0;
    virtual size_t size() const = 0;
    virtual const unsigned char* data() const = 0;
};

// A section over bytes that belong to whoever made it.
class StandardLoadFileSection : public LoadFileSectionInterface {
public:
    StandardLoadFileSection(std::string name, uint32_t address, size_t size, const unsigned char* data)
        : name_(std::move(name)), address_(address), size_(size), data_(data)
    {
    }
    const char* name() const override { return name_.c_str(); }
    uint32_t address() const override { return address_; }
    size_t size() const override { return size_; }
    const unsigned char* data() const override { return data_; }

    void setAddress(uint32_t address) { address_ = address; }
    void setSize(size_t size) { size_ = size; }

protected:
    std::string name_;
    uint32_t address_;
    size_t size_;
    const unsigned char* data_;
};

// Starts empty and grows as records are appended; owns a block from the C heap.
class ExpandingLoadFileSection : public StandardLoadFileSection {
public:
    ExpandingLoadFileSection(std::string name, uint32_t address);
    ~ExpandingLoadFileSection() override;
    ExpandingLoadFileSection(const ExpandingLoadFileSection&) = delete;
    ExpandingLoadFileSection& operator=(const ExpandingLoadFileSection&) = delete;

    // Enlarges the block by n bytes and returns the n new bytes (the old end).
    unsigned char* grow(size_t n);

private:
    unsigned char* block_ = nullptr;
    size_t capacity_ = 0;
};

// Bytes read back from a target; owns a buffer of its size.
class UploadLoadFileSection : public StandardLoadFileSection {
public:
    UploadLoadFileSection(std::string name, uint32_t address, size_t size);
    unsigned char* buffer() { return bytes_.get(); }

private:
    std::unique_ptr<unsigned char[]> bytes_;
};

class LoadFileSections {
public:
    using List = std::vector<std::unique_ptr<LoadFileSectionInterface>>;

    virtual ~LoadFileSections() = default;

    void add(std::unique_ptr<LoadFileSectionInterface> section) { first_.push_back(std::move(section)); }
    void add2(std::unique_ptr<LoadFileSectionInterface> section) { second_.push_back(std::move(section)); }
    uint64_t totalSize() const;
    uint64_t totalSize2() const;
    // The first section of the first list that covers [address, address + length); none otherwise.
    LoadFileSectionInterface* findSection(uint32_t address, size_t length) const;
    void clear() { first_.clear(); }

    const List& first() const { return first_; }
    const List& second() const { return second_; }
    List& first() { return first_; }
    List& second() { return second_; }

private:
    List first_;
    List second_;
};

class LoadFileInterface {
public:
    virtual ~LoadFileInterface();
    LoadFileInterface() = default;
    LoadFileInterface(const LoadFileInterface&) = delete;
    LoadFileInterface& operator=(const LoadFileInterface&) = delete;

    virtual bool entryPointKnown() const = 0;
    virtual void setEntryPoint(uint32_t address) = 0;
    virtual uint32_t entryPoint() const = 0;
    virtual bool holdsAddresses() const = 0;
    virtual void setLoadAddress(uint32_t address) = 0;
    virtual KVAXModule* kvaxModule() const = 0;
    // Replaces the first list by one section covering all of it, gaps filled with the fill byte.
    virtual void mergeSections(unsigned char fill);
    virtual void sortSections();
    virtual bool readSections() = 0;

    // The sections, read on the first call; throws when they cannot be read.
    LoadFileSections& sections();

protected:
    LoadFileSections sections_;
    bool sectionsRead_ = false;

private:
    std::vector<std::unique_ptr<unsigned char[]>> mergedBlocks_;  // live as long as the load file
};

class BinaryLoadFile : public LoadFileInterface {
public:
    explicit BinaryLoadFile(const std::string& path);

    bool entryPointKnown() const override { return false; }
    void setEntryPoint(uint32_t address) override { entry_ = address; }
    uint32_t entryPoint() const override { return entry_; }
    bool holdsAddresses() const override { return false; }
    void setLoadAddress(uint32_t address) override;
    KVAXModule* kvaxModule() const override { return nullptr; }
    bool readSections() override;

private:
    std::vector<unsigned char> bytes_;
    uint32_t loadAddress_ = 0;
    uint32_t entry_ = 0;
};

// Common base of the text readers: the sections are built by the constructor.
class TextLoadFile : public LoadFileInterface {
public:
    bool entryPointKnown() const override { return entryKnown_; }
    void setEntryPoint(uint32_t address) override { entry_ = address; }
    uint32_t entryPoint() const override { return entry_; }
    bool holdsAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    KVAXModule* kvaxModule() const override { return nullptr; }
    bool readSections() override { return true; }

protected:
    uint32_t entry_ = 0;
    bool entryKnown_ = false;
};

class IntelHexLoadFile : public TextLoadFile {
public:
    explicit IntelHexLoadFile(const std::string& path);
};

class SRecordLoadFile : public TextLoadFile {
public:
    explicit SRecordLoadFile(const std::string& path);
};

class TIHexLoadFile : public TextLoadFile {
public:
    explicit TIHexLoadFile(const std::string& path);
};

// The suite's own hex listing: an 8-digit address and blank-separated bytes per line.
class HexLoadFile : public TextLoadFile {
public:
    explicit HexLoadFile(const std::string& path);
};

class LoadFileFactory {
public:
    struct Row {
        std::string key;
        std::string filter;
        std::string displayName;
    };

    LoadFileFactory();
    virtual ~LoadFileFactory() = default;

    // The reader for a type key (exact match), or none for an unknown key.
    virtual std::unique_ptr<LoadFileInterface> create(const std::string& path, const std::string& key);
    // The type key by the path's extension, or an empty string.
    virtual std::string typeOfFile(const std::string& path) const;

    const std::vector<Row>& rows() const { return rows_; }

protected:
    std::vector<Row> rows_;
};
