// Archives, the file items and their removal: what is listed, copied, asked and deleted, and what is
// never touched.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <sys/stat.h>
#include <unistd.h>

#include "installer/archive.h"
#include "installer/installexceptions.h"
#include "installer/installfileitems.h"
#include "installer/installquestions.h"
#include "installer/testsupport/sandbox.h"
#include "testsupport/guitest.h"
#include "testsupport/unprivileged.h"

namespace {

using installtest::ModeApplication;
using installtest::readAll;
using installtest::writeText;
using B = InstallCheckMessageBox;
using Item = InstallConfigurationItem;

// Stores the target text as given, so a relative target is resolved from the folder that holds the
// link, and the target need not exist. False comes back when the link's folder is missing or its
// name is already taken.
bool symlinkTo(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Sets the time by which installing tells an older from a newer target. The assertions are fatal
// only inside this helper: after a failure it returns and the calling test goes on.
void setModified(const QString& path, qint64 secondsSinceEpoch)
{
    QFile f(path);
    // ReadWrite opens without truncating, so the content written before keeps its size. The file
    // has to be open for setFileTime to work.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime));
}

class Files : public ::testing::Test {
protected:
    installtest::Sandbox sandbox;
    // Initialised from sandbox, so it has to stay declared after it.
    QString medium = sandbox.path("medium");
};

TEST_F(Files, AFolderListsItsFilesAtEveryDepthAndEntersNoLink)
{
    // Every file holds one byte. The names mix upper and lower case to show the sort order, and
    // two paths have a part that begins with a dot.
    for (const char* f : {"b.txt", "A.txt", "sub/z.h", "sub/deeper/x.c", ".hidden", "sub/.cache/y", "C/d"})
        writeText(medium + "/arch/" + f, "x");
    QDir().mkpath(medium + "/arch/empty");
    // The link points at the folder that holds it, so a listing that entered it would meet itself
    // again as loop/loop and so on.
    ASSERT_TRUE(symlinkTo(medium + "/arch", medium + "/arch/loop"));
    ASSERT_TRUE(symlinkTo("b.txt", medium + "/arch/link.txt"));
    ASSERT_TRUE(symlinkTo("/nowhere", medium + "/arch/dangling"));
    std::unique_ptr<Archive> archive(openArchive(medium + "/arch"));
    ASSERT_TRUE(dynamic_cast<FileSystemArchive*>(archive.get()));
    // Names are relative to the opened folder and sorted without regard to case: by plain
    // character codes C/d would come before b.txt. The dot names, the empty folder, the folder
    // link and the dangling link give no entry, while a link to a file counts as a file.
    EXPECT_EQ(archive->fileList(),
              (QStringList{"A.txt", "b.txt", "C/d", "link.txt", "sub/deeper/x.c", "sub/z.h"}));
    // Sizes are added up only for the names passed in: one byte each for two files.
    EXPECT_EQ(archive->totalSize({"A.txt", "sub/z.h"}), 2);

    // A path to a file opens as an archive with one member, listed by its file name without the
    // folder. A path where nothing exists gives null instead of an exception.
    std::unique_ptr<Archive> single(openArchive(medium + "/arch/b.txt"));
    ASSERT_TRUE(dynamic_cast<SingleFileArchive*>(single.get()));
    EXPECT_EQ(single->fileList(), QStringList{"b.txt"});
    EXPECT_EQ(openArchive(medium + "/none"), nullptr);
}

TEST_F(Files, AnArchiveItemExtractsAndRemovesItsMembers)
{
    sandbox.stageMedium();
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Typical);
    auto* include = new InstallArchiveConfigurationItem("$(SrcDir)/include", QString(), "$(DestDir)/include", &list,
                                                        "Include Files", QString());
    QList<int> steps;
    // progress is overloaded, so qOverload picks the form that takes an int.
    QObject::connect(include, qOverload<int>(&Item::progress), [&](int s) { steps << s; });
    int total = 0;
    QObject::connect(include, &Item::totalSteps, [&](int t) { total = t; });
    ASSERT_TRUE(list.install());
    const QString dest = sandbox.destination();
    // The item was given no member names; they are known after the install run, and the removal
    // further down depends on them.
    EXPECT_EQ(include->files(), (QStringList{"msp430/io.h", "readme.txt"}));
    EXPECT_EQ(readAll(dest + "/include/msp430/io.h"), "#define P1OUT 0x21\n");
    // The copy takes over the source's modification time. A later run compares the two times, so a
    // copy stamped with the current time would look newer than the medium and raise a question.
    EXPECT_EQ(QFileInfo(dest + "/include/readme.txt").lastModified(),
              QFileInfo(medium + "/include/readme.txt").lastModified());
    // The total is counted in bytes, not in files, and the steps run up to the same number.
    EXPECT_EQ(total, QFileInfo(medium + "/include/msp430/io.h").size() + QFileInfo(medium + "/include/readme.txt").size());
    EXPECT_EQ(steps.last(), total) << "the bar reaches its end";

    // Removal needs no medium once the member list is known.
    QDir(medium).removeRecursively();
    // A file the item never placed, put in a folder it removes from. It keeps include alive, while
    // msp430 beneath it empties and goes.
    writeText(dest + "/include/mine.h", "the user's");
    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(list.uninstall());
    EXPECT_FALSE(QFileInfo::exists(dest + "/include/msp430"));
    EXPECT_EQ(readAll(dest + "/include/mine.h"), "the user's");
}

TEST_F(Files, PruningClimbsNoHigherThanTheDestination)
{
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Remove);
    auto* item = new InstallArchiveConfigurationItem("$(SrcDir)/x", QString(), "$(DestDir)/x", &list, "x", QString());
    // Nothing was installed here. Names and state are set by hand, because the removal walk passes
    // over an item that is not installed.
    item->setFiles({"a/b/c/x", "a/y"});
    item->setInstalled(Item::fullyInstalled);
    const QString dest = sandbox.destination();
    writeText(dest + "/x/a/b/c/x", "1");
    writeText(dest + "/x/a/y", "2");
    ASSERT_TRUE(list.uninstall());
    // Once both files are deleted, pruning goes up through x/a/b/c, x/a/b, x/a and x to the
    // destination itself, and stops there even if the parent folder is empty too.
    EXPECT_FALSE(QFileInfo::exists(dest)) << "the destination empties and goes";
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(dest).absolutePath())) << "its parent is not the installation's";
    EXPECT_TRUE(QFileInfo::exists(installsystem::programFilesDirectory()));

    // The collector turns file paths into the folders that directly hold them, each once: /r/a/b
    // comes from two files, and /r holds no file itself and is not listed. Deeper folders come
    // first, because a folder can be removed only after those inside it are gone.
    FolderCollector folders;
    for (const char* f : {"/r/a/b/f", "/r/a/f", "/r/a/b/c/f", "/r/a/b/g", "/r/q/f"})
        folders.add(f);
    EXPECT_EQ(folders.folders(), (QStringList{"/r/a/b/c", "/r/a/b", "/r/a", "/r/q"}));
}

