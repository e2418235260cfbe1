#pragma once
// The IDE's results pane: the same lines in two views. The hierarchical view is a tree of groups and
// lines; each group sums the errors, warnings, notes and occurrences below it and, when timed, shows
// how long it took; a line may carry a diagnostic that leads to its file and line, kept in step with
// edits of the file. The flat view holds every line as plain text, as the tools wrote it.
//
// One log serves the builds (the IDE's build log: it reports its counts and the lines it locates to
// its host, says "No more errors", and offers "Echo Build Command Lines" in its menu); the target log,
// the source navigator and other panes are further logs without a host.
//
// Every operation may be called re-entrantly from an event handler while a build writes into the log
// (a Clear from its own menu, say): the next line then goes to the top level.
#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>

#include <memory>
#include <vector>

#include "buildsystem/diagnostics.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/buildloginterface.h"

class BuildLog;
class FileLineTracker;
class OutputLog;
class QMenu;
class QTreeWidgetItem;

// What the IDE's build log tells the main window.
class BuildLogHost {
public:
    virtual ~BuildLogHost() = default;
    // A line was located: the file is opened at the line.
    virtual void locateOutputLogResult(const DiagnosticData& diagnostic) = 0;
    // The counts of the top-level group, for the status bar; (0, 0, 0) when the log is cleared.
    virtual void setBuildErrorCounts(int errors, int warnings, int notes) = 0;
};

class BuildLogItem : public VarnelListViewItem {
public:
    // Not yet in a view: the log places it.
    explicit BuildLogItem(BuildLog* log);
    BuildLogItem(BuildLog* log, QTreeWidget* view, QTreeWidgetItem* after);
    BuildLogItem(BuildLog* log, QTreeWidgetItem* parent, QTreeWidgetItem* after);

    void setFlags(int flags);
    int flags() const { return flagWord; }
    // Counts one diagnostic of the kind in the item.
    void addKind(int kind);
    void setText(const QString& text);
    QString baseText() const { return base; }
    DiagnosticData diagnostic() const { return data; }
    void setDiagnostic(const DiagnosticData& d) { data = d; }
    // Rebuilds the shown text (with the summary of the counts), the icon and the colour.
    void updateText();

    int sequence() const { return sequenceNumber; }
    int fatalCount() const { return fatals; }
    int errorCount() const { return errors; }
    int warningCount() const { return warnings; }
    int noteCount() const { return notes; }
    int occurrenceCount() const { return occurrences; }
    QDateTime startTime() const { return started; }
    void setStartTime(const QDateTime& time) { started = time; }
    QPixmap ownIcon() const { return own; }
    // The icon shown now.
    QPixmap icon() const { return shownIcon; }
    void setIcon(const QPixmap& pixmap);

private:
    friend class BuildLog;
    void registerIn(BuildLog* log);

    int fatals = 0;
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int occurrences = 0;
    int flagWord = 0;
    int sequenceNumber = 0;
    QDateTime started;
    QString base;
    QPixmap own;
    QPixmap shownIcon;
    DiagnosticData data;
};

class BuildLog : public QStackedWidget, public BuildLogInterface {
    Q_OBJECT
public:
    enum Flag {
        Plain = 0,
        Occurrence = 1,
        Note = 2,
        Warning = 3,
        Error = 4,
        Fatal = 5,
        SeverityMask = 0xff,
        Bold = 0x100,
        Underline = 0x200,
        FixedPitch = 0x400,
        Uncounted = 0x800,
        CollapseOnEnd = 0x1000,
        MakeVisible = 0x2000,
        Timed = 0x4000,
    };
    enum Icon { PlainIcon, SuccessIcon, GroupIcon, NoteIcon, WarningIcon, ErrorIcon, FatalIcon };

    explicit BuildLog(QWidget* parent = nullptr, const char* name = nullptr);
    ~BuildLog() override;

    // Makes this the IDE's build log, reporting to the host (null: an ordinary log again).
    void setHost(BuildLogHost* host);
    BuildLogHost* host() const { return buildHost; }
    // Takes the parser (a different one given before is deleted).
    void setDiagnosticParser(DiagnosticParser* parser);
    DiagnosticParser* diagnosticParser() const { return parser.get(); }

