// Cutting a logical line into preprocessing tokens and writing tokens back as text.
#include <array>

#include "tools/assembler/cpp/cpp_internal.h"

namespace azmo::cpp {

namespace {

// Character classes, looked up once per character on every line.
enum : std::uint8_t { kIdStart = 1, kDigit = 2, kPunct = 4, kLongPunct = 8 };
constexpr auto kClass = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = t[c + 32] = kIdStart;
    t['_'] = kIdStart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = kDigit;
    for (unsigned char c : std::string_view("[](){}.&*+-~!/%<>^|?:;=,#"))
        t[c] |= kPunct;
    for (unsigned char c : std::string_view("-+<>=!&|*/%^#."))
        t[c] |= kLongPunct;  // may begin a punctuator of two or three characters
    return t;
}();

bool is(char c, std::uint8_t cls) { return kClass[static_cast<unsigned char>(c)] & cls; }
bool isIdStart(unsigned char c) { return kClass[c] & kIdStart; }
bool isDigit(unsigned char c) { return kClass[c] & kDigit; }
bool isAlnum(unsigned char c) { return kClass[c] & (kDigit | kIdStart) && c != '_'; }

constexpr char kPunct3[][4] = {"...", "<<=", ">>="};
constexpr char kPunct2[][3] = {"->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
                               "*=", "/=", "%=", "+=", "-=", "&=", "^=", "|=", "##", "%:"};

std::size_t quoted(std::string_view s, std::size_t i)
{  // s[i] is the opening quote
    const char q = s[i++];
    while (i < s.size() && s[i] != q)
        i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
    return i < s.size() ? i + 1 : i;
}

}  // namespace

std::size_t scanToken(std::string_view s, std::size_t i, TokType& type)
{
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = s.size();
    if (c == 'L' && i + 1 < n && (s[i + 1] == '"' || s[i + 1] == '\'')) {
        type = s[i + 1] == '"' ? TokType::String : TokType::Char;
        return quoted(s, i + 1);
    }
    if (isIdStart(c)) {
        std::size_t j = i + 1;
        while (j < n && is(s[j], kIdStart | kDigit))
            ++j;
        type = TokType::Name;
        return j;
    }
    if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
        std::size_t j = i + 1;
        while (j < n) {
            if ((s[j] == 'e' || s[j] == 'E') && j + 1 < n && (s[j + 1] == '+' || s[j + 1] == '-'))
                j += 2;
            else if (isAlnum(s[j]) || s[j] == '.')
                ++j;
            else
                break;
        }
        type = TokType::Number;
        return j;
    }
    if (c == '"' || c == '\'') {
        type = c == '"' ? TokType::String : TokType::Char;
        return quoted(s, i);
    }
    type = TokType::Punct;
    if (!(kClass[c] & kLongPunct)) {
        if (!(kClass[c] & kPunct))
            type = TokType::Other;
        return i + 1;
    }
    if (i + 2 < n)
        for (const auto& p : kPunct3)
            if (p[0] == s[i] && p[1] == s[i + 1] && p[2] == s[i + 2])
                return i + 3;
    if (i + 1 < n)
        for (const auto& p : kPunct2)
            if (p[0] == s[i] && p[1] == s[i + 1])
                return i + 2;
    return i + 1;  // every character that may begin a longer punctuator is one by itself
}

Tokens tokenize(std::string_view line)
{
    Tokens out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t ws = i;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        Token t;
        const std::size_t end = scanToken(line, i, t.type);
        t.space.assign(line.substr(ws, i - ws));
        t.text.assign(line.substr(i, end - i));
        out.push_back(std::move(t));
        i = end;
    }
    return out;
}

std::string render(const Tokens& tokens, std::size_t from)
{
    std::string s;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (tokens[i].type == TokType::Placemarker)
            continue;
        s += tokens[i].space;
        s += tokens[i].text;
    }
    return s;
}

std::string slashes(std::string_view path)
{
    std::string s(path);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

std::string quotedName(const InternedString* name)
{
    std::string s = "\"";
    for (const char* c = name->text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            s += '\\';
        s += *c;
    }
    return s + '"';
}

}  // namespace azmo::cpp
