#pragma once
// A sample help tree for the help preparer's tests and shots: nested contents entries, pages with
// images, style sheets, scripts, anchors and a link to a page outside the contents, a doxygen page,
// entries with copy="No" and manuo_analyze="false", a page for -ph and one for -cph, and a template
// with "import" and "macro". Sources are dated an hour back, so that what a run makes is newer.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace samplehelp {

inline void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline void setAge(const std::string& path, std::chrono::seconds age)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// The pages of the tree, by path below the source directory.
inline const std::vector<std::pair<const char*, const char*>>& sources()
{
    static const std::vector<std::pair<const char*, const char*>> files = {
        {"contents.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<help>
  <contents>
    <content title="Kelvane Help" url="index.htm">
      <content url="guide/start.htm">
        <content title="Installing" url="guide/install.htm#steps"/>
      </content>
      <content title="Reference: R&amp;D &lt;beta&gt;">
        <content title="Library API" url="api/group.htm" manuo_filter="doxygen"/>
        <content title="Release notes" url="notes.txt" manuo_analyze="false"/>
        <content title="Vendor pages" url="vendor/index.htm" copy="No"/>
        <content url="glossary.htm"/>
      </content>
    </content>
  </contents>
</help>
)"},
        {"index.htm", R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html>
<head>
  <title>Welcome to Kelvane</title>
  <link rel="stylesheet" type="text/css" href="style/help.css"/>
  <script type="text/javascript" src="scripts/help.js"></script>
</head>
<body>
  <h1><a name="top"></a><img src="/images/logo.png" alt="logo"/> Welcome</h1>
  <p>The suite builds, loads and debugs programs for the <b>MSP430</b> <i>family</i>.&nbsp;Start with
  <a href="guide/start.htm">Getting started</a>, then read about
  <a href="guide/install.htm#steps">installing</a>.</p>
  <ul>
    <li><a href="api/group.htm">The library</a></li>
    <li><a href="notes.txt">Release notes</a></li>
    <li><a href="extra/tips.htm">Tips</a> (not in the contents)</li>
    <li><a href="more.htm">More</a> and <a href="plain.htm">plain pages</a></li>
    <li><a href="http://www.example.com/">The maker's site</a></li>
  </ul>
  <pre><b>int</b> main(void);</pre>
  <p><a href="#top">Back to the top</a></p>
</body>
</html>
)"},
        {"guide/start.htm", R"(<html>
<head><title>Getting started &#8212; &#937;mega</title></head>
<body>
  <h2>Getting started</h2>
  <p><img src="pics/board.png" alt="board"/> Connect the board, then go <a href="install.htm#steps">on</a>
  or <a href="../index.htm">back</a>.</p>
</body>
</html>
)"},
        {"guide/install.htm", R"(<html>
<head><title>Installing</title><link rel="stylesheet" type="text/css" href="../style/help.css"/></head>
<body>
  <h2 id="steps">Steps</h2>
  <p>Run Setup. <img src="../images/logo.png" alt=""/></p>
  <p><a href="start.htm">Getting started</a></p>
</body>
</html>
)"},
        {"api/group.htm", R"(<html>
<head><title>Library API</title></head>
<body>Loose text from the generator
<div class="nav"><a href="../index.htm">Main page</a></div>
<table><tr><td><div class="navtab"><a href="../index.htm">Tab</a></div></td><td>Kept cell</td></tr></table>
<div class="navtab">Navigation</div>
<h1>The library</h1>
<p>Functions of the run-time library.</p>
</body>
</html>
)"},
        {"glossary.htm", R"(<html><body><h2>Glossary</h2><p><b>FET</b>: the flash emulation tool.</p></body></html>
)"},
        {"notes.txt", "Release 1.4: first release of the documentation tools.\n"},
        {"extra/tips.htm", R"(<html><head><title>Tips</title></head><body><p>Tips.</p></body></html>
)"},
        {"more.htm", R"(<html><head><title>More</title></head><body><p>A page named with -ph.</p><p><img src="images/more.png" alt=""/></p></body></html>
)"},
        {"plain.htm", R"(<html><head><title>Plain</title></head><body><p>A page named with -cph, never in the template.</p></body></html>
)"},
        {"style/help.css", "body { font-family: sans-serif; }\nh1 { color: #000080; }\n"},
        {"scripts/help.js", "function helpLoaded() { return true; }\n"},
        {"images/logo.png", "\x89PNG\r\n\x1a\nlogo"},
        {"images/more.png", "\x89PNG\r\n\x1a\nmore"},
        {"guide/pics/board.png", "\x89PNG\r\n\x1a\nboard"},
        {"tpl/page.htm", R"(<html>
<head><import element_type="head"/><meta name="generator" content="manuo"/></head>
<body>
<div id="banner">Kelvane Help &#8212; <macro name="Month"/> <macro name="Year"/><macro name="Unknown"/></div>
<import element_type="body"/>
<div id="footer"><a href="/index.htm">Home</a></div>
</body>
</html>
)"},
    };
    return files;
}

// Writes the tree below `dir` ("<dir>/src/...", the template at "<dir>/src/tpl/page.htm") and dates it.
inline void write(const std::string& dir)
{
    for (const auto& [name, text] : sources()) {
        const std::string path = dir + "/src/" + name;
        writeFile(path, text);
        setAge(path, std::chrono::hours(1));
    }
}

// The arguments of a full run from "<dir>/src" into "<dir>/out" (relative to the source directory).
inline std::vector<std::string> fullRun()
{
    return {"contents.xml", "../out", ".", "-t", "tpl/page.htm", "-ph", "more.htm", "-cph", "plain.htm"};
}

}  // namespace samplehelp
