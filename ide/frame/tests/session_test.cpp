// The session file: what is written, what comes back, and what a broken or hostile file cannot do.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "ide/frame/base/sessionobject.h"
#include "ide/frame/frame_limits.h"
#include "ide/frame/sessionmanager.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

using frametest::BinaryEditDouble;
using frametest::EditDouble;
using frametest::SourceEditDouble;

// A pane that keeps one attribute and records what it was handed.
class PaneDouble : public SessionObject {
public:
    explicit PaneDouble(QString value = QString()) : value(std::move(value)) {}
    void saveSession(QDomDocument&, QDomElement& element) override { element.setAttribute("value", value); }
    // Counts the calls and notes whether the element was null, because an object may be called
    // with no element of its own. Reading an attribute of a null element gives an empty string, so
    // loaded alone could not tell the two cases apart.
    void loadSession(QDomDocument&, QDomElement& element) override
    {
        ++loads;
        nullElement = element.isNull();
        loaded = element.attribute("value");
    }
    QString value;
    QString loaded;
    int loads = 0;
    bool nullElement = false;
};

// Gives each test its own settings and a temporary folder that is removed with the fixture. The
// tests write a session file there, load it through a SessionManager and read the calls recorded
// by the main window double. The main window is not passed to the session but made before it.
class SessionFixture : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& text = "line 0\nline 1\n")
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Makes the text long and wide enough for a restored caret, top line and left column to be
    // valid positions.
    static QByteArray manyLines(int n)
    {
        QByteArray text;
        for (int i = 0; i < n; ++i)
            text += "a line wide enough to scroll sideways through " + QByteArray::number(i) + "\n";
        return text;
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void writeBytes(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // The result is null when the main window returns another kind of editor, so callers check it
    // before use.
    SourceEditDouble* openSource(FakeMainWindow& main, const QString& path)
    {
        return dynamic_cast<SourceEditDouble*>(main.openTextFile(Path(path), false, Edit::Editable, QPixmap()));
    }
    // The prefix covers openTextFile, openHTMLFile, openBinaryFile and openFile. The order is
    // kept, so tests can check in which order files were opened as well as how.
    QStringList opened(FakeMainWindow& main)
    {
        QStringList out;
        for (const QString& c : main.calls)
            if (c.startsWith("open"))
                out << c;
        return out;
    }

    guitest::SettingsFile settings;
    QTemporaryDir dir;
};

TEST_F(SessionFixture, TheFileIsWellFormedUtf8InItsDocumentTypeWithTheObjectsInNameOrder)
{
    FakeMainWindow main;
    main.buildConfiguration = "Debug";
    main.debugSearchPath = {"/a", "/b"};
    main.autoConnectCapabilities = 7;
    // Gives an inherited QWidget property a value, so that its absence from the saved attributes
    // below means something.
    main.setStyleSheet("QWidget { color: red; }");
    SessionManager session;
    PaneDouble watch("w"), bookmarks("b"), autos("a"), replaced("old");
    session.registerObject("Watch1", &watch);
    session.registerObject("Bookmarks", &replaced);
    session.registerObject("Bookmarks", &bookmarks);  // replaces
    session.registerObject("Autos", &autos);
    session.registerObject("autos", &autos);  // lower case sorts after every capital
    const QString sessionFile = dir.filePath("s.kvs");
    ASSERT_TRUE(session.save(sessionFile));
    const QByteArray text = bytes(sessionFile);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Kelvane_for_MSP430_Session_File>"));
    EXPECT_EQ(SessionManager::documentType(), "Kelvane_for_MSP430_Session_File");
    // Needs the xmllint program on the machine: if it cannot be started, execute returns -2 and
    // the check fails. It judges the file independently of Qt's own parser.
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", sessionFile}), 0);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "session");
    QStringList children;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    // The registered objects come first in name order, then the open files, then the main window's
    // own properties under its class name.
    EXPECT_EQ(children, (QStringList{"Autos", "Bookmarks", "Watch1", "autos", "Files", "FakeMainWindow"}));
    EXPECT_EQ(root.firstChildElement("Bookmarks").attribute("value"), "b");
    EXPECT_FALSE(root.firstChildElement("Files").hasChildNodes());
    const QDomElement window = root.firstChildElement("FakeMainWindow");
    QStringList attributes;
    for (int i = 0; i < window.attributes().size(); ++i)
        attributes << window.attributes().item(i).nodeName();
    // QDom promises no order for attributes, so the names are sorted before they are compared.
    attributes.sort();
    EXPECT_EQ(attributes, (QStringList{"activeProject", "autoConnectCapabilities", "autoConnectTarget",
                                       "buildConfiguration", "debugSearchFileMap", "debugSearchPath",
                                       "fileDialogDefaultFilter", "fileDialogInitialDirectory", "haltTimerA"}));
    // The list is stored as one attribute with a newline between entries. It must come back as a
    // newline, since XML turns a raw line break in an attribute into a space.
    EXPECT_EQ(window.attribute("debugSearchPath"), "/a\n/b");
    EXPECT_EQ(window.attribute("autoConnectCapabilities"), "7");
    // Never set by this test: properties still at their defaults are written as well.
    EXPECT_EQ(window.attribute("haltTimerA"), "false");
}

TEST_F(SessionFixture, CaretsViewsAndEditorsComeBackAndTheLaterSelectedWins)
{
    const QString wide = file("wide.c", manyLines(200));
    const QString page = file("page.htm", manyLines(50));
    const QString image = file("image.bin", "\x01\x02");
    const QString map = file("memory.map", "<map/>");
    const QString mixed = file("mixed.c", manyLines(30));
    // The block destroys the first main window before the load, so every editor found afterwards
    // was opened by the session.
    const QString sessionFile = dir.filePath("s.kvs");
    {
        FakeMainWindow main;
        SourceEditDouble* source = openSource(main, wide);
        ASSERT_NE(source, nullptr);
        source->beginTransaction();
        source->setCursorPosition({120, 9});
        source->endTransaction();
        source->setTopLine(100);
        source->setLeftColumn(6);
        // The path used for debugging differs from the file's own, so a mix-up of the two would
        // show after the load.
        source->setDebugPath(dir.filePath("elsewhere/wide.c"));
        auto* html = dynamic_cast<SourceEditDouble*>(main.openHTMLFile(Path(page), false, Edit::Editable, QPixmap()));
        ASSERT_NE(html, nullptr);
        html->beginTransaction();
        html->setCursorPosition({40, 2});
        html->endTransaction();
        main.openBinaryFile(Path(image), false, Edit::Editable);
        main.openFile(Path(map), false, Edit::Editable);
        // A code editor of the debugger's (workspace 2): kept with its caret, re-opened by type.
        auto* view = new SourceEditDouble(SessionEditor::TextEditor, 2, &main);
        ASSERT_TRUE(view->load(Path(mixed)));
        main.addDocument(view);
        // Makes the second document the active one, so its record alone gets selected="1", and
        // position in the list cannot be mistaken for selection.
        main.setActive(html);
        main.addDocument(new EditDouble(Path(), &main));  // unnamed: not recorded
        SessionManager session;
        ASSERT_TRUE(session.save(sessionFile));
    }
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(bytes(sessionFile)));
    const QDomNodeList records = doc.documentElement().firstChildElement("Files").childNodes();
    ASSERT_EQ(records.size(), 5);
    // One row for each record in document order: wide.c as text, page.htm as HTML and selected,
    // image.bin as binary. The map and the debugger's view carry no editor flag and are therefore
    // opened by type. The unnamed sixth document has no record, hence 5.
    const struct {
        const char* selected;
        const char* text;
        const char* html;
        const char* binary;
    } flags[] = {{"0", "1", "0", "0"}, {"1", "0", "1", "0"}, {"0", "0", "0", "1"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}};
    for (int i = 0; i < 5; ++i) {
        const QDomElement r = records.at(i).toElement();
        EXPECT_EQ(r.tagName(), "SessionOpenFile");
        EXPECT_EQ(r.attribute("selected"), flags[i].selected) << i;
        EXPECT_EQ(r.attribute("useTextEdit"), flags[i].text) << i;
        EXPECT_EQ(r.attribute("useHTMLEdit"), flags[i].html) << i;
        EXPECT_EQ(r.attribute("useBinaryEdit"), flags[i].binary) << i;
    }
    EXPECT_EQ(records.at(0).toElement().attribute("path"), wide);
    // y is the line and x the column, so the caret {120, 9} is stored as y 120 and x 9.
    EXPECT_EQ(records.at(0).toElement().attribute("y"), "120");
    EXPECT_EQ(records.at(0).toElement().attribute("x"), "9");

    FakeMainWindow main;
    SessionManager session;
    ASSERT_TRUE(session.load(sessionFile));
    EXPECT_EQ(opened(main), (QStringList{"openTextFile " + wide, "openHTMLFile " + page, "openBinaryFile " + image,
                                         "openFile " + map, "openFile " + mixed}));
    auto* source = dynamic_cast<SourceEditDouble*>(main.findEditor(Path(wide)));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->caretPosition(), (QCodeBufferPosition{120, 9}));
    EXPECT_EQ(source->topLine(), 100);
    EXPECT_EQ(source->leftColumn(), 6);
    EXPECT_EQ(source->debugPath(), dir.filePath("elsewhere/wide.c"));
    auto* html = dynamic_cast<SourceEditDouble*>(main.findEditor(Path(page)));
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->sessionKind(), SessionEditor::HtmlEditor);
    EXPECT_EQ(html->caretPosition(), (QCodeBufferPosition{40, 2}));
    // Opened by type, the debugger's view keeps the position its editor gives it.
    auto* view = dynamic_cast<SourceEditDouble*>(main.findEditor(Path(mixed)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->caretPosition(), (QCodeBufferPosition{0, 0}));
    EXPECT_NE(dynamic_cast<BinaryEditDouble*>(main.findEditor(Path(image))), nullptr);
    // Activation is the last call, after all the files are open; otherwise an editor opened later
    // could end up in front of the selected one.
    EXPECT_EQ(main.calls.last(), "activateEditor page.htm");
}

