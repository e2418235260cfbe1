#pragma once
// One run of the cvs program, to its end.
//
// What it promises:
//  - cvs runs from an argument vector (the program first), never through a shell, in a process
//    group of its own, with standard input from /dev/null unless input is given.
//  - A run that writes nothing on either stream for the inactivity time-out is stopped with all it
//    started, and fails; so does a run that writes more than kMaxCvsOutputBytes. One that keeps
//    writing runs to its end.
//  - Success is a normal exit with status 0.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct CvsRunResult {
    // The exit status; kNotStarted when the program could not be started, kStopped when the run
    // was stopped (time-out or too much output).
    int status = -1;
    QByteArray output;  // standard output, byte for byte
    QStringList outputLines;
    QStringList errorLines;
    bool timedOut = false;
    bool tooLarge = false;
};

class CvsRunner {
public:
    static constexpr int kNotStarted = -1;
    static constexpr int kStopped = -2;

    CvsRunner();

    // The inactivity time-out in milliseconds (kCvsInactivityMilliseconds unless set).
    void setInactivityTimeout(int milliseconds) { inactivity = milliseconds; }
    int inactivityTimeout() const { return inactivity; }

    // Runs arguments[0] with the rest; an empty working directory keeps ours. A run that was stopped
    // gets a line in errorLines that says why.
    CvsRunResult run(const QStringList& arguments, const QString& workingDirectory,
                     const QByteArray* input = nullptr) const;

    // Output split at "\n" into lines without their ends (a "\r" before the "\n" goes too), in the
    // local 8-bit encoding; a last line without an end counts.
    static QStringList splitLines(const QByteArray& bytes);

private:
    int inactivity;
};
