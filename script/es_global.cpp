// The global object's class and functions: eval, parseInt, parseFloat, isNaN, isFinite and load.
#include "core/qt/fileutil.h"
#include "script/esruntime.h"

#include <QDir>

#include <cmath>

namespace {

bool isSpace(QChar ch)
{
    const char16_t u = ch.unicode();
    return u == 9 || u == 10 || u == 11 || u == 12 || u == 13 || u == 32 || u == 0xA0 || u == 0xFEFF || u == 0x2028 ||
           u == 0x2029 || ch.category() == QChar::Separator_Space;
}

double parseIntText(const QString& s, int32_t radix)
{
    qsizetype i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool strip = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36)
            return std::nan("");
        if (radix != 16)
            strip = false;
    } else {
        radix = 10;
    }
    if (strip && i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        i += 2;
        radix = 16;
    }
    double v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        int d = -1;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'z')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'Z')
            d = u - 'A' + 10;
        if (d < 0 || d >= radix)
            break;
        v = v * radix + d;
        any = true;
    }
    if (!any)
        return std::nan("");
    if (radix == 10 && v >= 9007199254740992.0) {
        // Long decimal texts: read them exactly rather than digit by digit.
        qsizetype b = i;
        while (b > 0 && s[b - 1].isDigit())
            --b;
        v = textToNumber(QStringView(s).mid(b, i - b));
    }
    return negative ? -v : v;
}

double parseFloatText(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    // The longest prefix that is a decimal literal (or Infinity).
    qsizetype j = i;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        ++j;
    if (QStringView(s).mid(j).startsWith(u"Infinity"))
        return textToNumber(QStringView(s).mid(i, j - i + 8));
    qsizetype digits = 0;
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
        ++j, ++digits;
    if (j < s.size() && s[j] == u'.') {
        qsizetype k = j + 1, frac = 0;
        while (k < s.size() && s[k].isDigit() && s[k].unicode() < 128)
            ++k, ++frac;
        if (digits + frac > 0) {
            j = k;
            digits += frac;
        }
    }
    if (!digits)
        return std::nan("");
    if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
            ++k;
        qsizetype e = 0;
        while (k < s.size() && s[k].isDigit() && s[k].unicode() < 128)
            ++k, ++e;
        if (e)
            j = k;
    }
    return textToNumber(QStringView(s).mid(i, j - i));
}

#define GLOBAL_FUNCTIONS(M)                                                                                    \
    M(eval, 1, Global)                                                                                         \
    M(parseInt, 2, Global)                                                                                     \
    M(parseFloat, 1, Global)                                                                                   \
    M(isNaN, 1, Global)                                                                                        \
    M(isFinite, 1, Global)                                                                                     \
    M(load, 1, Global)
enum class GlobalFunction { GLOBAL_FUNCTIONS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kGlobalFunctions[] = {GLOBAL_FUNCTIONS(ES_METHOD_ROW)};

class ESNativeGlobal : public ESClass {
public:
    ESNativeGlobal() : ESClass("global") { standardAccess = true; }
    QStringList directories;

    void call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args) override
    {
        using F = GlobalFunction;
        switch (static_cast<F>(f->methodNumber)) {
        case F::eval: {
            const ESValue x = c->primitiveValue(args[0]);
            if (!x.isString()) {
                args[0] = x;
                return;
            }
            const QString text = x.text();
            const ESCompletion r = c->evaluate(text);
            args[0] = r.kind == ESCompletion::Normal ? r.value : ESValue();
            return;
        }
        case F::parseInt: {
            const QString s = c->toString(args[0]);
            const auto radix = static_cast<int32_t>(c->toUint32(args[1]));
            args[0] = ESValue::makeNumber(parseIntText(s, radix));
            return;
        }
        case F::parseFloat: args[0] = ESValue::makeNumber(parseFloatText(c->toString(args[0]))); return;
        case F::isNaN: args[0] = ESValue::makeBoolean(std::isnan(c->numberValue(args[0]))); return;
        case F::isFinite: args[0] = ESValue::makeBoolean(std::isfinite(c->numberValue(args[0]))); return;
        case F::load: args[0] = ESValue::makeBoolean(load(c, c->toString(args[0]))); return;
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject*, int, ESValue*) override
    {
        c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
    }

private:
    // The installation's directories first; the current directory only after them.
    bool load(ESContext* c, const QString& name)
    {
        if (name.isEmpty())
            return false;
        QStringList candidates;
        if (QDir::isAbsolutePath(name)) {
            candidates << name;
        } else {
            for (const QString& d : directories)
                candidates << d + u'/' + name;
            candidates << name;
        }
        for (const QString& path : candidates) {
            QString text;
            if (!readScriptFile(path, text))
                continue;
            c->evaluate(text);
            return true;
        }
        return false;
    }
};

}  // namespace

ESClass* makeGlobalClass() { return new ESNativeGlobal; }
QStringList& globalDirectories(ESClass* globalClass) { return static_cast<ESNativeGlobal*>(globalClass)->directories; }

void installGlobal(ESContext* c)
{
    c->putProperty(c->global, 6, ESAtom::intern("NaN"), ESValue::makeNumber(std::nan("")));
    c->putProperty(c->global, 6, ESAtom::intern("Infinity"), ESValue::makeNumber(INFINITY));
    c->putProperty(c->global, 6, esNames().undefined, ESValue());
    esDefineMethods(c, c->global, "", ESPlace::Global, kGlobalFunctions, c->globalClass);
}
