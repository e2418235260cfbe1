// Texts the option pages read and the validators check. The first byte chooses the reader, the
// second the cursor position, the rest is the text:
//   colour schemes: the stored text form read, written and read again gives the same text form;
//   code templates: triples read within the list, and rows written survive the list's text form;
//   validators: every validator's validate and fixup; the hex fixup equals the in-place walk it
//   is defined by, the prefix repair always gives "0x...", the base reader agrees with validate.
#include <cstdint>
#include <cstdlib>

#include <QStringList>

#include "core/qt/escapedlist.h"
#include "fuzz/fuzz_quiet.h"
#include "ide/editors/base/colorscheme.h"
#include "ide/options/editorpages.h"
#include "ide/options/testsupport/hexfixup_walk.h"
#include "ide/options/validators.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void colourScheme(const QString& text)
{
    const QStringList stored = text.split(QLatin1Char('\n'));
    const QStringList once = CodeEditColorScheme::fromString(stored).toStringList();
    check(once.size() == 3 + CodeEditColorScheme::kElementCount);
    check(CodeEditColorScheme::fromString(once).toStringList() == once);
    CodeEditColorScheme::fromString(splitEscapedList(text));
}

void codeTemplates(const QString& text)
{
    const QStringList texts = text.split(QLatin1Char('\n'));
    const QList<CodeTemplateRow> rows = readCodeTemplates(texts);
    check(rows.size() == texts.size() / 3);
    const QList<CodeTemplateRow> back =
        readCodeTemplates(splitEscapedList(joinEscapedList(writeCodeTemplates(rows))));
    int kept = 0;
    for (const CodeTemplateRow& r : rows)
        kept += !(r.keySequence.isEmpty() && r.description.isEmpty() && r.expansion.isEmpty());
    check(back.size() == kept);
    qsizetype b = 0;
    for (const CodeTemplateRow& r : rows) {
        if (r.keySequence.isEmpty() && r.description.isEmpty() && r.expansion.isEmpty())
            continue;
        const CodeTemplateRow& w = back[b++];
        check(r.keySequence.isEmpty() ? w.keySequence == QLatin1String(" ") : w.keySequence == r.keySequence);
        check(r.description.isEmpty() ? w.description == QLatin1String(" ") : w.description == r.description);
        check(r.expansion.isEmpty() ? w.expansion == QLatin1String("|") : w.expansion == r.expansion);
    }
}

void validators(const QString& text, int position)
{
    const int pos = text.isEmpty() ? 0 : position % int(text.size() + 1);
    static HexValidator hex(nullptr, -1);
    static AIDValidator aid(nullptr);
    static PrefixedHexValidator prefixed(nullptr, 8);
    static FileNameValidator name(nullptr);
    QValidator* const all[] = {&hex, &aid, &prefixed, &name};
    for (QValidator* v : all) {
        QString t = text;
        int p = pos;
        v->validate(t, p);
        QString f = text;
        v->fixup(f);
    }
    if (text.size() <= 4096) {
        QString f = text;
        hex.fixup(f);
        check(f == walkFixup(text));
    }
    QString repaired = text;
    prefixed.fixup(repaired);
    check(repaired.startsWith(QLatin1String("0x")));
    for (int base : {2, 8, 10, 16, 36, position % 40}) {
        BaseValidator v(nullptr, nullptr, base);
        v.setRange(-1000, 1000);
        QString t = text;
        int p = pos;
        const QValidator::State state = v.validate(t, p);
        qint64 value = 0;
        bool overflow = false;
        const bool read = BaseValidator::parse(text, v.base(), &value, &overflow);
        if (text.isEmpty())
            check(state == QValidator::Intermediate);
        else if (!read)
            check(state == QValidator::Invalid);
        else
            check(state == ((!overflow && value >= -1000 && value <= 1000) ? QValidator::Acceptable
                                                                            : QValidator::Intermediate));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    if (size < 2)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    switch (data[0] % 3) {
    case 0: colourScheme(text); break;
    case 1: codeTemplates(text); break;
    default: validators(text, data[1]); break;
    }
    return 0;
}
