/*
 * Describes kinds of documents and picks the type for a path. An open request goes from
 * openDefault to one virtual action method, which passes it with the type itself to the handler;
 * the handler's answer comes back as the result. The base handler refuses every action, so an
 * implementation overrides just those it supports.
 */
#include "project/filetypes/filetype.h"

#include "core/qt/fileutil.h"

#include <QColor>
#include <QFileInfo>

bool FileTypeHandler::view(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::disassemble(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::unflaggedAction(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::edit(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::load(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::run(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::actionBit5(FileType*, const QString&, bool) { return false; }
bool FileTypeHandler::actionBit6(FileType*, const QString&, bool) { return false; }

FileType::FileType(const QString& name, bool binary, int capabilities, int defaultActions, bool recent,
                   FileTypeHandler* handler, const QPixmap* icon)
    : typeName(name),
      binary(binary),
      capabilities(capabilities),
      defaults(defaultActions),
      recent(recent),
      typeHandler(handler)
{
    // A null pixmap counts as no icon of its own, even though a pointer was given.
    if (icon) {
        pixmap = *icon;
        ownIcon = !icon->isNull();
    }
}

QPixmap FileType::icon() const
{
    // Fills the mutable member from a const method with a transparent 16 by 16 pixmap; ownIcon
    // stays false.
    if (!pixmap || pixmap->isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap->fill(Qt::transparent);
    }
    return *pixmap;
}

bool FileType::openDefault(const QString& path, bool flag)
{
    // Capabilities 0x05 with defaults 0x06 leave 0x04, so Edit is chosen. The order of the tests
    // decides, not the bit values: 0x03 disassembles. If the chosen action fails, no other is
    // tried.
    const int offered = capabilities & defaults;
    if (offered & Disassemble)
        return disassemble(path, flag);
    if (offered & View)
        return view(path, flag);
    if (offered & Edit)
        return edit(path, flag);
    if (offered & Load)
        return load(path, flag);
    if (offered & Run)
        return run(path, flag);
    if (offered & Action5)
        return actionBit5(path, flag);
    if (offered & Action6)
        return actionBit6(path, flag);
    return false;
}

bool FileType::disassemble(const QString& path, bool flag)
{
    // Without a handler the result is false, here and in the other actions.
    return typeHandler && typeHandler->disassemble(this, path, flag);
}
// Has no bit in Action, so openDefault does not choose it.
bool FileType::unflaggedAction(const QString& path, bool flag)
{
    return typeHandler && typeHandler->unflaggedAction(this, path, flag);
}
bool FileType::view(const QString& path, bool flag) { return typeHandler && typeHandler->view(this, path, flag); }
bool FileType::edit(const QString& path, bool flag) { return typeHandler && typeHandler->edit(this, path, flag); }
bool FileType::load(const QString& path, bool flag) { return typeHandler && typeHandler->load(this, path, flag); }
bool FileType::run(const QString& path, bool flag) { return typeHandler && typeHandler->run(this, path, flag); }
bool FileType::actionBit5(const QString& path, bool flag)
{
    return typeHandler && typeHandler->actionBit5(this, path, flag);
}
bool FileType::actionBit6(const QString& path, bool flag)
{
    return typeHandler && typeHandler->actionBit6(this, path, flag);
}

FileType* fileTypeOfPath(const FileTypeRegistry& registry, const QString& path)
{
    // Takes the part after the last dot: "a.tar.GZ" gives "gz", and a name without a dot gives an
    // empty key.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("xml")) {
        const QString docType = xmlDocTypeName(path);
        // The document type name is looked up in its own case. When it is null or not registered,
        // the entry for "xml" is used, if there is one.
        if (!docType.isNull()) {
            const auto it = registry.constFind(docType);
            if (it != registry.constEnd())
                return it.value();
        }
    }
    return registry.value(extension);
}
