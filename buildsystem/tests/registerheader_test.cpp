// Register headers from memory maps: the lines of registers, bit fields, aliases, bases and
// offsets, the header as a whole compiled by gcc, and the failures.
#include "testsupport/buildtest.h"

#include "testsupport/unprivileged.h"

#include <QProcess>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace {

const char* kMap = R"x(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="Peripherals" start="0x0000" size="0x0200">
    <RegisterGroup name="TA" start="0x160" size="0x20">
      <Register name="TACTL" start="+0" size="2" aka="TA0CTL">
        <BitField name="TAIFG" start="0" size="1"/>
        <BitField name="MC" start="4" size="2"/>
      </Register>
    </RegisterGroup>
    <Register name="P1OUT" start="0x21" size="1">
      <BitField name="P0" start="0" size="1"/>
      <BitField name="NONE" start="3"/>
    </Register>
    <Register name="WIDE" start="0x1F0" size="4"/>
    <Register name="TYPED" start="0x100" register_type="unsigned char"/>
    <ProgramSection name="HIDDEN"><Register name="NEVER" start="0x10" size="1"/></ProgramSection>
  </MemorySegment>
</Root>
)x";

class RegisterHeader : public BuildFixture {
protected:
    QString generate(const QStringList& words)
    {
        QString error;
        EXPECT_TRUE(builds->runInternalCommand(dir.path(), words, error));
        return error;
    }
    // The lines after the guard, up to the closing #endif.
    QStringList body(const QString& header)
    {
        const QStringList lines = QString::fromUtf8(readFile(path(header))).split('\n');
        const qsizetype from = lines.indexOf(QRegularExpression("^#define \\w+_h$")) + 2;
        return lines.mid(from, lines.lastIndexOf("#endif") - 1 - from);
    }
};

TEST_F(RegisterHeader, LinesOfRegistersAndBitFields)
{
    put("map.xml", kMap);
    // The option may stand anywhere among the words.
    EXPECT_EQ(generate({"mkhdr", "-regbaseoffs", "map.xml", "dev.regs.h", "Board"}), "");
    EXPECT_EQ(body("dev.regs.h"), QStringList({"#define TA_BASE 0x160",
                                               "",
                                               "#define TACTL (*(volatile unsigned short *)0x160)",
                                               "#define TACTL_OFFSET 0x0",
                                               "#define TA0CTL TACTL",
                                               "#define TACTL_TAIFG_MASK 0x1",
                                               "#define TA0CTL_TAIFG_MASK TACTL_TAIFG_MASK",
                                               "#define TACTL_TAIFG 0x1",
                                               "#define TA0CTL_TAIFG TACTL_TAIFG",
                                               "#define TACTL_TAIFG_BIT 0",
                                               "#define TA0CTL_TAIFG_BIT TACTL_TAIFG_BIT",
                                               "#define TACTL_MC_MASK 0x30",
                                               "#define TA0CTL_MC_MASK TACTL_MC_MASK",
                                               "#define TACTL_MC_BIT 4",
                                               "#define TA0CTL_MC_BIT TACTL_MC_BIT",
                                               "",
                                               "#define P1OUT (*(volatile unsigned char *)0x21)",
                                               "#define P1OUT_OFFSET 0x21",
                                               "#define P1OUT_P0_MASK 0x1",
                                               "#define P1OUT_P0 0x1",
                                               "#define P1OUT_P0_BIT 0",
                                               "",
                                               "#define WIDE (*(volatile unsigned long *)0x1F0)",
                                               "#define WIDE_OFFSET 0x1F0",
                                               "",
                                               "#define TYPED (*(volatile unsigned *)0x100)",
                                               "#define TYPED_OFFSET 0x100",
                                               ""}));
    const QString text = QString::fromUtf8(readFile(path("dev.regs.h")));
    EXPECT_TRUE(text.startsWith("// Board register and bit definitions.\n//\n// Copyright"));
    EXPECT_TRUE(text.contains("\n#ifndef dev_h\n#define dev_h\n\n"));
    EXPECT_TRUE(text.endsWith("\n\n#endif\n"));

    // Without the option: no bases and no offsets; without a title: no title lines.
    EXPECT_EQ(generate({"mkhdr", "map.xml", "plain.h", ""}), "");
    const QString plain = QString::fromUtf8(readFile(path("plain.h")));
    EXPECT_FALSE(plain.contains("_BASE") || plain.contains("_OFFSET"));
    EXPECT_TRUE(plain.startsWith("// Copyright"));
}

