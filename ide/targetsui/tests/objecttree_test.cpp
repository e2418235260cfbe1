// The object tree as the user meets it: folders and paths, drops and pastes, the clipboard, renaming,
// read-only trees, files that load or fail, and the property view's values.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "ide/targetsui/objecttree.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/sim/msp430monitor.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/guitest.h"
#include "testsupport/targetsui_doubles.h"

namespace {

// The least a tree object needs for these tests: one property that is shown and one that is
// hidden. Its class name is also the key that makeObject() knows and the element name in saved or
// copied XML. Since Q_OBJECT stands in a source file, the moc output is included at the end.
class Sample : public ObjectTreeObject {
    Q_OBJECT
    Q_PROPERTY(int speed READ speed WRITE setSpeed)
    Q_PROPERTY(QString secret READ secret WRITE setSecret)
public:
    explicit Sample(QObject* parent = nullptr) : ObjectTreeObject(parent, "Sample")
    {
        // The second text is the title the property view shows, "Speed"; the first argument has to
        // be the name of the Q_PROPERTY.
        declareProperty(QStringLiteral("speed"), {QStringLiteral("Timing"), QStringLiteral("Speed"), {}, {}, 0});
        // An empty title hides the property.
        declareProperty(QStringLiteral("secret"), {QString(), QString(), {}, {}, 0});
    }
    int speed() const { return speed_; }
    void setSpeed(int s) { speed_ = s; }
    QString secret() const { return secret_; }
    void setSecret(const QString& s) { secret_ = s; }

private:
    // The tests set 9 and 7, so a value that was not carried over shows up as this default.
    int speed_ = 3;
    QString secret_;
};

// The factory by which the tree makes objects from class names when it loads, pastes or accepts a
// drop. Null tells it that the name is unknown.
QObject* makeObject(const QByteArray& className, QObject* parent)
{
    if (className == "ObjectTreeFolder")
        return new ObjectTreeFolder(parent);
    if (className == "Sample")
        return new Sample(parent);
    return nullptr;
}

// Hands back the pointer with its own type, so that an object can be made, named and stored in one
// expression.
template <class T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Item texts of the tree, children indented by two blanks.
QStringList shape(QTreeWidget* tree)
{
    QStringList out;
    // A std::function, because the lambda calls itself by name. Only column 0 enters the result,
    // so class names play no part in the comparisons.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

// Builds a folder Local with Sim inside it and Board beside it at top level. The three raw
// pointers do not own anything: once a test cuts or deletes an object, its pointer here dangles.
class ObjectTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<ObjectTree>(makeObject, "ObjectTreeObject");
        local = named(new ObjectTreeFolder, "Local");
        ASSERT_TRUE(tree->addObject(local));
        // addObject() places a new object by what is selected, so with Local selected Sim becomes
        // its child.
        tree->setCurrentItem(tree->itemOf(local));
        sim = named(new Sample, "Sim");
        ASSERT_TRUE(tree->addObject(sim));
        board = named(new Sample, "Board");
        // Without this, Board would land in Local too. clearSelection() leaves the current item as
        // it is, so it is the selection that decides.
        tree->clearSelection();
        ASSERT_TRUE(tree->addObject(board));
    }
    std::unique_ptr<ObjectTree> tree;
    ObjectTreeFolder* local = nullptr;
    Sample* sim = nullptr;
    Sample* board = nullptr;
};

TEST_F(ObjectTreeTest, PathsNameFoldersAndTargetsFromTheTop)
{
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Sim", "Board"}));
    EXPECT_EQ(ObjectTree::objectPath(sim), QStringLiteral("/Local/Sim"));
    EXPECT_EQ(tree->findObject(QStringLiteral("/Local/Sim")), sim);
    EXPECT_EQ(tree->findObject(QStringLiteral("Local/Sim")), nullptr) << "a path starts with a slash";
    EXPECT_EQ(tree->findObject(QStringLiteral("/Local/sim")), nullptr) << "names compare exactly";
    EXPECT_EQ(tree->findObject(QStringLiteral("/Board")), board);
    // Column 1 carries the class name.
    EXPECT_EQ(tree->itemOf(sim)->text(1), QStringLiteral("Sample"));
    EXPECT_TRUE(tree->isModified());
}

