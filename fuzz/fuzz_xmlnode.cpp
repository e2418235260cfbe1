// The compact XML parser and writer: the input is a document (first byte: keep text and comments).
// Whatever parses is written; when every element has a name (an empty one cannot be written as
// XML) the text written must parse again.
#include "core/qt/xmlnode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool keep = data[0] & 1;
    std::vector<char> text(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    XMLDocument doc(keep);
    if (!doc.parse(text.data()) || !doc.root)
        return 0;
    bool named = true;
    std::vector<const XMLNode*> todo{doc.root};
    while (!todo.empty() && named) {
        const XMLNode* n = todo.back();
        todo.pop_back();
        if (auto* e = dynamic_cast<const XMLElement*>(n))
            named = *e->tagName() != '\0';
        for (const XMLNode* c = n->firstChild; c; c = c->nextSibling)
            todo.push_back(c);
    }
    std::vector<char> out = doc.toBytes(2);
    if (!named)
        return 0;
    out.push_back('\0');
    XMLDocument again(keep);
    if (!again.parse(out.data()))
        __builtin_trap();
    return 0;
}
