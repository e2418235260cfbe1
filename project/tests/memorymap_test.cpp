// Memory maps end to end: registers, bit fields and an import loaded, queried, saved and loaded again;
// the number forms, malformed numbers, the setters and the shared cache.
#include "project/tests/projecttest.h"

#include "project/memorymap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Tag, attributes in their order, address; children one level deeper.
QString dump(const MemoryMapElement* e, int depth = 0)
{
    QString line = QString(depth * 2, u' ') + QString::fromUtf8(e->tagName());
    for (const auto& a : const_cast<MemoryMapElement*>(e)->attributes())
        line += QString(" %1=%2").arg(QString::fromUtf8(a.first), QString::fromUtf8(a.second));
    line += QString(" @%1\n").arg(e->address(), 0, 16);
    for (const MemoryMapElement* c = e->firstChildElement(); c; c = c->nextSiblingElement())
        line += dump(c, depth + 1);
    return line;
}

class Maps : public ::testing::Test {
protected:
    QString copy(const QString& name)
    {
        const QString to = dir.path() + "/" + name;
        QFile::copy(dataPath(name), to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    QString write(const QString& name, const QByteArray& text) { return files.put(name, text); }
    MemoryMapElement* find(MemoryMap& map, const char* name, int type)
    {
        return map.findElement(map.root(), name, type);
    }
    TestFiles files;
    QTemporaryDir& dir = files.dir;
};

TEST_F(Maps, LoadedQueriedSavedAndLoadedAgainUnchanged)
{
    const QString board = copy("board.xml");
    copy("registers.xml");
    MemoryMap map;
    ASSERT_TRUE(map.open(board, "")) << map.errorMessage().toStdString();
    EXPECT_EQ(map.docTypeName(), "Board_Memory_Definition_File");
    EXPECT_EQ(map.root()->name(), "MSP430F149");

    const struct {
        const char* name;
        int type;
        quint32 address;
        qint64 size;
    } elements[] = {
        {"Peripherals", MemoryMapElement::MemorySegment, 0x0, 0x200},
        {"Timer_A", MemoryMapElement::RegisterGroup, 0x160, 0x20},
        {"TACTL", MemoryMapElement::Register, 0x160, 2},
        {"TAIFG", MemoryMapElement::BitField, 0, 1},
        {"TAIE", MemoryMapElement::BitField, 1, 1},
        {"MC", MemoryMapElement::BitField, 4, 2},  // "+" on a bit field counts from 0
        {"TAR", MemoryMapElement::Register, 0x170, 2},
        {"P1OUT", MemoryMapElement::Register, 0x21, 1},
        {"IDATA0", MemoryMapElement::ProgramSection, 0, 0},  // a size that names a symbol
        {"Inner", MemoryMapElement::MemorySegment, 0x1200, 0},
        {"IE1", MemoryMapElement::Register, 0x0, 1},  // from the import
        {"IFG1", MemoryMapElement::Register, 0x2, 1},
    };
    for (const auto& e : elements) {
        MemoryMapElement* found = find(map, e.name, e.type);
        ASSERT_TRUE(found) << e.name;
        EXPECT_EQ(found->address(), e.address) << e.name;
        EXPECT_EQ(found->sizeOfType(), e.size) << e.name;
    }
    EXPECT_EQ(find(map, "TACTL", MemoryMapElement::Register)->watchExpression(),
              "*(register 2 TAIFG 0 1 TAIE 1 1 MC 4 2;*)0x160");
    EXPECT_EQ(find(map, "PORT", MemoryMapElement::Register)->watchExpression(), "(register 1 B0 0 1;)@PORT");
    EXPECT_EQ(find(map, "TACTL", MemoryMapElement::MemorySegment), nullptr);

    QStringList names;
    for (MemoryMapElement* s : map.segments(false))
        names << s->name();
    EXPECT_EQ(names, (QStringList{"Peripherals", "RAM", "FLASH"}));  // not the segment inside FLASH
    EXPECT_EQ(map.segments(true).front()->name(), "FLASH");
    names.clear();
    for (MemoryMapElement* s : map.sections(map.findSegment("FLASH"), false))
        names << s->name();
    EXPECT_EQ(names, (QStringList{"INNER_CODE", "CODE"}));
    MemoryMapElement* code = find(map, "CODE", MemoryMapElement::ProgramSection);
    EXPECT_TRUE(code->isLoaded());
    EXPECT_FALSE(find(map, "IDATA0", MemoryMapElement::ProgramSection)->isLoaded());
    EXPECT_EQ(code->runIn(), "RAMCODE");
    EXPECT_EQ(code->inputSections(), "*(.text .text.*)");
    EXPECT_EQ(find(map, "INNER_CODE", MemoryMapElement::ProgramSection)->text("description"),
              "it's \"quoted\" & <escaped>");
    // The import that could not be read stays as it was.
    MemoryMapElement* last = map.root()->firstChildElement();
    while (last->nextSiblingElement())
        last = last->nextSiblingElement();
    EXPECT_STREQ(last->tagName(), "Import");
    EXPECT_EQ(last->text("filename"), "missing.xml");

    const QString tree = dump(map.root());
    const QString saved = dir.path() + "/saved.xml";
    ASSERT_TRUE(map.save(saved));
    EXPECT_EQ(dump(map.root()), tree);  // the imported tree is back in place after the write
    const QByteArray text = readAll(saved);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"MSP430F149\">\n"));
    EXPECT_TRUE(
        text.contains("\n  <Import filename=\"registers.xml\">\n    <Note name=\"kept with the import\"/>\n"
                      "  </Import>\n"));
    EXPECT_FALSE(text.contains("IE1"));
    EXPECT_FALSE(text.contains("comment"));

