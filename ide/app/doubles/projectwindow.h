#pragma once
// Stand-in for the project explorer: its signals and the slots the wiring uses, and the plain load
// of a solution that start-up and the solution links call.
#include <QFileInfo>

#include "ide/app/doubles/panedouble.h"

class ProjectElement;

class ProjectWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit ProjectWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Project Explorer")) {}
    // Loads the solution into the tree; false (reported by the window) when it does not load.
    bool loadSolution(const QString& path)
    {
        calls << QStringLiteral("loadSolution ") + path;
        solution = QFileInfo(path).isFile() ? path : QString();
        if (solution.isEmpty())
            Q_EMIT message(QStringLiteral("Project load failed"));
        return !solution.isEmpty();
    }
    void closeSolution()
    {
        record("closeSolution");
        solution.clear();
    }
    bool isSolutionOpen() const { return !solution.isEmpty(); }
    QString solution;

public Q_SLOTS:
    void importSolution() { record("importSolution"); }
    void setActiveProject() { record("setActiveProject"); }
    void setActiveProject(const QString& name) { calls << QStringLiteral("setActiveProject ") + name; }
    void activeConfigurationChanged(const QString& name) { calls << QStringLiteral("activeConfigurationChanged ") + name; }

Q_SIGNALS:
    void activeProjectChanged(ProjectElement* project);
    void message(const QString& text);
};
