/*
 * Replaces macro references in text by repeated left-to-right passes, and keeps the program's own
 * macro table. The expand overloads put their sources behind one lookUp interface and hand them to
 * expandText, which runs expandPass until nothing nested is left, a pass changes nothing, the text
 * grows too long or the passes run out. parseDefinitions, merge and toDefinitions move between
 * definition lines and tables, and globalMacros lays the installed reader's definitions over the
 * own table.
 */
#include "core/qt/macroexpander.h"

#include "core/qt/corelimits.h"

#include <QDateTime>

MacroExpander macroExpander;

MacroExpander::MacroExpander()
{
    // A table must hold these two names for expandPass to recognise them; the text it inserts then
    // comes from builtInValue, whatever is stored here.
    own.insert(QStringLiteral("Date"), QString());
    own.insert(QStringLiteral("Time"), QString());
}

bool MacroExpander::builtInValue(const QString& name, QString& out)
{
    if (name == QLatin1String("Date")) {
        out = QDate::currentDate().toString(QStringLiteral("d MMMM yyyy"));
        return true;
    }
    if (name == QLatin1String("Time")) {
        out = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        return true;
    }
    return false;
}

namespace {

enum class Pass { Done, Nested, TooLong };

// The names of `over` hide those of `under`, as if `over` had been inserted into a copy of it.
template <class Over>
struct Layers {
    // Both layers are borrowed, so a Layers must not outlive the expand call that builds it.
    Over& over;
    const MacroTable& under;
};

// The value of the name when the table holds it, else null.
const QString* lookUp(const MacroTable& table, const QString& name)
{
    const auto found = table.constFind(name);
    return found == table.constEnd() ? nullptr : &*found;
}
// The name passed in borrows the characters of the text being expanded, so a source that keeps it
// needs a deep copy.
const QString* lookUp(MacroSource& source, const QString& name) { return source.find(name); }
template <class Over>
const QString* lookUp(const Layers<Over>& layers, const QString& name)
{
    const QString* value = lookUp(layers.over, name);
    return value ? value : lookUp(layers.under, name);
}

// One left-to-right pass: Nested when a "$" stood inside some reference, TooLong when the text
// built went past `limit` (the pass is then abandoned).
template <class Table>
Pass expandPass(const Table& table, const QString& text, QString& result, qsizetype limit)
{
    result.clear();
    result.reserve(text.size() + 16);
    // Inserted text is not read again in the same pass. With X unknown and B=1, "$(X:$(B))" gives
    // "$(B)" and Nested, and the next pass gives "1". But "$(X)" with X="$(B)" ends as "$(B)",
    // because no "$" stood inside the reference.
    bool nested = false;
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c != u'$' || i + 1 >= n || s[i + 1] != u'(') {
            // Copy the run up to the next "$" in one go.
            qsizetype j = i + 1;
            while (j < n && s[j] != u'$')
                ++j;
            result.append(s + i, j - i);
            i = j;
            continue;
        }
        const qsizetype start = i + 2;
        qsizetype j = start;
        // Counting parentheses lets a default hold its own pairs: "$(X:f(a))" has the default
        // "f(a)". Only the first colon separates, so "$(X:b:c)" has the default "b:c".
        int depth = 1;
        qsizetype colon = -1;
        for (; j < n; ++j) {
            const QChar d = s[j];
            if (d == u'(') {
                ++depth;
            } else if (d == u')') {
                if (--depth == 0)
                    break;
            } else if (d == u'$') {
                nested = true;
            } else if (d == u':' && colon < 0) {
                colon = j;
            }
        }
        if (j >= n) {  // unterminated: the "$" is ordinary, the rest is read again
            result.append(c);
            ++i;
            continue;
        }
        // A key that borrows the text's characters: no allocation per reference.
        const QString name = QString::fromRawData(s + start, (colon < 0 ? j : colon) - start);
        if (const QString* value = lookUp(table, name)) {
            QString builtIn;
            if (name.size() == 4 && MacroExpander::builtInValue(name, builtIn))
                result.append(builtIn);
            else
                result.append(*value);
        } else if (colon < 0) {
            result.append(s + i, j + 1 - i);  // the reference as written
        } else {
            result.append(s + colon + 1, j - colon - 1);
        }
        i = j + 1;
        if (result.size() > limit)
            return Pass::TooLong;
    }
    return nested ? Pass::Nested : Pass::Done;
}

template <class Table>
QString expandText(const Table& table, const QString& text)
{
    if (text.isEmpty())
        return QString();
    // Never below the text's own length, so a long text without references still passes. Values
    // can multiply: with A="$(A:$(A))$(A:$(A))" each pass doubles the references, 1, 2, 4, 8.
    const qsizetype limit = qMax(kMaxMacroTextLength, text.size());
    QString current = text;
    QString next;
    for (int pass = 0; pass < kMaxMacroPasses; ++pass) {
        const Pass outcome = expandPass(table, current, next, limit);
        if (outcome == Pass::TooLong)
            return current;  // as far as it got
        // An unknown "$(A$(B))" is copied back whole and reports Nested again; the comparison
        // stops the passes there.
        if (outcome == Pass::Done || next == current)
            return next;
        current.swap(next);
    }
    return current;
}

}  // namespace

QString MacroExpander::expand(const MacroTable& table, const QString& text) { return expandText(table, text); }

QString MacroExpander::expand(const MacroTable& over, const MacroTable& under, const QString& text)
{
    return expandText(Layers<const MacroTable>{over, under}, text);
}

QString MacroExpander::expand(MacroSource& over, const MacroTable& under, const QString& text)
{
    return expandText(Layers<MacroSource>{over, under}, text);
}

MacroTable MacroExpander::parseDefinitions(const QStringList& lines)
{
    MacroTable table;
    for (const QString& line : lines) {
        // Only the first "=" separates: "A=b=c" defines A as "b=c". For a repeated name the last
        // line wins.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            table.insert(line, QString(""));
        else
            table.insert(line.left(eq), line.mid(eq + 1));
    }
    return table;
}

QStringList MacroExpander::toDefinitions(const MacroTable& table)
{
    QStringList lines;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        lines.append(it.key().trimmed() + u'=' + it.value());
    return lines;
}

MacroTable MacroExpander::merge(const MacroTable& base, const MacroTable& overriding)
{
    MacroTable result = base;
    for (auto it = overriding.constBegin(); it != overriding.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

MacroTable MacroExpander::globalMacros(bool includeOwn) const
{
    // The reader is called anew each time, so a changed option takes effect at once; its
    // definitions win over own entries of the same name.
    const MacroTable start = includeOwn ? own : MacroTable();
    if (!globalReader)
        return start;
    return merge(start, parseDefinitions(globalReader()));
}

QString MacroExpander::macroValue(const QString& name) const { return globalMacros(true).value(name); }
