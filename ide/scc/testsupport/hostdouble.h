#pragma once
// The main window and the editors as the source-control windows see them, for tests, the shots
// program and the benchmark: every request recorded as a line; the comparison notes its two files
// and what the left one held while it was shown. As the main window does, it makes the action
// table (whose icons the windows show) and sets it as the process-wide one while it lives; the
// program's settings object must exist first.
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "ide/actions/actions.h"
#include "ide/scc/sourcecontrolhost.h"

class SourceControlHostDouble : public SourceControlHost {
public:
    SourceControlHostDouble() : window(std::make_unique<QWidget>()), table(std::make_unique<Actions>(window.get()))
    {
        Actions::setInstance(table.get());
    }
    ~SourceControlHostDouble() override
    {
        if (Actions::instance() == table.get())
            Actions::setInstance(nullptr);
    }

    void saveOpenEditor(const QString& path) override { calls << QStringLiteral("saveOpenEditor ") + path; }
    void saveSolution() override { calls << QStringLiteral("saveSolution"); }
    void showFileDifferences(const QString& left, const QString& leftTitle, const QString& right,
                             const QString& rightTitle, QWidget* parent) override
    {
        calls << QStringLiteral("showFileDifferences %1|%2|%3|%4").arg(left, leftTitle, right, rightTitle);
        QFile f(left);
        shownLeft = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        diffParent = parent;
    }
    void refreshSourceControlStatus() override { calls << QStringLiteral("refreshSourceControlStatus"); }
    void rebuildProjectExplorer() override { calls << QStringLiteral("rebuildProjectExplorer"); }
    void updateSourceControlActions() override { calls << QStringLiteral("updateSourceControlActions"); }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Actions> table;
    QStringList calls;
    QByteArray shownLeft;
    QWidget* diffParent = nullptr;
};
