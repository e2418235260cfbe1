#include "core/qt/jobqueue.h"

#include "core/qt/childwatch.h"
#include "core/qt/fileutil.h"

#include <QDir>
#include <QFile>
#include <QMap>

struct JobQueue::Running {
    ChildProcess child;
    std::unique_ptr<ChildWatch> watch;
    QByteArray pending[2];
};

JobQueue::JobQueue(QObject* parent, TextLogSink* log, bool showCommandLines)
    : QObject(parent), log(log), showCommandLines(showCommandLines)
{
}

// The child goes with its group (ChildProcess kills and reaps it).
JobQueue::~JobQueue() { release(); }

void JobQueue::write(const QString& text)
{
    if (log)
        log->appendLine(text);
}

void JobQueue::start()
{
    // A running job moves the queue on when it ends; a second process must not start beside it.
    if (process)
        return;
    for (;;) {
        if (jobs.isEmpty()) {
            emit allJobsDone();
            return;
        }
        const QJob job = jobs.takeFirst();
        write(job.description);
        if (showCommandLines) {
            write(QStringLiteral("cd ") + QDir(job.workingDirectory).canonicalPath() + u'\n');
            write(job.arguments.join(u' ') + u'\n');
        }
        if (job.arguments.isEmpty()) {
            write(QStringLiteral("Can't start process "));
            emit jobDone(1);
            continue;
        }
        if (job.arguments.first() == QLatin1String("cp")) {
            const bool ok = job.arguments.size() == 3 && copyFile(job.arguments[1], job.arguments[2]);
            if (!ok)
                write(QStringLiteral("Copy failed"));
            emit jobDone(ok ? 0 : 1);
            continue;
        }
        if (startProcess(job))
            return;
        write(QStringLiteral("Can't start process ") + job.arguments.first());
        emit jobDone(1);
    }
}

bool JobQueue::startProcess(const QJob& job)
{
    const std::vector<std::string> words = childWords(job.arguments);
    ChildOptions options;
    options.output = options.error = ChildOptions::Capture;
    options.workingDirectory = QFile::encodeName(job.workingDirectory).toStdString();
    // Its own group, so that kill() ends what the job started too.
    options.ownProcessGroup = true;
    if (!job.environment.isEmpty()) {
        // A later item of a name replaces an earlier one.
        QMap<QString, QString> variables;
        for (const QString& item : job.environment) {
            const qsizetype eq = item.indexOf(u'=');
            if (eq > 0)
                variables.insert(item.left(eq), item.mid(eq + 1));
        }
        std::vector<std::string> environment;
        for (auto i = variables.cbegin(); i != variables.cend(); ++i)
            environment.push_back((i.key() + u'=' + i.value()).toLocal8Bit().toStdString());
        options.environment = environment;
    }
    auto running = std::make_unique<Running>();
    if (!running->child.start(words, options))
        return false;
    running->watch = std::make_unique<ChildWatch>(running->child);
    connect(running->watch.get(), &ChildWatch::readable, this, &JobQueue::readChannel);
    connect(running->watch.get(), &ChildWatch::ended, this, &JobQueue::processExited);
    process = std::move(running);
    ++generation;
    return true;
}

void JobQueue::readChannel(ChildProcess::Channel channel)
{
    if (!process)
        return;
    // The log may run the event loop: the stream waits until its lines are written.
    ChildWatch* watch = process->watch.get();
    watch->pause(channel, true);
    std::string bytes;
    watch->read(channel, bytes);
    process->pending[channel].append(bytes.data(), qsizetype(bytes.size()));
    const quint64 job = generation;
    while (process && generation == job && writeLine(channel)) {
    }
    if (process && generation == job)
        watch->pause(channel, false);
}

bool JobQueue::writeLine(ChildProcess::Channel channel)
{
    QByteArray& pending = process->pending[channel];
    const qsizetype end = pending.indexOf('\n');
    if (end < 0)
        return false;
    QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    write(QString::fromLocal8Bit(line) + u'\n');
    return true;
}

void JobQueue::writeRest(ChildProcess::Channel channel)
{
    QByteArray& rest = process->pending[channel];
    if (!rest.isEmpty())
        write(QString::fromLocal8Bit(rest) + u'\n');
    rest.clear();
}

void JobQueue::processExited()
{
    if (!process)
        return;
    // What the streams still hold comes in with the end.
    ChildProcess& child = process->child;
    const int status = child.wait();
    process->pending[ChildProcess::Output].append(child.output().data(), qsizetype(child.output().size()));
    process->pending[ChildProcess::Error].append(child.errorOutput().data(), qsizetype(child.errorOutput().size()));
    // Standard error first, line by line, then the rest of standard output.
    for (;;) {
        if (writeLine(ChildProcess::Error))
            continue;
        if (!writeLine(ChildProcess::Output))
            break;
    }
    // A last line without a line end still belongs in the log.
    writeRest(ChildProcess::Error);
    writeRest(ChildProcess::Output);
    process.reset();
    emit jobDone(status);
    start();
}

void JobQueue::kill()
{
    if (jobs.isEmpty() && !process)
        return;
    jobs.clear();
    if (process)
        process->child.signal(SIGKILL);
}

void JobQueue::release()
{
    process.reset();
}
