#pragma once
// A private directory for one test, open to every user (an unprivileged child works in it too), and
// removed with its contents at the end. Always under /tmp: a test may point TMPDIR elsewhere.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/base/tempdir.h"

namespace testsupport {

struct TestDir {
    PrivateDirectory directory{"kv-test", "/tmp"};
    std::string path = directory.path();
    TestDir() { ::chmod(path.c_str(), 0777); }
    std::string operator()(const std::string& name) const { return path + "/" + name; }
    // Every entry of the directory, hidden ones included.
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path, ec))
            names.insert(e.path().filename().string());
        return names;
    }
};

}  // namespace testsupport
