// Name tables: symbols in the scopes of the module, registers, macros and the replay of repeat blocks.
#include <cctype>
#include <ostream>

#include "tools/assembler/azmo.h"

namespace azmo {

static KVAXSymbol* asSymbol(KVAXObject* o)
{
    return o && o->kind() == KVAXKind::Symbol ? static_cast<KVAXSymbol*>(o) : nullptr;
}

KVAXSymbol* findSymbol(KVAXName name)
{
    for (auto it = az->scopes.rbegin(); it != az->scopes.rend(); ++it)
        if (KVAXSymbol* s = asSymbol((*it)->names.get(name)))
            return s;
    return nullptr;
}

KVAXSymbol* findInModule(KVAXName name) { return asSymbol(az->module->names.get(name)); }

KVAXSymbol* newSymbolIn(KVAXScope* scope, KVAXName name)
{
    auto* s = new KVAXSymbol(name);
    s->scope = scope;
    scope->names.set(name, s);
    return s;
}

KVAXSymbol* newSymbol(KVAXName name) { return newSymbolIn(az->module, name); }

KVAXExpr* symbolReference(KVAXName name)
{
    KVAXSymbol* s = findSymbol(name);
    if (!s)
        s = findInModule(name);
    if (!s)
        s = newSymbol(name);
    if (s->definition && s->definition->kind() == KVAXKind::RegisterExpr)
        return s->definition;
    KVAXExpr* e = new KVAXSymbolExpr(s);
    return s->type ? new KVAXTypeExpr(e, s->type) : e;
}

void defineRegister(const char* name, int number)
{
    auto* reg = new KVAXRegisterExpr(number);
    std::string lower = name;
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    newSymbol(kvaxName(name))->definition = reg;
    newSymbol(kvaxName(lower))->definition = reg;
}

KVAXConstExpr* constant(int64_t value) { return KVAXConstExpr::create(value); }

void defineConstantSymbol(KVAXName name, int64_t value)
{
    KVAXSymbol* s = findInModule(name);
    if (!s)
        s = newSymbol(name);
    s->setDefinition(constant(value));
}

void removeName(KVAXScope* scope, KVAXName name)
{
    if (!scope->names.contains(name))
        return;
    KVAXNameMap<KVAXObject*> kept;
    for (const auto& [key, object] : scope->names)
        if (key != name)
            kept.set(key, object);
    scope->names = std::move(kept);
}

void undefineSymbol(KVAXName name) { removeName(az->module, name); }

bool sectionExists(KVAXName name) { return az->module->sections.contains(name); }

// ---- macros

void compileMacroBody(AzmoMacro& macro, const std::string& body, const std::vector<std::string>& parameterNames)
{
    std::map<std::string, int> numbers;
    for (std::size_t i = 0; i < parameterNames.size(); ++i)
        numbers[parameterNames[i]] = (int)i;
    macro.parameterCount = (int32_t)parameterNames.size();
    macro.pieces.clear();
    MacroPiece literal{kLiteralPiece, 0, {}};
    bool symbolValue = false;
    auto close = [&](MacroPiece piece) {
        macro.pieces.push_back(std::move(literal));
        macro.pieces.push_back(std::move(piece));
        literal = MacroPiece{kLiteralPiece, 0, {}};
    };
    const std::size_t n = body.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = (unsigned char)body[i];
        if (std::isalpha(c)) {
            std::size_t j = i;
            while (j < n && (std::isalnum((unsigned char)body[j]) || body[j] == '_'))
                ++j;
            std::string id = body.substr(i, j - i);
            i = j;
            if (symbolValue) {
                close(MacroPiece{kSymbolValuePiece, 0, id});
                symbolValue = false;
            } else if (auto it = numbers.find(id); it != numbers.end()) {
                close(MacroPiece{kParameterPiece, it->second, {}});
            } else {
                literal.text += id;
                if (i < n && body[i] == '?') {
                    close(MacroPiece{kExpansionNumberPiece, 0, {}});
                    ++i;
                }
            }
            continue;
        }
        if (c == '$' && i + 1 < n && body[i + 1] == '$') {
            symbolValue = true;
            i += 2;
            continue;
        }
        if (c == '#' && i + 1 < n && body[i + 1] == '#') {
            i += 2;
            continue;
        }
        literal.text += (char)c;
        ++i;
    }
    macro.pieces.push_back(std::move(literal));
}

std::string expandMacro(AzmoMacro& macro, const std::string& argumentText)
{
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    const std::size_t n = argumentText.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = argumentText[i];
        if (c == '\n' || c == ';' || (c == '/' && i + 1 < n && argumentText[i + 1] == '/'))
            break;
        if (c == '"') {
            quoted = !quoted;
            current += c;
        } else if (c == ',' && !quoted) {
            args.push_back(current);
            current.clear();
        } else if (c == ' ' || c == '\t') {
        } else if (c == '\\') {
            current += c;
            if (i + 1 < n && argumentText[i + 1] != '\n')
                current += argumentText[++i];
        } else {
            current += c;
        }
    }
    if (!current.empty())
        args.push_back(current);
    if (quoted) {
        lex().error() << "MACRO passed unterminated string\n";
        return {};
    }
    if ((int32_t)args.size() != macro.parameterCount) {
        lex().error() << "MACRO " << macro.name << " expected " << macro.parameterCount << " arguments, got "
                      << args.size() << "\n";
        return {};
    }
    std::string out;
    // Every piece counts against the run's budget before it is added: a macro that calls itself
    // with its argument doubled must stop long before memory does.
    auto add = [&out](const std::string& text) {
        if (az->expansionBytes + (int64_t)text.size() > az->expansionBudget)
            stopRun("macro expansions made more than " + std::to_string(az->expansionBudget) +
                    " bytes of text in one run");
        az->expansionBytes += (int64_t)text.size();
        out += text;
    };
    for (const MacroPiece& p : macro.pieces) {
        switch (p.kind) {
        case kParameterPiece:
            if (p.index < (int)args.size())
                add(args[(std::size_t)p.index]);
            break;
        case kLiteralPiece: add(p.text); break;
        case kExpansionNumberPiece: add(std::to_string(az->expansionCounter)); break;
        case kSymbolValuePiece: {
            KVAXSymbol* s = findInModule(kvaxName(p.text));
            if (!s) {
                lex().error() << "reference to non-existent symbol " << p.text << "\n";
                break;
            }
            KVAXValue v = s->value();
            if (v.invalid) {
                lex().error() << "absolute assemble-time constant need for MACRO symbol value\n";
                break;
            }
            add(std::to_string(v.value));
            break;
        }
        }
    }
    ++az->expansionCounter;
    return out;
}

