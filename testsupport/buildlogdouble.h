#pragma once
// A build log pane as the Output window sees one: its two views (the flat one an output log) and
// the diagnostics it was asked to step to, recorded.
#include <QStackedWidget>
#include <QStringList>

#include "ide/frame/buildloginterface.h"
#include "ide/frame/textlogwidget.h"

namespace frametest {

class BuildLogDouble : public QStackedWidget, public BuildLogInterface {
public:
    explicit BuildLogDouble(QWidget* parent = nullptr) : QStackedWidget(parent)
    {
        tree = new QWidget(this);
        flat = new OutputLog(this);
        addWidget(tree);
        addWidget(flat);
    }
    bool isHierarchical() const override { return currentWidget() == tree; }
    void showHierarchical() override { setCurrentWidget(tree); }
    void showFlat() override { setCurrentWidget(flat); }
    void locateNext() override { steps << QStringLiteral("next"); }
    void locatePrevious() override { steps << QStringLiteral("previous"); }

    QWidget* tree;
    OutputLog* flat;
    QStringList steps;
};

}  // namespace frametest
