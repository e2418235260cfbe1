/*
 * Stores Qt objects as XML through their meta-objects and makes them again from it. Each object
 * becomes an element named after its class, with its properties as attributes and its children as
 * nested elements. The file and text functions share buildDocument for writing and readDocument
 * for reading, and both directions choose properties with forEachStoredProperty, so what is
 * written is what is looked for. On the way back the factory makes each object, its properties are
 * set, and then its children are read; the ObjectSource goes down the whole tree.
 */
#include "core/qt/objectxml.h"

#include "core/base/hexception.h"
#include "core/qt/corelimits.h"
#include "core/qt/fileutil.h"
#include "core/qt/xmlpp.h"

#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>

// variantFromText must undo each form chosen here, so change the two together. List items are
// separated by line feeds and must not contain any themselves.
QString variantToText(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type.id() == QMetaType::QStringList)
        return value.toStringList().join(u'\n');
    if (type.id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Qt 6 would write an enumeration's key name; the files hold its number.
    if (type.flags() & QMetaType::IsEnumeration)
        return QString::number(value.toLongLong());
    return value.toString();
}

QVariant variantFromText(const QString& text, QMetaType type)
{
    if (type.id() == QMetaType::QStringList)
        return text.split(u'\n');
    // Only the exact text "true" counts as true; "1" or "True" gives false.
    if (type.id() == QMetaType::Bool)
        return QVariant(text == QLatin1String("true"));
    // An enumeration goes through a number first, because Qt 6 would take a string for a key name.
    // Text that is no number gives 0.
    QVariant v(text);
    if (type.flags() & QMetaType::IsEnumeration)
        v = QVariant(text.toLongLong());
    v.convert(type);
    return v;
}

namespace {

// Walks from the object's own class up to its bases, taking only the properties each class itself
// declares. The stop class is tested after its properties are visited, so it is included. Without
// one the walk reaches QObject, and objectName is stored as well.
void forEachStoredProperty(const QMetaObject* meta, const char* stopClass,
                           const std::function<void(const QMetaProperty&)>& visit)
{
    for (; meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (p.isStored() && p.isWritable())
                visit(p);
        }
        if (stopClass && qstrcmp(meta->className(), stopClass) == 0)
            break;
    }
}

QDomDocument objectsDocument(const QString& docType, QDomElement& root)
{
    QDomDocument doc(docType);
    root = doc.createElement(QStringLiteral("objects"));
    doc.appendChild(root);
    return doc;
}

// One top-level object that is null or of the wrong class fails the whole document, unlike an
// unsuitable child, which is just left out.
bool buildDocument(QDomDocument& doc, const QString& docType, const QList<QObject*>& objects, const char* requiredClass)
{
    QDomElement root;
    doc = objectsDocument(docType, root);
    for (const QObject* o : objects)
        if (!writeObjectTree(doc, root, o, requiredClass))
            return false;
    return true;
}

// Parses, checks the document type, then makes the objects: every failure comes before any object.
void readDocument(const QString& text, const QString& docType, const QString& typeError, const ObjectFactory& factory,
                  QObject* parent, QList<QObject*>& objects, ObjectSource source)
{
    QDomDocument doc;
    QString msg;
    int line = 0, column = 0;
    if (!parseXmlKeepingText(doc, text, &msg, &line, &column))
        throw HException((msg + QStringLiteral(" line: ") + QString::number(line) + QStringLiteral(" column: ") +
                          QString::number(column))
                             .toStdString());
    if (doc.doctype().name() != docType)
        throw HException(typeError.toStdString());
    // Without an "objects" root the element is null, the loop does not run and the list stays as
    // it was. Elements the factory declines are skipped.
    const QDomElement root = doc.firstChildElement(QStringLiteral("objects"));
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (QObject* o = readObjectTree(doc, e, parent, factory, source))
            objects.append(o);
}

}  // namespace

bool writeObjectProperties(QDomDocument& document, QDomNode parent, const QObject* object, QDomElement& element,
                           const char* stopClass)
{
    // QDomElement is a handle to a shared node: attributes set after the append still reach the
    // document, and the caller can hang child elements on the one it gets back.
    element = document.createElement(QString::fromLatin1(object->metaObject()->className()));
    parent.appendChild(element);
    forEachStoredProperty(object->metaObject(), stopClass, [&](const QMetaProperty& p) {
        element.setAttribute(QString::fromLatin1(p.name()), variantToText(p.read(object)));
    });
    return true;
}

