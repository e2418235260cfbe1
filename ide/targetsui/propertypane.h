#pragma once
// The IDE's Properties window as the object trees see it: named property sets registered, shown,
// redrawn and removed, and the signal of a value the user edited. The main window installs its
// pane; tests install the recording double of testsupport/targetsui_doubles.h.
#include <QObject>
#include <QString>

class PropertyValue;
class PropertyValueList;
class QWidget;

class ObjectPropertyPane : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ObjectPropertyPane() override;

    // Registers (or replaces) a set. The list stays the caller's: it stays alive until the caller
    // replaces or removes the set.
    virtual void addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                                bool show) = 0;
    virtual void removePropertySet(const QString& name) = 0;
    virtual void redrawPropertySet(const QString& name) = 0;
    // Shows the set and makes the window visible.
    virtual void showPropertySet(const QString& name) = 0;

Q_SIGNALS:
    void valueChanged(PropertyValue* value);
};

// Set once by the main window (null: none, and the trees show no properties).
void setObjectPropertyPane(ObjectPropertyPane* pane);
ObjectPropertyPane* objectPropertyPane();
