/*
 * Checks that QObject properties survive a trip through XML, as single elements, as files and as
 * clipboard text. The tests fill small QObject classes, let the write functions turn their
 * properties into attributes, and give the result to the read functions, which call the factory
 * with an element's tag name and then set properties on the object it returns. Objects made this
 * way belong to the parent passed in, while the result list holds plain pointers to the top-level
 * ones. Other tests feed in wrong input and check that a refusal changes neither the objects nor
 * the file already there.
 */
#include "core/qt/objectxml.h"

#include "core/base/hexception.h"
#include "testsupport/unprivileged.h"
#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

namespace {

// Base class of the test objects, with one property for each kind of value that has to become
// text. Two properties are there to be left out of the XML: one is marked STORED false, the other
// has no way to be written back.
class Target : public QObject {
    Q_OBJECT
public:
    // Probe is 3 although it stands second, so a test can tell the enumerator's number from its
    // position, which would be 1.
    enum Kind { Simulator = 0, Probe = 3 };
    Q_ENUM(Kind)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QStringList paths MEMBER paths)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(uint mask MEMBER mask)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(int transient MEMBER transient STORED false)
    Q_PROPERTY(QString constant READ constantText)
    using QObject::QObject;
    QString constantText() const { return "c"; }

    QString label;
    QStringList paths;
    bool active = false;
    int count = 0;
    uint mask = 0;
    Kind kind = Simulator;
    int transient = 0;
};

// Adds one property below Target, so that writing or reading a Board has to cover more than one
// class of the inheritance chain.
class Board : public Target {
    Q_OBJECT
    Q_PROPERTY(QString board MEMBER board)
public:
    using Target::Target;
    QString board;
};

// Properties only the user's own files may set, named by two classes of one chain.
class Probe : public Board {
    Q_OBJECT
    Q_CLASSINFO("localProperties", "library")
    Q_PROPERTY(QString library MEMBER library)
public:
    using Board::Board;
    // A default that is not empty lets a test tell a property that was never set from one that was
    // set to empty text.
    QString library = "default.so";
};

// Repeats the class info key of its base class. A plain lookup by key finds just the most derived
// entry, so both lists count only if each class of the chain is examined. The list also names a
// property that does not exist and has a space after the comma, and neither may keep "script" from
// being found.
class ScriptedProbe : public Probe {
    Q_OBJECT
    Q_CLASSINFO("localProperties", "unused, script")
    Q_PROPERTY(QString script MEMBER script)
public:
    using Probe::Probe;
    QString script;
};

// Makes the object for a tag name and gives it to the parent, which then owns it. A null result
// tells the reader that the class is unknown, and the reader skips that element.
QObject* factory(const QByteArray& name, QObject* parent)
{
    if (name == "Target")
        return new Target(parent);
    if (name == "Board")
        return new Board(parent);
    if (name == "ScriptedProbe")
        return new ScriptedProbe(parent);
    if (name == "QObject")
        return new QObject(parent);
    return nullptr;
}

// Parses a fragment and returns its root. The returned element is a counted handle, so its
// attributes and children stay usable after the local document is gone. Text that does not parse
// gives a null element.
QDomElement elementOf(const QString& xml)
{
    QDomDocument d;
    d.setContent(xml);
    return d.documentElement();
}

TEST(ObjectXml, ValuesRoundTripAsText)
{
    Target t;
    t.label = "a&b <c>";
    // Empty entries in the middle and at the end are the hard case. Four entries are joined by
    // three newlines, giving "x\n\ny\n", and splitting at each newline gives the four back.
    // Dropping empty parts would leave two.
    t.paths = {"x", "", "y", ""};
    t.active = true;
    t.count = -42;
    // Larger than the greatest int, 2147483647, so a conversion through int would turn it into
    // -294967296.
    t.mask = 4000000000u;
    t.kind = Target::Probe;
    t.transient = 9;
    QDomDocument doc;
    // Starts as a null element; the write call below creates it and names it after the class.
    QDomElement e;
    writeObjectProperties(doc, doc, &t, e, "Target");
    EXPECT_EQ(e.tagName(), "Target");
    EXPECT_EQ(e.attribute("paths"), "x\n\ny\n");
    EXPECT_EQ(e.attribute("active"), "true");
    EXPECT_EQ(e.attribute("kind"), "3");  // the number, not the key name
    EXPECT_EQ(e.attribute("mask"), "4000000000");
    EXPECT_FALSE(e.hasAttribute("transient"));
    EXPECT_FALSE(e.hasAttribute("constant"));
    EXPECT_FALSE(e.hasAttribute("objectName"));  // the stop class keeps base properties out

    Target back;
    // Differs from both the default 0 and the 9 in the source object. It must still be 1 after the
    // read, because the attribute was never written.
    back.transient = 1;
    ASSERT_TRUE(readObjectProperties(e, &back));
    EXPECT_EQ(back.label, t.label);
    EXPECT_EQ(back.paths, t.paths);
    EXPECT_TRUE(back.active);
    EXPECT_EQ(back.count, -42);
    EXPECT_EQ(back.mask, 4000000000u);
    EXPECT_EQ(back.kind, Target::Probe);
    EXPECT_EQ(back.transient, 1);
}

