#pragma once
// The IDE's file chooser for opening and saving: one object keeps the filters that the main window
// and the package commands register, the filter to show first and the directory to open in, and
// runs a non-native file dialog with a caption and an OK text of the caller's choosing. Names come
// back as full paths ("dir/name"). A pattern the user typed into the name field ("*.lst") becomes a
// filter of its own, and whichever pattern was in effect at OK is shown first next time.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class FileDialog : public QObject {
public:
    explicit FileDialog(QObject* parent = nullptr, const char* name = nullptr);

    // Patterns separated by ";", such as "*.c;*.h", and what they are ("C Files").
    void addFilter(const QString& patterns, const QString& description);
    // 1-based position of the first filter whose patterns are the text or contain it; 0 when none.
    int filterIndex(const QString& pattern) const;
    // Makes that filter the one shown first; 0 (none found) keeps the selection.
    int setSelectedFilter(const QString& pattern);
    // The patterns of the selected filter; empty when none is selected.
    QString selectedFilter() const;
    int selectedFilterIndex() const { return selected; }
    QList<QPair<QString, QString>> filters() const { return filterList; }

    void setDirectory(const QString& path);
    QString directory() const { return startDirectory; }

    // Runs one dialog; the chosen names, empty when cancelled. `selection` preselects a name and,
    // through its pattern or extension, a filter. An empty okText keeps the dialog's own.
    QStringList getFileNames(bool mustExist, bool multiSelect, bool save, const QString& directory,
                             const QString& selection, const QString& caption, const QString& okText);
    QString getOpenFileName(bool mustExist, bool save, const QString& directory, const QString& selection,
                            const QString& caption, const QString& okText);
    QStringList getOpenFileNames(bool mustExist, bool save, const QString& directory, const QString& selection,
                                 const QString& caption, const QString& okText);

    // The dialog's text for a filter: "Text Files (*.txt)".
    static QString nameFilterText(const QString& patterns, const QString& description);

private:
    // Makes the pattern in effect at OK the selected filter, adding it when it is new.
    void learnPattern(const QString& pattern);

    QList<QPair<QString, QString>> filterList;
    int selected = 2;
    QString startDirectory;
};
