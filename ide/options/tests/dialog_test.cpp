// The environment options dialog: its page tree, pages built when first shown, OK and Cancel, the
// remembered page, every page's settings with the acceptor each type asks for, and the INI file as
// the user leaves it.
#include "ide/options/environmentoptionsdialog.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "core/settings/environment_settings.h"
#include "ide/actions/varnelaction.h"
#include "ide/options/acceptors.h"
#include "ide/options/colorwidgets.h"
#include "ide/options/editorpages.h"
#include "ide/options/optionpages.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/testsupport/pane_options.h"
#include "ide/frame/varneltoolbar.h"
#include "testsupport/guitest.h"

namespace {

QStringList warnings;
void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Options page")))
        warnings << text;
}

class Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        definePaneOptions(settings.get());
        EnvironmentOptionsDialog::setLastPagePath(QString());
        warnings.clear();
        previous = qInstallMessageHandler(recordWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    PropertyValue* option(const char* key) { return settings->findOption(QString::fromUtf8(key)); }
    // The acceptor of the setting on the page shown now.
    template <class T>
    T* acceptorOf(EnvironmentOptionsDialog& d, const char* key)
    {
        QWidget* page = d.pageStack()->currentWidget();
        for (PropertyAcceptorInterface* a : d.acceptors())
            if (a->value && a->value->definition()->key() == QString::fromUtf8(key))
                if (auto* w = dynamic_cast<T*>(a); w && (page->isAncestorOf(w) || static_cast<QWidget*>(w) == page))
                    return w;
        return nullptr;
    }
    // The file's "key=value" lines that differ between two states, by key.
    static QSet<QString> changedKeys(const QStringList& before, const QStringList& after)
    {
        QSet<QString> keys;
        const QSet<QString> b(before.begin(), before.end()), a(after.begin(), after.end());
        for (const QString& line : (a - b) | (b - a))
            keys << line.section(QLatin1Char('='), 0, 0);
        return keys;
    }

    guitest::SettingsFile settings;
    QtMessageHandler previous = nullptr;
};

QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

TEST_F(Dialog, PageTreeInFirstUseOrder)
{
    KelvaneEnvironmentOptionsDialog d;
    EXPECT_EQ(d.objectName(), QStringLiteral("$environment-options-dialog"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Environment Options"));
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.minimumSize(), QSize(600, 430));
    TreeDialogListView* tree = d.pageTree();
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << tree->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"Environment", "Text Editor", "Tools", "Languages", "Debugging", "Source Control"}));
    EXPECT_EQ(childTexts(tree->topLevelItem(1)), (QStringList{"General", "More...", "Even More...", "Code Templates",
                                                              "Color Schemes"}));
    EXPECT_EQ(childTexts(tree->topLevelItem(2)), (QStringList{"Symbol Browser", "Terminal Emulator"}));
    EXPECT_EQ(childTexts(tree->topLevelItem(4)), (QStringList{"General", "Data Display", "Target"}));
    EXPECT_EQ(d.pageStack()->count(), 22);
    // The base colour is a shade darker.
    const QColor base = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(d.palette().color(QPalette::Base), QColor(base.red() * 248 / 256, base.green() * 248 / 256,
                                                        base.blue() * 248 / 256));
    // Nothing is built before it is shown.
    for (int i = 0; i < d.pageStack()->count(); ++i)
        EXPECT_FALSE(dynamic_cast<WidgetInitializer*>(d.pageStack()->widget(i))->initialized);
}

