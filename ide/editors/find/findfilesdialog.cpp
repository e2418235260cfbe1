/*
 * Runs a text search through the files of one folder, inside the click that starts it, and writes
 * the matching lines into one of two reusable output panes. run checks the folder, stores the
 * texts in their histories, opens a group in the log and hands each file of the folder walk to
 * searchFile, which nests a group of its own. Both let pending events through as they work, so a
 * click, a close or even the deletion of the dialog can arrive in mid-search. While searching is
 * set, the handlers therefore only raise stopRequested and closeAfterStop, and the loops act on
 * these flags.
 */
#include "ide/editors/find/findfilesdialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "buildsystem/diagnostics.h"
#include "core/qt/path.h"
#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "core/widgets/slotguard.h"
#include "ide/editors/find/core/filesearch.h"
#include "ide/editors/find/core/find_limits.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/findhost.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/options/propertyactions.h"

namespace {

// These values are the flags that FindResultsLog documents in findhost.h; they are combined with |
// and must stay in step with it.
constexpr int kBold = 0x100;
constexpr int kUnderline = 0x200;
constexpr int kFixedPitch = 0x400;
constexpr int kMakeVisible = 0x2000;

// Indexed by the pane number. pane() uses the same string to add a pane and later to raise it, so
// the ampersand has to be part of both.
const char* const kPaneTitles[2] = {"F&ind in Files 1", "Find in Files &2"};

// The buddy receives the focus when the user presses Alt with the letter marked by & in the text.
QLabel* label(const QString& text, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// The dialog keeps no pointers to these boxes: run reads the settings they are bound to, once at
// its start, so a box changed during a search counts from the next one.
FindFilesSettingsWidget::FindFilesSettingsWidget(QWidget* parent) : QWidget(parent)
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(new PropertyCheckBox(s->textEditorFindMatchWholeWord(), QStringLiteral("Match &whole word only"), this));
    left->addWidget(new PropertyCheckBox(s->textEditorFindMatchCase(), QStringLiteral("Match &case"), this));
    left->addWidget(new PropertyCheckBox(s->textEditorFindUseRegExp(), QStringLiteral("Regular &expression"), this));
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(new PropertyCheckBox(s->findInFilesLookInSubfolders(), QStringLiteral("Look in &subfolders"), this));
    right->addWidget(new PropertyCheckBox(s->findInFilesOutputToPane2(), QStringLiteral("O&utput to pane 2"), this));
    right->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addStretch(1);
}

FindFilesDialog::FindFilesDialog(FindHost* host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host(host)
{
    setObjectName(QStringLiteral("find-in-files-dialog"));
    setWindowTitle(QStringLiteral("Find in Files"));
    // The IDE stays usable beside the dialog, also during a search, when processEventsPaced
    // delivers its events.
    setModal(false);
    EnvironmentSettings* s = EnvironmentSettings::instance();

    findText = new FindStringComboBox(this);
    types = new PropertyHistoryComboBox(s->findInFilesFileType(), this);
    folder = new PropertyHistoryComboBox(s->findInFilesFolderHistory(), this);
    browse = new QToolButton(this);
    browse->setIcon(QIcon(QStringLiteral(":/actions/open.png")));
    browse->setText(QStringLiteral("Browse"));
    browse->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    browse->setAutoRaise(true);
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    grid->addWidget(label(QStringLiteral("Fi&nd what:"), "find-in-files-dialog-find-label", findText, this), 0, 0);
    grid->addWidget(findText, 0, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("In file &types:"), "find-in-files-dialog-files-label", types, this), 1, 0);
    grid->addWidget(types, 1, 1);
    grid->addWidget(label(QStringLiteral("In f&older:"), "find-in-files-dialog-folder-label", folder, this), 2, 0);
    grid->addWidget(folder, 2, 1);
    grid->addWidget(browse, 2, 2);
    grid->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addLayout(grid);
    left->addSpacing(10);
    left->addWidget(new FindFilesSettingsWidget(this));

    findNow = new QPushButton(QStringLiteral("&Find"), this);
    findNow->setObjectName(QStringLiteral("find-dialog-find"));
    findNow->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("find-dialog-close"));
    // Without this Cancel would become the default button whenever it has the focus, in place of
    // Find.
    cancel->setAutoDefault(false);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(findNow);
    right->addWidget(cancel);
    right->addStretch(1);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(7, 7, 7, 7);
    all->setSpacing(4);
    all->addLayout(left, 1);
    all->addLayout(right);

