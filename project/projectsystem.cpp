#include "project/projectsystem.h"

#include "project/projectelement.h"

void ProjectSystem::removeConfiguration(ProjectElement* element, const QString& name) {
    if (!element)
        return;
    for (ProjectElement* child = element->firstChild; child;) {
        ProjectElement* next = child->nextSibling;  // the child may be destroyed below
        if (child->kind == ProjectElement::Configuration && child->name() == name) {
            element->removeChild(child);
            delete child;
        } else {
            removeConfiguration(child, name);
        }
        child = next;
    }
}
