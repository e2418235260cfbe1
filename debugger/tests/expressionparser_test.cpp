// The expression parser and the types a cast names: trees printed for a table of expressions
// (precedence, associativity, the language's own rules), and every refusal.
#include <gtest/gtest.h>

#include <string>

#include "debugger/expressionparser.h"
#include "debugger/parserexception.h"

namespace {

// Knows the type names "point" and "struct point" and nothing of any program.
class TypeNamesParser : public ExpressionParser {
public:
    TypeNamesParser() : ExpressionParser(&lexer) {}
    MarkerType* lookupScopedIdentifier(const QStringList&) override { return nullptr; }
    MarkerType* lookupIdentifier(const char*) override { return nullptr; }
    MarkerType* lookupRegister(const char*) override { return nullptr; }
    bool isTypeName(const char* name) override { return !strcmp(name, "point") || !strcmp(name, "struct point"); }
    DebugValue castValue(BaseType*, const DebugValue& v) override { return v; }
    DebugValue scopedMember(MarkerType*, const QStringList&) override { return DebugValue(); }
    DebugValue member(MarkerType*, const char*) override { return DebugValue(); }
    DebugValue index(MarkerType*, int32_t) override { return DebugValue(); }
    DebugValue assign(MarkerType*, const DebugValue& v) override { return v; }
    DebugValue valueOf(MarkerType*) override { return DebugValue(); }

    std::string tree(const char* text)
    {
        try {
            std::unique_ptr<Expression> e = parse(QString::fromUtf8(text));
            return e ? e->text().toStdString() : "(none)";
        } catch (const ParserException& x) {
            return "error: " + x.text().toStdString();
        }
    }

