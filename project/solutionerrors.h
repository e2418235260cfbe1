#pragma once
// The exceptions of reading and writing solution files, thrown by value. Every load message begins
// with a blank: the catcher puts the file name in front of it.
#include <QString>

class ProjectElement;

class SolutionLoadError {
public:
    SolutionLoadError(const QString& fileName, const QString& message) : fileName(fileName), message(message) {}
    SolutionLoadError(const QString& fileName, const QString& message, int line, int column)
        : fileName(fileName), parseError(true), message(message), line(line), column(column)
    {
    }

    // File name and message as one line.
    QString text() const { return fileName + message; }

    QString fileName;
    bool parseError = false;
    QString message;
    int line = 0;
    int column = 0;
};

class SolutionSaveError {
public:
    explicit SolutionSaveError(ProjectElement* node, const QString& message = QString(), const QString& path = QString())
        : node(node), message(message), path(path)
    {
    }

    ProjectElement* node;
    // Why the file was not written (the writer's text), when known.
    QString message;
    // The file that was to be written, when it is not the node's own (a save under another name).
    QString path;
};
