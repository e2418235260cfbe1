#pragma once
// A load file (binary image, Intel hex, hex listing, TI-TXT, S-record) as a document kind: it can be
// disassembled, edited and loaded, and opens for editing by default. Its load-file type name is the
// key the load-file factory makes its reader by.
#include "project/filetypes/filetype.h"

class LoadFileFileType : public FileType {
public:
    LoadFileFileType(const QString& description, const QString& loadFileType, bool binary, FileTypeHandler* handler);

    QString loadFileType() const { return typeName; }

private:
    QString typeName;
};