TEST_F(Files, RemovalNeverReachesOutOfItsFolder)
{
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Remove);
    const QString dest = sandbox.destination();
    writeText(sandbox.path("victim"), "keep");
    writeText(sandbox.path("outside/secret"), "keep");
    writeText(dest + "/bin/mine", "ours");
    QDir().mkpath(dest + "/bin");
    // Two kinds of link lead out of the destination: one to a folder, through which a member name
    // can pass, and one to a file, which is itself named as a member.
    ASSERT_TRUE(symlinkTo(sandbox.path("outside"), dest + "/bin/linked"));
    ASSERT_TRUE(symlinkTo(sandbox.path("victim"), dest + "/bin/victimlink"));
    auto* item = new InstallArchiveConfigurationItem("$(SrcDir)/bin", QString(), "$(DestDir)/bin", &list, "bin", QString());
    // As a tampered state file would give it; setFiles refuses the names that climb out.
    item->setFiles({"../../../victim", "mine", "linked/secret", "victimlink", "/etc/passwd"});
    // The relative name that climbs and the absolute one are dropped when the names are set.
    // Nothing in the text of linked/secret shows that it leaves the folder, so it stays in the
    // list and has to be caught at removal, when the link on disk can be seen.
    EXPECT_EQ(item->files(), (QStringList{"mine", "linked/secret", "victimlink"}));
    item->setInstalled(Item::fullyInstalled);
    ASSERT_TRUE(list.uninstall());
    EXPECT_EQ(readAll(sandbox.path("victim")), "keep");
    EXPECT_EQ(readAll(sandbox.path("outside/secret")), "keep") << "not deleted through a link";
    EXPECT_FALSE(QFileInfo::exists(dest + "/bin/mine"));
    EXPECT_FALSE(QFileInfo(dest + "/bin/victimlink").isSymLink()) << "a link is removed itself";
    // The folder link is not a member, so it is left in place, and bin stays with it because it is
    // not empty.
    EXPECT_TRUE(QFileInfo(dest + "/bin/linked").isSymLink());
}

