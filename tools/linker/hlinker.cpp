// The link pipeline: read, resolve, mark, transfer, place, encode, check and write.
#include "tools/linker/hlinker.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <typeinfo>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/outputfile.h"
#include "core/base/toolmain.h"
#include "objformat/msp430/kvax_msp430_reader.h"

HLinker* currentLinker = nullptr;
int optimizationLevel = 0;

namespace {

KVAXName nameOf(const std::string& text) { return kvaxName(text); }

KVAXName beginName(KVAXName section) { return nameOf("___begin_" + kvaxText(section)); }
KVAXName endName(KVAXName section) { return nameOf("___end_" + kvaxText(section)); }

bool isRoot(KVAXSection* s)
{
    return (s->flags & KVAXSectionFlags::KindMask) == KVAXSectionFlags::Abs || (s->flags & KVAXSectionFlags::Keep);
}

}  // namespace

HLinker::HLinker()
{
    previousPool = setCurrentPool(&linkPool);
    currentLinker = this;
}

HLinker::~HLinker()
{
    clearHooks();
    if (currentLinker == this)
        currentLinker = nullptr;
    setCurrentPool(previousPool);
    // The link pool holds the modules; their destructors release the pools of what was read.
    if (keepModel)
        linkPool.abandon();
    else
        linkPool.clear();
}

// ---- messages

ToolDiagnostics& HLinker::diagnostics()
{
    ToolDiagnostics* d = ToolDiagnostics::instance();
    if (!d)
        throw HException("no diagnostics object");
    return *d;
}

std::ostream& HLinker::error() { return diagnostics().error(); }
std::ostream& HLinker::warning() { return diagnostics().warning(); }
std::ostream& HLinker::fatal() { return diagnostics().fatal(); }

std::ostream* HLinker::checkedWarning()
{
    if (suppressWarnings)
        return nullptr;
    return warningsAsErrors ? &error() : &warning();
}

void HLinker::progress(const std::string& line)
{
    if (verbose)
        std::cout << line << '\n' << std::flush;
}

void HLinker::endRun(int status) { throw ToolExit{status}; }

void HLinker::fatalEnd(const std::string& message)
{
    fatal() << message << '\n';
    endRun(kLinkFailed);
}

void HLinker::stopOnErrors()
{
    if (diagnostics().errorCount != 0)
        endRun(kLinkFailed);
}

void HLinker::itemError(KVAXInsn* item, const std::string& text)
{
    std::ostream* out;
    if (item->locus && item->locus->filename)
        out = &diagnostics().errorAt(kvaxText(item->locus->filename->fileName).c_str(), item->locus->line);
    else
        out = &error();
    KVAXSection* section = item->fragment ? item->fragment->section : nullptr;
    char address[16];
    std::snprintf(address, sizeof address, "%x", (unsigned)(uint32_t)item->address);
    *out << text << " in section " << (section ? kvaxText(section->name()) : std::string("?")) << " at 0x" << address
         << '\n';
}

void HLinker::valueFault(const std::string& message)
{
    if (!evaluatedItem || evaluatedItem == faultReported)
        return;
    faultReported = evaluatedItem;
    itemError(evaluatedItem, message);
}

// ---- hooks of the object model

void HLinker::installHooks(bool quiet)
{
    currentLinker = this;
    if (quiet)
        undefinedSymbolHook = [](KVAXSymbol* s) { currentLinker->resolveSymbolQuietly(s); };
    else
        undefinedSymbolHook = [](KVAXSymbol* s) { currentLinker->resolveSymbol(s); };
}

void HLinker::clearHooks()
{
    undefinedSymbolHook = nullptr;
    sectionLookupHook = nullptr;
    valueFaultHook = nullptr;
    currentMarkLocus = nullptr;
}

namespace {
// While the linker evaluates for good (LINKIF conditions, encoding), a value that cannot be had is
// its error, reported at the item being evaluated.
void reportValueFault(const std::string& message)
{
    if (currentLinker)
        currentLinker->valueFault(message);
}
}  // namespace