    ExpressionLexer lexer;
};

TEST(ExpressionParser, TreesShowPrecedenceAndAssociativity)
{
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"a + b * c", "PlusExpression(Identifier(a),MultiplyExpression(Identifier(b),Identifier(c)))"},
        {"a * b + c", "PlusExpression(MultiplyExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a - b - c", "MinusExpression(MinusExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a / b % c", "ModExpression(DivideExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a < b == c", "EqExpression(LtExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a << 1 + 2", "LshiftExpression(Identifier(a),PlusExpression(Constant(1),Constant(2)))"},
        {"a >> b < c", "LtExpression(RshiftExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a <= b != c >= d",
         "NeExpression(LeExpression(Identifier(a),Identifier(b)),GeExpression(Identifier(c),Identifier(d)))"},
        {"a > b", "GtExpression(Identifier(a),Identifier(b))"},
        {"a & b == c", "BitAndExpression(Identifier(a),EqExpression(Identifier(b),Identifier(c)))"},
        {"a | b ^ c & d",
         "BitOrExpression(Identifier(a),BitXorExpression(Identifier(b),BitAndExpression(Identifier(c),Identifier(d)))"
         ")"},
        {"a || b && c | d",
         "LogicalOrExpression(Identifier(a),LogicalAndExpression(Identifier(b),BitOrExpression(Identifier(c),"
         "Identifier(d))))"},
        {"a = b || c", "=(Identifier(a),LogicalOrExpression(Identifier(b),Identifier(c)))"},
        // Every level is left-associative, the assignments too.
        {"a = b = c", "=(=(Identifier(a),Identifier(b)),Identifier(c))"},
        {"a += 2", "=(Identifier(a),PlusExpression(Identifier(a),Constant(2)))"},
        {"a -= 2", "=(Identifier(a),MinusExpression(Identifier(a),Constant(2)))"},
        {"a *= 2", "=(Identifier(a),MultiplyExpression(Identifier(a),Constant(2)))"},
        {"a /= 2", "=(Identifier(a),DivideExpression(Identifier(a),Constant(2)))"},
        {"a %= 2", "=(Identifier(a),ModExpression(Identifier(a),Constant(2)))"},
        {"a >>= 1", "=(Identifier(a),RshiftExpression(Identifier(a),Constant(1)))"},
        {"a <<= 1", "=(Identifier(a),LshiftExpression(Identifier(a),Constant(1)))"},
        {"a &= 1", "=(Identifier(a),BitAndExpression(Identifier(a),Constant(1)))"},
        {"a ^= 1", "=(Identifier(a),BitXorExpression(Identifier(a),Constant(1)))"},
        {"a |= 1", "=(Identifier(a),BitOrExpression(Identifier(a),Constant(1)))"},
        {"a = b += c",
         "=(=(Identifier(a),Identifier(b)),PlusExpression(=(Identifier(a),Identifier(b)),Identifier(c)))"},
        {"x++", "=(Identifier(x),PlusExpression(Identifier(x),Constant(1)))"},
        {"++x", "=(Identifier(x),PlusExpression(Identifier(x),Constant(1)))"},
        {"x--", "=(Identifier(x),MinusExpression(Identifier(x),Constant(1)))"},
        {"--x", "=(Identifier(x),MinusExpression(Identifier(x),Constant(1)))"},
        // Prefix and postfix operators.
        {"*p", "LeftSquareBracket(Identifier(p),Constant(0))"},
        {"**p", "LeftSquareBracket(LeftSquareBracket(Identifier(p),Constant(0)),Constant(0))"},
        {"&x", "&Identifier(x)"},
        {"&s.x", "&Dot(Identifier(s),Identifier(x))"},
        {"&a[1]", "&LeftSquareBracket(Identifier(a),Constant(1))"},
        {"-a[1]", "NegateExpression(LeftSquareBracket(Identifier(a),Constant(1)))"},
        {"-5", "NegateExpression(Constant(5))"},
        {"+5", "Constant(5)"},
        {"~!x", "BitNotExpression(LogicalNotExpression(Identifier(x)))"},
        {"- -x", "NegateExpression(NegateExpression(Identifier(x)))"},
        {"a[1][2]", "LeftSquareBracket(LeftSquareBracket(Identifier(a),Constant(1)),Constant(2))"},
        {"a[i + 1]", "LeftSquareBracket(Identifier(a),PlusExpression(Identifier(i),Constant(1)))"},
        {"a.b", "Dot(Identifier(a),Identifier(b))"},
        {"a->b", "Dot(Identifier(a),Identifier(b))"},
        {"a.b->c[2]", "LeftSquareBracket(Dot(Dot(Identifier(a),Identifier(b)),Identifier(c)),Constant(2))"},
        {"s.A::f", "Dot(Identifier(s),Identifier(A::f))"},
        {"(a + b) * c", "MultiplyExpression(PlusExpression(Identifier(a),Identifier(b)),Identifier(c))"},
        {"(a)[1]", "LeftSquareBracket(Identifier(a),Constant(1))"},
        {"(x)", "Identifier(x)"},
        // Names, registers and constants.
        {"::x", "Identifier(x)"},
        {"A::B::c", "Identifier(A::B::c)"},
        {"@SR", "Identifier(SR)"},
        {"@SR.C", "Dot(Identifier(SR),Identifier(C))"},
        {"\"a b\"", "Constant(a b)"},
        {"\"\"", "Constant()"},
        {"10 + 010 + 0x10", "PlusExpression(PlusExpression(Constant(10),Constant(8)),Constant(16))"},
        {"0x123456789", "Constant(4294967295)"},
        {"sizeof(x)", "sizeof(Identifier(x))"},
        {"sizeof(int)", "sizeof(Identifier(int))"},  // a type name in sizeof is a variable's name
        {"sizeof(x) * 2", "MultiplyExpression(sizeof(Identifier(x)),Constant(2))"},
        // Casts take the whole rest of the expression.
        {"(int)a + b", "(int)PlusExpression(Identifier(a),Identifier(b))"},
        {"a + (char)b * c", "PlusExpression(Identifier(a),(char)MultiplyExpression(Identifier(b),Identifier(c)))"},
        {"(unsigned char)x", "(unsigned char)Identifier(x)"},
        {"(point)x", "(point)Identifier(x)"},
        {"(const point)x", "(point)Identifier(x)"},
        {"(struct point)x", "(struct point)Identifier(x)"},
        {"(char*)p", "(*char)Identifier(p)"},
        {"(char[4])p", "(char[Constant(4)])Identifier(p)"},
        {"(char*[4])p", "(*char[Constant(4)])Identifier(p)"},
        {"(char[2][3])p", "(char[Constant(2)][Constant(3)])Identifier(p)"},
        {"(int)(char)x", "(int)(char)Identifier(x)"},
        {"(struct {int a; char b:3; unsigned :4;})x", "(int a;char b:3;unsigned int :4;)Identifier(x)"},
        {"(struct {point p;})x", "(point p;)Identifier(x)"},
        {"(register 2 C 0 1 Z 1 1;)@SR", "(2 C 0 1 Z 1 1)Identifier(SR)"},
        {"(register 2 \"low bits\" 0 4;)@SR", "(2 \"low bits\" 0 4)Identifier(SR)"},
        {"(register 1;)@R4", "(1)Identifier(R4)"},
        {"", "(none)"},
    };
    TypeNamesParser p;
    for (const auto& c : cases)
        EXPECT_EQ(p.tree(c.text), c.tree) << c.text;
}

