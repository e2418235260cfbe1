/*
 * Starts cvs as a child process, polls it until it ends or breaks a limit, and turns what it wrote
 * into lines. The loop in run leaves either with an exit status or with one of the two stop flags
 * set, and the code after it relies on that. Nothing is kept between runs except the time-out.
 */
#include "ide/scc/core/cvsrunner.h"

#include <QElapsedTimer>
#include <QFile>

#include "core/base/childprocess.h"
#include "core/qt/fileutil.h"
#include "ide/scc/core/scc_limits.h"

CvsRunner::CvsRunner() : inactivity(kCvsInactivityMilliseconds) {}

// Empty lines in the middle are kept, and a final "\n" adds no empty line. The "\r" goes only when
// a "\n" follows: "a\r\nb\r" gives "a" and "b\r".
QStringList CvsRunner::splitLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype length = end - start;
        if (length > 0 && bytes.at(start + length - 1) == '\r' && end < bytes.size())
            --length;
        lines << QString::fromLocal8Bit(bytes.constData() + start, length);
        start = next;
    }
    return lines;
}

CvsRunResult CvsRunner::run(const QStringList& arguments, const QString& workingDirectory,
                            const QByteArray* input) const
{
    // The default status equals kNotStarted, so both early returns below report a program that did
    // not start.
    CvsRunResult result;
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return result;
    ChildOptions options;
    options.output = ChildOptions::Capture;
    options.error = ChildOptions::Capture;
    options.workingDirectory = QFile::encodeName(workingDirectory).toStdString();
    options.ownProcessGroup = true;
    if (input)
        options.input = input->toStdString();
    ChildProcess child;
    if (!child.start(childWords(arguments), options))
        return result;

    QElapsedTimer quiet;
    quiet.start();
    size_t seen = 0;
    std::optional<int> status;
    // The limits are tested only while cvs still runs; one that ends within a poll keeps its exit
    // status, whatever it wrote.
    while (!(status = child.waitFor(kCvsPollMilliseconds))) {
        // Both streams count together, so progress on either one restarts the quiet timer.
        const size_t now = child.output().size() + child.errorOutput().size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
        if (qint64(now) > kMaxCvsOutputBytes) {
            result.tooLarge = true;
            break;
        }
        if (quiet.elapsed() >= inactivity) {
            result.timedOut = true;
            break;
        }
    }
    // No status means that the loop was left by a break, with cvs still running.
    if (!status) {
        child.stop(SIGTERM, 1000);
        status = kStopped;
    }
    result.status = *status;
    // A runaway run's output is not kept: it would be held twice over.
    if (!result.tooLarge) {
        // A timed-out run keeps the partial output it wrote; after too much output, the reason
        // below is the only error line.
        result.output = QByteArray(child.output().data(), qsizetype(child.output().size()));
        result.outputLines = splitLines(result.output);
        result.errorLines = splitLines(QByteArray(child.errorOutput().data(), qsizetype(child.errorOutput().size())));
    }
    if (result.timedOut)
        result.errorLines << QStringLiteral("cvs wrote nothing for %1 seconds and was stopped").arg(inactivity / 1000.0);
    if (result.tooLarge)
        result.errorLines << QStringLiteral("cvs wrote more than %1 MB and was stopped").arg(kMaxCvsOutputBytes >> 20);
    return result;
}
