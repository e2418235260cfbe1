// The help preparer on a random help tree: the input is a contents file, a page and a template,
// separated by NUL bytes. They are prepared in a scratch tree (with fixed images, a style sheet and
// a second page beside them) into a fresh output directory, with the contents page and every output
// made; then the scratch directory is checked: nothing may have been written outside the output, and
// nothing of the files outside the tree (reached by "..", an include or a link) may be in it.
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cmdline/tooldiagnostics.h"
#include "doctools/manuo/helppreparer.h"
#include "fuzz/fuzz_workdir.h"

namespace {

namespace fs = std::filesystem;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

const char* const kFixed[][2] = {
    {"src/img/a.gif", "GIF89a"},
    {"src/style.css", "body {}"},
    {"src/sub/other.htm", "<html><head><title>Other</title></head><body><a href=\"../page.htm\">p</a></body></html>"},
    {"secret.txt", "outside the tree"},
    {"victim.css", "outside the tree"},
    {"outside.xml", "<content title=\"outside the tree\" url=\"page.htm\"/>"},
};
// Links of the tree that lead out of it, and one that stays in.
const char* const kLinks[][2] = {
    {"src/img/b.gif", "../../secret.txt"},
    {"src/linked.xml", "../outside.xml"},
    {"src/alias.css", "style.css"},
};
const char* const kOutsideText = "outside the tree";

// Every file of the scratch directory outside the output, with its bytes.
std::map<std::string, std::string> filesOutsideOutput(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        if (name == "out") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink() || !it->is_regular_file())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    static NullBuffer nothing;
    static std::ostream silent(&nothing);
    static ToolDiagnostics diagnostics("manuo", silent);
    static const std::string root = fuzzwork::directory();

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts(3);
    std::size_t at = 0;
    for (std::string& part : parts) {
        const std::size_t end = std::min(input.find('\0', at), input.size());
        if (at < input.size())
            part = input.substr(at, end - at);
        at = end + 1;
    }
    fs::remove_all(root + "/out");
    fs::remove_all(root + "/src");
    fs::create_directories(root + "/out");
    fs::create_directories(root + "/src/img");
    fs::create_directories(root + "/src/sub");
    for (const auto& [name, text] : kFixed)
        fuzzwork::writeFile(fuzzwork::path(name), reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    const char* const names[] = {"src/contents.xml", "src/page.htm", "src/tpl.htm"};
    for (int i = 0; i < 3; ++i)
        fuzzwork::writeFile(fuzzwork::path(names[i]), reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
    for (const auto& [name, target] : kLinks) {
        std::error_code ec;
        fs::create_symlink(target, fuzzwork::path(name), ec);
    }
    const auto before = filesOutsideOutput(root);

    const std::string contents = root + "/src/contents.xml", out = root + "/out", src = root + "/src",
                      tpl = root + "/src/tpl.htm", toc = root + "/out/toc.htm";
    const char* args[] = {contents.c_str(), out.c_str(), src.c_str(), "-t", tpl.c_str(), "-hc", toc.c_str(),
                          "-hct", tpl.c_str(), "-hctarg", "main", "-ph", "page.htm", "-cp", "style.css", "-buildall"};
    (void)runHelpPreparer(static_cast<int>(std::size(args)), args);
    diagnostics.errorCount = 0;

    if (filesOutsideOutput(root) != before)
        std::abort();  // written outside the output tree
    // The input's own text may say the same words: then nothing tells where they came from.
    if (input.find(kOutsideText) != std::string::npos)
        return 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(out, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(kOutsideText) != std::string::npos)
            std::abort();  // read from outside the help tree
    }
    return 0;
}
