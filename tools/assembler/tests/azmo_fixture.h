#pragma once
// Assembles sources in memory and lays their sections out the way the linker would (each section
// from 0, or from its .ORG), so that tests compare messages and bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/base/toolmain.h"
#include "tools/assembler/azmo.h"
#include "tools/assembler/azmo_program.h"

namespace azmotest {

struct Run {
    std::ostringstream err;
    ToolDiagnostics diagnostics{"azmo", err};
    std::unique_ptr<azmo::AzmoState> state;

    Run()
    {
        state = std::make_unique<azmo::AzmoState>(diagnostics);
        azmo::initialiseRun();
        azmo::startUp();
    }
    ~Run() { state.reset(); }

    // Assembles a text named "test.s43"; returns the messages. A run that a limit stops keeps its
    // exit status in `stopped`.
    std::string assemble(const std::string& text, const std::string& name = "test.s43")
    {
        try {
            azmo::assembleText(name, text);
            azmo::finishRun();
        } catch (const ToolExit& e) {
            stopped = e.status;
        }
        return err.str();
    }
    int stopped = 0;

    KVAXSection* section(const std::string& name) { return state->module->sections.get(kvaxName(name)); }

    // Places the items of a section from 0 (origins move on), relaxes until sizes stay, encodes, and
    // returns the bytes in address order (alignment gaps as zeros). An encoding error is the text.
    std::vector<uint8_t> bytes(const std::string& name, std::string* problem = nullptr)
    {
        KVAXSection* s = section(name);
        std::vector<uint8_t> out;
        if (!s)
            return out;
        std::vector<KVAXInsn*> items;
        for (KVAXFragment* f : s->fragments)
            for (KVAXInsn* i : f->items)
                items.push_back(i);
        int32_t start = -1;
        for (int pass = 0; pass < 20; ++pass) {
            int32_t a = 0;
            bool grown = false;
            start = -1;
            for (KVAXInsn* i : items) {
                if (auto* o = dynamic_cast<KVAXOriginInsn*>(i))
                    a = o->origin;
                if (start < 0)
                    start = a;
                i->setAddress(a);
                grown |= i->relax();
                a += i->relaxedSize();
            }
            if (!grown)
                break;
        }
        for (KVAXInsn* i : items) {
            try {
                i->encode();
            } catch (const HException& e) {
                if (problem)
                    *problem = e.message;
                return {};
            }
            const int32_t size = i->relaxedSize();
            if (size <= 0)
                continue;
            const std::size_t at = (std::size_t)(i->address - (start < 0 ? 0 : start));
            if (out.size() < at + (std::size_t)size)
                out.resize(at + (std::size_t)size, 0);
            for (int32_t k = 0; k < size; ++k)
                out[at + (std::size_t)k] = i->byteAt(k);
        }
        return out;
    }
};

inline std::string hex(const std::vector<uint8_t>& b)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        if (i)
            s += ' ';
        s += buf;
    }
    return s;
}

inline std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace azmotest
