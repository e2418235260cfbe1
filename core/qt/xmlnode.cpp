/*
 * Parses XML text into a tree of nodes and writes such a tree back as bytes. Nodes are linked
 * through parent, firstChild and nextSibling, and a node owns its children. Parser walks the text
 * once, keeping open elements on a stack; an element is linked to its parent only when it closes,
 * and the outermost one becomes the document's root. Loading reads the whole file first and then
 * parses it, while saving builds all bytes in memory before the file is written. Errors end up as
 * a text, and for parse errors a line, in the document.
 */
#include "core/qt/xmlnode.h"

#include "core/base/inputfile.h"

#include "core/qt/corelimits.h"
#include "core/qt/fileutil.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>

char* copyString(const char* text) { return copyBytesToString(text, std::strlen(text)); }

// ---- nodes

XMLNode::~XMLNode()
{
    // Destroy the subtree without recursion: each child hands its own children to the front of the
    // remaining chain before it goes, so deep trees cannot exhaust the stack.
    XMLNode* chain = firstChild;
    firstChild = nullptr;
    while (chain) {
        XMLNode* node = chain;
        chain = node->nextSibling;
        if (XMLNode* kids = node->firstChild) {
            XMLNode* last = kids;
            while (last->nextSibling)
                last = last->nextSibling;
            last->nextSibling = chain;
            chain = kids;
            // Cleared before the delete, so that the node's own destructor finds no children and
            // returns at once; they now belong to the chain.
            node->firstChild = nullptr;
        }
        delete node;
    }
}

// Walks to the last child, so the cost grows with the number of children. The child's own
// nextSibling is left alone: a node still linked to others brings them along, with only its own
// parent set.
void XMLNode::appendChild(XMLNode* child)
{
    child->parent = this;
    if (!firstChild) {
        firstChild = child;
        return;
    }
    XMLNode* last = firstChild;
    while (last->nextSibling)
        last = last->nextSibling;
    last->nextSibling = child;
}

void XMLNode::prependChild(XMLNode* child)
{
    child->nextSibling = firstChild;
    child->parent = this;
    firstChild = child;
}

// Unlinks without deleting, so the caller is left with the node, whose parent and nextSibling keep
// their old values. Following the links rather than the nodes makes the first child no special
// case. A node that is not a child changes nothing.
void XMLNode::removeChild(XMLNode* child)
{
    XMLNode** link = &firstChild;
    while (*link && *link != child)
        link = &(*link)->nextSibling;
    if (*link)
        *link = child->nextSibling;
}

void XMLNode::replaceChild(XMLNode* oldChild, XMLNode* newChild)
{
    XMLNode** link = &firstChild;
    while (*link && *link != oldChild)
        link = &(*link)->nextSibling;
    if (!*link)
        return;  // not a child: nothing to replace
    *link = newChild;
    // The new node takes over the old one's place in the list. The old one is neither deleted nor
    // cleared and is the caller's to free.
    newChild->nextSibling = oldChild->nextSibling;
    newChild->parent = oldChild->parent;
}

// Inserts the whole chain that starts at first: x and y put after a in the list a, b give a, x, y,
// b. With no children yet, the chain becomes the list and "after" is not looked at.
void XMLNode::insertChildrenAfter(XMLNode* after, XMLNode* first)
{
    if (!first)
        return;
    XMLNode* last = first;
    for (XMLNode* n = first; n; n = n->nextSibling) {
        n->parent = this;
        last = n;
    }
    if (!firstChild) {
        firstChild = first;
        return;
    }
    // An "after" that is no child of ours appends at the end rather than corrupting another list.
    XMLNode* at = firstChild;
    while (at != after && at->nextSibling)
        at = at->nextSibling;
    last->nextSibling = at->nextSibling;
    at->nextSibling = first;
}

XMLElement::~XMLElement()
{
    delete[] tag;
    for (Attribute& a : attrs) {
        delete[] a.first;
        delete[] a.second;
    }
}

// Takes ownership of both strings. When the name exists, the value is replaced in its old position
// and the new name is freed, so names stay unique and the last value wins.
void XMLElement::setAttribute(char* name, char* value)
{
    for (Attribute& a : attrs) {
        if (a.first[0] == name[0] && std::strcmp(a.first, name) == 0) {
            delete[] a.second;
            a.second = value;
            delete[] name;
            return;
        }
    }
    attrs.emplace_back(name, value);
}

void XMLElement::removeAttribute(const char* name)
{
    for (auto it = attrs.begin(); it != attrs.end(); ++it) {
        if (std::strcmp(it->first, name) == 0) {
            delete[] it->first;
            delete[] it->second;
            attrs.erase(it);
            return;
        }
    }
}

