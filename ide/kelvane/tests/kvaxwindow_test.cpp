// The KVAX layer of the product window over the example solution: the code and data summary of an
// executable and of the example's build, KVAX files opened as their listing, the symbols of object
// files, the load-file type of a ".kvx" name and raw bytes decoded for the load-file views.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "buildsystem/buildsystem.h"
#include "core/settings/environment_settings.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/object_symbols.h"
#include "project/buildproperties.h"
#include "project/projectsystem.h"
#include "testsupport/module_builder.h"

using namespace kvaxtest;

namespace {

class KVAXWindowTest : public ProductWindowTest {
protected:
    QString debugFile(const QString& name) const { return dir.path() + QStringLiteral("/counter/Debug/") + name; }
    QString scratch(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

TEST_F(KVAXWindowTest, TheSummaryCountsCodeAndConstAsCodeAndDataAndBssAsData)
{
    struct Section {
        const char* name;
        uint32_t flags;
        int32_t size;
    };
    const struct {
        const char* name;
        std::vector<Section> sections;
        const char* summary;
    } cases[] = {
        {"all four kinds",
         {{"CODE", kCode, 0x1234}, {"CONST", KVAXSectionFlags::Const, 0x10}, {"DATA", KVAXSectionFlags::Data, 0x20},
          {"BSS", KVAXSectionFlags::Bss, 0x40}},
         ": 4676 bytes code, 96 bytes data"},
        {"only absolute", {{"ABS", KVAXSectionFlags::Abs, 4}}, ""},
        {"absolute beside code", {{"ABS", KVAXSectionFlags::Abs, 4}, {"CODE", kCode, 2}}, ": 2 bytes code, 0 bytes data"},
        {"EEPROM is neither", {{"EE", KVAXSectionFlags::Eeprom, 8}}, ": 0 bytes code, 0 bytes data"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleBuilder b;
        int32_t address = 0x1000;
        for (const Section& s : c.sections) {
            b.bytes(b.section(s.name, s.flags), address, s.size);
            address += s.size;
        }
        const QString file = scratch(QStringLiteral("m%1.kvx").arg(n++));
        b.write(file.toStdString());
        EXPECT_EQ(window->executableSummary(file), QString::fromLatin1(c.summary));
    }
    // A file that is no module, and one that is not there.
    QFile bad(scratch(QStringLiteral("bad.kvx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a module at all");
    bad.close();
    EXPECT_EQ(window->executableSummary(bad.fileName()), QString());
    EXPECT_EQ(window->executableSummary(scratch(QStringLiteral("missing.kvx"))), QString());
}

TEST_F(KVAXWindowTest, TheExamplesBuildEndsWithTheSizesDumpaShows)
{
    // dumpa -t lists each section's size in decimal and its kind.
    QProcess dumpa;
    dumpa.start(QStringLiteral(KV_BINARY_DIR "/bin/dumpa"), {QStringLiteral("-t"), debugFile(QStringLiteral("Counter.kvx"))});
    ASSERT_TRUE(dumpa.waitForFinished(30000));
    const QString dump = QString::fromLocal8Bit(dumpa.readAllStandardOutput());
    static const QRegularExpression row(QStringLiteral("^[0-9a-f]{8} [0-9a-f]{8} +[0-9a-f]+ +(\\d+) +(\\w+) "));
    qint64 code = 0, data = 0;
    int sections = 0;
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        ++sections;
        const QString kind = m.captured(2);
        if (kind == QLatin1String("CODE") || kind == QLatin1String("CONST"))
            code += m.captured(1).toLongLong();
        else if (kind == QLatin1String("DATA") || kind == QLatin1String("BSS"))
            data += m.captured(1).toLongLong();
    }
    ASSERT_GT(sections, 0) << dump.toStdString();
    // The IDE builds with the tool chain of the build tree.
    EnvironmentSettings::instance()->buildToolChainRootDirectory()->setValueText(QStringLiteral(KV_BINARY_DIR));
    QSignalSpy messages(window, &VarnelWindow::message);
    ASSERT_TRUE(window->build(8));  // Rebuild active project
    ASSERT_FALSE(messages.isEmpty());
    const QString last = messages.last().at(0).toString();
    EXPECT_EQ(last, QStringLiteral("Build complete: %1 bytes code, %2 bytes data").arg(code).arg(data)) << dump.toStdString();
    // A library project says nothing more.
    EXPECT_EQ(window->buildSummary(ProjectSystem::instance()->root()->projectIndex.value(QStringLiteral("MathLib"))),
              QString());
    EXPECT_EQ(window->buildSummary(ProjectSystem::instance()->root()), QString());
}

TEST_F(KVAXWindowTest, ObjectFilesAndExecutablesOpenAsTheirListing)
{
    const struct {
        const char* file;
        const char* typeName;
        int capabilities;
    } cases[] = {
        {"Counter.kvx", "Orvanta Executable File", FileType::Disassemble | FileType::Run},
        {"main.kvo", "Orvanta Object File", FileType::Disassemble},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = debugFile(QString::fromLatin1(c.file));
        ASSERT_TRUE(QFile::exists(path));
        FileType* type = window->fileTypeFor(path);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->name(), QString::fromLatin1(c.typeName));
        EXPECT_EQ(type->flags(), c.capabilities);
        EXPECT_EQ(type->defaultActions(), int(FileType::Disassemble));
        EXPECT_FALSE(type->isBinary());
        EXPECT_TRUE(type->isRecent());
        // Opening it is its disassembly: the listing, captioned with the file's name, in the workspace.
        auto* view = dynamic_cast<KVAXDisassemblyCodeEdit*>(window->openFile(Path(path), true, Edit::Editable));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), QString::fromLatin1(c.file));
        ASSERT_NE(view->disassemblyLines(), nullptr);
        EXPECT_GT(view->disassemblyLines()->lines.size(), 3);
        EXPECT_EQ(window->findEditor(Path(path)), view);
        // Its view is the listing too, so that locating an address finds a disassembly; a new one.
        EXPECT_TRUE(type->view(path, false));
        EXPECT_NE(dynamic_cast<KVAXDisassemblyCodeEdit*>(window->findEditor(Path(path))), nullptr);
    }
}

TEST_F(KVAXWindowTest, OnlyKVAXFilesOpenForTheirSymbols)
{
    std::unique_ptr<KVAXObjectFileInterface> executable = window->openObjectFile(debugFile(QStringLiteral("Counter.kvx")));
    ASSERT_NE(executable, nullptr);
    EXPECT_EQ(executable->codeSize(), 48);
    EXPECT_NE(window->openObjectFile(debugFile(QStringLiteral("main.kvo"))), nullptr);
    // Through a link its real name decides; another kind, or no file at all, opens nothing.
    ASSERT_TRUE(QFile::link(debugFile(QStringLiteral("Counter.hex")), scratch(QStringLiteral("looks.kvx"))));
    EXPECT_EQ(window->openObjectFile(scratch(QStringLiteral("looks.kvx"))), nullptr);
    ASSERT_TRUE(QFile::link(debugFile(QStringLiteral("Counter.kvx")), scratch(QStringLiteral("program"))));
    EXPECT_NE(window->openObjectFile(scratch(QStringLiteral("program"))), nullptr);
    EXPECT_EQ(window->openObjectFile(debugFile(QStringLiteral("Counter.hex"))), nullptr);
    EXPECT_EQ(window->openObjectFile(debugFile(QStringLiteral("Gone.kvx"))), nullptr);
}

TEST_F(KVAXWindowTest, AKvxNameIsReadAsAKVAXExecutableWhenTheTypeIsDetected)
{
    // The project's load-file type offers "Detect", then the factory's keys in its order.
    QStringList keys{QStringLiteral("Detect")};
    for (const LoadFileFactory::Row& row : KVAXLoadFileFactory::instance().rows())
        keys << QString::fromStdString(row.key);
    EXPECT_EQ(buildProperty(BuildProperty::external_load_file_type)->choices(), keys);
    KVAXLoadFileFactory& factory = KVAXLoadFileFactory::instance();
    const std::string path = debugFile(QStringLiteral("Counter.kvx")).toStdString();
    const std::string key = factory.typeOfFile(path);
    ASSERT_EQ(key, "kvx");
    std::unique_ptr<LoadFileInterface> file = factory.create(path, key);
    ASSERT_NE(dynamic_cast<KVAXLoadFile*>(file.get()), nullptr);
    ASSERT_TRUE(file->readSections());
    ASSERT_FALSE(file->sections().first().empty());
    EXPECT_EQ(file->sections().first().front()->address(), 0x1100u);
}

TEST_F(KVAXWindowTest, RawBytesDecodeOneLinePerInstruction)
{
    // MOV #0x1234, R5 (four bytes), then MOV R12, R13 (two).
    const unsigned char bytes[] = {0x35, 0x40, 0x34, 0x12, 0x0d, 0x4c};
    QStringList lines;
    DisassemblyLines record;
    window->disassembleBytes(0x1100, sizeof bytes, bytes, lines, record);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines, record.lines);
    EXPECT_TRUE(lines[0].startsWith(QChar(0x00A0))) << lines[0].toStdString();
    uint32_t start = 0, size = 0;
    ASSERT_TRUE(record.addresses.rangeOfValue(1, start, size));
    EXPECT_EQ(start, 0x1100u);
    EXPECT_EQ(size, 4u);
    ASSERT_TRUE(record.addresses.rangeOfValue(2, start, size));
    EXPECT_EQ(start, 0x1104u);
    EXPECT_EQ(size, 2u);
}

}  // namespace
