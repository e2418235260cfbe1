#pragma once
// The layer of the product window that knows the suite's own object format: it decodes raw bytes
// through the debugger for the load-file views, lists KVAX object and executable files, sums a
// built executable's code and data and opens KVAX files for the symbols window.
#include <memory>

#include "ide/kelvane/kelvanewindow.h"
#include "ide/loadfiles/loadfileviews.h"
#include "project/filetypes/filetype.h"

class KVAXByteDisassembler;
class KVAXKelvaneWindow;
class KVAXObjectFileInterface;

// A KVAX object file: opened, and viewed, as its listing.
class KVAXObjectFileType : public FileType {
public:
    explicit KVAXObjectFileType(KVAXKelvaneWindow* window, const QString& name = QStringLiteral("Orvanta Object File"));
    bool disassemble(const QString& path, bool flag) override;
    // The listing is the only view of the file: a text editor would show its bytes as text.
    bool view(const QString& path, bool flag) override;

private:
    KVAXKelvaneWindow* window;
};

// A KVAX executable: the object file's listing, and it can be run.
class KVAXExecutableFileType : public KVAXObjectFileType {
public:
    explicit KVAXExecutableFileType(KVAXKelvaneWindow* window);
};

class KVAXKelvaneWindow : public KelvaneWindow {
    Q_OBJECT
public:
    explicit KVAXKelvaneWindow(ProductSystems& product);
    ~KVAXKelvaneWindow() override;

    void disassembleBytes(uint32_t address, size_t size, const unsigned char* data, QStringList& lines,
                          DisassemblyLines& record) override;
    // ": N bytes code, M bytes data" of the executable's sections; empty when it cannot be read or
    // holds only absolute sections.
    QString executableSummary(const QString& path) override;
    // The summary of an "Executable" project's output in the current configuration, else empty.
    QString buildSummary(ProjectElement* project) override;
    // The symbols of a KVAX object file or executable, for the caller to keep; none for another file.
    std::unique_ptr<KVAXObjectFileInterface> openObjectFile(const QString& path);
    // A new listing view of the file in the workspace (an open one is not looked for).
    KVAXDisassemblyCodeEdit* openListing(const QString& path);

private:
    KVAXByteDisassembler& kvaxBytes();
    std::unique_ptr<KVAXByteDisassembler> bytes;
};
