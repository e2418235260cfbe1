/*
 * Turns values into the texts shown to a user and splits option lists. Escaping and unescaping
 * share one entity table, whose order matters for escaping only. Path shortening drops leading
 * folders until the rest fits, and the size formats build on the thousands formatting.
 */
#include "core/qt/textutil.h"

#include "core/base/numbers.h"

namespace {

struct Entity {
    QChar ch;
    const char* name;
    // False for the blank: a no-break entity is read as a plain blank, but blanks are not written
    // as entities.
    bool escaped;
};
// In the order of escaping: "&" first so that the entities written later stay as they are.
const Entity kEntities[] = {
    {u'&', "&amp;", true},   {u'>', "&gt;", true},    {u'<', "&lt;", true},
    {u'"', "&quot;", true},  {u'\'', "&apos;", true}, {QChar(0x00B7), "&middot;", true},
    {u' ', "&nbsp;", false},
};

}  // namespace

QString escapeHtml(const QString& text)
{
    QString out = text;
    for (const Entity& e : kEntities)
        if (e.escaped)
            out.replace(e.ch, QLatin1String(e.name));
    return out;
}

// Works in one pass, so decoded output is not looked at again: "&amp;lt;" becomes "&lt;" and not
// "<".
QString unescapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            bool replaced = false;
            for (const Entity& e : kEntities) {
                const QLatin1String name(e.name);
                if (QStringView(text).mid(i).startsWith(name)) {
                    out += e.ch;
                    i += name.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out += text[i];
    }
    return out;
}

QString formatThousands(quint32 number)
{
    // The cast selects the overload for unsigned long long; without it the call would resolve to
    // this function itself.
    return QString::fromStdString(formatThousands(static_cast<unsigned long long>(number)));
}

QString elidePath(const QString& path, unsigned maximum)
{
    const qsizetype max = static_cast<qsizetype>(maximum);
    if (path.size() <= max)
        return path;
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    // The file name is never cut, so a long one is returned whole even beyond the maximum.
    if (fileName.size() > max)
        return fileName;
    // The head is the root: "//server/" for a network path, "/" for an absolute one.
    QString head;
    if (path.startsWith(QLatin1String("//"))) {
        const qsizetype slash = path.indexOf(u'/', 2);
        head = slash < 0 ? QString() : path.left(slash + 1);
    } else if (path.startsWith(u'/')) {
        head = QStringLiteral("/");
    }
    QString tail = path.mid(head.size());
    const QString dots = QStringLiteral(".../");
    if (head.size() + dots.size() + fileName.size() > max)
        return fileName;
    // For "/home/user/project/file.c" and a maximum of 20, the tail loses "home/" and then
    // "user/", which gives "/.../project/file.c" with 19 characters. The check above ensures that
    // the bare file name fits.
    for (;;) {
        const qsizetype slash = tail.indexOf(u'/');
        if (head.size() + dots.size() + tail.size() > max && slash >= 0)
            tail = tail.mid(slash + 1);
        else
            return head + dots + tail;
    }
}

QString emDash() { return QString(QChar(0x2014)); }
QString leftDoubleQuote() { return QString(QChar(0x201C)); }
QString rightDoubleQuote() { return QString(QChar(0x201D)); }

QString formatKilobytes(quint32 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    const QString whole = formatThousands(bytes / 1024);
    // Cut off, not rounded: 1536 bytes give 5 tenths, 1100 bytes give none and show as "1 KB".
    const quint32 tenths = (bytes % 1024) * 10 / 1024;
    if (tenths == 0)
        return QStringLiteral("%1 KB").arg(whole);
    return QStringLiteral("%1.%2 KB").arg(whole).arg(tenths);
}

QString formatKilobytesRoundedUp(quint32 bytes)
{
    if (bytes == 0)
        return QStringLiteral("0 KB");
    // Widened to 64 bits so that the addition cannot wrap near the top of the range.
    return QStringLiteral("%1 KB").arg(formatThousands(static_cast<quint32>((quint64(bytes) + 1024) / 1024)));
}

void prefixEach(QStringList& out, const QString& prefix, const QString& list)
{
    if (list.isEmpty())
        return;
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts))
        out.append(prefix + item);
}
