#pragma once
// A small XML document model of our own: nodes linked by plain pointers, names and texts as owned
// NUL-terminated arrays (new[]/delete[]), a lenient one-pass parser of 8-bit text and a writer.
// Every operation that takes a string takes its ownership; detaching a node never frees it.
// Attribute values are written with entities and character references for quotes, markup and
// control characters, and the reader decodes both, so a value reads back exactly.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

// A new array of length + 1 characters: the bytes and a NUL.
inline char* copyBytesToString(const char* bytes, std::size_t length)
{
    char* s = new char[length + 1];
    if (length)
        std::memcpy(s, bytes, length);
    s[length] = '\0';
    return s;
}
char* copyString(const char* text);

class XMLNode {
public:
    XMLNode() = default;
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    virtual ~XMLNode();

    virtual void appendChild(XMLNode* child);
    virtual void prependChild(XMLNode* child);
    virtual void removeChild(XMLNode* child);
    virtual void replaceChild(XMLNode* oldChild, XMLNode* newChild);
    virtual void insertChildrenAfter(XMLNode* after, XMLNode* first);

    XMLNode* parent = nullptr;
    XMLNode* nextSibling = nullptr;
    XMLNode* firstChild = nullptr;
};

// Builds a child chain in order without walking it for every child: `last` is the child appended
// before, null for the first (the parent has no children then).
inline void appendAfterLast(XMLNode* parent, XMLNode*& last, XMLNode* child)
{
    child->parent = parent;
    child->nextSibling = nullptr;
    if (last)
        last->nextSibling = child;
    else
        parent->firstChild = child;
    last = child;
}

// What a text node and a comment share: one owned text.
class XMLTextNode : public XMLNode {
public:
    explicit XMLTextNode(char* text) : textData(text) {}
    ~XMLTextNode() override { delete[] textData; }
    virtual void setText(char* text)
    {
        delete[] textData;
        textData = text;
    }
    virtual const char* text() const { return textData; }

private:
    char* textData;
};

class XMLData : public XMLTextNode {
public:
    using XMLTextNode::XMLTextNode;
};

class XMLComment : public XMLTextNode {
public:
    using XMLTextNode::XMLTextNode;
};

class XMLElement : public XMLNode {
public:
    using Attribute = std::pair<char*, char*>;  // owned name, owned value
    using AttributeList = std::vector<Attribute>;

    explicit XMLElement(char* tagName) : tag(tagName) {}
    ~XMLElement() override;

    virtual void setTagName(char* name)
    {
        delete[] tag;
        tag = name;
    }
    virtual const char* tagName() const { return tag; }
    virtual void setAttribute(char* name, char* value);
    virtual void removeAttribute(const char* name);
    virtual bool hasAttribute(const char* name) const;
    virtual const char* attribute(const char* name) const;
    virtual AttributeList& attributes() { return attrs; }

private:
    char* tag;
    AttributeList attrs;
};

class XMLDocument {
public:
    explicit XMLDocument(bool keepTextAndComments);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;
    virtual ~XMLDocument();

    virtual XMLElement* createElement(char* tagName) { return new XMLElement(tagName); }

    bool parse(const char* text);
    bool load(const char* path);
    // Written through a temporary file renamed over the target, so a failed save keeps the old file.
    bool save(const char* path, unsigned indent);
    // The document's text as save writes it.
    std::vector<char> toBytes(unsigned indent);

    unsigned indentWidth = 0;
    const bool keepTextAndComments;
    char* doctypeName = nullptr;
    XMLElement* root = nullptr;
    char errorText[1024] = {};
    int errorLine = 0;
    // While a text is parsed: the line (from 1) of the start tag whose element createElement is
    // asked for, and the file being read (null for a text given to parse), so that an override can
    // note where each element came from.
    int parseLine = 0;
    const char* parsePath = nullptr;

protected:
    void setError(const char* format, const char* arg = nullptr);
};