TEST_F(RegisterHeader, CompilesAndGivesTheAddressesAndMasks)
{
    if (QProcess::execute("gcc", {"--version"}) != 0)
        GTEST_SKIP() << "gcc is not installed";
    put("map.xml", kMap);
    ASSERT_EQ(generate({"mkhdr", "map.xml", "my-dev.h", "Board", "-regbaseoffs"}), "");
    put("check.c", R"x(#include "my-dev.h"
#include "my-dev.h"
#define ADDRESS(r) ((unsigned long)&(r))
_Static_assert(TA_BASE == 0x160, "base");
_Static_assert(TACTL_OFFSET == 0 && P1OUT_OFFSET == 0x21, "offsets");
_Static_assert(TACTL_MC_MASK == 0x30 && TA0CTL_MC_MASK == 0x30 && TACTL_MC_BIT == 4, "MC");
_Static_assert(TACTL_TAIFG == 1 && TA0CTL_TAIFG_BIT == 0 && P1OUT_P0_MASK == 1, "one-bit fields");
_Static_assert(sizeof(TACTL) == sizeof(unsigned short) && sizeof(P1OUT) == 1 && sizeof(WIDE) == sizeof(long), "types");
void touch(void) { TA0CTL |= TACTL_MC_MASK; P1OUT = P1OUT_P0; (void)ADDRESS(WIDE); }
)x");
    QProcess gcc;
    gcc.setWorkingDirectory(dir.path());
    gcc.start("gcc", {"-fsyntax-only", "-Wall", "-Werror", "-std=c11", "check.c"});
    ASSERT_TRUE(gcc.waitForFinished());
    EXPECT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
    // The addresses, as gcc sees them after preprocessing.
    QProcess cpp;
    cpp.setWorkingDirectory(dir.path());
    cpp.start("gcc", {"-E", "-P", "-x", "c", "-"});
    cpp.write("#include \"my-dev.h\"\nTACTL WIDE TYPED\n");
    cpp.closeWriteChannel();
    ASSERT_TRUE(cpp.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(cpp.readAllStandardOutput()).simplified(),
              "(*(volatile unsigned short *)0x160) (*(volatile unsigned long *)0x1F0) (*(volatile unsigned *)0x100)");
}

TEST_F(RegisterHeader, FailuresLeaveTheOldHeader)
{
    put("map.xml", kMap);
    put("bad.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root><Register name=\"R\" start=\"0xZZ\"/></Root>\n");
    put("old.h", "// old\n");
    struct Case {
        const char* map;
        const char* header;
        bool limited;  // written under a file size limit smaller than the header
        QString error;
    } cases[] = {
        {"missing.xml", "old.h", false, "mkhdr failed to load " + path("missing.xml")},
        {"bad.xml", "old.h", false, "mkhdr failed to load " + path("bad.xml")},
        {"map.xml", "no/dir/x.h", false, "mkhdr can't create " + path("no/dir/x.h")},
        {"map.xml", "old.h", true, "mkhdr can't write " + path("old.h") + ": " + std::strerror(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const QStringList words = {"mkhdr", c.map, c.header, "T"};
        if (c.limited)
            EXPECT_EQ(testsupport::runUnderFileSizeLimit(100, [&] { return generate(words) == c.error; }), 0);
        else
            EXPECT_EQ(generate(words), c.error);
        EXPECT_EQ(readFile(path("old.h")), "// old\n");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"bad.xml", "map.xml", "old.h"}));
    }
}

}  // namespace
