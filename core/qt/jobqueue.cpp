#include "core/qt/jobqueue.h"

#include "core/qt/fileutil.h"

#include <QDir>
#include <QProcessEnvironment>

JobQueue::JobQueue(QObject* parent, TextLogSink* log, bool showCommandLines)
    : QObject(parent), log(log), showCommandLines(showCommandLines)
{
}

JobQueue::~JobQueue()
{
    if (process) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(3000);
    }
}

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
        auto* p = new QProcess(this);
        p->setWorkingDirectory(job.workingDirectory);
        p->setProgram(job.arguments.first());
        p->setArguments(job.arguments.mid(1));
        p->setStandardInputFile(QProcess::nullDevice());
        if (!job.environment.isEmpty()) {
            QProcessEnvironment env;
            for (const QString& item : job.environment) {
                const qsizetype eq = item.indexOf(u'=');
                if (eq > 0)
                    env.insert(item.left(eq), item.mid(eq + 1));
            }
            p->setProcessEnvironment(env);
        }
        connect(p, &QProcess::readyReadStandardOutput, this, &JobQueue::readyReadStdout);
        connect(p, &QProcess::readyReadStandardError, this, &JobQueue::readyReadStderr);
        connect(p, &QProcess::finished, this, &JobQueue::processExited);
        process = p;
        p->start();
        if (p->waitForStarted(-1))
            return;
        process = nullptr;
        p->disconnect(this);
        p->deleteLater();
        write(QStringLiteral("Can't start process ") + job.arguments.first());
        emit jobDone(1);
    }
}

void JobQueue::kill()
{
    if (jobs.isEmpty() && !process)
        return;
    jobs.clear();
    if (process)
        process->kill();
}

bool JobQueue::writeLine(QProcess::ProcessChannel channel)
{
    process->setReadChannel(channel);
    if (!process->canReadLine())
        return false;
    QString line = QString::fromLocal8Bit(process->readLine());
    if (line.endsWith(u'\n'))
        line.chop(1);
    if (line.endsWith(u'\r'))
        line.chop(1);
    write(line + u'\n');
    return true;
}

void JobQueue::writeRest(QProcess::ProcessChannel channel)
{
    process->setReadChannel(channel);
    const QByteArray rest = process->readAll();
    if (!rest.isEmpty())
        write(QString::fromLocal8Bit(rest) + u'\n');
}

void JobQueue::drain(QProcess::ProcessChannel channel)
{
    if (!process)
        return;
    const bool blocked = process->blockSignals(true);
    while (process && writeLine(channel)) {
    }
    if (process)
        process->blockSignals(blocked);
}

void JobQueue::readyReadStdout() { drain(QProcess::StandardOutput); }

void JobQueue::readyReadStderr() { drain(QProcess::StandardError); }

void JobQueue::processExited()
{
    if (!process)
        return;
    QProcess* p = process;
    const bool blocked = p->blockSignals(true);
    for (;;) {
        if (writeLine(QProcess::StandardError))
            continue;
        if (!writeLine(QProcess::StandardOutput))
            break;
    }
    // A last line without a line end still belongs in the log.
    writeRest(QProcess::StandardError);
    writeRest(QProcess::StandardOutput);
    p->blockSignals(blocked);
    const int status = p->exitStatus() == QProcess::CrashExit ? 128 + p->exitCode() : p->exitCode();
    process = nullptr;
    p->disconnect(this);
    p->deleteLater();  // we are inside its signal
    emit jobDone(status);
    start();
}