TEST_F(SessionFixture, ADeletedFileOrAFolderIsSkippedAndTheLaterSelectedRecordWins)
{
    const QString kept = file("kept.c");
    const QString later = file("later.c");
    QDir(dir.path()).mkdir("folder.c");
    const QString sessionFile = dir.filePath("s.kvs");
    // Leaves out x on purpose: a missing column is read as 0, so the caret comes back at {1, 0}.
    auto record = [](const QString& path, int selected) {
        return QString("<SessionOpenFile path=\"%1\" selected=\"%2\" useTextEdit=\"1\" y=\"1\"/>").arg(path).arg(selected);
    };
    // Only kept.c and later.c can be opened. The others fail in different ways: a file that does
    // not exist, a folder, an empty path and an element with another tag name.
    writeBytes(sessionFile, QString("<!DOCTYPE Kelvane_for_MSP430_Session_File>\n<session><Files>" +
                                    record(kept, 1) + record(dir.filePath("gone.c"), 1) + record(later, 1) +
                                    record(dir.filePath("folder.c"), 0) + record("", 0) +
                                    "<Other path=\"" + kept + "\"/></Files></session>")
                                .toUtf8());
    FakeMainWindow main;
    SessionManager session;
    ASSERT_TRUE(session.load(sessionFile));
    EXPECT_EQ(opened(main), (QStringList{"openTextFile " + kept, "openTextFile " + later}));
    // Three records claim to be selected. The missing file's is skipped with its record, and of
    // the two opened the later one wins.
    EXPECT_EQ(main.calls.last(), "activateEditor later.c");
    EXPECT_EQ(dynamic_cast<CodeEdit*>(main.findEditor(Path(kept)))->caretPosition(), (QCodeBufferPosition{1, 0}));
}

