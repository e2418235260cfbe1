#pragma once
// The one firewall of a tool's main: every failure of a run ends as one message and the tool's
// failure status, never as an abort.
//
// What it promises:
//  - runTool runs the body and returns the status the body returns.
//  - A ToolExit thrown by the run ends it with its status; its message was reported already.
//  - Any other exception is reported through `fatal` (the tool's fatal line) and gives the failure
//    status: an HException with its message, std::bad_alloc as "out of memory", anything else as
//    "unknown exception".
//  - While the body runs, a RunFiles (inputfile.h) records the run's inputs and outputs, so that the
//    output writer refuses to replace one of them.
//  - Standard output is flushed before it returns.
#include <functional>
#include <string>

// Thrown to end a run with a status once its message has been reported.
struct ToolExit {
    int status;
};

int runTool(int failureStatus, const std::function<void(const std::string& message)>& fatal,
            const std::function<int()>& body);
