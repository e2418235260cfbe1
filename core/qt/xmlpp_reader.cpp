/*
 * Turns XML text into a flat token list in up to two passes. Scanner walks the text once with a
 * pointer, appending tokens and attributes as it goes and stacking the indexes of unclosed Start
 * tokens, whose `end` is filled in when the matching end tag arrives. If it gives up at any point,
 * readTokens throws away what was collected and readWithStreamReader builds the list afresh, with
 * the error details if that fails too. Scanner's tokens mostly view the caller's text, and decoded
 * strings go into the store; the second pass copies its strings there.
 */
#include "core/qt/xmlpp_reader.h"

#include "core/qt/corelimits.h"

#include <QXmlStreamReader>

namespace xmlpp {

namespace {

using Ch = char16_t;

// Setting bit 0x20 folds ASCII capitals onto small letters: 'A' (0x41) becomes 0x61. Higher
// characters keep their upper bits and fall outside the range. A colon is not accepted, so a
// prefixed name such as a:b ends at the colon and the scan gives up there.
bool nameStart(Ch c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_'; }
bool nameChar(Ch c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool isSpace(Ch c) { return c == ' ' || c == '\t' || c == '\n'; }
// Characters taken as they are; the rest (controls, carriage returns, surrogates) go to the full reader.
bool plainChar(Ch c)
{
    // A carriage return must be refused because XML turns line endings into line feeds, while the
    // scanner's views show the source unchanged.
    if (c < 0x20)
        return c == '\t' || c == '\n';
    // The gaps are 0x7F to 0x9F, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
    return c < 0x7F || (c >= 0xA0 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
}
bool validReference(char32_t v)
{
    // Wider than plainChar in taking a carriage return, since one written as a reference is not
    // subject to line-end conversion. Values above 0xFFFF are refused because reference() appends
    // a single UTF-16 unit; &#x1F600; therefore goes to the full reader.
    return v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v < 0xD800) || (v >= 0xE000 && v <= 0xFFFD);
}

// The XML declaration as the processing instruction "xml" that the document keeps.
void pushDeclaration(Tokens& out, QStringView version, QStringView encoding, bool standalone)
{
    // The data is composed anew instead of being copied, so version = '1.0' in the source becomes
    // version="1.0". Both readers come through here and so agree on the form; standalone="no"
    // leaves no trace.
    QString data = QStringLiteral("version=\"%1\"").arg(version);
    if (!encoding.isEmpty())
        data += QStringLiteral(" encoding=\"%1\"").arg(encoding);
    if (standalone)
        data += QStringLiteral(" standalone=\"yes\"");
    Token t{TokenKind::Pi};
    t.name = u"xml";
    // `data` is a local string: it has to move into the store before a view of it can go into the
    // token.
    t.text = out.keep(std::move(data));
    out.tokens.push_back(t);
}

// The direct scan of the common subset. Every answer it gives is the one QXmlStreamReader gives; where
// it cannot be sure (an error, or a construct outside the subset) it returns false and the caller
// reads the text again with QXmlStreamReader.
class Scanner {
public:
    Scanner(QStringView text, Tokens& out) : p(text.utf16()), e(p + text.size()), out(out) {}

    bool run()
    {
        // Tried at the very start of the text and nowhere else. After leading white space a
        // declaration reaches startTag(), which fails on the '?'.
        if (startsWith(u"<?xml") && e - p > 5 && isSpace(p[5]) && !declaration())
            return false;
        while (p < e) {
            if (*p != '<') {
                if (!text())
                    return false;
            } else if (p + 1 < e && p[1] == '/') {
                if (!endTag())
                    return false;
            } else if (startsWith(u"<!--")) {
                if (!section(4, u"--", TokenKind::Comment))
                    return false;
            } else if (startsWith(u"<![CDATA[")) {
                // A CDATA section outside the root element is an error, hence the check for an
                // open element.
                if (open.empty() || !section(9, u"]]", TokenKind::CData))
                    return false;
            } else if (startsWith(u"<!DOCTYPE")) {
                if (!doctype())
                    return false;
            } else if (!startTag()) {  // "<?" and the like fail here too
                return false;
            }
        }
        // Input that ends with elements still open, or without a root, is refused, so empty text
        // goes to the full reader for its error message.
        return open.empty() && out.root >= 0;
    }

private:
    // The length is compared first, so the view never reaches past `e`.
    bool startsWith(QStringView lit) const { return e - p >= lit.size() && QStringView(p, lit.size()) == lit; }
    bool skipSpace()
    {
        const Ch* from = p;
        while (p < e && isSpace(*p))
            ++p;
        return p != from;
    }
    bool name(QStringView& out)
    {
        if (p >= e || !nameStart(*p))
            return false;
        const Ch* from = p++;
        while (p < e && nameChar(*p))
            ++p;
        out = QStringView(from, p - from);
        return true;
    }
    bool expect(Ch c)
    {
        if (p >= e || *p != c)
            return false;
        ++p;
        return true;
    }

    // At "&": appends the referenced character.
    bool reference(QString& into)
    {
        // On success `p` stands just past the ';'. On failure it may stop halfway, which does no
        // harm because the whole scan is then abandoned.
        ++p;
        if (p < e && *p == '#') {
            ++p;
            const bool hex = p < e && *p == 'x';
            if (hex)
                ++p;
            char32_t v = 0;
            const Ch* digits = p;
            // Builds the number digit by digit: for &#x41; it is 4, then 4 * 16 + 1 = 65, the
            // letter A.
            for (; p < e && *p != ';'; ++p) {
                int d;
                if (*p >= '0' && *p <= '9')
                    d = *p - '0';
                else if (hex && (*p | 0x20) >= 'a' && (*p | 0x20) <= 'f')
                    d = (*p | 0x20) - 'a' + 10;
                else
                    return false;
                v = v * (hex ? 16 : 10) + d;
                // Checked after each digit, so `v` is at most 0x10FFFF before the next
                // multiplication and cannot overflow 32 bits, however many digits follow.
                if (v > 0x10FFFF)
                    return false;
            }
            // Refuses a reference without digits, such as "&#;", and one cut off by the end of the
            // text.
            if (p == digits || p >= e || !validReference(v))
                return false;
            ++p;
            into.append(QChar(static_cast<char16_t>(v)));
            return true;
        }
        // The names include the ';' so that "&ltx;" does not match "lt;". Any other entity name
        // ends the scan.
        static constexpr struct {
            QStringView name;
            Ch c;
        } predefined[] = {{u"lt;", '<'}, {u"gt;", '>'}, {u"amp;", '&'}, {u"quot;", '"'}, {u"apos;", '\''}};
        for (const auto& d : predefined) {
            if (startsWith(d.name)) {
                p += d.name.size();
                into.append(QChar(d.c));
                return true;
            }
        }
        return false;
    }

    // "<!DOCTYPE name>" once, before the root: no identifiers, no internal subset.
    bool doctype()
    {
        // Prolog comments may come before the document type, but a second one or one after the
        // root's start is refused.
        if (out.dtd >= 0 || out.root >= 0)
            return false;
        p += 9;
        QStringView n;
        if (!skipSpace() || !name(n))
            return false;
        skipSpace();
        if (!expect('>'))
            return false;
        Token t{TokenKind::Dtd};
        t.name = n;
        // attrBegin points at an entry holding the two identifiers, here both null. attrCount
        // stays 0, so Tokens::attr() never takes them for attributes.
        t.attrBegin = static_cast<int>(out.attrs.size());
        out.attrs.push_back({QStringView(), QStringView()});  // no public or system identifier
        out.dtd = static_cast<int>(out.tokens.size());
        out.tokens.push_back(t);
        return true;
    }

    // Accepts version, then encoding, then standalone, the last two optional but in that order and
    // with white space before each. Anything left over fails the test for "?>".
    bool declaration()
    {
        p += 5;
        // Reads key, '=' and a quoted value, leaving `p` past the closing quote. The value's
        // characters are not checked here; each caller tests the value it gets.
        auto pseudo = [this](QStringView key, QStringView& value) {
            if (!startsWith(key))
                return false;
            p += key.size();
            skipSpace();
            if (!expect('='))
                return false;
            skipSpace();
            if (p >= e || (*p != '"' && *p != '\''))
                return false;
            const Ch quote = *p++;
            const Ch* from = p;
            while (p < e && *p != quote)
                ++p;
            if (p >= e)
                return false;
            value = QStringView(from, p++ - from);
            return true;
        };
        skipSpace();
        QStringView version, encoding, standalone;
        if (!pseudo(u"version", version) || version != u"1.0")
            return false;
        bool space = skipSpace();
        if (space && startsWith(u"encoding")) {
            // An encoding name has to begin with a letter; nameStart() also lets '_' through, so
            // that is excluded separately.
            if (!pseudo(u"encoding", encoding) || encoding.isEmpty() || !nameStart(encoding.front().unicode()) ||
                encoding.front() == u'_')
                return false;
            for (QChar c : encoding)
                if (!nameChar(c.unicode()))
                    return false;
            space = skipSpace();
        }
        if (space && startsWith(u"standalone")) {
            if (!pseudo(u"standalone", standalone) || (standalone != u"yes" && standalone != u"no"))
                return false;
            skipSpace();
        }
        if (!startsWith(u"?>"))
            return false;
        p += 2;
        pushDeclaration(out, version, encoding, standalone == u"yes");
        return true;
    }

    // `run` marks the start of the stretch not yet copied to `buf`. For "a&lt;b" the '&' flushes
    // "a", reference() adds '<', and the "b" is flushed after the loop, giving "a<b".
    bool text()
    {
        const Ch* from = p;
        const Ch* run = p;
        bool space = true;
        bool decoded = false;
        QString buf;
        while (p < e && *p != '<') {
            const Ch c = *p;
            if (c == '&') {
                if (open.empty())
                    return false;
                buf.append(QStringView(run, p - run));
                decoded = true;
                // A reference counts as something other than white space, whatever it stands for:
                // "&#32;" alone yields a token with `space` false.
                space = false;
                if (!reference(buf))
                    return false;
                run = p;
                continue;
            }
            // XML forbids "]]>" in character data.
            if (c == ']' && e - p >= 3 && p[1] == ']' && p[2] == '>')
                return false;
            if (!plainChar(c))
                return false;
            if (!isSpace(c))
                space = false;
            ++p;
        }
        if (open.empty())
            return space;  // white space around the root element is no node
        Token t{TokenKind::Text};
        t.space = space;
        if (decoded) {
            buf.append(QStringView(run, p - run));
            t.text = out.keep(std::move(buf));
        } else {
            // Nothing was decoded, so the token views the source and no string is copied.
            t.text = QStringView(from, p - from);
        }
        out.tokens.push_back(t);
        return true;
    }

    // A comment or a CDATA section, up to `close`; "--" may not stand inside a comment.
    bool section(qsizetype openLength, QStringView close, TokenKind kind)
    {
        p += openLength;
        const Ch* from = p;
        while (p < e) {
            if (*p == close[0] && e - p >= 2 && p[1] == close[1]) {
                // In CDATA a "]]" without '>' is content, and advancing by one character lets
                // brackets overlap: "a]]]>" closes at the second bracket and gives "a]". In a
                // comment the same situation ends the scan.
                const bool closes = e - p >= 3 && p[2] == '>';
                if (closes) {
                    Token t{kind};
                    t.text = QStringView(from, p - from);
                    out.tokens.push_back(t);
                    p += 3;
                    return true;
                }
                if (kind == TokenKind::Comment)
                    return false;
            }
            if (!plainChar(*p))
                return false;
            ++p;
        }
        return false;
    }

    bool startTag()
    {
        ++p;
        Token t{TokenKind::Start};
        if (!name(t.name))
            return false;
        if (open.empty() && out.root >= 0)
            return false;  // a second root element
        t.attrBegin = static_cast<int>(out.attrs.size());
        bool closed = false;
        for (;;) {
            // White space is required before each attribute but is optional before '>' and "/>",
            // so a="1"b="2" is refused.
            const bool space = skipSpace();
            if (p >= e)
                return false;
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                if (p + 1 >= e || p[1] != '>')
                    return false;
                p += 2;
                closed = true;
                break;
            }
            TokenAttr a;
            if (!space || !name(a.name))
                return false;
            skipSpace();
            if (!expect('='))
                return false;
            skipSpace();
            if (!value(a.value))
                return false;
            // Compares with this tag's own attributes, which lie together at the end of the list
            // from attrBegin on.
            for (int i = t.attrBegin; i < static_cast<int>(out.attrs.size()); ++i)
                if (out.attrs[i].name == a.name)
                    return false;  // redefined
            out.attrs.push_back(a);
        }
        t.attrCount = static_cast<int>(out.attrs.size()) - t.attrBegin;
        const int index = static_cast<int>(out.tokens.size());
        if (open.empty())
            out.root = index;
        // The element itself is counted, a self-closing one too, so both readers apply the limit
        // alike.
        if (static_cast<int>(open.size()) + 1 > kMaxXmlDepth)
            return false;
        out.tokens.push_back(t);
        // A self-closing tag yields a Start and an End just as a pair does: with Start at index 5,
        // End is 6 and `end` is 6. It never enters `open`.
        if (closed) {
            out.tokens[index].end = index + 1;
            out.tokens.push_back(Token{TokenKind::End});
        } else {
            open.push_back(index);
        }
        return true;
    }

    // A quoted attribute value; tabs and line feeds written in it read as blanks.
    bool value(QStringView& out_)
    {
        if (p >= e || (*p != '"' && *p != '\''))
            return false;
        const Ch quote = *p++;
        const Ch* from = p;
        const Ch* run = p;
        bool decoded = false;
        QString buf;
        while (p < e && *p != quote) {
            const Ch c = *p;
            // Only a tab or line feed written literally becomes a blank. One given as &#9; or
            // &#10; is appended by reference() and stays as it is.
            if (c == '&' || c == '\t' || c == '\n') {
                buf.append(QStringView(run, p - run));
                decoded = true;
                if (c != '&') {
                    buf.append(u' ');
                    ++p;
                } else if (!reference(buf)) {
                    return false;
                }
                run = p;
                continue;
            }
            if (c == '<' || !plainChar(c))
                return false;
            ++p;
        }
        if (p >= e)
            return false;
        if (decoded) {
            buf.append(QStringView(run, p - run));
            out_ = out.keep(std::move(buf));
        } else {
            out_ = QStringView(from, p - from);
        }
        ++p;
        return true;
    }

    bool endTag()
    {
        p += 2;
        QStringView n;
        if (open.empty() || !name(n))
            return false;
        skipSpace();
        // The name must be that of the innermost open element, or the tags do not nest.
        if (!expect('>') || out.tokens[open.back()].name != n)
            return false;
        // Set before the push, when the list's size is the index the End token will get. For
        // <a><b/></a> the tokens are a, b, End, End: `end` is 2 for b and 3 for a.
        out.tokens[open.back()].end = static_cast<int>(out.tokens.size());
        out.tokens.push_back(Token{TokenKind::End});
        open.pop_back();
        return true;
    }

    const Ch* p;
    const Ch* e;
    Tokens& out;
    // Start tokens awaiting their end tag, outermost first. They are held as indexes because
    // growth of out.tokens can move its elements.
    std::vector<int> open;
};

// Takes copies of names and text because the reader's views last only until the next readNext().
bool readWithStreamReader(const QString& text, Tokens& out, QString* errorMsg, int* errorLine, int* errorColumn)
{
    QXmlStreamReader r(text);
    // With namespaces off an undeclared prefix is no error, and qualified names come through as
    // written.
    r.setNamespaceProcessing(false);
    std::vector<int> open;
    QString failure;
    auto push = [&out](Token t) {
        out.tokens.push_back(t);
        return static_cast<int>(out.tokens.size()) - 1;
    };
    while (!r.atEnd() && failure.isEmpty()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            // StartDocument is also reported for text without a declaration; the version is then
            // empty and no token is made.
            if (!r.documentVersion().isEmpty())
                pushDeclaration(out, r.documentVersion(), r.documentEncoding(), r.isStandaloneDocument());
            break;
        case QXmlStreamReader::DTD: {
            Token t{TokenKind::Dtd};
            t.name = out.keep(r.dtdName().toString());
            t.attrBegin = static_cast<int>(out.attrs.size());
            out.attrs.push_back({out.keep(r.dtdPublicId().toString()), out.keep(r.dtdSystemId().toString())});
            out.dtd = push(t);
            break;
        }
        case QXmlStreamReader::StartElement: {
            // The break leaves only the switch; the loop stops because `failure` is now set.
            if (static_cast<int>(open.size()) + 1 > kMaxXmlDepth) {
                failure = QStringLiteral("elements nested too deeply");
                break;
            }
            Token t{TokenKind::Start};
            t.name = out.keep(r.qualifiedName().toString());
            t.attrBegin = static_cast<int>(out.attrs.size());
            const QXmlStreamAttributes attrs = r.attributes();
            for (const QXmlStreamAttribute& a : attrs)
                out.attrs.push_back({out.keep(a.qualifiedName().toString()), out.keep(a.value().toString())});
            t.attrCount = static_cast<int>(attrs.size());
            const int index = push(t);
            if (open.empty() && out.root < 0)
                out.root = index;
            open.push_back(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                // push() may move the token list. In C++17 the right side of an assignment is
                // evaluated first, so the Start token is looked up after the move.
                out.tokens[open.back()].end = push(Token{TokenKind::End});
                open.pop_back();
            }
            break;
        case QXmlStreamReader::Characters: {
            if (open.empty())
                break;  // white space around the root element
            Token t{r.isCDATA() ? TokenKind::CData : TokenKind::Text};
            t.space = !r.isCDATA() && r.isWhitespace();
            t.text = out.keep(r.text().toString());
            push(t);
            break;
        }
        case QXmlStreamReader::Comment: {
            Token t{TokenKind::Comment};
            t.text = out.keep(r.text().toString());
            push(t);
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            Token t{TokenKind::Pi};
            t.name = out.keep(r.processingInstructionTarget().toString());
            t.text = out.keep(r.processingInstructionData().toString());
            push(t);
            break;
        }
        case QXmlStreamReader::EntityReference: {
            Token t{TokenKind::EntityRef};
            t.name = out.keep(r.name().toString());
            push(t);
            break;
        }
        // An Invalid token lands here: atEnd() then ends the loop and hasError() below picks up
        // the message.
        default: break;
        }
    }
    if (failure.isEmpty() && r.hasError())
        failure = r.errorString();
    if (!failure.isEmpty()) {
        if (errorMsg)
            *errorMsg = failure;
        if (errorLine)
            *errorLine = static_cast<int>(r.lineNumber());
        if (errorColumn)
            *errorColumn = static_cast<int>(r.columnNumber());
        return false;
    }
    return true;
}

}  // namespace

bool readTokens(const QString& text, Tokens& out, QString* errorMsg, int* errorLine, int* errorColumn)
{
    // Drops tokens, store and the `dtd` and `root` indexes from an earlier use of `out`.
    out = Tokens();
    // Generous: pages never written cost nothing, and the lists are not copied as they grow.
    out.tokens.reserve(static_cast<std::size_t>(text.size() / 8 + 16));
    out.attrs.reserve(static_cast<std::size_t>(text.size() / 16 + 16));
    if (Scanner(text, out).run())
        return true;
    // The failed scan may have left tokens and indexes behind; mixed with the second reading they
    // would give a wrong document.
    out = Tokens();
    return readWithStreamReader(text, out, errorMsg, errorLine, errorColumn);
}

}  // namespace xmlpp
