// The desktop's key files (mimeapps.list, desktop entries): any bytes read are written back as they
// were; a value set is read back; an Exec line made from arguments (taken from the input) parses
// back into them.
#include "installer/keyfile.h"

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
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    KeyFile file;
    file.parse(input);
    if (file.toBytes() != input)
        __builtin_trap();

    // Every key read is looked at; the value a key gets is the value it reads.
    for (const QString& group : file.groups())
        for (const QString& key : file.keys(group))
            (void)file.value(group, key);
    const QString text = QString::fromUtf8(input.left(200));
    const QString group = QStringLiteral("Default Applications");
    const QString key = QStringLiteral("application/x-orvanta-for-msp430-project-file");
    file.setValue(group, key, text);
    KeyFile reread;
    reread.parse(file.toBytes());
    if (reread.value(group, key) != text)
        __builtin_trap();
    reread.remove(group, key);
    reread.removeGroupIfEmpty(group);
    if (reread.contains(group, key))
        __builtin_trap();

    QStringList arguments = text.split(QLatin1Char('|'));
    arguments.removeAll(QStringLiteral("%f"));
    QStringList back;
    if (!parseDesktopExec(desktopExecLine(arguments), back) || back != arguments)
        __builtin_trap();
    if (KeyFile::unescape(KeyFile::escape(text)) != text)
        __builtin_trap();
    return 0;
}
