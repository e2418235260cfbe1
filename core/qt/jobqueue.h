#pragma once
// A queue of child processes (or built-in copies) run one after another from the event loop, with
// their descriptions, optional command lines and every output line written to a log.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/base/childprocess.h"
#include "core/qt/textlogsink.h"


struct QJob {
    QString description;
    QString workingDirectory;
    QStringList arguments;    // the program and its arguments; "cp", source, destination for a copy
    QStringList environment;  // "NAME=value" items; empty: the IDE's own environment
    void setArguments(const QStringList& list) { arguments = list; }
};

class JobQueue : public QObject {
    Q_OBJECT
public:
    JobQueue(QObject* parent, TextLogSink* log, bool showCommandLines);
    ~JobQueue() override;

    void append(const QJob& job) { jobs.append(job); }
    bool isRunning() const { return process != nullptr; }
    qsizetype waiting() const { return jobs.size(); }

public slots:
    void start();
    void clear() { jobs.clear(); }
    // Ends the running job with everything it started, and drops the waiting ones.
    void kill();
    void setShowCommandLines(bool show) { showCommandLines = show; }

signals:
    void jobDone(int status);
    void allJobsDone();

private:
    // The child, its watch and the text of each stream not yet written as a line.
    struct Running;

    bool startProcess(const QJob& job);
    void write(const QString& text);
    void readChannel(ChildProcess::Channel channel);
    bool writeLine(ChildProcess::Channel channel);
    void writeRest(ChildProcess::Channel channel);
    void processExited();
    void release();

    QList<QJob> jobs;
    std::unique_ptr<Running> process;
    quint64 generation = 0;  // counts the jobs started, so that a slot knows its job still runs
    TextLogSink* log;
    bool showCommandLines;
};