// Removal takes away only the files the item placed itself, recorded as they were placed: not one
// the user chose to keep, not one changed since, and the record survives the state file.
TEST_F(Files, AnArchiveItemRemovesOnlyTheFilesItPlaced)
{
    sandbox.stageMedium();
    const QString dest = sandbox.destination() + "/include";
    writeText(dest + "/readme.txt", "the user's newer notes\n");
    // An hour ahead of the clock makes this file newer than the medium just staged, which brings
    // up the question about a newer version.
    setModified(dest + "/readme.txt", QDateTime::currentSecsSinceEpoch() + 3600);
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Typical);
    auto* include = new InstallArchiveConfigurationItem("$(SrcDir)/include", QString(), "$(DestDir)/include", &list,
                                                        "Include Files", QString());
    {
        // The block gives this run its own Answers object, so that its questions are not mixed
        // with those of the second run.
        installtest::Answers answers;
        answers.answer("Newer version of readme.txt already exists", B::No);
        ASSERT_TRUE(list.install());
        ASSERT_EQ(answers.asked, QStringList{"Newer version of readme.txt already exists"});
    }
    // files() names what the archive holds, writtenMembers() what the item copied. The readme that
    // was kept by the No is in the first and not in the second, and removal goes by the second.
    EXPECT_EQ(include->files(), (QStringList{"msp430/io.h", "readme.txt"}));
    EXPECT_EQ(include->writtenMembers().keys(), QStringList{"msp430/io.h"});
    // A new member gives the second run something to place, so the record has to grow by extra.h
    // without losing io.h, which is not copied again.
    writeText(sandbox.path("medium/include/extra.h"), "x");
    // A second run finds io.h in place as the medium has it: still the item's.
    list.setInstalled(Item::notInstalled, true);
    {
        installtest::Answers answers;  // No again, the default
        ASSERT_TRUE(list.install());
    }
    EXPECT_EQ(include->writtenMembers().keys(), (QStringList{"extra.h", "msp430/io.h"}));
    // The medium's extra.h is 1 byte long and this text is 19, so the file no longer matches what
    // was placed.
    writeText(dest + "/extra.h", "the user changed it");

    // Removal from the state file alone, as the installed uninstaller does it.
    const QByteArray state = list.stateDocument();
    // The leading space tells the record of written members from the plain list of names, where
    // the entries are separated by an encoded line break and no space comes before the name.
    EXPECT_TRUE(state.contains(" msp430/io.h")) << state.toStdString();
    InstallConfigurationList recorded;
    // Loading matches the document to the tree by position and class, so the second list has to be
    // built in the same shape as the first.
    auto* again = new InstallArchiveConfigurationItem("$(SrcDir)/include", QString(), "$(DestDir)/include", &recorded,
                                                      "Include Files", QString());
    ASSERT_TRUE(recorded.loadStateDocument(state));
    EXPECT_EQ(again->writtenMembers(), include->writtenMembers());
    ModeApplication removing(&recorded, InstallApplication::Remove);
    ASSERT_TRUE(recorded.uninstall());
    EXPECT_FALSE(QFileInfo::exists(dest + "/msp430/io.h"));
    EXPECT_EQ(readAll(dest + "/readme.txt"), "the user's newer notes\n") << "kept by the user's No";
    EXPECT_EQ(readAll(dest + "/extra.h"), "the user changed it") << "changed since it was placed";
    // The record is emptied even though extra.h stays on disk: from now on that file belongs to
    // the user.
    EXPECT_TRUE(again->writtenMembers().isEmpty());
}

