// The expression lexer: the token table in its order, values of number tokens, and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/expressionlexer.h"
#include "debugger/parserexception.h"

namespace {

using L = ExpressionLexer;

struct Token {
    int kind;
    std::string text;
    int precedence;
    bool operator==(const Token& o) const { return kind == o.kind && text == o.text && precedence == o.precedence; }
};

std::ostream& operator<<(std::ostream& out, const Token& t)
{
    return out << "{" << t.kind << " '" << t.text << "' " << t.precedence << "}";
}

std::vector<Token> tokens(const char* text)
{
    ExpressionLexer lexer;
    std::vector<Token> out;
    lexer.setInput(QString::fromUtf8(text));
    while (lexer.kind() != L::TokEnd) {
        out.push_back({lexer.kind(), lexer.tokenText().toStdString(), lexer.precedence()});
        lexer.advance();
    }
    return out;
}

TEST(ExpressionLexer, EveryOperatorReadsAsItsLongestForm)
{
    // Each text is one token of the kind and precedence given.
    const Token cases[] = {
        {L::TokSemicolon, ";", 10},
        {L::TokScope, "::", 10},
        {L::TokColon, ":", 10},
        {L::TokLParen, "(", 10},
        {L::TokRParen, ")", 10},
        {L::TokLBracket, "[", 10},
        {L::TokRBracket, "]", 10},
        {L::TokLBrace, "{", 10},
        {L::TokRBrace, "}", 10},
        {L::TokDot, ".", 10},
        {L::TokArrow, "->", 10},
        {L::TokIncrement, "++", 10},
        {L::TokDecrement, "--", 10},
        {L::TokNe, "!=", 5},
        {L::TokNot, "!", 10},
        {L::TokTilde, "~", 10},
        {L::TokStarAssign, "*=", -3},
        {L::TokStar, "*", 9},
        {L::TokSlashAssign, "/=", -3},
        {L::TokSlash, "/", 9},
        {L::TokPercentAssign, "%=", -3},
        {L::TokPercent, "%", 9},
        {L::TokPlusAssign, "+=", -3},
        {L::TokPlus, "+", 8},
        {L::TokMinusAssign, "-=", -3},
        {L::TokMinus, "-", 8},
        {L::TokShlAssign, "<<=", -3},
        {L::TokShl, "<<", 7},
        {L::TokUshrAssign, ">>>=", -3},
        {L::TokUshr, ">>>", 7},
        {L::TokShrAssign, ">>=", -3},
        {L::TokShr, ">>", 7},
        {L::TokLe, "<=", 6},
        {L::TokLt, "<", 6},
        {L::TokGe, ">=", 6},
        {L::TokGt, ">", 6},
        {L::TokEq, "==", 5},
        {L::TokCaretAssign, "^=", -3},
        {L::TokCaret, "^", 3},
        {L::TokAndAnd, "&&", 1},
        {L::TokAmpAssign, "&=", -3},
        {L::TokAmp, "&", 4},
        {L::TokOrOr, "||", 0},
        {L::TokBarAssign, "|=", -3},
        {L::TokBar, "|", 2},
        {L::TokQuestion, "?", -1},
        {L::TokAssign, "=", -2},
        {L::TokComma, ",", -4},
        {L::TokRegister, "@R4", 10},
        {L::TokRegister, "@", 10},
        {L::TokIdent, "_a1", 10},
        {L::TokDecimal, "017", 10},
        {L::TokHex, "0x1F", 10},
        {L::TokHex, "0x", 10},
        {L::TokString, "\" a\nb \"", 10},
    };
    for (const Token& c : cases)
        EXPECT_EQ(tokens(c.text.c_str()), std::vector<Token>{c}) << c.text;
}

TEST(ExpressionLexer, FirstRuleNotLongestMatchAndBlanksSkipped)
{
    const struct {
        const char* text;
        std::vector<int> kinds;
    } cases[] = {
        {"a!=b", {L::TokIdent, L::TokNe, L::TokIdent}},
        {"a&&b", {L::TokIdent, L::TokAndAnd, L::TokIdent}},
        {"a||b", {L::TokIdent, L::TokOrOr, L::TokIdent}},
        {"!a", {L::TokNot, L::TokIdent}},
        {"x>>>=1", {L::TokIdent, L::TokUshrAssign, L::TokDecimal}},
        {"p->q", {L::TokIdent, L::TokArrow, L::TokIdent}},
        {"a--b", {L::TokIdent, L::TokDecrement, L::TokIdent}},
        {"a - -b", {L::TokIdent, L::TokMinus, L::TokMinus, L::TokIdent}},
        {"12ab", {L::TokDecimal, L::TokIdent}},
        {"1.5", {L::TokDecimal, L::TokDot, L::TokDecimal}},
        {"0x1Fg", {L::TokHex, L::TokIdent}},
        {"x0x1", {L::TokIdent}},
        {"A::B", {L::TokIdent, L::TokScope, L::TokIdent}},
        {" \t\r\n a \n", {L::TokIdent}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        std::vector<int> kinds;
        for (const Token& t : tokens(c.text))
            kinds.push_back(t.kind);
        EXPECT_EQ(kinds, c.kinds) << c.text;
    }
}

TEST(ExpressionLexer, PositionsAndTheStateAtTheEnd)
{
    ExpressionLexer lexer;
    lexer.setInput("ab + 1  ");
    EXPECT_EQ(lexer.kind(), L::TokIdent);
    EXPECT_EQ(lexer.position(), 2);
    EXPECT_EQ(lexer.tokenStart(), 0);
    EXPECT_TRUE(lexer.isToken("ab"));
    EXPECT_FALSE(lexer.isToken("a"));
    lexer.advance();
    EXPECT_EQ(lexer.kind(), L::TokPlus);
    EXPECT_EQ(lexer.tokenStart(), 3);
    lexer.advance();
    lexer.advance();
    // The end keeps the last token's precedence and text.
    EXPECT_EQ(lexer.kind(), L::TokEnd);
    EXPECT_EQ(lexer.precedence(), 10);
    EXPECT_EQ(lexer.position(), 8);
    lexer.setInput("a +");
    lexer.advance();
    lexer.advance();
    EXPECT_EQ(lexer.kind(), L::TokEnd);
    EXPECT_EQ(lexer.precedence(), 8);
    EXPECT_EQ(lexer.tokenText(), "+");
}

TEST(ExpressionLexer, NumberValues)
{
    const struct {
        const char* text;
        int64_t decimal;
        uint64_t hex;
    } cases[] = {
        {"10", 10, 0},
        {"010", 8, 0},
        {"017", 15, 0},
        {"09", 9, 0},
        {"0", 0, 0},
        {"18446744073709551617", 1, 0},  // wraps, as every decimal reading here
        {"0x", 0, 0},
        {"0x10", 0, 16},
        {"0xffffffff", 0, 0xFFFFFFFF},
        {"0x100000000", 0, 0xFFFFFFFF},
        {"0x123456789", 0, 0xFFFFFFFF},
        {"0x00000000000000001", 0, 1},
        {"0xFFFFFFFFFFFFFFFFFFFF", 0, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        ExpressionLexer lexer;
        lexer.setInput(c.text);
        if (lexer.kind() == L::TokDecimal)
            EXPECT_EQ(lexer.decimalValue(), c.decimal) << c.text;
        else
            EXPECT_EQ(lexer.hexValue(), c.hex) << c.text;
    }
}

TEST(ExpressionLexer, UnrecognisedCharactersNameTheRestOfTheText)
{
    const struct {
        const char* text;
        const char* rest;
    } cases[] = {{"a # b", "# b"},     {"$", "$"}, {"'a'", "'a'"}, {"x\\y", "\\y"},
                 {"\"open", "\"open"}, {"é", "é"}, {"1 + ٣", "٣"}};
    for (const auto& c : cases) {
        ExpressionLexer lexer;
        try {
            lexer.setInput(QString::fromUtf8(c.text));
            while (lexer.kind() != L::TokEnd)
                lexer.advance();
            ADD_FAILURE() << c.text;
        } catch (const ParserException& e) {
            EXPECT_EQ(e.text(), QStringLiteral("unrecognised token: ") + QString::fromUtf8(c.rest)) << c.text;
        }
    }
}

TEST(ExpressionLexer, RulesAddedLaterComeLastAndAnyPatternWorks)
{
    ExpressionLexer lexer;
    lexer.addRule("#", 90, 10);
    lexer.addRule("[$]{2}", 91, 10);  // a form the hand matcher leaves to a regular expression
    lexer.addRule("x*", 92, 10);      // never matches empty: "+" stays unknown
    lexer.setInput("# $$ # a");
    std::vector<int> kinds;
    while (lexer.kind() != L::TokEnd) {
        kinds.push_back(lexer.kind());
        lexer.advance();
    }
    EXPECT_EQ(kinds, (std::vector<int>{90, 91, 90, L::TokIdent}));
    EXPECT_THROW(lexer.setInput("$"), ParserException);
}

TEST(ExpressionLexer, LongTextsAreReadToTheEnd)
{
    // A million characters: one string token, then an identifier; then a text of many tokens.
    QString text = QStringLiteral("\"") + QString(1000000, QLatin1Char('a')) + QStringLiteral("\" b");
    ExpressionLexer lexer;
    lexer.setInput(text);
    EXPECT_EQ(lexer.kind(), L::TokString);
    EXPECT_EQ(lexer.tokenText().size(), 1000002);
    lexer.advance();
    EXPECT_TRUE(lexer.isToken("b"));
    QString many;
    for (int i = 0; i < 100000; ++i)
        many += QStringLiteral("a+");
    lexer.setInput(many);
    int count = 0;
    while (lexer.kind() != L::TokEnd) {
        ++count;
        lexer.advance();
    }
    EXPECT_EQ(count, 200000);
    // A rule matched by a regular expression is matched at the position too.
    lexer.addRule("[$]{2}", 91, 10);
    lexer.setInput(many.replace(QLatin1Char('+'), QStringLiteral("$$")));
    for (count = 0; lexer.kind() != L::TokEnd; lexer.advance())
        ++count;
    EXPECT_EQ(count, 200000);
}

}  // namespace
