#pragma once
// A whole XML text read into a flat list of tokens before any node is built, so that a parse error is
// known before the preprocessor acts on anything, and a subtree can be stepped over in one move.
// Documents in the common subset (no DTD but a bare document type name, no processing instructions
// but the XML declaration, no carriage returns, ASCII names) are scanned directly; anything else, and every error, is read by
// QXmlStreamReader, which gives the same tokens and its own error message, line and column.
#include <QString>
#include <QStringView>

#include <deque>
#include <vector>

namespace xmlpp {

enum class TokenKind : unsigned char { Start, End, Text, CData, Comment, Pi, EntityRef, Dtd };

struct TokenAttr {
    QStringView name;
    QStringView value;
};

struct Token {
    explicit Token(TokenKind k) : kind(k) {}
    TokenKind kind;
    bool space = false;  // Text of white space only
    int end = 0;         // Start: index of its End token
    int attrBegin = 0;   // Start: its attributes in Tokens::attrs; DTD: its public and system id there
    int attrCount = 0;
    QStringView name;  // tag, processing-instruction target, entity name, DTD name
    QStringView text;  // character data, comment, processing-instruction data
};

// Views point into the text that was read or into `store`; the text must outlive the tokens.
struct Tokens {
    std::vector<Token> tokens;
    std::vector<TokenAttr> attrs;
    std::deque<QString> store;
    int dtd = -1;   // index of the DTD token, if any
    int root = -1;  // index of the root element's Start token

    QStringView keep(QString s)
    {
        store.push_back(std::move(s));
        return store.back();
    }
    template <class Name>  // QStringView or QLatin1StringView
    const TokenAttr* attr(const Token& t, Name name) const
    {
        for (int i = t.attrBegin; i < t.attrBegin + t.attrCount; ++i)
            if (attrs[i].name == name)
                return &attrs[i];
        return nullptr;
    }
};

// False with the reader's message, line and column (each out argument may be null).
bool readTokens(const QString& text, Tokens& out, QString* errorMsg = nullptr, int* errorLine = nullptr,
                int* errorColumn = nullptr);

}  // namespace xmlpp