    MemoryMap again;
    ASSERT_TRUE(again.open(saved, "")) << again.errorMessage().toStdString();
    EXPECT_EQ(dump(again.root()), tree);
    const QString resaved = dir.path() + "/resaved.xml";
    ASSERT_TRUE(again.save(resaved));
    EXPECT_EQ(readAll(resaved), text);
}

TEST_F(Maps, StartFormsAndNumberSyntax)
{
    MemoryMap map;
    ASSERT_TRUE(
        map.load("<Root>"
                 "<MemorySegment name=\"s\" start=\"0x100\">"
                 "  <RegisterGroup name=\"g\" start=\"+0x10\"><Register name=\"r\" start=\"+2\"/></RegisterGroup>"
                 "  <Register name=\"abs\" start=\"0x100+0x20\"/>"
                 "  <Register name=\"plus\" start=\"0x40+\"/>"
                 "  <Register name=\"oct\" start=\"010\"/>"
                 "  <Register name=\"bin\" start=\"0b101\"/>"
                 "  <Register name=\"neg\" start=\"-1\"/>"
                 "  <Register name=\"none\"/>"
                 "</MemorySegment>"
                 "<MemorySegment name=\"empty\" start=\"\"><Register name=\"e\" start=\"+4\"/></MemorySegment>"
                 "<Processor name=\"p\" start=\"5\"><Register name=\"q\" start=\"+1\"/></Processor>"
                 "</Root>"))
        << map.errorMessage().toStdString();
    const struct {
        const char* name;
        quint32 address;
    } cases[] = {{"r", 0x112},        {"abs", 0x120}, {"plus", 0x40}, {"oct", 8}, {"bin", 5},
                 {"neg", 0xFFFFFFFF}, {"none", 0},    {"e", 4},       {"q", 1}};
    for (const auto& c : cases) {
        MemoryMapElement* e = map.findElement(map.root(), c.name, MemoryMapElement::Register);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->address(), c.address) << c.name;
    }
    EXPECT_EQ(map.fileName(), "");
}

