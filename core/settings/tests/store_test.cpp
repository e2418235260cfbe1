// Reading, writing and announcing option values through the settings store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>

#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "core/settings/page_sizes.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_limits.h"
#include "qt_print.h"
#include "testsupport/confighome.h"

namespace {

using testsupport::configHome;
// Runs during static initialization, before main(), so the configuration home has been settled
// when the first settings object is built. SetUp asserts the result, and a test whose SetUp fails
// does not run its body.
const bool configHomeSet = !configHome().isEmpty();

// A file that cannot be opened reads as a null string, in which contains() finds nothing.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Gives a test its own temporary directory, an INI path inside it that does not exist yet, and a
// settings object installed as the global instance. Tests that need to see what reached the disk
// open a second object with fresh().
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configHomeSet);
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("settings.ini"));
        settings = fresh();
        EnvironmentSettings::setInstance(settings.get());
    }
    // The instance is a raw pointer to what `settings` owns, and that object dies with the fixture
    // right after this. Clearing it first leaves no dangling pointer for the next test.
    void TearDown() override { EnvironmentSettings::setInstance(nullptr); }

    // Builds another object on the same path with nothing read yet, so its values come from the
    // file and not from what `settings` holds in memory. It is not installed as the instance;
    // readStoredText() and the macro expander do not see it.
    std::unique_ptr<EnvironmentSettings> fresh() const
    {
        auto s = std::make_unique<EnvironmentSettings>(ini);
        s->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        return s;
    }
    // Changes the file behind the settings object's back.
    void storeDirectly(const QString& key, const QString& value) const
    {
        // The QSettings destructor writes pending changes, so the value is in the file when this
        // method returns.
        QSettings other(ini, QSettings::IniFormat);
        other.setValue(key, value);
    }

    // Records both announcements in the order they come.
    QStringList record(EnvironmentPropertyValue* option)
    {
        // The connection belongs to the object `settings` holds at this moment. A test that
        // replaces `settings` has to call record() afterwards, or it would listen to nothing.
        QObject::connect(settings.get(), &EnvironmentSettings::settingChanged,
                         [this](const QString& key) { events << QStringLiteral("settingChanged ") + key; });
        QObject::connect(settings.get(), &EnvironmentSettings::settingWriteFailed,
                         [this](const QString& key, const QString&) { events << QStringLiteral("failed ") + key; });
        // This one hangs on the single option, while the two above hear about the whole store. The
        // value is read inside the slot, so the event shows what the option held when it was
        // announced.
        QObject::connect(option, &EnvironmentPropertyValue::changed, [this](EnvironmentPropertyValue* v) {
            events << QStringLiteral("changed ") + v->valueText();
        });
        // This copy is taken before the new connections have heard anything; the tests compare the
        // `events` member instead.
        return events;
    }

    // Declared before `settings` and so destroyed after it: the directory still exists while the
    // settings object goes away.
    QTemporaryDir dir;
    QString ini;
    std::unique_ptr<EnvironmentSettings> settings;
    QStringList events;
};

// Loading is lazy. Defining an option leaves it unloaded and creates no file, the first
// valueText() fetches the stored text, and later calls return that text: the stored 4 is seen, the
// 7 written after it is not.
TEST_F(Store, DefiningReadsNothingAndTheFirstReadIsKept)
{
    EnvironmentPropertyValue* depth = settings->textEditorBackupFileDepth();
    EXPECT_FALSE(depth->isLoaded());
    EXPECT_FALSE(QFile::exists(ini));
    storeDirectly(QStringLiteral("Text Editor/Backup File Depth"), QStringLiteral("4"));
    EXPECT_EQ(depth->valueText(), QStringLiteral("4"));  // written after defining: still seen
    storeDirectly(QStringLiteral("Text Editor/Backup File Depth"), QStringLiteral("7"));
    EXPECT_EQ(depth->valueText(), QStringLiteral("4"));                               // but only read once
    EXPECT_EQ(settings->textEditorMarginsLeft()->valueText(), QStringLiteral("10"));  // absent: default
}

