#pragma once
// The Qt tests' one wait: the event loop runs until a condition holds, at most a timeout. (The
// QTRY_ macros of QTest report to QTest, not to GoogleTest.)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace testsupport {

// Whether the condition held within the time.
template <class Condition>
bool waitFor(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace testsupport
