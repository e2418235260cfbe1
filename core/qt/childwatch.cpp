#include "core/qt/childwatch.h"

#include "core/qt/corelimits.h"

#include <QSocketNotifier>
#include <QTimer>

ChildWatch::ChildWatch(ChildProcess& child, QObject* parent) : QObject(parent), child(child)
{
    for (const ChildProcess::Channel channel : {ChildProcess::Output, ChildProcess::Error}) {
        const int fd = child.descriptor(channel);
        if (fd < 0)
            continue;
        streams[channel] = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(streams[channel], &QSocketNotifier::activated, this, [this, channel] { emit readable(channel); });
    }
    if (child.exitDescriptor() >= 0) {
        exit = new QSocketNotifier(child.exitDescriptor(), QSocketNotifier::Read, this);
        connect(exit, &QSocketNotifier::activated, this, &ChildWatch::childEnded);
    } else {
        exitPoll = new QTimer(this);
        connect(exitPoll, &QTimer::timeout, this, [this] {
            if (this->child.ended())
                childEnded();
        });
        exitPoll->start(kChildExitPollMilliseconds);
    }
    if (!child.running())
        QTimer::singleShot(0, this, &ChildWatch::childEnded);
}

// The notifiers are children: they go with it.
ChildWatch::~ChildWatch() = default;

void ChildWatch::unwatch(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    // Off before its descriptor closes; deleted later, since its own signal may be what runs now.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

bool ChildWatch::read(ChildProcess::Channel channel, std::string& into)
{
    QSocketNotifier*& notifier = streams[channel];
    if (notifier)
        notifier->setEnabled(false);
    const bool open = child.readAvailable(channel, into, kChildWatchReadBytes);
    if (!open)
        unwatch(notifier);
    else if (notifier && !paused[channel] && !done)
        notifier->setEnabled(true);
    return open;
}

void ChildWatch::pause(ChildProcess::Channel channel, bool pause)
{
    paused[channel] = pause;
    if (streams[channel] && !done)
        streams[channel]->setEnabled(!pause);
}

void ChildWatch::childEnded()
{
    if (done)
        return;
    done = true;
    for (QSocketNotifier*& notifier : streams)
        unwatch(notifier);
    unwatch(exit);
    if (exitPoll) {
        exitPoll->stop();
        exitPoll->deleteLater();
        exitPoll = nullptr;
    }
    emit ended();
}
