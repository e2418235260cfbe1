// The program as a whole: options, several inputs, the dependency list, when the object is written,
// file names as given, include search and the preprocessor in front.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "azmo_fixture.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_reader.h"

namespace fs = std::filesystem;

namespace {

class AzmoProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/azmo_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(templ));
        dir = templ;
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(dir);
    }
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
    write("a.s43",
          " .data\n .INCLUDE \"x.inc\"\n .INCLUDE <y.inc>\n .INCLUDEBIN <z.inc>\n .INCLUDE <z.inc>\n");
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
    char templ[] = "/tmp/azmo_blink_XXXXXX";
    ASSERT_TRUE(mkdtemp(templ));
    const std::string object = std::string(templ) + "/blink.o";
    std::vector<const char*> argv{"azmo", "-g", "blink.s43", "-o", object.c_str()};
    std::ostringstream err;
    EXPECT_EQ(azmo::azmoMain((int)argv.size(), argv.data(), err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists(object));
    fs::current_path(old);
    fs::remove_all(templ);
}

}  // namespace
