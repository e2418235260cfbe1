// .INCLUDE and .INCLUDEBIN.
#include <ostream>

#include "tools/assembler/directives/azmo_directive_classes.h"

namespace azmo {

namespace {
// The file operand: a quoted name or one in angle brackets. False (reported) for anything else.
bool fileOperand(std::string& name, bool& angle)
{
    AzmoLexer& l = lex();
    angle = false;
    if (l.kind == T_LT) {
        l.readAngleName();
        angle = true;
    } else if (l.kind != T_STRING) {
        l.error() << "invalid INCLUDE directive\n";
        l.skipRestOfLine();
        return false;
    }
    name = kvaxText(l.text);
    l.skipRestOfLine();
    return true;
}
}  // namespace

void AzmoIncludeDirective::parse()
{
    checkNoLabel();
    std::string name;
    bool angle = false;
    if (fileOperand(name, angle))
        lex().includeFile(name, angle);
}

void AzmoIncludeBinDirective::parse()
{
    checkNoLabel();
    std::string name;
    bool angle = false;
    if (!fileOperand(name, angle))
        return;
    std::string bytes;
    InputError why;
    bool found = readFile(slashes(name), bytes, why);
    if (!found && !unreadable(why) && angle)
        found = az->systemSearch.open(name, bytes, why);
    if (!found && !unreadable(why))
        found = az->userSearch.open(name, bytes, why);
    if (!found) {
        lex().error() << "can't open file '" << name << "'" << (unreadable(why) ? ": " + why.reason() : "") << "\n";
        return;
    }
    for (unsigned char b : bytes)
        emitItem(new KVAXDefBytesInsn(constant(b), 1));
    sectionBytes((int64_t)bytes.size(), false);
}

}  // namespace azmo
