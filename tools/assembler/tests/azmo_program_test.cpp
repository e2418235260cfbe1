// The program as a whole: options, several inputs, the dependency list, when the object is written,
// file names as given, include search and the preprocessor in front.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "azmo_fixture.h"
#include "core/base/tempdir.h"
#include "testsupport/unprivileged.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_reader.h"

namespace fs = std::filesystem;

namespace {

class AzmoProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.make("azmo_test")) << directory.errorText();
        dir = directory.path();
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override { fs::current_path(old); }
    void write(const std::string& name, const std::string& text)
    {
        fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
        std::ofstream(name, std::ios::binary) << text;
    }
    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "./bin/Azmo");
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        err.str("");
        return azmo::azmoMain((int)argv.size(), argv.data(), err);
    }
    // The module of an object file, read back with the reader (its pool lives with `pool`).
    KVAXModule* readObject(const std::string& path)
    {
        stream = std::make_unique<HFileInputByteStream>(path);
        reader = std::make_unique<KVAXMSP430Reader>(*stream, true);
        previous = setCurrentPool(&pool);
        KVAXModule* m = reader->read();
        setCurrentPool(previous);
        return m;
    }
    std::string attribute(KVAXModule* m, const char* name) { return kvaxText(m->attributes.get(kvaxName(name))); }
    // The values of the data items of a section of an object file.
    std::vector<int> dataValues(const std::string& object, const char* section)
    {
        std::vector<int> values;
        KVAXModule* m = readObject(object);
        KVAXSection* s = m ? m->sections.get(kvaxName(section)) : nullptr;
        if (!s)
            return values;
        for (KVAXFragment* f : s->fragments)
            for (KVAXInsn* i : f->items)
                if (auto* d = dynamic_cast<KVAXDefBytesInsn*>(i))
                    values.push_back((int)d->operand1->evaluate().value);
        return values;
    }

    PrivateDirectory directory;
    std::string dir;
    fs::path old;
    std::ostringstream err;
    ObjectPool pool;
    ObjectPool* previous = nullptr;
    std::unique_ptr<HFileInputByteStream> stream;
    std::unique_ptr<KVAXMSP430Reader> reader;
};

TEST_F(AzmoProgram, NoArgumentPrintsTheUsageAndSucceeds)
{
    std::vector<const char*> argv{"azmo"};
    std::ostringstream out;
    EXPECT_EQ(azmo::azmoMain(1, argv.data(), out), 0);
    EXPECT_NE(out.str().find("Usage: azmo [option | file]...\n\n-Dname      define the preprocessor symbol 'name'\n"),
              std::string::npos);
    EXPECT_NE(out.str().find("-we         treat warnings as errors\n"), std::string::npos);
}

TEST_F(AzmoProgram, VersionAloneAndVersionWithAnInput)
{
    EXPECT_EQ(run({"-V"}), 0);
    EXPECT_EQ(err.str().rfind("Orvanta for MSP430 Assembler   Release 1.4\n", 0), 0u);
    EXPECT_NE(err.str().find("Release build on "), std::string::npos);
    write("a.s43", " .text\n NOP\n");
    EXPECT_EQ(run({"-V", "a.s43", "-o", "a.o"}), 0);
    EXPECT_TRUE(fs::exists("a.o"));
}

