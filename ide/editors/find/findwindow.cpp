/*
 * Switches one window between four modes, sends the single-document commands to the active editor
 * and runs the multi-file search itself. setMode is the one place that brings buttons, scope and
 * visible commands into line with currentMode and searching; the toggles and the scope box lead
 * back to it. search picks the files or editors of the chosen scope, and searchLines turns each
 * matching line into a log result or a bookmark. Events are handled between files, so Stop Find
 * merely clears searching, and the search has to test after each file whether the window still
 * exists.
 */
#include "ide/editors/find/findwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "buildsystem/diagnostics.h"
#include "core/qt/path.h"
#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/editors/find/core/find_limits.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/findhost.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/options/propertyactions.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

namespace {

constexpr int kBold = 0x100;
constexpr int kFixedPitch = 0x400;

QToolButton* makeModeButton(const QString& text, const char* icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setIcon(QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(icon))));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // The buttons aren't exclusive by themselves; setMode keeps exactly one of them checked.
    b->setCheckable(true);
    return b;
}

// The filter "Source Files|c;h" as the item "Source Files (*.c *.h)".
QString filterItem(const QString& filter)
{
    const int bar = filter.indexOf(u'|');
    const QString name = bar < 0 ? filter : filter.left(bar);
    const QStringList extensions = bar < 0 ? QStringList() : filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts);
    // filePatternText later takes the patterns back out of the parentheses, so both must agree on
    // this form.
    return name + QStringLiteral(" (*.") + extensions.join(QStringLiteral(" *.")) + u')';
}

QPixmap searchIcon() { return QIcon(QStringLiteral(":/actions/search.png")).pixmap(16, 16); }

// Pending events at most every kSearchEventInterval milliseconds of a search.
void processEventsPaced(QElapsedTimer& clock)
{
    // The first call finds an invalid clock and handles events at once; the interval applies from
    // then on.
    if (clock.isValid() && clock.elapsed() < kSearchEventInterval)
        return;
    QApplication::processEvents();
    clock.start();
}

}  // namespace

