#include "core/base/installation.h"

#include <limits.h>
#include <unistd.h>

std::string ownProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || n >= (ssize_t)sizeof buffer)
        return std::string();
    return std::string(buffer, (std::size_t)n);
}

std::string installationPrefixOf(const std::string& programPath)
{
    const std::size_t file = programPath.rfind('/');
    if (file == std::string::npos)
        return std::string();
    const std::size_t directory = file == 0 ? std::string::npos : programPath.rfind('/', file - 1);
    if (directory == std::string::npos)
        return programPath[0] == '/' ? "/" : std::string();
    return directory == 0 ? "/" : programPath.substr(0, directory);
}