bool XMLElement::hasAttribute(const char* name) const { return attribute(name) != nullptr; }

// Gives out the stored string itself, valid until that attribute is set again or removed, or the
// element goes. Null means absent; an empty value is not null.
const char* XMLElement::attribute(const char* name) const
{
    for (const Attribute& a : attrs)
        if (std::strcmp(a.first, name) == 0)
            return a.second;
    return nullptr;
}

// ---- document

XMLDocument::XMLDocument(bool keep) : keepTextAndComments(keep) {}

XMLDocument::~XMLDocument()
{
    delete root;
    delete[] doctypeName;
}

// Without an argument the text is printed through "%s", so a percent sign in it is harmless.
// Longer messages are cut to the buffer.
void XMLDocument::setError(const char* format, const char* arg)
{
    if (arg)
        std::snprintf(errorText, sizeof errorText, format, arg);
    else
        std::snprintf(errorText, sizeof errorText, "%s", format);
}

namespace {

// Byte classes, one table look-up per byte.
enum : unsigned char { kSpace = 1, kNameStart = 2, kName = 4 };
// Bytes not listed have no class. That includes NUL, so a loop over one class stops at the end of
// the text without a check of its own, and also "-", "." and ":", which end a name.
struct ByteClasses {
    unsigned char c[256] = {};
    constexpr ByteClasses()
    {
        for (int i = '\t'; i <= '\r'; ++i)
            c[i] = kSpace;
        c[int(' ')] = kSpace;
        for (int i = 'a'; i <= 'z'; ++i)
            c[i] = kNameStart | kName;
        for (int i = 'A'; i <= 'Z'; ++i)
            c[i] = kNameStart | kName;
        c[int('_')] = kNameStart | kName;
        for (int i = '0'; i <= '9'; ++i)
            c[i] = kName;
    }
};
constexpr ByteClasses kClasses;
// The cast matters where char is signed: a byte from 0x80 up would give a negative index.
inline bool is(char c, unsigned char cls) { return kClasses.c[static_cast<unsigned char>(c)] & cls; }

// The UTF-8 bytes of a character reference "&#N;" or "&#xN;" at b (before e), or 0 when there is
// none there or it names no character that a NUL-terminated text can hold.
std::size_t decodeCharRef(const char* b, const char* e, char* out, std::size_t& used)
{
    const char* q = b + 2;
    // Four bytes are the shortest reference, "&#N;". The length is tested first, so that neither
    // b[1] nor the first digit is read beyond the range.
    if (e - b < 4 || b[1] != '#')
        return 0;
    const bool hex = *q == 'x';
    if (hex)
        ++q;
    unsigned long code = 0;
    const char* digits = q;
    for (; q < e && *q != ';'; ++q) {
        const int d = *q >= '0' && *q <= '9'          ? *q - '0'
                      : hex && *q >= 'a' && *q <= 'f' ? *q - 'a' + 10
                      : hex && *q >= 'A' && *q <= 'F' ? *q - 'A' + 10
                                                      : -1;
        // Eight digits at most keep the value within 32 bits even in hexadecimal, so it cannot
        // wrap round into the valid range. Leading zeros count as digits.
        if (d < 0 || q - digits >= 8)
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    }
    if (q == e || q == digits || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    used = static_cast<std::size_t>(q + 1 - b);
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    // For example "&#xE9;" gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// Copies [b, e) decoding the five standard entities and character references; with dropCR, carriage
// returns are left out. An "&" that begins neither stays as written. Sized once: decoding only
// shrinks (a reference is never shorter than the bytes it stands for).
char* copyDecoded(const char* b, const char* e, bool dropCR)
{
    const std::size_t n = static_cast<std::size_t>(e - b);
    // Finds the first byte that needs work. Everything before it is copied in one go, and a text
    // without such a byte skips the decoding loop entirely.
    const char* special = static_cast<const char*>(std::memchr(b, '&', n));
    if (dropCR) {
        const char* cr = static_cast<const char*>(std::memchr(b, '\r', n));
        if (!special || (cr && cr < special))
            special = cr;
    }
    if (!special)
        return copyBytesToString(b, n);
    char* out = new char[n + 1];
    const std::size_t plain = static_cast<std::size_t>(special - b);
    std::memcpy(out, b, plain);
    char* o = out + plain;
    b = special;
    while (b < e) {
        const char c = *b;
        if (c == '\r' && dropCR) {
            ++b;
            continue;
        }
        if (c == '&') {
            static const struct {
                const char* name;
                std::size_t len;
                char ch;
            } entities[] = {
                {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
            bool done = false;
            for (const auto& ent : entities) {
                if (static_cast<std::size_t>(e - b) >= ent.len && std::memcmp(b, ent.name, ent.len) == 0) {
                    *o++ = ent.ch;
                    // Moving past the whole entity means that its result is not decoded again:
                    // "&amp;lt;" ends as "&lt;".
                    b += ent.len;
                    done = true;
                    break;
                }
            }
            if (done)
                continue;
            std::size_t used = 0;
            if (const std::size_t n = decodeCharRef(b, e, o, used)) {
                o += n;
                b += used;
                continue;
            }
        }
        *o++ = c;
        ++b;
    }
    *o = '\0';
    return out;
}

// An element whose end tag is still to come. Keeping its last child here lets the parser append
// without walking the sibling list.
struct Open {
    XMLElement* element;
    XMLNode* lastChild;
};

// The position only ever moves forward, so the line counter (the line feeds that the position moved
// onto, the first byte never counted) is worked out from the position when an error needs it.
class Parser {
public:
    Parser(XMLDocument& doc, const char* text) : doc(doc), text(text), p(text) {}
    ~Parser()
    {
        // Elements on the stack are not yet linked to one another, so each has to be deleted by
        // itself and none is reached twice. The result is non-null here only if run stopped early.
        for (Open& o : stack)
            delete o.element;
        delete result;
    }

    const char* error = nullptr;

    XMLElement* run();
    int line() const
    {
        int n = 0;
        for (const char* c = text + 1; c <= p && *text; ++c)
            n += *c == '\n';
        return n;
    }

private:
    // Stays on the terminating NUL, so callers may step past a byte that a truncated text lacks.
    void advance()
    {
        if (*p)
            ++p;
    }
    // The first byte at or after q that is `stop` or the end of the text.
    static const char* scanTo(const char* q, char stop) { return strchrnul(q, stop); }
    void skipSpace()
    {
        while (is(*p, kSpace))
            ++p;
    }
    // Leaves the name, possibly empty, between start and end, and the position on the next byte
    // that is not space. The next scan overwrites start and end, so a caller that needs both names
    // must copy them first.
    void scanName()
    {
        start = p;
        while (is(*p, kName))
            ++p;
        end = p;
        skipSpace();
    }
    bool nameIs(const char* s) const
    {
        const std::size_t n = std::strlen(s);
        return static_cast<std::size_t>(end - start) == n && std::memcmp(start, s, n) == 0;
    }
    void attach(XMLNode* node)
    {
        Open& top = stack.back();
        node->parent = top.element;
        if (top.lastChild)
            top.lastChild->nextSibling = node;
        else
            top.element->firstChild = node;
        top.lastChild = node;
    }
    void closeInnermost()
    {
        XMLElement* e = stack.back().element;
        stack.pop_back();
        // Linking at the close keeps document order, as the parent receives nothing else while a
        // child is open. With no parent left the element becomes the result and replaces an
        // earlier one, so two top-level elements yield the second.
        if (!stack.empty()) {
            attach(e);
        } else {
            delete result;
            result = e;
        }
    }
    bool startTag();
    bool tagEnd();
    void comment(bool& toText);

    XMLDocument& doc;
    const char* const text;
    const char* p;
    const char* start = nullptr;
    const char* end = nullptr;
    std::vector<Open> stack;
    XMLElement* result = nullptr;
    // Lines counted up to `counted`, for the start tags as they are made.
    const char* counted = text;
    int lineCount = 1;
};

XMLElement* Parser::run()
{
    skipSpace();
    // An empty text, or one that starts with anything but markup, gives null without an error,
    // which parse reports as success with a null root.
    if (*p != '<')
        return nullptr;
    // Tells where the position stands: Markup on a "<", Close on a ">" still to be skipped, Text
    // on bytes to be taken as they are. Markup that is not understood falls back to Text, so its
    // remainder up to the next "<" becomes text.
    enum class Next { Markup, Close, Text };
    Next next = Next::Markup;
    for (;;) {
        if (next == Next::Markup) {
            advance();  // past "<"
            skipSpace();
            next = Next::Text;
            if (*p == '!') {
                advance();
                if (*p == '-') {
                    bool toText = false;
                    comment(toText);
                    next = toText ? Next::Text : Next::Close;
                } else {
                    scanName();
                    if (nameIs("DOCTYPE")) {
                        scanName();
                        if (*p == '>') {
                            delete[] doc.doctypeName;
                            doc.doctypeName = copyBytesToString(start, static_cast<std::size_t>(end - start));
                            next = Next::Close;
                        }
                    }
                }
            } else if (*p == '/') {
                if (!tagEnd())
                    return nullptr;
                next = *p == '>' ? Next::Close : Next::Text;
            } else {
                if (!startTag() || !tagEnd())
                    return nullptr;
                next = *p == '>' ? Next::Close : Next::Text;
            }
        }
        if (next == Next::Close)
            advance();  // past ">"
        // Text up to the next "<".
        start = p;
        p = scanTo(p, '<');
        end = p;
        // Empty stretches are stored too: when text is kept, an element a that holds just an empty
        // b gets three children, an empty text on either side of b.
        if (!stack.empty() && doc.keepTextAndComments)
            attach(new XMLData(copyDecoded(start, end, true)));
        if (*p != '<')
            break;
        next = Next::Markup;
    }
    XMLElement* r = result;
    // Cleared so that the destructor does not delete the tree being handed over.
    result = nullptr;
    return r;
}

void Parser::comment(bool& toText)
{
    advance();  // the first "-"
    if (*p != '-') {
        toText = true;
        return;
    }
    advance();
    start = p;
    const char* last = nullptr;
    for (;;) {
        p = scanTo(p, '-');
        if (!*p) {
            toText = true;
            return;
        }
        // Remembers where a possible closing "--" begins, so that the stored comment ends before
        // it. On success the position is left on the ">", which run skips.
        last = p;
        ++p;
        if (*p == '-') {
            ++p;
            if (*p == '>')
                break;
        }
    }
    if (doc.keepTextAndComments && !stack.empty())
        attach(new XMLComment(copyBytesToString(start, static_cast<std::size_t>(last - start))));
}

bool Parser::startTag()
{
    if (stack.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
        error = "elements nested too deeply";
        return false;
    }
    scanName();
    // Continues from the previous start tag instead of from the beginning, so counting lines costs
    // one pass over the whole document. The line is set before createElement and is thus current
    // during that call.
    for (; counted < start; ++counted)
        lineCount += *counted == '\n';
    doc.parseLine = lineCount;
    XMLElement* element = doc.createElement(copyBytesToString(start, static_cast<std::size_t>(end - start)));
    // Pushed before the attributes are read, so that the destructor frees the element if one of
    // them is faulty.
    stack.push_back({element, nullptr});
    while (*p && *p != '/' && *p != '>') {
        if (!is(*p, kNameStart)) {
            error = "bad tagName";
            return false;
        }
        scanName();
        const char* nameStart = start;
        const char* nameEnd = end;
        // A name without "=" is dropped and the scan goes on with whatever follows.
        if (*p != '=')
            continue;
        ++p;
        skipSpace();
        // Only double quotes start a value. In a=b the scan continues with b as the next name; in
        // a='b' the quote cannot start a name and parsing fails.
        if (*p != '"')
            continue;
        ++p;
        const char* valueStart = p;
        // Runs to the closing quote, so a value may contain "<", ">" and "/". Without a closing
        // quote it takes the rest of the text.
        p = scanTo(p, '"');
        const char* valueEnd = p;
        if (*p == '"')
            ++p;
        skipSpace();
        XMLElement::AttributeList& attrs = element->attributes();
        if (attrs.empty())
            attrs.reserve(4);  // one allocation for the usual few
        // The element takes over both strings. Unlike in text, carriage returns stay in the value.
        element->setAttribute(copyBytesToString(nameStart, static_cast<std::size_t>(nameEnd - nameStart)),
                              copyDecoded(valueStart, valueEnd, false));
    }
    return true;
}

bool Parser::tagEnd()
{
    if (*p == '>') {
        // Start tag done: the element stays open. Leave the position on ">" for the caller.
        return true;
    }
    if (*p != '/')
        return true;  // end of text
    advance();
    if (*p == '>') {
        // Reached for the end of an empty element and also for an end tag without a name, which
        // closes whatever is innermost. The latter can occur with nothing open.
        if (!stack.empty())
            closeInnermost();
        return true;
    }
    scanName();
    // The empty test has to come first, as back() needs an element. End tags must match the
    // innermost open element.
    if (stack.empty() || !nameIs(stack.back().element->tagName())) {
        error = "tagName mismatch";
        return false;
    }
    if (*p == '>')
        closeInnermost();
    return true;
}

}  // namespace

bool XMLDocument::parse(const char* text)
{
    root = nullptr;
    Parser parser(*this, text);
    XMLElement* r = parser.run();
    // The error text decides, not the null result, since run also returns null for a text without
    // a complete element. The parser's destructor frees what was built before the error.
    if (parser.error) {
        delete r;
        setError(parser.error);
        errorLine = parser.line();
        return false;
    }
    root = r;
    return true;
}

bool XMLDocument::load(const char* path)
{
    // Through the one reader of regular files: a FIFO or a device is refused, not read without end.
    std::string text;
    if (!readRegularFile(path, text)) {
        setError("couldn't read %s", path);
        return false;
    }
    // Borrowed from the caller for the duration of the parse only, hence the reset afterwards on
    // success and failure alike.
    parsePath = path;
    // Passed as a C string, so parsing ends at the first NUL byte in the file.
    const bool ok = parse(text.c_str());
    parsePath = nullptr;
    return ok;
}

namespace {

void put(std::vector<char>& out, const char* s) { out.insert(out.end(), s, s + std::strlen(s)); }
void putSpaces(std::vector<char>& out, std::size_t n) { out.insert(out.end(), n, ' '); }
// Attribute values also escape "'" and every control character, so that a value reads back exactly
// (a reader normalises a raw line feed or tab in an attribute to a blank).
void putEscaped(std::vector<char>& out, const char* s, bool attribute)
{
    for (; *s; ++s) {
        switch (*s) {
        case '&': put(out, "&amp;"); break;
        case '<': put(out, "&lt;"); break;
        case '>': put(out, "&gt;"); break;
        case '"': put(out, "&quot;"); break;
        case '\'': attribute ? put(out, "&apos;") : out.push_back(*s); break;
        default:
            // Compared as unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged. A tab
            // is written as "&#9;", which decodeCharRef turns back into a tab.
            if (attribute && static_cast<unsigned char>(*s) < 0x20) {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#%d;", *s);
                put(out, ref);
            } else {
                out.push_back(*s);
            }
        }
    }
}

}  // namespace

std::vector<char> XMLDocument::toBytes(unsigned indent)
{
    indentWidth = indent;
    std::vector<char> out;
    if (doctypeName) {
        put(out, "<!DOCTYPE ");
        put(out, doctypeName);
        put(out, ">\n");
    }
    if (!root)
        return out;
    // Iterative walk: `open` holds the elements whose end tag is still to come.
    std::vector<XMLNode*> open;
    XMLNode* node = root;
    while (node) {
        const std::size_t depth = open.size();
        // The indent also goes before text and comments, so only a width of 0 leaves the text
        // content as it was.
        putSpaces(out, std::size_t(indentWidth) * depth);
        bool descended = false;
        if (auto* e = dynamic_cast<XMLElement*>(node)) {
            out.push_back('<');
            put(out, e->tagName());
            for (const auto& a : e->attributes()) {
                out.push_back(' ');
                put(out, a.first);
                put(out, "=\"");
                putEscaped(out, a.second, true);
                out.push_back('"');
            }
            if (e->firstChild) {
                out.push_back('>');
                if (indentWidth)
                    out.push_back('\n');
                open.push_back(e);
                node = e->firstChild;
                descended = true;
            } else {
                put(out, "/>");
                if (indentWidth)
                    out.push_back('\n');
            }
        } else if (auto* t = dynamic_cast<XMLData*>(node)) {
            putEscaped(out, t->text(), false);
        } else if (auto* c = dynamic_cast<XMLComment*>(node)) {
            put(out, "<!--");
            put(out, c->text());
            put(out, "-->");
        }
        if (descended)
            continue;
        // Move on: the next sibling, or close parents until one has a next sibling.
        while (node && !node->nextSibling && node != root) {
            if (open.empty()) {
                node = nullptr;
                break;
            }
            // The cast holds because only elements are pushed on this stack.
            auto* e = static_cast<XMLElement*>(open.back());
            open.pop_back();
            // After the pop the stack size is the depth of the closing element itself, which lines
            // its end tag up with its start tag.
            putSpaces(out, std::size_t(indentWidth) * open.size());
            put(out, "</");
            put(out, e->tagName());
            out.push_back('>');
            if (indentWidth)
                out.push_back('\n');
            node = e;
        }
        // Stopping at the root keeps the walk inside its subtree, even if the root has a sibling.
        node = (node && node != root) ? node->nextSibling : nullptr;
    }
    return out;
}

bool XMLDocument::save(const char* path, unsigned indent)
{
    const std::vector<char> bytes = toBytes(indent);
    // Everything but a complete write counts as failure. The path is a byte string in the file
    // system's encoding, hence decodeName.
    if (writeWholeFile(QFile::decodeName(path), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) !=
        FileWrite::Written) {
        setError("couldn't write %s", path);
        return false;
    }
    return true;
}
