// Macros: #define, #undef, -D and -U, and expansion with stringizing, pasting and rescanning.
#include <algorithm>
#include <iterator>

#include "tools/assembler/cpp/cpp_internal.h"

namespace azmo::cpp {

namespace {

bool sameTokens(const Tokens& a, const Tokens& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Token& x, const Token& y) {
        return x.type == y.type && x.text == y.text && x.space.empty() == y.space.empty();
    });
}

// No blank is put between two tokens at a seam when either is one of these (or a line's start or end).
bool tightAtSeam(const Token* t)
{
    if (!t)
        return true;
    if (t->type != TokType::Punct || t->text.size() != 1)
        return false;
    return std::string_view("()[]{},;").find(t->text[0]) != std::string_view::npos;
}

void seam(const Token* before, Token* after)
{
    if (!after)
        return;
    if (tightAtSeam(before) || tightAtSeam(after)) {
        if (after->seamBlank) {
            after->space.clear();
            after->seamBlank = false;
        }
    } else {
        after->space = " ";
        after->seamBlank = true;
    }
}

}  // namespace

// ---- definitions

namespace {

// Parses "name[(params)] body" from toks[i]; returns false (after the message) when nothing is defined.
bool parseDefinition(CppState& st, const Tokens& toks, std::size_t i, bool allowParams, Macro& m)
{
    const std::size_t n = toks.size();
    ++i;
    if (allowParams && i < n && toks[i].is("(") && toks[i].space.empty()) {
        m.functionLike = true;
        ++i;
        bool first = true;
        for (;;) {
            if (i < n && toks[i].is(")") && first) {
                ++i;
                break;
            }
            if (i >= n || toks[i].type != TokType::Name) {
                st.error("syntax error in macro parameters");
                return false;
            }
            if (std::find(m.params.begin(), m.params.end(), toks[i].text) != m.params.end())
                st.error("duplicate macro argument '" + toks[i].text + "'");
            m.params.push_back(toks[i].text);
            ++i;
            if (i < n && toks[i].is(")")) {
                ++i;
                break;
            }
            if (i >= n || !toks[i].is(",")) {
                st.error("syntax error in macro parameters");
                return false;
            }
            ++i;
            first = false;
        }
    }
    for (std::size_t k = i; k < n; ++k) {
        Token t = toks[k];
        t.space = (k == i || t.space.empty()) ? "" : " ";
        t.seamBlank = false;
        t.hide = 0;
        t.paste = t.is("##");
        if (t.type == TokType::Name) {
            auto p = std::find(m.params.begin(), m.params.end(), t.text);
            if (p != m.params.end())
                t.param = static_cast<std::int16_t>(p - m.params.begin());
        }
        m.body.push_back(std::move(t));
    }
    return true;
}

void store(CppState& st, const std::string& name, Macro m)
{
    NameEntry* e = st.enter(name);
    if (e->macro && (e->macro->functionLike != m.functionLike || e->macro->params != m.params ||
                     !sameTokens(e->macro->body, m.body)))
        st.error("macro redefinition of " + name);
    e->macro = std::make_unique<Macro>(std::move(m));
    e->flags |= kFlagMacro;
}

bool definable(CppState& st, const std::string& name)
{
    const NameEntry* e = st.lookup(name);
    if (e && (e->flags & kFlagProtected)) {
        st.error("#define'd token '" + name + "' can't be redefined");
        return false;
    }
    return true;
}

void removeMacro(CppState& st, const std::string& name)
{
    NameEntry* e = st.lookup(name);
    if (e && !(e->flags & kFlagProtected)) {
        e->macro.reset();
        e->flags &= ~unsigned{kFlagMacro};
    }
}

}  // namespace

void CppState::defineLine(const Tokens& toks, std::size_t from)
{
    if (from >= toks.size() || toks[from].type != TokType::Name) {
        error("#define'd token is not a name");
        return;
    }
    Macro m;
    if (definable(*this, toks[from].text) && parseDefinition(*this, toks, from, true, m))
        store(*this, toks[from].text, std::move(m));
}

void CppState::undefLine(const Tokens& toks, std::size_t from)
{
    if (toks.size() != from + 1 || toks[from].type != TokType::Name) {
        error("syntax error in #undef");
        return;
    }
    removeMacro(*this, toks[from].text);
}

int CppState::defineOption(std::string_view option)
{
    try {
        TokType type = TokType::Other;
        const std::size_t end = option.empty() ? 0 : scanToken(option, 0, type);
        if (option.empty() || type != TokType::Name || (end < option.size() && option[end] != '='))
            fatal("illegal -D or -U argument " + std::string(option));
        Tokens toks = end < option.size() ? tokenize(option.substr(end + 1)) : tokenize("1");
        Token name;
        name.type = TokType::Name;
        name.text.assign(option.substr(0, end));
        toks.insert(toks.begin(), name);
        Macro m;
        if (definable(*this, name.text) && parseDefinition(*this, toks, 0, false, m))
            store(*this, name.text, std::move(m));
        return 0;
    } catch (const CppFatal& f) {
        return f.status;
    }
}

