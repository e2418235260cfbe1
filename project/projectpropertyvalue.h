#pragma once
// One property of one node in one configuration, as the property grids show and edit it: the value
// shown is the resolved one (for a list property only what the node itself adds), an edit is stored
// on the node in that configuration, and a property that is not per-configuration is read-only
// outside "Common". Marked for deletion by the list that holds it.
#include "core/qt/property.h"

#include <QString>

class ProjectElement;

class ProjectPropertyValue : public PropertyValue {
public:
    ProjectPropertyValue(PropertyClass* definition, const QString& configuration, ProjectElement* element);

    bool isReadOnly() const override;
    // False when the node itself holds a value in the configuration.
    bool isInherited() const override;
    void setValueText(const QString& text) override;
    QString valueText() const override;

    ProjectElement* element() const { return node; }
    QString configuration() const { return configurationName; }

private:
    ProjectElement* node;
    QString configurationName;
};