TEST_F(AzmoProgram, CommandLineErrorsGiveStatusOne)
{
    write("a.s43", " .text\n NOP\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"a.s43"}, "./bin/Azmo: no output file.\n"},
        {{"a.s43", "-o", "x.o", "-o", "y.o"}, "./bin/Azmo: more than one output file supplied.\n"},
        {{"-w"}, "./bin/Azmo: no input file.\n"},
        {{"-q", "a.s43"}, "./bin/Azmo: unrecognised option -q\n"},
        {{"a.s43", "-o"}, "./bin/Azmo: expected argument for option -o\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.message;
        EXPECT_EQ(err.str(), c.message);
    }
    EXPECT_FALSE(fs::exists("x.o"));
}

TEST_F(AzmoProgram, AnIllegalPreprocessorOptionIsFatal)
{
    write("a.s43", " .text\n NOP\n");
    EXPECT_EQ(run({"-D1x", "a.s43", "-o", "a.o"}), 10);
    EXPECT_EQ(err.str(), "./bin/Azmo: fatal: illegal -D or -U argument 1x\n");
    EXPECT_FALSE(fs::exists("a.o"));
}

TEST_F(AzmoProgram, SymbolsFromTheCommandLine)
{
    write("a.s43", " .data\n .DW x, y, z\n");
    ASSERT_EQ(run({"-Sx=0x10", "-Sy", "-Sz=-3", "-m", "-mcpu=430", "a.s43", "-o", "a.o"}), 0) << err.str();
    KVAXModule* m = readObject("a.o");
    ASSERT_TRUE(m);
    auto value = [&](const char* n) {
        auto* s = static_cast<KVAXSymbol*>(m->names.get(kvaxName(n)));
        return s ? s->value().value : 12345;
    };
    EXPECT_EQ(value("x"), 16);
    EXPECT_EQ(value("y"), -1);
    EXPECT_EQ(value("z"), -3);
}

TEST_F(AzmoProgram, TwoFilesMakeOneObjectWhoseDependenciesNameBothBeforeIncludes)
{
    write("One.s43", " .text\n .INCLUDE \"Inc/Defs.inc\"\n NOP\n");
    write("Inc/Defs.inc", "K .EQU 3\n");
    write("two.s43", " .text\n MOV #K, R5\n");
    ASSERT_EQ(run({"One.s43", "two.s43", "-o", "both.o"}), 0) << err.str();
    KVAXModule* m = readObject("both.o");
    ASSERT_TRUE(m);
    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(attribute(m, "dependencies"), cwd + "/One.s43;" + cwd + "/two.s43;" + cwd + "/Inc/Defs.inc");
}

TEST_F(AzmoProgram, AnErrorWritesNoObjectAndLeavesAnExistingOneAlone)
{
    write("bad.s43", " .text\n MOV R5\n");
    write("good.s43", " .text\n FOO\n");
    write("out.o", "old contents");
    EXPECT_EQ(run({"bad.s43", "good.s43", "-o", "out.o"}), 1);
    EXPECT_EQ(err.str(), "bad.s43(2): error: ',' expected\ngood.s43(2): error: unknown mnemonic or directive FOO\n");
    EXPECT_EQ(azmotest::readText("out.o"), "old contents");
}

TEST_F(AzmoProgram, AFatalPreprocessorErrorInAFileEndsTheRunWithItsStatus)
{
    // In the source itself and in a file it includes: status 10, no object, the old one kept.
    write("main.s43", " .text\n NOP\n x \"open\\");
    write("inc.s43", " .text\n#include \"deep.h\"\n NOP\n");
    write("deep.h", "#if 1\n NOP\n 'c\\");
    write("out.o", "old contents");
    const std::pair<const char*, const char*> cases[] = {
        {"main.s43", "main.s43(3): fatal: end of file in string or character constant\n"},
        {"inc.s43", "deep.h(3): fatal: included from inc.s43(2): end of file in string or character constant\n"},
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        EXPECT_EQ(run({"-I.", source, "-o", "out.o"}), 10);
        EXPECT_EQ(err.str(), message);
        EXPECT_EQ(azmotest::readText("out.o"), "old contents");
    }
}

TEST_F(AzmoProgram, EndInTheFirstFileLeavesTheSecondUnread)
{
    write("a.s43", " .text\n NOP\n .END\n");
    write("b.s43", " .text\n FOO\n");
    EXPECT_EQ(run({"a.s43", "b.s43", "-o", "a.o"}), 0) << err.str();
}

TEST_F(AzmoProgram, AnOutputThatCannotBeCreatedIsAnError)
{
    write("a.s43", " .text\n NOP\n");
    EXPECT_EQ(run({"a.s43", "-o", "no/such/dir/a.o"}), 1);
    EXPECT_EQ(err.str().rfind("./bin/Azmo: can't create output file no/such/dir/a.o: ", 0), 0u) << err.str();
}

TEST_F(AzmoProgram, AMissingInputEndsTheRun)
{
    EXPECT_EQ(run({"missing.s43", "-o", "a.o"}), 1);
    EXPECT_FALSE(fs::exists("a.o"));
}

TEST_F(AzmoProgram, FileNamesKeepTheirCaseInMessagesAndDebugInformation)
{
    write("Src/Main.S43", " .text\n .INCLUDE \"Src\\Part.INC\"\n");
    write("Src/Part.INC", " NOP\n BAD\n");
    EXPECT_EQ(run({"-g", "Src/Main.S43", "-o", "m.o"}), 1);
    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(err.str(), cwd + "/Src/Part.INC(2): error: unknown mnemonic or directive BAD\n");
    write("Src/Part.INC", " NOP\n");
    ASSERT_EQ(run({"-g", "Src/Main.S43", "-o", "m.o"}), 0) << err.str();
    KVAXModule* m = readObject("m.o");
    ASSERT_TRUE(m);
    std::set<std::string> files;
    for (const auto& [name, section] : m->sections)
        for (KVAXFragment* f : section->fragments)
            for (KVAXInsn* i : f->items)
                if (i->kind() == KVAXKind::Locus && static_cast<KVAXLocus*>(i)->filename)
                    files.insert(kvaxText(static_cast<KVAXLocus*>(i)->filename->fileName));
    EXPECT_TRUE(files.count(cwd + "/Src/Part.INC")) << err.str();
    EXPECT_NE(attribute(m, "dependencies").find(cwd + "/Src/Part.INC"), std::string::npos);
}

TEST_F(AzmoProgram, PreprocessorIncludesAndFileNameKeepTheirCase)
{
    write("Mixed.S43", " .data\n .DB __FILE__, 0\n#include \"Inc/Defs.H\"\n");
    write("Inc/Defs.H", " .DB 1\n BAD\n");
    EXPECT_EQ(run({"-I.", "Mixed.S43", "-o", "m.o"}), 1);
    EXPECT_EQ(err.str(), "Inc/Defs.H(2): error: unknown mnemonic or directive BAD\n");
    write("Inc/Defs.H", " .DB 1\n");
    ASSERT_EQ(run({"-I.", "Mixed.S43", "-o", "m.o"}), 0) << err.str();
    std::string text;
    for (int v : dataValues("m.o", "IDATA0"))
        if (v > 1)
            text += (char)v;
    EXPECT_EQ(text, "Mixed.S43");
}

TEST_F(AzmoProgram, TheWorkingDirectoryComesBeforeTheSearchLists)
{
    write("x.inc", " .DB 1\n");
    write("first/x.inc", " .DB 2\n");
    write("a.s43", " .data\n .INCLUDE \"x.inc\"\n");
    ASSERT_EQ(run({"-Ifirst", "a.s43", "-o", "a.o"}), 0) << err.str();
    KVAXModule* m = readObject("a.o");
    ASSERT_TRUE(m);
    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(attribute(m, "dependencies"), cwd + "/a.s43;" + cwd + "/x.inc");
}

TEST_F(AzmoProgram, IncludeSearchOrder)
{
    write("first/x.inc", " .DB 1\n");
    write("second/x.inc", " .DB 2\n");
    write("sys/y.inc", " .DB 3\n");
    write("user/z.inc", " .DB 4\n");
    write("a.s43", " .data\n .INCLUDE \"x.inc\"\n .INCLUDE <y.inc>\n .INCLUDEBIN <z.inc>\n .INCLUDE <z.inc>\n");
    EXPECT_EQ(run({"-Ifirst", "-Isecond\\", "-Jsys", "-Iuser", "a.s43", "-o", "a.o"}), 1);
    EXPECT_EQ(err.str(), "a.s43(5): error: can't access file 'z.inc'\n");
    write("a.s43", " .data\n .INCLUDE \"x.inc\"\n .INCLUDE <y.inc>\n .INCLUDEBIN <z.inc>\n");
    ASSERT_EQ(run({"-Ifirst", "-Isecond\\", "-Jsys", "-Iuser", "a.s43", "-o", "a.o"}), 0) << err.str();
    EXPECT_EQ(dataValues("a.o", "IDATA0"), (std::vector<int>{1, 3, ' ', '.', 'D', 'B', ' ', '4', '\n'}));
}

TEST_F(AzmoProgram, CarriageReturnSourcesAssembleAsOthers)
{
    write("crlf.s43", " .text\r\nstart: MOV #1, R5 ; one\r\n JMP start\r\n");
    write("lf.s43", " .text\nstart: MOV #1, R5 ; one\n JMP start\n");
    ASSERT_EQ(run({"crlf.s43", "-o", "crlf.o"}), 0) << err.str();
    ASSERT_EQ(run({"lf.s43", "-o", "lf.o"}), 0) << err.str();
    std::string a = azmotest::readText("crlf.o"), b = azmotest::readText("lf.o");
    // The objects differ only in the file names of their dependencies.
    EXPECT_EQ(a.size(), b.size() + 2);
}

TEST_F(AzmoProgram, PreprocessorDefinitionsReachTheSource)
{
    write("a.s43", "#define COUNT 3\n .data\n#ifdef EXTRA\n .DB EXTRA\n#endif\n .DB COUNT\n");
    ASSERT_EQ(run({"-DEXTRA=7", "a.s43", "-o", "a.o"}), 0) << err.str();
    EXPECT_EQ(dataValues("a.o", "IDATA0"), (std::vector<int>{7, 3}));
}

TEST_F(AzmoProgram, WarningsSwitchedOffOrMadeErrors)
{
    write("a.s43", " .data\nw .DW 1\n .text\n CLR.B w\n");
    EXPECT_EQ(run({"a.s43", "-o", "a.o"}), 0);
    EXPECT_EQ(err.str(), "a.s43(4): warning: destination operand is not a byte\n");
    EXPECT_EQ(run({"-w", "a.s43", "-o", "a.o"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(run({"-we", "a.s43", "-o", "b.o"}), 1);
    EXPECT_EQ(err.str(), "a.s43(4): error: destination operand is not a byte\n");
    EXPECT_FALSE(fs::exists("b.o"));
}

TEST_F(AzmoProgram, SectionNamesFromOptions)
{
    write("a.s43", " .text\n NOP\n .data\n .DB 1\n");
    ASSERT_EQ(run({"-Rc,MYCODE", "-Rd,MYDATA", "a.s43", "-o", "a.o"}), 0) << err.str();
    KVAXModule* m = readObject("a.o");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->sections.get(kvaxName("MYCODE")));
    EXPECT_TRUE(m->sections.get(kvaxName("MYDATA")));
}

TEST_F(AzmoProgram, EveryRLetterNamesItsOwnSection)
{
    // Each letter renames one default section and leaves the others as they were.
    struct Case {
        const char* option;
        const char* renamed;
    };
    const Case cases[] = {
        {"-Rc,MY", "CODE"}, {"-Rd,MY", "IDATA0"}, {"-Rz,MY", "UDATA0"}, {"-Rk,MY", "CONST"}, {"-Rv,MY", "INTVEC"}};
    const char* all[] = {"CODE", "IDATA0", "UDATA0", "CONST", "INTVEC"};
    write("a.s43", " .text\n NOP\n .data\n .DB 1\n .bss\n .DS 1\n .rodata\n .DB 2\n .vectors\n .DW 3\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_EQ(run({c.option, "a.s43", "-o", "a.o"}), 0) << err.str();
        KVAXModule* m = readObject("a.o");
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->sections.get(kvaxName("MY")));
        for (const char* name : all)
            EXPECT_EQ(m->sections.get(kvaxName(name)) != nullptr, std::string(name) != c.renamed) << name;
    }
}

TEST_F(AzmoProgram, EveryAliasKeywordGivesTheObjectOfItsMainForm)
{
    // "KW" in the source stands for the keyword; both spellings must give the same object file, byte
    // for byte.
    struct Case {
        const char* alias;
        const char* main;
        const char* source;
    };
    const Case cases[] = {
        {".CODE", ".TEXT", " KW\n NOP\n"},
        {".ZDATA", ".BSS", " KW\n .DS 2\n"},
        {".CONST", ".RODATA", " KW\n .DB 1\n"},
        {".PUBLIC", ".EXPORT", " .text\n KW a, b\na: NOP\nb: NOP\n"},
        {".XDEF", ".EXPORT", " .text\n KW a, b\na: NOP\nb: NOP\n"},
        {".EXTERN", ".IMPORT", " .text\n KW e\n CALL #e\n"},
        {".EXTRN", ".IMPORT", " .text\n KW e\n CALL #e\n"},
        {".XREF", ".IMPORT", " .text\n KW e\n CALL #e\n"},
        {"DC.B", ".DB", " .data\n KW 1, 2, 3\n"},
        {".FCB", ".DB", " .data\n KW 1, 2, 3\n"},
        {".BYTE", ".DB", " .data\n KW 1, 2, 3\n"},
        {"DC.W", ".DW", " .data\n KW 1, 0x1234\n"},
        {".FCW", ".DW", " .data\n KW 1, 0x1234\n"},
        {".DH", ".DW", " .data\n KW 1, 0x1234\n"},
        {".WORD", ".DW", " .data\n KW 1, 0x1234\n"},
        {"DC.L", ".DL", " .data\n KW 0x12345678\n"},
        {".FCL", ".DL", " .data\n KW 0x12345678\n"},
        {".LONG", ".DL", " .data\n KW 0x12345678\n"},
        {"DS.B", ".DS", " .bss\n KW 3\n"},
        {".RMB", ".DS", " .bss\n KW 3\n"},
        {".SPACE", ".DS", " .bss\n KW 3\n"},
        {".RMW", "DS.W", " .bss\n KW 3\n"},
        {".RML", "DS.L", " .bss\n KW 3\n"},
        {".DEF", ".EQU", " .data\nx KW 5\n .DB x\n"},
        {".DEFINE", ".EQU", " .data\nx KW 5\n .DB x\n"},
        {".ELSEIF", ".ELIF", " .data\n .IF 0\n .DB 1\n KW 1\n .DB 2\n .ENDIF\n"},
        {".ENDR", ".ENDLOOP", " .data\n .REPT 2\n .DB 7\n KW\n"},
        {".ENDUNION", ".ENDSTRUC", "s .STRUC\nf .FIELD WORD\n KW\n .data\n .DW s\n"},
        {".ROOT", ".KEEP", " .text\n NOP\n KW\n"},
        // Lower case and the form without the full stop name the same directive.
        {".db", ".DB", " .data\n KW 4\n"},
        {"DB", ".DB", " .data\n KW 4\n"},
        {"db", ".DB", " .data\n KW 4\n"},
    };
    const auto object = [&](const char* keyword, const char* source) {
        std::string text = source;
        const std::string kw = keyword;
        for (std::size_t at; (at = text.find("KW")) != std::string::npos;)
            text.replace(at, 2, kw);
        write("a.s43", text);
        const int status = run({"a.s43", "-o", "a.o"});
        return std::to_string(status) + err.str() + "|" + azmotest::readText("a.o");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + " / " + c.main);
        const std::string mine = object(c.alias, c.source);
        EXPECT_EQ(mine.substr(0, 2), "0|") << mine.substr(0, 200);
        EXPECT_EQ(mine, object(c.main, c.source));
    }
}

TEST_F(AzmoProgram, ProceduresAndDebugInformationReadBack)
{
    write("a.s43", " .text\nf .PROC\n NOP\n .ENDPROC\ng .PROC\n RET\n .ENDPROC\n");
    for (const char* g : {"-g", "-w"}) {
        ASSERT_EQ(run({g, "a.s43", "-o", "a.o"}), 0) << err.str();
        KVAXModule* m = readObject("a.o");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->children.size(), 2u);
    }
}

}  // namespace

