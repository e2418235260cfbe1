// The memory-map editor for ./dev shots: a board's memory map with its segments, a register group
// open on its registers and bit fields, and a section placement with loaded and unloaded sections;
// and the "Installed Packages" page of a package installed into a scratch installation.
#include "testsupport/shots.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

#include "core/qt/fileutil.h"
#include "ide/projectui/memorymapedit.h"
#include "ide/projectui/packagecommands.h"
#include "objformat/archive/objectarchive.h"

namespace {

// The five segments run in address order: 0x0000 + 0x0010 = 0x0010 starts Peripherals, 0x0010 +
// 0x01F0 = 0x0200 starts RAM, and 0x1100 + 0xEEE0 = 0xFFE0 starts the vectors. The one gap is from
// 0x0A00, where RAM ends, to 0x1100. Keep a register called P1OUT, since editorShot selects it by
// that exact text.
const char* const kBoard = R"x(<!DOCTYPE Board_Memory_Definition_File>
<Root name="MSP430F449 Board">
  <MemorySegment name="Special Function Registers" start="0x0000" size="0x0010">
    <Register name="IE1" start="0x0000" size="1"/>
    <Register name="IFG1" start="0x0002" size="1"/>
  </MemorySegment>
  <MemorySegment name="Peripherals" start="0x0010" size="0x01F0">
    <RegisterGroup name="Port 1" start="0x0020" size="7">
      <Register name="P1IN" start="+0" size="1"/>
      <Register name="P1OUT" start="+1" size="1">
        <BitField name="LED1" start="0" size="1"/>
        <BitField name="LED2" start="1" size="1"/>
      </Register>
      <Register name="P1DIR" start="+2" size="1"/>
    </RegisterGroup>
    <RegisterGroup name="Timer A" start="0x0160" size="0x20"/>
  </MemorySegment>
  <MemorySegment name="RAM" start="0x0200" size="0x0800"/>
  <MemorySegment name="FLASH" start="0x1100" size="0xEEE0"/>
  <MemorySegment name="Interrupt Vectors" start="0xFFE0" size="0x0020"/>
</Root>
)x";

// The segments here carry names but no addresses, and the sections are listed with their load
// setting. CDATA0 names IDATA0 in runin, so the two names have to change together. editorShot
// selects the section called CODE.
const char* const kPlacement = R"x(<!DOCTYPE Linker_Placement_File>
<Root name="Flash Placement">
  <MemorySegment name="RAM">
    <ProgramSection name="IDATA0" load="No"/>
    <ProgramSection name="UDATA0" load="No"/>
    <ProgramSection name="CSTACK" load="No" size="0x100"/>
  </MemorySegment>
  <MemorySegment name="FLASH">
    <ProgramSection name="CODE" load="Yes"/>
    <ProgramSection name="CONST" load="Yes"/>
    <ProgramSection name="CDATA0" load="Yes" runin="IDATA0"/>
  </MemorySegment>
  <MemorySegment name="Interrupt Vectors">
    <ProgramSection name="INTVEC" load="Yes"/>
  </MemorySegment>
</Root>
)x";

// A window that keeps the files its contents read.
class Holder : public QWidget {
public:
    // Passing this installs the layout on the widget, which is why the shots can add their
    // contents through layout().
    Holder() { new QVBoxLayout(this); }
    // The directory and the files in it are removed with the window. It is declared before pages,
    // so the cache is destroyed while the directory still exists.
    QTemporaryDir dir;
    // Stays null in the editor shots; packagesPage fills it.
    std::unique_ptr<PackagesPageCache> pages;
};

