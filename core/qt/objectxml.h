#pragma once
// Properties of Qt objects written to XML and read back through the generic property access, and
// the "objects" document that holds whole trees of them. Failures are thrown as HException.
#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

class QObject;
struct QMetaObject;

// Makes an object of the named class as a child of the parent (which owns it), or returns null.
using ObjectFactory = std::function<QObject*(const QByteArray& className, QObject* parent)>;

QString variantToText(const QVariant& value);
QVariant variantFromText(const QString& text, QMetaType type);

// Where objects read from XML come from. A class names the properties that only the user's own
// files may set (a library to load, a script to run) in its class information
// "localProperties", separated by commas; objects made from outside data (a drop, the clipboard)
// never take them and keep their defaults.
enum class ObjectSource { OwnFile, Outside };
// True when a class of the object's chain names the property in its "localProperties".
bool isLocalProperty(const QMetaObject* meta, const char* propertyName);

bool writeObjectProperties(QDomDocument& document, QDomNode parent, const QObject* object, QDomElement& element,
                           const char* stopClass = nullptr);
// Whether an attribute that is present but empty sets its property (files of objects) or leaves it
// as it is (the session file).
enum class EmptyAttribute { Sets, Ignored };
// Reads the stored properties of the object's classes from the most derived one up to and including
// `stopClass` (all of them without one), as writeObjectProperties writes them.
bool readObjectProperties(const QDomElement& element, QObject* object, ObjectSource source = ObjectSource::OwnFile,
                          const char* stopClass = nullptr, EmptyAttribute empty = EmptyAttribute::Sets);
bool writeObjectTree(QDomDocument& document, QDomNode parent, const QObject* object,
                     const char* requiredClass = nullptr);
QObject* readObjectTree(QDomDocument& document, const QDomElement& element, QObject* parent,
                        const ObjectFactory& factory, ObjectSource source = ObjectSource::OwnFile);

bool writeObjectFile(const QString& path, const QString& docType, const QList<QObject*>& objects,
                     const char* requiredClass = nullptr);
bool readObjectFile(const QString& path, const QString& docType, const ObjectFactory& factory, QObject* parent,
                    QList<QObject*>& objects);
bool writeObjectXml(QString& text, const QString& docType, const QList<QObject*>& objects,
                    const char* requiredClass = nullptr);
// Text from a drop or the clipboard: its document type is checked before any object is made, and
// its objects are outside data (no local properties).
bool readObjectXml(const QString& text, const QString& docType, const ObjectFactory& factory, QObject* parent,
                   QList<QObject*>& objects);