namespace {

TEST(AzmoExample, TheBlinkExampleAssemblesCleanly)
{
    const auto old = fs::current_path();
    fs::current_path(std::string(KV_SOURCE_DIR) + "/examples/blink");
    const PrivateDirectory scratch("azmo_blink");
    const std::string object = scratch("blink.o");
    std::vector<const char*> argv{"azmo", "-g", "blink.s43", "-o", object.c_str()};
    std::ostringstream err;
    EXPECT_EQ(azmo::azmoMain((int)argv.size(), argv.data(), err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists(object));
    fs::current_path(old);
}

}  // namespace

namespace {

// Hostile inputs and outputs: each gives its message and status, and no output is written or
// damaged ("old.o" holds an old object that must survive every failed run).
TEST_F(AzmoProgram, HostileInputsAndOutputsGiveTheirMessageAndLeaveTheFilesAlone)
{
    const std::string big = std::to_string(kMaxInputFileBytes);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::string> args;
        std::string message;                                         // a line the run must say
        std::vector<std::pair<std::string, std::string>> unchanged;  // files and what they still hold
    };
    auto source = [this](const std::string& text) { return [this, text] { write("a.s43", text); }; };
    const std::vector<Case> cases = {
        {"the zero device as the source",
         [] {},
         {"-o", "old.o", "/dev/zero"},
         "./bin/Azmo: fatal: can't open input file '/dev/zero'\n",
         {}},
        {"a FIFO as the source",
         [] { ::mkfifo("fifo.s43", 0666); },
         {"fifo.s43", "-o", "old.o"},
         "./bin/Azmo: fatal: can't open input file '" + dir + "/fifo.s43'\n",
         {}},
        {"a source beyond the bound",
         [] {
             std::ofstream("big.s43");
             fs::resize_file("big.s43", kMaxInputFileBytes + 1);
         },
         {"big.s43", "-o", "old.o"},
         "./bin/Azmo: fatal: can't open input file '" + dir + "/big.s43': larger than " + big + " bytes\n",
         {}},
        {"#include of the zero device",
         source("#include \"/dev/zero\"\n .text\n NOP\n"),
         {"a.s43", "-o", "old.o"},
         "a.s43(1): error E1023: can't find include file \"/dev/zero\"\n",
         {}},
        {"#include of a FIFO",
         [&] {
             source("#include \"pipe.h\"\n")();
             ::mkfifo("pipe.h", 0666);
         },
         {"-I.", "a.s43", "-o", "old.o"},
         "a.s43(1): error E1023: can't find include file \"pipe.h\"\n",
         {}},
        {"#include beyond the bound",
         [&] {
             source("#include \"big.h\"\n")();
             std::ofstream("big.h");
             fs::resize_file("big.h", kMaxInputFileBytes + 1);
         },
         {"-I.", "a.s43", "-o", "old.o"},
         "a.s43(1): error E1023: can't read include file big.h: larger than " + big + " bytes\n",
         {}},
        {".INCLUDE of the zero device",
         source(" .text\n .INCLUDE \"/dev/zero\"\n"),
         {"a.s43", "-o", "old.o"},
         "a.s43(2): error: can't access file '/dev/zero'\n",
         {}},
        {".INCLUDEBIN of the zero device",
         source(" .text\n .INCLUDEBIN \"/dev/zero\"\n"),
         {"a.s43", "-o", "old.o"},
         "a.s43(2): error: can't open file '/dev/zero'\n",
         {}},
        {"the zero device as an argument file",
         [] {},
         {"@/dev/zero", "-o", "old.o"},
         "./bin/Azmo: can't open indirect file /dev/zero: not a regular file\n",
         {}},
        {"a directory as an argument file",
         [] { fs::create_directory("sub"); },
         {"@sub", "-o", "old.o"},
         "./bin/Azmo: can't open indirect file sub: Is a directory\n",
         {}},
        {"the source as the output",
         source(" .text\n NOP\n"),
         {"a.s43", "-o", "a.s43"},
         "./bin/Azmo: output a.s43 is the same file as the input a.s43\n",
         {{"a.s43", " .text\n NOP\n"}}},
        {"an included file as the output",
         [&] {
             source(" .text\n .INCLUDE \"b.inc\"\n")();
             write("b.inc", " NOP\n");
         },
         {"a.s43", "-o", "b.inc"},
         "./bin/Azmo: output b.inc is the same file as the input b.inc\n",
         {{"b.inc", " NOP\n"}}},
        {"the argument file as the output",
         [&] {
             source(" .text\n NOP\n")();
             write("args", "a.s43 -o args\n");
         },
         {"@args"},
         "./bin/Azmo: output args is the same file as the input args\n",
         {{"args", "a.s43 -o args\n"}}},
        {"a directory as the output",
         [&] {
             source(" .text\n NOP\n")();
             fs::create_directory("empty");
         },
         {"a.s43", "-o", "empty/"},
         "./bin/Azmo: can't create output file empty/: Is a directory\n",
         {}},
        {"a directory named without its slash",
         [&] {
             source(" .text\n NOP\n")();
             fs::create_directory("empty");
         },
         {"a.s43", "-o", "empty"},
         "./bin/Azmo: can't create output file empty: Is a directory\n",
         {}},
        {"a section beyond the address space",
         source(" .data\n .DS 0x7FFFFFFF\n"),
         {"a.s43", "-o", "old.o"},
         "a.s43(2): error: size 2147483647 for .DS is beyond the address space of 1048576 bytes\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator("."))
            fs::remove_all(entry.path());
        write("old.o", "old object");
        c.setUp();
        EXPECT_EQ(run(c.args), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(azmotest::readText("old.o"), "old object");
        for (const auto& [file, text] : c.unchanged)
            EXPECT_EQ(azmotest::readText(file), text) << file;
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

// Outputs are written as other tools write them: through links, in place into devices, keeping
// the mode of what they replace, under every name the file system takes.
TEST_F(AzmoProgram, OutputsGoThroughLinksIntoDevicesAndUnderLongNames)
{
    write("a.s43", " .text\n NOP\n");
    write("real.o", "old");
    ::chmod("real.o", 0600);
    fs::create_symlink("real.o", "link.o");
    EXPECT_EQ(run({"a.s43", "-o", "link.o"}), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink("link.o"));
    EXPECT_NE(azmotest::readText("real.o"), "old");
    EXPECT_EQ(fs::status("real.o").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(run({"a.s43", "-o", "/dev/null"}), 0) << err.str();
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    for (std::size_t n : {249, 255}) {
        const std::string name(n, 'o');
        EXPECT_EQ(run({"a.s43", "-o", name}), 0) << n << ": " << err.str();
        EXPECT_GT(fs::file_size(name), 0u);
    }
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 5u);
}

TEST_F(AzmoProgram, AReadOnlyOutputIsRefusedToAnOrdinaryUser)
{
    write("a.s43", " .text\n NOP\n");
    write("locked.o", "old object");
    ::chmod("locked.o", 0444);
    ::chmod(".", 0777);
    const int status = testsupport::runUnprivileged([this] {
        return run({"a.s43", "-o", "locked.o"}) == 1 &&
               err.str() == "./bin/Azmo: can't create output file locked.o: Permission denied\n";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(azmotest::readText("locked.o"), "old object");
}

}  // namespace