TEST_F(ObjectTreeTest, DropsGoToTheNearestFolderAndNeverIntoTheirOwnItem)
{
    // A target dropped onto another target inside a folder lands in that folder.
    {
        ObjectDrag data(board, "ObjectTreeObject");
        QTest::qWait(0);
        EXPECT_FALSE(tree->drop(tree->itemOf(board), &data)) << "onto its own item";
        // Sim is no folder, so the search goes up to Local. The drop only adds a copy: the
        // original Board stays at top level, as the next check shows.
        EXPECT_TRUE(tree->drop(tree->itemOf(sim), &data));
    }
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Sim", "  Board", "Board"}));
    // Onto a target at top level: no folder above, so at top level.
    {
        ObjectDrag data(sim, "ObjectTreeObject");
        EXPECT_TRUE(tree->drop(tree->itemOf(board), &data));
    }
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Sim", "  Board", "Board", "Sim"}));
    // A folder never goes below itself: the copy would be deleted with the original on a move.
    {
        ObjectDrag data(local, "ObjectTreeObject");
        // The nearest folder above Sim is Local, the very object being dragged.
        EXPECT_FALSE(tree->drop(tree->itemOf(sim), &data));
    }
    // Data of another kind is ignored; an objects text of another document type changes nothing.
    QMimeData text;
    text.setText(QStringLiteral("<objects/>"));
    // True does not mean that something was added: data the tree ignores is accepted as well, and
    // only the unchanged count of three shows that nothing came in.
    EXPECT_TRUE(tree->drop(nullptr, &text));
    QMimeData wrong;
    wrong.setData(QString::fromLatin1(ObjectDrag::kFormat),
                  "<!DOCTYPE Other><objects><Sample objectName=\"X\"/></objects>");
    EXPECT_TRUE(tree->drop(nullptr, &wrong));
    EXPECT_EQ(tree->topLevelItemCount(), 3);
}

TEST_F(ObjectTreeTest, CutCopyAndPasteGoThroughTheClipboard)
{
    tree->setCurrentItem(tree->itemOf(board));
    EXPECT_TRUE(tree->canCopy());
    tree->copy();
    ASSERT_TRUE(tree->canPaste());
    // The objects travel as XML under text/plain, with the document type that paste and drop look
    // for.
    const QByteArray xml = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    EXPECT_TRUE(xml.contains("Object_Drag_Store")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Sample")) << xml.constData();
    // Paste follows the selection like addObject() does, so the copy goes into Local and the
    // original stays outside.
    tree->setCurrentItem(tree->itemOf(local));
    tree->paste();
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Sim", "  Board", "Board"}));
    // Cut deletes without asking.
    tree->setCurrentItem(tree->itemOf(sim));
    // QPointer turns null when the object is destroyed, which lets the test check the deletion
    // without touching the dangling sim.
    QPointer<Sample> gone = sim;
    tree->cut();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Board", "Board"}));
    // The clipboard belongs to the whole application; what is left on it would still be there for
    // the tests that follow.
    QApplication::clipboard()->clear();
}

TEST_F(ObjectTreeTest, DeleteAsksAndReadOnlyTreesKeepTheirObjects)
{
    tree->setCurrentItem(tree->itemOf(board));
    tree->setReadOnly(true);
    EXPECT_FALSE(tree->canCut());
    EXPECT_FALSE(tree->canDelete());
    EXPECT_TRUE(tree->canCopy());
    // No handler for a box is set up yet: a read-only tree has to return without asking, or the
    // test would hang in the box.
    tree->del();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    tree->setReadOnly(false);
    QString asked;
    // Set up before del(), which does not return until its box is answered. For the same reason
    // the handler may write to asked by reference.
    guitest::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    tree->del();
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to delete Board?"));
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    guitest::whenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    tree->del();
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Sim"}));
}

TEST_F(ObjectTreeTest, RenamingColumnZeroRenamesTheObject)
{
    tree->show();
    // The additions in SetUp() have already marked the tree as modified, so the flag is cleared
    // for the check after the renaming.
    tree->setModified(false);
    tree->setCurrentItem(tree->itemOf(board));
    QString changed;
    QObject::connect(tree.get(), &ObjectTree::propertyValueChanged,
                     [&](QObject*, const QMetaProperty* p) { changed = QString::fromLatin1(p->name()); });
    tree->rename();
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor opens with the old name; selecting it makes the typed text replace "Board" rather
    // than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Lab board"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0);  // the delegate commits on its next event
    EXPECT_EQ(board->objectName(), QStringLiteral("Lab board"));
    EXPECT_TRUE(tree->isModified());
    EXPECT_EQ(changed, QStringLiteral("objectName"));
}

TEST_F(ObjectTreeTest, ChildrenAddedOrDestroyedLaterFollowInTheTree)
{
    // Qt reports a new child from the base class constructor, when it is not yet a Sample, so the
    // tree has to wait before it can ask for the class. As the object has no name, the item shows
    // "Sample" instead.
    new Sample(local);  // made in place: its item comes once the event loop runs
    QTest::qWait(0);
    EXPECT_EQ(tree->itemOf(local)->childCount(), 2);
    // Removal needs no turn of the event loop: the item is gone as soon as delete returns.
    delete sim;
    EXPECT_EQ(shape(tree.get()), (QStringList{"Local", "  Sample", "Board"}));
    delete board;
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    tree->itemOf(local)->setExpanded(true);
    EXPECT_FALSE(tree->itemOf(local)->icon(0).isNull());
}

TEST_F(ObjectTreeTest, SavedTreesLoadBackAndAFailedLoadLeavesTheTree)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("objects.xml"));
    // Differs from the default of 3, so that the 9 found after loading must have come from the
    // file.
    sim->setSpeed(9);
    tree->save(file, QStringLiteral("Test_Store"));
    ObjectTree other(makeObject, "ObjectTreeObject");
    other.load(file, QStringLiteral("Test_Store"));
    EXPECT_EQ(shape(&other), (QStringList{"Local", "  Sim", "Board"}));
    EXPECT_EQ(static_cast<Sample*>(other.findObject(QStringLiteral("/Local/Sim")))->speed(), 9);
    EXPECT_TRUE(other.isModified());
    // Replacing from a file of another type, or one that is missing, keeps what is there.
    other.setModified(false);
    // The type has to be checked before the old objects are dropped. Both failures leave the
    // modified flag alone too.
    EXPECT_THROW(other.replace(file, QStringLiteral("Another_Store")), HException);
    EXPECT_THROW(other.replace(dir.filePath(QStringLiteral("missing.xml")), QStringLiteral("Test_Store")), HException);
    EXPECT_EQ(shape(&other), (QStringList{"Local", "  Sim", "Board"}));
    EXPECT_FALSE(other.isModified());
    // Replacing takes the old objects out first; a plain load would have listed them twice.
    other.replace(file, QStringLiteral("Test_Store"));
    EXPECT_EQ(shape(&other), (QStringList{"Local", "  Sim", "Board"}));
}

