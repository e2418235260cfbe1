#pragma once
// Helpers of the load-file tests: a private directory, files, section dumps and outside programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/childprocess.h"
#include "core/base/tempdir.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/childprocess.h"

namespace fs = std::filesystem;

class TempDir {
public:
    ~TempDir()
    {
        // A test may have taken our own rights away.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    const fs::path& dir() const { return dir_; }

private:
    PrivateDirectory made_{"loadfile-test"};
    fs::path dir_ = made_.path();
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "ADDR: b0 b1 ..." per section of the first list, for comparing with expectations.
inline std::string dumpSections(const LoadFileSections& sections)
{
    std::string out;
    char buf[16];
    for (const auto& s : sections.first()) {
        std::snprintf(buf, sizeof buf, "%X:", s->address());
        out += buf;
        for (size_t i = 0; i < s->size(); ++i) {
            std::snprintf(buf, sizeof buf, " %02X", s->data()[i]);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs a program from an argument vector, its output and errors collected.
inline RunResult runProgram(const TempDir&, const std::vector<std::string>& args)
{
    ChildOptions options;
    options.output = ChildOptions::Capture;
    options.error = ChildOptions::ToOutput;
    ChildResult r = runChild(args, options);
    RunResult result;
    result.status = r.status;
    result.output = std::move(r.output);
    return result;
}
