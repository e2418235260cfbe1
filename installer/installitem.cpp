#include "installer/installitem.h"

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/objectxml.h"
#include "installer/installapplication.h"
#include "installer/installexceptions.h"
#include "installer/installlimits.h"
#include "installer/installmacros.h"
#include "installer/installsystem.h"
#include "installer/installwizard.h"

#include <QFile>
#include <QMetaProperty>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace {

const char* const kStateDocumentType = "Install";
const char* const kStateRoot = "configuration";

int currentMode()
{
    const InstallApplication* app = InstallApplication::currentApplication();
    return app ? app->mode() : -1;
}

// The file's attribute for a property: QObject's object name is "name" there.
QString attributeName(const QMetaProperty& p)
{
    return qstrcmp(p.name(), "objectName") == 0 ? QStringLiteral("name") : QString::fromLatin1(p.name());
}

// Every stored property of the object's class and its bases, most derived class first, each class's
// in declaration order.
void forEachStoredProperty(const QObject* object, const std::function<void(const QMetaProperty&)>& visit)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (p.isStored() && p.isWritable())
                visit(p);
        }
}

void saveElement(QXmlStreamWriter& out, InstallConfigurationItem* item)
{
    out.writeStartElement(QString::fromLatin1(item->metaObject()->className()));
    forEachStoredProperty(item, [&](const QMetaProperty& p) {
        out.writeAttribute(attributeName(p), variantToText(p.read(item)));
    });
    for (InstallConfigurationItem* child : item->children())
        saveElement(out, child);
    out.writeEndElement();
}

// The reader stands on the item's start element; on success it stands on its end element.
bool loadElement(QXmlStreamReader& in, InstallConfigurationItem* item)
{
    if (in.name() != QLatin1String(item->metaObject()->className()))
        return false;
    const QXmlStreamAttributes attributes = in.attributes();
    forEachStoredProperty(item, [&](const QMetaProperty& p) {
        const QString name = attributeName(p);
        if (!attributes.hasAttribute(name))
            return;
        const QString text = attributes.value(name).toString();
        if (p.isEnumType()) {
            // Only a value of the enumeration is ever held in one; any other number is its first value.
            bool ok = false;
            int value = text.toInt(&ok);
            if (!ok || !p.enumerator().valueToKey(value))
                value = p.enumerator().value(0);
            p.write(item, QVariant(value));
            return;
        }
        p.write(item, variantFromText(text, p.read(item).metaType()));
    });
    for (InstallConfigurationItem* child : item->children()) {
        if (!in.readNextStartElement())
            return false;
        if (!loadElement(in, child))
            return false;
    }
    // Elements beyond the item's children are not looked at.
    while (in.readNextStartElement())
        in.skipCurrentElement();
    return !in.hasError();
}

}  // namespace

// ---- construction and selection

InstallConfigurationItem::InstallConfigurationItem(InstallConfigurationItem* parent, const QString& name,
                                                   const QString& description, int level, bool visible, int osMask)
    : QObject(parent),
      name_(expandMacros(name)),
      description_(expandMacros(description)),
      level_(level),
      visible_(visible),
      osMask_(osMask),
      parent_(parent),
      installFlag_(level < 2)
{
    if (parent)
        parent->children_.append(this);
}

InstallConfigurationItem::~InstallConfigurationItem() = default;

InstallConfigurationItem* InstallConfigurationItem::root()
{
    InstallConfigurationItem* item = this;
    while (item->parent_)
        item = item->parent_;
    return item;
}

InstallConfigurationList* InstallConfigurationItem::list() { return qobject_cast<InstallConfigurationList*>(root()); }

bool InstallConfigurationItem::applies() const { return (osMask_ & installsystem::osVersionBit()) != 0; }

bool InstallConfigurationItem::willInstall() const
{
    if (!applies())
        return false;
    if (parent_ && !parent_->willInstall())
        return false;
    if (level_ == 3)
        return installFlag_;
    switch (currentMode()) {
    case InstallApplication::Minimal:
        return level_ == 0;
    case InstallApplication::Typical:
        return level_ <= 1;
    case InstallApplication::Full:
        return level_ <= 2;
    case InstallApplication::Custom:
    case InstallApplication::Modify:
    case InstallApplication::Repair:
        return installFlag_;
    default:  // Remove, or no application
        return false;
    }
}

bool InstallConfigurationItem::parentWillInstall() const { return !parent_ || parent_->willInstall(); }

bool InstallConfigurationItem::isShown() const { return applies() && visible_; }