TEST(ExpressionParser, BaseTypeWordsReadAsTheirCTypes)
{
    const struct {
        const char* type;
        const char* text;
    } cases[] = {
        {"int", "int"},
        {"unsigned", "unsigned int"},
        {"unsigned char", "unsigned char"},
        {"signed char", "char"},
        {"const int", "int"},
        {"volatile unsigned", "unsigned int"},
        {"long", "long"},
        {"long long", "long long"},
        {"unsigned long", "unsigned long"},
        {"unsigned long long", "unsigned long long"},
        {"short", "short"},
        {"unsigned short", "unsigned short"},
        {"signed", "int"},
        {"char", "char"},
        // The combinations C allows with "int".
        {"short int", "short"},
        {"long int", "long"},
        {"long long int", "long long"},
        {"unsigned long int", "unsigned long"},
    };
    TypeNamesParser p;
    for (const auto& c : cases) {
        const std::string expected = std::string("(") + c.text + ")Identifier(x)";
        EXPECT_EQ(p.tree((std::string("(") + c.type + ")x").c_str()), expected) << c.type;
    }
}

TEST(ExpressionParser, RefusalsNameWhatIsWrong)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"   ", "expression expected"},
        {"a +", "expression expected"},
        {"a ? b : c", "operator not supported"},
        {"a , b", "operator not supported"},
        {"a >>> 2", "operator not supported"},
        {"a >>>= 2", "operator not supported"},
        {"a ? (b", "')' expected"},  // the right operand's error comes first
        {"(x", "')' expected"},
        {"(int x", "')' expected"},
        {"(short short)x", "')' expected"},
        {"sizeof x", "'(' expected"},
        {"sizeof(x", "')' expected"},
        {"a[1", "expected ']'"},
        {"(char[2)x", "']' expected"},
        {"a.", "identifier expected"},
        {"a.1", "identifier expected"},
        {"A::", "identifier expected after '::'"},
        {"::1", "identifier expected"},
        {")", "expression expected"},
        {"(struct nowhere)x", "struct type not found"},
        {"(struct 5)x", "'{' expected"},
        {"(struct {int a})x", "';' expected"},
        {"(struct {nothing a;})x", "struct parse error"},
        {"(struct {int a:b;})x", "integer must follow ':'"},
        {"(struct {int a;", "struct parse error"},
        {"(register x)@SR", "size expected"},
        {"(register 2 5 0 1;)@SR", "fieldname expected"},
        {"(register 2 C;)@SR", "bitoffset expected"},
        {"(register 2 C 0;)@SR", "bitsize expected"},
        {"a # b", "unrecognised token: # b"},
        // Text after a complete expression is an error, not ignored.
        {"a b", "unexpected text after the expression: b"},
        {"a )", "unexpected text after the expression: )"},
        {"a !", "unexpected text after the expression: !"},
        {"x == 1 y", "unexpected text after the expression: y"},
        {"(int)x)", "unexpected text after the expression: )"},
    };
    TypeNamesParser p;
    for (const auto& c : cases)
        EXPECT_EQ(p.tree(c.text), std::string("error: ") + c.message) << c.text;
}

TEST(ExpressionParser, AnEndPositionAsksForAPrefix)
{
    TypeNamesParser p;
    int end = -1;
    std::unique_ptr<Expression> e = p.parse("a + 1 rest", &end);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), "PlusExpression(Identifier(a),Constant(1))");
    EXPECT_EQ(end, 10);  // just behind the look-ahead token "rest"
    e = p.parse("a", &end);
    EXPECT_EQ(end, 1);
}

TEST(ExpressionParser, NestingAndTreeDepthAreBounded)
{
    TypeNamesParser p;
    std::string deep(99, '(');
    deep += "x" + std::string(99, ')');
    EXPECT_EQ(p.tree(deep.c_str()), "Identifier(x)");
    std::string deeper(5000, '(');
    deeper += "x" + std::string(5000, ')');
    EXPECT_EQ(p.tree(deeper.c_str()), "error: expression nested too deeply");
    EXPECT_EQ(p.tree(std::string(5000, '-').append("x").c_str()), "error: expression nested too deeply");
    std::string chain = "x";
    for (int i = 0; i < 100000; ++i)
        chain += "+x";
    EXPECT_EQ(p.tree(chain.c_str()), "error: expression too complex");
    std::string members = "s";
    for (int i = 0; i < 1000; ++i)
        members += ".m";
    EXPECT_EQ(p.tree(members.c_str()), "error: expression too complex");
    // Each of these levels evaluates the one inside it twice.
    std::string doubling = "x";
    for (int i = 0; i < 30; ++i)
        doubling = "((int)(" + doubling + ")) += 1";
    EXPECT_EQ(p.tree(doubling.c_str()), "error: expression too complex");
}

}  // namespace