    connect(findNow, &QPushButton::clicked, this, &FindFilesDialog::findClicked);
    connect(cancel, &QPushButton::clicked, this, &FindFilesDialog::closeClicked);
    connect(browse, &QToolButton::clicked, this, &FindFilesDialog::browseClicked);
    findText->setFocus(Qt::OtherFocusReason);
}

void FindFilesDialog::setFindText(const QString& text)
{
    findText->setCurrentText(text);
    findText->setFocus(Qt::OtherFocusReason);
}

// Changes only the edit text; the folder enters the history when run commits it.
void FindFilesDialog::setFolder(const QString& text) { folder->setEditText(text); }

void FindFilesDialog::findClicked()
{
    // The click that stops a search is delivered by processEventsPaced, with run still on the call
    // stack below. It must only leave a flag and return, so that run can unwind and finish the log
    // itself.
    guarded("FindFilesDialog::findClicked", [this] {
        // 1. A click during a search stops it and keeps the dialog.
        if (searching) {
            stopRequested = true;
            return;
        }
        run();
    });
}

void FindFilesDialog::closeClicked()
{
    guarded("FindFilesDialog::closeClicked", [this] {
        if (!searching) {
            hide();
            return;
        }
        // Hiding is left to run, which does it after closing the log groups and restoring the
        // button.
        stopRequested = true;
        closeAfterStop = true;
    });
}

// Escape and the window's close button arrive here, not in closeClicked, so the same two flags are
// set again.
void FindFilesDialog::reject()
{
    if (searching) {
        stopRequested = true;
        closeAfterStop = true;
        return;
    }
    QDialog::reject();
}

