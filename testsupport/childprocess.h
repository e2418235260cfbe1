#pragma once
// Tests that run a program of the build as a child process: in a directory, with standard input
// from /dev/null and standard output and error captured.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/childprocess.h"

namespace testsupport {

struct RunResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it; -1 when it did not start
    std::string out;
    std::string err;
};

inline std::string slurpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a program of that name is found in PATH, as the spawner would find it.
inline bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a program with its arguments in dir.
inline RunResult runProgram(const std::string& dir, const std::string& program, const std::vector<std::string>& args)
{
    ChildOptions options;
    options.output = options.error = ChildOptions::Capture;
    options.workingDirectory = dir;
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    ChildResult r = runChild(words, options);
    return {r.status, std::move(r.output), std::move(r.error)};
}

}  // namespace testsupport
