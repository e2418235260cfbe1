#pragma once
// A started ChildProcess watched from the event loop, for callers that take its captured streams as
// they come while the program goes on answering (the job queue, the IDE's builder).
//
// What it promises:
//  - readable(channel) comes whenever a captured stream has something or has ended; the receiver
//    takes it with read(), which takes at most kChildWatchReadBytes at a time, so that a child that
//    writes without pause cannot hold the event loop. A stream that has ended is watched no more.
//  - pause(channel, true) stops watching a stream until pause(channel, false): its writer then waits
//    on a full pipe, so that a receiver that falls behind does not hold ever more of it.
//  - ended() comes once, when the child has ended (its status stays in the ChildProcess for wait());
//    from then on nothing is watched, and what the streams still hold is the receiver's to collect
//    (ChildProcess::wait does).
//  - It never owns the child, and nothing is signalled once it is destroyed.
#include <QObject>

#include <string>

#include "core/base/childprocess.h"

class QSocketNotifier;
class QTimer;

class ChildWatch : public QObject {
    Q_OBJECT
public:
    explicit ChildWatch(ChildProcess& child, QObject* parent = nullptr);
    ~ChildWatch() override;

    // Appends what the stream holds now; false once it has ended.
    bool read(ChildProcess::Channel channel, std::string& into);
    void pause(ChildProcess::Channel channel, bool paused);
    // Whether the stream is watched: captured, open, not paused, and the child has not ended.
    bool watching(ChildProcess::Channel channel) const { return streams[channel] && !paused[channel]; }

signals:
    void readable(ChildProcess::Channel channel);
    void ended();

private:
    void childEnded();
    void unwatch(QSocketNotifier*& notifier);

    ChildProcess& child;
    QSocketNotifier* streams[2] = {nullptr, nullptr};
    bool paused[2] = {false, false};
    QSocketNotifier* exit = nullptr;
    QTimer* exitPoll = nullptr;  // where the system gives no descriptor for the end
    bool done = false;
};