// Setting the text an option already holds is no change: no signal and no file. A real change is
// saved, then announced by the store with the key, then by the option with its value.
TEST_F(Store, SameTextAnnouncesNothingAndAChangeAnnouncesKeyThenValue)
{
    EnvironmentPropertyValue* matchCase = settings->textEditorFindMatchCase();
    record(matchCase);
    matchCase->setValue(false);  // "No" is what it holds
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(QFile::exists(ini));
    // Connected after record(), so it runs second among the settingChanged slots. Its "reads Yes"
    // shows that a listener to the store already gets the new value, although the option's own
    // signal has yet to come.
    QObject::connect(settings.get(), &EnvironmentSettings::settingChanged,
                     [&](const QString&) { events << QStringLiteral("reads ") + matchCase->valueText(); });
    matchCase->setValue(true);
    EXPECT_EQ(events, (QStringList{"settingChanged Text Editor/Find/Match Case", "reads Yes", "changed Yes"}));
    EXPECT_EQ(fresh()->textEditorFindMatchCase()->valueText(), QStringLiteral("Yes"));
}

// In the file a key is just its group and name, such as "Text Editor/Backup File Depth". The
// prefix that rootKey() returns is not part of it, and booleans are kept as the words Yes and No.
TEST_F(Store, KeysAreRelativeInTheIniFile)
{
    settings->textEditorBackupFileDepth()->setValue(3);
    settings->statusBar()->setValue(false);
    QSettings raw(ini, QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Text Editor/Backup File Depth")).toString(), QStringLiteral("3"));
    EXPECT_EQ(raw.value(QStringLiteral("Environment/Status Bar")).toString(), QStringLiteral("No"));
    EXPECT_EQ(EnvironmentSettings::rootKey(), QStringLiteral("/Brackwen Associates Limited/Kelvane for MSP430/"));
}

// A reset takes the key out of the file instead of storing the default's text, so a later read
// finds nothing there and falls back to the default, here an empty text.
TEST_F(Store, ResetReturnsToTheDefaultSilently)
{
    EnvironmentPropertyValue* split = settings->mainWindowLeftSplitter();
    split->setValueText(QStringLiteral("120,300"));
    // Recording starts after the first value is set; otherwise that change would be in `events`
    // and the check for silence would fail.
    record(split);
    split->reset();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(split->valueText(), QString());
    EXPECT_FALSE(
        QSettings(ini, QSettings::IniFormat).contains(QStringLiteral("Environment/Main Window/Left Splitter")));
}

// Announcements follow the outcome of the write. A failed one gives settingWriteFailed alone, and
// the option goes on holding the default 1, not the 5 that could not be kept.
TEST_F(Store, AWriteTheStoreCannotKeepIsReportedNotAnnounced)
{
    // The INI file's directory cannot be made: a plain file stands where it should be.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ini = dir.filePath(QStringLiteral("blocked/settings.ini"));
    // The path changed, so a new object is needed; the one from SetUp keeps working on the old
    // path.
    settings = fresh();
    EnvironmentPropertyValue* depth = settings->textEditorBackupFileDepth();
    record(depth);
    depth->setValue(5);
    EXPECT_EQ(events, QStringList{"failed Text Editor/Backup File Depth"});
    EXPECT_EQ(depth->valueText(), QStringLiteral("1"));
    // The store recovers once the file can be written.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("blocked"))));
    events.clear();
    // The same object is used again on purpose: one failed write must not leave it refusing later
    // ones. With the blocking file gone, the directory can be made and 6 is kept.
    depth->setValue(6);
    EXPECT_EQ(events, (QStringList{"settingChanged Text Editor/Backup File Depth", "changed 6"}));
}

TEST_F(Store, FindSettingsAndHistoriesKeepAnyText)
{
    // Besides characters outside ASCII, one of which takes a surrogate pair in UTF-16, the text
    // holds a semicolon and a backslash, which have a meaning in INI syntax. Both encoding and
    // escaping have to survive the round trip.
    const QString text = QStringLiteral("na\u00efve \u20ac \u6f22\u5b57 \U0001F600;x\\y");
    addToHistory(settings->textEditorFindHistory(), text);
    addToHistory(settings->textEditorReplaceHistory(), QStringLiteral("\u0444"));
    settings->textEditorFindSearchUp()->setValue(true);
    auto reopened = fresh();
    QString find, replace;
    // Each flag starts as the opposite of what is expected, so findSettings() has to write all
    // four for the checks to pass.
    bool word = true, matchCase = true, regExp = true, up = false;
    reopened->findSettings(find, replace, word, matchCase, regExp, up);
    EXPECT_EQ(find, text);
    EXPECT_EQ(replace, QStringLiteral("\u0444"));
    EXPECT_FALSE(word);
    EXPECT_FALSE(matchCase);
    EXPECT_FALSE(regExp);
    EXPECT_TRUE(up);
}

TEST_F(Store, FindSettingsWithEmptyHistoriesGiveEmptyTexts)
{
    // The texts start non-empty so that the checks prove they were cleared and not just left
    // alone.
    QString find = QStringLiteral("x"), replace = QStringLiteral("y");
    bool a, b, c, d;
    settings->findSettings(find, replace, a, b, c, d);
    EXPECT_TRUE(find.isEmpty());
    EXPECT_TRUE(replace.isEmpty());
}

// The newest text goes to the front. A repeated one moves there instead of appearing twice, an
// eleventh pushes the oldest out ("new" drops "10"), an empty one changes nothing, and comparison
// minds case, so "A" and "a" both stay.
TEST_F(Store, AddToHistory)
{
    struct Case {
        QStringList before;
        QString text;
        QStringList after;
    } cases[] = {
        {{"b", "a", "c"}, "a", {"a", "b", "c"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         "new",
         {"new", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {{"b", "a"}, "", {"b", "a"}},
        {{"A"}, "a", {"a", "A"}},
    };
    EnvironmentPropertyValue* history = settings->findInFilesFolderHistory();
    // One option serves all the cases; setValue() replaces the whole list first, so no case builds
    // on the result of the one before.
    for (const Case& c : cases) {
        history->setValue(c.before);
        addToHistory(history, c.text);
        EXPECT_EQ(history->stringListValue(), c.after) << qPrintable(c.text);
    }
}

TEST_F(Store, HandEditedValuesKeepTheirText)
{
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An unquoted comma makes QSettings read the value as a list of two. The store has to give
    // back the line as the user typed it, comma and space included. The %20 in the key is how the
    // INI format writes a space.
    f.write("[Environment]\nExternal%20Web%20Browser=firefox, --new-window\n");
    f.close();
    EXPECT_EQ(settings->externalWebBrowser()->valueText(), QStringLiteral("firefox, --new-window"));
}

// QSettings reports a format error for such a file although it still yields the value. That error
// must not be taken for a failed write: the 6 is announced as a change and a new object reads it
// back.
TEST_F(Store, AMalformedFileIsReadAndItsNextChangeKept)
{
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Text%20Editor\nBackup%20File%20Depth=4\n");  // the section lacks its "]"
    f.close();
    EnvironmentPropertyValue* depth = settings->textEditorBackupFileDepth();
    EXPECT_EQ(depth->valueText(), QStringLiteral("4"));
    record(depth);
    depth->setValue(6);
    EXPECT_EQ(events, (QStringList{"settingChanged Text Editor/Backup File Depth", "changed 6"}));
    EXPECT_EQ(fresh()->textEditorBackupFileDepth()->valueText(), QStringLiteral("6"));
}

TEST_F(Store, UserStoreLivesUnderTheConfigurationDirectory)
{
    // Without a path the object chooses the user's own file, which is why this test compares
    // against configHome() and not the fixture's directory.
    EnvironmentSettings user;
    user.defineOptions(QStringLiteral("/usr/lib/kelvane"));
    const QString expected = configHome() + QStringLiteral("/Brackwen Associates Limited/Kelvane for MSP430.ini");
    EXPECT_EQ(user.storeFileName(), expected);
    // A list of one entry is stored as plain text, so the file can be searched for the path
    // itself.
    user.recentFiles()->setValue(QStringList{"/home/u/a.c"});
    EXPECT_TRUE(fileText(expected).contains(QStringLiteral("Recent%20Files=/home/u/a.c")));
}

// A FIFO would block the start and a huge file fill memory: neither is handed to QSettings. The run
// starts from the defaults, keeps its changes elsewhere, and the user's file stays as it was.
TEST_F(Store, AFileThatIsNoRegularFileOrTooLargeIsNeitherReadNorWritten)
{
    struct Case {
        const char* name;
        bool fifo;
        const char* reason;
    };
    // The limit itself is still allowed: the second file is made one byte larger, 16777217 bytes,
    // and is the smallest size that must be refused.
    for (const Case& c : {Case{"FIFO", true, "it is not a regular file"},
                          Case{"huge", false, "it is larger than 16777216 bytes"}}) {
        SCOPED_TRACE(c.name);
        // The second round finds the FIFO of the first at this path, and mkfifo() in turn would
        // fail on an existing name.
        QFile::remove(ini);
        const QByteArray name = QFile::encodeName(ini);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Resizing an empty file sets its length without writing data, so the test need not
            // produce 16 MB of content.
            ASSERT_TRUE(f.resize(kMaxSettingsFileBytes + 1));
        }
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        auto refused = fresh();
        EXPECT_EQ(refused->textEditorBackupFileDepth()->valueText(), refused->textEditorBackupFileDepth()->definition()->defaultValue());
        EXPECT_EQ(refused->storeRefusal(),
                  QStringLiteral("The settings file %1 is not read: %2. The defaults are used, and no change is saved to it.")
                      .arg(ini, QLatin1String(c.reason)));
        // The option still takes the new value in memory; what is refused is the file, not the
        // change.
        refused->textEditorBackupFileDepth()->setValue(7);
        EXPECT_EQ(refused->textEditorBackupFileDepth()->valueText(), QStringLiteral("7"));
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        // A file replaced by a new one under the same name would have another inode, so this
        // catches a save by renaming, which size and mode alone could miss.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // A missing file is the ordinary first start and no reason for a refusal, so the message is
    // empty again.
    QFile::remove(ini);
    EXPECT_TRUE(fresh()->storeRefusal().isEmpty());
}

// Entries outside the catalogue are named as registry values are; only text counts, and a file the
// store refused is not read for them either.
TEST_F(Store, TextsOutsideTheCatalogueAreReadAsRegistryValues)
{
    {
        // The inner block ends the life of this QSettings and so puts the entries on disk before
        // the first lookup.
        QSettings direct(ini, QSettings::IniFormat);
        direct.setValue(QStringLiteral("FET_PRG/Path"), QStringLiteral("/opt/ti/lib"));
        direct.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Tools/Text"), QStringLiteral("yes"));
        direct.setValue(QStringLiteral("Other/List"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        direct.setValue(QStringLiteral("Other/Bytes"), QByteArray("\x01\x02", 2));
        direct.setValue(QStringLiteral("Other/Group/Inner"), QStringLiteral("x"));
        direct.setValue(QStringLiteral("Top"), QStringLiteral("t"));
    }
    // Root and path are joined into one group, and either may be empty. Backslashes, doubled
    // slashes and slashes at the ends do not matter: "HKEY_LOCAL_MACHINE\" with
    // "\SOFTWARE//Tools/" finds the same entry as the tidy spelling. A list, bytes, a group's name
    // and a value name with a slash in it ("Group/Inner") give an empty text, although something
    // is stored there.
    const struct {
        const char *value, *root, *path, *expected;
    } cases[] = {
        {"Path", "", "FET_PRG", "/opt/ti/lib"},
        {"Path", "FET_PRG", "", "/opt/ti/lib"},
        {"Text", "HKEY_LOCAL_MACHINE", "SOFTWARE\\Tools", "yes"},
        {"Text", "HKEY_LOCAL_MACHINE\\", "\\SOFTWARE//Tools/", "yes"},
        {"Top", "", "", "t"},
        {"List", "", "Other", ""},
        {"Bytes", "", "Other", ""},
        {"Group", "", "Other", ""},
        {"Inner", "", "Other", ""},
        {"Group/Inner", "", "Other", ""},
        {"Missing", "", "FET_PRG", ""},
        {"", "", "FET_PRG", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.root + " " + c.path);
        const QString value = QString::fromLatin1(c.value), root = QString::fromLatin1(c.root),
                      path = QString::fromLatin1(c.path);
        EXPECT_EQ(settings->storedText(value, root, path), QString::fromLatin1(c.expected));
        // The free function goes through the installed instance and must agree with the method;
        // without an instance, further down, it gives an empty text.
        EXPECT_EQ(readStoredText(value, root, path), QString::fromLatin1(c.expected));
    }
    EnvironmentSettings::setInstance(nullptr);
    EXPECT_EQ(readStoredText(QStringLiteral("Path"), QString(), QStringLiteral("FET_PRG")), QString());

    // The old object goes before a FIFO takes the place of its file. A new one must refuse that
    // path and answer with an empty text instead of waiting in open() for a writer.
    settings.reset();
    QFile::remove(ini);
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    EXPECT_EQ(fresh()->storedText(QStringLiteral("Path"), QString(), QStringLiteral("FET_PRG")), QString());
    QFile::remove(ini);
}

// The root is split when it is stored: the part without the password goes to the INI file, the
// password to a file beside it that only its owner can read and write. Reading joins the two
// again, so callers still see the full text.
TEST_F(Store, PasswordsStayOutOfTheSettingsFile)
{
    const QString root = QStringLiteral(":pserver:alice:s3cr;et@cvs.example.org:/cvsroot");
    settings->sourceCodeControlCVSRoot()->setValueText(root);
    EXPECT_FALSE(fileText(ini).contains(QStringLiteral("s3cr")));
    EXPECT_TRUE(fileText(ini).contains(QStringLiteral(":pserver:alice@cvs.example.org:/cvsroot")));
    const QString secrets = dir.filePath(QStringLiteral("settings.secrets"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(secrets).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fresh()->sourceCodeControlCVSRoot()->valueText(), root);
    // A root without a password drops the kept one.
    settings->sourceCodeControlCVSRoot()->setValueText(QStringLiteral(":ext:alice@host:/cvs"));
    EXPECT_FALSE(fileText(secrets).contains(QStringLiteral("s3cr")));
    EXPECT_EQ(fresh()->sourceCodeControlCVSRoot()->valueText(), QStringLiteral(":ext:alice@host:/cvs"));
}

// The password runs from the colon after the user name to the last "@" before the host, so
// "bob:p@ss:w@host:/cvs" gives "p@ss:w". The colon after an access method such as ":ext:" starts
// no password. Joining undoes the split exactly, and adds no colon when the password is empty.
TEST(Credentials, SplitJoinAndMask)
{
    struct Case {
        const char* text;
        const char* publicText;
        const char* password;
    } cases[] = {
        {":pserver:bob:pw@host:/cvs", ":pserver:bob@host:/cvs", "pw"},
        {"bob:p@ss:w@host:/cvs", "bob@host:/cvs", "p@ss:w"},
        {":ext:bob@host:/cvs", ":ext:bob@host:/cvs", ""},
        {":local:/var/cvs", ":local:/var/cvs", ""},
        {"host:/cvs", "host:/cvs", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const CredentialText split = splitCredential(QString::fromUtf8(c.text));
        EXPECT_EQ(split.publicText, QString::fromUtf8(c.publicText)) << c.text;
        EXPECT_EQ(split.password, QString::fromUtf8(c.password)) << c.text;
        EXPECT_EQ(joinCredential(split.publicText, split.password), QString::fromUtf8(c.text));
    }
    // The two-character password becomes four stars.
    EXPECT_EQ(maskCredential(QStringLiteral(":pserver:bob:pw@host:/cvs")),
              QStringLiteral(":pserver:bob:****@host:/cvs"));
}

TEST_F(Store, DockWindows)
{
    QObject low, high;
    QObject* first = &low < &high ? &high : &low;  // registered first although its address is higher
    QObject* second = first == &low ? &high : &low;
    first->setProperty("windowTitle", QStringLiteral("Watch 1"));
    second->setProperty("windowTitle", QStringLiteral("Breakpoints"));
    const int before = settings->options()->count();
    // The window title becomes part of the option's key, name and description, so it has to be set
    // before this call. The three flags are the default visibility in workspaces 1, 2 and 4: here
    // shown, hidden, shown.
    settings->defineDockWindow(first, 7, true, false, true);
    settings->defineDockWindow(second, 4, false, true, false);
    // Dock options are kept apart from the listed ones, so the count stays the same after two
    // windows were defined.
    EXPECT_EQ(settings->options()->count(), before);
    EXPECT_EQ(settings->dockWindows(), (QList<QObject*>{first, second}));

    EXPECT_EQ(settings->dockPosition(first), 7);
    PropertyValue* editing = settings->dockVisibilities(1).value(first);
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->definition()->key(), QStringLiteral("Environment/Workspace/Editing/DockVisibilities/Watch 1"));
    EXPECT_EQ(editing->definition()->category(), QStringLiteral("Editing Workspace Options"));
    EXPECT_EQ(editing->definition()->name(), QStringLiteral("Watch 1 Window"));
    EXPECT_EQ(editing->definition()->description(),
              QStringLiteral("Show or hide the Watch 1 window when the Editing workspace is active."));
    EXPECT_EQ(editing->valueText(), QStringLiteral("Show"));
    EXPECT_EQ(settings->dockVisibilities(2).value(first)->valueText(), QStringLiteral("Hide"));
    EXPECT_EQ(settings->dockVisibilities(4).value(first)->valueText(), QStringLiteral("Show"));
    // Compares addresses, not contents: a number other than 1, 2 and 4 falls back to the very
    // table of workspace 1.
    for (int workspace : {0, 1, 3})
        EXPECT_EQ(&settings->dockVisibilities(workspace), &settings->dockVisibilities(1));

    settings->setDockPosition(second, 5);
    auto reopened = fresh();
    // A new object knows no windows until they are defined again. The 4 given here is just the
    // default, and the stored 5 wins over it.
    reopened->defineDockWindow(second, 4, false, true, false);
    EXPECT_EQ(reopened->dockPosition(second), 5);
    EXPECT_EQ(settings->dockVisibilities(2).value(second)->definition()->key(),
              QStringLiteral("Environment/Workspace/Debug/DockVisibilities/Breakpoints"));
    EXPECT_EQ(settings->dockVisibilities(2).value(second)->valueText(), QStringLiteral("Show"));
}

// A window that was not defined reads as position 0, and setting its position neither fails nor
// registers it.
TEST_F(Store, DockPositionOfAnUnknownWindowIsZero)
{
    QObject stranger;
    EXPECT_EQ(settings->dockPosition(&stranger), 0);
    settings->setDockPosition(&stranger, 3);  // nothing to set
    EXPECT_EQ(settings->dockPosition(&stranger), 0);
}

// The expander is a global object that finds the macros through the instance set in SetUp. An
// entry of the list is split at its "=" into name and value.
TEST_F(Store, GlobalMacrosReachTheMacroExpander)
{
    settings->globalMacros()->setValue(QStringList{"LibDir=/opt/msp/lib", "Board=launchpad"});
    const MacroTable table = macroExpander.globalMacros(false);
    EXPECT_EQ(table.value(QStringLiteral("LibDir")), QStringLiteral("/opt/msp/lib"));
    EXPECT_EQ(MacroExpander::expand(table, QStringLiteral("$(LibDir)/$(Board)")),
              QStringLiteral("/opt/msp/lib/launchpad"));
}

TEST(PageSizes, StoredCodesMapToQtIds)
{
    struct Case {
        int code;
        QPageSize::PageSizeId id;
    } cases[] = {{0, QPageSize::A4},   {1, QPageSize::B5},      {2, QPageSize::Letter}, {9, QPageSize::A5},
                 {16, QPageSize::B10}, {17, QPageSize::B2},     {24, QPageSize::C5E},   {25, QPageSize::Comm10E},
                 {26, QPageSize::DLE}, {29, QPageSize::Tabloid}};
    for (const Case& c : cases) {
        EXPECT_EQ(pageSizeIdFromCode(c.code), c.id) << c.code;
        EXPECT_EQ(pageSizeCodeFromId(c.id), c.code) << c.code;
    }
    // Codes run from 0 to 29. One outside that range falls back to A4, the size of code 0, while a
    // size without a code gives -1 in the other direction.
    EXPECT_EQ(pageSizeIdFromCode(30), QPageSize::A4);
    EXPECT_EQ(pageSizeIdFromCode(-1), QPageSize::A4);
    EXPECT_EQ(pageSizeCodeFromId(QPageSize::A10), -1);
    EXPECT_EQ(kStoredPageSizeCount, 30);
}

}  // namespace

namespace {

// A program's own settings add their options after the catalogue's.
class ProductSettings : public EnvironmentSettings {
public:
    using EnvironmentSettings::EnvironmentSettings;
    // The base method has to come first: options are listed in the order they are defined, and the
    // test expects the product's own one last.
    void defineOptions(const QString& installationDirectory) override
    {
        EnvironmentSettings::defineOptions(installationDirectory);
        extra =
            defineOption(std::make_unique<PropertyClass>(
                             QStringLiteral("Product/Extra"), PropertyClass::Text, QStringLiteral("Product Options"),
                             QStringLiteral("Extra"), QStringLiteral("An option of the product."), QStringLiteral("x")),
                         true);
    }
    // Null until defineOptions() has run.
    EnvironmentPropertyValue* extra = nullptr;
};

TEST(ProductSettings, AddsListedOptionsAfterTheCatalogue)
{
    QTemporaryDir dir;
    ProductSettings s(dir.filePath(QStringLiteral("p.ini")));
    s.defineOptions(QString());
    ASSERT_NE(s.extra, nullptr);
    EXPECT_EQ(s.options()->last(), s.extra);
    QStringList heard;
    // The added option is announced through the same signal as the catalogue's, and "y" differs
    // from its default "x", so exactly one key is heard.
    QObject::connect(&s, &EnvironmentSettings::settingChanged, [&](const QString& k) { heard << k; });
    s.extra->setValueText(QStringLiteral("y"));
    EXPECT_EQ(heard, QStringList{"Product/Extra"});
}

}  // namespace
