// The table of commands as built under a plain main window: its counts, its order, its texts, keys
// and pictures as the conventions say, its groups and its setting-bound rows.
#include <QRegularExpression>
#include <QSignalSpy>

#include "core/qt/identity.h"
#include "ide/actions/guiregistry.h"
#include "table_fixture.h"

namespace {

QList<VarnelAction*> rowsOf(const Actions& table)
{
    QList<VarnelAction*> out;
    for (int i = 0; i < kActionCount; ++i)
        out << table.action(static_cast<ActionId>(i));
    return out;
}

using ActionsTable = TableTest;

TEST_F(ActionsTable, CountsByClassIconKeyToggleGroupAndText)
{
    int varnel = 0, deferred = 0, bound = 0, icons = 0, keys = 0, secondKeys = 0, toggles = 0, status = 0, whats = 0;
    QSet<QString> names;
    QSet<QActionGroup*> groups;
    int nameless = 0;
    for (VarnelAction* a : rowsOf(*table)) {
        ASSERT_NE(a, nullptr);
        if (qobject_cast<PropertyAction*>(a))
            ++bound;
        else if (qobject_cast<DeferredVarnelAction*>(a))
            ++deferred;
        else
            ++varnel;
        icons += !a->icon().isNull();
        keys += !a->shortcut().isEmpty();
        secondKeys += !a->globalAccel().isEmpty();
        toggles += a->isCheckable();
        status += !a->statusTip().isEmpty();
        whats += !a->whatsThis().isEmpty();
        if (a->objectName().isEmpty())
            ++nameless;
        else
            names << a->objectName();
        if (a->actionGroup())
            groups << a->actionGroup();
    }
    EXPECT_EQ(varnel + deferred + bound, 415);
    EXPECT_EQ(varnel, 378);
    EXPECT_EQ(deferred, 27);
    EXPECT_EQ(bound, 10);
    EXPECT_EQ(icons, 292);
    EXPECT_EQ(keys, 241);
    EXPECT_EQ(secondKeys, 19);
    EXPECT_EQ(toggles, 37);
    EXPECT_EQ(status, 322);
    EXPECT_EQ(whats, 305);
    EXPECT_EQ(nameless, 1);
    EXPECT_EQ(names.size(), 412);
    QList<int> sizes;
    for (QActionGroup* g : groups) {
        sizes << int(g->actions().size());
        EXPECT_TRUE(g->isExclusive());
        EXPECT_EQ(g->parent(), window.get());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{3, 3, 5}));
    EXPECT_EQ(table->debugModes->actions(),
              (QList<QAction*>{table->DebugSourceMode, table->DebugInterleavedMode, table->DebugAssemblyMode}));
    EXPECT_EQ(table->webBrowserTextSizes->actions(),
              (QList<QAction*>{table->WebBrowserLargestTextSize, table->WebBrowserLargerTextSize,
                               table->WebBrowserMediumTextSize, table->WebBrowserSmallerTextSize,
                               table->WebBrowserSmallestTextSize}));
}

