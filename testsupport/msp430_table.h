#pragma once
// The encoding table (encodings.txt) and the mspdebug disassembler as an independent reader of
// the bytes: table parsing, a tiny Intel hex writer, running mspdebug, comparing its text.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/childprocess.h"
#include "core/base/tempdir.h"
#include "testsupport/childprocess.h"
#include "testsupport/msp430_testasm.h"

namespace table {

struct Line {
    int lineNo = 0;
    uint32_t address = 0;
    std::string assembly;
    std::vector<uint8_t> bytes;
    std::string disassembly;  // what mspdebug prints, when it differs from the assembly
    bool modelOnly = false;   // a form the assembler does not accept
};

constexpr uint32_t kTableStart = 0x4400;

inline std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        out.push_back(testasm::trim(cur));
    return out;
}

inline std::vector<uint8_t> parseBytes(const std::string& s)
{
    std::vector<uint8_t> out;
    std::istringstream in(s);
    std::string b;
    while (in >> b)
        out.push_back(uint8_t(std::stoul(b, nullptr, 16)));
    return out;
}

// Lines follow one another from kTableStart; "@ADDR" moves on to an address.
inline std::vector<Line> read(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("can't open " + path);
    std::vector<Line> lines;
    std::string text;
    int n = 0;
    uint32_t address = kTableStart;
    while (std::getline(in, text)) {
        ++n;
        text = testasm::trim(text);
        if (text.empty() || text[0] == '#')
            continue;
        if (text[0] == '@') {
            address = uint32_t(std::stoul(text.substr(1), nullptr, 0));
            continue;
        }
        Line l;
        l.lineNo = n;
        if (text[0] == '*') {
            l.modelOnly = true;
            text = testasm::trim(text.substr(1));
        }
        auto cols = split(text, '|');
        if (cols.size() < 2)
            throw std::runtime_error(path + ":" + std::to_string(n) + ": no bytes");
        l.assembly = cols[0];
        l.bytes = parseBytes(cols[1]);
        if (cols.size() > 2)
            l.disassembly = cols[2];
        l.address = address;
        address += uint32_t(l.bytes.size());
        lines.push_back(l);
    }
    return lines;
}

inline std::string hexRecord(uint32_t address, uint8_t type, const uint8_t* data, size_t n)
{
    char buf[16];
    std::string r = ":";
    unsigned sum = unsigned(n) + ((address >> 8) & 0xFF) + (address & 0xFF) + type;
    std::snprintf(buf, sizeof buf, "%02X%04X%02X", unsigned(n), unsigned(address & 0xFFFF), type);
    r += buf;
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", data[i]);
        r += buf;
        sum += data[i];
    }
    std::snprintf(buf, sizeof buf, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return r + buf + "\n";
}

// Intel hex of 64 KB images: data records of 16 bytes and the end record.
inline std::string intelHex(const std::map<uint32_t, uint8_t>& image)
{
    std::string out;
    auto it = image.begin();
    while (it != image.end()) {
        const uint32_t start = it->first;
        std::vector<uint8_t> run;
        while (it != image.end() && it->first == start + run.size() && run.size() < 16)
            run.push_back((it++)->second);
        out += hexRecord(start, 0, run.data(), run.size());
    }
    return out + ":00000001FF\n";
}

