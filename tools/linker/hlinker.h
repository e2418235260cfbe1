#pragma once
// The linker proper: every setting of the command line, every table of the link, and the fixed
// sequence of phases that turns object files and libraries into one output file. Target-specific
// behaviour comes in through the virtual operations; HMSP430Linker is the one target.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "objformat/kvax/kvax.h"

class ToolDiagnostics;

// Exit statuses of the program.
inline constexpr int kLinkOk = 0;
inline constexpr int kLinkFailed = 10;

// The link-time optimiser as the pipeline sees it: it takes the "-O" options the linker does not
// handle itself and runs once over the output module.
class LinkOptimizer {
public:
    virtual ~LinkOptimizer() = default;
    virtual void parseOption(const std::string& text) = 0;
    virtual void run(KVAXModule* module) = 0;
};

// Placement state of one section name (a missing entry reads as all zero).
struct SectionInfo {
    uint32_t start = 0;
    bool placed = false;
    KVAXSymbol* beginSymbol = nullptr;
    KVAXSymbol* endSymbol = nullptr;
    KVAXMarker* beginMarker = nullptr;
    KVAXMarker* endMarker = nullptr;
};

// One -T option: its sections in the order written, laid out one after the other from start.
struct PlacementGroup {
    std::vector<std::string> sections;
    uint32_t start = 0;
    uint32_t end = 0xFFFFFFFF;  // inclusive
};

enum ChecksumMethod : int { kChecksumSum = 0, kChecksumXor = 1, kChecksumCrc16 = 2, kChecksumCrc32 = 3 };

struct ChecksumRequest {
    int method = kChecksumCrc16;
    KVAXDefBytesInsn* item = nullptr;  // the table's checksum field
};

class HLinker {
public:
    HLinker();
    virtual ~HLinker();
    HLinker(const HLinker&) = delete;
    HLinker& operator=(const HLinker&) = delete;

    // With `keep`, destroying the linker leaves the model allocated (see ObjectPool::abandon): for a
    // process that exits right after the link.
    void keepModelAtExit(bool keep) { keepModel = keep; }

    // The whole link. Returns after the output is written; every failure throws ToolExit.
    void run(int argc, char** argv);

    // ---- target hooks, in slot order
    virtual KVAXSymbol* duplicateSymbol(KVAXSymbol* newSymbol, KVAXSymbol* oldSymbol);
    virtual void beforeResolution() {}
    virtual void afterResolution() {}
    virtual void afterMarking() {}
    virtual void beforeEncoding() {}
    virtual void beforeMap() {}
    virtual void placeGroups();
    virtual void writeOutput() = 0;
    virtual bool targetOption(const std::string&) { return false; }
    virtual void beforeOptions() {}
    virtual void beforePass() {}
    virtual bool afterPass() { return false; }
    virtual void symbolHook(KVAXSymbol*) {}
    virtual bool rangesOverlap(uint32_t kindA, uint32_t kindB, uint32_t startA, uint32_t endA, uint32_t startB,
                               uint32_t endB);
    virtual void reserved() = 0;
    virtual void afterObjectsRead() {}

    // ---- command line (lenko_options.cpp)
    void parseCommandLine(int argc, char** argv);
    static void writeBanner(std::ostream& out);
    static void writeUsage(std::ostream& out);

    // ---- symbols
    void resolveSymbol(KVAXSymbol* symbol);
    void resolveSymbolQuietly(KVAXSymbol* symbol);
    KVAXSection* findOutputSection(KVAXName name);
    KVAXSymbol* findPublic(KVAXName name);

    // ---- placement (lenko_placement.cpp)
    void addPlacementGroup(const std::string& text);
    void resolveAddresses(bool relax);
    void layoutSection(KVAXSection* section, bool relax, bool useRelaxedSize);
    int64_t sectionEnd(KVAXName name);

    // ---- checksums (lenko_checksum.cpp)
    void addChecksumRequest(const std::string& text);
    void buildChecksumModule();
    void computeChecksums();

    // ---- map (lenko_map.cpp): made when the addresses are final, written after the output.
    void printMapSymbols(std::ostream& out, const std::vector<KVAXSymbol*>& symbols);
    void makeMap();
    void writeMap();

    // ---- libraries (lenko_library.cpp)
    void readLibraries();