TEST_F(SessionFixture, APathOutsideLatin1RoundTrips)
{
    // The folders must exist first, since opening a QFile for writing does not create them.
    QDir(dir.path()).mkpath(QString::fromUtf8("Проект/源"));
    const QString path = file(QString::fromUtf8("Проект/源/main €.c"));
    const QString sessionFile = dir.filePath("s.kvs");
    {
        FakeMainWindow main;
        ASSERT_NE(openSource(main, path), nullptr);
        SessionManager session;
        ASSERT_TRUE(session.save(sessionFile));
    }
    // The path stands in the file as plain UTF-8 bytes, not as numeric character references.
    EXPECT_TRUE(bytes(sessionFile).contains(path.toUtf8()));
    FakeMainWindow main;
    SessionManager session;
    ASSERT_TRUE(session.load(sessionFile));
    EXPECT_NE(main.findEditor(Path(path)), nullptr);
}

TEST_F(SessionFixture, TheMainWindowTakesOnlyItsOwnNonEmptyProperties)
{
    const QString sessionFile = dir.filePath("s.kvs");
    // Mixes properties of the main window double's own class with ones inherited from QWidget and
    // QObject. Only the first kind may be set from a file, or a session could restyle, disable or
    // rename the window.
    writeBytes(sessionFile,
               "<!DOCTYPE Kelvane_for_MSP430_Session_File><session><FakeMainWindow buildConfiguration=\"Release\" "
               "activeProject=\"\" autoConnectCapabilities=\"12\" styleSheet=\"* { color: red }\" enabled=\"false\" "
               "geometry=\"@Rect(0 0 1 1)\" objectName=\"evil\" windowTitle=\"pwned\"/></session>");
    FakeMainWindow main;
    main.activeProject = "keep";
    SessionManager session;
    ASSERT_TRUE(session.load(sessionFile));
    EXPECT_EQ(main.buildConfiguration, "Release");
    EXPECT_EQ(main.autoConnectCapabilities, 12u);
    // An empty value means nothing was stored and leaves the current one alone.
    EXPECT_EQ(main.activeProject, "keep");
    EXPECT_TRUE(main.styleSheet().isEmpty());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.objectName(), "main-window");
    EXPECT_TRUE(main.windowTitle().isEmpty());
}

