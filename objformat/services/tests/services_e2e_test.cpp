// The services over a real program: sources assembled by azmo -g and linked by lenko -g, asked what
// a debugger asks (the helper's source has a name beyond ASCII, as the debug information keeps it); the executable as a load file against srec_cat's reading of lenko's Intel hex.
#include <algorithm>
#include <regex>

#include "objformat/services/kvax_services.h"
#include "testsupport/services_fixture.h"
#include "testsupport/lenko_fixture.h"

using namespace lenkotest;

namespace {

const char* const kMain = R"(; Sums a table through a procedure of Prög.s43.
 .text
 .PUBLIC start
 .EXTERN twice
start:
 MOV #0x0400, SP
 MOV #table, R4

 CALL #sum
 CALL #twice
 MOV R12, &result
 MOV &counter, R6
done:
 JMP done

sum .PROC
 CLR R12
 ADD @R4+, R12
 ADD @R4+, R12
 ADD @R4+, R12
 RET
 .ENDPROC

 .CONST
table: .DW 1, 2, 3
 .DATA
counter: .DW 0x1234
 .BSS
result: .DS 2
 .VECTORS
 .KEEP
 .ORG 0x1E
 .DW start
)";

const char* const kHelperSource = "Prög.s43";
const char* const kHelper = R"( .text
 .PUBLIC twice
twice .PROC
 RLA R12
 RET
 .ENDPROC
)";

// The listing text with its tabs as single blanks, trimmed.
std::string plainText(KVAXInsn* item)
{
    if (!item)
        return "-";
    std::string text = std::regex_replace(item->listingText(), std::regex("\t+"), " ");
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string nameOf(KVAXObject* object) { return object ? kvaxText(object->name()) : "-"; }

class ServicesEndToEnd : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        if (!std::filesystem::exists(binDir() + "/azmo") || !std::filesystem::exists(binDir() + "/lenko"))
            GTEST_SKIP() << "azmo or lenko is not built";
        writeText("p.s43", kMain);
        writeText(kHelperSource, kHelper);
        for (const char* source : {"p", "Prög"}) {
            RunResult r = azmo({"-g", std::string(source) + ".s43", "-o", std::string(source) + ".kvo"});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        RunResult r = lenko(linkArguments({"-o", "p.kvx"}));
        ASSERT_EQ(r.status, 0) << r.err;
        resetKVAXModuleCache();
        // The debug information names the sources as azmo was given them, relative to the link.
        locator.directories = QStringList{QString::fromStdString(dir)};
        setSourceFileLocator(&locator);
        clearOpenFiles();
        module = loadKVAXModule(FilePath(QString::fromStdString(path("p.kvx"))));
        index = getKVAXModuleIndex("p.kvx", module);
    }
    void TearDown() override
    {
        index.reset();
        module.reset();
        resetKVAXModuleCache();
        clearOpenFiles();
        setSourceFileLocator(nullptr);
        LinkTest::TearDown();
    }
    static std::vector<std::string> linkArguments(std::vector<std::string> output)
    {
        std::vector<std::string> args{"-g",
                                      "-TCODE,CONST=4000-FFDF",
                                      "-TINTVEC=FFE0",
                                      "-TIDATA0,UDATA0=0200",
                                      "-GCODE=RXL",
                                      "-GCONST=RL",
                                      "-GINTVEC=RL",
                                      "p.kvo",
                                      "Prög.kvo"};
        args.insert(args.end(), output.begin(), output.end());
        return args;
    }

    SearchPathSourceLocator locator;
    std::shared_ptr<KVAXModule> module;
    std::shared_ptr<KVAXModuleIndex> index;
};