int CppState::undefineOption(std::string_view option)
{
    try {
        const Tokens toks = tokenize(option);
        if (toks.size() != 1 || toks[0].type != TokType::Name)
            fatal("illegal -D or -U argument " + std::string(option));
        removeMacro(*this, toks[0].text);
        return 0;
    } catch (const CppFatal& f) {
        return f.status;
    }
}

// ---- expansion

Token CppState::builtin(const NameEntry* e)
{
    Token t;
    t.type = TokType::String;
    const Source* s = fileSource();
    switch (e->control) {
    case kLineMacro:
        t.type = TokType::Number;
        t.text = std::to_string(s ? s->curLine : 0);
        break;
    case kFileMacro: t.text = s ? quotedName(s->name) : "\"\""; break;
    case kDateMacro: t.text = date; break;
    default: t.text = time; break;
    }
    return t;
}

// `defined` in an #if: takes "name" or "( name )" from the stack; gives whether the name is defined.
bool CppState::defined(TokenStack& stack)
{
    bool paren = false;
    if (!stack.empty() && stack.back().is("(")) {
        paren = true;
        stack.pop_back();
    }
    if (stack.empty() || stack.back().type != TokType::Name) {
        error("syntax error in 'defined'");
        return false;
    }
    const NameEntry* e = lookup(stack.back().text);
    stack.pop_back();
    if (paren) {
        if (stack.empty() || !stack.back().is(")")) {
            error("syntax error in 'defined'");
            return false;
        }
        stack.pop_back();
    }
    return e && e->isDefined();
}

Token CppState::stringize(const Tokens& arg)
{
    Token s;
    s.type = TokType::String;
    s.text = "\"";
    std::size_t count = 0;
    for (std::size_t k = 0; k < arg.size(); ++k) {
        const Token& t = arg[k];
        if (t.type == TokType::Placemarker)
            continue;
        count += 2 * t.text.size();
        if (count > kMaxStringizeCount) {
            error("stringified macro argument is too long");
            break;
        }
        if (k > 0 && !t.space.empty())
            s.text += ' ';
        if (t.type == TokType::String || t.type == TokType::Char) {
            for (char c : t.text) {
                if (c == '"' || c == '\\')
                    s.text += '\\';
                s.text += c;
            }
        } else {
            s.text += t.text;
        }
    }
    s.text += '"';
    return s;
}

Tokens CppState::paste(const Token& left, const Token& right)
{
    if (left.type == TokType::Placemarker || right.type == TokType::Placemarker) {
        Token t = left.type == TokType::Placemarker ? right : left;
        t.space = left.space;
        return {t};
    }
    const std::string text = left.text + right.text;
    Tokens toks = tokenize(text);
    const std::uint32_t hide = hideUnion(left.hide, right.hide);
    for (Token& t : toks) {
        t.hide = hide;
        t.space = t.space.empty() ? "" : " ";
    }
    if (toks.size() != 1 || toks[0].type == TokType::Other)
        warning("bad token " + text + " produced by ##");
    if (!toks.empty())
        toks[0].space = left.space;
    return toks;
}

Tokens CppState::substitute(const Macro& m, const NameEntry* e, const std::vector<Tokens>& args, const Token& name,
                            ExpandMode mode, int depth)
{
    const Tokens& body = m.body;
    const std::size_t n = body.size();
    const bool border = n > 0 && (body.front().paste || body.back().paste);
    if (border)
        error("'##' occurs at border of replacement");
    auto pasteAt = [&](std::size_t k) { return k < n && body[k].paste && !(border && (k == 0 || k == n - 1)); };
    std::vector<std::optional<Tokens>> expanded(args.size());
    Tokens r;
    bool pastes = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Token& t = body[i];
        pastes = pastes || pasteAt(i);
        if (m.functionLike && t.isHash() && !t.paste) {
            if (i + 1 < n && body[i + 1].param >= 0) {
                Token s = stringize(args[static_cast<std::size_t>(body[i + 1].param)]);
                s.space = t.space;
                r.push_back(std::move(s));
                ++i;
                continue;
            }
            error("'#' is not followed by a macro parameter");
        }
        if (t.param < 0) {
            r.push_back(t);
            r.back().paste = pasteAt(i);
            continue;
        }
        const auto p = static_cast<std::size_t>(t.param);
        const bool raw = (i > 0 && pasteAt(i - 1)) || pasteAt(i + 1);
        if (!raw && !expanded[p])
            expanded[p] = expand(args[p], mode, nullptr, depth + 1);
        const Tokens& value = raw ? args[p] : *expanded[p];
        if (value.empty() && raw) {
            Token mark;
            mark.type = TokType::Placemarker;
            mark.space = t.space;
            r.push_back(std::move(mark));
        }
        for (std::size_t k = 0; k < value.size(); ++k) {
            Token x = value[k];
            x.space = k == 0 ? t.space : (x.space.empty() ? "" : " ");
            x.seamBlank = x.paste = false;
            x.param = -1;
            r.push_back(std::move(x));
        }
    }
    if (pastes) {
        Tokens joined;
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (r[i].paste && !joined.empty() && i + 1 < r.size()) {
                const Token left = std::move(joined.back());
                joined.pop_back();
                Tokens made = paste(left, r[++i]);
                std::move(made.begin(), made.end(), std::back_inserter(joined));
            } else {
                joined.push_back(std::move(r[i]));
            }
        }
        r = std::move(joined);
    }
    const std::uint32_t hide = hideUnion(name.hide, hideOf(e));
    Tokens result;
    result.reserve(r.size());
    for (Token& t : r) {
        if (t.type == TokType::Placemarker)
            continue;
        t.hide = hideUnion(t.hide, hide);
        t.paste = false;
        t.param = -1;
        result.push_back(std::move(t));
    }
    if (!result.empty()) {  // takes the place of the name, so a line keeps its indentation
        result.front().space = name.space;
        result.front().seamBlank = name.seamBlank;
    }
    return result;
}

