#pragma once
// Whether a file with no registered type may open in the text editor without asking: every byte is
// printable ASCII, white space or Ctrl-Z (26), or part of a valid UTF-8 sequence. Read in blocks,
// stopping at the first byte that decides; a file that cannot be opened counts as plain (the
// editor then says why it cannot be read).
#include <QByteArray>
#include <QString>

class PlainTextScan {
public:
    // Feeds the next block; false once the text is known not to be plain.
    bool feed(const char* data, qsizetype size);
    // The verdict at the end of the file (a cut UTF-8 sequence is not plain).
    bool finish() const { return plain && pending == 0; }

private:
    bool plain = true;
    int pending = 0;      // continuation bytes still expected
    uint codePoint = 0;   // of the sequence being read
    uint minimum = 0;     // the least code point its length may encode
};

bool isPlainText(const QByteArray& bytes);
bool isPlainTextFile(const QString& path);