// The destination's folder is a link out of the installation: what lies behind it is never removed.
TEST_F(Files, RemovalNeverGoesThroughALinkOutOfTheInstallation)
{
    sandbox.stageMedium();
    const QString victim = sandbox.path("outside/victim");
    writeText(victim + "/readme.txt", "the victim's\n");
    // The newer time makes the install run ask about readme.txt, and the No below keeps the
    // content that is compared at the end.
    setModified(victim + "/readme.txt", QDateTime::currentSecsSinceEpoch() + 3600);
    QDir().mkpath(sandbox.destination());
    ASSERT_TRUE(symlinkTo(victim, sandbox.destination() + "/include"));
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Typical);
    new InstallArchiveConfigurationItem("$(SrcDir)/include", QString(), "$(DestDir)/include", &list, "Include Files",
                                        QString());
    installtest::Answers answers;
    // Part of the heading is enough to match a question.
    answers.answer("Newer version", B::No);
    ASSERT_TRUE(list.install());
    // Installing may itself put files behind the link, so the listing is taken after the install
    // and before the removal. Only what the removal does can make the two listings differ.
    const QStringList behind = QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(list.uninstall());
    EXPECT_EQ(readAll(victim + "/readme.txt"), "the victim's\n");
    EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), behind);
    // The link was there before the item ran, and it is neither followed nor removed.
    EXPECT_TRUE(QFileInfo(sandbox.destination() + "/include").isSymLink());
    // The single files and the files made later are held to the same rule.
    EXPECT_FALSE(reachedInside(sandbox.destination() + "/include/readme.txt"));
    // Folders that do not exist yet are no obstacle: the path counts as inside as long as no link
    // on the way leads out.
    EXPECT_TRUE(reachedInside(sandbox.destination() + "/bin/missing/x"));
}

// A folder that may not be written says so: the system's reason, not that a folder is missing.
TEST_F(Files, AFolderThatCannotBeMadeGivesTheRealReason)
{
    sandbox.stageMedium();
    ::chmod(QFile::encodeName(sandbox.path("root")).constData(), 0555);
    // Permission bits do not hold root back, so the read-only folder has an effect only for an
    // ordinary user. The lambda's true arrives outside as status 0.
    const int status = testsupport::runUnprivileged([&] {
        InstallConfigurationList list;
        ModeApplication app(&list, InstallApplication::Typical);
        new InstallArchiveConfigurationItem("$(SrcDir)/include", QString(), "$(DestDir)/include", &list,
                                            "Include Files", QString());
        installtest::Answers answers;
        // No lets the walk go on so that install() returns. Yes would end it with
        // InstallUserCancelException before the text could be looked at.
        answers.answer("Include Files Installation Failed", B::No);
        list.install();
        // One question only, and its text has to carry the first cause. Trying to write into the
        // folder that was never made would report a missing file or folder instead.
        return answers.texts.size() == 1 && answers.texts[0].contains("Permission denied") &&
               !answers.texts[0].contains("No such file");
    });
    ::chmod(QFile::encodeName(sandbox.path("root")).constData(), 0755);
    EXPECT_EQ(status, 0);
}