void FindFilesDialog::browseClicked()
{
    guarded("FindFilesDialog::browseClicked", [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QString(), folder->currentText(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // An empty result means the user cancelled; the folder typed before then stays.
        if (!chosen.isEmpty())
            folder->setEditText(chosen);
    });
}

// Creates the pane on first use and again after its widget was destroyed, which the QPointer shows
// by turning null. Returns null without a host or when the host makes no widget; the search then
// still runs and counts, but lists nothing.
FindResultsLog* FindFilesDialog::pane(int index)
{
    Pane& p = panes[index];
    const QString title = QLatin1String(kPaneTitles[index]);
    if (!p.widget && host) {
        MainWindowServices* main = mainWindowServices();
        const FindHost::ResultsLog made = host->makeResultsLog(main ? main->mainWindow() : parentWidget());
        p.widget = made.widget;
        p.log = made.widget ? made.log : nullptr;
        if (main && made.widget)
            main->addOutputLogWithStatus(made.widget, title);
    }
    if (!p.widget)
        return nullptr;
    host->showOutputPane(title);
    return p.log;
}

// The log is a plain pointer that doesn't notice its own deletion, so the widget's QPointer
// vouches for it. Fetch it anew after events have been handled, and don't keep the result across
// them.
FindResultsLog* FindFilesDialog::liveLog() const { return runningLogWidget ? runningLog : nullptr; }

void FindFilesDialog::processEventsPaced(QElapsedTimer& clock)
{
    // A clock that was never started is invalid, so the first call handles events at once; later
    // calls return until kSearchEventInterval milliseconds have passed.
    if (clock.isValid() && clock.elapsed() < kSearchEventInterval)
        return;
    QApplication::processEvents();
    clock.start();
}

void FindFilesDialog::run()
{
    // 2. 3.
    const QString text = findText->currentText();
    const QString folderText = folder->currentText();
    // Tested before anything is committed or cleared, so a mistyped folder neither enters the
    // history nor costs the user the previous results.
    if (!QFileInfo(folderText).isDir()) {
        showMessageBox(this, QMessageBox::Warning, QStringLiteral("Folder doesn't exist"),
                       QStringLiteral("The folder '") + folderText + QStringLiteral("' doesn't exist"));
        return;
    }
    const FilePatterns patterns(types->currentText());
    // 4.
    findText->commit();
    types->commit();
    folder->commit();
    EnvironmentSettings* s = EnvironmentSettings::instance();
    const int paneIndex = s->findInFilesOutputToPane2()->boolValue() ? 1 : 0;
    runningLog = pane(paneIndex);
    // Copied because liveLog tests this pointer together with runningLog for the whole search.
    runningLogWidget = panes[paneIndex].widget;
    if (FindResultsLog* log = liveLog()) {
        log->clear();
        // This outer group stays open during the walk and is closed in step 8. The groups of
        // searchFile lie inside it, so each of them has to be closed or cancelled before the next
        // file.
        log->beginGroup(QStringLiteral("Find '%1'").arg(text), kBold);
    }
    // 5.
    const LineSearch search(FindOptions::fromSettings(text));
    // Set before the first events are handled, or a second click on the button would start a
    // nested search. Old stop flags are cleared here so that they can't end the new search.
    searching = true;
    stopRequested = false;
    closeAfterStop = false;
    findNow->setText(QStringLiteral("&Stop"));
    // 6.
    const QPointer<FindFilesDialog> self(this);
    QElapsedTimer clock;
    int count = 0;
    FolderWalk walk(folderText, patterns, s->findInFilesLookInSubfolders()->boolValue());
    QString path;
    while (!stopRequested && walk.next(path)) {
        count += searchFile(path, search, clock);
        // The dialog was deleted while events were handled. Only local variables may be used from
        // here, so the log and the button are left as they are.
        if (self.isNull())
            return;
    }
    QString result;
    if (count == 0)
        result = QStringLiteral("Cannot find the string '") + text + u'\'';
    else if (count == 1)
        result = QStringLiteral("1 occurrence has been found");
    else
        result = QString::number(count) + QStringLiteral(" occurrences have been found");
    // 7.
    const bool stopped = stopRequested;
    // Replaces the count even if hits were found; those already listed stay in the log. A stop
    // that arrives during the last file also counts as stopped.
    if (stopped)
        result = QStringLiteral("Search stopped");
    // 8.
    searching = false;
    stopRequested = false;
    findNow->setText(QStringLiteral("&Find"));
    if (FindResultsLog* log = liveLog()) {
        log->endGroup();
        if (stopped)
            log->addError(result, kBold | kMakeVisible);
        else
            log->addSuccess(result, kBold | kMakeVisible);
    }
    runningLog = nullptr;
    Q_EMIT message(result);
    const bool keepOpen = s->textEditorFindKeepFindDialogOpen()->boolValue();
    // A finished search follows the keep-open setting, a stopped one only the way it was stopped:
    // the Stop button leaves the dialog open even if the setting is off, while Cancel or closing
    // the window hides it even if the setting is on.
    if (stopped ? closeAfterStop : !keepOpen)
        hide();
    closeAfterStop = false;
}

int FindFilesDialog::searchFile(const QString& path, const LineSearch& search, QElapsedTimer& clock)
{
    TextFileLines lines(path, &search);
    // An unreadable file counts as no hits and gets no group line.
    if (!lines.isReadable())
        return 0;
    const QPointer<FindFilesDialog> self(this);
    // The group is opened before it is known whether the file has a hit, and cancelled below if
    // not. The -1 is never used as a line, because a log that is missing here doesn't appear later
    // in the same search.
    const int group = liveLog() ? liveLog()->beginGroup(elidePath(path, kResultPathDisplayLength), kBold | kUnderline) : -1;
    int found = 0;
    QStringView text;
    for (int k = 1; lines.next(text); ++k) {
        // Counts lines, not single matches: a line that contains the text twice adds 1.
        if (search.matches(text)) {
            if (FindResultsLog* log = liveLog()) {
                // Line numbers start at 1. The text is shown without its indentation, so "    int
                // a;" is listed as "int a;".
                log->addResult(DiagnosticData(Path(path), k, text.trimmed().toString(), DiagnosticData::Occurrence),
                               kFixedPitch);
                if (found == 0)
                    log->setPixmap(group, QIcon(QStringLiteral(":/actions/search.png")).pixmap(16, 16));
            }
            ++found;
        }
        // The clock is read every 256 lines: a stop is seen after the line it arrives at.
        if ((k & 255) == 0) {
            processEventsPaced(clock);
            if (self.isNull())
                return found;
        }
        // Leaves the loop without returning, so that the group below is still closed around the
        // hits found so far.
        if (stopRequested)
            break;
    }
    if (FindResultsLog* log = liveLog()) {
        if (found)
            log->endGroup();
        else
            log->cancelGroup();
    }
    // Files shorter than 256 lines never reach the call in the loop, so this one keeps the IDE
    // responsive in a folder of many small files. The dialog may be gone afterwards: only the
    // local count is returned, and run tests for the deletion.
    processEventsPaced(clock);
    return found;
}
