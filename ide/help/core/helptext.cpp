#include "ide/help/core/helptext.h"

#include <QRegularExpression>

#include <cstring>

#include "core/qt/identity.h"
#include "core/qt/textutil.h"

QStringList splitHelpWords(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool word = i < text.size() && isHelpWordChar(text[i]);
        if (word && start < 0)
            start = i;
        else if (!word && start >= 0) {
            words << text.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

namespace {

struct HelpEntity {
    const char* name;  // with its semicolon
    char decoded;
};
// "&middot;" decodes to the Latin-1 middle dot, which separates words like every byte above 127.
constexpr HelpEntity kHelpEntities[] = {
    {"amp;", '&'}, {"apos;", '\''}, {"gt;", '>'}, {"lt;", '<'}, {"nbsp;", ' '}, {"quot;", '"'}, {"middot;", '\xb7'},
};

}  // namespace

int decodeHelpEntity(const char* after, qsizetype available, char& out)
{
    for (const HelpEntity& e : kHelpEntities) {
        const qsizetype n = static_cast<qsizetype>(std::strlen(e.name));
        if (available >= n && std::memcmp(after, e.name, static_cast<size_t>(n)) == 0) {
            out = e.decoded;
            return static_cast<int>(n);
        }
    }
    return 0;
}

int decodeHelpEntity(QStringView after, QChar& out)
{
    for (const HelpEntity& e : kHelpEntities)
        if (after.startsWith(QLatin1String(e.name))) {
            out = QChar(static_cast<uchar>(e.decoded));
            return static_cast<int>(std::strlen(e.name));
        }
    return 0;
}

namespace {

// The six directive forms: the text from "#" up to the opening parenthesis.
struct Directive {
    const char* text;
    bool platform;  // tests the target family, else the IDE's name
    bool negated;   // the block stays when the list does not hold the name
};
constexpr Directive kDirectives[] = {
    {"#htmlif ide=", false, false},      {"#htmlif ", false, false},       {"#htmlif platform=", true, false},
    {"#htmlifnot ide=", false, true},    {"#htmlifnot ", false, true},     {"#htmlifnot platform=", true, true},
};
constexpr qsizetype kLongestDirective = 20;  // "#htmlifnot platform="

// Shared by the QString and QByteArray forms: T is the text, S a view of it.
template <class T>
void applyConditionals(T& text)
{
    const QByteArray ide(productShortName());
    const QByteArray platform(targetName());
    qsizetype pos = 0;
    qsizetype close = -1;  // the last ")" found: every "(" before it finds this one
    for (;;) {
        const qsizetype p = text.indexOf("#htmlif", pos);
        if (p < 0)
            return;
        // The directive text must be one of the six forms, so only a "(" close behind it can open a
        // list that counts: one further away makes the directive unknown, which is skipped alike.
        qsizetype open = -1;
        for (qsizetype i = p; i < text.size() && i <= p + kLongestDirective; ++i)
            if (text[i] == '(') {
                open = i;
                break;
            }
        if (open < 0) {
            pos = p + 7;
            continue;
        }
        if (close <= open)
            close = text.indexOf(')', open + 1);
        if (close < 0)
            return;  // no list can close after this point
        const auto directive = text.mid(p, open - p);
        const Directive* form = nullptr;
        for (const Directive& d : kDirectives)
            if (directive == d.text) {
                form = &d;
                break;
            }
        if (!form) {
            pos = p + 7;
            continue;
        }
        const QByteArray& name = form->platform ? platform : ide;
        bool listed = false;
        for (const auto& value : text.mid(open + 1, close - open - 1).split(','))
            if (!value.isEmpty() && value == name) {
                listed = true;
                break;
            }
        if (listed != form->negated) {
            pos = p + 7;
            continue;
        }
        const qsizetype end = text.indexOf("#endhtmlif", p);
        if (end < 0)
            return;
        for (qsizetype i = p; i < end + 10; ++i)
            text[i] = ' ';
        pos = end;
    }
}

}  // namespace

void applyHelpConditionals(QByteArray& text) { applyConditionals(text); }

void applyHelpConditionals(QString& text)
{
    // One Latin-1 character per byte: the rules are the same on either form.
    if (text.indexOf(QLatin1String("#htmlif")) < 0)
        return;
    QByteArray bytes = text.toLatin1();
    applyConditionals(bytes);
    // Only blanks were written, so characters outside Latin-1 elsewhere are kept.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (bytes[i] == ' ' && text[i] != u' ')
            text[i] = u' ';
}

QString stripHtmlTags(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString out = text;
    out.remove(tag);
    return unescapeHtml(out);
}