void HLinker::resolveSymbol(KVAXSymbol* symbol)
{
    if (symbol->definition)
        return;
    KVAXName name = symbol->name();
    if (KVAXSymbol* global = globalSymbols.get(name)) {
        if (global != symbol) {
            symbol->setDefinition(new KVAXSymbolExpr(global));
            return;
        }
    }
    if (reportedUndefined.contains(name))
        return;
    reportedUndefined.insert(name);
    std::ostream* out;
    if (currentMarkLocus) {
        KVAXLocus* locus = currentMarkLocus;
        std::string file = locus->filename ? kvaxText(locus->filename->fileName) : std::string();
        out = &diagnostics().errorAt(file.c_str(), locus->line);
    } else {
        out = &error();
    }
    *out << "undefined symbol '" << kvaxText(name) << "'\n";
}

void HLinker::resolveSymbolQuietly(KVAXSymbol* symbol)
{
    if (symbol->definition)
        return;
    KVAXSymbol* global = globalSymbols.get(symbol->name());
    if (global && global != symbol && global->definition)
        symbol->setDefinition(global->definition);
}

KVAXSection* HLinker::findOutputSection(KVAXName name)
{
    return outputModule ? outputModule->sections.get(name) : nullptr;
}

KVAXSymbol* HLinker::findPublic(KVAXName name)
{
    for (KVAXModule* m : modules)
        if (KVAXSymbol* s = m->publics.get(name))
            return s;
    return nullptr;
}

KVAXSymbol* HLinker::duplicateSymbol(KVAXSymbol* newSymbol, KVAXSymbol*)
{
    error() << "duplicate symbol '" << kvaxText(newSymbol->name()) << "'\n";
    endRun(kLinkFailed);
}

bool HLinker::rangesOverlap(uint32_t, uint32_t, uint32_t startA, uint32_t endA, uint32_t startB, uint32_t endB)
{
    return !(endA < startB || endB < startA);
}

// ---- phases

void HLinker::readObjects()
{
    for (const std::string& file : objectFiles) {
        try {
            HFileInputByteStream stream(file);
            KVAXMSP430Reader reader(stream, true);
            KVAXModule* module = reader.read();
            if (!module)
                throw HException("bad object file: no module");
            module->name_ = nameOf(file);
            modules.push_back(module);
        } catch (const HException& e) {
            fatalEnd(e.message + " [" + file + "]");
        }
    }
}

void HLinker::sortLinkOrder()
{
    std::stable_sort(modules.begin(), modules.end(),
                     [](KVAXModule* a, KVAXModule* b) { return a->linkOrderPriority < b->linkOrderPriority; });
}

void HLinker::enterPublics()
{
    progress("Check for duplicate publics...");
    size_t publics = globalSymbols.size();
    for (KVAXModule* m : modules)
        publics += m->publics.size();
    for (KVAXModule* m : libraryModules)
        publics += m->publics.size();
    globalSymbols.reserve(publics);
    for (KVAXModule* m : modules)
        for (const auto& [name, symbol] : m->publics) {
            if (KVAXSymbol* old = globalSymbols.get(name))
                globalSymbols.set(name, duplicateSymbol(symbol, old));
            else
                globalSymbols.set(name, symbol);
        }
    for (KVAXModule* m : libraryModules) {
        modules.push_back(m);
        for (const auto& [name, symbol] : m->publics)
            if (!globalSymbols.contains(name))
                globalSymbols.set(name, symbol);
    }
}

void HLinker::createSectionSymbols(KVAXSection* section)
{
    KVAXName name = section->name();
    if (sectionTable.contains(name))
        return;
    SectionInfo info;
    info.beginSymbol = new KVAXSymbol(beginName(name));
    info.endSymbol = new KVAXSymbol(endName(name));
    for (KVAXSymbol* s : {info.beginSymbol, info.endSymbol}) {
        s->setDefinition(KVAXConstExpr::create(0));
        globalSymbols.set(s->name(), s);
    }
    sectionTable.set(name, info);
}

void HLinker::createStandardSymbols()
{
    progress("Create standard symbols...");
    for (KVAXModule* m : modules)
        for (const auto& [name, section] : m->sections)
            createSectionSymbols(section);
    for (const auto& [name, section] : outputModule->sections)
        createSectionSymbols(section);
}

