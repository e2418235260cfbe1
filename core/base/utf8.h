#pragma once
// UTF-8 as the suite reads text files: the one check of well-formed bytes and the one decoder, for
// the file readers of the core and the editors alike.
#include <cstddef>

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const char* bytes, std::size_t size);
// Decodes well-formed UTF-8 into 16-bit units at `out`, which has room for one unit a byte; returns
// the end of what it wrote.
char16_t* decodeValidUtf8(const unsigned char* bytes, std::size_t size, char16_t* out);
// 3 when the bytes begin with the UTF-8 byte-order mark (EF BB BF), else 0.
std::size_t utf8ByteOrderMarkLength(const char* bytes, std::size_t size);