TEST_F(ServicesEndToEnd, TheIndexAnswersForEachAddress)
{
    const struct {
        uint32_t address;
        const char* insn;
        const char* function;
        const char* label;
        const char* section;
        const char* scope;  // the function of the innermost scope
    } cases[] = {
        {0x4000, "MOV.W #0x400, SP", "-", "start", "CODE", "-"},  // start is a label, not a function
        {0x4002, "-", "-", "-", "CODE", "-"},                     // inside an instruction
        {0x4008, "CALL #sum", "-", "start", "CODE", "-"},
        {0x4018, "JMP done  ; = 4018", "-", "done", "CODE", "-"},
        {0x401A, "MOV.W #0, R12", "sum", "sum", "CODE", "sum"},
        {0x401E, "ADD.W @R4+, R12", "sum", "sum", "CODE", "sum"},
        {0x4022, "RET", "sum", "sum", "CODE", "sum"},
        // p.s43's extern twice (no type) shares the address of Prög.s43's function.
        {0x4024, "ADD.W R12, R12", "twice", "twice", "CODE", "twice"},
        {0x4026, "RET", "twice", "twice", "CODE", "twice"},
        {0x4028, "-", "-", "-", "CONST", "-"},  // data is not code: table is no function
        {0x0200, "-", "-", "-", "IDATA0", "-"},
        {0x0202, "-", "-", "-", "UDATA0", "-"},
        {0xFFFE, "DW start", "-", "-", "INTVEC", "-"},
        {0xFFE0, "-", "-", "-", "-", "-"},  // the vectors' origin holds no byte
        {0x3FFE, "-", "-", "-", "-", "-"},
        {0x8000, "-", "-", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(plainText(index->insnAt(c.address)), c.insn);
        EXPECT_EQ(nameOf(index->functionAt(c.address, false)), c.function);
        EXPECT_EQ(nameOf(index->labelBefore(c.address)), c.label);
        EXPECT_EQ(nameOf(index->sectionAt(c.address)), c.section);
        KVAXScope* scope = index->scopeAt(c.address);
        EXPECT_EQ(nameOf(scope ? scope->functionSymbol : nullptr), c.scope);
    }
    EXPECT_EQ(nameOf(index->functionAt(0x401A, true)), "sum");
    EXPECT_EQ(nameOf(index->functionAt(0x401C, true)), "-");
    EXPECT_EQ(nameOf(index->findPublic("twice")), "twice");
    EXPECT_EQ(nameOf(index->findSymbol("counter")), "counter");
    EXPECT_EQ(index->findPublic("sum"), nullptr);
}

TEST_F(ServicesEndToEnd, EachSourceLineGivesItsAddressesAndEachAddressItsLine)
{
    SourceAddressMapping& map = index->sourceMapping();
    EXPECT_EQ(map.sourceFileNames(), (QStringList{"p.s43", kHelperSource}));
    struct Line {
        int line;
        uint32_t address;  // 0: the line has none
        int size;
    };
    const struct {
        const char* file;
        std::vector<Line> lines;
    } files[] = {
        {"p.s43",
         {{1, 0, 0},
          {5, 0, 0},
          {6, 0x4000, 4},
          {7, 0x4004, 4},
          {8, 0, 0},
          {9, 0x4008, 4},
          {12, 0x4014, 4},
          {13, 0, 0},
          {14, 0x4018, 2},
          {16, 0x401A, 0},  // the procedure's line places its label, no code
          {17, 0x401A, 2},
          {21, 0x4022, 2},
          {22, 0x4024, 0},
          {25, 0, 0},  // data lines are not code
          {27, 0, 0},
          {33, 0xFFFE, 2},
          {34, 0, 0},
          {400, 0, 0}}},
        {kHelperSource, {{1, 0, 0}, {3, 0x4024, 0}, {4, 0x4024, 2}, {5, 0x4026, 2}}},
    };
    for (const auto& f : files)
        for (const Line& l : f.lines) {
            SCOPED_TRACE(std::string(f.file) + ":" + std::to_string(l.line));
            uint32_t address = 0;
            int size = -1;
            const bool found = map.addressOfLine(f.file, l.line, address, size);
            EXPECT_EQ(found, l.address != 0);
            if (!found)
                continue;
            EXPECT_EQ(address, l.address);
            EXPECT_EQ(size, l.size);
            // Every instruction of the line maps back to it.
            for (uint32_t a = l.address; a < l.address + (uint32_t)l.size;) {
                QString file;
                int line = 0;
                ASSERT_TRUE(map.lineOfAddress(a, file, line)) << a;
                EXPECT_EQ(file, f.file);
                EXPECT_EQ(line, l.line);
                a += (uint32_t)index->insnAt(a)->size();
            }
        }
    QString file;
    int line = 0;
    for (uint32_t outside : {0x4002u, 0x4028u, 0x0200u, 0x3FFEu, 0x8000u})
        EXPECT_FALSE(map.lineOfAddress(outside, file, line)) << outside;
    uint32_t start = 0, size = 0;
    ASSERT_TRUE(map.locusRangeOfAddress(0x4022, start, size));
    EXPECT_EQ(start, 0x4022u);
    EXPECT_EQ(size, 2u);

    // A symbol of the helper is found by its source's name as the debug information holds it, and the
    // symbol list gives that name back.
    KVAXSymbol* twice = index->findSymbolAt("twice", kHelperSource, 3);
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(twice->locus, nullptr);
    EXPECT_EQ(twice->locus->filename->fileName, kvaxFileName(kHelperSource));
    EXPECT_EQ(index->findSymbolAt("twice", "Prog.s43", 0), nullptr);
    KVAXObjectFileInterface symbols(FilePath(QString::fromStdString(path("p.kvx"))));
    symbols.rewind();
    QStringList places;
    while (std::shared_ptr<const SymbolInformation> s = symbols.next())
        if (s->name() == "twice")
            places << s->fileName() + ":" + QString::number(s->line());
    EXPECT_TRUE(places.contains(QString(kHelperSource) + ":3")) << places.join(' ').toStdString();
}

TEST_F(ServicesEndToEnd, TheInterlistingMixesSourceLinesAndTheirInstructions)
{
    InterlistingMapping& map = index->interlistingMapping();
    const AddressedLines& text = map.interlistedText(kHelperSource);
    const QString nbsp(QChar(0xA0));
    const QStringList expected{" .text",
                               " .PUBLIC twice",
                               "twice .PROC",
                               " RLA R12",
                               nbsp + "       0C5C            ADD.W   R12, R12",
                               " RET",
                               nbsp + "       3041            RET",
                               " .ENDPROC"};
    EXPECT_EQ(text.lines, expected);
    uint32_t address = 0;
    int size = 0;
    ASSERT_TRUE(map.addressOfLine(kHelperSource, 5, address, size));
    EXPECT_EQ(address, 0x4024u);
    EXPECT_FALSE(map.addressOfLine(kHelperSource, 4, address, size));
    QString file;
    int line = 0;
    ASSERT_TRUE(map.lineOfAddress(0x4026, file, line));
    EXPECT_EQ(file, kHelperSource);
    EXPECT_EQ(line, 7);

    // p.s43: 33 lines, 3 of them blank, and 13 instructions in code sections.
    const AddressedLines& main = map.interlistedText("p.s43");
    EXPECT_EQ(main.lines.size(), 33 - 3 + 13);
    EXPECT_EQ(main.lines.first(), "; Sums a table through a procedure of Prög.s43.");
    EXPECT_EQ(main.lines.last(), nbsp + "       0040            DW      start");
    ASSERT_TRUE(map.lineOfAddress(0x401A, file, line));
    EXPECT_EQ(main.lines[line - 1], nbsp + "       0C43            MOV.W   #0, R12");
    EXPECT_EQ(main.lines[line - 2], " CLR R12");
}

// The runs of the executable's loadable sections, with adjacent runs joined, as "start-end" (inclusive).
std::vector<std::string> joinedRuns(LoadFileInterface& file, std::map<uint32_t, uint8_t>& bytes)
{
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (const auto& s : file.sections().first()) {
        runs.emplace_back(s->address(), s->address() + (uint32_t)s->size());
        for (size_t i = 0; i < s->size(); ++i)
            bytes[s->address() + (uint32_t)i] = s->data()[i];
    }
    std::sort(runs.begin(), runs.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < runs.size();) {
        uint32_t start = runs[i].first, end = runs[i].second;
        for (++i; i < runs.size() && runs[i].first == end; ++i)
            end = runs[i].second;
        char text[32];
        std::snprintf(text, sizeof text, "%04X-%04X", start, end - 1);
        out.push_back(text);
    }
    return out;
}

TEST_F(ServicesEndToEnd, TheExecutableLoadsWhatSrecCatReadsFromTheLinkersIntelHex)
{
    if (!onPath("srec_info") || !onPath("srec_cat"))
        GTEST_SKIP() << "srecord is not installed";
    RunResult r = lenko(linkArguments({"-Fhex", "-o", "p.hex"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::unique_ptr<LoadFileInterface> file = KVAXLoadFileFactory::instance().create(path("p.kvx"), "kvx");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->kvaxModule(), module.get());
    std::map<uint32_t, uint8_t> ours;
    const std::vector<std::string> runs = joinedRuns(*file, ours);
    EXPECT_EQ(runs, (std::vector<std::string>{"4000-402D", "FFFE-FFFF"}));
    EXPECT_EQ(file->entryPoint(), 0x4000u);

    // Whether the hex holds sections without the load flag or not, they are no part of the image.
    std::vector<std::string> info{"p.hex", "-intel"};
    for (const auto& [name, section] : module->sections)
        if (!(section->flags & KVAXSectionFlags::Load) && section->size() > 0) {
            info.insert(info.end(),
                        {"-exclude", std::to_string(section->lowest), std::to_string(section->highest + 1)});
        }
    r = runProgram(dir, "srec_info", info);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> theirs;
    std::smatch m;
    std::string rest = r.out;
    while (std::regex_search(rest, m, std::regex(R"(([0-9A-F]{4,8}) - ([0-9A-F]{4,8}))"))) {
        theirs.push_back(m[1].str() + "-" + m[2].str());
        rest = m.suffix();
    }
    EXPECT_EQ(theirs, runs) << r.out;
    // And the bytes of every run, as srec_cat cuts them out.
    for (const std::string& run : runs) {
        const uint32_t start = std::stoul(run.substr(0, 4), nullptr, 16), last = std::stoul(run.substr(5), nullptr, 16);
        r = runProgram(dir, "srec_cat",
                       {"p.hex", "-intel", "-crop", std::to_string(start), std::to_string(last + 1), "-offset",
                        "-" + std::to_string(start), "-o", "run.bin", "-binary"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string got = slurpFile(path("run.bin"));
        ASSERT_EQ(got.size(), last - start + 1) << run;
        for (uint32_t a = start; a <= last; ++a)
            EXPECT_EQ((uint8_t)got[a - start], ours[a]) << std::hex << a;
    }
}

}  // namespace
