// manuo on a generated help set of 2,000 pages in 20 folders with 10,000 images, a template and a
// style sheet: the first run (every page poured into the template and written, every image copied),
// then the up-to-date run (every page read and checked, nothing written), each a new process, side
// by side with "cp -a" of the same source tree. Targets: at most 10 s and 2 s.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_child.h"

namespace {

constexpr int kFolders = 20;
constexpr int kPagesPerFolder = 100;
constexpr int kImagesPerPage = 5;
constexpr int kUpToDateRuns = 5;

void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string pageName(int folder, int page)
{
    return "part" + std::to_string(folder) + "/page" + std::to_string(page) + ".htm";
}

std::string page(int folder, int n)
{
    std::string text = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<html>\n<head><title>Page " +
                       std::to_string(n) + " of part " + std::to_string(folder) +
                       "</title><link rel=\"stylesheet\" type=\"text/css\" href=\"/style/help.css\"/></head>\n<body>\n"
                       "<h1><img src=\"/images/logo.gif\" alt=\"\"/> Topic " + std::to_string(n) + "</h1>\n";
    for (int i = 0; i < kImagesPerPage; ++i)
        text += "<p>The <b>register</b> <i>bits</i>&nbsp;of figure " + std::to_string(i) +
                " are set by the start-up code before main runs; see the next topic for the details.</p>\n"
                "<p><img src=\"pics/p" + std::to_string(n) + "_" + std::to_string(i) + ".gif\" alt=\"figure\"/></p>\n";
    text += "<p><a href=\"page" + std::to_string((n + 1) % kPagesPerFolder) + ".htm#top\">Next</a> <a href=\"../" +
            pageName((folder + 1) % kFolders, n) + "\">Across</a> <a href=\"/index.htm\">Home</a></p>\n</body>\n</html>\n";
    return text;
}

void writeHelpSet(const std::string& src)
{
    std::string contents = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<help>\n  <contents>\n"
                           "    <content title=\"Help\" url=\"index.htm\">\n";
    for (int f = 0; f < kFolders; ++f) {
        contents += "      <content title=\"Part " + std::to_string(f) + "\">\n";
        for (int p = 0; p < kPagesPerFolder; ++p) {
            contents += "        <content title=\"Topic " + std::to_string(p) + "\" url=\"" + pageName(f, p) + "\"/>\n";
            write(src + "/" + pageName(f, p), page(f, p));
            for (int i = 0; i < kImagesPerPage; ++i)
                write(src + "/part" + std::to_string(f) + "/pics/p" + std::to_string(p) + "_" + std::to_string(i) + ".gif",
                      "GIF89a" + std::string(200, char('a' + i)));
        }
        contents += "      </content>\n";
    }
    contents += "    </content>\n  </contents>\n</help>\n";
    write(src + "/contents.xml", contents);
    write(src + "/index.htm", "<html><head><title>Help</title></head><body><p>Start here.</p></body></html>\n");
    write(src + "/style/help.css", "body { font-family: sans-serif; }\n");
    write(src + "/images/logo.gif", "GIF89a logo");
    write(src + "/template.htm",
          "<html><head><import element_type=\"head\"/></head><body><div id=\"banner\">Help, <macro name=\"Month\"/> "
          "<macro name=\"Year\"/></div><import element_type=\"body\"/><div id=\"footer\"><a href=\"/index.htm\">"
          "Home</a></div></body></html>\n");
}

ChildFigures runQuiet(const std::vector<std::string>& args, const std::string& dir)
{
    ChildOptions options;
    options.error = ChildOptions::Null;
    options.output = ChildOptions::Null;
    options.workingDirectory = dir;
    return timeChild(args, options);
}

}  // namespace

int main()
{
    const std::string bin = benchBinDirectory();
    char pattern[] = "/tmp/bench_manuo_XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string dir = pattern;
    const std::string src = dir + "/src";
    writeHelpSet(src);
    std::filesystem::create_directories(dir + "/html");
    const std::vector<std::string> manuo = {bin + "/manuo", "contents.xml", "../html", ".", "-t", "template.htm"};

    const ChildFigures copy = runQuiet({"cp", "-a", src, dir + "/copy"}, dir);
    const ChildFigures first = runQuiet(manuo, src);
    if (!first.ok || !copy.ok) {
        std::printf("manuo: the first run failed (manuo %d, cp %d)\n", first.ok, copy.ok);
        return 1;
    }
    const int pages = kFolders * kPagesPerFolder, images = pages * kImagesPerPage;
    std::printf("help set of %d pages and %d images, a new process each:\n", pages, images);
    std::printf("  first run   %.2f s (%ld MB at most); target at most 10 s; cp -a of the sources %.2f s\n",
                first.seconds, first.peakKb / 1024, copy.seconds);
    std::vector<double> again;
    for (int i = 0; i < kUpToDateRuns; ++i) {
        const ChildFigures f = runQuiet(manuo, src);
        if (!f.ok)
            return 1;
        again.push_back(f.seconds);
    }
    std::sort(again.begin(), again.end());
    std::printf("  up to date  %.2f s (best of %d; median %.2f s); target at most 2 s\n", again.front(), kUpToDateRuns,
                again[again.size() / 2]);
    std::filesystem::remove_all(dir);
    return 0;
}