bool HLinker::haveRoots()
{
    for (KVAXModule* m : modules)
        for (const auto& [name, section] : m->sections)
            if (isRoot(section))
                return true;
    return false;
}

void HLinker::findEntrySymbol()
{
    progress("Find entry symbol...");
    if (!entryName.empty()) {
        entrySymbol = findPublic(nameOf(entryName));
        if (!entrySymbol) {
            error() << "can't find entry symbol '" << entryName << "'\n";
            endRun(kLinkFailed);
        }
        return;
    }
    if (haveRoots())
        return;
    entrySymbol = findPublic(nameOf("start"));
    if (!entrySymbol)
        entrySymbol = findPublic(nameOf("_main"));
    if (!entrySymbol) {
        error() << "can't find an entry symbol (start or _main)\n";
        endRun(kLinkFailed);
    }
}

void HLinker::markReachable()
{
    progress("Mark objects reachable from entry symbol...");
    installHooks(false);
    if (entrySymbol)
        entrySymbol->setMark(true);
    for (KVAXModule* m : modules)
        for (const auto& [name, section] : m->sections)
            if (isRoot(section)) {
                currentMarkLocus = nullptr;
                section->setMark(true);
            }
    for (KVAXName name : keptSymbols) {
        if (KVAXSymbol* s = findPublic(name)) {
            currentMarkLocus = nullptr;
            s->setMark(true);
        } else {
            warning() << "kept symbol '" << kvaxText(name) << "' not found in object files\n";
        }
    }
    currentMarkLocus = nullptr;
}

void HLinker::transferFragments()
{
    progress("Transfer reachable fragments...");
    // The items each output section will hold, so that its fragment's list is allocated once.
    KVAXNameMap<size_t> itemCounts;
    if (!partialLink)
        for (KVAXModule* m : modules)
            for (const auto& [name, section] : m->sections)
                for (KVAXFragment* fragment : section->fragments)
                    if (fragment->marked)
                        itemCounts.set(name, itemCounts.get(name) + fragment->items.size() + 1);
    for (KVAXModule* m : modules)
        for (const auto& [name, section] : m->sections) {
            const uint32_t kind = section->flags & KVAXSectionFlags::KindMask;
            for (KVAXFragment* fragment : section->fragments) {
                if (!fragment->marked)
                    continue;
                KVAXSection* out = outputModule->sections.get(name);
                if (out) {
                    const uint32_t outKind = out->flags & KVAXSectionFlags::KindMask;
                    if (kind && outKind && kind != outKind)
                        error() << "section flags mismatch for section '" << kvaxText(name) << "'\n";
                } else {
                    out = outputModule->newSection(name);
                    if (kind)
                        out->flags = kind;
                    if (!partialLink) {
                        SectionInfo info = sectionTable.get(name);
                        auto* marker = new KVAXMarker;
                        marker->name_ = beginName(name);
                        KVAXFragment* first = out->newFragment();
                        first->items.reserve(itemCounts.get(name) + 2);
                        first->addInsn(marker);
                        if (!info.beginSymbol) {
                            // A section first seen here (none can be, but the table must stay whole).
                            createSectionSymbols(out);
                            info = sectionTable.get(name);
                        }
                        info.beginSymbol->setDefinition(new KVAXMarkerExpr(marker));
                        info.beginMarker = marker;
                        sectionTable.set(name, info);
                    }
                }
                KVAXFragment* target = partialLink || !out->currentFragment ? out->newFragment() : out->currentFragment;
                if (debugInfo)
                    target->addInsn(new KVAXResetLocusInsn);
                // Runs of items share a type: the comparison of type names is made once per run.
                const std::type_info* lastType = nullptr;
                bool lastOrigin = false, lastLinkIf = false;
                for (KVAXInsn* item : fragment->items) {
                    target->addInsn(item);
                    const std::type_info& type = typeid(*item);
                    if (&type != lastType) {
                        lastType = &type;
                        lastOrigin = type == typeid(KVAXOriginInsn);
                        lastLinkIf = !lastOrigin && type == typeid(KVAXLinkIf);
                    }
                    if (lastOrigin)
                        originItems.insert(item);
                    else if (lastLinkIf)
                        haveLinkIf = true;
                }
                // The input fragment's list is not looked at again: its storage goes back now.
                std::vector<KVAXInsn*>().swap(fragment->items);
            }
        }
}

