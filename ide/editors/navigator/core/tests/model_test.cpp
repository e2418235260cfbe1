// The navigator's entries: names and signatures, sameness, the tables' look-ups and what a file's
// removal keeps.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <memory>

#include "ide/editors/navigator/core/sourcebrowserobject.h"
#include "testsupport/qtprint.h"

namespace {

// Builds an argument from its parts. The position is an index into the type text at which
// declaration() puts the name; -1 stands for no such place.
std::unique_ptr<SourceBrowserArgument> argument(const char* type, const char* name, int position)
{
    auto a = std::make_unique<SourceBrowserArgument>();
    a->type = QString::fromLatin1(type);
    a->name = QString::fromLatin1(name);
    a->namePosition = position;
    return a;
}

// Builds a method with its name and argument list alone. Each argument gets position -1, so its
// name follows the type, as in "int mode". Files, lines and scope stay at their defaults for the
// test to fill in.
std::shared_ptr<SourceBrowserMethod> method(const char* name, std::initializer_list<std::pair<const char*, const char*>> args)
{
    auto m = std::make_shared<SourceBrowserMethod>();
    m->entryName = QString::fromLatin1(name);
    for (const auto& [type, arg] : args)
        m->addArgument(argument(type, arg, -1));
    return m;
}

// Qt takes a plain function pointer as message handler, which can't carry state, so the text is
// gathered in this variable. record() appends, so a test must clear it first.
QString messages;
void record(QtMsgType, const QMessageLogContext&, const QString& text) { messages += text; }

}  // namespace

TEST(SourceBrowserModel, ArgumentsAndSignaturesReadAsWritten)
{
    EXPECT_EQ(argument("char *", "p", 7)->declaration(), "char *p");
    // Index 4 of "int []" lies just before the bracket, which gives "int " + "a" + "[]".
    EXPECT_EQ(argument("int []", "a", 4)->declaration(), "int a[]");
    // Without a name the type stands alone and the position has no effect.
    EXPECT_EQ(argument("int", "", 4)->declaration(), "int");
    // Runs of blanks shrink to one, and a name after "&" or "*" gets no blank before it, unlike
    // the one in "int mode".
    EXPECT_EQ(argument("const  char  &", "r", -1)->declaration(), "const char &r");
    EXPECT_EQ(method("open", {{"const char *", "name"}, {"int", "mode"}})->name(), "open(const char *name, int mode)");
    EXPECT_EQ(method("tick", {})->name(), "tick()");
}

// Argument names don't count in the comparison, but argument types and their number do. The raw
// pointers come from temporaries, which live until the end of each full expression.
TEST(SourceBrowserModel, MethodsAreTheSameByNameAndArgumentTypes)
{
    EXPECT_TRUE(method("f", {{"int", "a"}})->sameAs(method("f", {{"int", "b"}}).get()));
    EXPECT_FALSE(method("f", {{"int", ""}})->sameAs(method("f", {{"long", ""}}).get()));
    EXPECT_FALSE(method("f", {{"int", ""}})->sameAs(method("g", {{"int", ""}}).get()));
    EXPECT_FALSE(method("f", {{"int", ""}})->sameAs(method("f", {}).get()));
    SourceBrowserVariable v;
    v.entryName = "f";
    // The comparison isn't symmetric: a variable accepts a method of the same name, while a method
    // refuses a variable.
    EXPECT_TRUE(v.sameAs(method("f", {}).get()));
    EXPECT_FALSE(method("f", {})->sameAs(&v));
    SourceBrowserContainer c;
    // A default-made container isn't the same even as itself.
    EXPECT_FALSE(c.sameAs(&c));
    auto copy = method("g", {});
    // The arguments come over but the name stays, hence "g(int x)" and not "f(int x)".
    copy->copyFrom(*method("f", {{"int", "x"}}));
    EXPECT_EQ(copy->name(), "g(int x)");
}

