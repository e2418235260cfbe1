#include "cmdline/tooldiagnostics.h"

#include <iostream>
#include <utility>

#include "core/base/toolmain.h"

namespace {
ToolDiagnostics* current = nullptr;
}

ToolDiagnostics::ToolDiagnostics(std::string programName) : ToolDiagnostics(std::move(programName), std::cerr) {}

ToolDiagnostics::ToolDiagnostics(std::string name, std::ostream& out)
    : programName(std::move(name)), stream(out), previous(current)
{
    current = this;
}

ToolDiagnostics::~ToolDiagnostics()
{
    if (current == this)
        current = previous;
}

ToolDiagnostics* ToolDiagnostics::instance() { return current; }

std::ostream& ToolDiagnostics::error()
{
    ++errorCount;
    return stream << programName << ": ";
}

std::ostream& ToolDiagnostics::warning()
{
    ++warningCount;
    return stream << programName << ": warning: ";
}

std::ostream& ToolDiagnostics::fatal() { return stream << programName << ": fatal: "; }

std::ostream& ToolDiagnostics::errorAt(const char* fileName, long line)
{
    ++errorCount;
    return stream << (fileName && *fileName ? fileName : "<no file>") << "(" << line << "): error: ";
}

std::ostream& ToolDiagnostics::fatalAt(const char* fileName, long line)
{
    return stream << (fileName && *fileName ? fileName : "<no file>") << "(" << line << "): fatal: ";
}

int runToolMain(ToolDiagnostics& diagnostics, int failureStatus, const std::function<int()>& run)
{
    return runTool(
        failureStatus, [&](const std::string& message) { diagnostics.fatal() << message << '\n'; }, run);
}
