// The installer's macro expansion: the input's lines before the last define macros ("name=value",
// a leading "/" making a path macro), the last line is expanded. Expansion ends, with a text or the
// error that names a macro referring to itself, and stays within its bounds.
#include "installer/installexceptions.h"
#include "installer/installlimits.h"
#include "installer/installmacros.h"

#include "fuzz/fuzz_quiet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (silenceQtMessages(), true);
    (void)ready;
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split(QLatin1Char('\n'));
    InstallMacros& table = InstallMacros::instance();
    table.clear();
    for (qsizetype i = 0; i + 1 < lines.size() && i < 64; ++i) {
        QString line = lines[i];
        const bool path = line.startsWith(QLatin1Char('/'));
        if (path)
            line.remove(0, 1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        if (path)
            setPathMacro(line.left(eq), line.mid(eq + 1));
        else
            setMacro(line.left(eq), line.mid(eq + 1));
    }
    const QString text = lines.last();
    try {
        const QString out = expandMacros(text);
        if (table.lastPasses() > kMaxMacroPasses)
            __builtin_trap();
        if (!text.contains(QStringLiteral("$(")) && out != text)
            __builtin_trap();
        if (out.size() > kMaxExpandedLength && out.size() > text.size())
            __builtin_trap();
    } catch (const InstallException& e) {
        if (!e.message.startsWith(QStringLiteral("Cannot expand $(")))
            __builtin_trap();
    }
    return 0;
}