// Runs a program from an argument vector; its standard output (and error), written to outPath, is
// returned.
inline std::string run(const std::vector<std::string>& args, const std::string& outPath)
{
    ChildOptions options;
    options.output = ChildOptions::ToFile;
    options.outputFile = outPath;
    options.error = ChildOptions::ToOutput;
    if (runChild(args, options).status == ChildProcess::kNotStarted)
        return {};
    std::ifstream in(outPath);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads the image into mspdebug's simulator as an Intel hex file in a private temporary directory,
// runs the commands after the load and returns what mspdebug printed.
inline std::string mspdebug(const std::map<uint32_t, uint8_t>& image, const std::vector<std::string>& commands)
{
    PrivateDirectory dir;
    if (!dir.make("msp430-test"))
        return {};
    const std::string hexPath = dir("f.hex");
    std::ofstream(hexPath) << intelHex(image);
    std::vector<std::string> args = {"mspdebug", "-n", "-q", "sim", "load " + hexPath};
    args.insert(args.end(), commands.begin(), commands.end());
    return run(args, dir("out.txt"));
}

// One line of mspdebug's output. A register dump line sets the registers it shows (PC 0, SP 1, SR 2,
// R3 ... R15); a memory dump line ("    00200: 12 34 ...") gives its address and bytes, and true. A
// disassembly line after a step has that form too, with its instruction's bytes: callers keep to
// the addresses they dumped.
inline bool parseMspdebugLine(const std::string& line, uint32_t (&registers)[16], uint32_t& address,
                              std::vector<uint8_t>& bytes)
{
    static const std::regex reg(R"(\(\s*(\w+):\s*([0-9a-fA-F]+)\))");
    for (std::sregex_iterator it(line.begin(), line.end(), reg), end; it != end; ++it) {
        const std::string name = (*it)[1];
        const int n = name == "PC" ? 0 : name == "SP" ? 1 : name == "SR" ? 2 : std::stoi(name.substr(1));
        registers[n] = uint32_t(std::stoul((*it)[2], nullptr, 16));
    }
    if (line.size() < 12 || line.compare(0, 4, "    ") != 0 || line[9] != ':')
        return false;
    address = uint32_t(std::stoul(line.substr(4, 5), nullptr, 16));
    bytes.clear();
    std::istringstream in(line.substr(11, 48));
    std::string b;
    while (in >> b && b.size() == 2 && std::isxdigit(static_cast<unsigned char>(b[0])) &&
           std::isxdigit(static_cast<unsigned char>(b[1])))
        bytes.push_back(uint8_t(std::stoul(b, nullptr, 16)));
    return true;
}

// mspdebug's "dis" output: instruction text by address.
inline std::map<uint32_t, std::string> parseDisassembly(const std::string& out)
{
    std::map<uint32_t, std::string> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // "    04400: 35 40 00 12               MOV     #0x1200, R5"
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.compare(0, 4, "    ") != 0)
            continue;
        const uint32_t addr = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
        std::string rest = line.substr(colon + 2);
        // The byte column is 25 characters wide.
        rest = rest.size() > 25 ? rest.substr(25) : std::string();
        result[addr] = testasm::trim(rest);
    }
    return result;
}

// Canonical form of an instruction text: upper case, single blanks, no blank around ",",
// "$" resolved at the address, numbers in hexadecimal, no ".W" (mspdebug's default size).
inline std::string normalise(const std::string& text, uint32_t address)
{
    std::string t = testasm::upper(testasm::trim(text));
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (c == ' ' || c == '\t') {
            while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
                ++i;
            if (!out.empty() && out.back() != ',' && i < t.size() && t[i] != ',')
                out += ' ';
            continue;
        }
        const bool startsNumber =
            std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
            (c == '-' && i + 1 < t.size() && (std::isdigit(static_cast<unsigned char>(t[i + 1])) || t[i + 1] == '$'));
        const bool inWord = !out.empty() && (std::isalnum(static_cast<unsigned char>(out.back())) || out.back() == '.');
        if (startsNumber && !inWord) {
            size_t j = i;
            while (j < t.size() &&
                   (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '$' || t[j] == '+' || t[j] == '-') &&
                   !(j > i && t[j] == '+' && j + 1 == t.size()))
                ++j;
            std::string expr = t.substr(i, j - i);
            // "@R5+" style never reaches here; a trailing "+" after a number is not ours.
            char buf[24];
            std::snprintf(buf, sizeof buf, "0X%llX",
                          (unsigned long long)(testasm::expression(expr, address) & 0xFFFFF));
            out += buf;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    const size_t sp = out.find(' ');
    const std::string mn = out.substr(0, sp);
    if (mn.size() > 2 && mn.compare(mn.size() - 2, 2, ".W") == 0)
        out.erase(mn.size() - 2, 2);
    return out;
}

}  // namespace table
