/*
 * Ties the KVAX format to the product window: the two file kinds forward open requests to the
 * window, which creates a listing view. Raw bytes go through one decoder that is built on first
 * use and then kept. The summaries read a module's sections afresh on each call and answer with an
 * empty string, not an error, when there is nothing to report. Symbol files are handed over to the
 * caller, who owns them.
 */
#include "ide/kelvane/kvaxkelvanewindow.h"

#include <QFileInfo>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "debugger/kvaxdebugger.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/loadfiles/kvaxbytedisassembler.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/object_symbols.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

// ---- The file kinds

KVAXObjectFileType::KVAXObjectFileType(KVAXKelvaneWindow* window, const QString& name)
    : FileType(name, false, Disassemble, Disassemble, true, window), window(window)
{
}

bool KVAXObjectFileType::disassemble(const QString& path, bool) { return window->openListing(path) != nullptr; }

bool KVAXObjectFileType::view(const QString& path, bool flag) { return disassemble(path, flag); }

KVAXExecutableFileType::KVAXExecutableFileType(KVAXKelvaneWindow* window)
    : KVAXObjectFileType(window, QStringLiteral("Orvanta Executable File"))
{
    // Added to what the base constructor has already set, so an executable still opens as a
    // listing.
    addCapabilities(Run);
}

KVAXKelvaneWindow::KVAXKelvaneWindow(ProductSystems& product) : KelvaneWindow(product)
{
    registerFileType(QStringLiteral("kvo"), std::make_unique<KVAXObjectFileType>(this));
    registerFileType(QStringLiteral("kvx"), std::make_unique<KVAXExecutableFileType>(this));
}

// Defined here, where KVAXByteDisassembler is a complete type; the header only forward-declares
// it, and the unique_ptr member needs the full type to delete it.
KVAXKelvaneWindow::~KVAXKelvaneWindow() = default;

KVAXByteDisassembler& KVAXKelvaneWindow::kvaxBytes()
{
    // The debugger pointer is taken once, at the first decode, and later calls reuse the same
    // object. The cast gives null for a debugger of another class.
    if (!bytes)
        bytes = std::make_unique<KVAXByteDisassembler>(qobject_cast<KVAXDebugger*>(debugger()));
    return *bytes;
}

void KVAXKelvaneWindow::disassembleBytes(uint32_t address, size_t size, const unsigned char* data,
                                         QStringList& lines, DisassemblyLines& record)
{
    kvaxBytes().disassembleBytes(address, size, data, lines, record);
}

KVAXDisassemblyCodeEdit* KVAXKelvaneWindow::openListing(const QString& path)
{
    return openKVAXListing(*this, Path(path));
}

// ---- Sizes and symbols

QString KVAXKelvaneWindow::executableSummary(const QString& path)
{
    try {
        const std::shared_ptr<KVAXModule> module = loadKVAXModule(FilePath(path));
        if (!module)
            return {};
        int64_t code = 0, data = 0;
        bool absolute = false;
        // Constants count as code and zero-initialised data as data: code 300, const 20, data 4
        // and bss 100 give ": 320 bytes code, 104 bytes data".
        for (const auto& [name, section] : module->sections) {
            switch (section->flags & KVAXSectionFlags::KindMask) {
            case KVAXSectionFlags::Code:
            case KVAXSectionFlags::Const: code += section->size(); break;
            case KVAXSectionFlags::Data:
            case KVAXSectionFlags::Bss: data += section->size(); break;
            case KVAXSectionFlags::Abs: absolute = true; break;
            default: break;
            }
        }
        if (absolute && code == 0 && data == 0)
            return {};
        return QStringLiteral(": %1 bytes code, %2 bytes data").arg(code).arg(data);
    } catch (const HException&) {
        return {};
    }
}

QString KVAXKelvaneWindow::buildSummary(ProjectElement* project)
{
    BuildSystem* builds = BuildSystem::instance();
    if (!project || !builds || project->kind != ProjectElement::Project ||
        ProjectSystem::projectType(project) != QLatin1String("Executable"))
        return {};
    return executableSummary(builds->outputFile(project, buildConfiguration(), true));
}

std::unique_ptr<KVAXObjectFileInterface> KVAXKelvaneWindow::openObjectFile(const QString& path)
{
    // Gives an empty string for a file that does not exist, so a missing file ends here.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return nullptr;
    // The one test of the object and executable extensions the symbols window uses as well.
    std::unique_ptr<ObjectFileInterface> file = makeObjectFileInterface(FilePath(canonical));
    if (!file)
        return nullptr;
    // The cast is unchecked and relies on the factory returning only KVAX readers.
    return std::unique_ptr<KVAXObjectFileInterface>(static_cast<KVAXObjectFileInterface*>(file.release()));
}
