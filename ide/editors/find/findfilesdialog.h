#pragma once
// The "Find in Files" dialog: looks for a text in the files of given types in one folder (and, on
// request, its sub-folders), lists every matching line in one of two Output panes that all its
// searches share, and reports the number of occurrences. A search runs inside the click that
// starts it and lets the IDE handle its events as it goes; pressing the button again, or Cancel,
// stops it after the line it is reading.
#include <QDialog>
#include <QPointer>

class FindHost;
class FindResultsLog;
class FindStringComboBox;
class LineSearch;
class PropertyHistoryComboBox;
class QElapsedTimer;
class QPushButton;
class QToolButton;

// The dialog's options: whole word, case, regular expression; sub-folders and the second pane.
class FindFilesSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit FindFilesSettingsWidget(QWidget* parent);
};

class FindFilesDialog : public QDialog {
    Q_OBJECT
public:
    FindFilesDialog(FindHost* host, QWidget* parent);

    // Puts the text into the find combo and gives it the focus.
    void setFindText(const QString& text);
    void setFolder(const QString& text);

    bool isSearching() const { return searching; }
    FindStringComboBox* findCombo() const { return findText; }
    PropertyHistoryComboBox* typesCombo() const { return types; }
    PropertyHistoryComboBox* folderCombo() const { return folder; }
    QPushButton* findButton() const { return findNow; }
    QPushButton* closeButton() const { return cancel; }
    QToolButton* browseButton() const { return browse; }

public Q_SLOTS:
    // Closing the window during a search stops it; the dialog closes when it has.
    void reject() override;

Q_SIGNALS:
    void message(const QString& text);

protected Q_SLOTS:
    void findClicked();
    void closeClicked();
    void browseClicked();

private:
    struct Pane {
        QPointer<QWidget> widget;
        FindResultsLog* log = nullptr;
    };
    FindResultsLog* pane(int index);
    void run();
    // The matching lines of one file, each a result of the running log.
    int searchFile(const QString& path, const LineSearch& search, QElapsedTimer& clock);
    // The running search's log while its pane lives.
    FindResultsLog* liveLog() const;
    static void processEventsPaced(QElapsedTimer& clock);

    FindHost* host;
    FindStringComboBox* findText;
    PropertyHistoryComboBox* types;
    PropertyHistoryComboBox* folder;
    QToolButton* browse;
    QPushButton* findNow;
    QPushButton* cancel;
    Pane panes[2];
    bool searching = false;
    // A stop request of the running search, and whether the dialog closes once it has stopped.
    bool stopRequested = false;
    bool closeAfterStop = false;
    QPointer<QWidget> runningLogWidget;
    FindResultsLog* runningLog = nullptr;
};