FindWindow::FindWindow(FindHost* host, QWidget* parent) : QWidget(parent), host(host)
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Find And Replace"));
    EnvironmentSettings* settings = EnvironmentSettings::instance();

    // The four modes.
    modeButtons[FindMode] = makeModeButton(QStringLiteral("Find"), "find", this);
    modeButtons[ReplaceMode] = makeModeButton(QStringLiteral("Replace"), "find-replace", this);
    modeButtons[FindInFilesMode] = makeModeButton(QStringLiteral("Find In Files"), "search-file", this);
    modeButtons[ReplaceInFilesMode] = makeModeButton(QStringLiteral("Replace In Files"), "search", this);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(2);
    for (QToolButton* b : modeButtons)
        modes->addWidget(b);
    modes->addStretch(1);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    // The texts and the scope.
    findText = new FindStringComboBox(this);
    auto* findLabel = new QLabel(QStringLiteral("Find what:"), this);
    findLabel->setBuddy(findText);
    // The replacement label and text share this box so that setMode can show or hide them
    // together.
    replaceBox = new QWidget(this);
    auto* replaceLayout = new QVBoxLayout(replaceBox);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(2);
    replaceText = new ReplaceStringComboBox(replaceBox);
    auto* replaceLabel = new QLabel(QStringLiteral("Replace with:"), replaceBox);
    replaceLabel->setBuddy(replaceText);
    replaceLayout->addWidget(replaceLabel);
    replaceLayout->addWidget(replaceText);
    lookIn = new QComboBox(this);
    // The order must match the scope constants, since currentIndex is compared with them directly.
    lookIn->addItems({QStringLiteral("Current Document"), QStringLiteral("All Open Documents"),
                      QStringLiteral("Current Project"), QStringLiteral("Entire Solution"),
                      QStringLiteral("Single Folder Only"), QStringLiteral("Folder And Sub-folders")});
    auto* lookInLabel = new QLabel(QStringLiteral("Look in:"), this);
    lookInLabel->setBuddy(lookIn);

    folderBox = new QWidget(this);
    auto* folderLayout = new QVBoxLayout(folderBox);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(2);
    folder = new PropertyHistoryComboBox(settings->findInFilesFolderHistory(), folderBox);
    browse = new QToolButton(folderBox);
    browse->setText(QStringLiteral("..."));
    browse->setFixedWidth(18);
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"), folderBox);
    folderLabel->setBuddy(folder);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(2);
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    fileTypes = new QComboBox(folderBox);
    fileTypes->setEditable(true);
    // Without the main window's services the list stays empty, but patterns can still be typed.
    if (MainWindowServices* main = mainWindowServices())
        for (const QString& f : main->fileFilters(-1))
            fileTypes->addItem(filterItem(f));
    auto* typesLabel = new QLabel(QStringLiteral("Look in files matching:"), folderBox);
    typesLabel->setBuddy(fileTypes);
    folderLayout->addWidget(folderLabel);
    folderLayout->addLayout(folderRow);
    folderLayout->addWidget(typesLabel);
    folderLayout->addWidget(fileTypes);

    auto* options = new QGroupBox(QStringLiteral("Find options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setSpacing(2);
    optionsLayout->addWidget(new PropertyCheckBox(settings->textEditorFindMatchCase(), QStringLiteral("Match case"), options));
    optionsLayout->addWidget(new PropertyCheckBox(settings->textEditorFindMatchWholeWord(),
                                                  QStringLiteral("Match whole word only"), options));
    optionsLayout->addWidget(
        new PropertyCheckBox(settings->textEditorFindUseRegExp(), QStringLiteral("Regular expression"), options));

    // The commands.
    const char* const names[] = {"Find Next", "Find All", "Replace", "Replace All", "Bookmark All", "Stop Find"};
    auto* commandRow = new QHBoxLayout;
    commandRow->setSpacing(4);
    commandRow->addStretch(1);
    // The order of the names must match the button constants. The first five are also the columns
    // of the table in setMode; Stop Find comes last and is handled apart.
    for (int i = 0; i < 6; ++i) {
        commands[i] = new QPushButton(QLatin1String(names[i]), this);
        commands[i]->setAutoDefault(false);
        commandRow->addWidget(commands[i]);
    }

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->setSpacing(4);
    all->addLayout(modes);
    all->addWidget(line);
    all->addWidget(findLabel);
    all->addWidget(findText);
    all->addWidget(replaceBox);
    all->addWidget(lookInLabel);
    all->addWidget(lookIn);
    all->addWidget(folderBox);
    all->addWidget(options);
    all->addLayout(commandRow);
    all->addStretch(1);
    setFocusProxy(findText);
    setTabOrder(findText, lookIn);

    connect(modeButtons[FindMode], &QToolButton::toggled, this, &FindWindow::findToggled);
    connect(modeButtons[ReplaceMode], &QToolButton::toggled, this, &FindWindow::replaceToggled);
    connect(modeButtons[FindInFilesMode], &QToolButton::toggled, this, &FindWindow::findInFilesToggled);
    connect(modeButtons[ReplaceInFilesMode], &QToolButton::toggled, this, &FindWindow::replaceInFilesToggled);
    // activated is emitted for the user's choices only, so the setCurrentIndex calls in setMode
    // don't come back through lookInChanged and overwrite the remembered scope.
    connect(lookIn, &QComboBox::activated, this, &FindWindow::lookInChanged);
    connect(commands[FindNextButton], &QPushButton::clicked, this, &FindWindow::findNext);
    connect(commands[FindAllButton], &QPushButton::clicked, this, &FindWindow::findAll);
    connect(commands[ReplaceButton], &QPushButton::clicked, this, &FindWindow::replace);
    connect(commands[ReplaceAllButton], &QPushButton::clicked, this, &FindWindow::replaceAll);
    connect(commands[BookmarkAllButton], &QPushButton::clicked, this, &FindWindow::bookmarkAll);
    connect(commands[StopFindButton], &QPushButton::clicked, this, &FindWindow::stopFind);
    connect(browse, &QToolButton::clicked, this, &FindWindow::browseFolder);
    connect(findText, &FindComboBox::textChanged, this, &FindWindow::findStringChanged);

    // Done after the connections; checking the first button already runs findToggled and so a
    // nested setMode, which finds the mode set and changes nothing more.
    setMode(FindMode);
    // Gives the buttons their first enabled state, as no change signal has been received for the
    // text already there.
    findStringChanged(findText->currentText());
}

// ---- modes

void FindWindow::setMode(int mode)
{
    // A negative mode keeps the current one and only refreshes the window. The new mode must be
    // stored before the buttons are touched, because setChecked emits toggled and re-enters this
    // method. From Find to Replace, unchecking Find calls setMode(-1), which already sees Replace
    // and settles. A click on the checked Find button unchecks it, and setMode(-1) checks it
    // again, so a mode can't be switched off.
    if (mode >= 0)
        currentMode = mode;
    // 1. A button set to the state it has emits nothing.
    for (int m = 0; m < 4; ++m)
        modeButtons[m]->setChecked(m == currentMode);
    // 2.
    replaceBox->setVisible(currentMode == ReplaceMode || currentMode == ReplaceInFilesMode);
    // 3.
    if (currentMode == FindMode || currentMode == ReplaceMode) {
        // rememberedScope isn't changed here, so the file modes can bring the earlier scope back.
        lookIn->setCurrentIndex(CurrentDocument);
        folderBox->hide();
    } else {
        // After a search in "Entire Solution" and a change to Find, the box reads "Current
        // Document"; going to Find In Files restores "Entire Solution". A scope that already
        // covers several files is left alone.
        if (lookIn->currentIndex() == CurrentDocument)
            lookIn->setCurrentIndex(rememberedScope);
        folderBox->setVisible(lookIn->currentIndex() == SingleFolder || lookIn->currentIndex() == FolderAndSubfolders);
    }
    // 4.
    static const bool shown[4][5] = {
        // Find Next, Find All, Replace, Replace All, Bookmark All
        {true, false, false, false, true},
        {true, false, true, true, false},
        {false, true, false, false, true},
        {false, false, false, true, false},
    };
    // During a search all five commands are hidden and Stop Find takes their place. Otherwise the
    // row of the mode decides: row 2, Find In Files, shows Find All and Bookmark All.
    for (int c = 0; c < 5; ++c)
        commands[c]->setVisible(!searching && shown[currentMode][c]);
    commands[StopFindButton]->setVisible(searching);
}

// A button that goes off must not choose a mode: it passes -1, and the button that went on names
// the new one.
void FindWindow::findToggled(bool on) { setMode(on ? FindMode : -1); }
void FindWindow::replaceToggled(bool on) { setMode(on ? ReplaceMode : -1); }
void FindWindow::findInFilesToggled(bool on) { setMode(on ? FindInFilesMode : -1); }
void FindWindow::replaceInFilesToggled(bool on) { setMode(on ? ReplaceInFilesMode : -1); }

void FindWindow::lookInChanged()
{
    // The scope and the mode depend on each other: the current document belongs to Find and
    // Replace, the other scopes to their file versions. Picking one therefore moves the mode to
    // its counterpart, Replace In Files to Replace for example.
    if (lookIn->currentIndex() == CurrentDocument) {
        if (currentMode == FindInFilesMode)
            setMode(FindMode);
        else if (currentMode == ReplaceInFilesMode)
            setMode(ReplaceMode);
        return;
    }
    // Reached only for scopes other than the current document, so setMode doesn't restore that one
    // into a file mode.
    rememberedScope = lookIn->currentIndex();
    if (currentMode == FindMode)
        setMode(FindInFilesMode);
    else if (currentMode == ReplaceMode)
        setMode(ReplaceInFilesMode);
    else
        setMode(-1);
}

void FindWindow::findStringChanged(const QString& text)
{
    // An empty text has nothing to look for.
    for (int c : {FindNextButton, FindAllButton, BookmarkAllButton})
        commands[c]->setEnabled(!text.isEmpty());
}

// ---- commands in the editor

void FindWindow::commitTexts()
{
    findText->commit();
    replaceText->commit();
    folder->commit();
}

// Calls an editor slot by its name. The name is looked up at run time, so a renamed slot isn't
// noticed by the compiler.
void FindWindow::runInEditor(const char* slot)
{
    // The call below passes no texts, so they are put into the histories before the editor runs.
    // This happens even if no editor is active.
    commitTexts();
    MainWindowServices* main = mainWindowServices();
    CodeEdit* editor = main ? main->activeCodeEdit(true) : nullptr;
    if (!editor)
        return;
    main->activateEditor(editor);
    // A direct connection runs the slot before this returns, inside the guarded call of the
    // button's handler.
    QMetaObject::invokeMethod(editor, slot, Qt::DirectConnection);
}

void FindWindow::findNext()
{
    guarded("FindWindow::findNext", [this] { runInEditor("findNext"); });
}

void FindWindow::replace()
{
    guarded("FindWindow::replace", [this] { runInEditor("replaceNext"); });
}

void FindWindow::replaceAll()
{
    guarded("FindWindow::replaceAll", [this] { runInEditor("replaceAll"); });
}

// Runs while search handles events. The file just read is already complete; the next call of
// searchOne sees the flag and ends the search, and the results so far are kept.
void FindWindow::stopFind() { searching = false; }

void FindWindow::browseFolder()
{
    guarded("FindWindow::browseFolder", [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Choose Directory"), folder->currentText(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // A cancelled dialog returns an empty string and leaves the folder as it was.
        if (!chosen.isEmpty())
            folder->setEditText(QDir::fromNativeSeparators(chosen));
    });
}

// ---- the search in many files

void FindWindow::findAll()
{
    guarded("FindWindow::findAll", [this] { search(false); });
}

void FindWindow::bookmarkAll()
{
    guarded("FindWindow::bookmarkAll", [this] { search(true); });
}

// With no option set, the text foo and the whole solution this gives "Find all 'foo', Entire
// Solution, 'Source Files (*.c *.h)'". Each option that is on adds its name after the text.
QString FindWindow::title() const
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    QString t = QStringLiteral("Find all '%1'").arg(findText->currentText());
    for (EnvironmentPropertyValue* o :
         {s->textEditorFindMatchCase(), s->textEditorFindMatchWholeWord(), s->textEditorFindUseRegExp()})
        if (o->boolValue())
            t += QStringLiteral(", ") + o->definition()->name();
    return t + QStringLiteral(", ") + lookIn->currentText() + QStringLiteral(", '") + fileTypes->currentText() +
           u'\'';
}