int InstallConfigurationItem::itemCount() const
{
    int n = 1;
    for (const InstallConfigurationItem* child : children_)
        n += child->itemCount();
    return n;
}

int InstallConfigurationItem::countMatching(InstalledState state, bool will) const
{
    int n = (installed_ == state && willInstall() == will) ? 1 : 0;
    for (const InstallConfigurationItem* child : children_)
        n += child->countMatching(state, will);
    return n;
}

void InstallConfigurationItem::collectItems(const char* className, QList<InstallConfigurationItem*>& items)
{
    if (inherits(className))
        items.append(this);
    for (InstallConfigurationItem* child : children_)
        child->collectItems(className, items);
}

void InstallConfigurationItem::buildView(InstallConfigurationItemBuilder* builder, QObject* handle, bool withSelf)
{
    if (!applies() || !visible_)
        return;
    if (withSelf)
        handle = builder->build(handle, this);
    for (InstallConfigurationItem* child : children_)
        child->buildView(builder, handle, true);
}

bool InstallConfigurationItem::hasOptionalParts() const
{
    if (level_ > 0)
        return true;
    for (const InstallConfigurationItem* child : children_)
        if (child->hasOptionalParts())
            return true;
    return false;
}

void InstallConfigurationItem::setInstall(bool on) { setInstall(on, false); }

void InstallConfigurationItem::setInstall(bool on, bool recursive)
{
    if (on != installFlag_) {
        installFlag_ = on;
        if (on)
            for (InstallConfigurationItem* child : children_)
                if (child->level_ <= 1)
                    child->setInstall(true, false);
        checkWillInstall();
    }
    if (recursive)
        for (InstallConfigurationItem* child : children_)
            child->setInstall(on, true);
}

void InstallConfigurationItem::setInstalled(InstalledState state) { setInstalled(state, false); }

void InstallConfigurationItem::setInstalled(InstalledState state, bool recursive)
{
    // A state file may hold any number here; what is not a state counts as not installed.
    installed_ = (state == partiallyInstalled || state == fullyInstalled) ? state : notInstalled;
    if (recursive)
        for (InstallConfigurationItem* child : children_)
            child->setInstalled(state, true);
}

void InstallConfigurationItem::setUninstall(bool on) { removable_ = on; }

void InstallConfigurationItem::checkWillInstall()
{
    const int w = willInstall() ? 1 : 0;
    if (w == lastWillInstall_)
        return;
    lastWillInstall_ = w;
    emit willInstallChanged(w);
    for (InstallConfigurationItem* child : children_)
        child->checkWillInstall();
}

void InstallConfigurationItem::checkWillInstallBelow()
{
    // A mode change can change what is wanted below an item whose own value stays.
    const int w = willInstall() ? 1 : 0;
    if (w != lastWillInstall_) {
        lastWillInstall_ = w;
        emit willInstallChanged(w);
    }
    for (InstallConfigurationItem* child : children_)
        child->checkWillInstallBelow();
}

void InstallConfigurationItem::installItem() {}
void InstallConfigurationItem::uninstallItem() {}
void InstallConfigurationItem::checkItemInstalled() {}

// ---- the walks

void InstallConfigurationItem::announce(int which)
{
    if (InstallConfigurationList* l = list()) {
        if (which == 0)
            emit l->starting(this);
        else
            emit l->finished(this);
    }
    InstallApplication::checkShutdown();
}

bool InstallConfigurationItem::install()
{
    if (willInstall() && installed_ != fullyInstalled) {
        announce(0);
        try {
            installItem();
            installed_ = fullyInstalled;
        } catch (const InstallException& e) {
            if (InstallConfigurationList* l = list())
                l->noteFailure(name_);
            const int answer = messageBox(
                name_ + QStringLiteral(" Installation Failed"),
                QStringLiteral("<p>The installation of the ") + name_ + QStringLiteral(" component has failed.</p><p>") +
                    e.message +
                    QStringLiteral(".</p><p>Do you want to terminate the installation? Click Yes to terminate "
                                   "installation or No to continue.</p>"),
                InstallCheckMessageBox::Yes | InstallCheckMessageBox::No, InstallCheckMessageBox::Yes);
            if (answer == InstallCheckMessageBox::Yes)
                throw InstallUserCancelException();
        }
        announce(1);
    }
    for (InstallConfigurationItem* child : children_)
        if (!child->install())
            return false;
    return true;
}

