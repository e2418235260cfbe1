#pragma once
// The read-only views of files that hold machine code:
// - LoadFileDisassemblyCodeEdit, a load file (binary, Intel hex, hex listing, TI hex, S-record,
//   KVAX executable) as one line per instruction, section after section in the reader's order;
// - KVAXDisassemblyCodeEdit, the listing of a KVAX object or executable file.
// Both keep the lines and their address ranges in a DisassemblyLines. A file that cannot be read
// leaves the view empty; an explicit open also says why in a "Failure" box.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ide/debugui/disassemblyview.h"
#include "ide/loadfiles/disassemblylines.h"

// What the two views share: the record they show, its reading with the "Failure" box, and the
// refresh after the file changed on disk.
class DisassemblyLinesCodeEdit : public DisassemblyCodeEdit2 {
    Q_OBJECT
public:
    DisassemblyLinesCodeEdit(QWidget* parent, const Path& path);
    ~DisassemblyLinesCodeEdit() override;

    // Reads the file and replaces the text; with reportErrors a failure is also shown in a box.
    virtual void reload(bool reportErrors) = 0;
    // The main window's refresh of a file changed on disk: read again, quietly.
    bool load(const Path& file) override;

    // None before the first reload.
    const DisassemblyLines* disassemblyLines() const { return lines_.get(); }

protected:
    // Shows the record `read` makes; an HException it throws leaves the view empty.
    void showRecord(bool reportErrors, const std::function<std::unique_ptr<DisassemblyLines>()>& read);

private:
    std::unique_ptr<DisassemblyLines> lines_;
};

class LoadFileDisassemblyCodeEdit : public DisassemblyLinesCodeEdit {
    Q_OBJECT
public:
    LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path, const QString& loadFileType,
                                ByteDisassembler& disassembler);
    ~LoadFileDisassemblyCodeEdit() override;

    // Where a load file that holds no addresses of its own (a binary image) is placed; 0 unless set.
    void setLoadAddress(std::optional<uint32_t> address) { loadAddress_ = address; }
    void reload(bool reportErrors) override;

    QString loadFileType() const { return loadFileType_; }

private:
    QString loadFileType_;
    ByteDisassembler& disassembler_;
    std::optional<uint32_t> loadAddress_;
};

class KVAXDisassemblyCodeEdit : public DisassemblyLinesCodeEdit {
    Q_OBJECT
public:
    KVAXDisassemblyCodeEdit(QWidget* parent, const Path& path);
    ~KVAXDisassemblyCodeEdit() override;

    void reload(bool reportErrors) override;
};

// What the views need of the main window to be opened as documents.
class LoadFileViewHost {
public:
    virtual ~LoadFileViewHost() = default;
    virtual QWidget* viewParent() = 0;
    // The code editor of the editing workspace that shows the path, or none.
    virtual CodeEdit* codeEditorShowing(const Path& path) = 0;
    virtual void focusEditor(CodeEdit* editor) = 0;
    // Adds the view to the workspace as a document.
    virtual void addToWorkspace(CodeEdit* view) = 0;
    virtual ByteDisassembler& byteDisassembler() = 0;
};

// Opens the load file's disassembly, or focuses the editor that already shows it; the view shown.
CodeEdit* openLoadFileDisassembly(LoadFileViewHost& host, const Path& path, const QString& loadFileType,
                                  std::optional<uint32_t> loadAddress = std::nullopt);
// Opens a KVAX file's listing as a new view (an open view of the same file is not looked for).
KVAXDisassemblyCodeEdit* openKVAXListing(LoadFileViewHost& host, const Path& path);
