// The document manager and the document area on their own, beside a host that records what it is
// asked. The area: the activation order, a new group's pages and place above the Bottom site, the
// tab-group cycle through the dock sites, a workspace that outlives its area. The manager: one
// editor a file and one kind at a time, editors heard before they load, the untitled numbers and
// the last code editor, which editors a close of many leaves and where a refusal stops it, and the
// question before a changed document is reloaded.
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/app/appoption.h"
#include "ide/app/documentarea.h"
#include "ide/app/documenthost.h"
#include "ide/app/documentmanager.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/guitest.h"

namespace {

class RecordingHost : public DocumentHost {
public:
    void focusWindow(QWidget* window) override
    {
        focused << window;
        if (window)
            window->setFocus();
    }
    QWidget* helpBrowser() const override { return nullptr; }
    QList<VarnelTabGroup*> siteGroups() const override { return sites; }
    void workspaceMade() override { ++workspaces; }
    void documentsChanged() override {}
    void windowListChanged() override { ++listChanges; }
    // The file each editor had when the window first heard of it.
    void editorMade(VarnelCodeEdit* editor) override { made << editor->fileName().nativePath(); }
    void editorMade(BinaryEdit* editor) override { made << editor->fileName().nativePath(); }
    void editorShown(Edit* editor) override { shown << editor->fileName().nativePath(); }
    void addRecentFile(const QString& path) override { recent << path; }

    QList<VarnelTabGroup*> sites;
    QList<QPointer<QWidget>> focused;
    int workspaces = 0;
    int listChanges = 0;
    QStringList made;
    QStringList shown;
    QStringList recent;
};

// A window with a side column and the centre column the documents stand in.
class DocumentWindow : public ::testing::Test {
protected:
    DocumentWindow()
    {
        new QHBoxLayout(&window);
        sideColumn = new QSplitter(Qt::Vertical, &window);
        column = new QSplitter(Qt::Vertical, &window);
        window.layout()->addWidget(sideColumn);
        window.layout()->addWidget(column);
    }
    // The area set up in the style's mode above a Bottom site, the window shown and active.
    void setUp(const char* style, DocumentArea& area)
    {
        settings->option(OptionId::generalInterfaceStyle)->setValueText(QString::fromLatin1(style));
        area.setUp(column);
        bottom = new QWidget(column);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    guitest::SettingsFile settings;
    QWidget window;
    Actions commands{&window};
    QSplitter* sideColumn = nullptr;
    QSplitter* column = nullptr;
    QWidget* bottom = nullptr;
};

class DocumentAreaAlone : public DocumentWindow {
protected:
    void start(const char* style)
    {
        area = std::make_unique<DocumentArea>(&window, commands, host);
        setUp(style, *area);
    }
    QWidget* document(const char* name)
    {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }
    // A dock site's group in the side column, with a page when asked.
    VarnelTabGroup* site(QWidget* page)
    {
        auto* group = new VarnelTabGroup(sideColumn, "site");
        if (page)
            group->addTab(page);
        group->show();
        return group;
    }
    QList<QWidget*> columnWidgets() const
    {
        QList<QWidget*> out;
        for (int i = 0; i < column->count(); ++i)
            out << column->widget(i);
        return out;
    }

    // Three documents, each taken in.
    void addThree()
    {
        a = document("a");
        b = document("b");
        c = document("c");
        for (QWidget* w : {a, b, c})
            EXPECT_TRUE(area->add(w)) << w->objectName().toStdString();
    }

