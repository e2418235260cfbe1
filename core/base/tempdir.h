#pragma once
// Temporary places: the directory for temporary files, and private directories made in it.
//
// What it promises:
//  - The temporary directory is $TMPDIR when it is set and not empty, else /tmp, without trailing
//    slashes ("/" stays "/").
//  - A private directory is made with mkdtemp: mode 0700, a name "<prefix>-XXXXXX" nobody can guess
//    or take first. It is removed with everything in it when its PrivateDirectory is destroyed or
//    remove() is called; symbolic links in it are removed, never followed.
#include <string>

std::string temporaryDirectory();

class PrivateDirectory {
public:
    PrivateDirectory() = default;
    // Made at once; throws HException with errorText() when it cannot be.
    explicit PrivateDirectory(const std::string& prefix, const std::string& base = std::string());
    ~PrivateDirectory() { remove(); }
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    // Makes the directory in `base` (the temporary directory when empty); false, with errorText()
    // set, when it cannot. A directory made before is removed first.
    bool make(const std::string& prefix, const std::string& base = std::string());
    void remove();
    // Leaves the directory where it is, no longer removed (to look at what a run left); its path.
    std::string keep();

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator()(const std::string& name) const { return path_ + "/" + name; }
    // "can't make a temporary directory in BASE: REASON"
    const std::string& errorText() const { return error_; }

private:
    std::string path_;
    std::string error_;
};
