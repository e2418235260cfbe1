// Evaluating trees: what each node asks of its parser, in which order, and what it refuses.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debugger/expressionparser.h"
#include "debugger/parserexception.h"

namespace {

// A variable of the recording parser: a location whose value lives in the parser.
class Variable : public MarkerType {
public:
    Variable(std::string name, std::map<std::string, DebugValue>& store) : name(std::move(name)), store(store) {}
    QString text() override { return QString::fromStdString(name); }
    DebugValue value() override { return store[name]; }
    bool equals(MarkerType* other) override { return other == this; }
    void setFromText(const QString&) override {}

    std::string name;
    std::map<std::string, DebugValue>& store;
};

// Records every operation the tree calls, as one line each.
class RecordingParser : public ExpressionParser {
public:
    RecordingParser() : ExpressionParser(&lexer) {}

    MarkerType* lookupScopedIdentifier(const QStringList& path) override
    {
        log.push_back("scoped " + path.join("::").toStdString());
        return variable(path.join("::").toStdString());
    }
    MarkerType* lookupIdentifier(const char* name) override
    {
        log.push_back(std::string("lookup ") + name);
        return variable(name);
    }
    MarkerType* lookupRegister(const char* name) override
    {
        log.push_back(std::string("register ") + name);
        return variable(std::string("@") + name);
    }
    bool isTypeName(const char* name) override { return !strcmp(name, "T"); }
    DebugValue castValue(BaseType* type, const DebugValue& v) override
    {
        log.push_back("cast " + type->text().toStdString() + " of " + v.typeName());
        return v;
    }
    DebugValue scopedMember(MarkerType* m, const QStringList& path) override
    {
        log.push_back("scopedMember " + m->text().toStdString() + " " + path.join("::").toStdString());
        return DebugValue(m);
    }
    DebugValue member(MarkerType* m, const char* name) override
    {
        log.push_back("member " + m->text().toStdString() + " " + name);
        return DebugValue(m);
    }
    DebugValue index(MarkerType* m, int32_t at) override
    {
        log.push_back("index " + m->text().toStdString() + " " + std::to_string(at));
        return DebugValue(m);
    }
    DebugValue assign(MarkerType* m, const DebugValue& v) override
    {
        log.push_back("assign " + m->text().toStdString() + " " + v.toString(10).toStdString());
        store[static_cast<Variable*>(m)->name] = v;
        return v;
    }
    DebugValue valueOf(MarkerType* m) override
    {
        log.push_back("valueOf " + m->text().toStdString());
        return m->value();
    }

    MarkerType* variable(const std::string& name)
    {
        variables.push_back(std::make_unique<Variable>(name, store));
        return variables.back().get();
    }
    DebugValue run(const char* text)
    {
        log.clear();
        return parse(QString::fromLatin1(text))->evaluate();
    }
    std::string error(const char* text)
    {
        try {
            run(text);
            return "no error";
        } catch (const ParserException& e) {
            return e.text().toStdString();
        }
    }

