// The debug session's own contract: each change announced once and a value written again never,
// a transition announced at its outermost end in the state it ends in, a follower that writes the
// state heard too, the selected frame only while debugging, and what holds the build commands.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

#include "debugger/symbolicdebugger.h"
#include "ide/app/debugsession.h"

namespace {

using S = ActivityState;

// Flattens the spy's record into a plain vector, so a test can compare the whole sequence, order
// and repeats included, in one expectation. Only the first argument of each recorded call is read,
// so the spy must watch a signal whose first argument is an ActivityState.
std::vector<S> announced(const QSignalSpy& spy)
{
    std::vector<S> out;
    for (const QList<QVariant>& call : spy)
        out.push_back(call.at(0).value<ActivityState>());
    return out;
}

TEST(DebugSessionState, EachChangeIsAnnouncedOnceAndARepeatNever)
{
    const struct {
        const char* name;
        std::vector<S> written;
        std::vector<S> heard;
    } cases[] = {
        {"idle again", {S::Idle, S::Idle}, {}},
        {"a stop written twice", {S::Running, S::Stopped, S::Stopped}, {S::Running, S::Stopped}},
        {"a build and back", {S::Building, S::Building, S::Idle}, {S::Building, S::Idle}},
        {"a whole session", {S::Running, S::Stopped, S::Running, S::Stopped, S::Idle},
         {S::Running, S::Stopped, S::Running, S::Stopped, S::Idle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case: "idle again" expects silence for its very first write,
        // which holds only if the session starts out Idle.
        DebugSession session;
        QSignalSpy spy(&session, &DebugSession::stateChanged);
        for (S state : c.written)
            session.setState(state);
        EXPECT_EQ(announced(spy), c.heard);
        // Checked apart from the signals, since a write that is not announced must still leave the
        // session in the state written.
        EXPECT_EQ(session.state(), c.written.back());
    }
}

TEST(DebugSessionState, ATransitionIsAnnouncedWhenTheOutermostEndsInTheStateItEndsIn)
{
    DebugSession session;
    std::vector<S> heard;
    std::vector<S> readWhenHeard;
    // Reads the state back from inside the signal, to show that a follower asking the session gets
    // the same value it was handed.
    QObject::connect(&session, &DebugSession::stateChanged, [&](S state) {
        heard.push_back(state);
        readWhenHeard.push_back(session.state());
    });
    {
        DebugSession::Transition outer(session, S::Stopped);
        EXPECT_EQ(session.state(), S::Stopped) << "readable at once";
        {
            // Begins and ends while the outer transition is still open, so Running must not be
            // heard even though this one is over.
            DebugSession::Transition inner(session, S::Running);
        }
        // Moves on from the inner Running, so that the outer transition ends in Stopped.
        session.setState(S::Stopped);
        EXPECT_TRUE(heard.empty()) << "nothing before the outermost ends";
    }
    EXPECT_EQ(heard, std::vector<S>{S::Stopped});
    EXPECT_EQ(readWhenHeard, heard);

    // Out and back inside one transition: the followers are where they were.
    {
        // Stopped was the last state announced. Going to Running and back to Stopped ends where
        // the followers already are, so the list keeps its single entry.
        DebugSession::Transition outer(session, S::Running);
        session.setState(S::Stopped);
    }
    EXPECT_EQ(heard, std::vector<S>{S::Stopped});
}

TEST(DebugSessionState, AFollowerThatWritesTheStateIsHeardAfterIt)
{
    DebugSession session;
    // The spy is connected before the follower below. Qt calls direct connections in the order
    // they were made, so Stopped is recorded before the follower writes Idle.
    QSignalSpy spy(&session, &DebugSession::stateChanged);
    // A follower that ends the session as soon as it stops.
    QObject::connect(&session, &DebugSession::stateChanged, [&](S state) {
        if (state == S::Stopped)
            session.setState(S::Idle);
    });
    session.setState(S::Running);
    session.setState(S::Stopped);
    EXPECT_EQ(announced(spy), (std::vector<S>{S::Running, S::Stopped, S::Idle}));
    EXPECT_EQ(session.state(), S::Idle);
    // Idle is what was announced last: writing it again says nothing.
    session.setState(S::Idle);
    EXPECT_EQ(spy.count(), 3);
}

TEST(DebugSessionState, TheFrameIsAnnouncedOnChangeAndGivenOnlyWhileDebugging)
{
    // Declared before the session, so they outlive it. Two separate objects let a step change the
    // frame while the index stays the same.
    DebugFrame outer(nullptr, true), inner(nullptr, true);
    DebugSession session;
    QSignalSpy spy(&session, &DebugSession::frameChanged);
    // The frame is given only while debugging, so without this currentFrame() would not return
    // what the steps select.
    session.setState(S::Stopped);

    const struct {
        int index;
        DebugFrame* frame;
        bool heard;
    } steps[] = {
        {0, &inner, true},
        {0, &inner, false},  // the same again
        {0, &outer, true},   // the same index, another frame: a new reading of the stack
        {1, &outer, true},   // another index, the same frame
        {-1, nullptr, true},
        {-1, nullptr, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        // The spy runs on through all steps, so each one is judged by how far the count grows.
        const int before = spy.count();
        session.selectFrame(step.index, step.frame);
        EXPECT_EQ(spy.count() - before, step.heard ? 1 : 0);
        if (step.heard) {
            EXPECT_EQ(spy.last().at(0).toInt(), step.index);
        }
        EXPECT_EQ(session.selectedFrameIndex(), step.index);
        EXPECT_EQ(session.currentFrame(), step.frame);
    }

    // The last step left -1 and no frame selected; the state checks need a real selection to
    // withhold.
    session.selectFrame(0, &inner);
    const struct {
        S state;
        DebugFrame* given;
    } states[] = {{S::Running, &inner}, {S::Stopped, &inner}, {S::Idle, nullptr}, {S::Building, nullptr}};
    // One session passes through these states in order, with the selection made once beforehand.
    for (const auto& c : states) {
        SCOPED_TRACE(int(c.state));
        session.setState(c.state);
        EXPECT_EQ(session.currentFrame(), c.given);
        // Only the frame is withheld outside debugging: in Idle and Building the index still reads
        // 0.
        EXPECT_EQ(session.selectedFrameIndex(), 0);
    }
}

TEST(DebugSessionState, ABuildOrALoadingSolutionHoldsTheCommandsAndOnlyTheBuildIsAState)
{
    const struct {
        S state;
        bool loading;
        bool busy;
        bool debugging;
    } cases[] = {
        {S::Idle, false, false, false},    {S::Idle, true, true, false},    {S::Building, false, true, false},
        {S::Running, false, false, true},  {S::Stopped, false, false, true}, {S::Stopped, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << (c.loading ? " loading" : ""));
        DebugSession session;
        QSignalSpy spy(&session, &DebugSession::stateChanged);
        session.setState(c.state);
        // Taken after the state is written, so that write's own announcement, none for Idle and
        // one for the others, is not blamed on the loading flag.
        const int announcedBefore = spy.count();
        session.setLoadingSolution(c.loading);
        EXPECT_EQ(spy.count(), announcedBefore) << "loading leaves the state alone";
        EXPECT_EQ(session.state(), c.state);
        EXPECT_EQ(session.isBusy(), c.busy);
        EXPECT_EQ(session.isDebugging(), c.debugging);
    }
}

TEST(DebugSessionState, TheModeIsAnnouncedOnlyWhenItChanges)
{
    DebugSession session;
    QSignalSpy spy(&session, &DebugSession::debugModeChanged);
    // Mode 0 is where the session starts, so the first 0 is silent, and so is the second 2. The
    // last 0 is a change from 1, which leaves 2, 1, 0 to be heard.
    for (int mode : {0, 2, 2, 1, 0})
        session.setDebugMode(mode);
    // Fatal on a mismatch, because the lines below index into the spy and need all three entries.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(2).at(0).toInt(), 0);
    EXPECT_EQ(session.debugMode(), 0);
}

}  // namespace