void HLinker::generateSectionSymbols()
{
    progress("Generate section symbols...");
    for (const auto& [name, section] : outputModule->sections) {
        SectionInfo info = sectionTable.get(name);
        if (!info.endSymbol)
            continue;
        auto* marker = new KVAXMarker;
        marker->name_ = endName(name);
        section->addInsn(marker);
        info.endSymbol->setDefinition(new KVAXMarkerExpr(marker));
        info.endMarker = marker;
        sectionTable.set(name, info);
    }
}

void HLinker::transferPublics()
{
    progress("Transfer public attributes to output module...");
    outputModule->publics.reserve(outputModule->publics.size() + globalSymbols.size());
    for (const auto& [name, symbol] : globalSymbols)
        if (symbol->marked)
            outputModule->addObject(symbol);
}

void HLinker::processLinkIf()
{
    progress("Process LINKIF directives...");
    if (!haveLinkIf)
        return;
    enum State { Outside, Keep, Drop };
    for (const auto& [name, section] : outputModule->sections) {
        State state = Outside;
        for (KVAXFragment* fragment : section->fragments) {
            std::vector<KVAXInsn*> kept;
            kept.reserve(fragment->items.size());
            for (KVAXInsn* item : fragment->items) {
                const bool isLinkIf = dynamic_cast<KVAXLinkIf*>(item) != nullptr;
                const bool isEnd = dynamic_cast<KVAXEndLinkIf*>(item) != nullptr;
                switch (state) {
                case Outside:
                    if (isLinkIf) {
                        evaluatedItem = item;
                        valueFaultHook = reportValueFault;
                        KVAXValue v = item->operand1 ? item->operand1->evaluate() : KVAXValue::of(0);
                        valueFaultHook = nullptr;
                        state = v.value != 0 ? Keep : Drop;
                    } else {
                        kept.push_back(item);
                    }
                    break;
                case Drop:
                    if (isEnd)
                        state = Outside;
                    else if (item->isMarker())
                        kept.push_back(item);
                    break;
                case Keep:
                    if (isEnd)
                        state = Outside;
                    else
                        kept.push_back(item);
                    break;
                }
            }
            fragment->items.swap(kept);
        }
    }
}

void HLinker::mergeAttributes()
{
    KVAXNameMap<KVAXName> merged;
    for (KVAXModule* m : modules)
        for (const auto& [name, value] : m->attributes)
            merged.set(name, value);
    const KVAXName codeletId = nameOf("codeletid");
    for (const auto& [name, value] : merged)
        if (name != codeletId)
            outputModule->attributes.set(name, value);
    for (const auto& [name, value] : attributes)
        outputModule->attributes.set(name, value);
}

void HLinker::encode()
{
    progress("Do link...");
    beforeEncoding();
    resolveAddresses(false);
    progress("Encode instructions...");
    // Encoding evaluates every operand (and a space's size) for good: a failed operation or a
    // negative size is an error of the item.
    valueFaultHook = reportValueFault;
    for (const auto& [name, section] : outputModule->sections)
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                evaluatedItem = item;
                item->encode();
            }
    valueFaultHook = nullptr;
    evaluatedItem = nullptr;
    computeChecksums();
    beforeMap();
    if (writeMapFile)
        makeMap();
}

void HLinker::checkImage()
{
    if (addressSpace <= 0)
        return;
    for (const auto& [name, section] : outputModule->sections) {
        auto known = layoutEnds.find(section);
        if (known == layoutEnds.end() || known->second <= addressSpace)
            continue;
        char end[24];
        std::snprintf(end, sizeof end, "%llx", (unsigned long long)known->second);
        error() << "section " << kvaxText(name) << " ends at 0x" << end << ", beyond the address space of "
                << addressSpace << " bytes\n";
    }
}