TEST_F(Files, ExtractionAsksBeforeReplacingAFile)
{
    sandbox.stageMedium();
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Typical);
    new InstallArchiveConfigurationItem("$(SrcDir)/src", QString(), "$(DestDir)/src", &list, "Source Files", QString());
    const QString dest = sandbox.destination() + "/src/readme.txt";
    const QString source = medium + "/src/readme.txt";
    // Each row sets both times, the target's content and the answer. An empty heading means that
    // no question may come. The source is always the 10 bytes "src files\n", so the row with equal
    // times and "other size\n", 11 bytes, differs by size alone and still asks. The default button
    // is Yes only where the existing file is the older one. The answer 0 stands for a closed box
    // and keeps the file, whatever the default was.
    const struct {
        const char* what;
        qint64 sourceTime, targetTime;
        QByteArray target;
        int answer;
        QString heading;
        int defaultButton;
        bool replaced;
    } cases[] = {
        {"same time and size", 1000000, 1000000, "src files\n", B::Yes, "", 0, false},
        {"newer source", 2000000, 1000000, "old\n", B::Yes, "Older version of readme.txt already exists", B::Yes, true},
        {"older source", 1000000, 2000000, "new\n", B::No, "Newer version of readme.txt already exists", B::No, false},
        {"same time", 1000000, 1000000, "other size\n", B::No, "readme.txt already exists", B::No, false},
        {"closed box", 2000000, 1000000, "old\n", 0, "Older version of readme.txt already exists", B::Yes, false},
    };
    for (const auto& c : cases) {
        writeText(dest, c.target);
        setModified(source, c.sourceTime);
        setModified(dest, c.targetTime);
        // The previous round left the item fully installed, and the walk would skip it.
        list.setInstalled(Item::notInstalled, true);
        installtest::Answers answers;
        answers.answer("", c.answer);
        ASSERT_TRUE(list.install()) << c.what;
        EXPECT_EQ(answers.asked, c.heading.isEmpty() ? QStringList() : QStringList{c.heading}) << c.what;
        if (!c.heading.isEmpty()) {
            EXPECT_EQ(answers.defaults[0], c.defaultButton) << c.what;
            EXPECT_EQ(answers.masks[0], B::Yes | B::YesToAll | B::No | B::NoToAll | B::Cancel);
            EXPECT_TRUE(answers.texts[0].contains("\"" + dest + "\"")) << answers.texts[0].toStdString();
        }
        // Compares two truths: whether the target now reads like the source, and whether it
        // should. In the first row nothing is replaced, yet the target equalled the source from
        // the start, so both sides are true. In the older source row both are false.
        EXPECT_EQ(readAll(dest) == "src files\n", c.replaced || c.target == "src files\n") << c.what;
    }
}

TEST_F(Files, AnswersForAllHoldForTheRestOfTheRunAndCancelEndsIt)
{
    // The medium's files are newer than the targets staged below, so each of the three raises a
    // question unless an earlier answer already covers it.
    for (int i = 0; i < 3; ++i) {
        writeText(medium + QString("/m/f%1").arg(i), "new");
        setModified(medium + QString("/m/f%1").arg(i), 2000000);
    }
    const QString dest = sandbox.destination() + "/m";
    const auto stageTargets = [&] {
        for (int i = 0; i < 3; ++i) {
            writeText(dest + QString("/f%1").arg(i), "old");
            setModified(dest + QString("/f%1").arg(i), 1000000);
        }
    };
    // f2 is the last of the three files, so its content shows whether the answer given for f0
    // still held. A plain Yes covers one file and is asked for three times.
    const struct {
        int answer;
        int asked;
        const char* f2;
    } cases[] = {{B::YesToAll, 1, "new"}, {B::NoToAll, 1, "old"}, {B::Yes, 3, "new"}};
    for (const auto& c : cases) {
        // An answer for all is kept outside the list, so building a new list does not clear it.
        // Without the reset, the YesToAll of the first round would decide the second without a
        // question.
        resetOverwriteAnswers();
        stageTargets();
        InstallConfigurationList list;
        ModeApplication app(&list, InstallApplication::Typical);
        new InstallArchiveConfigurationItem("$(SrcDir)/m", QString(), "$(DestDir)/m", &list, "m", QString());
        installtest::Answers answers;
        answers.answer("", c.answer);
        ASSERT_TRUE(list.install());
        EXPECT_EQ(answers.asked.size(), c.asked);
        EXPECT_EQ(readAll(dest + "/f2"), c.f2);
    }
    resetOverwriteAnswers();
    stageTargets();
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Typical);
    new InstallArchiveConfigurationItem("$(SrcDir)/m", QString(), "$(DestDir)/m", &list, "m", QString());
    installtest::Answers answers;
    answers.answer("", B::Cancel);
    // Cancel leaves the walk as an exception and is not turned into a question about a failed
    // item. It comes at the first file, before anything is written.
    EXPECT_THROW(list.install(), InstallUserCancelException);
    EXPECT_EQ(readAll(dest + "/f0"), "old");
}