TEST_F(SessionFixture, BrokenFilesRestoreNothing)
{
    const QString doc = file("doc.c");
    const QString records = "<SessionOpenFile path=\"" + doc + "\"/>";
    QString many;
    // Makes one element more than the limit, 4 characters each. With the real record in front that
    // is two too many. Cutting 8 characters off with mid(8) removes two elements and lands exactly
    // on the limit. Elements with an unknown name count as well.
    for (int i = 0; i <= kMaxSessionRecords; ++i)
        many += "<x/>";
    QByteArray huge = "<session><Files>" + records.toUtf8() + "</Files><pad>";
    // The padding alone is as large as the limit, so with the tags around it the file exceeds it
    // although its XML is well formed.
    huge += QByteArray(int(kMaxSessionFileBytes), 'x');
    huge += "</pad></session>";
    // A refused file makes load return false before any object is called. A well-formed file with
    // another root element counts as loaded, but the objects get a null element even where a
    // matching tag exists, and no file is opened. None of the texts has a document type, so
    // loading does not depend on one.
    const struct {
        const char* name;
        QByteArray text;
        bool loads;
        bool objectsCalled;
    } cases[] = {
        {"malformed", "<session><Files>" + records.toUtf8() + "</Files>", false, false},
        {"too large", huge, false, false},
        {"too many records", ("<session><Files>" + records + many + "</Files></session>").toUtf8(), false, false},
        {"not a session", ("<solution><Watch1 value=\"v\"/><Files>" + records + "</Files></solution>").toUtf8(), true, true},
        {"the limit of records", ("<session><Files>" + records + many.mid(8) + "</Files></session>").toUtf8(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sessionFile = dir.filePath("s.kvs");
        writeBytes(sessionFile, c.text);
        FakeMainWindow main;
        SessionManager session;
        PaneDouble watch;
        session.registerObject("Watch1", &watch);
        EXPECT_EQ(session.load(sessionFile), c.loads);
        EXPECT_EQ(watch.loads, c.objectsCalled ? 1 : 0);
        // Where the object was called it must have received a null element; where it was not
        // called there is nothing to check.
        EXPECT_TRUE(watch.nullElement || !c.objectsCalled);
        // Only the file exactly at the limit opens its one document. The foreign root returns true
        // as well, so it is excluded by name.
        EXPECT_EQ(main.openEditors().size(), c.loads && QByteArray(c.name) != "not a session" ? 1 : 0);
    }
    FakeMainWindow main;
    SessionManager session;
    EXPECT_FALSE(session.load(dir.filePath("missing.kvs")));
    EXPECT_FALSE(session.load(dir.path()));  // a folder
}

TEST_F(SessionFixture, AnEmptySessionOpensNothingAndAFailedSaveKeepsTheOldFile)
{
    const QString sessionFile = dir.filePath("s.kvs");
    {
        FakeMainWindow main;
        SessionManager session;
        PaneDouble pane("kept");
        session.registerObject("Bookmarks", &pane);
        ASSERT_TRUE(session.save(sessionFile));
        ASSERT_TRUE(session.load(sessionFile));
        // The same manager saves and loads, which shows an object getting its own attribute back
        // even when there are no documents.
        EXPECT_EQ(pane.loaded, "kept");
        EXPECT_TRUE(opened(main).isEmpty());
    }
    const QByteArray before = bytes(sessionFile);
    FakeMainWindow main;
    SessionManager session;
    // Saving does not create missing folders; it reports failure instead.
    EXPECT_FALSE(session.save(dir.filePath("no/such/folder/s.kvs")));
    EXPECT_FALSE(session.save(dir.path()));  // a folder cannot be replaced by the file
    EXPECT_EQ(bytes(sessionFile), before);
}

TEST(SessionManager, RegistryNamesAndReset)
{
    SessionManager session;
    PaneDouble a, b;
    session.registerObject("VSS", &a);
    session.registerObject("CVS", &a);
    session.registerObject("Project", &b);
    // Removal goes by object, not by name, and takes one entry for each call. With the same pane
    // under CVS and VSS, two calls are needed to be rid of it.
    session.unregisterObject(&a);  // the first in name order goes: CVS
    EXPECT_EQ(session.objects().keys(), (QStringList{"Project", "VSS"}));
    session.unregisterObject(&a);
    session.unregisterObject(&a);  // none left: nothing
    EXPECT_EQ(session.objects().keys(), QStringList{"Project"});

    // Only the last suffix is exchanged, so the dot inside my.project survives. A name without a
    // suffix simply gets one.
    EXPECT_EQ(SessionManager::sessionFileName("/work/my.project.kvp"), "/work/my.project.kvs");
    EXPECT_EQ(SessionManager::sessionFileName("/work/plain"), "/work/plain.kvs");

    guitest::SettingsFile settings;
    FakeMainWindow main;
    QTreeWidget breakpoints;
    // The item adds itself to the tree passed to its constructor, and the tree owns and deletes
    // it.
    new QTreeWidgetItem(&breakpoints, QStringList{"main.c:12"});
    session.reset();  // no list set yet: the call frames still go
    EXPECT_EQ(main.calls, QStringList{"clearCallFrames"});
    session.setBreakpointList(&breakpoints);
    // With the list set, reset empties it as well. The tree itself remains the caller's and is
    // only cleared.
    session.reset();
    EXPECT_EQ(breakpoints.topLevelItemCount(), 0);
}

}  // namespace