TEST_F(Maps, MalformedNumbersAreRejectedWithFileAndLine)
{
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {"<MemorySegment name=\"s\"\n start=\"0X10\"/>",
         ":2: error: start of MemorySegment \"s\": \"0X10\" is not a valid number"},
        {"<MemorySegment name=\"s\" start=\"0x1G\"/>",
         ":2: error: start of MemorySegment \"s\": \"0x1G\" is not a valid number"},
        {"<MemorySegment name=\"s\" start=\"09\"/>", ":2: error: start of MemorySegment \"s\""},
        {"<MemorySegment name=\"s\" start=\"0x10+z\"/>", ":2: error: start of MemorySegment \"s\""},
        {"<MemorySegment name=\"s\" start=\" +4\"/>", ":2: error: start of MemorySegment \"s\""},
        {"<MemorySegment name=\"s\" start=\"@PORT\"/>", ":2: error: start of MemorySegment \"s\""},
        {"<MemorySegment name=\"s\" size=\"12k\"/>",
         ":2: error: size of MemorySegment \"s\": \"12k\" is not a valid number"},
        {"<MemorySegment name=\"s\" size=\"0x10000000000000000\"/>", ":2: error: size of MemorySegment \"s\""},
        {"<MemorySegment name=\"s\">\n\n<ProgramSection name=\"c\" alignment=\"two\"/></MemorySegment>",
         ":4: error: alignment of ProgramSection \"c\""},
        {"<RegisterGroup name=\"g\"><Register name=\"r\" start=\"0x\"/></RegisterGroup>",
         ":2: error: start of Register \"r\""},
        {"<Register name=\"r\"><BitField name=\"b\" start=\"1.5\"/></Register>", ":2: error: start of BitField \"b\""},
    };
    for (const auto& c : cases) {
        const QString path =
            write("bad.xml", QByteArray("<!DOCTYPE Board_Memory_Definition_File>\n<Root>") + c.body + "</Root>\n");
        MemoryMap map;
        EXPECT_FALSE(map.open(path, "")) << c.body;
        EXPECT_TRUE(map.errorMessage().startsWith(path + c.error)) << map.errorMessage().toStdString();
        EXPECT_EQ(map.root(), nullptr);
    }
    // The same in an imported file names that file.
    write("inc.xml", "<Root>\n<Register name=\"r\" start=\"0xZ\"/></Root>");
    const QString main = write("main.xml", "<Root><Import filename=\"inc.xml\"/></Root>");
    MemoryMap map;
    EXPECT_FALSE(map.open(main, ""));
    EXPECT_TRUE(map.errorMessage().startsWith(dir.path() + "/inc.xml:2: error: start of Register \"r\""))
        << map.errorMessage().toStdString();
    // Elements the model does not interpret are not checked; sizes that are names are kept.
    const QString fine = write("fine.xml",
                               "<Root start=\"x\"><Other start=\"x\"/><Processor start=\"y\"/>"
                               "<MemorySegment name=\"s\" size=\"SIZE\"/></Root>");
    EXPECT_TRUE(map.open(fine, "")) << map.errorMessage().toStdString();
    EXPECT_EQ(map.findSegment("s")->size(), "SIZE");
}

