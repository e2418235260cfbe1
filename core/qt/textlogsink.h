#pragma once
// Where text goes line by line: the job queue's output, the help's conversions. The text is split
// at every "\n": the first piece continues the last line, each further piece starts a new one. The
// frame's TextLogWidget implements it.
#include <QString>

class TextLogSink {
public:
    virtual ~TextLogSink() = default;
    virtual void appendLine(const QString& text) = 0;
};
