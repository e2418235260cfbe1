#pragma once
// Cuts the text of a debug expression into tokens for the parser: one look-ahead token at a time,
// with its kind, its binary precedence and its text. Table driven: an ordered list of patterns, each
// with a kind and a precedence; at each position the first rule whose pattern matches there wins.
// Every rule is matched anchored at the position, so lexing is linear in the text. Blanks are never
// handed out. A character that starts no token throws ParserException "unrecognised token: " and
// the rest of the text.
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

class QRegularExpression;

class ExpressionLexer {
public:
    enum TokenKind : int {
        TokEnd = 0,
        TokSpace = 2,
        TokDecimal = 3,
        TokHex = 4,
        TokString = 7,
        TokIdent = 8,
        TokRegister = 9,
        TokSemicolon = 10,
        TokColon = 11,
        TokScope = 12,
        TokLParen = 13,
        TokRParen = 14,
        TokLBracket = 15,
        TokRBracket = 16,
        TokLBrace = 17,
        TokRBrace = 18,
        TokDot = 19,
        TokArrow = 20,
        TokIncrement = 21,
        TokDecrement = 22,
        TokTilde = 23,
        TokNot = 24,
        TokStar = 25,
        TokSlash = 26,
        TokPercent = 27,
        TokPlus = 28,
        TokMinus = 29,
        TokShl = 30,
        TokShr = 31,
        TokUshr = 32,
        TokLt = 33,
        TokLe = 34,
        TokGt = 35,
        TokGe = 36,
        TokEq = 37,
        TokNe = 38,
        TokAmp = 39,
        TokCaret = 40,
        TokBar = 41,
        TokAndAnd = 42,
        TokOrOr = 43,
        TokQuestion = 44,
        TokAssign = 45,
        TokPlusAssign = 46,
        TokMinusAssign = 47,
        TokStarAssign = 48,
        TokSlashAssign = 49,
        TokPercentAssign = 50,
        TokShrAssign = 51,
        TokShlAssign = 52,
        TokUshrAssign = 53,
        TokAmpAssign = 54,
        TokCaretAssign = 55,
        TokBarAssign = 56,
        TokComma = 57,
    };

    struct Rule {
        Rule(const char* pattern, int kind, int precedence);
        Rule(Rule&&) noexcept;
        Rule& operator=(Rule&&) noexcept;
        ~Rule();

        QString pattern;
        int kind;
        int precedence;

        // The match length at the position, 0 for none (an empty match counts as none). checkedText:
        // the text is known to be well-formed UTF-16.
        int matchAt(const QString& text, int position, bool checkedText) const;
        // Whether a match can start with the character.
        bool canStartWith(char16_t c) const;

    private:
        // A pattern made of characters, classes and the quantifiers ?, * and + is matched by hand;
        // anything else goes to a regular expression anchored at the position.
        struct Item {
            std::bitset<128> ascii;
            bool otherChars = false;   // every character above 127
            bool otherSpaces = false;  // the blanks above 127
            int min = 1;
            int max = 1;  // -1: no limit
            bool matches(char16_t c) const;
        };
        bool compile();
        std::vector<Item> items;
        std::unique_ptr<QRegularExpression> regex;
    };

    // The 54 rules of the language, in order; the first token is TokEnd until setInput.
    ExpressionLexer();
    ~ExpressionLexer();
    ExpressionLexer(const ExpressionLexer&) = delete;
    ExpressionLexer& operator=(const ExpressionLexer&) = delete;

    void addRule(const char* pattern, int kind, int precedence);
    // Starts on a new text: the first token becomes current.
    void setInput(const QString& text);
    // The next token that is not blank; TokEnd once the text is used up (precedence and token text
    // then keep the last token's).
    void advance();

    int kind() const { return kind_; }
    int precedence() const { return precedence_; }
    // Just behind the current token.
    int position() const { return position_; }
    // Where the current token starts (the text's length at its end).
    int tokenStart() const { return kind_ == TokEnd ? (int)text_.size() : tokenStart_; }
    const QString& text() const { return text_; }

    QStringView tokenView() const { return QStringView(text_).mid(tokenStart_, tokenLength_); }
    // The current token's characters as 8-bit text.
    QByteArray tokenText() const { return tokenView().toLatin1(); }
    bool isToken(const char* word) const;
    // parseInt64 of the token text: decimal, or octal after a leading 0.
    int64_t decimalValue() const;
    // The hexadecimal token's value as a 32-bit unsigned number: a value that does not fit 32 bits
    // gives 0xFFFFFFFF, "0x" alone 0.
    uint64_t hexValue() const;

private:
    int nextToken();
    void index();

    int kind_ = TokEnd;
    int precedence_ = 10;
    int position_ = 0;
    int tokenStart_ = 0;
    int tokenLength_ = 0;
    QString text_;
    bool validText = true;
    std::vector<Rule> rules;
    // For each ASCII character, the rules that can match starting with it, in table order; the rules
    // for every other character after them.
    std::vector<std::vector<uint16_t>> candidates;
    bool indexed = false;
};
