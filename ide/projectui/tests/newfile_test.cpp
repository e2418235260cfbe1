// The New File dialog on the example solution: the name's validator, the path from the fields, a
// project file with its template text expanded, a loose empty file, a file the project holds, and
// a write error that takes the element back with its undo step.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/newfiledialog.h"

#include "ide/options/treedialog.h"

#include "core/qt/fileutil.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace projectuitest {
namespace {

class NewFile : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        makeExplorer();
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
        writeFile(dir.path() + "/templates.xml",
                  "<templates>\n <group>\n  <template reference=\"Assembly/Assembly File\"><!-- first -->"
                  "<![CDATA[; $(ProjectName) $(InputFileName)\n  nop\n]]></template>\n"
                  "  <template reference=\"Misc/Text File\"><![CDATA[old]]></template>\n"
                  "  <template reference=\"Misc/Text File\"><![CDATA[new]]></template>\n </group>\n</templates>\n");
        setTemplateTextFile(dir.path() + "/templates.xml");
    }
    void TearDown() override
    {
        setTemplateTextFile(QString());
        ExplorerFixture::TearDown();
    }
    std::unique_ptr<NewFileDialog> dialog(ProjectItem* at)
    {
        auto d = std::make_unique<NewFileDialog>(nullptr, at);
        for (const char* extension : {"s43", "asm", "s"})
            d->addTemplate(new NewFileTemplate(d.get(), "Assembly", "Assembly File", "An assembly file.", extension,
                                               QPixmap()));
        d->addTemplate(new NewFileTemplate(d.get(), "Misc", "Text File", "Text.", "txt", QPixmap()));
        d->addTemplate(new NewFileTemplate(d.get(), "Misc", "Bare", "No extension.", "", QPixmap()));
        d->setCurrentGroup("Assembly");
        return d;
    }
    static QStringList iconTexts(NewFileDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.templates()->count(); ++i)
            out << d.templates()->item(i)->text();
        return out;
    }
    static const inline QStringList sources{"Counter", "Counter", "Source Files"};
};

TEST_F(NewFile, TheNameDecidesOkAndThePath)
{
    auto d = dialog(item(sources));
    EXPECT_EQ(iconTexts(*d), QStringList({"Assembly File (.s43)", "Assembly File (.asm)", "Assembly File (.s)"}));
    EXPECT_EQ(d->descriptionLabel()->text(), "An assembly file.");
    EXPECT_EQ(d->nameEdit()->text(), "<Enter name>");
    EXPECT_FALSE(d->okButton()->isEnabled());
    d->nameEdit()->clear();
    QTest::keyClicks(d->nameEdit(), "my.file");  // the dot is refused
    EXPECT_EQ(d->nameEdit()->text(), "myfile");
    EXPECT_TRUE(d->okButton()->isEnabled());
    EXPECT_TRUE(d->projectButton()->isChecked());
    EXPECT_EQ(d->locationEdit()->text(), work() + "/counter");
    d->templates()->setCurrentRow(1);
    EXPECT_EQ(d->filePath(), work() + "/counter/myfile.asm");
    d->setCurrentGroup("Misc");
    d->templates()->setCurrentRow(1);
    EXPECT_EQ(d->filePath(), work() + "/counter/myfile.");
    EXPECT_EQ(templateText("Misc/Text File"), "new");  // the last in the file
    EXPECT_TRUE(templateText("Misc/None").isNull());
}

TEST_F(NewFile, AProjectFileTakesTheTemplateWithItsMacros)
{
    auto d = dialog(item(sources));
    d->nameEdit()->setText("blink");
    d->templates()->setCurrentRow(1);
    d->accept();
    const QString path = work() + "/counter/blink.asm";
    ASSERT_TRUE(item(sources + QStringList{"blink.asm"}));
    EXPECT_EQ(readFile(path), "; Counter blink.asm\n  nop\n");
    EXPECT_TRUE(world->main.calls.contains("openFile " + path));
    EXPECT_EQ(explorer->undoRecords().size(), 1);
}

// Declines overwriting; says yes to new directories.
class KeepExisting : public FileWriteQuestions {
public:
    bool confirmOverwrite(const QString& file) override
    {
        asked << file;
        return false;
    }
    bool confirmCreateDirectory(const QString&) override { return true; }
    void reportCannotCreateDirectory(const QString&) override {}
    QStringList asked;
};

// A declined overwrite keeps the file as it was, and it is still added and opened.
TEST_F(NewFile, ADeclinedOverwriteStillAddsAndOpens)
{
    KeepExisting keep;
    setFileWriteQuestions(&keep);
    writeFile(work() + "/counter/kept.s43", "  mine\n");
    auto d = dialog(item(sources));
    d->nameEdit()->setText("kept");
    d->accept();
    setFileWriteQuestions(nullptr);
    EXPECT_EQ(keep.asked, QStringList({work() + "/counter/kept.s43"}));
    EXPECT_EQ(readFile(work() + "/counter/kept.s43"), "  mine\n");
    EXPECT_TRUE(item(sources + QStringList{"kept.s43"}));
    EXPECT_TRUE(world->main.calls.contains("openFile " + work() + "/counter/kept.s43"));
}

TEST_F(NewFile, ALooseFileIsEmptyAndOutsideTheProject)
{
    auto d = dialog(item(sources));
    d->looseButton()->setChecked(true);
    d->nameEdit()->setText("scratch");
    d->accept();
    const QString path = work() + "/counter/scratch.s43";
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(readFile(path), "");
    EXPECT_FALSE(item(sources + QStringList{"scratch.s43"}));
    EXPECT_TRUE(world->main.calls.contains("openFile " + path));
    // Outside any project both choices are off and the file is loose.
    auto top = dialog(item({"Counter"}));
    EXPECT_FALSE(top->looseButton()->isEnabled() || top->projectButton()->isEnabled());
    EXPECT_TRUE(top->looseButton()->isChecked());
}

TEST_F(NewFile, AFileTheProjectHoldsAndAWriteError)
{
    // Declining the file the project holds: nothing written or opened.
    auto d = dialog(item(sources));
    d->nameEdit()->setText("main");
    const QByteArray before = readFile(work() + "/counter/main.s43");
    EXPECT_EQ(asked([&] { d->accept(); }, "No"), "The file " + work() + "/counter/main.s43 is already in the project - continue");
    EXPECT_EQ(readFile(work() + "/counter/main.s43"), before);
    EXPECT_TRUE(world->main.calls.isEmpty());

    // A write that fails (a directory stands where the file goes): told, and the element goes with
    // its undo step, and nothing is opened.
    QDir().mkpath(work() + "/counter/x.s43");
    auto e = dialog(item(sources));
    e->nameEdit()->setText("x");
    const QString told = asked([&] { e->accept(); }, "OK");
    EXPECT_TRUE(told.startsWith("Can't write " + work() + "/counter/x.s43")) << told.toStdString();
    EXPECT_FALSE(item(sources + QStringList{"x.s43"}));
    EXPECT_FALSE(ProjectSystem::containsFile(element({"Counter", "Counter"}), Path(work() + "/counter/x.s43")));
    EXPECT_TRUE(explorer->undoRecords().isEmpty());
    EXPECT_TRUE(world->main.calls.isEmpty());
}

}  // namespace
}  // namespace projectuitest