    RecordingHost host;
    std::unique_ptr<DocumentArea> area;
    QWidget* a = nullptr;
    QWidget* b = nullptr;
    QWidget* c = nullptr;
};

TEST_F(DocumentAreaAlone, TheOrderIsTheOrderOfActivationAndADestroyedDocumentLeavesIt)
{
    start("Tabbed Windows");
    addThree();
    EXPECT_EQ(area->documents(), (QList<QWidget*>{a, b, c}));
    // Taken in once: the list of windows follows each new one only.
    EXPECT_FALSE(area->add(b));
    EXPECT_FALSE(area->add(nullptr));
    EXPECT_EQ(host.listChanges, 3);
    EXPECT_EQ(host.focused.last(), c);

    area->activate(a);
    EXPECT_EQ(area->documents(), (QList<QWidget*>{b, c, a}));
    EXPECT_EQ(area->mainGroup()->visiblePage(), a);
    EXPECT_EQ(area->activeDocument(false), a);
    delete c;
    EXPECT_EQ(area->documents(), (QList<QWidget*>{b, a}));
}

TEST_F(DocumentAreaAlone, ANewGroupTakesTheCurrentPageOnwardsAndTheBottomSiteStaysLast)
{
    start("Tabbed Windows");
    addThree();
    area->activate(b);
    VarnelTabGroup* main = area->mainGroup();
    const int room = main->height();

    VarnelTabGroup* group = area->newHorizontalTabGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(columnWidgets(), (QList<QWidget*>{main, group, bottom}));
    EXPECT_EQ(main->count(), 1);
    EXPECT_EQ(main->page(0), a);
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->page(0), b);
    EXPECT_EQ(group->page(1), c);
    // Half of the room of the group it came from; the splitter's handle takes a few pixels.
    EXPECT_NEAR(group->height(), room / 2, 8);
    EXPECT_NEAR(main->height(), room / 2, 8);