// Odd values do not make a read fail. A bool is true for the exact text "true" alone, a number
// that does not parse becomes 0, and an attribute that is absent leaves its property as it was.
TEST(ObjectXml, LenientReadsAndAbsentAttributes)
{
    Target t;
    t.active = true;
    t.count = 5;
    t.label = "keep";
    ASSERT_TRUE(
        readObjectProperties(elementOf("<Target active=\"True\" count=\"abc\" paths=\"\" objectName=\"n\"/>"), &t));
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.count, 0);
    // An empty attribute is a list of one empty string, not an empty list, because splitting "" at
    // newlines gives one part.
    EXPECT_EQ(t.paths, QStringList{""});
    EXPECT_EQ(t.label, "keep");
    EXPECT_EQ(t.objectName(), "n");
    ASSERT_TRUE(readObjectProperties(elementOf("<Target active=\"1\" label=\"\"/>"), &t));
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.label, "");
    // The tag must match the class of the object. A mismatch returns false before any property is
    // set, so the label stays empty and does not become "x".
    EXPECT_FALSE(readObjectProperties(elementOf("<Board label=\"x\"/>"), &t));
    EXPECT_EQ(t.label, "");
}

TEST(ObjectXml, AStopClassAndIgnoredEmptiesLimitWhatIsRead)
{
    Target t;
    t.label = "keep";
    t.count = 5;
    t.setObjectName("mine");
    // Without the last three arguments, as in the reads above, objectName would be set and an
    // empty label would overwrite the old one. Here reading ends at Target, so QObject's own
    // properties are not reached.
    ASSERT_TRUE(readObjectProperties(elementOf("<Target label=\"\" count=\"7\" objectName=\"n\"/>"), &t,
                                     ObjectSource::OwnFile, "Target", EmptyAttribute::Ignored));
    EXPECT_EQ(t.label, "keep");          // empty: left as it was
    EXPECT_EQ(t.count, 7);               // the class's own property is read
    EXPECT_EQ(t.objectName(), "mine");   // a base class's is not
}

TEST(ObjectXml, TreesFilesAndRefusals)
{
    FileTree files{{"x", ""}};
    // Owns top and, through it, the two children, so all of them are deleted when the test ends.
    QObject owner;
    auto* top = new Board(&owner);
    top->board = "b1";
    top->setObjectName("top");
    auto* child = new Target(top);
    child->count = 7;
    new QObject(top);  // not a Target: left out with its subtree
    // The last argument names the class that objects must have to be written. It does not cut off
    // base properties here, since objectName is read back below.
    ASSERT_TRUE(writeObjectFile(files.path("t.xml"), "Targets_File", {top}, "Target"));
    QFile f(files.path("t.xml"));
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Targets_File>\n<objects>\n <Board ")) << text.toStdString();
    EXPECT_FALSE(text.contains("<?xml"));

    QObject readParent;
    QList<QObject*> made;
    ASSERT_TRUE(readObjectFile(files.path("t.xml"), "Targets_File", factory, &readParent, made));
    ASSERT_EQ(made.size(), 1);
    auto* b = qobject_cast<Board*>(made[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), &readParent);
    EXPECT_EQ(b->board, "b1");
    EXPECT_EQ(b->objectName(), "top");
    // One child of the two comes back, because the plain QObject was not written.
    ASSERT_EQ(b->children().size(), 1);
    EXPECT_EQ(static_cast<Target*>(b->children()[0])->count, 7);

    // A top-level object of the wrong class refuses the whole write; the old file stays.
    QObject plain;
    // The first object is acceptable and the second is not, so the list has to be checked as a
    // whole before the file is touched.
    EXPECT_FALSE(writeObjectFile(files.path("t.xml"), "Targets_File", {top, &plain}, "Target"));
    EXPECT_FALSE(writeObjectFile(files.path("t.xml"), "Targets_File", {nullptr}));
    // So does a write cut short (a file size limit stands in for a full disk).
    EXPECT_EQ(testsupport::runUnderFileSizeLimit(
                  16,
                  [&] {
                      try {
                          writeObjectFile(files.path("t.xml"), "Targets_File", {top}, "Target");
                      } catch (const HException& e) {
                          return e.message == ("Cannot write " + files.path("t.xml")).toStdString();
                      }
                      return false;
                  }),
              0);
    // Read again after all three refused writes. The bytes can be unchanged only if the old file
    // is kept until the new text has been written completely.
    QFile again(files.path("t.xml"));
    again.open(QIODevice::ReadOnly);
    EXPECT_EQ(again.readAll(), text);
}

