// The difference engine against the method read plainly: the same records for any two texts, and
// those records applied to the first text give the second. Each byte is a line: most often one of
// a few (so that lines repeat and classes grow), among them two different lines of one hash, one
// whose hash is 0 and the empty line; a byte 0 ends the first text.
#include <cstdint>
#include <cstdlib>

#include <QRandomGenerator>

#include "ide/editors/diff/diffengine.h"
#include "ide/editors/diff/tests/diffreference.h"
#include "ide/editors/diff/tests/difftexts.h"

namespace {

QStringList lineTable()
{
    QRandomGenerator random(43);
    const auto [x, y] = difftexts::collidingLines(random);
    QStringList lines{"", "}", "{", x, y, difftexts::zeroHashLine(random), "  return 0;", "int a;"};
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QStringList table = lineTable();
    QStringList texts[2];
    int which = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b == 0 && which == 0) {
            which = 1;
            continue;
        }
        texts[which] << (b < 0xC0 ? table[b % table.size()] : QStringLiteral("line %1").arg(b & 0x3F));
    }
    const QList<DiffChange> changes = DiffEngine().compare(texts[0], texts[1]);
    if (!diffreference::applies(texts[0], texts[1], changes))
        std::abort();
    if (changes != diffreference::compare(texts[0], texts[1]))
        std::abort();
    return 0;
}