TEST(SourceBrowserModel, TablesKeepEqualNamesAndAnswerTheLastOne)
{
    SourceBrowserContainer root;
    auto first = std::make_shared<SourceBrowserVariable>();
    first->entryName = "x";
    first->type = "int";
    // A copy of the entry, so changing its type leaves the first one an int.
    auto second = std::make_shared<SourceBrowserVariable>(*first);
    second->type = "long";
    root.addObject(first);
    root.addObject(second);
    EXPECT_EQ(root.variables().size(), 2);
    EXPECT_EQ(root.findVariable("x")->type, "long");
    // Scopes come from the container's qualified name.
    auto outer = std::make_shared<SourceBrowserContainer>(SourceBrowserObject::Namespace);
    outer->entryName = "Outer";
    root.addObject(outer);
    auto inner = std::make_shared<SourceBrowserContainer>(SourceBrowserObject::Class);
    inner->entryName = "Inner";
    outer->addObject(inner);
    // The root now holds the class as well as the namespace does. Its qualified name stays
    // "Outer.Inner", and the root finds it by that path, not by the bare "Inner".
    root.addObject(inner);
    EXPECT_EQ(inner->qualifiedName(), "Outer.Inner");
    EXPECT_EQ(root.findClassPath("Outer.Inner"), inner.get());
    EXPECT_EQ(root.findClassPath("Inner"), nullptr);
    auto m = method("f", {});
    inner->addObject(m);
    EXPECT_EQ(m->scope, "Outer.Inner");
    EXPECT_EQ(inner->methodsNamed("f").size(), 1);
    inner->removeMethod(m.get());
    EXPECT_TRUE(inner->methods().isEmpty());
    // Any other kind is refused with a debug message.
    messages.clear();
    // The handler is global to the process, so the former one goes back right after the call;
    // otherwise later messages would also end up in the recorded text.
    const QtMessageHandler previous = qInstallMessageHandler(record);
    root.addObject(std::make_shared<SourceBrowserContainer>());
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, "Problem in SourceBrowserContainer::addObject");
}

TEST(SourceBrowserModel, RemovingAFileKeepsWhatOtherFilesDeclareOrDefine)
{
    // The last two fields are the files expected after the removal, with "" for a half that is
    // gone. Removing "a.h" clears the declaration and leaves the definition in "a.cpp"; "b.h"
    // holds neither half, so both stay.
    const struct {
        const char* removed;
        bool kept;
        const char* declaration;
        const char* definition;
    } cases[] = {
        {"a.cpp", true, "a.h", ""},
        {"a.h", true, "", "a.cpp"},
        {"b.h", true, "a.h", "a.cpp"},
    };
    for (const auto& c : cases) {
        SourceBrowserContainer root;
        auto m = method("f", {});
        m->declarationFile = "a.h";
        m->declarationLine = 1;
        m->definitionFile = "a.cpp";
        m->definitionLine = 9;
        root.addObject(m);
        root.removeFile(QString::fromLatin1(c.removed));
        // This must be an ASSERT: the lines below index the first method, which an empty list
        // doesn't have.
        ASSERT_EQ(root.methods().size(), c.kept ? 1 : 0) << c.removed;
        EXPECT_EQ(root.methods()[0]->declarationFile, c.declaration) << c.removed;
        EXPECT_EQ(root.methods()[0]->definitionFile, c.definition) << c.removed;
        // The first character is zero just for "", so a declaration is expected exactly where a
        // declaration file is.
        EXPECT_EQ(root.methods()[0]->hasDeclaration(), *c.declaration != 0) << c.removed;
    }
    SourceBrowserContainer root;
    auto both = method("g", {});
    // With both halves in one file, a single removal takes them both, and the entry goes with
    // them.
    both->declarationFile = both->definitionFile = "one.c";
    both->declarationLine = both->definitionLine = 3;
    root.addObject(both);
    root.removeFile("one.c");
    EXPECT_TRUE(root.isEmpty());
}
