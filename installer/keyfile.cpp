/*
 * Keeps a key file as a flat list of lines, each holding its raw bytes beside the group, key and
 * value read from them. Lookups scan the parsed fields, while toBytes() writes only the raw bytes,
 * so an edit must keep the two in step. The functions at the end turn argument vectors into Exec
 * values and back. Their quoting lies inside the value escaping: desktopExecLine() runs before
 * setValue(), and value() before parseDesktopExec().
 */
#include "installer/keyfile.h"

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "installer/installlimits.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray trimmed(const QByteArray& b) { return b.trimmed(); }

}  // namespace

void KeyFile::parse(const QByteArray& bytes)
{
    lines_.clear();
    // Remembers whether the last line was terminated, so that toBytes() can leave the line feed
    // off again: "a\nb" gives two lines and false, "a\n" one line and true. Empty input counts as
    // terminated and ends up with no lines.
    finalNewline_ = bytes.isEmpty() || bytes.endsWith('\n');
    QList<QByteArray> raw = bytes.split('\n');
    if (finalNewline_ && !raw.isEmpty())
        raw.removeLast();  // what follows the last line feed is no line
    QString group;
    for (const QByteArray& r : raw) {
        Line line;
        line.raw = r;
        QByteArray text = r;
        // The carriage return of a CRLF file is dropped only from the copy being examined; raw
        // still has it.
        if (text.endsWith('\r'))
            text.chop(1);
        const QByteArray t = trimmed(text);
        if (t.startsWith('[') && t.endsWith(']') && t.size() >= 2) {
            line.kind = Group;
            group = QString::fromUtf8(t.mid(1, t.size() - 2));
            line.group = group;
        } else if (!t.isEmpty() && !t.startsWith('#')) {
            // The first "=" splits the line, so "k=a=b" has the key "k" and the value "a=b". A
            // line starting with "=" has no key and stays Other.
            const qsizetype eq = text.indexOf('=');
            if (eq > 0) {
                line.kind = Entry;
                line.group = group;
                line.key = QString::fromUtf8(trimmed(text.left(eq)));
                line.value = text.mid(eq + 1);
                // Spaces around "=" belong to neither side.
                qsizetype start = 0;
                while (start < line.value.size() && (line.value[start] == ' ' || line.value[start] == '\t'))
                    ++start;
                line.value = line.value.mid(start);
                // A line such as " =x" passes the test above but its key trims to nothing, so it
                // is kept as text only.
                if (line.key.isEmpty())
                    line.kind = Other;
            }
        }
        lines_.append(line);
    }
}

QByteArray KeyFile::toBytes() const
{
    QByteArray out;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        out += lines_[i].raw;
        if (i + 1 < lines_.size() || finalNewline_)
            out += '\n';
    }
    return out;
}

bool KeyFile::load(const QString& path, QString* reason)
{
    // Cleared before reading, so a failed load leaves no lines behind. Callers must check the
    // result before saving, or they would write out an empty file.
    lines_.clear();
    finalNewline_ = true;
    // exists() follows links and is false for a dangling one. The second test sends such a link on
    // to the reader instead of taking it for a missing file.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    std::string bytes;
    InputError error;
    if (!readRegularFile(QFile::encodeName(path).toStdString(), bytes, &error, kMaxKeyFileBytes)) {
        if (reason)
            *reason = QString::fromStdString(error.reason());
        return false;
    }
    parse(QByteArray::fromStdString(bytes));
    return true;
}

bool KeyFile::save(const QString& path, QString* reason) const
{
    return writeWholeFile(path, toBytes(), reason) == FileWrite::Written;
}

QStringList KeyFile::groups() const
{
    QStringList names;
    for (const Line& l : lines_)
        if (l.kind == Group && !names.contains(l.group))
            names << l.group;
    return names;
}

QStringList KeyFile::keys(const QString& group) const
{
    QStringList names;
    for (const Line& l : lines_)
        if (l.kind == Entry && l.group == group && !names.contains(l.key))
            names << l.key;
    return names;
}

// Index of the first matching entry, or -1. Entries above any header are found under the empty
// group name.
qsizetype KeyFile::find(const QString& group, const QString& key) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Entry && lines_[i].group == group && lines_[i].key == key)
            return i;
    return -1;
}

qsizetype KeyFile::groupHeader(const QString& group) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Group && lines_[i].group == group)
            return i;
    return -1;
}

bool KeyFile::contains(const QString& group, const QString& key) const { return find(group, key) >= 0; }