TEST_F(Dialog, BranchesShowTheirFirstPageAndOnlyOneBranchIsOpen)
{
    KelvaneEnvironmentOptionsDialog d;
    d.showLastPage();  // nothing remembered yet: nothing selected
    EXPECT_EQ(d.pageTree()->currentItem(), nullptr);
    d.showPage(QStringLiteral("Debugging"));
    EXPECT_EQ(d.pageTree()->currentPath(), QStringLiteral("Debugging/General"));
    EXPECT_EQ(d.pageStack()->currentWidget()->objectName(), QStringLiteral("#Debugger/More"));
    EXPECT_TRUE(d.pageTree()->topLevelItem(4)->isExpanded());
    d.pageTree()->topLevelItem(0)->setExpanded(true);  // opened by hand
    d.showPage(QStringLiteral("Text Editor/More..."));
    for (int i = 0; i < d.pageTree()->topLevelItemCount(); ++i)
        EXPECT_EQ(d.pageTree()->topLevelItem(i)->isExpanded(), i == 1) << i;
    EXPECT_EQ(TreeDialogListView::path(d.pageTree()->currentItem()), QStringLiteral("Text Editor/More..."));
    EXPECT_TRUE(dynamic_cast<WidgetInitializer*>(d.pageStack()->currentWidget())->initialized);
}

