#include "core/base/tempdir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/base/hexception.h"

std::string temporaryDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

PrivateDirectory::PrivateDirectory(const std::string& prefix, const std::string& base)
{
    if (!make(prefix, base))
        throw HException(error_);
}

bool PrivateDirectory::make(const std::string& prefix, const std::string& base)
{
    remove();
    std::string parent = base.empty() ? temporaryDirectory() : base;
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    std::string pattern = (parent == "/" ? std::string() : parent) + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error_ = "can't make a temporary directory in " + parent + ": " + std::strerror(errno);
        return false;
    }
    error_.clear();
    path_ = pattern;
    return true;
}

std::string PrivateDirectory::keep()
{
    std::string kept;
    kept.swap(path_);
    return kept;
}

void PrivateDirectory::remove()
{
    if (path_.empty())
        return;
    // The directory is ours alone: whatever was put in it goes too.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}