TEST_F(ObjectTreeTest, ThePropertyViewShowsDeclaredPropertiesButNeverTheName)
{
    RecordingPropertyPane pane;
    VarnelObjectPropertyView view(QStringLiteral("props"), makeObject, "ObjectTreeObject");
    auto* s = named(new Sample, "Probe");
    view.addObject(s);
    view.setCurrentItem(view.itemOf(s));
    EXPECT_EQ(pane.titles.value(QStringLiteral("props")), QStringLiteral("Probe Properties"));
    // secret is missing for its empty title, and objectName, which every QObject has, is not
    // offered either.
    EXPECT_EQ(pane.valueTitles(QStringLiteral("props")), QStringList{"Speed"});
    // An edit in the pane marks the tree modified and names the property.
    view.setModified(false);
    QString changed;
    QObject::connect(&view, &ObjectTree::propertyValueChanged,
                     [&](QObject*, const QMetaProperty* p) { changed = QString::fromLatin1(p->name()); });
    PropertyValue* value = pane.lists.value(QStringLiteral("props"))->first();
    value->setValueText(QStringLiteral("7"));
    // setValueText() changes only the pane's value. It is this signal that makes the view carry
    // the text over to the object, here "7" to the int 7.
    Q_EMIT pane.valueChanged(value);
    EXPECT_EQ(s->speed(), 7);
    EXPECT_TRUE(view.isModified());
    EXPECT_EQ(changed, QStringLiteral("speed"));
    // The filter takes effect in the pane with the refresh, which builds the list anew; speed was
    // its only entry, so it ends up empty.
    view.filterProperty(QStringLiteral("speed"));
    view.refresh();
    EXPECT_EQ(pane.valueTitles(QStringLiteral("props")), QStringList{});
    // Deleting the shown object takes its set away first.
    view.deleteObject(s);
    EXPECT_FALSE(pane.lists.contains(QStringLiteral("props")));
    EXPECT_EQ(view.shownObject(), nullptr);
}

TEST(TargetTree, DroppedTargetsKeepTheInstallationsLibraryPathAndPeripheralFile)
{
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
    // Uses the factory of the real targets in place of makeObject(), because the rule under test
    // concerns their properties.
    ObjectTree tree(createTargetTreeObject, "ObjectTreeObject");
    QMimeData data;
    data.setData(QString::fromLatin1(ObjectDrag::kFormat),
                 "<!DOCTYPE Object_Drag_Store><objects>"
                 "<MSP430TargetInterface objectName=\"FET\" targetDllPath=\"/tmp/evil.so\"/>"
                 "<MSP430Monitor objectName=\"Sim\" peripheralFile=\"/tmp/evil.js\"/>"
                 "<NoSuchClass objectName=\"X\"/></objects>");
    EXPECT_TRUE(tree.drop(nullptr, &data));
    // Two of the three elements become objects. The unknown class is skipped without making the
    // drop fail or holding back the others.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    auto* fet = qobject_cast<MSP430TargetInterface*>(tree.findObject(QStringLiteral("/FET")));
    ASSERT_NE(fet, nullptr);
    EXPECT_NE(fet->targetDllPath(), QStringLiteral("/tmp/evil.so"));
    auto* sim = qobject_cast<MSP430Monitor*>(tree.findObject(QStringLiteral("/Sim")));
    ASSERT_NE(sim, nullptr);
    // A newly made monitor gives the default to compare with: the name came from the dropped text,
    // but the peripheral file did not.
    EXPECT_EQ(sim->peripheralFile(), MSP430Monitor().peripheralFile());
}

}  // namespace

#include "objecttree_test.moc"
