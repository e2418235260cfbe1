#pragma once
// A queue of child processes (or built-in copies) run one after another from process signals,
// with their descriptions, optional command lines and every output line written to a log.
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Where the queue writes its text. The text is split at every "\n": the first piece continues the
// last line, each further piece starts a new one. The frame's TextLogWidget implements it.
class TextLogSink {
public:
    virtual ~TextLogSink() = default;
    virtual void appendLine(const QString& text) = 0;
};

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
    void kill();
    void setShowCommandLines(bool show) { showCommandLines = show; }

signals:
    void jobDone(int status);
    void allJobsDone();

private slots:
    void readyReadStdout();
    void readyReadStderr();
    void processExited();

private:
    void write(const QString& text);
    bool writeLine(QProcess::ProcessChannel channel);
    void writeRest(QProcess::ProcessChannel channel);
    // Writes every whole line the channel holds, with the process's signals blocked.
    void drain(QProcess::ProcessChannel channel);

    QList<QJob> jobs;
    QProcess* process = nullptr;
    TextLogSink* log;
    bool showCommandLines;
};