TEST_F(Maps, ReadErrorsLeaveAnEmptyDocument)
{
    MemoryMap map;
    EXPECT_FALSE(map.open(dir.path() + "/missing.xml", ""));
    EXPECT_EQ(map.errorMessage(),
              "couldn't read " + dir.path() + "/missing.xml: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    QString why;
    EXPECT_EQ(MemoryMap::loadFile(dir.path() + "/missing.xml", &why), nullptr);
    EXPECT_EQ(why, map.errorMessage());
    const QString broken = write("broken.xml", "<Root>\n<MemorySegment></Root>");
    EXPECT_FALSE(map.open(broken, ""));
    EXPECT_TRUE(map.errorMessage().contains("tagName mismatch")) << map.errorMessage().toStdString();
    EXPECT_EQ(map.root(), nullptr);
    EXPECT_EQ(MemoryMap::loadFile(broken), nullptr);
    EXPECT_FALSE(map.open(write("empty.xml", "<!-- nothing -->\n"), ""));
    EXPECT_TRUE(map.errorMessage().startsWith("no element in ")) << map.errorMessage().toStdString();
    EXPECT_FALSE(map.save(dir.path() + "/no/such/dir/x.xml"));
    EXPECT_FALSE(map.errorMessage().isEmpty());
}

TEST_F(Maps, ElementSetters)
{
    MemoryMap map;
    ASSERT_TRUE(
        map.load("<Root><MemorySegment name=\"s\" start=\"0x100\"><Register name=\"r\"/></MemorySegment></Root>"));
    MemoryMapElement* r = map.findElement(map.root(), "r", MemoryMapElement::Register);
    EXPECT_TRUE(r->setStart(QString("+0x10")));
    EXPECT_EQ(r->address(), 0x110u);
    EXPECT_FALSE(r->setStart(QString("0x1Q")));
    EXPECT_EQ(r->start(), "+0x10");
    EXPECT_TRUE(r->setStart(QString("@SYM")));
    r->setStart(quint32(0x2A));
    EXPECT_EQ(r->start(), "0x2a");
    EXPECT_TRUE(r->setSize(QString("abc")));
    EXPECT_EQ(r->size(), "abc");
    EXPECT_TRUE(r->setSize(QString("12")));
    EXPECT_EQ(r->size(), "0xc");
    EXPECT_FALSE(r->setSize(QString("12q")));
    EXPECT_EQ(r->size(), "0xc");
    EXPECT_TRUE(r->setSize(QString()));
    EXPECT_FALSE(r->has("size"));
    EXPECT_TRUE(r->setAlignment(QString("010")));
    EXPECT_EQ(r->alignment(), "0x8");
    r->setAddressSymbol("");
    EXPECT_FALSE(r->hasAddressSymbol());
    r->setAddressSymbol("_r");
    EXPECT_TRUE(r->hasAddressSymbol());
    r->setText("register_type", "double");
    EXPECT_EQ(r->sizeOfType(), 8);
    r->setText("register_type", "int");
    EXPECT_EQ(r->sizeOfType(), 0);
    r->setText("size", "");
    r->setText("register_type", "long");
    EXPECT_EQ(r->sizeOfType(), 0);  // an empty size wins over the type
    // Attributes keep their order; a new one goes last.
    QStringList order;
    for (const auto& a : r->attributes())
        order << a.first;
    EXPECT_EQ(order, (QStringList{"name", "start", "alignment", "address_symbol", "register_type", "size"}));

    std::unique_ptr<MemoryMapElement> clone(MemoryMap::cloneElement(map.findSegment("s")));
    EXPECT_EQ(dump(clone.get()), dump(map.findSegment("s")));
    EXPECT_EQ(clone->parent, nullptr);
    EXPECT_EQ(MemoryMapElement(MemoryMapElement::BitField).typeName(), "BitField");
    EXPECT_EQ(MemoryMapElement::typeName(9), "");
}

TEST_F(Maps, TheSharedDocumentIsReloadedWhenAFileChanges)
{
    const QString board = copy("board.xml");
    const QString registers = copy("registers.xml");
    auto touch = [](const QString& path, const QDateTime& time) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(time, QFileDevice::FileModificationTime);
    };
    const QDateTime now = QDateTime::currentDateTime();
    touch(board, now);
    touch(registers, now.addSecs(-10));
    MemoryMap* first = MemoryMap::loadFile(board);
    ASSERT_TRUE(first);
    EXPECT_EQ(MemoryMap::loadFile(dir.path() + "/sub/../board.xml"), first);
    EXPECT_TRUE(first->isUpToDate());
    // An import that changed after the main file makes the document stale, and it is read again. The
    // time is set after the write, which would otherwise date the file by the clock.
    write("registers.xml", "<Root><Register name=\"NEW\" start=\"4\"/></Root>");
    touch(registers, now.addSecs(5));
    EXPECT_FALSE(first->isUpToDate());
    MemoryMap* second = MemoryMap::loadFile(board);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->findElement(second->root(), "NEW", MemoryMapElement::Register));
    touch(board, now.addSecs(10));
    EXPECT_FALSE(second->isUpToDate());  // the main file changed too
}

}  // namespace