TEST_F(Dialog, CancelKeepsTheFileAsItWasAndTheDialogRemembersThePage)
{
    option("Environment/Large Icons")->setValueText(QStringLiteral("Yes"));  // the file exists
    const QByteArray before = settings.bytes();
    ASSERT_FALSE(before.isEmpty());
    {
        KelvaneEnvironmentOptionsDialog d;
        d.show();
        d.showPage(QStringLiteral("Text Editor/Color Schemes"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto* page = qobject_cast<EditorColorSchemeOptions*>(d.pageStack()->currentWidget());
        ASSERT_NE(page, nullptr);
        // A colour through the popup grid, and bold.
        QTest::mousePress(page->foregroundButton(), Qt::LeftButton);
        ASSERT_TRUE(guitest::waitFor([&] { return page->foregroundButton()->popup()->isVisible(); }));
        StaticColorToolButton* gold = page->foregroundButton()->grid()->swatches()[25];
        QTest::mouseClick(gold, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
        ASSERT_TRUE(guitest::waitFor([&] { return !page->foregroundButton()->popup()->isVisible(); }));
        QTest::mouseClick(page->boldButton(), Qt::LeftButton);
        EXPECT_EQ(page->editedScheme().styles[0].foreground, QColor(255, 204, 0));
        EXPECT_TRUE(page->editedScheme().styles[0].fontStyle & CodeEditColorScheme::Bold);
        d.showPage(QStringLiteral("Environment/Behavior"));
        d.showPage(QStringLiteral("Text Editor/Color Schemes"));
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(settings.bytes(), before);
    KelvaneEnvironmentOptionsDialog again;
    again.showLastPage();
    EXPECT_EQ(again.pageTree()->currentPath(), QStringLiteral("Text Editor/Color Schemes"));
    EXPECT_TRUE(qobject_cast<EditorColorSchemeOptions*>(again.pageStack()->currentWidget()) != nullptr);
}

TEST_F(Dialog, OkWritesTheEditedKeysAndTheRewritesOnly)
{
    option("Environment/Large Icons")->setValueText(QStringLiteral("No"));
    const QStringList before = settings.entries();
    KelvaneEnvironmentOptionsDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.showPage(QStringLiteral("Environment/Appearance"));
    auto* large = acceptorOf<BooleanCheckBoxPropertyAcceptor>(d, "Environment/Large Icons");
    ASSERT_NE(large, nullptr);
    QTest::mouseClick(large, Qt::LeftButton, Qt::NoModifier, QPoint(5, large->height() / 2));
    EXPECT_TRUE(large->isChecked());
    d.showPage(QStringLiteral("Text Editor/General"));
    auto* highlight = acceptorOf<BooleanCheckBoxPropertyAcceptor>(d, "Text Editor/Highlight Lines");
    ASSERT_NE(highlight, nullptr);
    const bool wasOn = highlight->isChecked();
    QTest::mouseClick(highlight, Qt::LeftButton, Qt::NoModifier, QPoint(5, highlight->height() / 2));
    // Written only on OK.
    EXPECT_EQ(settings.entries(), before);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const QStringList after = settings.entries();
    // The two edits, the editor font written in its full form, and the colour scheme, which the page
    // writes on every OK.
    EXPECT_EQ(changedKeys(before, after),
              (QSet<QString>{"Environment/Large%20Icons", "Text%20Editor/Highlight%20Lines", "Text%20Editor/Font",
                             "Text%20Editor/Color%20Scheme"}));
    EXPECT_EQ(option("Environment/Large Icons")->valueText(), QStringLiteral("Yes"));
    EXPECT_EQ(option("Text Editor/Highlight Lines")->boolValue(), !wasOn);
    EXPECT_EQ(option("Text Editor/Color Scheme")->stringListValue(), builtInColorSchemes().first().toStringList());
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(EnvironmentOptionsDialog::lastPagePath(), QStringLiteral("Text Editor/General"));
}

TEST_F(Dialog, OfTwoAcceptorsOfOneSettingTheChangedOneWins)
{
    PropertyValue* hide = option("Text Editor/Hide Cursor When Typing");
    const QString general = QStringLiteral("Text Editor/General"), more = QStringLiteral("Text Editor/More...");
    for (const auto& [changedOn, leftFor] : {std::pair{general, more}, std::pair{more, general}}) {
        hide->setValueText(QStringLiteral("No"));
        KelvaneEnvironmentOptionsDialog d;
        d.showPage(leftFor);
        d.showPage(changedOn);  // both built
        auto* box = acceptorOf<BooleanCheckBoxPropertyAcceptor>(d, "Text Editor/Hide Cursor When Typing");
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        d.showPage(leftFor);  // the unchanged box is now the later one in the dialog
        d.accept();
        EXPECT_EQ(hide->valueText(), QStringLiteral("Yes")) << "changed on " << qPrintable(changedOn);
    }
}

TEST_F(Dialog, ASettingEditedOnAPageThatWasLeftIsStillApplied)
{
    KelvaneEnvironmentOptionsDialog d;
    d.showPage(QStringLiteral("Environment/Printing"));
    auto* left = acceptorOf<IntegerSpinBoxPropertyAcceptor>(d, "Environment/Printing/Left Margin");
    ASSERT_NE(left, nullptr);
    left->setValue(left->QSpinBox::value() + 1);
    const QString want = QString::number(left->QSpinBox::value());
    d.showPage(QStringLiteral("Debugging/Data Display"));
    d.accept();
    EXPECT_EQ(option("Environment/Printing/Left Margin")->valueText(), want);
}

TEST_F(Dialog, TheClearListButtonsActAtOnce)
{
    QObject owner;
    VarnelAction projects(&owner, "ClearRecentProjectsList"), files(&owner, "ClearRecentFilesList");
    QSignalSpy clearedProjects(&projects, &VarnelAction::activated), clearedFiles(&files, &VarnelAction::activated);
    KelvaneEnvironmentOptionsDialog d;
    d.show();
    d.showPage(QStringLiteral("Environment/Appearance"));
    QList<QPushButton*> clear;
    for (QPushButton* b : d.pageStack()->currentWidget()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Clear List"))
            clear << b;
    ASSERT_EQ(clear.size(), 2);
    QTest::mouseClick(clear[0], Qt::LeftButton);
    EXPECT_EQ(clearedProjects.size(), 1);
    EXPECT_EQ(clearedFiles.size(), 0);
    QTest::mouseClick(clear[1], Qt::LeftButton);
    EXPECT_EQ(clearedFiles.size(), 1);
    EXPECT_TRUE(d.isVisible());  // not waiting for OK
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(clearedProjects.size() + clearedFiles.size(), 2);
}

TEST_F(Dialog, AWorkspaceWithoutToolBarsShowsAnEmptyToolbarsBranch)
{
    QWidget output;
    output.setWindowTitle(QStringLiteral("Output"));
    settings->defineDockWindow(&output, 3, true, false, true);
    KelvaneEnvironmentOptionsDialog d;
    d.showPage(QStringLiteral("Environment/Workspaces"));
    auto* page = qobject_cast<EnvironmentWorkspaceOptions*>(d.pageStack()->currentWidget());
    ASSERT_NE(page, nullptr);
    QTreeWidget* list = page->workspaceList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* workspace = list->topLevelItem(i);
        SCOPED_TRACE(workspace->text(0).toStdString());
        EXPECT_EQ(childTexts(workspace), (QStringList{"Docking Windows", "Toolbars"}));
        EXPECT_EQ(childTexts(workspace->child(0)), QStringList{"Output"});
        EXPECT_EQ(workspace->child(1)->childCount(), 0);
    }
}

// Every page's settings in order with the acceptor its type asks for.
TEST_F(Dialog, AllTwentyTwoPagesWithTheirSettingsInOrder)
{
    QWidget output, toolbar;
    output.setWindowTitle(QStringLiteral("Output"));
    QMainWindow host;
    VarnelToolBar build(&host, "build-tool-bar");
    build.setWindowTitle(QStringLiteral("Build"));
    settings->defineDockWindow(&output, 3, true, true, false);
    settings->defineDockWindow(&build, 0, true, false, false);

    const char* const boolBox = "BooleanCheckBoxPropertyAcceptor";
    auto byType = [&](const QString& key) -> QString {
        switch (settings->findOption(key)->definition()->type()) {
        case 0: return QString::fromLatin1(boolBox);
        case 3: return QStringLiteral("IntegerSpinBoxPropertyAcceptor");
        case 4:
        case 5:
        case 9: return QStringLiteral("StringLineEditPropertyAcceptor");
        case 8: return QStringLiteral("StringListEditPropertyAcceptor");
        case 12: return QStringLiteral("StringComboBoxPropertyAcceptor");
        case 15: return QStringLiteral("FontComboPropertyAcceptor");
        default: return QStringLiteral("?");
        }
    };
    auto keys = [](const char* prefix, std::initializer_list<const char*> rest) {
        QStringList out;
        for (const char* r : rest)
            out << QString::fromUtf8(prefix) + QString::fromUtf8(r);
        return out;
    };
    const QString sb = QStringLiteral("Environment/General/Status Bar/");
    struct Expected {
        const char* path;
        QStringList keys;
        QHash<QString, QString> special;  // key -> acceptor class where the type does not decide it
    };
    QList<Expected> pages;
    pages.append({"Environment/Appearance",
                  keys("Environment/", {"Max Window Menu Items", "Max Recent Projects", "Max Recent Files",
                                        "File Name Caption Format", "General/Interface Style", "Large Icons",
                                        "Show Contents While Sizing"}) +
                      keys("Environment/General/Status Bar/",
                           {"Show Target", "Show Insert Mode", "Show Read Only", "Show Caps Lock", "Show Num Lock",
                            "Show Scroll Lock", "Show Time", "Show Build Status", "Show Caret Pos", "Show Size Grip",
                            "Frame Panes"}) +
                      QStringList{"Environment/Status Bar"},
                  {}});
    pages.append({"Environment/Behavior",
                  keys("Environment/", {"General/Tip of the Day/Show at Startup", "Startup Action",
                                        "Permit Multiple Varnel Instances", "Error Display Mode",
                                        "Error Display Timeout", "Underline Web Links", "External Web Browser",
                                        "Show Build Log On Build", "Show Target Log On Load",
                                        "Hide Build Log On Successful Build", "Hide Target Log On Successful Load"}),
                  {}});
    pages.append({"Environment/Projects",
                  keys("Environment/", {"Projects/Solution Directory", "Build/Tool Chain Root Directory",
                                        "Build/Save Project File On Build", "Build/Inhibit Debugger Stop Dialog",
                                        "Build/Show Command Lines", "Build/Show Unparsed Error Output",
                                        "Build/Show Build Information", "Build/Show Dependencies",
                                        "Build/Find Error After Build"}),
                  {{"Environment/Projects/Solution Directory", "PathEditPropertyAcceptor"},
                   {"Environment/Build/Tool Chain Root Directory", "PathEditPropertyAcceptor"}}});
    pages.append({"Environment/Printing",
                  keys("Environment/Printing/", {"Left Margin", "Right Margin", "Top Margin", "Bottom Margin",
                                                 "Orientation"}),
                  {{"Environment/Printing/Orientation", "StringRadioButtonGroupPropertyAcceptor"}}});
    // Sorted by name: Debug, Full Screen, Normal; in each, windows under "Docking Windows", then
    // tool bars under "Toolbars".
    pages.append({"Environment/Workspaces",
                  {"Environment/Workspace/Debug/DockVisibilities/Output",
                   "Environment/Workspace/Debug/DockVisibilities/Build",
                   "Environment/Workspace/Full Screen/DockVisibilities/Output",
                   "Environment/Workspace/Full Screen/DockVisibilities/Build",
                   "Environment/Workspace/Editing/DockVisibilities/Output",
                   "Environment/Workspace/Editing/DockVisibilities/Build"},
                  {}});
    pages.append({"Text Editor/General",
                  keys("Text Editor/", {"VScroll Bar", "HScroll Bar", "Icon Gutter", "Highlight Lines",
                                        "Hide Cursor When Typing", "Drag Drop Editing", "Edit Read Only",
                                        "Auto Expand Templates", "Enable Virtual Space", "Numeric Keypad Enabled",
                                        "Auto Select", "Line Number Mode", "Error Highlight Mode", "Mate Matching Mode",
                                        "Font"}),
                  {}});
    pages.append({"Text Editor/More...",
                  keys("Text Editor/", {"Margins/Enabled", "Margins/Top", "Margins/Bottom", "Margins/Left",
                                        "Margins/Right", "Ibeam cursor", "Hide Cursor When Typing",
                                        "Insert Caret Style", "Overwrite Caret Style", "Find/Keep Find Dialog Open",
                                        "Find/Match Case", "Find/Match Whole Word", "Find/Use RegExp",
                                        "Find/Search Up"}),
                  {}});
    pages.append({"Text Editor/Even More...",
                  {"Text Editor/Undo Mode", "Text Editor/Backup File Depth", "Environment/Clipboard Ring/Save",
                   "Environment/Clipboard Ring/Max Entries"},
                  {}});
    pages.append({"Tools/Symbol Browser",
                  keys("Environment/Symbol Browser/", {"Grouping", "Display Value", "Display Range", "Display Size",
                                                       "Display Section", "Display Data Type"}),
                  {}});
    for (const auto& [path, language] : {std::pair{"Languages/(Default)", "Default"}, {"Languages/C and C++", "C/C++"},
                                         {"Languages/Java", "Java"}, {"Languages/Assembly language", "Assembly Language"}}) {
        const QByteArray prefix = QByteArray("Text Editor/Indent/") + language + "/";
        pages.append({path,
                      keys(prefix.constData(), {"Use Tabs", "Tab Size", "Size", "Indent Mode", "Column Guides",
                                                "Open Brace", "Close Brace", "Context Lines", "Keywords"}),
                      {}});
    }
    pages.append({"Text Editor/Code Templates",
                  {"Text Editor/Code Templates", "Text Editor/Auto Expand Templates"},
                  {{"Text Editor/Code Templates", "EditorCodeTemplateOptions"}}});
    pages.append({"Text Editor/Color Schemes",
                  {"Text Editor/Color Scheme"},
                  {{"Text Editor/Color Scheme", "EditorColorSchemeOptions"}}});
    pages.append({"Debugging/General",
                  {"Environment/Build/Build Before Debug", "Environment/Clear Debug Terminal On Run",
                   "Environment/Debugger/Restart Resets Target", "Environment/Show Debug Terminal",
                   "Environment/Debugger/Set Initial Breakpoint", "Environment/Debugger/Initial Breakpoint",
                   "Environment/Debugger/Disassembly Show Labels", "Environment/Debugger/Disassembly Show Source"},
                  {}});
    pages.append({"Debugging/Data Display",
                  keys("Environment/Debugger/", {"Default Variable Display Mode", "Floating Point Format Display",
                                                 "Maximum Array Elements Displayed", "Array Elements Prompt Size"}) +
                      keys("Environment/Debugger/Extended Tooltip Display Mode/",
                           {"ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal"}) +
                      keys("Environment/Call Stack/", {"Show Parameter Names", "Show Parameter Types",
                                                       "Show Parameter Values", "Show Call Location",
                                                       "Show Call Address"}),
                  {}});
    pages.append({"Source Control/General",
                  keys("Environment/Source Code Control/", {"Enabled", "Provider", "CheckoutOnEdit",
                                                            "CommentOnCheckout", "CommentOnAdd", "CommentOnCheckin"}),
                  {}});
    pages.append({"Source Control/SourceOffSite",
                  keys("Environment/Source Code Control/", {"SOSHome", "SOSServer", "SOSPort"}),
                  {}});
    pages.append({"Source Control/CVS",
                  keys("Environment/Source Code Control/", {"CVSExecutable", "CVSRoot", "CVSEditSupported"}),
                  {}});
    pages.append({"Debugging/Target",
                  keys("Target/", {"Definition File Path", "Auto Connect", "Auto Disconnect", "Confirm Erase All",
                                   "Enable Load Avoidance", "Enable Load Verification", "Enable Processor Check"}),
                  {{"Target/Definition File Path", "PathEditPropertyAcceptor"}}});
    pages.append({"Tools/Terminal Emulator",
                  keys("Terminal Emulator/", {"Communications/Port", "Communications/Baud Rate",
                                              "Communications/Data Bits", "Communications/Stop Bits",
                                              "Communications/Parity", "Local Echo", "Backscroll Buffer Lines"}),
                  {}});
    ASSERT_EQ(pages.size(), 22);

    KelvaneEnvironmentOptionsDialog d;
    d.show();
    QSet<QWidget*> seen;
    for (const Expected& e : pages) {
        d.showPage(QString::fromLatin1(e.path));
        EXPECT_EQ(d.pageTree()->currentPath(), QString::fromLatin1(e.path));
        QWidget* page = d.pageStack()->currentWidget();
        EXPECT_FALSE(seen.contains(page)) << e.path;
        seen << page;
        QStringList gotKeys, gotClasses, wantClasses;
        for (PropertyAcceptorInterface* a : d.acceptors()) {
            auto* w = dynamic_cast<QWidget*>(a);
            auto* item = dynamic_cast<QTreeWidgetItem*>(a);
            const bool onPage = w ? (w == page || page->isAncestorOf(w))
                                  : (item && page->isAncestorOf(item->treeWidget()));
            if (!onPage)
                continue;
            gotKeys << a->value->definition()->key();
            gotClasses << (item ? QStringLiteral("BooleanCheckListItemPropertyAcceptor")
                                : QString::fromLatin1(w->metaObject()->className()));
        }
        for (const QString& key : e.keys) {
            if (e.special.contains(key))
                wantClasses << e.special.value(key);
            else if (QString::fromLatin1(e.path) == QLatin1String("Environment/Workspaces"))
                wantClasses << QStringLiteral("BooleanCheckListItemPropertyAcceptor");
            else
                wantClasses << byType(key);
        }
        EXPECT_EQ(gotKeys, e.keys) << e.path;
        EXPECT_EQ(gotClasses, wantClasses) << e.path;
    }
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    (void)boolBox;
    (void)toolbar;
    (void)sb;
}

}  // namespace
