#include "ide/editors/text/colouriserregistry.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "ide/editors/text/colourisers.h"
#include "ide/editors/text/xmlsyntaxchecker.h"
#include "testsupport/qtprint.h"

namespace {

TEST(ColouriserRegistry, StartUpRegistrationsByExtensionAndName)
{
    ColouriserRegistry r;
    registerStandardColourisers(r);
    struct Case {
        const char* extension;
        const std::type_info& type;
        const char* name;
    };
    const Case cases[] = {
        {"java", typeid(CodeEditJavaParser), "&Java"},
        {"js", typeid(CodeEditJavaScriptParser), "JavaScri&pt"},
        {"jse", typeid(CodeEditJavaScriptParser), "JavaScri&pt"},
        {"xml", typeid(CodeEditXMLParser), "&XML and HTML"},
        {"htm", typeid(CodeEditXMLParser), "&XML and HTML"},
        {"kvp", typeid(CodeEditXMLParser), "&XML and HTML"},
        {"kvs", typeid(CodeEditXMLParser), "&XML and HTML"},
        {"vhd", typeid(CodeEditVHDLParser), "&VHDL"},
        {"vhdl", typeid(CodeEditVHDLParser), "&VHDL"},
        {"bsd", typeid(CodeEditVHDLParser), "&VHDL"},
        {"bsdl", typeid(CodeEditVHDLParser), "&VHDL"},
        {"c", typeid(CodeEditCParser), "&C/C++"},
        {"cpp", typeid(CodeEditCParser), "&C/C++"},
        {"cxx", typeid(CodeEditCParser), "&C/C++"},
        {"cc", typeid(CodeEditCParser), "&C/C++"},
        {"h", typeid(CodeEditCParser), "&C/C++"},
        {"hpp", typeid(CodeEditCParser), "&C/C++"},
        {"hxx", typeid(CodeEditCParser), "&C/C++"},
        {"svf", typeid(CodeEditSVFParser), "&SVF"},
        {"s43", typeid(CodeEditAssemblyParser), "&Assembly Language"},
        {"asm", typeid(CodeEditAssemblyParser), "&Assembly Language"},
        {"s", typeid(CodeEditAssemblyParser), "&Assembly Language"},
        {"inc", typeid(CodeEditAssemblyParser), "&Assembly Language"},
        {"bat", typeid(CodeEditBatchParser), "&Batch File"},
        // Extensions are looked up in lower case.
        {"C", typeid(CodeEditCParser), "&C/C++"},
        {"S43", typeid(CodeEditAssemblyParser), "&Assembly Language"},
        {"Xml", typeid(CodeEditXMLParser), "&XML and HTML"},
    };
    for (const Case& c : cases) {
        CodeEditParser* p = r.colouriserForExtension(c.extension);
        ASSERT_NE(p, nullptr) << c.extension;
        EXPECT_EQ(typeid(*p), c.type) << c.extension;
        EXPECT_EQ(r.colouriserByName(c.name), p) << c.extension;
    }
    for (const char* none : {"", "txt", "s4", "ht", "java2", "b"})
        EXPECT_EQ(r.colouriserForExtension(none), nullptr) << none;

    // The menu's entries, in the order of their characters.
    EXPECT_EQ(r.colouriserNames(), (QStringList{"&Assembly Language", "&Batch File", "&C/C++", "&Java", "&SVF", "&VHDL",
                                                "&XML and HTML", "JavaScri&pt"}));
    EXPECT_EQ(r.colouriserByName("C/C++"), nullptr);

    // The XML check for the XML kinds only; one checker serves them all.
    CodeSyntaxChecker* xml = r.syntaxCheckerForExtension("xml");
    ASSERT_NE(xml, nullptr);
    EXPECT_NE(dynamic_cast<CodeSyntaxXMLChecker*>(xml), nullptr);
    for (const char* e : {"htm", "kvp", "KVS"})
        EXPECT_EQ(r.syntaxCheckerForExtension(e), xml) << e;
    for (const char* e : {"c", "s43", "html"})
        EXPECT_EQ(r.syntaxCheckerForExtension(e), nullptr) << e;
    EXPECT_EQ(r.syntaxCheckerByName("&XML"), xml);
}

TEST(ColouriserRegistry, LaterRegistrationsReplaceAnExtensionAndObjectsAreOwnedOnce)
{
    ColouriserRegistry r;
    auto* first = new CodeEditCParser;
    auto* second = new CodeEditAssemblyParser;
    r.registerColouriser({"c", "h"}, "&C", first);
    r.registerColouriser({"H", "s"}, "&Asm", second);
    // The same object again, under one more extension and a second name: owned once all the same
    // (the sanitizer's leak and double-free checks see to it).
    r.registerColouriser({"inc"}, "&Asm2", second);
    EXPECT_EQ(r.colouriserForExtension("c"), first);
    EXPECT_EQ(r.colouriserForExtension("h"), second);
    EXPECT_EQ(r.colouriserForExtension("inc"), second);
    EXPECT_EQ(r.colouriserNames(), (QStringList{"&Asm", "&Asm2", "&C"}));
    r.registerColouriser({"x"}, "&Null", nullptr);
    EXPECT_EQ(r.colouriserForExtension("x"), nullptr);
    EXPECT_EQ(r.colouriserNames(), (QStringList{"&Asm", "&Asm2", "&C"}));

    auto* checker = new CodeSyntaxXMLChecker;
    r.registerSyntaxChecker({"xml"}, "&XML", checker);
    r.registerSyntaxChecker({"kvp"}, "&XML", checker);
    EXPECT_EQ(r.syntaxCheckerForExtension("KVP"), checker);

    // The program's registry is one object.
    EXPECT_EQ(&colouriserRegistry(), &colouriserRegistry());
}

}  // namespace
