#pragma once
// The lines of one output stream of a tool, from its bytes as they arrive: each line without its line
// end and with every carriage return dropped, decoded as UTF-8 when it is valid UTF-8 and as Latin-1
// otherwise. A line longer than kMaxToolLineBytes without a line end is cut there (never inside a
// UTF-8 character) and the rest goes on as the next line. The bytes after the last line end become a
// line once the stream has ended.
#include <QByteArray>
#include <QString>

class ToolLineReader {
public:
    void feed(const QByteArray& bytes);
    // The next whole line; false when none is waiting.
    bool takeLine(QString& line);
    // The stream has ended: what is left is the last line.
    void finish() { ended = true; }
    bool hasLine() const;
    // The bytes fed and not yet taken.
    qsizetype pending() const { return buffer.size() - start; }

private:
    QByteArray buffer;
    qsizetype start = 0;  // where the unread bytes begin
    bool ended = false;
};