// Writes the text to a file in the window's own directory and opens it in an editor. The addresses
// flag goes to the editor and also picks the item to select, the column widths and the window
// width. The name serves as both file name and window title.
QWidget* editorShot(const char* text, bool addresses, const char* name)
{
    auto* h = new Holder;
    h->setWindowTitle(QString::fromLatin1(name));
    const QString file = h->dir.path() + u'/' + QString::fromLatin1(name);
    // The editor reads from disk, so the file has to be written before openFile.
    writeWholeFile(file, text);
    auto* editor = new MemoryMapEdit(h, addresses);
    h->layout()->addWidget(editor);
    editor->openFile(file);
    VarnelListView::setOpenRecursive(editor->topLevelItem(0), true);
    // The search must be recursive because the wanted item is nested: P1OUT lies in Port 1, which
    // lies in Peripherals. value(0) gives null when nothing matches, where first() on an empty
    // list would be invalid.
    editor->setCurrentItem(editor->findItems(addresses ? "P1OUT" : "CODE", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    if (addresses) {
        // The two widths take 260 + 90 = 350 of the 480 pixels set below and leave the rest for
        // the columns after them.
        editor->setColumnWidth(0, 260);
        editor->setColumnWidth(1, 90);
    }
    h->resize(addresses ? 480 : 320, 440);
    h->show();
    return h;
}

}  // namespace

KV_SHOT(memoryMap, "projectui-memory-map-editor") { return editorShot(kBoard, true, "MSP430F449.xml"); }

KV_SHOT(placement, "projectui-section-placement-editor")
{
    return editorShot(kPlacement, false, "section_placement.xml");
}

// Goes through a real installation: it writes a description, packs it into an archive, installs
// that archive and then shows two pages from the result, the index above the package's own page.
KV_SHOT(packagesPage, "projectui-packages-page")
{
    auto* h = new Holder;
    const QString install = h->dir.path() + "/install";
    const QString src = h->dir.path() + "/description.xml";
    writeWholeFile(src, "<package cpu_manufacturer=\"TI\" cpu_name=\"MSP430F449\" version=\"1.2\">\n"
                        " <file file_name=\"$(VarnelDir)/targets/f449/board.kvp\" title=\"Board solution\"/>\n"
                        " <file file_name=\"$(VarnelDir)/targets/f449/readme.htm\" title=\"Read me\"/>\n"
                        " <file file_name=\"$(VarnelDir)/targets/f449/MSP430F449.xml\" title=\"Memory map\"/>\n"
                        "</package>\n");
    ObjectArchive a(ArchiveEntry::Package);
    // The member's size is taken from the file on disk, so the description must be complete before
    // this call. The member is stored under packages/ with a name of its own, not under that of
    // the source file. encodeName turns the path into the bytes the file system uses.
    a.addMember(QFile::encodeName(src).toStdString(), "packages/f449_package.xml", 0,
                quint32(QFileInfo(src).size()), true, 1500000000);
    const QString package = h->dir.path() + "/f449.kvq";
    a.write(QFile::encodeName(package).toStdString());
    a.close();
    // Answers at once in place of the user, so the installation never stops at a question while
    // the shot is made.
    struct Quiet : PackageQuestions {
        Answer overwriteNewer(const QString&) override { return Yes; }
        Answer error(const QString&) override { return Ok; }
        void information(const QString&, const QString&) override {}
        void refused(const QString&) override {}
    } quiet;
    // The archive is written and closed before it is installed, and the installation is done
    // before a page is asked for.
    SupportPackages(install).install({package}, quiet);
    h->pages = std::make_unique<PackagesPageCache>(install);
    // A plain pointer for the two calls below; the window keeps the ownership.
    PackagesPageCache* pages = h->pages.get();
    auto* index = new QTextBrowser(h);
    auto* page = new QTextBrowser(h);
    showPackagesPage(index, "dynamic://packages/", pages);
    // The page's name contains the manufacturer and CPU name given in the description above, so a
    // change to either there has to be followed here.
    showPackagesPage(page, "dynamic://packages/TI MSP430F449 CPU Support Package", pages);
    h->layout()->addWidget(index);
    h->layout()->addWidget(page);
    h->resize(560, 480);
    h->show();
    return h;
}
