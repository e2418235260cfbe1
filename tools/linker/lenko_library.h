#pragma once
// The bytes of one library member, read from an open archive.
#include "objformat/archive/objectarchive.h"
#include "objformat/kvax/kvax_bytestream.h"

class HArchiveInputByteStream : public HByteStream {
public:
    // Reads the member the entry describes from the open archive; HException "read error on
    // <archive>" when the archive holds fewer bytes than the entry claims, or a read fails.
    HArchiveInputByteStream(ObjectArchive& archive, const ArchiveEntry& entry);
};
