// The item tree: which items are wanted, the three walks, and the installed-state file.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "installer/installexceptions.h"
#include "installer/installfileitems.h"
#include "installer/installitem.h"
#include "installer/installsystemitems.h"
#include "installer/testsupport/sandbox.h"
#include "testsupport/guitest.h"

namespace {

using installtest::ModeApplication;
using Item = InstallConfigurationItem;
using App = InstallApplication;

// Records what the walks ask of it; fails with a message when told to.
class Probe : public InstallConfigurationItem {
public:
    // An osMask of -1 has every bit set and so fits every system. The fixed true keeps the probe
    // visible in the views.
    Probe(InstallConfigurationItem* parent, const QString& name, QStringList* log, int level = 0, int osMask = -1)
        : InstallConfigurationItem(parent, name, QString(), level, true, osMask), log(log)
    {
    }
    // Empty means success; other text is thrown as the message of the failure.
    QString failInstall, failUninstall;
    // What the check walk is to find on disk. It is independent of the current state until
    // checkItemInstalled copies it there.
    InstalledState found = notInstalled;

protected:
    // The call is logged before it may throw, so a failed item still shows up in the log.
    void installItem() override
    {
        *log << "install " + name();
        if (!failInstall.isEmpty())
            throw InstallException(failInstall);
    }
    void uninstallItem() override
    {
        *log << "uninstall " + name();
        if (!failUninstall.isEmpty())
            throw InstallException(failUninstall);
    }
    // The walk takes no result from this hook: the item has to store its finding through
    // setInstalled itself.
    void checkItemInstalled() override
    {
        *log << "check " + name();
        setInstalled(found);
    }

private:
    // Borrowed, not owned: the list of strings has to outlive the probe.
    QStringList* log;
};

// The probes take the address of log and list in their initialisers, so those two must stay
// declared before them. The levels run from 0 to 3 as a, b, c, d: minimal, typical, full and
// optional.
class Tree : public ::testing::Test {
protected:
    installtest::Sandbox sandbox;
    installtest::Answers answers;
    QStringList log;
    InstallConfigurationList list;
    // list: a (b, c (d)), e
    Probe* a = new Probe(&list, "a", &log);
    Probe* b = new Probe(a, "b", &log, 1);
    Probe* c = new Probe(a, "c", &log, 2);
    Probe* d = new Probe(c, "d", &log, 3);
    Probe* e = new Probe(&list, "e", &log);
    QStringList events;
    // Collects the signals of the list, while log collects the calls that reach the items. A test
    // that looks at events has to call this before the walk.
    void record()
    {
        QObject::connect(&list, &InstallConfigurationList::starting, [this](Item* i) { events << "start " + i->name(); });
        QObject::connect(&list, &InstallConfigurationList::finished, [this](Item* i) { events << "end " + i->name(); });
    }
};

TEST_F(Tree, WhatIsWantedFollowsModeLevelSystemAndParent)
{
    // The bit of the running system. Its complement stands for every other system, so one row must
    // refuse the item and the next must accept it on whichever machine this runs.
    const int system = installsystem::osVersionBit();
    // For levels 0 to 2, Minimal, Typical and Full compare the level with the mode and ignore the
    // flag: Full wants level 2 with the flag off, and Typical refuses it with the flag on. In
    // Custom, Modify and Repair the flag decides. Remove wants nothing but selected optional
    // items. A foreign system or an unwanted parent overrules the rest.
    const struct {
        App::Mode mode;
        int level;
        bool flag;
        int osMask;
        bool parentWanted;
        bool wanted;
    } cases[] = {
        {App::Minimal, 0, true, -1, true, true},    {App::Minimal, 1, true, -1, true, false},
        {App::Typical, 1, true, -1, true, true},    {App::Typical, 2, true, -1, true, false},
        {App::Full, 2, false, -1, true, true},      {App::Full, 3, false, -1, true, false},
        {App::Custom, 2, true, -1, true, true},     {App::Custom, 0, false, -1, true, false},
        {App::Modify, 1, false, -1, true, false},   {App::Repair, 1, true, -1, true, true},
        {App::Remove, 0, true, -1, true, false},    {App::Remove, 3, true, -1, true, true},
        {App::Typical, 0, true, ~system, true, false}, {App::Typical, 0, true, system, true, true},
        {App::Typical, 3, true, -1, false, false},  {App::Full, 0, true, -1, false, false},
    };
    for (const auto& k : cases) {
        InstallConfigurationList root;
        // At the top and optional: wanted exactly when selected, in every mode.
        Item parent(nullptr, "parent", QString(), 3);
        // Turns the parent's own answer on or off through its flag alone, so the item below can be
        // tried under either without changing the mode.
        parent.setInstall(k.parentWanted);
        Item item(&parent, "item", QString(), k.level, true, k.osMask);
        item.setInstall(k.flag);
        ModeApplication app(&root, k.mode);
        EXPECT_EQ(item.willInstall(), k.wanted) << "mode " << k.mode << " level " << k.level << " flag " << k.flag
                                                << " mask " << k.osMask << " parent " << k.parentWanted;
    }
    InstallConfigurationList alone;
    Item orphan(&alone, "x", QString(), 0);
    EXPECT_FALSE(orphan.willInstall()) << "no application: nothing but optional items";
}

TEST_F(Tree, SwitchingAnItemOnSwitchesItsMinimalAndTypicalPartsOn)
{
    // Custom is a mode in which the flags decide, so the effect of switching can also be seen
    // through willInstall.
    ModeApplication app(&list, App::Custom);
    for (Item* i : {(Item*)a, (Item*)b, (Item*)c, (Item*)d})
        i->setInstall(false);
    // The switch passes down to children of level 0 and 1 only. c is level 2 and stays off, and d
    // beneath it is not reached.
    a->setInstall(true);
    EXPECT_TRUE(b->installFlag());   // level 1
    EXPECT_FALSE(c->installFlag());  // level 2
    EXPECT_FALSE(d->installFlag());
    a->setInstall(false);
    EXPECT_TRUE(b->installFlag()) << "switching off leaves the children's own selection";
    // The flag of b is still on, but its parent is no longer wanted. Selection and outcome are
    // separate, so switching a on again brings the earlier choice back.
    EXPECT_FALSE(b->willInstall());
    // With the second argument true the value goes to the whole subtree whatever the level,
    // including the optional d, and the same holds for switching off.
    a->setInstall(true, true);
    EXPECT_TRUE(c->installFlag());
    EXPECT_TRUE(d->installFlag());
    a->setInstall(false, true);
    EXPECT_FALSE(d->installFlag());
}

TEST_F(Tree, EveryItemAnnouncesItsFirstStateThenOnlyChanges)
{
    QStringList changes;
    // list and the probes have different pointer types, so the casts give the braced list a single
    // element type.
    for (Item* i : {(Item*)&list, (Item*)a, (Item*)b, (Item*)c, (Item*)d, (Item*)e})
        QObject::connect(i, &Item::willInstallChanged, [&changes, i](int w) { changes << i->name() + "=" + QString::number(w); });
    ModeApplication app(&list, App::Typical);  // announces the mode
    // The list and its five probes each report once, even those whose answer is that they are not
    // wanted. A view can therefore start from these signals without asking first.
    EXPECT_EQ(changes.size(), 6) << changes.join(' ').toStdString();
    changes.clear();
    app.setMode(App::Full);
    // Going from Typical to Full changes the answer for level 2 only: a, b and e were wanted
    // before, and d does not depend on the mode here.
    EXPECT_EQ(changes, QStringList{"c=1"});  // d is optional and still off
    changes.clear();
    // Setting the same mode again changes no answer, so nothing is sent.
    app.setMode(App::Full);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(Tree, TheInstallWalkGoesInCreationOrderAndSkipsWhatIsThere)
{
    ModeApplication app(&list, App::Full);
    record();
    // A fully installed parent is not installed again, but the walk still goes down to its
    // children. The partial b counts as unfinished and is done once more.
    a->setInstalled(Item::fullyInstalled);
    b->setInstalled(Item::partiallyInstalled);
    EXPECT_TRUE(list.install());
    EXPECT_EQ(log, (QStringList{"install b", "install c", "install e"}));
    EXPECT_EQ(events.first(), "start Install Configuration List");
    // The two signals of b enclose its own work only, so with no children they follow each other
    // directly.
    EXPECT_EQ(events.mid(2, 2), (QStringList{"start b", "end b"}));
    for (Item* i : {(Item*)&list, (Item*)b, (Item*)c, (Item*)e})
        EXPECT_EQ(i->installed(), Item::fullyInstalled) << i->name().toStdString();
    // Full reaches level 2. d is optional and not selected, so it is left alone although its
    // parent c is installed.
    EXPECT_EQ(d->installed(), Item::notInstalled);
    EXPECT_TRUE(list.failedItems().isEmpty());
}

TEST_F(Tree, AFailedItemAsksWhetherToStop)
{
    ModeApplication app(&list, App::Typical);
    record();
    // The message has no full stop at the end; the box adds one and wraps the sentence in a
    // paragraph.
    b->failInstall = "Cannot copy file x";
    answers.answer("b Installation Failed", InstallCheckMessageBox::No);
    // The walk counts as completed although b failed. The caller learns of the failure from
    // failedItems, not from the return value.
    EXPECT_TRUE(list.install());
    ASSERT_EQ(answers.asked, QStringList{"b Installation Failed"});
    EXPECT_TRUE(answers.texts[0].contains("<p>Cannot copy file x.</p>"));
    EXPECT_EQ(answers.defaults[0], InstallCheckMessageBox::Yes);
    EXPECT_EQ(b->installed(), Item::notInstalled) << "No goes on with the state unchanged";
    EXPECT_EQ(e->installed(), Item::fullyInstalled);
    EXPECT_EQ(list.failedItems(), QStringList{"b"});

    // A second tree with its own log tries the answer Yes from a clean state. f comes before g, so
    // g shows whether the walk went on after the failure.
    InstallConfigurationList other;
    QStringList otherLog;
    auto* f = new Probe(&other, "f", &otherLog);
    auto* g = new Probe(&other, "g", &otherLog);
    f->failInstall = "broken";
    ModeApplication second(&other, App::Typical);
    installtest::Answers yes;
    yes.answer("f", InstallCheckMessageBox::Yes);
    bool finishedF = false;
    // The comparison binds before the assignment, so the flag becomes true once f is reported as
    // finished and stays true.
    QObject::connect(&other, &InstallConfigurationList::finished, [&](Item* i) { finishedF |= i == f; });
    EXPECT_THROW(other.install(), InstallUserCancelException);
    // An item at which the user stops the walk gets no finished signal, so a listener must not
    // count on a pair for each start.
    EXPECT_FALSE(finishedF);
    EXPECT_EQ(g->installed(), Item::notInstalled);
    // Closing the box is a No.
    installtest::Answers closed;
    closed.answer("f", 0);
    // The same tree can be run again after the cancelled walk: f is still not installed, fails a
    // second time, and this time g is reached.
    EXPECT_TRUE(other.install());
    EXPECT_EQ(g->installed(), Item::fullyInstalled);
}

TEST_F(Tree, TheUninstallWalkRemovesChildrenFirstAndKeepsWhatIsWanted)
{
    for (Item* i : {(Item*)&list, (Item*)a, (Item*)b, (Item*)c, (Item*)d, (Item*)e})
        i->setInstalled(Item::fullyInstalled);
    // e refuses removal, so it must be missing from the log in all three walks below.
    e->setUninstall(false);
    {
        ModeApplication app(&list, App::Modify);
        // In Modify, removal takes what is installed but no longer wanted. With c off, d beneath
        // it is unwanted too and goes first; a and b are still selected and stay.
        c->setInstall(false);
        EXPECT_TRUE(list.uninstall());
        EXPECT_EQ(log, (QStringList{"uninstall d", "uninstall c"}));
    }
    log.clear();
    {
        ModeApplication app(&list, App::Remove);
        b->failUninstall = "busy";
        answers.answer("b Removal Failed", InstallCheckMessageBox::No);
        EXPECT_TRUE(list.uninstall());
        // c and d are gone already and are not asked again. After the No, b keeps its state, and
        // its parent a is removed all the same.
        EXPECT_EQ(log, (QStringList{"uninstall b", "uninstall a"}));
        EXPECT_EQ(b->installed(), Item::fullyInstalled);
        EXPECT_EQ(e->installed(), Item::fullyInstalled) << "not removable";
        EXPECT_EQ(answers.asked, QStringList{"b Removal Failed"});
    }
    log.clear();
    {
        // A repair takes every installed item away, wanted or not, and says nothing of failures.
        ModeApplication app(&list, App::Repair);
        // Only b is left as a removable installed item. Its flag is set on to show that a repair
        // takes away a wanted item as well.
        b->setInstall(true);
        EXPECT_TRUE(list.uninstall());
        EXPECT_EQ(log, QStringList{"uninstall b"});
        // failUninstall is still set, so b fails here too. The count of one is the question from
        // the removal before.
        EXPECT_EQ(answers.asked.size(), 1);
    }
}

TEST_F(Tree, TheCheckWalkSelectsWhatIsFound)
{
    ModeApplication app(&list, App::Modify);
    // The flags are cleared first, so one that is on after the walk was switched on by the finding
    // itself.
    for (Item* i : {(Item*)a, (Item*)b, (Item*)c, (Item*)d})
        i->setInstall(false);
    c->found = Item::partiallyInstalled;
    record();
    EXPECT_TRUE(list.checkInstalled());
    // The exact reverse of the creation order a, b, c, d, e, which also puts the children before
    // their parent.
    EXPECT_EQ(log, (QStringList{"check e", "check d", "check c", "check b", "check a"}));
    // A partial finding is enough to select the item. The switch is not passed up, so a stays off
    // although a part of it is there.
    EXPECT_TRUE(c->installFlag());
    EXPECT_FALSE(d->installFlag()) << "an optional part stays as it was";
    EXPECT_FALSE(a->installFlag());
    // Each child checked is announced under its parent.
    EXPECT_EQ(events.first(), "start Install Configuration List");
    EXPECT_TRUE(events.contains("start c"));
}

TEST_F(Tree, CountsAndViews)
{
    ModeApplication app(&list, App::Typical);
    EXPECT_EQ(list.itemCount(), 6);
    // Counts the items that are both in the given state and wanted. Typical leaves out c at level
    // 2 and the unselected d.
    EXPECT_EQ(list.countMatching(Item::notInstalled, true), 4);  // list, a, b, e
    // d has level 3 and makes the answer true; the flat list below has nothing but an item of
    // level 0.
    EXPECT_TRUE(list.hasOptionalParts());
    InstallConfigurationList flat;
    Item only(&flat, "only", QString(), 0);
    EXPECT_FALSE(flat.hasOptionalParts());

    // The node returned for an item is handed back as the parent when its children are built. The
    // names written as parent/child therefore show the structure as well as the order.
    struct Builder : InstallConfigurationItemBuilder {
        QStringList built;
        QObject* build(QObject* parent, Item* item) override
        {
            built << (parent ? parent->objectName() + "/" : QString()) + item->name();
            // The nodes belong to owner and are deleted with the builder, whatever the view does
            // with the pointers.
            auto* node = new QObject(&owner);
            node->setObjectName(item->name());
            return node;
        }
        QObject owner;
    } builder;
    // An item marked as not visible takes its whole subtree out of the view: below is visible by
    // itself and still not built. The list at the top gets no node either, so a and e have no
    // parent.
    Item hidden(a, "hidden", QString(), 0, false);
    Item below(&hidden, "below", QString());
    list.buildView(&builder, nullptr, false);
    EXPECT_EQ(builder.built, (QStringList{"a", "a/b", "a/c", "c/d", "e"}));
    QList<Item*> probes;
    list.collectItems("InstallConfigurationList", probes);
    // The search includes the item it starts from, and that is the one list in this tree.
    EXPECT_EQ(probes.size(), 1);
}

// ---- the state file

class StateFile : public ::testing::Test {
protected:
    installtest::Sandbox sandbox;
};

TEST_F(StateFile, TheProductTreeComesBackAsItWasSaved)
{
    KelvaneInstallerConfigurationList saved;
    ModeApplication app(&saved, App::Typical);
    QList<Item*> items;
    saved.collectItems("InstallConfigurationItem", items);
    // Guards the fixed indices below, which would otherwise run past the end of a shorter tree.
    ASSERT_GT(items.size(), 20);
    items[3]->setInstalled(Item::partiallyInstalled);
    items[7]->setInstalled(Item::fullyInstalled);
    QList<Item*> archives;
    saved.collectItems("InstallArchiveConfigurationItem", archives);
    // The names cover what the format could lose: a space, the XML characters that need escaping
    // and a letter outside ASCII.
    static_cast<InstallArchiveConfigurationItem*>(archives[1])->setFiles({"a.h", "sub dir/b & <c>.h", "ü.h"});
    QList<Item*> associations;
    saved.collectItems("InstallFileAssociationConfigurationItem", associations);
    static_cast<InstallFileAssociationConfigurationItem*>(associations[0])->setLastAssociationName("other.desktop;");
    const QString path = sandbox.path("IConf.xml");
    ASSERT_TRUE(saved.saveState(path));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE Install>")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.contains("<configuration>\n <InstallConfigurationList "));
    EXPECT_TRUE(bytes.contains(" name=\"\""));
    // The names are joined by a line break written as &#10;, because an XML reader turns a literal
    // line break in an attribute into a space and the list could no longer be split. The two
    // escaped bytes are the UTF-8 form of ü.
    EXPECT_TRUE(bytes.contains("files=\"a.h&#10;sub dir/b &amp; &lt;c&gt;.h&#10;\xc3\xbc.h\"")) << bytes.toStdString();

    KelvaneInstallerConfigurationList loaded;
    ModeApplication second(&loaded, App::Typical);
    QString error;
    ASSERT_TRUE(loaded.loadState(path, &error)) << error.toStdString();
    // Writing the loaded tree out again and comparing the bytes covers each saved value at once,
    // with no need to read them back one by one.
    EXPECT_EQ(loaded.stateDocument(), bytes);
}

TEST_F(StateFile, AFileOfAnotherShapeLoadsUpToWhereItDiffers)
{
    InstallConfigurationList tree;
    ModeApplication app(&tree, App::Typical);
    Item first(&tree, "first", QString());
    InstallArchiveConfigurationItem second("$(SrcDir)/x", QString(), "$(DestDir)/x", &tree, "second", QString());
    // The list and its first child fit the tree. The second child is of another class than the
    // archive item at that place, so loading stops there.
    const QByteArray document =
        "<!DOCTYPE Install>\n<configuration>\n"
        "<InstallConfigurationList name=\"\" install=\"true\" installed=\"2\">\n"
        "  <!-- comments and text between items are not items -->\n"
        "  <InstallConfigurationItem name=\"\" install=\"true\" installed=\"1\"/>\n"
        "  <InstallFilesConfigurationItem name=\"\" installed=\"2\"/>\n"
        "</InstallConfigurationList></configuration>\n";
    QString error;
    // The result is false, yet nothing is rolled back: the list has taken the value 2, fully
    // installed, and first the value 1, partially installed. A caller must not read false as an
    // untouched tree.
    EXPECT_FALSE(tree.loadStateDocument(document, &error));
    EXPECT_TRUE(error.contains("does not fit")) << error.toStdString();
    EXPECT_EQ(tree.installed(), Item::fullyInstalled);
    EXPECT_EQ(first.installed(), Item::partiallyInstalled);
    EXPECT_EQ(second.installed(), Item::notInstalled);

    // Each document is refused for a reason of its own: tags left open, a wrong document type,
    // none at all, and one child where the tree has two.
    const struct {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"not XML", "<!DOCTYPE Install><configuration><InstallConfigurationList installed=\"2\">"},
        {"another document type", "<!DOCTYPE Other><configuration><InstallConfigurationList installed=\"2\"/></configuration>"},
        {"no type", "<configuration><InstallConfigurationList installed=\"2\"/></configuration>"},
        {"too few items", "<!DOCTYPE Install><configuration><InstallConfigurationList installed=\"1\">"
                          "<InstallConfigurationItem/></InstallConfigurationList></configuration>"},
    };
    for (const auto& r : refused) {
        tree.setInstalled(Item::notInstalled);
        EXPECT_FALSE(tree.loadStateDocument(r.bytes, &error)) << r.what;
        EXPECT_FALSE(error.isEmpty()) << r.what;
    }
    EXPECT_FALSE(tree.loadState(sandbox.path("missing.xml"), &error));
    // A file that cannot be read gets its own message, so it can be told from one with the wrong
    // content.
    EXPECT_TRUE(error.startsWith("Cannot read ")) << error.toStdString();
}

TEST_F(StateFile, LoadedValuesAreCheckedAsTheyArrive)
{
    InstallConfigurationList tree;
    ModeApplication app(&tree, App::Custom);
    // Level 2 and a mode that follows the flags, so the selection read from the file decides
    // whether the feature is wanted.
    Item feature(&tree, "feature", QString(), 2);
    InstallArchiveConfigurationItem archive("$(SrcDir)/x", QString(), "$(DestDir)/x", &feature, "archive", QString());
    // The numbers 7 and -1 are not among the states and leave the items as not installed, without
    // making the load fail. The other attributes of the same elements are still taken.
    const QByteArray document =
        "<!DOCTYPE Install><configuration><InstallConfigurationList installed=\"7\">"
        "<InstallConfigurationItem install=\"true\" installed=\"-1\">"
        "<InstallArchiveConfigurationItem install=\"false\" name=\"n\" "
        "files=\"ok.h&#10;../../victim&#10;/etc/passwd&#10;a/../../b&#10;a//b&#10;sub/ok.h\"/>"
        "</InstallConfigurationItem></InstallConfigurationList></configuration>";
    ASSERT_TRUE(tree.loadStateDocument(document));
    EXPECT_EQ(tree.installed(), Item::notInstalled) << "a number that is no state";
    EXPECT_EQ(feature.installed(), Item::notInstalled);
    EXPECT_TRUE(feature.installFlag());
    // Of the six names two remain. Two climb out: a/../../b goes down one folder and up two. One
    // is absolute, and a//b has an empty part in the middle.
    EXPECT_EQ(archive.files(), (QStringList{"ok.h", "sub/ok.h"}));
    EXPECT_TRUE(archive.filesKnown());
    // The name attribute ends up as the object name and does not touch the item's own title.
    EXPECT_EQ(archive.objectName(), "n");
    // Switching the feature on through the file switched its typical parts on first.
    EXPECT_FALSE(archive.installFlag());
}

}  // namespace