Tokens CppState::expand(Tokens input, ExpandMode mode, const MoreLines* more, int depth)
{
    if (depth > kMaxExpansionDepth)
        fatal("fatal error: macro calls nested too deeply");
    TokenStack stack(std::make_move_iterator(input.rbegin()), std::make_move_iterator(input.rend()));
    Tokens out;
    auto fill = [&] {  // whether a next token exists, taking in further lines where allowed
        while (stack.empty())
            if (!more || !(*more)(stack))
                return false;
        return true;
    };
    auto replace = [&](Tokens r) {
        produced += r.size();
        if (produced > kMaxExpansionTokens)
            fatal("fatal error: macro expansion too large");
        Token* before = out.empty() ? nullptr : &out.back();
        if (r.empty()) {
            seam(before, stack.empty() ? nullptr : &stack.back());
            return;
        }
        seam(before, &r.front());
        seam(&r.back(), stack.empty() ? nullptr : &stack.back());
        stack.insert(stack.end(), std::make_move_iterator(r.rbegin()), std::make_move_iterator(r.rend()));
    };
    while (!stack.empty()) {
        Token t = std::move(stack.back());
        stack.pop_back();
        const NameEntry* e = t.type == TokType::Name && passesFilter(t.text) ? lookup(t.text) : nullptr;
        if (e && mode == ExpandMode::If && e->control == kDefined) {
            Token value;
            value.type = TokType::Number;
            value.text = defined(stack) ? "1" : "0";
            replace({value});
            continue;
        }
        if (e && (e->flags & kFlagBuiltin)) {
            Tokens r{builtin(e)};
            r.front().space = t.space;
            r.front().seamBlank = t.seamBlank;
            seam(out.empty() ? nullptr : &out.back(), &r.front());
            seam(&r.front(), stack.empty() ? nullptr : &stack.back());
            out.push_back(std::move(r.front()));
            continue;
        }
        if (!e || !e->macro || isHidden(t.hide, e)) {
            out.push_back(std::move(t));
            continue;
        }
        const Macro& m = *e->macro;
        std::vector<Tokens> args;
        if (m.functionLike) {
            if (!fill() || !stack.back().is("(")) {
                out.push_back(std::move(t));
                continue;
            }
            // Find the closing ")" without taking anything off the stack, so that a call left open costs
            // no copying. Further lines go in at the bottom, so offsets from the top stay valid.
            std::size_t span = 0, commas = 0;
            int level = 0;
            bool closed = false;
            for (;;) {
                for (; span < stack.size(); ++span) {
                    const Token& a = stack[stack.size() - 1 - span];
                    if (a.is("("))
                        ++level;
                    else if (a.is(")") && --level == 0) {
                        closed = true;
                        break;
                    } else if (a.is(",") && level == 1)
                        ++commas;
                }
                if (closed || !more || !(*more)(stack))
                    break;
            }
            if (commas >= kMaxMacroArguments)
                fatal("too many macro arguments");
            const bool none = m.params.empty() && commas == 0 && span == 1;
            if (!closed)
                error("end of file in macro argument list");
            else if (!none && commas + 1 != m.params.size())
                error("disagreement in number of macro arguments to '" + e->name + "'");
            if (!closed || (!none && commas + 1 != m.params.size())) {
                t.hide = hideUnion(t.hide, hideOf(e));
                out.push_back(std::move(t));
                continue;
            }
            stack.pop_back();  // "("
            if (!none)
                args.emplace_back();
            for (level = 0; --span > 0;) {
                Token a = std::move(stack.back());
                stack.pop_back();
                if (a.is(",") && level == 0) {
                    args.emplace_back();
                    continue;
                }
                if (a.is("("))
                    ++level;
                else if (a.is(")"))
                    --level;
                args.back().push_back(std::move(a));
            }
            stack.pop_back();  // ")"
        }
        replace(substitute(m, e, args, t, mode, depth));
    }
    return out;
}

}  // namespace azmo::cpp
