#pragma once
// Qt objects as script objects: a global object named after the object's Qt class whose methods
// SetProperty and GetProperty read and write the object's Qt properties, and Console, whose
// WriteLine prints a line on standard output. Subclasses add methods of their own from a table of
// rows (esmethods.h), numbered after these two.
//
// A failure inside a method (HException) reaches the script as an Error whose message is the
// failure's text as it stands, so that the script's caller reports it unchanged.
#include <QObject>
#include <QString>

#include "script/esclass.h"

class ESQObject : public QObject, public ESClass {
    Q_OBJECT
public:
    ESQObject(const char* scriptClassName, QObject* parent = nullptr);

    // Makes the script object, stores it on the global object under the Qt class name and defines
    // SetProperty and GetProperty on it; a subclass defines its own methods after these.
    virtual ESObject* registerScriptObject(ESContext* context);

    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;

protected:
    // Defines a subclass's methods, every row of the table, as "<qualifier>.prototype.<name>".
    template <int N>
    void defineMethods(ESContext* c, ESObject* object, const ESMethodRow (&rows)[N], const char* qualifier)
    {
        esDefineMethods(c, object, qualifier, ESPlace::Prototype, rows, this, kFirstSubclassMethod);
    }
    // A subclass's method: the row of its table (0 for the first); false for a row it does not
    // handle. Failures are HException.
    virtual bool callMethod(ESContext* c, int row, int n, ESValue* args);

private:
    static const int kFirstSubclassMethod;
};

// The script conversions of a Qt property of any object (SetProperty and GetProperty).
// "unknown property: " for a name the object lacks, "invalid enum value: " for a key that is not one
// of the enumeration's, and an error naming the property for a Boolean text other than true or false.
// A property that only the user's own files may set (a class's "localProperties": a library path,
// a peripheral file) cannot be set by a script.
void setScriptProperty(ESContext* c, QObject* object, const QString& name, const ESValue& value);
ESValue scriptProperty(ESContext* c, QObject* object, const QString& name);

class Console : public ESQObject {
    Q_OBJECT
public:
    explicit Console(QObject* parent = nullptr);
    ESObject* registerScriptObject(ESContext* context) override;

protected:
    bool callMethod(ESContext* c, int row, int n, ESValue* args) override;
};