TEST_F(Files, AReadOnlyFileIsReplacedOnlyWithTheUsersWord)
{
    // An ordinary user's view: root may write any file.
    const QString target = sandbox.path("ro/target");
    const struct {
        int first;
        int second;
        bool replaced;
        int questions;
    } cases[] = {{B::Yes, 0, true, 1}, {B::No, 0, false, 1}, {0, 0, false, 1}, {B::NoToAll, 0, false, 1}};
    for (const auto& c : cases) {
        // The file is then made read-only and handed to the unprivileged user, because apart from
        // root only a file's owner may change its mode, which a Yes has to do.
        writeText(target, "old");
        ::chmod(QFile::encodeName(target).constData(), 0444);
        ::chown(QFile::encodeName(target).constData(), testsupport::kNobody, testsupport::kNobody);
        ::chmod(QFile::encodeName(sandbox.path("ro")).constData(), 0777);
        const int status = testsupport::runUnprivileged([&] {
            // Clears an answer for all that might be left over, which would settle the matter
            // without the hook being called.
            resetOverwriteAnswers();
            int asked = 0;
            setMessageBoxHook([&](const QString&, const QString&, int, int) {
                ++asked;
                return asked == 1 ? c.first : c.second;
            });
            const bool may = askOverwriteReadOnly(target);
            // Besides the verdict and the number of questions, the file's mode is checked: consent
            // makes the file writable at once, while a No, a NoToAll or a closed box leaves it
            // read-only.
            return may == c.replaced && asked == c.questions && QFileInfo(target).isWritable() == c.replaced;
        });
        EXPECT_EQ(status, 0) << "first answer " << c.first;
    }
}

TEST_F(Files, TheFilesItemCopiesItsTableAndLeavesWhatItMustNotRemove)
{
    // The row of null pointers ends the table and is not counted, hence three rows. The flags work
    // separately: noUninstall copies the file but leaves it at removal, noInstall does not copy
    // it.
    static const InstallFileEntry table[] = {
        {"$(SrcDir)/one", "$(DestDir)/bin/first", 0},
        {"$(SrcDir)/two", "$(DestDir)/bin/kept", InstallFileEntry::noUninstall},
        {"$(SrcDir)/three", "$(DestDir)/bin/never", InstallFileEntry::noInstall},
        {nullptr, nullptr, 0},
    };
    // No file "three" is put on the medium, so the noInstall row also shows that its source is not
    // looked for.
    writeText(medium + "/one", "1");
    writeText(medium + "/two", "2");
    ::chmod(QFile::encodeName(medium + "/two").constData(), 0750);
    InstallConfigurationList list;
    ModeApplication app(&list, InstallApplication::Typical);
    auto* files = new InstallFilesConfigurationItem(table, &list, "Installer", QString());
    EXPECT_EQ(files->rowCount(), 3);
    ASSERT_TRUE(list.install());
    const QString bin = sandbox.destination() + "/bin";
    EXPECT_EQ(readAll(bin + "/first"), "1");
    // The mode 0750 was set on the source so that a copy made with default permissions would be
    // noticed. The mask 0x7777 keeps the read, write and execute bits of Qt's owner, user, group
    // and other.
    EXPECT_EQ(QFileInfo(bin + "/kept").permissions() & 0x7777, QFileInfo(medium + "/two").permissions() & 0x7777);
    EXPECT_FALSE(QFileInfo::exists(bin + "/never"));
    list.checkInstalled();
    // Two of the three targets exist, since bin/never was not copied, and that makes the item
    // partial. A partial item is still taken away by the removal below.
    EXPECT_EQ(files->installed(), Item::partiallyInstalled);
    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(list.uninstall());
    EXPECT_FALSE(QFileInfo::exists(bin + "/first"));
    EXPECT_EQ(readAll(bin + "/kept"), "2");
}

