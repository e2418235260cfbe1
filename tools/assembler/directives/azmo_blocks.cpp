// Conditional blocks, repeat blocks and macro definitions.
#include <cctype>
#include <ostream>

#include "tools/assembler/directives/azmo_directive_classes.h"

namespace azmo {

namespace {

// The first word of a raw line matches one of the words (case ignored), followed by a blank, the line
// end or nothing.
bool firstWordIs(const std::string& line, std::initializer_list<const char*> words)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    for (const char* w : words) {
        const std::size_t n = std::char_traits<char>::length(w);
        if (line.size() - i < n)
            continue;
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k)
            same = std::toupper((unsigned char)line[i + k]) == w[k];
        if (!same)
            continue;
        if (i + n == line.size() || line[i + n] == ' ' || line[i + n] == '\n')
            return true;
    }
    return false;
}

// The lines of a repeat block up to its closing line (included); false at end of input.
bool collectBlock(std::string& body)
{
    AzmoLexer& l = lex();
    int depth = 1;
    while (true) {
        std::string line = l.readRestOfLine();
        const bool ended = l.kind == T_EOF;
        body += line;
        if (firstWordIs(line, {"ENDLOOP", ".ENDLOOP", "ENDR", ".ENDR"}))
            --depth;
        else if (firstWordIs(line, {"LOOP", ".LOOP", "REPT", ".REPT"}))
            ++depth;
        if (depth == 0)
            return true;
        if (ended)
            return false;
    }
}

void pushCondition(ConditionState entry)
{
    az->conditionals.push_back(entry);
    updateAssembling();
}

// The value of a conditional's expression; false when it is not a constant.
bool conditionValue(int64_t& value)
{
    KVAXValue v = parseExpression()->evaluate();
    value = v.value;
    return !v.invalid;
}

}  // namespace

void AzmoReptDirective::parse()
{
    AzmoLexer& l = lex();
    defineLabelHere();
    checkNoLabel();
    int64_t count = 0;
    const bool constantCount = conditionValue(count);
    if (!constantCount)
        l.error() << "absolute assemble-time constant needed for REPT\n";
    l.skipRestOfLine();
    KVAXName file = l.source ? l.source->name : nullptr;
    const int32_t line = l.currentLine();
    std::string body;
    if (!collectBlock(body)) {
        l.error() << "expected ENDR\n";
        return;
    }
    const int32_t n = (int32_t)count;
    if (!constantCount || count == 0)
        return;
    // The messages name the directive's line, not the end of the block just read.
    const char* where = file ? file->text : nullptr;
    if (n < 1) {
        l.warningAt(where, line) << "REPT count " << count
                                 << " is not a positive 32-bit number; the block is not assembled\n";
        return;
    }
    if (n > kMaxReptPasses) {
        l.errorAt(where, line) << "REPT count " << n << " exceeds the limit of " << kMaxReptPasses << " passes\n";
        return;
    }
    startRept(body, n, file, line);
}

void AzmoLoopDirective::parse()
{
    AzmoLexer& l = lex();
    defineLabelHere();
    checkNoLabel();
    KVAXExpr* condition = plain(parseExpression());
    KVAXValue v = condition->evaluate();
    if (v.invalid)
        l.error() << "absolute assemble-time constant needed for LOOP\n";
    l.skipRestOfLine();
    KVAXName file = l.source ? l.source->name : nullptr;
    const int32_t line = l.currentLine();
    std::string body;
    if (!collectBlock(body)) {
        l.error() << "expected ENDLOOP\n";
        return;
    }
    if (!v.invalid && v.value != 0)
        startLoop(body, condition, file, line);
}

