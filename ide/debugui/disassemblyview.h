#pragma once
// The read-only code views of machine code, over the source editor:
// - DisassemblyCodeEdit, the debugger's disassembly window: a range of target addresses as the
//   debugger lists it, named by its range text (also the view's path, so breakpoints set on its
//   lines name it), grown 256 bytes at a time when the user scrolls past either end;
// - IntermixedCodeEdit, a source file with its machine code interleaved;
// - DisassemblyCodeEdit2, the base of the views of a load file's or object file's disassembly,
//   whose subclass fills the text and the map from addresses to lines.
// Margin addresses, breakpoint glyphs and line breakpoints go to the debugger and the Breakpoints
// window directly. The main window creates the views and calls locate, rebuild and locateAddress.
#include <QPointer>
#include <QString>
#include <memory>

#include "ide/debugui/disassemblycolourisers.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "objformat/addressrangemap.h"

class DisassemblyCodeEdit : public VarnelCodeEdit {
    Q_OBJECT
public:
    // Bytes the range grows by at either end.
    static constexpr unsigned kGrowStep = 256;

    // `listingName` is passed to the debugger with the listing's requests (empty from the main
    // window).
    explicit DisassemblyCodeEdit(QWidget* parent = nullptr, const QString& listingName = QString());
    ~DisassemblyCodeEdit() override;

    // Shows the range of the text (as the debugger writes it, a mode after a blank) with the caret
    // on the line of `caretAddress` and, when `highlight`, the line of `highlightAddress` marked.
    void locate(const Path& range, unsigned caretAddress, bool highlight, unsigned highlightAddress);
    // Drops the debugger's disassembled ranges and lists the range afresh, repositioned.
    void rebuild();
    // Lists the range again; with `reposition` the caret follows its address, otherwise it keeps
    // its line index. The marked line always follows its address.
    void reload(bool reposition);

    QString listingName() const { return listingName_; }
    unsigned rangeStart() const { return start_; }
    unsigned rangeEnd() const { return end_; }
    // The disassembly mode; null while none is chosen.
    QString mode() const { return mode_; }
    QString rangeText() const;

    // ---- the source editor's hooks
    void addContextMenuItems(VarnelPopupMenu* menu) override;
    int breakpointState(int line, QCodeLine* record) override;
    void setBreakpoint(int line, int action) override;
    int lineAddress(int line) override;

public Q_SLOTS:
    void lineUp() override;
    void pageUp() override;
    // The scroll bar's arrows: past the end the range grows.
    void nextLine();
    void prevLine();
    void changeMode(int index);

private:
    void installColouriser();
    bool growBack();
    int lineOfAddress(unsigned address, const QString& range);
    void markHighlightLine(const QString& range);

    QString listingName_;
    unsigned start_ = 0;
    unsigned end_ = 0;
    QString mode_;
    unsigned caretAddress_ = 0;
    unsigned highlightAddress_ = 0;
    bool highlight_ = false;
    std::unique_ptr<DisassemblyCodeEditParser> colouriser_;
};

class IntermixedCodeEdit : public VarnelCodeEdit {
    Q_OBJECT
public:
    explicit IntermixedCodeEdit(QWidget* parent = nullptr);
    ~IntermixedCodeEdit() override;

    // The language colouriser by the file's extension, wrapped so that machine-code lines stand out;
    // no syntax check.
    void setFileName(const Path& path, bool isFile) override;

    int breakpointState(int line, QCodeLine* record) override;
    void setBreakpoint(int line, int action) override;
    int lineAddress(int line) override;

private:
    std::unique_ptr<IntermixedCodeEditParser> colouriser_;
};

class DisassemblyCodeEdit2 : public VarnelCodeEdit {
    Q_OBJECT
public:
    DisassemblyCodeEdit2(QWidget* parent, const Path& fileName);
    ~DisassemblyCodeEdit2() override;

    // The start of the range shown on the line (from 0), -1 when it shows none.
    int lineAddress(int line) override;
    // Puts the caret at the start of the line that shows the address, when one does.
    void locateAddress(unsigned address);
    // The Breakpoints window's state of the address breakpoint of the line; -1 without an address.
    int lineBreakpointState(int line);

    int breakpointState(int line, QCodeLine* record) override;
    void setBreakpoint(int line, int action) override;

    const AddressRangeMap* addressMap() const { return map_.get(); }

protected:
    // Filled by the subclass: each range's value is the 1-based line that shows it.
    void setAddressMap(std::unique_ptr<AddressRangeMap> map);

private:
    std::unique_ptr<AddressRangeMap> map_;
    std::unique_ptr<DisassemblyCodeEditParser> colouriser_;
};