TEST_F(ActionsTable, RowsAreMadeInTheTablesOrderUnderTheWindow)
{
    // The window's own children that are actions come in the order of the rows (group members are
    // children of their group), and the window holds every row for its keys.
    QList<QAction*> children;
    for (QObject* o : window->children())
        if (auto* a = qobject_cast<QAction*>(o))
            children << a;
    QList<QAction*> expected;
    for (VarnelAction* a : rowsOf(*table))
        if (!a->actionGroup())
            expected << a;
    EXPECT_EQ(children, expected);
    EXPECT_EQ(window->actions().size(), 415);
    EXPECT_EQ(table->action(ActionId::FileOpenAsBinary)->objectName(), QStringLiteral("FileOpenAsBinary"));
    EXPECT_EQ(table->action(ActionId::HTMLHeading6)->objectName(), QStringLiteral("HTMLHeading6"));
    // The numbered rows: nine set commands, then nine go-to commands; memory, registers, watch.
    EXPECT_EQ(int(ActionId::BookmarkGoTo1) - int(ActionId::BookmarkSet1), 9);
    EXPECT_EQ(int(ActionId::ShowRegister1Window) - int(ActionId::ShowMemory1Window), 4);
    EXPECT_EQ(int(ActionId::ShowWatch1Window) - int(ActionId::ShowRegister1Window), 4);
    EXPECT_EQ(table->BookmarkSet5->shortcut(), QKeySequence(QStringLiteral("Ctrl+K, 5")));
    EXPECT_EQ(table->BookmarkGoTo9->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q, 9")));
    EXPECT_EQ(table->ShowWatch2Window->shortcut(), QKeySequence(QStringLiteral("Ctrl+T, W, 2")));
    EXPECT_EQ(table->HTMLHeading3->shortcut(), QKeySequence(QStringLiteral("Ctrl+L, 3")));
    // The set and go-to commands of one number share its picture; the numbered windows have their own.
    EXPECT_EQ(table->BookmarkSet4->icon().cacheKey(), table->BookmarkGoTo4->icon().cacheKey());
    EXPECT_NE(table->BookmarkSet4->icon().cacheKey(), table->BookmarkSet5->icon().cacheKey());
    QSet<qint64> windowPictures;
    for (int i = int(ActionId::ShowMemory1Window); i <= int(ActionId::ShowWatch4Window); ++i)
        windowPictures << table->action(static_cast<ActionId>(i))->icon().cacheKey();
    EXPECT_EQ(windowPictures.size(), 12);
}

TEST_F(ActionsTable, EveryKeyTextParsesAndPrintsBackUnchanged)
{
    const QStringList keyTexts = [] {
        QStringList out;
#define KV_ACTION(member, name, cls, toggle, group, menu, tool, key, second, ...) \
    out << QString::fromLatin1(key) << QString::fromLatin1(second);
#define KV_PROPERTY_ACTION(member, name, option, menu, tool, key, ...) out << QString::fromLatin1(key);
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
        out.removeAll(QString());
        return out;
    }();
    EXPECT_EQ(keyTexts.size(), 241 + 19);
    for (const QString& text : keyTexts) {
        const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
        EXPECT_FALSE(keys.isEmpty()) << text.toStdString();
        EXPECT_EQ(keys.toString(QKeySequence::PortableText), text);
    }
    // The multimedia keys go by name.
    EXPECT_EQ(table->ViewRefresh->globalAccel()[0].key(), Qt::Key(0x01000064));
    EXPECT_EQ(table->ShowFavoritesWindow->globalAccel()[0].key(), Qt::Key(0x01000091));
    EXPECT_EQ(table->WebBrowserHome->globalAccel()[0].key(), Qt::Key(0x01000090));
    EXPECT_EQ(table->WebBrowserBack->globalAccel()[0].key(), Qt::Key(0x01000061));
    EXPECT_EQ(table->WebBrowserForward->globalAccel()[0].key(), Qt::Key(0x01000062));
    EXPECT_EQ(table->HelpSearch->globalAccel()[0].key(), Qt::Key(0x01000092));
    EXPECT_EQ(table->AddToFavorites->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(0x01000091)));
    EXPECT_EQ(table->ToolFindInFiles->globalAccel(), QKeySequence(Qt::SHIFT | Qt::Key(0x01000092)));
}

