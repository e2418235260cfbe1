// File types: which action a plain open picks, the handler they act through, and a path's type.
#include "project/filetypes/filetype.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Answers true and remembers which action it was asked for.
struct Recorder : FileTypeHandler {
    bool note(const char* what, bool flag)
    {
        calls << QString::fromLatin1(what) + (flag ? "+" : "");
        return true;
    }
    bool view(FileType*, const QString&, bool f) override { return note("view", f); }
    bool disassemble(FileType*, const QString&, bool f) override { return note("disassemble", f); }
    bool unflaggedAction(FileType*, const QString&, bool f) override { return note("unflagged", f); }
    bool edit(FileType*, const QString&, bool f) override { return note("edit", f); }
    bool load(FileType*, const QString&, bool f) override { return note("load", f); }
    bool run(FileType*, const QString&, bool f) override { return note("run", f); }
    bool actionBit5(FileType*, const QString&, bool f) override { return note("action5", f); }
    bool actionBit6(FileType*, const QString&, bool f) override { return note("action6", f); }
    QStringList calls;
};

TEST(FileType, PlainOpenTakesTheFirstOfferedDefault)
{
    const struct {
        int capabilities;
        int defaults;
        const char* action;
    } cases[] = {
        {0x0E, 0x04, "edit"},    {0x03, 0x03, "disassemble"}, {0x05, 0x01, "view"},
        {0x08, 0x08, "load"},    {0x14, 0x10, "run"},         {0x60, 0x60, "action5"},
        {0x40, 0x40, "action6"}, {0x01, 0x04, nullptr},       {0x00, 0x7F, nullptr},
    };
    for (const auto& c : cases) {
        Recorder handler;
        FileType type("t", false, c.capabilities, c.defaults, true, &handler);
        EXPECT_EQ(type.openDefault("/x", true), c.action != nullptr) << c.capabilities << " " << c.defaults;
        EXPECT_EQ(handler.calls, c.action ? QStringList{QString(c.action) + "+"} : QStringList());
    }
}

TEST(FileType, WithoutAHandlerNothingHappens)
{
    FileType type("Binary File", true, 0x05, 0x01, false, nullptr);
    EXPECT_FALSE(type.openDefault("/x", false));
    for (auto action : {&FileType::view, &FileType::disassemble, &FileType::unflaggedAction, &FileType::edit,
                        &FileType::load, &FileType::run, &FileType::actionBit5, &FileType::actionBit6})
        EXPECT_FALSE((type.*action)("/x", false));
    EXPECT_TRUE(type.isBinary());
    EXPECT_FALSE(type.isRecent());
    type.addCapabilities(0x10);
    EXPECT_EQ(type.flags(), 0x15);
    type.setName("Renamed");
    EXPECT_EQ(type.name(), "Renamed");
    // The interface itself carries out nothing.
    FileTypeHandler plain;
    FileType handled("t", false, 0x7F, 0x7F, true, &plain);
    EXPECT_FALSE(handled.openDefault("/x", false));
}

// A subclass that changes one action changes the plain open too.
struct Viewer : FileType {
    using FileType::FileType;
    bool edit(const QString&, bool) override
    {
        edited = true;
        return true;
    }
    bool edited = false;
};

TEST(FileType, OverridingAnActionChangesThePlainOpen)
{
    Viewer type("Memory Map", false, 0x04, 0x04, true, nullptr);
    EXPECT_TRUE(type.openDefault("/x", false));
    EXPECT_TRUE(type.edited);
}

TEST(FileType, TypeOfAPath)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    FileType c("C source file", false, 0x04, 0x04, true, nullptr);
    FileType xml("XML File", false, 0x04, 0x04, true, nullptr);
    FileType map("Memory Map", false, 0x04, 0x04, true, nullptr);
    const FileTypeRegistry registry{{"c", &c}, {"xml", &xml}, {"Board_Memory_Definition_File", &map}};
    EXPECT_EQ(fileTypeOfPath(registry, "/src/Main.C"), &c);
    EXPECT_EQ(fileTypeOfPath(registry, "/src/main.h"), nullptr);
    EXPECT_EQ(fileTypeOfPath(registry, write("board.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root/>")), &map);
    EXPECT_EQ(fileTypeOfPath(registry, write("other.xml", "<!DOCTYPE Unknown>\n<Root/>")), &xml);
    EXPECT_EQ(fileTypeOfPath(registry, dir.path() + "/missing.xml"), &xml);
    EXPECT_EQ(fileTypeOfPath(FileTypeRegistry{}, dir.path() + "/missing.xml"), nullptr);
}

TEST(FileType, IconsAreTheGivenOneOrADefault)
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    QPixmap given(8, 8);
    given.fill(Qt::red);
    EXPECT_EQ(FileType("a", false, 0, 0, false, nullptr, &given).icon().size(), QSize(8, 8));
    EXPECT_FALSE(FileType("b", false, 0, 0, false, nullptr).icon().isNull());
    EXPECT_TRUE(FileType("a", false, 0, 0, false, nullptr, &given).hasOwnIcon());
    const FileType plain("b", false, 0, 0, false, nullptr);
    plain.icon();  // the default one made
    EXPECT_FALSE(plain.hasOwnIcon());
    const QPixmap none;
    EXPECT_FALSE(FileType("c", false, 0, 0, false, nullptr, &none).hasOwnIcon());
}

}  // namespace
