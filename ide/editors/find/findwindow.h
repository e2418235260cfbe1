#pragma once
// The "Find And Replace" dock window. Four exclusive modes: Find and Replace work in the active
// code editor through its own commands; Find In Files and Replace In Files look in a wider scope
// (the open documents, the current project, the whole solution, a folder with or without its
// sub-folders) and list every matching line in a new Output pane, or bookmark it. The texts and
// options are settings shared with the editors' find dialog.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ide/editors/find/core/filesearch.h"

class FindHost;
class FindResultsLog;
class FindStringComboBox;
class PropertyHistoryComboBox;
class QComboBox;
class QPushButton;
class QToolButton;
class ReplaceStringComboBox;

class FindWindow : public QWidget {
    Q_OBJECT
public:
    enum Mode { FindMode = 0, ReplaceMode = 1, FindInFilesMode = 2, ReplaceInFilesMode = 3 };
    // The look-in items.
    enum Scope {
        CurrentDocument = 0,
        AllOpenDocuments = 1,
        CurrentProject = 2,
        EntireSolution = 3,
        SingleFolder = 4,
        FolderAndSubfolders = 5
    };

    FindWindow(FindHost* host, QWidget* parent);

    int mode() const { return currentMode; }
    bool isSearching() const { return searching; }

    FindStringComboBox* findCombo() const { return findText; }
    ReplaceStringComboBox* replaceCombo() const { return replaceText; }
    QComboBox* lookInCombo() const { return lookIn; }
    PropertyHistoryComboBox* folderCombo() const { return folder; }
    QComboBox* fileTypesCombo() const { return fileTypes; }
    QWidget* replaceRow() const { return replaceBox; }
    QWidget* folderRow() const { return folderBox; }
    QToolButton* modeButton(int mode) const { return modeButtons[mode]; }
    QToolButton* browseButton() const { return browse; }
    // The command buttons: "Find Next", "Find All", "Replace", "Replace All", "Bookmark All",
    // "Stop Find".
    QPushButton* commandButton(int index) const { return commands[index]; }

protected Q_SLOTS:
    void findToggled(bool on);
    void replaceToggled(bool on);
    void findInFilesToggled(bool on);
    void replaceInFilesToggled(bool on);
    void lookInChanged();
    void findNext();
    void findAll();
    void replace();
    void replaceAll();
    void bookmarkAll();
    void stopFind();
    void browseFolder();
    void findStringChanged(const QString& text);

private:
    enum Command { FindNextButton, FindAllButton, ReplaceButton, ReplaceAllButton, BookmarkAllButton, StopFindButton };

    void setMode(int mode);
    void commitTexts();
    void runInEditor(const char* slot);
    void search(bool bookmarking);
    QString title() const;
    QString filePatternText() const;
    // One file, from its open editor when it has one.
    void searchFile(const QString& path, const LineSearch& search);
    void searchLines(const QString& path, LineSource& lines, const LineSearch& search);

    FindHost* host;
    QToolButton* modeButtons[4];
    FindStringComboBox* findText;
    QWidget* replaceBox;
    ReplaceStringComboBox* replaceText;
    QComboBox* lookIn;
    QWidget* folderBox;
    PropertyHistoryComboBox* folder;
    QToolButton* browse;
    QComboBox* fileTypes;
    QPushButton* commands[6];
    int currentMode = FindMode;
    int rememberedScope = CurrentProject;
    bool searching = false;
    // The running search.
    QPointer<QWidget> resultsWidget;
    FindResultsLog* results = nullptr;
    bool bookmarking = false;
};