    // ---- messages: each writes the prefix and returns the stream; the caller ends the line.
    ToolDiagnostics& diagnostics();
    std::ostream& error();
    std::ostream& warning();
    std::ostream& fatal();
    // The three checks that -w and -we govern: null under -w, an error under -we, else a warning.
    std::ostream* checkedWarning();
    // Verbose progress line on standard output.
    void progress(const std::string& line);
    [[noreturn]] void endRun(int status);
    [[noreturn]] void fatalEnd(const std::string& message);
    void stopOnErrors();
    // An error about an item: at its source position when it has one; the text names its section
    // and address.
    void itemError(KVAXInsn* item, const std::string& text);
    // A value of the item being evaluated (`evaluatedItem`) cannot be had: an operation failed
    // (division by zero, a shift beyond the width) or its size is negative. Reported once per item.
    void valueFault(const std::string& message);

    // ---- settings (command line)
    bool debugInfo = false;
    bool verbose = false;
    bool showVersion = false;
    bool writeMapFile = false;
    bool partialLink = false;
    bool suppressWarnings = false;
    bool warningsAsErrors = false;
    bool automaticLibraries = true;
    std::string outputFormat = "kvx";
    std::string mapFileName;
    std::string outputFileName;
    bool haveOutputFile = false;
    std::string libraryDirectory = ".";
    std::string entryName;
    KVAXNameMap<KVAXName> attributes;
    KVAXNameSet keptSymbols;
    KVAXNameSet libraries;
    std::vector<std::string> libraryFiles;
    std::vector<PlacementGroup> placementGroups;
    std::set<std::string> assignedSections;
    std::map<std::string, ChecksumRequest> checksumRequests;  // byte-wise order of names
    std::vector<std::string> objectFiles;
    KVAXNameMap<uint32_t> sectionFlags;
    // "-O" options kept for an optimiser, and the CPU6 switch it is to take.
    std::vector<std::string> optimizerOptions;
    bool avoidCpu6 = false;
    // Some "-O" option or the CPU6 switch was given: only then does the optimiser run, so that a
    // link without them costs nothing more.
    bool optimizerRequested = false;

    // ---- link state
    KVAXNameMap<SectionInfo> sectionTable;
    std::string programName;
    KVAXModule* outputModule = nullptr;
    std::unique_ptr<LinkOptimizer> optimizer;
    std::vector<KVAXModule*> modules;
    std::vector<KVAXModule*> libraryModules;
    KVAXNameMap<KVAXSymbol*> globalSymbols;
    KVAXSymbol* entrySymbol = nullptr;
    KVAXNameSet reportedUndefined;
    KVAXModule* checksumModule = nullptr;
    KVAXSection* checksumSection = nullptr;
    bool addressesChanged = false;
    // Sections that moved or changed size in the current resolution pass (for the internal error).
    std::vector<KVAXName> movingSections;
    // Items of kinds the passes treat specially, found once when the fragments are transferred, so
    // that the passes over every item need no type tests.
    std::unordered_set<const KVAXInsn*> originItems;
    bool haveLinkIf = false;
    // Per output section: the end of its last layout (largest item address plus size).
    std::unordered_map<const KVAXSection*, int64_t> layoutEnds;
    // The target's address space in bytes; 0 when it sets none. No section may reach beyond it.
    int64_t addressSpace = 0;
    // The map's text, made with the final addresses and written only once the output is.
    std::string mapText;
    bool mapMade = false;
    KVAXInsn* evaluatedItem = nullptr;
    KVAXInsn* faultReported = nullptr;

private:
    void readObjects();
    void sortLinkOrder();
    void enterPublics();
    void createStandardSymbols();
    void createSectionSymbols(KVAXSection* section);
    bool haveRoots();
    void findEntrySymbol();
    void markReachable();
    void transferFragments();
    void generateSectionSymbols();
    void transferPublics();
    void processLinkIf();
    void mergeAttributes();
    void encode();
    // Sections beyond the address space are errors before anything is written.
    void checkImage();
    void applySectionFlags();
    void installHooks(bool quiet);
    void clearHooks();

    ObjectPool linkPool;  // everything the link builds outside the input modules
    ObjectPool* previousPool = nullptr;
    bool keepModel = false;
};

// The linker of the run, for the symbol resolvers the object model calls.
extern HLinker* currentLinker;
// The optimisation level of "-O"; shown in the verbose line that announces the optimiser.
extern int optimizationLevel;

// The names of a comma-separated list, empty names skipped.
std::vector<std::string> splitSectionList(const std::string& list);

// The linker of the one target, made by the program entry.
std::unique_ptr<HLinker> makeTargetLinker();

// Program entry without process exit: links with the given command line, reporting to `err`, and
// returns the exit status. Without `releaseModel` the model read and built is left allocated, for a
// caller that exits right after.
int lenkoMain(int argc, char** argv, std::ostream& err, bool releaseModel = true);
