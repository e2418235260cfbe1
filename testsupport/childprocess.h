#pragma once
// Tests that run a program of the build as a child process: in a directory, with standard input
// from /dev/null and standard output and error captured.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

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

// Runs a program with its arguments in dir; what it writes goes through dir/.stdout and dir/.stderr.
inline RunResult runProgram(const std::string& dir, const std::string& program, const std::vector<std::string>& args)
{
    std::string outFile = dir + "/.stdout", errFile = dir + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(cwd);
    posix_spawn_file_actions_destroy(&actions);
    RunResult r;
    if (rc != 0)
        return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurpFile(outFile);
    r.err = slurpFile(errFile);
    return r;
}

}  // namespace testsupport
