#include "core/base/toolmain.h"

#include <cstdio>
#include <iostream>
#include <new>

#include "core/base/hexception.h"
#include "core/base/inputfile.h"

int runTool(int failureStatus, const std::function<void(const std::string& message)>& fatal,
            const std::function<int()>& body)
{
    int status = failureStatus;
    // Reporting can fail too (no memory for the text): the status stands all the same.
    auto report = [&](const char* text) {
        try {
            fatal(text);
        } catch (...) {
        }
    };
    {
        RunFiles files;
        try {
            status = body();
        } catch (const ToolExit& e) {
            status = e.status;
        } catch (const HException& e) {
            report(e.message.c_str());
        } catch (const std::bad_alloc&) {
            report("out of memory");
        } catch (...) {
            report("unknown exception");
        }
    }
    std::cout.flush();
    std::fflush(stdout);
    return status;
}