    // A third one from the new group: still above the Bottom site.
    area->activate(c);
    VarnelTabGroup* third = area->newHorizontalTabGroup();
    EXPECT_EQ(columnWidgets(), (QList<QWidget*>{main, group, third, bottom}));
}

TEST_F(DocumentAreaAlone, TheTabGroupCycleHasTheMainGroupAfterTheLeftColumn)
{
    start("Tabbed Windows");
    a = document("a");
    area->add(a);
    QWidget* left = document("bottom-left");
    QWidget* below = document("bottom");
    // TopLeft, MiddleLeft, BottomLeft, Bottom, TopRight, MiddleRight, BottomRight: two with a page.
    host.sites = {site(nullptr), site(nullptr), site(left), site(below), site(nullptr), site(nullptr), site(nullptr)};
    QCoreApplication::processEvents();

    const struct {
        QWidget* from;
        int step;
        QWidget* to;
    } cases[] = {
        {left, 1, a}, {a, 1, below}, {below, -1, a}, {a, -1, left},
        // Past the end, round to the start: the empty sites are passed over.
        {below, 1, left}, {left, -1, below},
    };
    for (const auto& c : cases) {
        host.focusWindow(c.from);
        ASSERT_EQ(QApplication::focusWidget(), c.from) << c.from->objectName().toStdString();
        host.focused.clear();
        area->stepTabGroup(c.step);
        ASSERT_EQ(host.focused.size(), 1) << c.from->objectName().toStdString() << " " << c.step;
        EXPECT_EQ(host.focused.first(), c.to) << c.from->objectName().toStdString() << " " << c.step;
    }
}

TEST_F(DocumentAreaAlone, AWorkspaceThatOutlivesItsAreaIsLetGo)
{
    start("Multiple Windows");
    EXPECT_EQ(host.workspaces, 1);
    QPointer<QMdiArea> workspace = area->workspace();
    ASSERT_TRUE(workspace);
    EXPECT_EQ(area->mainGroup(), nullptr);
    EXPECT_EQ(area->newHorizontalTabGroup(), nullptr);
    area->add(document("a"));
    EXPECT_EQ(workspace->subWindowList().size(), 1);
    // The area goes first; the workspace's going must not reach it (the sanitizer sees to that).
    area.reset();
    delete workspace.data();
    EXPECT_FALSE(workspace);
}

class DocumentManagerAlone : public DocumentWindow {
protected:
    DocumentManagerAlone()
    {
        auto recording = std::make_unique<RecordingHost>();
        host = recording.get();
        documents = std::make_unique<DocumentManager>(&window, commands, std::move(recording));
        setUp("Tabbed Windows", documents->area());
    }
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    RecordingHost* host = nullptr;
    std::unique_ptr<DocumentManager> documents;
};

TEST_F(DocumentManagerAlone, AFileHasOneEditorAndAnotherKindIsRefused)
{
    const QString text = file("a.txt", "text\n");
    Edit* first = documents->openTextFile(Path(text), true, Edit::Editable, QPixmap());
    ASSERT_NE(dynamic_cast<VarnelCodeEdit*>(first), nullptr);
    // Heard before it loaded anything.
    EXPECT_EQ(host->made, QStringList{QString()});
    EXPECT_EQ(host->recent, QStringList{text});
    EXPECT_EQ(documents->activeEdit(), first);

    // Again: the same editor, brought forward, not listed again.
    EXPECT_EQ(documents->openTextFile(Path(text), true, Edit::Editable, QPixmap()), first);
    EXPECT_EQ(documents->openFile(Path(text), true, Edit::Editable), first);
    EXPECT_EQ(host->recent, QStringList{text});

    // As another kind: refused, and nothing made.
    const struct {
        const char* kind;
        std::function<Edit*()> open;
    } others[] = {
        {"binary", [&] { return documents->openBinaryFile(Path(text), true, Edit::Editable); }},
        {"HTML", [&] { return documents->openHTMLFile(Path(text), true, Edit::Editable, QPixmap()); }},
    };
    for (const auto& other : others) {
        QString asked;
        guitest::whenModal([&asked](QWidget* box) {
            asked = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        EXPECT_EQ(other.open(), nullptr) << other.kind;
        EXPECT_EQ(asked, QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor.")) << other.kind;
        EXPECT_EQ(host->made.size(), 1) << other.kind;
        EXPECT_EQ(documents->openEditors(), QList<Edit*>{first}) << other.kind;
    }
}

TEST_F(DocumentManagerAlone, UntitledNumbersGrowPerKindAndTheLastCodeEditorAnswersBehindOthers)
{
    Edit* text = documents->newUntitledEditor(QStringLiteral("File%1.txt"));
    BinaryEdit* binary = documents->newBinaryFile();
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(host->shown, (QStringList{QStringLiteral("File1.txt"), QStringLiteral("Binary1.bin")}));
    EXPECT_EQ(documents->activeBinaryEdit(), binary);
    EXPECT_EQ(documents->activeCodeEdit(false), nullptr);
    EXPECT_EQ(documents->activeCodeEdit(true), dynamic_cast<CodeEdit*>(text));

    // A closed document's number is not given again; the last code editor goes with it.
    delete dynamic_cast<QWidget*>(text);
    EXPECT_EQ(documents->activeCodeEdit(true), nullptr);
    documents->newUntitledEditor(QStringLiteral("File%1.txt"));
    documents->newBinaryFile();
    EXPECT_EQ(host->shown.mid(2), (QStringList{QStringLiteral("File2.txt"), QStringLiteral("Binary2.bin")}));
}

// Three editors, b changed, a active: which ones a close of many leaves open, and that the first
// refusal stops the run, the editors after it in the list still open.
TEST_F(DocumentManagerAlone, AClosingOfManyKeepsWhatItSaysAndStopsAtARefusal)
{
    using Keep = DocumentManager::Keep;
    const struct {
        const char* name;
        Keep keep;
        QMessageBox::StandardButton answer;  // to b's save question
        bool closed;
        QStringList kept;  // besides those a refusal leaves
        int asked;
    } cases[] = {
        {"all, not saved", Keep::None, QMessageBox::No, true, {}, 1},
        {"all, cancelled", Keep::None, QMessageBox::Cancel, false, {}, 1},
        {"unchanged", Keep::Changed, QMessageBox::Cancel, true, {"b.c"}, 0},
        {"others, not saved", Keep::Active, QMessageBox::No, true, {"a.c"}, 1},
        {"others, cancelled", Keep::Active, QMessageBox::Cancel, false, {"a.c"}, 1},
    };
    auto names = [this] {
        QStringList out;
        for (Edit* e : documents->openEditors())
            out << QFileInfo(e->fileName().nativePath()).fileName();
        return out;
    };
    for (const auto& c : cases) {
        QList<Edit*> editors;
        for (const char* name : {"a.c", "b.c", "c.c"})
            editors << documents->openTextFile(Path(file(name, "int x;\n")), false, Edit::Editable, QPixmap());
        ASSERT_EQ(editors.size(), 3);
        static_cast<CodeEdit*>(dynamic_cast<VarnelCodeEdit*>(editors[1]))->insertAtCaret(QStringLiteral("y"));
        ASSERT_TRUE(editors[1]->isModified());
        documents->focusEdit(editors[0]);
        ASSERT_EQ(documents->activeEdit(), editors[0]);
        const QStringList before = names();
        QStringList expected;
        for (const QString& n : before)
            if (c.kept.contains(n) || (!c.closed && before.indexOf(n) >= before.indexOf(QStringLiteral("b.c"))))
                expected << n;

        int asked = 0;
        setMessageBoxAnswerer([&](QMessageBox& box) {
            ++asked;
            return box.button(c.answer);
        });
        EXPECT_EQ(documents->closeEditors(c.keep), c.closed) << c.name;
        setMessageBoxAnswerer({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(names(), expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;

        // Each case starts from no editors.
        for (Edit* e : documents->openEditors())
            delete dynamic_cast<QWidget*>(e);
    }
}

// Closing every document: the editors first, then the documents that are not editors; a refusal
// leaves those still open.
TEST_F(DocumentManagerAlone, ClosingEveryDocumentTakesTheOthersAfterTheEditors)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::No}) {
        Edit* edit = documents->openTextFile(Path(file("a.c", "int x;\n")), false, Edit::Editable, QPixmap());
        ASSERT_NE(edit, nullptr);
        static_cast<CodeEdit*>(dynamic_cast<VarnelCodeEdit*>(edit))->insertAtCaret(QStringLiteral("y"));
        QPointer<QWidget> page = new QWidget;
        documents->addWindow(page);
        QPointer<QWidget> editor = dynamic_cast<QWidget*>(edit);

        setMessageBoxAnswerer([answer](QMessageBox& box) { return box.button(answer); });
        const bool closed = documents->closeAll();
        setMessageBoxAnswerer({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(closed, answer == QMessageBox::No) << answer;
        EXPECT_EQ(bool(editor), answer == QMessageBox::Cancel) << answer;
        EXPECT_EQ(bool(page), answer == QMessageBox::Cancel) << answer;
        delete editor.data();
        delete page.data();
    }
}

// With the question switched off an unchanged document reloads at once, but one changed here too
// is still asked about: a reload drops those changes.
TEST_F(DocumentManagerAlone, AChangedDocumentIsAskedBeforeAReloadEvenWithTheQuestionOff)
{
    settings->option(OptionId::textEditorConfirmModifiedFileReload)->setValueText(QStringLiteral("No"));
    const QString path = file("changed.c", "int a;\n");
    Edit* edit = documents->openTextFile(Path(path), false, Edit::Editable, QPixmap());
    ASSERT_NE(edit, nullptr);
    auto* code = static_cast<CodeEdit*>(dynamic_cast<VarnelCodeEdit*>(edit));
    code->insertAtCaret(QStringLiteral("x"));
    file("changed.c", "int b;\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(edit->lastModified.addSecs(10), QFileDevice::FileModificationTime);
    }
    QString asked;
    guitest::whenModal([&asked](QWidget* dialog) {
        asked = dialog->windowTitle();
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text().contains(QLatin1String("Yes")))
                b->click();
    });
    documents->reloadChanged();
    EXPECT_EQ(asked, QStringLiteral("File Modified Externally"));
    EXPECT_EQ(code->text(), QStringLiteral("int b;\n"));
    EXPECT_FALSE(edit->isModified());
}

}  // namespace