QString FindWindow::filePatternText() const
{
    // The first .* is greedy, so the last parenthesized part counts: "Source Files (*.c *.h)"
    // gives "*.c *.h". Text without parentheses, such as "*.txt", is used as typed.
    static const QRegularExpression inParentheses(QStringLiteral("\\A.*\\((.*)\\).*\\z"));
    const QString text = fileTypes->currentText();
    const QRegularExpressionMatch m = inParentheses.match(text);
    return m.hasMatch() ? m.captured(1) : text;
}

void FindWindow::search(bool bookmark)
{
    // Events handled during a search could start a second one, which would replace the results and
    // the flags of the first.
    if (searching)
        return;
    // 1. 2. 3. 4.
    commitTexts();
    // The expression, caption, patterns and scope are fixed before any events are handled, so
    // edits made in the window during the search don't change it.
    const LineSearch expression(FindOptions::fromSettings(findText->currentText()));
    const QString caption = title();
    const FilePatterns patterns(filePatternText());
    const int scope = lookIn->currentIndex();
    // 5.
    if ((scope == CurrentProject || scope == EntireSolution) && !(host && host->solution()))
        return;
    MainWindowServices* main = mainWindowServices();
    // 6.
    bookmarking = bookmark;
    // Both stay null when bookmarking, which is how searchLines knows to leave the log alone.
    results = nullptr;
    resultsWidget = nullptr;
    if (!bookmarking && host) {
        // Every Find All gets a log of its own. Its caption is the pane's title too, so
        // showOutputPane must receive the same string that the pane was added with.
        const FindHost::ResultsLog log = host->makeResultsLog(main ? main->mainWindow() : this);
        results = log.log;
        resultsWidget = log.widget;
        if (main && log.widget)
            main->addOutputLogWithStatus(log.widget, caption);
        if (results)
            results->beginGroup(caption, kBold);
        host->showOutputPane(caption);
    }
    // 7.
    searching = true;
    // Refreshes the window so that Stop Find replaces the other commands.
    setMode(-1);
    const QPointer<FindWindow> self(this);
    QElapsedTimer clock;
    // Searches one file or editor and tells whether to go on. False means that the search was
    // stopped, that its log is gone or that the window was deleted, so callers must end their loop
    // without using members.
    auto searchOne = [&](const QString& path, CodeEdit* editor) {
        if (!searching || (!bookmarking && !resultsWidget))
            return false;
        // With an editor its buffer is read directly; with null, searchFile first looks whether
        // the path is open.
        if (editor) {
            BufferLines lines(editor->document());
            searchLines(path, lines, expression);
        } else {
            searchFile(path, expression);
        }
        processEventsPaced(clock);
        return !self.isNull();
    };
    bool alive = true;
    switch (scope) {
    case CurrentDocument:
        if (CodeEdit* e = main ? main->activeCodeEdit(true) : nullptr)
            alive = searchOne(e->fileName().nativePath(), e);
        break;
    case AllOpenDocuments:
        if (main)
            for (Edit* edit : main->openEditors())
                if (auto* e = qobject_cast<CodeEdit*>(dynamic_cast<QWidget*>(edit)); e && alive)
                    alive = searchOne(e->fileName().nativePath(), e);
        break;
    case CurrentProject:
    case EntireSolution:
        // The host can't be null here, because step 5 has returned in that case. Without an active
        // project there are no files, and the search ends normally.
        if (ProjectElement* top = scope == EntireSolution ? host->solution() : host->activeProject())
            for (ProjectElement* file : ProjectSystem::fileElements(top))
                if (!(alive = searchOne(file->path().nativePath(), nullptr)))
                    break;
        break;
    default: {
        // Only the folder scopes use the file patterns; the others take their editors or project
        // files as they are.
        FolderWalk walk(folder->currentText(), patterns, scope == FolderAndSubfolders);
        QString path;
        while (alive && walk.next(path))
            alive = searchOne(path, nullptr);
        break;
    }
    }
    // Tests the window and not alive, which is false after a mere stop too; then the buttons and
    // the log must still be put in order.
    if (self.isNull())
        return;
    // 8.
    searching = false;
    setMode(-1);
    // 9.
    if (results && resultsWidget) {
        // Closes the caption's group first, so that "Find complete" stands beside it and not
        // inside. A stopped search ends with the same line.
        results->endGroup();
        results->beginGroup(QStringLiteral("Find complete"), kBold);
        results->endGroup();
        results->scrollToTop();
    }
    results = nullptr;
}