namespace {

// Whether the section puts bytes into the target: an item of positive size other than reserved space.
bool holdsContents(KVAXSection* section)
{
    for (KVAXFragment* fragment : section->fragments)
        for (KVAXInsn* item : fragment->items)
            if (item->size() > 0 && !dynamic_cast<KVAXSpaceInsn*>(item))
                return true;
    return false;
}

}  // namespace

// The load flag is the one rule of what is downloaded: the load image here, the hex converter and
// the loaders all take the sections that carry it. -G gives it where the memory map says a section
// is loaded; a link whose command line gives it to no section marks every section with contents.
void HLinker::applySectionFlags()
{
    bool loadGiven = false;
    for (const auto& [name, bits] : sectionFlags)
        loadGiven = loadGiven || (bits & KVAXSectionFlags::Load) != 0;
    for (const auto& [name, section] : outputModule->sections) {
        if (!partialLink && !loadGiven && holdsContents(section))
            section->flags |= KVAXSectionFlags::Load;
        if (sectionFlags.contains(name))
            section->flags |= sectionFlags.get(name);
    }
}

void HLinker::run(int argc, char** argv)
{
    // 1. settings
    programName = argc > 0 ? argv[0] : "lenko";
    outputModule = new KVAXModule;
    beforeOptions();
    parseCommandLine(argc, argv);
    // 2-5. input
    readObjects();
    afterObjectsRead();
    readLibraries();
    sortLinkOrder();
    // 6-8. symbols
    enterPublics();
    if (!checksumRequests.empty())
        buildChecksumModule();
    if (!partialLink)
        createStandardSymbols();
    // 9-13. reachability
    if (partialLink) {
        installHooks(true);
        for (KVAXModule* m : modules) {
            for (KVAXSymbol* s : m->symbols)
                s->setMark(true);
            // A partial link keeps every fragment, also those no symbol reaches.
            for (const auto& [name, section] : m->sections)
                section->setMark(true);
        }
        currentMarkLocus = nullptr;
    } else {
        findEntrySymbol();
        markReachable();
    }
    afterMarking();
    stopOnErrors();
    // 14-17. output module
    for (KVAXModule* m : modules)
        if (m->marked)
            m->setScope(outputModule);
    transferFragments();
    if (!partialLink)
        generateSectionSymbols();
    transferPublics();
    // 18-20. placement
    if (!partialLink) {
        resolveAddresses(false);
        if (optimizer && optimizerRequested) {
            progress("Run optimizer at level " + std::to_string(optimizationLevel) + "...");
            optimizer->run(outputModule);
        }
    }
    resolveAddresses(true);
    if (!partialLink) {
        processLinkIf();
        // Without LINKIF items nothing changed since the resolution settled: its last pass stands for
        // this one, which would walk every item again to move nothing.
        if (haveLinkIf)
            resolveAddresses(true);
        else
            progress("Run address resolution...");
    }
    // 21-22. attributes, encoding, checksums, map
    mergeAttributes();
    if (!partialLink)
        encode();
    // 23-24. checks and output: nothing is written before the whole link is known to succeed, and
    // the map only once the output is.
    placeGroups();
    checkImage();
    progress("Write file...");
    stopOnErrors();
    applySectionFlags();
    try {
        writeOutput();
    } catch (const OutputFileError& e) {
        // The system's reason says what to mend: a missing directory, a permission, a full disk.
        if (e.kind != OutputFileError::CantOpen)
            throw;
        fatalEnd("can't open " + e.path + " for writing: " + e.reason);
    }
    if (mapMade)
        writeMap();
}

int lenkoMain(int argc, char** argv, std::ostream& err, bool releaseModel)
{
    ToolDiagnostics reporter(argc > 0 ? argv[0] : "lenko", err);
    optimizationLevel = 0;
    if (argc <= 1) {
        HLinker::writeUsage(err);
        return kLinkOk;
    }
    // The whole link inside the firewall: whatever fails, out of memory included, is one fatal line.
    return runToolMain(reporter, kLinkFailed, [&] {
        std::unique_ptr<HLinker> linker = makeTargetLinker();
        linker->keepModelAtExit(!releaseModel);
        linker->run(argc, argv);
        return kLinkOk;
    });
}