TEST_F(Files, TheRemovalItemDeletesWhatCameLaterAndPrunesFromWhereItCan)
{
    InstallConfigurationList list;
    auto* remover = new InstallFileRemovalConfigurationItem(&list, "File Remover", QString(), 0, false);
    // The paths keep their macro and name files that do not exist yet. The item is told where
    // files may turn up later and copies nothing itself.
    remover->addPath("$(DestDir)/html/contents.bin");
    remover->addPath("$(DestDir)/cache/deep/gone/never.bin");
    ModeApplication app(&list, InstallApplication::Typical);
    ASSERT_TRUE(list.install());
    EXPECT_EQ(remover->installed(), Item::fullyInstalled) << "installing it does nothing but count it";
    const QString dest = sandbox.destination();
    writeText(dest + "/html/contents.bin", "cache");
    // never.bin and its folder gone are never created, so pruning cannot start at the folder named
    // in the path. It has to find the nearest one that exists, cache/deep, and climb from there.
    QDir().mkpath(dest + "/cache/deep");
    app.setMode(InstallApplication::Remove);
    ASSERT_TRUE(list.uninstall());
    EXPECT_FALSE(QFileInfo::exists(dest)) << "html and cache/deep emptied, and with them the destination";
}

TEST_F(Files, AFileThatCannotBeDeletedAsksRetryIgnoreOrCancel)
{
    const QString dir = sandbox.path("locked");
    writeText(dir + "/f", "x");
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    const int status = testsupport::runUnprivileged([&] {
        // Retry makes the function try again and ask a second time; Ignore then lets it return
        // with the file still in place. The index is capped at 1, so further questions would get
        // Ignore too and show up in the count.
        const int answers[] = {B::Retry, B::Ignore};
        int asked = 0;
        QString heading;
        setMessageBoxHook([&](const QString& h, const QString&, int buttons, int defaultButton) {
            heading = h;
            // Other buttons or another default are answered with Cancel. That throws out of the
            // lambda, so the verdict at its end is not reached.
            if (buttons != (B::Retry | B::Ignore | B::Cancel) || defaultButton != B::Retry)
                return int(B::Cancel);
            return answers[qMin(asked++, 1)];
        });
        deleteWithConsent(dir + "/f");
        // The second hook does not touch asked or heading, so both still describe the first call
        // when they are checked.
        setMessageBoxHook([](const QString&, const QString&, int, int) { return int(B::Cancel); });
        try {
            deleteWithConsent(dir + "/f");
            return false;
        } catch (const InstallUserCancelException&) {
        }
        // Deleting needs write permission on the folder, which 0555 denies, so the file must still
        // exist after both calls.
        return asked == 2 && heading == "Cannot remove f" && QFileInfo::exists(dir + "/f");
    });
    EXPECT_EQ(status, 0);
    ::chmod(QFile::encodeName(dir).constData(), 0755);
}

TEST_F(Files, AMissingSourceIsLookedForAndGivingUpNamesIt)
{
    sandbox.stageMedium();
    const QString elsewhere = sandbox.path("elsewhere");
    sandbox.stageMedium(elsewhere);
    // SrcDir now names a folder that does not exist, although a complete medium lies elsewhere.
    // Each dialog handler is set before locateFile is called, because that call does not return
    // until its dialog is closed.
    setMacro("SrcDir", sandbox.path("gone"));
    // The folder the user points to becomes the source of every later path.
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<InstallFindFileDialog*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Locate Installation Folder");
        EXPECT_EQ(d->kind(), InstallFindFileDialog::SourceFolder);
        d->lineEdit()->setText(elsewhere);
        d->onOk();
    });
    EXPECT_EQ(locateFile("$(SrcDir)/bin"), elsewhere + "/bin");
    // No second dialog handler is waiting here: the macro itself has been changed, so expanding it
    // is enough.
    EXPECT_EQ(expandMacros("$(SrcDir)/lib"), elsewhere + "/lib");

    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<InstallFindFileDialog*>(w);
        ASSERT_TRUE(d);
        // This path does not begin with the source macro, so the dialog asks for the single file
        // and not for a folder.
        EXPECT_EQ(d->windowTitle(), "Locate File");
        d->onCancel();
    });
    try {
        locateFile(sandbox.path("nowhere/licence.txt"));
        ADD_FAILURE() << "found";
    } catch (const InstallException& e) {
        // The message gives the last part of the path only, without the folder that was searched.
        EXPECT_EQ(e.message, "Cannot find file 'licence.txt'");
    }
}

}  // namespace