bool isLocalProperty(const QMetaObject* meta, const char* propertyName)
{
    const QByteArray name(propertyName);
    // Every class in the chain is searched, since a lookup by name would find only the most
    // derived "localProperties" entry and lose those of the bases.
    for (; meta; meta = meta->superClass())
        for (int i = meta->classInfoOffset(); i < meta->classInfoCount(); ++i) {
            const QMetaClassInfo info = meta->classInfo(i);
            if (qstrcmp(info.name(), "localProperties") != 0)
                continue;
            for (const QByteArray& listed : QByteArray(info.value()).split(','))
                if (listed.trimmed() == name)
                    return true;
        }
    return false;
}

bool readObjectProperties(const QDomElement& element, QObject* object, ObjectSource source, const char* stopClass,
                          EmptyAttribute empty)
{
    // The tag must equal the object's actual class name, not that of a base; otherwise nothing is
    // set.
    if (element.tagName() != QLatin1String(object->metaObject()->className()))
        return false;
    forEachStoredProperty(object->metaObject(), stopClass, [&](const QMetaProperty& p) {
        const QString name = QString::fromLatin1(p.name());
        if (!element.hasAttribute(name))
            return;
        if (empty == EmptyAttribute::Ignored && element.attribute(name).isEmpty())
            return;
        // The check starts at the object's own class, so a derived class can also restrict a
        // property that it inherits.
        if (source == ObjectSource::Outside && isLocalProperty(object->metaObject(), p.name()))
            return;
        // The type to convert to comes from the property's current value. Setters run for the most
        // derived class first, so they can't count on base properties being restored already.
        p.write(object, variantFromText(element.attribute(name), p.read(object).metaType()));
    });
    return true;
}

bool writeObjectTree(QDomDocument& document, QDomNode parent, const QObject* object, const char* requiredClass)
{
    if (!object || (requiredClass && !object->inherits(requiredClass)))
        return false;
    QDomElement element;
    writeObjectProperties(document, parent, object, element, nullptr);
    // A child that fails the class test is dropped with everything below it, even descendants that
    // would pass. The result is ignored, so the parent still counts as written.
    for (const QObject* child : object->children())
        writeObjectTree(document, element, child, requiredClass);
    return true;
}

QObject* readObjectTree(QDomDocument& document, const QDomElement& element, QObject* parent,
                        const ObjectFactory& factory, ObjectSource source)
{
    if (!factory)
        return nullptr;
    // When no object is made, the nested elements are dropped too, as they would have no parent.
    QObject* object = factory(element.tagName().toLatin1(), parent);
    if (!object)
        return nullptr;
    // Properties come before children, so a child is made under a parent that already has its
    // stored values. A class name mismatch leaves the properties alone, but the children are still
    // read.
    readObjectProperties(element, object, source);
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        readObjectTree(document, e, object, factory, source);
    return object;
}

bool writeObjectFile(const QString& path, const QString& docType, const QList<QObject*>& objects,
                     const char* requiredClass)
{
    QDomDocument doc;
    // The document is complete before the file is touched: false means unsuitable objects and no
    // write attempt, while file errors are thrown.
    if (!buildDocument(doc, docType, objects, requiredClass))
        return false;
    QString reason;
    switch (writeOwnFile(path, doc.toString(1).toUtf8(), &reason)) {
    case FileWrite::Written: break;
    case FileWrite::CantCreate:
        throw HException(("Cannot open " + path + " for writing" + (reason.isEmpty() ? QString() : ": " + reason))
                             .toStdString());
    case FileWrite::WriteFailed: throw HException(("Cannot write " + path).toStdString());
    }
    return true;
}

bool readObjectFile(const QString& path, const QString& docType, const ObjectFactory& factory, QObject* parent,
                    QList<QObject*>& objects)
{
    QByteArray bytes;
    QString reason;
    if (!readWholeFile(path, bytes, kMaxXmlFile, &reason))
        throw HException(("Cannot open " + path + " for reading: " + reason).toStdString());
    const QString text = decodeFileText(bytes);
    // The text is decoded by now; dropping the bytes keeps them from taking up memory beside it
    // and the parsed document.
    bytes = QByteArray();
    readDocument(text, docType, "Cannot load " + path + ".<p>The document is not of type " + docType + ".", factory,
                 parent, objects, ObjectSource::OwnFile);
    return true;
}

bool writeObjectXml(QString& text, const QString& docType, const QList<QObject*>& objects, const char* requiredClass)
{
    QDomDocument doc;
    // On false the caller's text is left unchanged.
    if (!buildDocument(doc, docType, objects, requiredClass))
        return false;
    text = doc.toString(1);
    return true;
}

bool readObjectXml(const QString& text, const QString& docType, const ObjectFactory& factory, QObject* parent,
                   QList<QObject*>& objects)
{
    // Outside reaches every nested object through readObjectTree, so local properties are ignored
    // at any depth. Failures are thrown; a normal return is always true, even if no object was
    // made.
    readDocument(text, docType, "The document is not of type " + docType + ".", factory, parent, objects,
                 ObjectSource::Outside);
    return true;
}
