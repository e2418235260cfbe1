#include "ide/kelvane/loadfilefiletype.h"

LoadFileFileType::LoadFileFileType(const QString& description, const QString& loadFileType, bool binary,
                                   FileTypeHandler* handler)
    // A program's image is not a document one comes back to: editing it adds no recent file.
    : FileType(description, binary, Disassemble | Edit | Load, Edit, false, handler), typeName(loadFileType)
{
}
