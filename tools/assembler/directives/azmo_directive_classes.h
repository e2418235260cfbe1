#pragma once
// The directive parsers; the table that registers them is in azmo_directives.cpp.
#include <cstdint>

#include "tools/assembler/azmo.h"

namespace azmo {

#define AZMO_DIRECTIVE(Name)         \
    class Name : public AzmoParser { \
    public:                          \
        void parse() override;       \
    };

// sections, symbols and placement
AZMO_DIRECTIVE(AzmoOptDirective)
AZMO_DIRECTIVE(AzmoNooptDirective)
AZMO_DIRECTIVE(AzmoCodeDirective)
AZMO_DIRECTIVE(AzmoDataDirective)
AZMO_DIRECTIVE(AzmoZeroedDirective)
AZMO_DIRECTIVE(AzmoRODataDirective)
AZMO_DIRECTIVE(AzmoVectorsDirective)
AZMO_DIRECTIVE(AzmoExportDirective)
AZMO_DIRECTIVE(AzmoImportDirective)
AZMO_DIRECTIVE(AzmoAlignDirective)
AZMO_DIRECTIVE(AzmoEndDirective)
AZMO_DIRECTIVE(AzmoBreakDirective)
AZMO_DIRECTIVE(AzmoLabelDirective)
AZMO_DIRECTIVE(AzmoEquDirective)
AZMO_DIRECTIVE(AzmoUndefDirective)
AZMO_DIRECTIVE(AzmoErrorDirective)
AZMO_DIRECTIVE(AzmoSetDirective)
AZMO_DIRECTIVE(AzmoFileDirective)
AZMO_DIRECTIVE(AzmoLine2Directive)
AZMO_DIRECTIVE(AzmoASegDirective)
AZMO_DIRECTIVE(AzmoRSegDirective)
AZMO_DIRECTIVE(AzmoEvenDirective)
AZMO_DIRECTIVE(AzmoOrgDirective)
AZMO_DIRECTIVE(AzmoIncludeLibDirective)
AZMO_DIRECTIVE(AzmoAttributeDirective)
AZMO_DIRECTIVE(AzmoPriorityDirective)
AZMO_DIRECTIVE(AzmoKeepDirective)
AZMO_DIRECTIVE(AzmoInitDirective)
AZMO_DIRECTIVE(AzmoLinkIfParser)
AZMO_DIRECTIVE(AzmoEndLinkIfParser)
// conditionals, repeats, macros
AZMO_DIRECTIVE(AzmoMacroDirective)
AZMO_DIRECTIVE(AzmoLoopDirective)
AZMO_DIRECTIVE(AzmoEndLoopDirective)
AZMO_DIRECTIVE(AzmoReptDirective)
AZMO_DIRECTIVE(AzmoIfDirective)
AZMO_DIRECTIVE(AzmoIfDefDirective)
AZMO_DIRECTIVE(AzmoIfnDefDirective)
AZMO_DIRECTIVE(AzmoElifDirective)
AZMO_DIRECTIVE(AzmoElseDirective)
AZMO_DIRECTIVE(AzmoEndifDirective)
// structures and procedures
AZMO_DIRECTIVE(AzmoStrucDirective)
AZMO_DIRECTIVE(AzmoUnionDirective)
AZMO_DIRECTIVE(AzmoFieldDirective)
AZMO_DIRECTIVE(AzmoEndstrucDirective)
AZMO_DIRECTIVE(AzmoProcParser)
AZMO_DIRECTIVE(AzmoEndprocParser)
// includes
// data
AZMO_DIRECTIVE(AzmoFillDirective)
AZMO_DIRECTIVE(AzmoVarDirective)
#undef AZMO_DIRECTIVE

class AzmoIncludeDirective : public AzmoParser {
public:
    void parse() override;
    bool rawStringOperand() const override { return true; }
};
class AzmoIncludeBinDirective : public AzmoIncludeDirective {
public:
    void parse() override;
};

class AzmoDCxDirective : public AzmoParser {
public:
    explicit AzmoDCxDirective(KVAXType* element) : element(element), pointer(element->isPointer()) {}
    void parse() override;
    KVAXType* element;
    bool pointer;
};
class AzmoDBDirective : public AzmoDCxDirective {
public:
    using AzmoDCxDirective::AzmoDCxDirective;
};
class AzmoDWDirective : public AzmoDCxDirective {
public:
    using AzmoDCxDirective::AzmoDCxDirective;
};
class AzmoDDDirective : public AzmoDCxDirective {
public:
    using AzmoDCxDirective::AzmoDCxDirective;
};

class AzmoRMDirective : public AzmoParser {
public:
    explicit AzmoRMDirective(KVAXType* element) : element(element) {}
    void parse() override;
    KVAXType* element;
};

class AzmoSFRDirective : public AzmoParser {
public:
    explicit AzmoSFRDirective(bool byteRegister) : byteRegister(byteRegister) {}
    void parse() override;
    bool byteRegister;
};

class AzmoSectDirective : public AzmoParser {
public:
    explicit AzmoSectDirective(uint32_t kind) : kind(kind) {}
    void parse() override;
    uint32_t kind;
};

class AzmoReptIDirective : public AzmoParser {
public:
    explicit AzmoReptIDirective(bool characters) : characters(characters) {}
    void parse() override;
    bool characters;
};

// Helpers the directives share.
// The label rule of the directives whose label names what they define: false (and reported) when the
// label has a colon or is missing; `needed` picks "label needed for " over "label required for ".
bool labelForDefinition(bool needed);
// A string operand; reports `message` and KW when the token is not a string.
bool stringOperand(KVAXName& out, const char* message);
// The symbol a definition directive gives a value: looked up in the current scope, made when missing.
KVAXScope* currentScope();
void attachSymbolLocus(KVAXSymbol* symbol);
// The statement's label and its location marker take the type.
void typeLabel(KVAXType* type);
// .DV and .LABEL: checks the section, the scope and the label, reads the type and defines the label
// with it; null (reported) when the statement is abandoned.
KVAXType* typedLabel(const char* withinDefinition);
// A constant size or count (or an address, which must lie inside) within the address space; false
// (reported with `what` and KW) when it is negative or beyond.
bool withinAddressSpace(int64_t value, const char* what, bool address);

}  // namespace azmo
