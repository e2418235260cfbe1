#pragma once
// One problem a tool reported, and the parsers that read it from a line of the tool's output. The
// build log keeps one DiagnosticData per line and hands them to the editors, which mark the lines.
//
// The parser of the suite's own tools reads the two forms they print:
//   file(line): error: text        the full form, with the file and line
//   program: error: text           the short form, with neither
// with the words note, warning, error and fatal (checked in that order).
#include "core/qt/path.h"

#include <QString>

class DiagnosticData {
public:
    enum Kind { Plain = 0, Occurrence = 1, Note = 2, Warning = 3, Error = 4, Fatal = 5 };

    DiagnosticData() = default;
    DiagnosticData(const Path& path, int line, const QString& text, int kind)
        : path(path), line(line), text(text), kind(kind)
    {
    }
    DiagnosticData(const Path& path, int line, int column, const QString& text, int kind)
        : path(path), line(line), column(column), text(text), kind(kind)
    {
    }

    Path path;        // empty when the line names no file
    int line = -1;    // from 1; -1 when none
    int column = -1;  // -1 when none
    QString text;
    int kind = Plain;
};

class DiagnosticParser {
public:
    virtual ~DiagnosticParser() = default;
    // True, with the result filled, when the line is a diagnostic. The working directory is where
    // the tool ran.
    virtual bool parse(const QString& workingDirectory, const QString& line, DiagnosticData& result) = 0;
};

class KVAXDiagnosticParser : public DiagnosticParser {
public:
    // Relative file names stay relative: the working directory is not used.
    bool parse(const QString& workingDirectory, const QString& line, DiagnosticData& result) override;
};
