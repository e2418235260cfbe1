#pragma once
// A KVAX executable as a load file: its sections are the byte runs of the module's loadable sections
// (load flag set; EEPROM ones in the second list), each run a series of items whose addresses follow
// on without a gap, in the order the items lie in the section. The module comes from the module cache
// and is shared with it, so reading the file again elsewhere leaves this load file whole.
#include <memory>
#include <string>

#include "core/qt/path.h"
#include "objformat/loadfile/loadfile.h"

class KVAXLoadFile : public LoadFileInterface {
public:
    // Loads through the module cache; its HException reaches the caller and no load file is made.
    explicit KVAXLoadFile(const FilePath& path);
    explicit KVAXLoadFile(std::shared_ptr<KVAXModule> module);
    ~KVAXLoadFile() override;

    bool entryPointKnown() const override { return true; }
    void setEntryPoint(uint32_t) override {}
    // The lowest placed address of the loadable sections other than EEPROM; 0xFFFFFFFF for none.
    uint32_t entryPoint() const override;
    bool holdsAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    KVAXModule* kvaxModule() const override { return module_.get(); }
    // Throws HException when the loadable items hold more bytes than any target could take.
    bool readSections() override;

    const std::shared_ptr<KVAXModule>& module() const { return module_; }

private:
    std::shared_ptr<KVAXModule> module_;
    std::unique_ptr<unsigned char[]> image_;  // the bytes every section points into
};

// The load-file factory with KVAX executables in front: type key "kvx", filter "*.kvx", display name
// "Orvanta Executable"; every other key goes to the base factory.
class KVAXLoadFileFactory : public LoadFileFactory {
public:
    static KVAXLoadFileFactory& instance();

    // Paths are 8-bit text in the local file-name encoding.
    std::unique_ptr<LoadFileInterface> create(const std::string& path, const std::string& key) override;
    // "kvx" for a file name that contains ".kvx" (either case), otherwise the base factory's answer.
    std::string typeOfFile(const std::string& path) const override;

private:
    KVAXLoadFileFactory();
};