TEST_F(ActionsTable, TextsFollowTheConventions)
{
    const QRegularExpression titled(
        QStringLiteral("^<b>[^ <]+(&nbsp;\\([^ ]+&nbsp;(Menu|Toolbar|Window)\\))?</b><p>.*\\.$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QSet<QString> statusEndingInStop = {QStringLiteral("WindowCollapse"), QStringLiteral("HelpSyncContents"),
                                              QStringLiteral("ProjectAddLinkToSolution")};
    int untitled = 0;
    for (VarnelAction* a : rowsOf(*table)) {
        const QString n = a->objectName();
        SCOPED_TRACE(n.toStdString());
        const bool bound = qobject_cast<PropertyAction*>(a) != nullptr;
        if (!bound && !a->statusTip().isEmpty() && !statusEndingInStop.contains(n)) {
            EXPECT_FALSE(a->statusTip().endsWith(QLatin1Char('.')));
        }
        if (!a->whatsThis().isEmpty()) {
            if (a->whatsThis().startsWith(QLatin1String("<b>"))) {
                EXPECT_TRUE(titled.match(a->whatsThis()).hasMatch()) << a->whatsThis().toStdString();
            } else {
                ++untitled;
                EXPECT_TRUE(a->whatsThis().endsWith(QLatin1Char('.')));
            }
        }
        EXPECT_FALSE(a->text().contains(QLatin1String("%1")));
        EXPECT_EQ(a->toolTip(), bound ? a->toolTip() : a->iconText());
    }
    EXPECT_EQ(untitled, 14);
    // Texts the product names.
    EXPECT_EQ(table->HelpF1Help->text(), QString::fromUtf8(productShortName()) + QStringLiteral(" &Help"));
    EXPECT_EQ(table->HelpAbout->text(), QStringLiteral("&About ") + QString::fromUtf8(productShortName()));
    EXPECT_TRUE(table->HelpAbout->whatsThis().startsWith(
        QStringLiteral("<b>About&nbsp;%1&nbsp;(Help&nbsp;Menu)</b><p>").arg(QString::fromUtf8(productShortName()))));
    EXPECT_EQ(table->ViewSingleWorkspace->statusTip(),
              QStringLiteral("Configures %1 to use a single document interface workspace")
                  .arg(QString::fromUtf8(productName())));
}

TEST_F(ActionsTable, QuotedTextsAreKeptExactly)
{
    struct Quote {
        ActionId row;
        const char* text;  // menu text
        const char* tool;
        const char* status;
        const char* whatsThis;  // null: not checked
    };
    const Quote quotes[] = {
        {ActionId::FileOpenAsBinary, "&Binary Editor...", "Open As Binary", nullptr, nullptr},
        {ActionId::FileSave, "&Save", "Save", nullptr, nullptr},
        {ActionId::FileClose, "&Close", "Close", "Closes the active file or window",
         "<b>Close&nbsp;(File&nbsp;Menu)</b><p>Closes the active file.  If there are unsaved changes you will be "
         "prompted to save these before the file is closed."},
        {ActionId::FileSaveAll, "Save A&ll", "Save All", nullptr,
         "<b>Save&nbsp;All&nbsp;(File&nbsp;Menu)</b><p>Saves all open files including the solution file."},
        {ActionId::ViewExpand, "&Expand", "Expand", "Expands the selected item",
         "<b>Expand</b><p>Expands the selected item."},
        {ActionId::CustomiseWorkspaceLayout, "Customi&ze Workspace Layout...", "Customize Workspace Layout...", "", ""},
        {ActionId::EditCutLines, "Cut Lines\tNum -", "Cut Lines", nullptr, nullptr},
        {ActionId::EditCopyLinesAppend, "Copy Lines Append\tShift+Num +", "Copy Lines Append", nullptr, nullptr},
        {ActionId::EditCut, "Cu&t", "Cut", "Cut the selected text to the clipboard", nullptr},
        {ActionId::BuildCleanSolution, "Clea&n Solution", "Clean",
         "Deletes intermediate and output files for all projects in the solution using the active configuration "
         "(cleans the solution)",
         nullptr},
        {ActionId::BuildBatchRebuildProject, "Batch &Rebuild", "Batch &Rebuild Active Project", nullptr, nullptr},
        {ActionId::ExportBatchBuildSolution, nullptr, nullptr, nullptr,
         "Exports the build commands of the solution using the batch build configurations to the editor."},
        {ActionId::SolutionEditAsText, "Edit Solution As Text", nullptr, "Opens project file with the text editor",
         nullptr},
        {ActionId::DebugSetToZero, "Set To Zero (&0)", "Set To Zero", nullptr, nullptr},
        {ActionId::DebugExecuteActive, nullptr, nullptr,
         "Loads the active project onto the target and runs it without the debugger",
         "<b>Start&nbsp;Without&nbsp;Debugging&nbsp;(Debug&nbsp;Menu)</b><p>Loads the active project onto the target "
         "and runs it without the debugger."},
        {ActionId::ShowRegister3Window, "Registers &3", nullptr, "Activates the Registers window",
         "<b>Registers&nbsp;(View&nbsp;Menu)</b><p>Activates and shows the Registers window."},
        {ActionId::ShowMemory2Window, "Memory &2", nullptr, "", ""},
        {ActionId::WindowCollapse, nullptr, nullptr, "Toggles between collapsed states.", nullptr},
        {ActionId::WindowDockMiddleRight, "Mi&ddle Right", "Dock Middle Right",
         "Dock the window at the middle on the right", ""},
        {ActionId::BookmarkSet7, "Set Bookmark &7", nullptr, "Sets bookmark 7",
         "<b>Set&nbsp;Bookmark&nbsp;7</b><p>Sets bookmark 7."},
        {ActionId::BookmarkGoTo2, "Go To Bookmark &2", nullptr, "Goes to bookmark 2",
         "<b>Go&nbsp;To&nbsp;Bookmark&nbsp;2</b><p>Goes to bookmark 2."},
        {ActionId::HTMLHeading4, "Heading &4", nullptr, "Converts the selected text to a heading",
         "<b>Heading&nbsp;4</b><p>Converts the selected text to a fourth-level heading."},
        {ActionId::ToolCheckSyntax, nullptr, nullptr, "Checks the syntax of the current document",
         "<b>Check&nbsp;Syntax&nbsp;Document</b><p>Checks the syntax of the current document and reports errors."},
        {ActionId::EditGoToDefinition, nullptr, nullptr, "Moves to a definition of the symbol", ""},
    };
    for (const Quote& q : quotes) {
        VarnelAction* a = table->action(q.row);
        SCOPED_TRACE(memberOf(q.row).toStdString());
        if (q.text) {
            EXPECT_EQ(a->text(), QString::fromUtf8(q.text));
        }
        if (q.tool) {
            EXPECT_EQ(a->iconText(), QString::fromUtf8(q.tool));
        }
        if (q.status) {
            EXPECT_EQ(a->statusTip(), QString::fromUtf8(q.status));
        }
        if (q.whatsThis) {
            EXPECT_EQ(a->whatsThis(), QString::fromUtf8(q.whatsThis));
        }
    }
    // The keypad rows carry no key; the three Open As rows no picture.
    for (VarnelAction* a :
         {table->EditCutLines, table->EditCutLinesAppend, table->EditCopyLines, table->EditCopyLinesAppend})
        EXPECT_TRUE(a->shortcut().isEmpty());
    for (VarnelAction* a : {table->FileOpenAsBinary, table->FileOpenAsText, table->FileOpenAsHTML})
        EXPECT_TRUE(a->icon().isNull());
    EXPECT_FALSE(table->FileOpenFile->icon().isNull());
    EXPECT_FALSE(table->EditToggleVisibleWhitespace->isCheckable());
    EXPECT_FALSE(table->DebugToggleMode->actionGroup());
    EXPECT_FALSE(table->CompareSideBySide->isCheckable());
}

TEST_F(ActionsTable, MenuTextArgumentsFillThePlaceMarker)
{
    EXPECT_EQ(table->FileSave->text(), QStringLiteral("&Save"));
    table->FileSave->setMenuTextArgument(QStringLiteral("main.c"));
    EXPECT_EQ(table->FileSave->text(), QStringLiteral("&Save main.c"));
    table->FileSaveAs->setMenuTextArgument(QStringLiteral("main.c"));
    EXPECT_EQ(table->FileSaveAs->text(), QStringLiteral("Save main.c &As..."));
    table->FileSave->setMenuTextArgument(QString());
    EXPECT_EQ(table->FileSave->text(), QStringLiteral("&Save"));
    table->DebugAddToWatch->setMenuTextArgument(QStringLiteral("\"count\""));
    EXPECT_EQ(table->DebugAddToWatch->text(), QStringLiteral("Add \"count\" to &Watch"));
    EXPECT_EQ(table->BuildCleanSolution->text(), QStringLiteral("Clea&n Solution"));
    EXPECT_EQ(table->BuildBuildProject->text(), QStringLiteral("&Build"));
    // The tool text does not take the argument.
    EXPECT_EQ(table->FileSave->iconText(), QStringLiteral("Save"));
}

TEST_F(ActionsTable, GroupsAreExclusive)
{
    table->ViewTabbedWorkspace->setChecked(true);
    table->ViewSingleWorkspace->setChecked(true);
    EXPECT_FALSE(table->ViewTabbedWorkspace->isChecked());
    EXPECT_TRUE(table->ViewSingleWorkspace->actionGroup());
    EXPECT_EQ(table->ViewSingleWorkspace->actionGroup()->parent(), window.get());
    table->DebugSourceMode->trigger();
    table->DebugAssemblyMode->trigger();
    EXPECT_FALSE(table->DebugSourceMode->isChecked());
    EXPECT_FALSE(table->DebugInterleavedMode->isChecked());
    EXPECT_TRUE(table->DebugAssemblyMode->isChecked());
    table->WebBrowserLargestTextSize->trigger();
    table->WebBrowserSmallerTextSize->trigger();
    for (QAction* a : table->webBrowserTextSizes->actions())
        EXPECT_EQ(a->isChecked(), a == table->WebBrowserSmallerTextSize) << a->objectName().toStdString();
    // Toggles outside the groups start off; plain rows are not toggles.
    EXPECT_FALSE(table->ViewFullScreen->isChecked());
    EXPECT_TRUE(table->ViewFullScreen->isCheckable());
    EXPECT_FALSE(table->ViewFullScreen->actionGroup());
}

TEST_F(ActionsTable, SettingBoundRowsFollowTheirOptionsAndWriteThem)
{
    EnvironmentPropertyValue* matchCase = settings->textEditorFindMatchCase();
    EXPECT_FALSE(table->EditFindToggleMatchCase->isChecked());
    EXPECT_TRUE(table->CallStackShowParameterNames->isChecked());  // the option's default is Yes
    matchCase->setValue(true);
    EXPECT_TRUE(table->EditFindToggleMatchCase->isChecked());
    table->EditFindToggleMatchWholeWord->trigger();
    EXPECT_EQ(settings->textEditorFindMatchWholeWord()->valueText(), QStringLiteral("Yes"));
    EXPECT_TRUE(settings.entries().contains(QStringLiteral("Text%20Editor/Find\\Match%20Whole%20Word=Yes")))
        << settings.entries().join(QLatin1Char('\n')).toStdString();
    // Texts from the options' definitions.
    const QString echo = settings->buildShowCommandLines()->definition()->description();
    EXPECT_EQ(table->BuildShowCommandLinesOn->text(), QStringLiteral("Echo Build Command Lines"));
    EXPECT_EQ(table->BuildShowCommandLinesOn->iconText(), QStringLiteral("Echo Build Command Lines"));
    EXPECT_EQ(table->BuildShowCommandLinesOn->toolTip(), echo);
    EXPECT_EQ(table->BuildShowCommandLinesOn->statusTip(), echo);
    EXPECT_EQ(table->BuildShowCommandLinesOn->whatsThis(),
              QStringLiteral("<b>Echo&nbsp;Build&nbsp;Command&nbsp;Lines</b><p>") + echo);
    EXPECT_EQ(table->BuildAutoBuildBeforeDebug->text(), QStringLiteral("Always Build Before Debug"));
    EXPECT_EQ(table->EditFindToggleMatchWholeWord->toolTip(), QStringLiteral("Toggles whole word matching."));
    EXPECT_EQ(table->EditFindToggleMatchWholeWord->iconText(), QStringLiteral("Toggle Match Whole Word"));
    EXPECT_EQ(table->EditFindToggleMatchRegexp->whatsThis(),
              QStringLiteral("<b>Toggle&nbsp;Regexp&nbsp;Matching&nbsp;(Find&nbsp;Menu)</b><p>") +
                  settings->textEditorFindUseRegExp()->definition()->description());
    EXPECT_EQ(table->CallStackShowCallAddress->toolTip(), QStringLiteral("Show Call Address"));
    EXPECT_EQ(table->CallStackShowCallAddress->statusTip(),
              settings->callStackShowCallAddress()->definition()->description());
}

TEST_F(ActionsTable, RegistryAnswersTheSecondOfADoubledNameAndTheLinkTheFirst)
{
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("BuildRebuildSelectionOnly")), table->BuildRebuildSelectionOnly);
    EXPECT_EQ(table->BuildRebuildSelectionOnly->text(), QStringLiteral("Rebuild (selection only)"));
    EXPECT_EQ(table->BuildRebuildSelection->text(), QStringLiteral("Rebuild"));
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("ExportBuildSelectionOnly")), table->ExportBuildSelectionOnly);
    EXPECT_EQ(table->ExportBuildSelection->text(), QStringLiteral("E&xport Build"));
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("FileSave")), table->FileSave);

    QSignalSpy first(table->BuildRebuildSelection, &VarnelAction::activated);
    QSignalSpy second(table->BuildRebuildSelectionOnly, &VarnelAction::activated);
    table->activateActionByName(QStringLiteral("BuildRebuildSelectionOnly"));
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(second.size(), 0);
    EXPECT_EQ(handler.take(), (QStringList{QStringLiteral("build 16")}));
    table->activateActionByName(QStringLiteral("ExportBuildSelectionOnly"));
    EXPECT_EQ(handler.take(), (QStringList{QStringLiteral("build 18")}));
}