bool InstallConfigurationItem::uninstall()
{
    for (qsizetype i = children_.size() - 1; i >= 0; --i)
        if (!children_[i]->uninstall())
            return false;
    if (installed_ == notInstalled || !removable_)
        return true;
    const bool repair = currentMode() == InstallApplication::Repair;
    // In a repair every installed item goes; it is installed again afterwards.
    if (!repair && willInstall())
        return true;
    announce(0);
    try {
        uninstallItem();
        installed_ = notInstalled;
    } catch (const InstallException& e) {
        if (!repair) {
            if (InstallConfigurationList* l = list())
                l->noteFailure(name_);
            const int answer = messageBox(
                name_ + QStringLiteral(" Removal Failed"),
                QStringLiteral("The removal of the ") + name_ + QStringLiteral(" component has failed.<p>") + e.message +
                    QStringLiteral(".<p>Do you want to terminate the installation? Click Yes to terminate "
                                   "installation or No to continue."),
                InstallCheckMessageBox::Yes | InstallCheckMessageBox::No, InstallCheckMessageBox::Yes);
            if (answer == InstallCheckMessageBox::Yes)
                throw InstallUserCancelException();
        }
    }
    announce(1);
    return true;
}

bool InstallConfigurationItem::checkInstalled()
{
    for (qsizetype i = children_.size() - 1; i >= 0; --i) {
        announce(0);
        const bool ok = children_[i]->checkInstalled();
        announce(1);
        if (!ok) {
            if (InstallConfigurationList* l = list())
                emit l->skipped(itemCount() - 1);
            return false;
        }
    }
    checkItemInstalled();
    // What is on the machine starts out selected.
    if (installed_ != notInstalled && !installFlag_) {
        installFlag_ = true;
        for (InstallConfigurationItem* child : children_)
            if (child->level_ <= 1)
                child->setInstall(true, false);
        checkWillInstall();
    }
    return true;
}

// ---- the installed-state file

QByteArray InstallConfigurationItem::stateDocument()
{
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(1);
    out.writeDTD(QStringLiteral("<!DOCTYPE %1>").arg(QLatin1String(kStateDocumentType)));
    out.writeStartElement(QLatin1String(kStateRoot));
    saveElement(out, this);
    out.writeEndElement();
    out.writeEndDocument();
    // The text starts with the document type.
    while (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}

bool InstallConfigurationItem::saveState(const QString& path, QString* error)
{
    const QString file = expandMacros(path);
    QString reason;
    if (writeWholeFile(file, stateDocument(), &reason) == FileWrite::Written)
        return true;
    if (error)
        *error = QStringLiteral("Cannot write ") + file + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    return false;
}

bool InstallConfigurationItem::loadState(const QString& path, QString* error)
{
    const QString file = expandMacros(path);
    std::string bytes;
    InputError why;
    if (!readRegularFile(QFile::encodeName(file).toStdString(), bytes, &why, kMaxStateFileBytes)) {
        if (error)
            *error = QStringLiteral("Cannot read ") + file + QStringLiteral(": ") + QString::fromStdString(why.reason());
        return false;
    }
    QString detail;
    if (loadStateDocument(QByteArray::fromStdString(bytes), &detail))
        return true;
    if (error)
        *error = QStringLiteral("Cannot load ") + file + QStringLiteral(": ") + detail;
    return false;
}

bool InstallConfigurationItem::loadStateDocument(const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The whole document must parse before any item changes.
    {
        QXmlStreamReader check(bytes);
        bool typed = false;
        while (!check.atEnd()) {
            if (check.readNext() == QXmlStreamReader::DTD)
                typed = check.dtdName() == QLatin1String(kStateDocumentType);
        }
        if (check.hasError())
            return fail(QStringLiteral("%1 at line %2").arg(check.errorString()).arg(check.lineNumber()));
        if (!typed)
            return fail(QStringLiteral("not an installation state file"));
    }
    QXmlStreamReader in(bytes);
    if (!in.readNextStartElement() || in.name() != QLatin1String(kStateRoot))
        return fail(QStringLiteral("no element \"configuration\""));
    if (!in.readNextStartElement())
        return fail(QStringLiteral("no item in \"configuration\""));
    if (!loadElement(in, this))
        return fail(QStringLiteral("it does not fit this installation (at line %1)").arg(in.lineNumber()));
    return true;
}

// ---- the root

InstallConfigurationList::InstallConfigurationList()
    : InstallConfigurationItem(nullptr, QStringLiteral("Install Configuration List"), QString(), 0, true, -1)
{
}
