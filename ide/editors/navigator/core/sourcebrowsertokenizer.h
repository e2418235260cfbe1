#pragma once
// The source navigator's tokenizer: C and C++ text held in memory, one token at a time, with the
// line each token starts on (from 1). It is shallow by design: it knows the keywords that matter
// for declarations, skips preprocessor lines, white space and comments, remembers the last block
// comment (the parser attaches it to the next declaration) and never reports an error: bytes it
// does not know are passed over. Line ends may be LF, CRLF or CR; all count alike.
#include <QByteArray>
#include <QString>

#include <cstddef>

namespace sbtoken {
// Token codes: 0 is the end of the text, a one-character token is the character's code.
enum : int {
    End = 0,
    Class = 256,
    Extern = 257,
    Public = 258,  // also "signals"
    Protected = 259,
    Private = 260,
    Const = 261,
    Volatile = 262,
    Union = 263,
    Static = 264,
    Virtual = 265,
    Enum = 266,
    Typedef = 267,
    Friend = 268,
    Struct = 269,
    Operator = 270,
    Template = 271,
    Throw = 272,
    Namespace = 273,
    Interrupt = 274,  // "__interrupt", "__ctl_interrupt", "__monitor", "__toplevel"
    Ellipsis = 275,
    Identifier = 276,
    Scope = 277,   // "::"
    Number = 278,  // a number or a character literal
    String = 279,  // a string literal (adjacent ones form one token)
};
}  // namespace sbtoken

class SourceBrowserCTokenizer {
public:
    // The contents of a file.
    explicit SourceBrowserCTokenizer(const QByteArray& bytes);
    // A zero-terminated text (an editor's document in Latin-1).
    explicit SourceBrowserCTokenizer(const char* text);

    int nextToken();
    // The current token's characters: the word, the character, "::", "...", or the whole literal.
    QString tokenText() const;
    int tokenLine() const { return tokenLineValue; }

    // The text between "/*" and "*/" of the last block comment, and the line it began on (-1 while
    // none was seen).
    QString lastComment() const;
    int commentLine() const { return commentLineValue; }
    void resetComment() { commentLineValue = -1; }

private:
    void load(const char* bytes, std::size_t size);
    void beginLine();
    void literal(char quote);
    void blockComment();
    bool atEnd() const { return pos >= end; }

    QByteArray text;  // the input, line ends made LF, then one zero byte
    const char* data = nullptr;
    std::size_t end = 0;
    std::size_t pos = 0;
    int line = 0;
    std::size_t lineStart = 0;
    std::size_t tokenStart = 0;
    std::size_t tokenLength = 0;
    std::size_t literalEnd = 0;
    int tokenLineValue = 0;
    std::size_t commentStart = 0;
    std::size_t commentLength = 0;
    int commentLineValue = -1;
};
