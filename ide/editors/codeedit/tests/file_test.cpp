/*
 * Saves and loads documents through the editor and checks the outcome on disk, by bytes, modes and
 * directory entries, so that the editor is not judged by its own reading. The fixture writes raw
 * files to a test directory, a TestEdit loads, edits and saves them, and the fixture reads them
 * back. Failures and questions open modal boxes that block the call, so their answer must be
 * arranged with whenModal beforehand. The last tests turn to document state, commands, clipboard,
 * conversions and bookmarks, mostly without a file.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "ide/editors/codeedit/testsupport/testedit.h"
#include "testsupport/testdir.h"
#include "testsupport/unprivileged.h"

namespace {

using Pos = QCodeBufferPosition;

class Files : public ::testing::Test {
protected:
    // The backup depth is static and so shared by all editors. It is set before and after, because
    // one test below changes it.
    void SetUp() override { Edit::setBackupFileDepth(1); }
    void TearDown() override { Edit::setBackupFileDepth(1); }

    QString path(const QString& name) const { return QString::fromStdString(dir(name.toStdString())); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        // An assertion that fails in a helper ends just the helper. The calling test goes on, with
        // its failure recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        // The marker text separates a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    // cmp's verdict: 0 the same bytes.
    int cmp(const QString& a, const QString& b) const
    {
        // Any other value fails the comparison: cmp gives 1 for a difference and 2 for trouble
        // such as a missing file, and Qt a negative number when the program does not start or
        // crashes.
        return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), path(a), path(b)});
    }
    // Answers the warning box a failed load or save shows, and keeps its text.
    void answerWarning(QString* text)
    {
        // Must be called before the load or save that fails. The string is filled while the box is
        // showing, so it has to live until then; it stays empty if something other than a message
        // box appears.
        guitest::whenModal([text](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                *text = box->text();
                box->accept();
            }
        });
    }

    testsupport::TestDir dir;
};

TEST_F(Files, RoundTripsKeepEveryByteWithLineFeeds)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray saved;
    };
    // Line ends of every kind become line feeds, and a missing final one is not added. In
    // "badutf8" the second C3 is followed by "(", which cannot continue a UTF-8 sequence, yet all
    // its bytes must return unchanged. The "nul" case gives its length of 6, since the text would
    // otherwise end at the first zero byte.
    const Case cases[] = {
        {"lf", "int a;\nint b;\n", "int a;\nint b;\n"},
        {"cr", "int a;\rint b;\r", "int a;\nint b;\n"},
        {"crlf", "int a;\r\nint b;\r\n", "int a;\nint b;\n"},
        {"mixed", "a\r\nb\rc", "a\nb\nc"},
        {"nofinal", "x\ny", "x\ny"},
        {"empty", "", ""},
        {"latin1", "caf\xe9\n\xff\xfe\n", "caf\xe9\n\xff\xfe\n"},
        {"badutf8", "ok \xc3\xa9 bad \xc3(\n", "ok \xc3\xa9 bad \xc3(\n"},
        {"utf8", "\xef\xbb\xbf\xe2\x82\xac \xf0\x9f\x98\x80\n", "\xef\xbb\xbf\xe2\x82\xac \xf0\x9f\x98\x80\n"},
        {"nul", QByteArray("a\0b\nc\0", 6), QByteArray("a\0b\nc\0", 6)},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        write(name, c.bytes);
        write(name + ".expected", c.saved);
        TestEdit e;
        ASSERT_TRUE(e.load(Path(path(name)))) << c.name;
        // The size is that of the file as read, carriage returns included, and not of the text
        // held afterwards.
        EXPECT_EQ(e.fileSize(), c.bytes.size()) << c.name;
        EXPECT_EQ(e.fileLineCount(), e.lineCount()) << c.name;
        // Saving under another name leaves the input as it was written.
        ASSERT_TRUE(e.saveTo(Path(path(name + ".out")))) << c.name;
        EXPECT_EQ(cmp(name + ".out", name + ".expected"), 0) << c.name;
    }
    TestEdit three;
    write("three", "a\r\nb\rc");
    ASSERT_TRUE(three.load(Path(path("three"))));
    // CR LF is one line end and not two, or an empty line would stand between "a" and "b".
    EXPECT_EQ(three.lines(), (QStringList{"a", "b", "c"}));
    TestEdit empty;
    ASSERT_TRUE(empty.load(Path(path("empty"))));
    // An empty file gives one empty line, so the caret has a place to be.
    EXPECT_EQ(empty.lines(), QStringList{""});

    // An unedited file saved over itself keeps its bytes.
    write("same.c", "int main(void)\n{\n\treturn 0;\n}\n");
    // The copy is taken before the save, as same.c is about to be overwritten.
    write("same.orig", read("same.c"));
    TestEdit same;
    ASSERT_TRUE(same.load(Path(path("same.c"))));
    ASSERT_TRUE(same.save());
    EXPECT_EQ(cmp("same.c", "same.orig"), 0);
}

TEST_F(Files, ALatin1DocumentGivenWiderCharactersIsSavedAsUtf8)
{
    write("l1.txt", "caf\xe9");
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("l1.txt"))));
    EXPECT_EQ(e.encoding(), TextEncoding::Latin1);
    // The euro sign is U+20AC, beyond the 256 characters Latin-1 can hold, so the document no
    // longer fits the encoding it was loaded in.
    e.insertText({0, 4}, QStringLiteral(" \u20ac"), true);
    // Connected after loading, so that the one message expected below is the save's.
    QSignalSpy messages(&e, &CodeEdit::message);
    ASSERT_TRUE(e.save());
    // Changing the encoding rewrites the old text as well: the single byte E9 becomes C3 A9.
    EXPECT_EQ(read("l1.txt"), QByteArray("caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_EQ(e.encoding(), TextEncoding::Utf8);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0][0].toString().endsWith("saved as UTF-8"));
}

// The byte-order mark is no character in the editor (the first column is the first character, as
// the debugger counts it), yet an edited file is saved with it.
TEST_F(Files, AByteOrderMarkIsKeptOutOfTheTextAndSavedBack)
{
    write("bom.c", "\xef\xbb\xbfint x;\n");
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("bom.c"))));
    EXPECT_EQ(e.lines(), (QStringList{"int x;", ""}));
    EXPECT_EQ(e.encoding(), TextEncoding::Utf8WithMark);
    // Column 0 lies behind the mark. Were the mark part of the text, the insertion would push it
    // into the middle of the line or land in front of it.
    e.insertText({0, 0}, QStringLiteral("static "), true);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(read("bom.c"), QByteArray("\xef\xbb\xbfstatic int x;\n"));
}

TEST_F(Files, BackupsRotateOnlyOnceTheNewFileIsWhole)
{
    // Saves a text as a new editor would: it sets the shared depth, loads the file if there is
    // one, replaces the text and saves under the same name.
    auto saveWith = [&](int depth, const QString& name, const QString& text) {
        Edit::setBackupFileDepth(depth);
        TestEdit e;
        if (exists(name)) {
            EXPECT_TRUE(e.load(Path(path(name))));
        }
        e.setText(text);
        return e.saveTo(Path(path(name)));
    };
    // Depth 1 and an older backup: the backup is the previous version.
    write("a.txt", "v1");
    write("a.txt.bak", "v0");
    ASSERT_TRUE(saveWith(1, "a.txt", "v2"));
    EXPECT_EQ(read("a.txt"), "v2");
    // With a depth of 1 there is no second place to move to, so "v0" is gone.
    EXPECT_EQ(read("a.txt.bak"), "v1");

    // Depth 3 with one backup: the backups move up, none past the ones there were.
    write("b.txt", "v1");
    write("b.txt.bak", "v0");
    ASSERT_TRUE(saveWith(3, "b.txt", "v2"));
    EXPECT_EQ(read("b.txt.bak"), "v1");
    EXPECT_EQ(read("b.txt.bak.2"), "v0");
    EXPECT_FALSE(exists("b.txt.bak.3"));
    // After this save the backups are v2, v1 and v0. The next one moves each up by one place,
    // which leaves v3, v2 and v1 and drops v0 at the end.
    ASSERT_TRUE(saveWith(3, "b.txt", "v3"));
    ASSERT_TRUE(saveWith(3, "b.txt", "v4"));
    EXPECT_EQ(read("b.txt.bak"), "v3");
    EXPECT_EQ(read("b.txt.bak.2"), "v2");
    EXPECT_EQ(read("b.txt.bak.3"), "v1");
    EXPECT_FALSE(exists("b.txt.bak.4"));

    // Depth 0: no backup, and the file is replaced by a new one.
    write("c.txt", "v1");
    struct stat before, after;
    ASSERT_EQ(::stat(dir("c.txt").c_str(), &before), 0);
    ASSERT_TRUE(saveWith(0, "c.txt", "v2"));
    ASSERT_EQ(::stat(dir("c.txt").c_str(), &after), 0);
    // A different inode shows that another file took over the name, where writing in place would
    // have kept the old one.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(read("c.txt"), "v2");
    EXPECT_FALSE(exists("c.txt.bak"));

    // A new file with depth 2: nothing is moved.
    ASSERT_TRUE(saveWith(2, "new.txt", "n"));
    EXPECT_EQ(read("new.txt"), "n");
    EXPECT_FALSE(exists("new.txt.bak"));

    // Nothing of the writer's own is left behind.
    for (const std::string& name : dir.entries())
        EXPECT_EQ(name.find(".kv-previous"), std::string::npos) << name;
}

TEST_F(Files, ALinkIsWrittenThroughAndKeepsItsBackupBesideIt)
{
    write("real.c", "old");
    ASSERT_EQ(::symlink(dir("real.c").c_str(), dir("link.c").c_str()), 0);
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("link.c"))));
    e.setText("new");
    ASSERT_TRUE(e.save());
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the regular file behind.
    ASSERT_EQ(::lstat(dir("link.c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read("real.c"), "new");
    // The backup takes its name from the link that was opened, while its content is the old text
    // of the real file.
    EXPECT_EQ(read("link.c.bak"), "old");
}

TEST_F(Files, ASaveCutShortLeavesTheOldFileAndAModifiedDocument)
{
    write("full.txt", "old text");
    write("full.txt.bak", "older");
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("full.txt"))));
    // About 200,000 bytes against a limit of 51,200, so the write fails partway and not at the
    // start.
    e.setText(QString(200000, u'x'));
    e.insertText({0, 0}, "y", true);
    ASSERT_TRUE(e.isModified());
    QString warning;
    answerWarning(&warning);
    // The file system takes no more than 50 KB a file: as a full disk does, it fails a write.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises this signal, which ends the process by default. Ignored, it
    // leaves the write to fail with an error that the editor can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays as it was, since an ordinary process may lower it but not raise it
    // again.
    const struct rlimit small = {50 * 1024, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so it surrounds just this call and is lifted before
    // anything else may need to write.
    const bool saved = e.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(e.isModified());
    EXPECT_EQ(read("full.txt"), "old text");
    // The old backup is still there because the backups move only when the new content is
    // complete.
    EXPECT_EQ(read("full.txt.bak"), "older");
    EXPECT_TRUE(warning.startsWith("Error writing " + path("full.txt") + ": ")) << warning.toStdString();
    // The partly written file has been removed too.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"full.txt", "full.txt.bak"}));
    // With room again the same document saves.
    EXPECT_TRUE(e.save());
    EXPECT_FALSE(e.isModified());
    // Now the rotation takes place: the former text becomes the backup and "older" is dropped.
    EXPECT_EQ(read("full.txt.bak"), "old text");
}

TEST_F(Files, WhatIsNoRegularFileIsNotLoaded)
{
    ASSERT_EQ(::mkfifo(dir("fifo").c_str(), 0600), 0);
    write("good.c", "keep");
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("good.c"))));
    // A plain open of the pipe would wait for a writer, and reading /dev/zero would not come to an
    // end. Both have to be turned down by what they are, not by trying to read them.
    for (const QString& bad : {path("fifo"), QStringLiteral("/dev/zero"), path("missing"), path("")}) {
        QString warning;
        answerWarning(&warning);
        QSignalSpy messages(&e, &CodeEdit::message);
        EXPECT_FALSE(e.load(Path(bad))) << bad.toStdString();
        const QString expected = QStringLiteral("Can't open %1 for reading: ").arg(Path(bad).nativePath());
        EXPECT_TRUE(warning.startsWith(expected)) << warning.toStdString();
        // Something must follow the prefix: the reason for the failure.
        EXPECT_GT(warning.size(), expected.size());
        EXPECT_EQ(messages.size(), 1);
        // A failed load leaves the earlier document and its name untouched.
        EXPECT_EQ(e.lines(), QStringList{"keep"});
        EXPECT_EQ(e.fileName(), Path(path("good.c")));
    }
}

TEST_F(Files, ToggleReadOnlyFlipsTheOwnersWriteBitOnly)
{
    write("m.sh", "x");
    ASSERT_EQ(::chmod(dir("m.sh").c_str(), 0754), 0);
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("m.sh"))));
    QSignalSpy finished(&e, &CodeEdit::finished);
    e.toggleReadOnly();
    struct stat st;
    ASSERT_EQ(::stat(dir("m.sh").c_str(), &st), 0);
    // The owner's 7 loses its write bit of 2 and becomes 5; the 5 and 4 of group and others stay.
    // The mask removes the file type, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 07777, 0554u);
    e.toggleReadOnly();
    ASSERT_EQ(::stat(dir("m.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0754u);
    EXPECT_EQ(finished.size(), 2);
    // Without a file nothing happens.
    TestEdit unnamed;
    unnamed.toggleReadOnly();
    EXPECT_FALSE(unnamed.isCommandEnabled(111));
    EXPECT_TRUE(e.isCommandEnabled(111));
}

// A write-protected file, as its owner sees it: the save asks, and Overwrite or Cancel decide.
TEST_F(Files, SavingAWriteProtectedFileAsks)
{
    for (const char* answer : {"&Overwrite", "&Cancel"}) {
        write("ro.txt", "old");
        ASSERT_EQ(::chmod(dir("ro.txt").c_str(), 0444), 0);
        // Giving a file to another user takes root's rights. Root in turn may write whatever the
        // mode says, so the body below runs unprivileged, as the file's owner.
        ASSERT_EQ(::chown(dir("ro.txt").c_str(), testsupport::kNobody, testsupport::kNobody), 0);
        const std::string name = answer;
        // The body reports by its return value, and a status of 0 stands for true.
        const int status = testsupport::runUnprivileged([&] {
            TestEdit e;
            if (!e.load(Path(path("ro.txt"))) || !e.isReadOnly())
                return false;
            e.editOptions().editReadOnly = true;  // a read-only file may be edited when its option allows
            e.insertText({0, 0}, "new ", true);
            QString caption;
            guitest::whenModal([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box)
                    return;
                caption = box->windowTitle();
                // The button's text includes the ampersand that marks its shortcut key, so the
                // answers above are spelled with it.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QString::fromStdString(name))
                        b->click();
            });
            const bool saved = e.save();
            // Without the expected title a different box, or none, was shown, and the result of
            // the save would prove nothing.
            if (caption != "Save of Read-Only File")
                return false;
            // Overwriting also ends the read-only state, so that the next save need not ask again.
            if (name == "&Overwrite")
                return saved && !e.isModified() && read("ro.txt") == "new old" && !e.isReadOnly();
            // Cancelling must keep both sides: the old text on disk and the edit in the document.
            return !saved && e.isModified() && read("ro.txt") == "old";
        });
        EXPECT_EQ(status, 0) << answer;
        ::unlink(dir("ro.txt").c_str());
        ::unlink(dir("ro.txt.bak").c_str());
    }
}

TEST_F(Files, SaveAsNamesTheDocument)
{
    TestEdit e;
    e.setText("fresh");
    QSignalSpy renamed(&e, &CodeEdit::renamed);
    QSignalSpy saved(&e, &CodeEdit::saved);
    const QString target = path("named.c");
    guitest::whenModal([target](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->selectFile(target);
        // accept is protected in QFileDialog, but as a slot it can be called by its name.
        QMetaObject::invokeMethod(d, "accept");
    });
    ASSERT_TRUE(e.save());  // no file yet: save asks for a name
    EXPECT_EQ(read("named.c"), "fresh");
    EXPECT_EQ(e.fileName(), Path(target));
    EXPECT_EQ(e.windowTitle(), "named.c");
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(saved.size(), 1);
    EXPECT_FALSE(e.isModified());
    e.insertText({0, 0}, "x", true);
    // This returns to the text as saved, which counts as unmodified again.
    e.undo();
    EXPECT_FALSE(e.isModified());
    // Stepping further back and forth must not lose track of the saved state.
    e.undo();
    e.redo();
    e.undo();
    EXPECT_FALSE(e.isModified());
}

TEST_F(Files, TheSavePromptAndTheDocumentState)
{
    write("q.txt", "q");
    TestEdit e;
    ASSERT_TRUE(e.load(Path(path("q.txt"))));
    // The answer 1 means that the caller may go on with everything saved, the same as after Yes.
    EXPECT_EQ(e.querySave(), 1);  // nothing to save: nothing asked
    e.insertText({0, 0}, "z", true);
    struct Case {
        QMessageBox::StandardButton button;
        int answer;
    };
    // The order matters. No and Cancel leave the document modified, so the question comes again in
    // the next round; Yes saves it and has to be last.
    for (const Case c : {Case{QMessageBox::No, 0}, Case{QMessageBox::Cancel, -1}, Case{QMessageBox::Yes, 1}}) {
        QString text;
        guitest::whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            text = box->text();
            // Pressing Enter therefore saves, the choice that loses nothing.
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
            box->button(c.button)->click();
        });
        EXPECT_EQ(e.querySave(), c.answer);
        EXPECT_EQ(text, "Do you want to save the changes made to " + path("q.txt") + "?");
    }
    EXPECT_EQ(read("q.txt"), "zq");

    e.setDocumentState(Edit::Locked, true);
    e.updateReadOnlyState();
    EXPECT_TRUE(e.isReadOnly());
    // Taking Editable away does not lift the lock. Setting it does, without Locked being cleared
    // by name.
    e.setDocumentState(Edit::Editable, false);
    EXPECT_TRUE(e.isReadOnly());
    e.setDocumentState(Edit::Editable, true);
    EXPECT_FALSE(e.isReadOnly());
}

TEST_F(Files, PositionTextAndCommandAnswers)
{
    TestEdit e;
    e.editOptions().tabSize = 4;
    e.setLines({"a", "b", "ab\tcd"});
    EXPECT_EQ(e.positionText(), "Ln 1 Col 1");
    e.setCursorPosition({2, 5});
    // Columns are counted on screen and from 1. With a tab size of 4 the tab after "ab" runs to
    // column 4, "cd" fills 4 and 5, and the caret behind it is at 6, shown as 7.
    EXPECT_EQ(e.positionText(), "Ln 3 Col 7");

    struct Case {
        int command;
        bool answer;
    };
    // The answers for an editable document that has no file, no selection and no edit yet. Command
    // 38 is off here and comes on after the insertion below.
    const Case editable[] = {{1, false}, {27, false}, {108, false}, {6, true},  {29, true},   {38, false},
                             {39, false}, {111, false}, {112, false}, {0, true}, {113, true}, {16, true}};
    for (const Case& c : editable)
        EXPECT_EQ(e.isCommandEnabled(c.command), c.answer) << c.command;
    e.insertText({0, 0}, "x", true);
    EXPECT_TRUE(e.isCommandEnabled(38));
    e.undo();
    EXPECT_TRUE(e.isCommandEnabled(41));
    e.setDocumentState(Edit::Locked, true);
    // Locking turns these off, among them 6 and 29, which were on above. The second list, with 16,
    // does not depend on the document being editable.
    for (int command : {6, 15, 29, 42, 60, 61, 63, 66, 78, 87, 97, 100, 105})
        EXPECT_FALSE(e.isCommandEnabled(command)) << command;
    for (int command : {5, 16, 62, 88, 98, 99, 106})
        EXPECT_TRUE(e.isCommandEnabled(command)) << command;
}

TEST_F(Files, CopyingToTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    TestEdit e;
    e.setLines({"first", "second", "third"});
    QSignalSpy copied(&e, &CodeEdit::textCopied);
    QSignalSpy messages(&e, &CodeEdit::message);
    e.setSelection(CodeEditRange(0, 1, 1, 3));
    e.copy(false);
    EXPECT_EQ(clipboard->text(), "irst\nsec");
    // The appended text follows directly, with no line feed put between.
    e.copy(true);
    EXPECT_EQ(clipboard->text(), "irst\nsecirst\nsec");
    e.copyLine(false);
    EXPECT_EQ(clipboard->text(), "first\nsecond\n");
    e.clearSelection();
    e.setCursorPosition({2, 0});
    e.copy(false);  // no selection: the caret line
    EXPECT_EQ(clipboard->text(), "third\n");
    // The setting is static and this fixture restores just the backup depth, so the test has to
    // turn it on again itself.
    CodeEdit::setAutoSelect(false);
    clipboard->setText("before");
    e.copy(false);
    EXPECT_EQ(clipboard->text(), "before");
    CodeEdit::setAutoSelect(true);
    // With no bookmarks the clipboard is emptied, and the message and the signal are sent
    // nevertheless.
    e.copyMarkedLines(false);
    EXPECT_EQ(clipboard->text(), "");
    // Set in reverse, yet the lines are copied in the order of the document.
    e.setBookmark(2);
    e.setBookmark(0);
    e.copyMarkedLines(true);
    EXPECT_EQ(clipboard->text(), "first\nthird\n");
    QStringList texts;
    for (const QList<QVariant>& m : messages)
        texts << m[0].toString();
    EXPECT_EQ(texts, (QStringList{"Selection copied to clipboard", "Selection appended to clipboard",
                                  "Selection copied to clipboard", "Line copied to clipboard",
                                  "Marked lines copied to clipboard", "Marked lines appended to clipboard"}));
    // One for each copy so far except the one made with auto-select off, which had nothing to
    // copy.
    EXPECT_EQ(copied.size(), 6);
    // Inside a transaction messages are dropped.
    e.beginTransaction();
    e.copy(false);
    e.endTransaction();
    EXPECT_EQ(messages.size(), 6);
}

TEST_F(Files, ConversionsAndBookmarks)
{
    TestEdit e;
    EXPECT_EQ(e.makeString("a\n"), "\"a\\n\"");
    EXPECT_EQ(e.makeString("\\\""), "\"\\\\\\\"\"");
    EXPECT_EQ(e.makeComment("x */ y"), "/*x ** y*/");
    // The ampersands of the new entities must not be escaped again, or "<" would end up as
    // "&amp;lt;".
    EXPECT_EQ(e.makeHTML("<a & b>"), "&lt;a &amp; b&gt;");
    EXPECT_EQ(CodeEdit::switchCase(u'a'), QChar(u'A'));
    EXPECT_EQ(CodeEdit::switchCase(u'Z'), QChar(u'z'));
    EXPECT_EQ(CodeEdit::switchCase(u'1'), QChar(u'1'));

    e.setLines(QStringList(10, "l"));
    EXPECT_EQ(e.findFlaggedLine(0, 1), -1);
    e.bookmarkFirst();
    EXPECT_EQ(e.caretPosition(), (Pos{0, 0}));
    e.setBookmark(3);
    e.setBookmark(7);
    e.setBookmark(99);
    EXPECT_EQ(e.findFlaggedLine(4, 1), 7);
    // A direction of -1 searches upwards from the given line.
    EXPECT_EQ(e.findFlaggedLine(6, -1), 3);
    EXPECT_EQ(e.findFlaggedLine(8, 1), -1);
    e.bookmarkLast();
    EXPECT_EQ(e.caretPosition(), (Pos{7, 0}));
    e.bookmarkFirst();
    EXPECT_EQ(e.caretPosition(), (Pos{3, 0}));
    e.clearBookmark(3);
    EXPECT_EQ(e.findFlaggedLine(0, 1), 7);
    e.clear();
    // Clearing leaves no line at all, unlike loading an empty file, which gives one empty line.
    EXPECT_EQ(e.lineCount(), 0);
    EXPECT_FALSE(e.canUndo());
    EXPECT_FALSE(e.isModified());
}

TEST_F(Files, BackupNames)
{
    // The newest backup has no number; numbering starts with the second.
    EXPECT_EQ(Edit::backupFileName(1, Path("/src/main.c")).nativePath(), "/src/main.c.bak");
    EXPECT_EQ(Edit::backupFileName(2, Path("/src/main.c")).nativePath(), "/src/main.c.bak.2");
    // The backslash counts as a separator and comes back as a slash.
    EXPECT_EQ(Edit::backupFileName(9, Path("d\\e.s43")).nativePath(), "d/e.s43.bak.9");
}

}  // namespace
