#pragma once
// What the source-control windows and the provider switch ask of the main window: saving an open
// editor or the solution, the comparison dialog, and the explorer's and commands' refreshes.
// Start-up makes it as a child of the main window, with the handler that makes the provider the
// settings name (at once when source control is enabled, and again when those settings change).
#include <QObject>
#include <QPointer>

#include "ide/scc/sourcecontrolhost.h"

class VarnelWindow;

class MainSourceControlHost : public QObject, public SourceControlHost {
    Q_OBJECT
public:
    explicit MainSourceControlHost(VarnelWindow* window);

    void saveOpenEditor(const QString& path) override;
    void saveSolution() override;
    void showFileDifferences(const QString& left, const QString& leftTitle, const QString& right,
                             const QString& rightTitle, QWidget* parent) override;
    void refreshSourceControlStatus() override;
    void rebuildProjectExplorer() override;
    void updateSourceControlActions() override;

private:
    QPointer<VarnelWindow> window;
};

// The host, the widget prompts of the providers and the settings handler, made for the window;
// the provider is made when the settings enable source control (nobody logs in).
void startSourceControl(VarnelWindow* window);