TEST_F(ActionsTable, ActivateByNameFiresEnabledActionsOnly)
{
    table->activateActionByName(QStringLiteral("FileOpenFile"));
    EXPECT_EQ(handler.take(), (QStringList{QStringLiteral("activated FileOpenFile")}));
    table->FileOpenFile->setEnabled(false);
    table->activateActionByName(QStringLiteral("FileOpenFile"));
    table->activateActionByName(QStringLiteral("NoSuchCommand"));
    table->activateActionByName(QStringLiteral("fileopenfile"));  // names are case-sensitive
    table->activateActionByName(QString());                       // reaches nothing, not the nameless row
    EXPECT_TRUE(handler.take().isEmpty());
    // A toggle is announced and keeps its state; one connected through toggled() hears nothing.
    QSignalSpy full(table->ViewFullScreen, &VarnelAction::activated);
    table->activateActionByName(QStringLiteral("ViewFullScreen"));
    EXPECT_EQ(full.size(), 1);
    EXPECT_FALSE(table->ViewFullScreen->isChecked());
    table->activateActionByName(QStringLiteral("DebugSourceMode"));
    EXPECT_FALSE(table->DebugSourceMode->isChecked());
    EXPECT_EQ(handler.take(), (QStringList{QStringLiteral("activated DebugSourceMode")}));
    // An action of the window made after the table is found too.
    VarnelAction own(QStringLiteral("Mine"), QStringLiteral("&Mine"), QKeySequence(), window.get(), "WindowOwnCommand");
    QSignalSpy mine(&own, &VarnelAction::activated);
    table->activateActionByName(QStringLiteral("WindowOwnCommand"));
    EXPECT_EQ(mine.size(), 1);
}

