#pragma once
// Operations on the whole solution tree.
#include <QString>

class ProjectElement;

class ProjectSystem {
public:
    // Removes, from the element's subtree, every configuration element of that name (exact case).
    static void removeConfiguration(ProjectElement* element, const QString& name);
};
