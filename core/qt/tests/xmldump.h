#pragma once
#include "core/qt/xmlnode.h"

#include <string>

// A compact text form of a tree: e(attr=v)[children], 't:' text, 'c:' comment.
inline std::string dump(const XMLNode* n)
{
    std::string s;
    if (auto* e = dynamic_cast<const XMLElement*>(n)) {
        s += e->tagName();
        auto& attrs = const_cast<XMLElement*>(e)->attributes();
        if (!attrs.empty()) {
            s += "(";
            for (std::size_t i = 0; i < attrs.size(); ++i)
                s += (i ? "," : "") + std::string(attrs[i].first) + "=" + attrs[i].second;
            s += ")";
        }
        if (e->firstChild) {
            s += "[";
            for (XMLNode* c = e->firstChild; c; c = c->nextSibling)
                s += (c == e->firstChild ? "" : " ") + dump(c);
            s += "]";
        }
    } else if (auto* t = dynamic_cast<const XMLData*>(n)) {
        s += "t:'" + std::string(t->text()) + "'";
    } else if (auto* c = dynamic_cast<const XMLComment*>(n)) {
        s += "c:'" + std::string(c->text()) + "'";
    }
    return s;
}