TEST(ObjectXml, FailuresAreThrownBeforeAnyObjectIsMade)
{
    FileTree files{{"bad.xml", "<objects><Target></objects>"},
                   {"other.xml", "<!DOCTYPE Other><objects><Target/></objects>"}};
    QObject parent;
    // The failing reads below share this list and the parent, so the two checks at the end cover
    // all of them.
    QList<QObject*> made;
    // Runs a call and returns the text of its HException. A call that does not throw gives "no
    // exception", which then fails the comparison and names the cause in the output.
    auto message = [&](auto call) {
        try {
            call();
        } catch (const HException& e) {
            return QString::fromStdString(e.message);
        }
        return QString("no exception");
    };
    EXPECT_EQ(message([&] { readObjectFile(files.path("none.xml"), "T", factory, &parent, made); }),
              "Cannot open " + files.path("none.xml") + " for reading: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    // A FIFO in the file's place is refused at once, never waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(files.path("fifo.xml")).constData(), 0600), 0);
    EXPECT_EQ(message([&] { readObjectFile(files.path("fifo.xml"), "T", factory, &parent, made); }),
              "Cannot open " + files.path("fifo.xml") + " for reading: not a regular file");
    // An empty object list still opens the file, and the missing directory is reported rather than
    // created.
    EXPECT_EQ(message([&] { writeObjectFile(files.path("no/dir/x.xml"), "T", {}); }),
              "Cannot open " + files.path("no/dir/x.xml") + " for writing: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    // The file is the program's own: a link in its place is refused and what it names stays.
    ASSERT_TRUE(QFile::link(files.path("other.xml"), files.path("link.xml")));
    EXPECT_EQ(message([&] { writeObjectFile(files.path("link.xml"), "T", {}); }),
              "Cannot open " + files.path("link.xml") + " for writing: it is a symbolic link");
    QFile named(files.path("other.xml"));
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    EXPECT_EQ(named.readAll(), "<!DOCTYPE Other><objects><Target/></objects>");
    EXPECT_TRUE(QFileInfo(files.path("link.xml")).isSymLink());
    EXPECT_TRUE(message([&] {
                    readObjectFile(files.path("bad.xml"), "T", factory, &parent, made);
                }).contains(QRegularExpression(" line: 1 column: \\d+$")));
    // The same wrong type is reported in two forms: the file reader puts the file name in front,
    // the text reader below gives the bare sentence.
    EXPECT_EQ(message([&] { readObjectFile(files.path("other.xml"), "T", factory, &parent, made); }),
              "Cannot load " + files.path("other.xml") + ".<p>The document is not of type T.");
    EXPECT_EQ(
        message([&] { readObjectXml("<!DOCTYPE Other><objects><Target/></objects>", "T", factory, &parent, made); }),
        "The document is not of type T.");
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(ObjectXml, ClipboardTextAndUnknownClasses)
{
    Target a;
    a.label = "one";
    QString text;
    // The null entry comes after a good object, yet the text stays empty, so nothing is produced
    // for a list that is refused.
    EXPECT_FALSE(writeObjectXml(text, "Object_Drag_Store", {&a, nullptr}));
    EXPECT_TRUE(text.isEmpty());
    ASSERT_TRUE(writeObjectXml(text, "Object_Drag_Store", {&a}));
    QObject parent;
    QList<QObject*> made;
    // The added space checks that white space after the root element does no harm.
    ASSERT_TRUE(readObjectXml(text + " ", "Object_Drag_Store", factory, &parent, made));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(static_cast<Target*>(made[0])->label, "one");
    made.clear();
    // An unknown element is dropped together with its content: the Target inside Unknown is not
    // moved up to the top level. The comment node is passed over too. That leaves the Board and
    // the last Target, which keeps its Board child although an unknown sibling comes first.
    ASSERT_TRUE(
        readObjectXml("<!DOCTYPE D><objects><Unknown><Target/></Unknown><!-- c --><Board board=\"z\"/>"
                      "<Target><Unknown/><Board/></Target></objects>",
                      "D", factory, &parent, made));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(static_cast<Board*>(made[0])->board, "z");
    EXPECT_EQ(made[1]->children().size(), 1);
    // Clearing drops only the pointers. The objects stay with the parent, which deletes them at
    // the end of the test.
    made.clear();
    // The document type fits but the root is not "objects". This counts as a read that found
    // nothing, not as a failure.
    EXPECT_TRUE(readObjectXml("<!DOCTYPE D><other/>", "D", factory, &parent, made));
    EXPECT_TRUE(made.isEmpty());
    QDomDocument doc;
    // With no factory there is nothing to make an object with, so the result is null.
    EXPECT_EQ(readObjectTree(doc, elementOf("<Target/>"), &parent, nullptr), nullptr);
}

// Reads one object tree back in two ways. A file restores all its properties, while text such as a
// drop or a paste leaves those listed under localProperties at the values the constructor gave
// them.
TEST(ObjectXml, OutsideDataNeverSetsLocalProperties)
{
    FileTree files{{"x", ""}};
    ScriptedProbe own;
    own.label = "probe";
    own.board = "b";
    own.library = "/home/user/lib/libprobe.so";
    own.script = "/home/user/peripherals.js";
    auto* inner = new ScriptedProbe(&own);
    inner->script = "/tmp/inner.js";
    EXPECT_TRUE(isLocalProperty(own.metaObject(), "library"));  // named by the base class
    EXPECT_TRUE(isLocalProperty(own.metaObject(), "script"));
    EXPECT_FALSE(isLocalProperty(own.metaObject(), "label"));
    // A leading part of a listed name does not count; the whole name has to match.
    EXPECT_FALSE(isLocalProperty(own.metaObject(), "scrip"));

    // The user's own definitions file keeps them.
    ASSERT_TRUE(writeObjectFile(files.path("own.xml"), "Targets_File", {&own}));
    QObject parent;
    QList<QObject*> made;
    ASSERT_TRUE(readObjectFile(files.path("own.xml"), "Targets_File", factory, &parent, made));
    ASSERT_EQ(made.size(), 1);
    auto* kept = static_cast<ScriptedProbe*>(made[0]);
    EXPECT_EQ(kept->library, own.library);
    EXPECT_EQ(kept->script, own.script);

    // A drop or a paste of the same object keeps everything else and leaves the defaults.
    QString text;
    ASSERT_TRUE(writeObjectXml(text, "Object_Drag_Store", {&own}));
    // The writer does put the path into the text, so the default found below shows that it is the
    // reader that leaves the property out.
    EXPECT_TRUE(text.contains("libprobe.so"));
    made.clear();
    ASSERT_TRUE(readObjectXml(text, "Object_Drag_Store", factory, &parent, made));
    ASSERT_EQ(made.size(), 1);
    auto* pasted = static_cast<ScriptedProbe*>(made[0]);
    EXPECT_EQ(pasted->label, "probe");
    EXPECT_EQ(pasted->board, "b");
    EXPECT_EQ(pasted->library, "default.so");
    EXPECT_EQ(pasted->script, "");
    ASSERT_EQ(pasted->children().size(), 1);
    EXPECT_EQ(static_cast<ScriptedProbe*>(pasted->children()[0])->script, "");  // children too
}

}  // namespace

#include "objectxml_test.moc"
