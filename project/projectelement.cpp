#include "project/projectelement.h"

ProjectElement::ProjectElement(Kind kind, const QString& name) : kind(kind) {
    if (!name.isNull())
        properties.insert(QStringLiteral("Name"), name);
}

ProjectElement::~ProjectElement() {
    for (ProjectElement* child = firstChild; child;) {
        ProjectElement* next = child->nextSibling;  // read before the child goes
        delete child;
        child = next;
    }
}

void ProjectElement::appendChild(ProjectElement* child) {
    child->parent = this;
    child->nextSibling = nullptr;
    ProjectElement** link = &firstChild;
    while (*link)
        link = &(*link)->nextSibling;
    *link = child;
    if (child->kind == Configuration)
        configurations.insert(child->name(), child);
    modified = true;
}

void ProjectElement::removeChild(ProjectElement* child) {
    for (ProjectElement** link = &firstChild; *link; link = &(*link)->nextSibling) {
        if (*link == child) {
            *link = child->nextSibling;
            child->nextSibling = nullptr;
            break;
        }
    }
    if (child->kind == Configuration) {
        const auto it = configurations.find(child->name());
        if (it != configurations.end() && it.value() == child)
            configurations.erase(it);
    }
    modified = true;
}
