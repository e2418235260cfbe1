#include "buildsystem/usercommand.h"

namespace {

// Stands for one macro value in the expanded text while its quoting context is found. The
// characters are noncharacters, which no command text holds.
constexpr char16_t kOpen = 0xFDD0;
constexpr char16_t kClose = 0xFDD1;

}  // namespace

QStringList userShellCommand(const QString& text, const MacroTable* macros)
{
    QStringList words{QStringLiteral("/bin/sh"), QStringLiteral("-c")};
    if (!macros || !text.contains(QLatin1String("$("))) {
        words.append(text);
        return words;
    }
    // Expand against placeholders: the expander settles which references name a macro (unknown
    // names stay as written, defaults are the user's own text).
    MacroTable placeholders;
    QStringList names = macros->keys();
    for (qsizetype i = 0; i < names.size(); ++i)
        placeholders.insert(names[i], QChar(kOpen) + QString::number(i) + QChar(kClose));
    const QString expanded = MacroExpander::expand(placeholders, text);

    enum State { Unquoted, Single, Double } state = Unquoted;
    bool escaped = false;
    QString script;
    QStringList values;
    QMap<qsizetype, int> parameterOf;  // macro index to parameter number
    for (qsizetype i = 0; i < expanded.size(); ++i) {
        const QChar c = expanded[i];
        const qsizetype close = c == QChar(kOpen) ? expanded.indexOf(QChar(kClose), i) : -1;
        bool numbered = false;
        const qsizetype index = close < 0 ? -1 : expanded.mid(i + 1, close - i - 1).toLongLong(&numbered);
        if (numbered && index >= 0 && index < names.size()) {
            i = close;
            int number = parameterOf.value(index);
            if (number == 0) {
                values.append(macros->value(names[index]));
                number = int(values.size());
                parameterOf.insert(index, number);
            }
            const QString reference = QStringLiteral("${") + QString::number(number) + u'}';
            if (escaped) {
                // The user escaped the value's first character; the value is literal anyway.
                script.chop(1);
                escaped = false;
            }
            if (state == Double)
                script += reference;
            else if (state == Single)
                script += QStringLiteral("'\"") + reference + QStringLiteral("\"'");
            else
                script += u'"' + reference + u'"';
            continue;
        }
        script += c;
        if (escaped) {
            escaped = false;
            continue;
        }
        switch (state) {
        case Unquoted:
            if (c == u'\\')
                escaped = true;
            else if (c == u'\'')
                state = Single;
            else if (c == u'"')
                state = Double;
            break;
        case Single:
            if (c == u'\'')
                state = Unquoted;
            break;
        case Double:
            if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                state = Unquoted;
            break;
        }
    }
    words.append(script);
    if (!values.isEmpty()) {
        words.append(QStringLiteral("sh"));
        words.append(values);
    }
    return words;
}

QString shellQuoted(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    return out + u'\'';
}

QString shellWord(const QString& text)
{
    static const QString plain = QStringLiteral("_@%+=:,./-");
    if (text.isEmpty())
        return QStringLiteral("''");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          plain.contains(c);
        if (!safe)
            return shellQuoted(text);
    }
    return text;
}

QString shellCommandLine(const QStringList& words)
{
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i)
        out << (i == 0 && words[i].contains(u'=') ? shellQuoted(words[i]) : shellWord(words[i]));
    return out.join(u' ');
}