    ExpressionLexer lexer;
    std::map<std::string, DebugValue> store;
    std::vector<std::unique_ptr<Variable>> variables;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(ExpressionTree, LocationsStayLocationsUntilAnOperatorReadsThem)
{
    RecordingParser p;
    p.store["a"] = DebugValue(int64_t(5), 2);
    p.store["b"] = DebugValue(int64_t(3), 2);
    const DebugValue x = p.run("a");
    EXPECT_EQ(x.kind(), DebugValue::Marker);
    EXPECT_EQ(p.log, Log{"lookup a"});
    // The right operand is looked up first, then the left; the operator reads both.
    const DebugValue sum = p.run("a + b");
    EXPECT_TRUE(sum == DebugValue(int64_t(8), 2));
    EXPECT_EQ(p.log, (Log{"lookup b", "lookup a"}));
    EXPECT_TRUE(p.run("a - b * 2") == DebugValue(int64_t(-1), 2));
    EXPECT_TRUE(p.run("@SR").kind() == DebugValue::Marker);
    EXPECT_EQ(p.log, Log{"register SR"});
    EXPECT_TRUE(p.run("::a").kind() == DebugValue::Marker);
    EXPECT_EQ(p.log, Log{"scoped a"});
}

TEST(ExpressionTree, AssignmentsLookTheirTargetUpTwice)
{
    RecordingParser p;
    p.store["x"] = DebugValue(int64_t(41), 2);
    p.store["y"] = DebugValue(int64_t(2), 2);
    const DebugValue r = p.run("x += 1");
    EXPECT_TRUE(r == DebugValue(int64_t(42), 2));
    EXPECT_EQ(p.log, (Log{"lookup x", "lookup x", "assign x 42"}));
    p.run("x++");
    EXPECT_EQ(p.log, (Log{"lookup x", "lookup x", "assign x 43"}));
    p.run("--x");
    EXPECT_EQ(p.log, (Log{"lookup x", "lookup x", "assign x 42"}));
    // The value side of an assignment is read as a value.
    p.run("x = y");
    EXPECT_EQ(p.log, (Log{"lookup x", "lookup y", "valueOf y", "assign x 2"}));
    // A chained assignment assigns, then has no location left to assign to.
    p.store["x"] = DebugValue(int64_t(0), 2);
    EXPECT_EQ(p.error("x = y = 7"), "bad expression type");
    EXPECT_TRUE(p.store["x"] == DebugValue(int64_t(2), 2));
    EXPECT_EQ(p.error("5 = x"), "bad expression type");
}

TEST(ExpressionTree, IndexMemberAddressSizeAndCast)
{
    RecordingParser p;
    p.store["i"] = DebugValue(int64_t(3), 2);
    p.run("a[i]");
    EXPECT_EQ(p.log, (Log{"lookup a", "lookup i", "valueOf i", "index a 3"}));
    p.run("a[0x1FFFFFFFF]");  // the index's low 32 bits
    EXPECT_EQ(p.log, (Log{"lookup a", "index a -1"}));
    p.run("*a");
    EXPECT_EQ(p.log, (Log{"lookup a", "index a 0"}));
    p.run("s.f");
    EXPECT_EQ(p.log, (Log{"lookup s", "member s f"}));
    p.run("s->A::f");
    EXPECT_EQ(p.log, (Log{"lookup s", "scopedMember s A::f"}));
    EXPECT_EQ(p.run("&x").stringValue(), "not implemented");
    EXPECT_EQ(p.run("sizeof(x)").stringValue(), "not implemented");
    // A cast hands over the location itself.
    p.run("(T)x");
    EXPECT_EQ(p.log, (Log{"lookup x", "cast T of marker"}));
    p.run("(char)5");
    EXPECT_EQ(p.log, (Log{"cast char of long long"}));
}

TEST(ExpressionTree, RefusalsOfTheNodes)
{
    RecordingParser p;
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"5 = x", "bad expression type"},
        {"&5", "cannot take address of a constant"},
        {"sizeof(5)", "cannot determine sizeof of a constant"},
        {"5[1]", "bad expression type"},
        {"(1 + 2).f", "bad expression type"},
        {"a[\"s\"]", "bad index type"},
        {"a[1 < 2]", "bad index type"},
        {"\"a\" + 1", "unsupported binary numeric operation"},
        {"5 / 0", "divide by zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.error(c.text), c.message) << c.text;
}

TEST(ExpressionTree, ATreeEvaluatesAgainAndConstantsHandOutCopies)
{
    RecordingParser p;
    p.store["x"] = DebugValue(int64_t(1), 2);
    std::unique_ptr<Expression> tree = p.parse("x += 2");
    tree->evaluate();
    tree->evaluate();
    EXPECT_TRUE(p.store["x"] == DebugValue(int64_t(5), 2));
    std::unique_ptr<Expression> constant = p.parse("7");
    DebugValue a = constant->evaluate();
    a = a.add(DebugValue(int64_t(1), 8));
    EXPECT_TRUE(constant->evaluate() == DebugValue(int64_t(7), 8));
    // A failure leaves the tree as it was.
    std::unique_ptr<Expression> failing = p.parse("x / y");
    p.store["y"] = DebugValue(int64_t(0), 2);
    EXPECT_THROW(failing->evaluate(), ParserException);
    p.store["y"] = DebugValue(int64_t(5), 2);
    EXPECT_TRUE(failing->evaluate() == DebugValue(int64_t(1), 2));
}

TEST(ExpressionTree, TextsOfTheNodes)
{
    RecordingParser p;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a + 1", "PlusExpression(Identifier(a),Constant(1))"},
        {"*p", "LeftSquareBracket(Identifier(p),Constant(0))"},
        {"x = 5", "=(Identifier(x),Constant(5))"},
        {"(unsigned char)x", "(unsigned char)Identifier(x)"},
        {"sizeof(x)", "sizeof(Identifier(x))"},
        {"&a[1]", "&LeftSquareBracket(Identifier(a),Constant(1))"},
        {"\"abc\"", "Constant(abc)"},
        {"!a && ~b || -c",
         "LogicalOrExpression(LogicalAndExpression(LogicalNotExpression(Identifier(a)),"
         "BitNotExpression(Identifier(b))),NegateExpression(Identifier(c)))"},
        {"a ^ b | c & d",
         "BitOrExpression(BitXorExpression(Identifier(a),Identifier(b)),BitAndExpression(Identifier(c),Identifier(d))"
         ")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.parse(c.text)->text().toStdString(), c.expected);
}

}  // namespace
