// MSP430 instructions placed one after another and listed with their bytes, as the linker would
// make them. Each argument is OPCODE[:SOURCE[:DESTINATION]] in hexadecimal (the operands are
// constants), or @ADDRESS to move on. The constant generator is applied and jumps are relaxed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/hexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"

namespace {

bool parseHex(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const bool negative = text[0] == '-';
    const unsigned long long v = std::strtoull(text.c_str() + (negative ? 1 : 0), &end, 16);
    if (*end != '\0')
        return false;
    value = negative ? -int64_t(v) : int64_t(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ObjectPool pool;
    setCurrentPool(&pool);
    int32_t address = 0x4400;
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int64_t value = 0;
        if (arg[0] == '@') {
            if (!parseHex(arg.substr(1), value)) {
                std::fprintf(stderr, "%s: bad address %s\n", argv[0], arg.c_str());
                return 1;
            }
            address = int32_t(value);
            continue;
        }
        KVAXExpr* operands[3] = {nullptr, nullptr, nullptr};
        size_t start = 0;
        for (int k = 0; k < 3 && start <= arg.size(); ++k) {
            const size_t colon = arg.find(':', start);
            const std::string part = arg.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!part.empty()) {
                if (!parseHex(part, value)) {
                    std::fprintf(stderr, "%s: bad number %s in %s\n", argv[0], part.c_str(), arg.c_str());
                    return 1;
                }
                operands[k] = KVAXConstExpr::create(value);
            }
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
        if (!operands[0]) {
            std::fprintf(stderr, "%s: no opcode in %s\n", argv[0], arg.c_str());
            return 1;
        }
        const uint32_t opcode = uint32_t(static_cast<KVAXConstExpr*>(operands[0])->value);
        auto* insn = new KVAXMSP430Insn(opcode, operands[1], operands[2], true);
        insn->setAddress(address);
        while (insn->relax()) {
        }
        try {
            insn->encode();
            std::printf("%s\n", insn->listingLine().c_str());
        } catch (const HException& e) {
            std::fprintf(stderr, "%s: %s\n", argv[0], e.message.c_str());
            status = 1;
        }
        address += insn->size();
    }
    return status;
}