void AzmoReptIDirective::parse()
{
    AzmoLexer& l = lex();
    defineLabelHere();
    checkNoLabel();
    KVAXName file = l.source ? l.source->name : nullptr;
    const int32_t line = l.currentLine();
    std::string parameter;
    if (l.kind == T_IDENT) {
        parameter = kvaxText(l.text);
        l.nextToken(kSkipBlanks);
    } else {
        l.error() << "expected argument\n";
    }
    if (l.kind != T_COMMA) {
        l.error() << "expected comma\n";
        return;
    }
    std::vector<std::string> arguments = splitList(l.readRestOfLine(), characters);
    std::string body;
    if (!collectBlock(body)) {
        l.error() << "expected ENDR\n";
        return;
    }
    auto macro = std::make_shared<AzmoMacro>();
    macro->name = "ReptI";
    macro->fileName = file;
    macro->line = line;
    compileMacroBody(*macro, body, {parameter});
    startReptI(std::move(macro), std::move(arguments), file, line);
}

void AzmoEndLoopDirective::parse()
{
    checkNoLabel();
    endRepeatPass();
}

void AzmoIfDirective::parse()
{
    checkNoLabel();
    int64_t v = 0;
    if (!conditionValue(v)) {
        lex().error() << "absolute assemble-time constant needed for IF\n";
        pushCondition(kSkipping);
        return;
    }
    pushCondition(v ? kAssembling : kSkipping);
}

static void ifDefined(bool wanted)
{
    AzmoLexer& l = lex();
    checkNoLabel();
    if (l.kind != T_IDENT) {
        l.error() << "identifier expected\n";
        pushCondition(kSkipping);
        return;
    }
    const bool defined = az->module->names.contains(l.text);
    l.nextToken(kSkipBlanks);
    pushCondition(defined == wanted ? kAssembling : kSkipping);
}

void AzmoIfDefDirective::parse() { ifDefined(true); }
void AzmoIfnDefDirective::parse() { ifDefined(false); }

void AzmoElifDirective::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    if (az->conditionals.empty()) {
        l.error() << "no matching IF\n";
        l.skipRestOfLine();
        return;
    }
    int& top = az->conditionals.back();
    if (top & kElseSeen) {
        l.error() << "ELSE precedes ELIF\n";
        l.skipRestOfLine();
        return;
    }
    int64_t v = 0;
    if (!conditionValue(v)) {
        l.error() << "absolute assemble-time constant needed for ELIF\n";
        top = kSkipping;
    } else {
        top = (top & kBranchTaken) ? kSkippingAfterTaken : v ? kAssembling : kSkipping;
    }
    updateAssembling();
}

void AzmoElseDirective::parse()
{
    checkNoLabel();
    if (az->conditionals.empty()) {
        lex().error() << "no matching IF\n";
        return;
    }
    int& top = az->conditionals.back();
    if (top & kElseSeen)
        lex().error() << "multiple ELSE directives\n";
    top = (top & kBranchTaken) ? kElseSkipping : kElseAssembling;
    updateAssembling();
}

void AzmoEndifDirective::parse()
{
    checkNoLabel();
    if (az->conditionals.empty())
        lex().error() << "no matching IF\n";
    else
        az->conditionals.pop_back();
    updateAssembling();
}

void AzmoMacroDirective::parse()
{
    AzmoLexer& l = lex();
    if (!labelForDefinition(true)) {
        l.skipRestOfLine();
        return;
    }
    auto macro = std::make_shared<AzmoMacro>();
    macro->name = kvaxText(az->pendingLabel);
    macro->fileName = l.source ? l.source->name : nullptr;
    macro->line = l.currentLine();
    l.skipBlanks(kSkipBlanks);
    std::vector<std::string> parameters;
    if (!atStatementEnd()) {
        std::string text = l.kind == T_IDENT ? kvaxText(l.text) : std::string();
        text += l.readRestOfLine();
        parameters = splitList(text, false);
    }
    std::string body;
    while (true) {
        std::string line = l.readRestOfLine();
        if (line.find("ENDMACRO") != std::string::npos || line.find("endmacro") != std::string::npos ||
            line.find("ENDM") != std::string::npos || line.find("endm") != std::string::npos)
            break;
        if (l.kind == T_EOF) {
            l.error() << "expected ENDMACRO/ENDM\n";
            return;
        }
        body += line;
    }
    compileMacroBody(*macro, body, parameters);
    az->macros[macro->name] = macro;
}

}  // namespace azmo