    bool isHierarchical() const override;
    void scrollToTop();
    bool firstDiagnostic(DiagnosticData& out);
    bool nextDiagnostic(DiagnosticData& out);

    // The log as the source navigator writes into it.
    SourceBrowserLog* sourceBrowserLog();

    VarnelListView* listView() const { return tree; }
    OutputLog* flatView() const { return flat; }
    FileLineTracker* lineTracker() const { return tracker; }
    const std::vector<BuildLogItem*>& items() const { return table; }
    BuildLogItem* currentGroup() const { return group; }
    // The context menu over the item (which may be null), as the log shows it.
    QMenu* makeContextMenu(QTreeWidgetItem* item, QWidget* parent);

    static QPixmap icon(Icon which);
    // A group's duration as endGroup writes it: "850 ms", "4.3 seconds", "12 seconds", "2:05 minutes".
    static QString durationText(qint64 milliseconds);
    // The one-colour silhouette of an icon for its disabled state: every opaque pixel that is neither
    // white nor silver in the Dark colour of the group, the rest transparent.
    static QPixmap disabledPixmap(const QPixmap& pixmap, const QPalette& palette);

public Q_SLOTS:
    BuildLogItem* beginGroup(const QString& text, int flags);
    BuildLogItem* endGroup();
    BuildLogItem* endGroup(const QString& text);
    void cancelGroup();
    BuildLogItem* addError(const QString& text, int flags);
    BuildLogItem* addError(const QString& text);
    BuildLogItem* addWarning(const QString& text, int flags);
    BuildLogItem* addWarning(const QString& text);
    BuildLogItem* addNote(const QString& text, int flags);
    BuildLogItem* addNote(const QString& text);
    BuildLogItem* addSuccess(const QString& text, int flags);
    BuildLogItem* addSuccess(const QString& text);
    BuildLogItem* addMessage(const QString& text, int flags);
    BuildLogItem* addMessage(const QString& text);
    BuildLogItem* processOutput(const QString& line);
    BuildLogItem* addResult(const DiagnosticData& diagnostic, int flags);
    void clear();
    void setPixmap(BuildLogItem* item, const QPixmap& pixmap);
    void fileLinesChanged(const Path& path, int line, int count);
    void locateNext() override;
    void locatePrevious() override;
    void copy();
    void copyAll();
    void showFlat() override;
    void showHierarchical() override;
    void setWorkingDirectory(const QString& directory);

Q_SIGNALS:
    void locateResult(const DiagnosticData& diagnostic);
    void message(const QString& text);
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;

private Q_SLOTS:
    void listViewDoubleClicked(QTreeWidgetItem* item);
    void contextMenuRequested(const QPoint& position);

private:
    friend class BuildLogItem;
    class BrowserLog;

    BuildLogItem* insertItem();
    void appendFlat(const QString& text);
    // Counts a severity in every enclosing group, and reports the top-level counts to the host.
    void countInGroups(int severity);
    void locate(QTreeWidgetItem* item);
    // Tells the signal and the host that the item's diagnostic was located at the line.
    void announce(const BuildLogItem* item, int line);
    // The end of the table came: the note, and no selection.
    void noMoreDiagnostics(bool forwards);
    // Scrolls the item into view once the events of the moment are done, so that a burst of lines
    // scrolls once.
    void scrollLater(QTreeWidgetItem* item);
    void scrollNow();
    void forget(QTreeWidgetItem* item);
    int trackedLine(const DiagnosticData& d) const;

    std::unique_ptr<DiagnosticParser> parser;
    std::unique_ptr<BrowserLog> browserLog;
    BuildLogHost* buildHost = nullptr;
    int navigation = 0;
    std::vector<BuildLogItem*> table;
    BuildLogItem* scrollTarget = nullptr;  // remembered by a group that collapsed
    BuildLogItem* pendingScroll = nullptr;
    int scrollTimer = 0;
    VarnelListView* tree = nullptr;
    OutputLog* flat = nullptr;
    BuildLogItem* group = nullptr;
    BuildLogItem* last = nullptr;
    FileLineTracker* tracker = nullptr;
    QString workingDirectory;
};