bool invokeMacro(KVAXName name)
{
    auto it = az->macros.find(kvaxText(name));
    if (it == az->macros.end())
        return false;
    std::shared_ptr<AzmoMacro> macro = it->second;
    std::string rest = lex().readRestOfLine();
    std::string expansion = expandMacro(*macro, rest);
    lex().pushText(expansion, macro->fileName, macro->line);
    return true;
}

std::vector<std::string> splitList(const std::string& text, bool characterMode)
{
    std::vector<std::string> items;
    std::string current;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n' || c == ';' || (c == '/' && i + 1 < n && text[i + 1] == '/'))
            break;
        if (c == ' ' || c == '\t')
            continue;
        if (c == ',') {
            items.push_back(current);
            current.clear();
            continue;
        }
        if (c == '"' && characterMode) {
            ++i;
            while (i < n && text[i] != '"' && text[i] != '\n')
                items.push_back(std::string("'") + text[i++] + "'");
            current.clear();
            if (i < n && text[i] == '"')
                ++i;  // the closing quote; the loop's step skips the character after it
            else
                break;
            continue;
        }
        current += c;
    }
    if (!current.empty())
        items.push_back(current);
    return items;
}

// ---- repeat blocks

void startRept(const std::string& body, int32_t count, KVAXName fileName, int32_t line)
{
    if (count < 1)
        return;
    RepeatBlock r;
    r.kind = kRept;
    r.fileName = fileName;
    r.line = line;
    r.remaining = count;
    az->repeats.push_back(std::move(r));
    lex().pushText(body, fileName, line);
}

void startLoop(const std::string& body, KVAXExpr* condition, KVAXName fileName, int32_t line)
{
    RepeatBlock r;
    r.kind = kLoop;
    r.fileName = fileName;
    r.line = line;
    r.remaining = kMaxLoopPasses;
    r.condition = condition;
    az->repeats.push_back(std::move(r));
    lex().pushText(body, fileName, line);
}

void startReptI(std::shared_ptr<AzmoMacro> macro, std::vector<std::string> arguments, KVAXName fileName, int32_t line)
{
    if (arguments.empty())
        return;
    RepeatBlock r;
    r.kind = kReptI;
    r.fileName = fileName;
    r.line = line;
    r.remaining = kMaxLoopPasses;
    r.macro = std::move(macro);
    r.arguments = std::move(arguments);
    r.nextArgument = 1;
    std::string expansion = expandMacro(*r.macro, r.arguments[0]);
    az->repeats.push_back(std::move(r));
    lex().pushText(expansion, fileName, line);
}

// A copy of a condition that refers to the symbols the module now holds under its names.
static KVAXExpr* rebind(KVAXExpr* e)
{
    if (!e)
        return e;
    switch (e->kind()) {
    case KVAXKind::ConstExpr: return constant(static_cast<KVAXConstExpr*>(e)->value);
    case KVAXKind::SymbolExpr: {
        KVAXSymbol* s = static_cast<KVAXSymbolExpr*>(e)->symbol;
        KVAXSymbol* now = findInModule(s->name());
        return new KVAXSymbolExpr(now ? now : s);
    }
    case KVAXKind::BinaryExpr: {
        auto* b = static_cast<KVAXBinaryExpr*>(e);
        return new KVAXBinaryExpr(b->op, rebind(b->left), rebind(b->right));
    }
    default:
        if (auto* t = dynamic_cast<KVAXTypeExpr*>(e))
            return rebind(t->inner);
        return e;
    }
}

void endRepeatPass()
{
    if (az->repeats.empty()) {
        lex().error() << "unexpected ENDLOOP\n";
        return;
    }
    RepeatBlock& r = az->repeats.back();
    const int32_t d = r.remaining;
    --r.remaining;
    bool again = false;
    if (r.kind == kReptI) {
        if (r.nextArgument < r.arguments.size()) {
            std::string expansion = expandMacro(*r.macro, r.arguments[r.nextArgument++]);
            KVAXName file = r.fileName;
            int32_t line = r.line;
            lex().pushText(expansion, file, line);
            return;
        }
    } else if (r.kind == kLoop) {
        KVAXValue v = rebind(r.condition)->evaluate();
        again = !v.invalid && v.value != 0 && r.remaining != 0;
    } else {
        again = d > 1;
    }
    if (again)
        lex().rewind(r.line);
    else
        az->repeats.pop_back();
}

}  // namespace azmo