TEST_F(ActionsTable, CommandsReachTheHandlerByKind)
{
    table->FileSaveAll->trigger();
    table->ViewFullScreen->trigger();
    table->ViewFullScreen->trigger();
    table->ViewMDIWorkspace->trigger();
    table->BuildBuildSolution->trigger();
    table->ExportBuildSelectionOnly->trigger();
    table->EditFindToggleMatchCase->trigger();  // acts on its option only
    table->SolutionEditAsText->trigger();
    EXPECT_EQ(handler.take(),
              (QStringList{QStringLiteral("activated FileSaveAll"), QStringLiteral("toggled ViewFullScreen on"),
                           QStringLiteral("toggled ViewFullScreen off"), QStringLiteral("activated ViewMDIWorkspace"),
                           QStringLiteral("build 0"), QStringLiteral("build 26"),
                           QStringLiteral("activated SolutionEditAsText")}));
    // The build rows are numbered 0 to 26 in the table's order.
    EXPECT_EQ(buildNumber(ActionId::BuildBuildSolution), 0);
    EXPECT_EQ(buildNumber(ActionId::BuildBuildProject), 7);
    EXPECT_EQ(buildNumber(ActionId::BuildCompile), 14);
    EXPECT_EQ(buildNumber(ActionId::ExportBuildSelectionOnly), kBuildCommandCount - 1);
    EXPECT_EQ(buildNumber(ActionId::BuildCancelBuild), -1);
    // Connections end with the handler's object.
    auto* other = new RecordingHandler;
    connectCommands(*table, *other, other);
    delete other;
    table->FileSaveAll->trigger();
    EXPECT_EQ(handler.take(), (QStringList{QStringLiteral("activated FileSaveAll")}));
}

TEST_F(ActionsTable, TheProcessWidePointerForgetsADeletedTable)
{
    Actions::setInstance(table);
    EXPECT_EQ(Actions::instance(), table);
    window.reset();
    EXPECT_EQ(Actions::instance(), nullptr);
}

}  // namespace