QString KeyFile::value(const QString& group, const QString& key) const
{
    const qsizetype i = find(group, key);
    if (i < 0)
        return QString();
    QByteArray v = lines_[i].value;
    if (v.endsWith('\r'))
        v.chop(1);
    QString text = unescape(QString::fromUtf8(v));
    // A key that is present but empty must not return a null string, since null is how callers
    // recognise a missing key.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// An existing key is replaced in place. Only its first line changes; later duplicates stay in the
// file but are not what value() reads.
void KeyFile::setValue(const QString& group, const QString& key, const QString& value)
{
    Line line;
    line.kind = Entry;
    line.group = group;
    line.key = key;
    line.value = escape(value).toUtf8();
    // toBytes() writes this form, so it is built from the escaped value. The key is not escaped
    // and must hold no "=" or line feed, or the line would parse differently when read back.
    line.raw = key.toUtf8() + '=' + line.value;
    const qsizetype at = find(group, key);
    if (at >= 0) {
        lines_[at] = line;
        return;
    }
    qsizetype header = groupHeader(group);
    if (header < 0) {
        if (!finalNewline_ && !lines_.isEmpty())
            finalNewline_ = true;
        // Sets the new group apart with one blank line, unless the file is empty or already ends
        // in one.
        if (!lines_.isEmpty() && !lines_.last().raw.trimmed().isEmpty()) {
            Line blank;
            lines_.append(blank);
        }
        Line g;
        g.kind = Group;
        g.group = group;
        g.raw = '[' + group.toUtf8() + ']';
        lines_.append(g);
        lines_.append(line);
        finalNewline_ = true;
        return;
    }
    // After the group's last entry (or its header).
    qsizetype insertAt = header + 1;
    // Stops at the next header and ignores trailing blanks and comments. With "[A]", "x=1", "",
    // "[B]", a new key of A goes in at index 2, and the blank line still stands before "[B]".
    for (qsizetype i = header + 1; i < lines_.size() && lines_[i].kind != Group; ++i)
        if (lines_[i].kind == Entry)
            insertAt = i + 1;
    lines_.insert(insertAt, line);
    if (insertAt == lines_.size() - 1)
        finalNewline_ = true;
}

bool KeyFile::remove(const QString& group, const QString& key)
{
    bool removed = false;
    // Runs backwards so that removing a line does not shift those still to be visited. Every
    // duplicate has to go, or the next one would become the key's value.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i)
        if (lines_[i].kind == Entry && lines_[i].group == group && lines_[i].key == key) {
            lines_.removeAt(i);
            removed = true;
        }
    return removed;
}

void KeyFile::removeGroupIfEmpty(const QString& group)
{
    for (const Line& l : lines_)
        if (l.kind == Entry && l.group == group)
            return;
    QList<Line> kept;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Group || lines_[i].group != group) {
            kept.append(lines_[i]);
            continue;
        }
        // The blank line that set the group apart goes with it, unless lines of the group follow.
        const bool nothingFollows = i + 1 == lines_.size() || lines_[i + 1].kind == Group;
        // Undoes the separator that setValue() adds: removing an empty B from "[A]", "x=1", "",
        // "[B]" leaves "[A]", "x=1". What follows is judged on the original list, what precedes on
        // the lines kept so far.
        if (nothingFollows && !kept.isEmpty() && kept.last().kind == Other && kept.last().raw.trimmed().isEmpty())
            kept.removeLast();
    }
    lines_ = kept;
}

bool KeyFile::hasNoKeys() const
{
    for (const Line& l : lines_)
        if (l.kind == Entry)
            return false;
    return true;
}

// Keeps a value on one line and lets it survive parse(), which skips spaces and tabs after "=".
// Two spaces and "a" become "\s a": the skipping stops at the backslash, so only the first space
// needs escaping.
QString KeyFile::escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case ' ':
            // Leading spaces would be taken for the space around "=".
            out += i == 0 ? QLatin1String("\\s") : QLatin1String(" ");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString KeyFile::unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the end has nothing to escape and is kept. Reading pairs in a single
        // pass matters: an escaped backslash followed by "n" gives a backslash and "n", not a line
        // feed.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        switch (n.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:  // an escape we do not know stays as written
            out += c;
            out += n;
        }
    }
    return out;
}

// ---- Exec lines

namespace {

bool needsQuotes(const QString& argument)
{
    // Without quotes an empty argument would leave no trace between the spaces and be lost.
    if (argument.isEmpty())
        return true;
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (const QChar c : argument)
        if (reserved.contains(c))
            return true;
    return false;
}

}  // namespace

QString desktopExecLine(const QStringList& arguments, const QStringList& fieldCodes)
{
    QStringList words;
    for (const QString& a : arguments) {
        // Only an argument equal to a field code as a whole is passed through; one that merely
        // contains it has its "%" doubled.
        if (fieldCodes.contains(a)) {
            words << a;
            continue;
        }
        QString w = a;
        w.replace(QLatin1Char('%'), QStringLiteral("%%"));
        // Inside quotes, four characters also take a backslash. The argument 50% $x becomes "50%%
        // \$x", quotes included; setValue() then doubles that backslash in the file.
        if (needsQuotes(a)) {
            QString q;
            for (const QChar c : w) {
                if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                    q += QLatin1Char('\\');
                q += c;
            }
            w = QLatin1Char('"') + q + QLatin1Char('"');
        }
        words << w;
    }
    return words.join(QLatin1Char(' '));
}

// Splits at spaces and tabs outside quotes. Quoted and plain parts that touch form one argument,
// so a"b c"d gives "ab cd". When it returns false, `arguments` may already hold the words
// completed before the open quote.
bool parseDesktopExec(const QString& exec, QStringList& arguments)
{
    arguments.clear();
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // In quotes a backslash takes the next character literally, whatever it is; outside
            // them it is an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                arguments << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"')) {
            // Marking the word as begun here is what makes "" yield an empty argument.
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return false;
    if (inWord)
        arguments << word;
    // "%%" is a "%", in quotes or not.
    for (QString& a : arguments)
        a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return true;
}

// Works per UTF-16 unit and keeps ASCII letters only, so a character outside the basic plane
// becomes two dashes. Different texts can give the same name: "a b" and "a/b" both become "a-b".
QString desktopIdPart(const QString& text, bool lowerCase)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('.');
        out += kept ? (lowerCase ? c.toLower() : c) : QLatin1Char('-');
    }
    return out;
}
