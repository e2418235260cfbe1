#pragma once
// An object that keeps state in the session file beside a solution. The session manager hands each
// registered object its own element: saveSession appends the object's state to it (the element is
// already a child of the root), loadSession restores it and must accept a null element (no element
// of that name in the file).
class QDomDocument;
class QDomElement;

class SessionObject {
public:
    virtual ~SessionObject() = default;
    virtual void saveSession(QDomDocument& document, QDomElement& element) = 0;
    virtual void loadSession(QDomDocument& document, QDomElement& element) = 0;
};