void FindWindow::searchFile(const QString& path, const LineSearch& expression)
{
    MainWindowServices* main = mainWindowServices();
    // An open document is searched as it stands in its editor, unsaved changes and all.
    Edit* open = main ? main->findEditor(Path(path)) : nullptr;
    // Edit is converted to QWidget first because qobject_cast needs a QObject. A null or an editor
    // of another kind gives null, and the file is then read from disk.
    if (auto* editor = qobject_cast<CodeEdit*>(dynamic_cast<QWidget*>(open))) {
        BufferLines lines(editor->document());
        searchLines(path, lines, expression);
        return;
    }
    TextFileLines lines(path, &expression);
    searchLines(path, lines, expression);
}

// Handles no events itself, so the log that searchOne has just checked is used up to the last line
// of the file without a further test.
void FindWindow::searchLines(const QString& path, LineSource& lines, const LineSearch& expression)
{
    const int group = results ? results->beginGroup(elidePath(path, kResultPathDisplayLength), kBold) : -1;
    int found = 0;
    QStringView text;
    for (int k = 1; lines.next(text); ++k) {
        if (!expression.matches(text))
            continue;
        if (bookmarking) {
            // Log lines count from 1 and bookmarks from 0: a match in the first line has k = 1 and
            // is bookmarked at 0.
            if (CodeEditBookmarks* b = CodeEdit::bookmarks())
                b->addBookmark(Path(path), k - 1, -1, 0);
            continue;
        }
        if (!results)
            continue;
        results->addResult(DiagnosticData(Path(path), k, text.trimmed().toString(), DiagnosticData::Occurrence),
                           kFixedPitch);
        // The icon is set once, at the first hit; a group that has none is cancelled below.
        if (found++ == 0)
            results->setPixmap(group, searchIcon());
    }
    if (!results)
        return;
    // A file without a match leaves no trace.
    if (found)
        results->endGroup();
    else
        results->cancelGroup();
}
