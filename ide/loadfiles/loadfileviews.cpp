/*
 * Reads a machine-code file into a record of text lines with address ranges and shows that record
 * in a read-only editor view. The reload of either view hands a reading function to showRecord,
 * which runs it, replaces an HException by an empty record, and gives the lines and their address
 * map to the base view. The open functions build a view, reload it with errors reported, caption
 * it and then add it to the host's workspace, so a view is added even when its file could not be
 * read.
 */
#include "ide/loadfiles/loadfileviews.h"

#include <QFileInfo>
#include <QMessageBox>

#include "core/base/hexception.h"
#include "core/widgets/messageboxes.h"
#include "objformat/listing.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"

namespace {

void showFailure(const HException& e)
{
    showMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("Failure"), QString::fromStdString(e.message));
}

// The listing generator's lines into a record.
class ListingLines : public DumpSections {
public:
    explicit ListingLines(DisassemblyLines& record) : record(record) {}
    void outputLine(const std::string& text, int address, int size) override
    {
        // A line with address -1 or without a size goes in with size 0, so append keeps its text
        // but ties no range to it. Cast directly, -1 would become the address 0xFFFFFFFF.
        const bool ranged = address != -1 && size > 0;
        record.append(QString::fromStdString(text), ranged ? uint32_t(address) : 0, ranged ? uint32_t(size) : 0);
    }
    DisassemblyLines& record;
};

QString captionOf(const Path& path) { return QFileInfo(path.nativePath()).fileName(); }

}  // namespace

DisassemblyLinesCodeEdit::DisassemblyLinesCodeEdit(QWidget* parent, const Path& path)
    : DisassemblyCodeEdit2(parent, path)
{
}

DisassemblyLinesCodeEdit::~DisassemblyLinesCodeEdit() = default;

bool DisassemblyLinesCodeEdit::load(const Path&)
{
    // The path passed in is not used, as reload reads fileName(). A failed read still returns
    // true: showRecord has then emptied the view.
    reload(false);
    return true;
}

void DisassemblyLinesCodeEdit::showRecord(bool reportErrors, const std::function<std::unique_ptr<DisassemblyLines>()>& read)
{
    // Read first: the refresh of a file changed on disk compares with this time.
    lastModified = fileName().lastModified();
    std::unique_ptr<DisassemblyLines> record;
    try {
        record = read();
    } catch (const HException& e) {
        if (reportErrors)
            showFailure(e);
        record = std::make_unique<DisassemblyLines>();
    }
    lines_ = std::move(record);
    setLines(lines_->lines);
    // The view gets a copy of the map while lines_ keeps its own. A record without ranges, such as
    // the empty one after a failure, gives the view a null map.
    setAddressMap(lines_->addresses.empty() ? nullptr : std::make_unique<AddressRangeMap>(lines_->addresses));
}

LoadFileDisassemblyCodeEdit::LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path,
                                                         const QString& loadFileType, ByteDisassembler& disassembler)
    : DisassemblyLinesCodeEdit(parent, path), loadFileType_(loadFileType), disassembler_(disassembler)
{
}

LoadFileDisassemblyCodeEdit::~LoadFileDisassemblyCodeEdit() = default;

void LoadFileDisassemblyCodeEdit::reload(bool reportErrors)
{
    showRecord(reportErrors, [&] {
        std::unique_ptr<LoadFileInterface> reader =
            KVAXLoadFileFactory::instance().create(fileName().nativeAscii(), loadFileType_.toStdString());
        // Thrown inside the reading function, so an unknown type ends like an unreadable file: an
        // empty view, and the box if errors are reported.
        if (!reader)
            throw HException("Unknown load file type \"" + loadFileType_.toStdString() + "\"");
        // Only a reader without addresses takes loadAddress_; for the others a value set by the
        // caller has no effect.
        if (!reader->holdsAddresses())
            reader->setLoadAddress(loadAddress_.value_or(0));
        LoadFileSections& sections = reader->sections();
        // Address order, whatever order the file lists its records in.
        reader->sortSections();
        auto record = std::make_unique<DisassemblyLines>();
        for (const LoadFileSections::List* list : {&sections.first(), &sections.second()})
            for (const auto& section : *list) {
                // Gone before the next section, so that the record's lines are never copied.
                QStringList lines;
                disassembler_.disassembleBytes(section->address(), section->size(), section->data(), lines, *record);
            }
        return record;
    });
}

KVAXDisassemblyCodeEdit::KVAXDisassemblyCodeEdit(QWidget* parent, const Path& path)
    : DisassemblyLinesCodeEdit(parent, path)
{
}

KVAXDisassemblyCodeEdit::~KVAXDisassemblyCodeEdit() = default;

void KVAXDisassemblyCodeEdit::reload(bool reportErrors)
{
    showRecord(reportErrors, [&] {
        std::shared_ptr<KVAXModule> module = loadKVAXModule(fileName());
        auto record = std::make_unique<DisassemblyLines>();
        ListingLines listing(*record);
        listing.writeSectionTable(module.get(), nullptr, false, false);
        record->addresses.sort();
        return record;
    });
}

CodeEdit* openLoadFileDisassembly(LoadFileViewHost& host, const Path& path, const QString& loadFileType,
                                  std::optional<uint32_t> loadAddress)
{
    // The open editor comes back as it is: it is not read again, and this call's type and load
    // address are not applied to it.
    if (CodeEdit* open = host.codeEditorShowing(path)) {
        host.focusEditor(open);
        return open;
    }
    auto* view = new LoadFileDisassemblyCodeEdit(host.viewParent(), path, loadFileType, host.byteDisassembler());
    // Must precede reload, which reads the address.
    view->setLoadAddress(loadAddress);
    view->reload(true);
    view->setCaption(captionOf(path));
    host.addToWorkspace(view);
    return view;
}

KVAXDisassemblyCodeEdit* openKVAXListing(LoadFileViewHost& host, const Path& path)
{
    auto* view = new KVAXDisassemblyCodeEdit(host.viewParent(), path);
    view->reload(true);
    view->setCaption(captionOf(path));
    host.addToWorkspace(view);
    return view;
}
