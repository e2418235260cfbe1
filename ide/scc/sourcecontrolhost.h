#pragma once
// What the source-control windows ask of the main window and the editors: saving what the user
// has open before a file goes to the repository, the comparison of two files, and what follows a
// change of provider. The main window implements it; tests and the shots program use a double.
#include <QString>

class QWidget;

class SourceControlHost {
public:
    virtual ~SourceControlHost() = default;
    // Saves the open editor of that file, if there is one.
    virtual void saveOpenEditor(const QString& path) = 0;
    virtual void saveSolution() = 0;
    // The modal comparison of two files, the left one titled leftTitle; "Files are identical" when
    // they are.
    virtual void showFileDifferences(const QString& left, const QString& leftTitle, const QString& right,
                                     const QString& rightTitle, QWidget* parent) = 0;
    // After a provider was made and logged in: the whole tree's status refreshed, then the project
    // explorer rebuilt.
    virtual void refreshSourceControlStatus() = 0;
    virtual void rebuildProjectExplorer() = 0;
    // The main window's source-control commands follow the provider's state.
    virtual void updateSourceControlActions() = 0;
};
