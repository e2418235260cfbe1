#pragma once
// A text file as the code editors read and write it. Lines end at a line feed, a carriage return
// or both together; they are written back separated by line feeds, none after the last. The bytes
// are read by the suite's one rule (decodeFileText, core/qt/fileutil.h): valid UTF-8 is UTF-8, with
// a byte-order mark that is no character of the text but is written back; any other file is
// Latin-1, so that every byte comes back as it was read.
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <string>

#include "core/base/utf8.h"
#include "core/qt/fileutil.h"

class QCodeBuffer;
class QCodeLine;

// Appends the file's lines to the buffer and answers how the bytes were decoded. The bytes after the
// last line end form the last line, so an empty file gives one empty line and a file that ends
// with a line end ends with an empty line.
TextEncoding appendTextLines(QCodeBuffer& buffer, const char* bytes, std::size_t size);

// The file's characters decoded as appendTextLines decodes them, line ends kept, for readers that
// walk the lines themselves with textLineEnd; `encoding` (when given) gets the encoding chosen.
QString decodeTextFile(const char* bytes, std::size_t size, TextEncoding* encoding = nullptr);
// The end of the line that starts at `from` (the first line feed or carriage return at or after it,
// or the text's end); `next` gets where the next line starts, past the end of the text (size + 1)
// after the last line. So a text that ends with a line end has an empty last line, as the editor
// reads it.
qsizetype textLineEnd(QStringView text, qsizetype from, qsizetype* next);

// The encoding the lines can be written back in: `read`, unless a character lies beyond Latin-1.
TextEncoding writableEncoding(const QCodeBuffer& buffer, TextEncoding read);

// The lines' bytes in the encoding (which must fit them), appended to `out`, after the byte-order
// mark for Utf8WithMark. `drain` is called whenever `out` has grown past a block, and may empty it.
void writeTextLines(const QCodeBuffer& buffer, TextEncoding encoding, std::string& out,
                    const std::function<void()>& drain = {});
