#pragma once
// What the Output window asks of a build log pane: its two views and stepping through its
// diagnostics. The build system's log implements it.
class BuildLogInterface {
public:
    virtual ~BuildLogInterface() = default;
    virtual bool isHierarchical() const = 0;
    virtual void showHierarchical() = 0;
    virtual void showFlat() = 0;
    virtual void locateNext() = 0;
    virtual void locatePrevious() = 0;
};
