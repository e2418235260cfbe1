// The String built-in: wrappers with their length, and the prototype's methods. match and search
// read their argument as a regular expression pattern, replace and split as a literal text.
#include "script/es_limits.h"
#include "script/esruntime.h"

#include <QCollator>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace {

int32_t clampInt(double d)
{
    if (std::isinf(d))
        return d < 0 ? INT32_MIN : INT32_MAX;
    if (d <= INT32_MIN)
        return INT32_MIN;
    if (d >= INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(d);
}

QRegularExpression pattern(ESContext* c, const ESValue& v)
{
    const QString text = v.isUndefined() ? QString() : c->toString(v);
    QRegularExpression re(text);
    if (!re.isValid())
        c->throwError(ESErrorKind::SyntaxError, QStringLiteral("invalid regular expression: ") + text);
    return re;
}

#define STRING_METHODS(M)                                                                                      \
    M(String, 1, Constructor)                                                                                  \
    M(fromCharCode, 0, Static)                                                                                 \
    M(toString, 0, Prototype)                                                                                  \
    M(valueOf, 0, Prototype)                                                                                   \
    M(charAt, 1, Prototype)                                                                                    \
    M(charCodeAt, 1, Prototype)                                                                                \
    M(concat, 0, Prototype)                                                                                    \
    M(indexOf, 2, Prototype)                                                                                   \
    M(lastIndexOf, 2, Prototype)                                                                               \
    M(localeCompare, 1, Prototype)                                                                             \
    M(match, 1, Prototype)                                                                                     \
    M(replace, 2, Prototype)                                                                                   \
    M(search, 1, Prototype)                                                                                    \
    M(slice, 2, Prototype)                                                                                     \
    M(split, 2, Prototype)                                                                                     \
    M(substring, 2, Prototype)                                                                                 \
    M(toLowerCase, 0, Prototype)                                                                               \
    M(toLocaleLowerCase, 0, Prototype)                                                                         \
    M(toUpperCase, 0, Prototype)                                                                               \
    M(toLocaleUpperCase, 0, Prototype)
enum class StringMethod { STRING_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kStringMethods[] = {STRING_METHODS(ES_METHOD_ROW)};

class ESNativeString : public ESClass {
public:
    ESNativeString() : ESClass("String") {}

    ESValue get(ESContext* c, ESObject* o, ESAtom* name) override
    {
        if (name == esNames().length)
            return ESValue::makeNumber(o->value.isString() ? o->value.view().size() : 0);
        return ESClass::get(c, o, name);
    }
    void put(ESContext* c, ESObject* o, ESAtom* name, const ESValue& v) override
    {
        if (name == esNames().length)
            return;
        ESClass::put(c, o, name, v);
    }
    // "length" is no entry of the wrapper's table, but it is there: a with statement finds it.
    bool hasProperty(ESContext*, ESObject*, ESAtom* name) override { return name == esNames().length; }

    void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override
    {
        using M = StringMethod;
        const auto m = static_cast<M>(f->methodNumber);
        if (m == M::String) {
            args[0] = c->passedArgumentCount() > 0 ? c->toStringValue(args[0]) : ESValue::makeAtom(esNames().empty);
            return;
        }
        if (m == M::fromCharCode) {
            QString s;
            s.reserve(n);
            for (int i = 0; i < n; ++i)
                s += QChar(c->toUint16(args[i]));
            args[0] = c->newString(s);
            return;
        }
        if (m == M::toString || m == M::valueOf) {
            if (!c->isStringObject(self))
                c->throwError(ESErrorKind::TypeError,
                              m == M::toString ? QStringLiteral("String.prototype.toString called on non-String object")
                                     : QStringLiteral("String.prototype.valueOf called on non-String object"));
            args[0] = self->value;
            return;
        }
        const QString s = thisText(c, self);
        const auto len = static_cast<double>(s.size());
        switch (m) {
        case M::charAt:
        case M::charCodeAt: {
            const double p = c->toInteger(args[0]);
            const bool in = p >= 0 && p < len;
            if (m == M::charAt)
                args[0] = in ? c->newString(QString(s[static_cast<qsizetype>(p)])) : ESValue::makeAtom(esNames().empty);
            else
                args[0] = ESValue::makeNumber(in ? s[static_cast<qsizetype>(p)].unicode() : std::nan(""));
            return;
        }
        case M::concat: {
            QString r = s;
            for (int i = 0; i < n; ++i) {
                r += c->toString(args[i]);
                if (r.size() > kMaxStringLength)
                    c->throwError(ESErrorKind::RangeError, QStringLiteral("string too long"));
            }
            args[0] = c->newString(r);
            return;
        }
        case M::indexOf: {
            const QString search = c->toString(args[0]);
            double start = args[1].isUndefined() ? 0 : c->toInteger(args[1]);
            start = start < 1 ? 0 : std::min(start, len);
            args[0] = ESValue::makeNumber(static_cast<double>(s.indexOf(search, static_cast<qsizetype>(start))));
            return;
        }
        case M::lastIndexOf: {
            const QString search = c->toString(args[0]);
            double start = len;
            if (!args[1].isUndefined()) {
                const double p = c->numberValue(args[1]);
                if (!std::isnan(p))
                    start = c->toInteger(args[1]);
            }
            start = start < 1 ? 0 : std::min(start, len);
            qsizetype found = -1;
            for (auto k = static_cast<qsizetype>(start); k >= 0; --k)
                if (QStringView(s).mid(k).startsWith(search)) {
                    found = k;
                    break;
                }
            args[0] = ESValue::makeNumber(static_cast<double>(found));
            return;
        }
        case M::localeCompare: {
            const int r = QCollator().compare(s, c->toString(args[0]));
            args[0] = ESValue::makeNumber(r < 0 ? -1 : r > 0 ? 1 : 0);
            return;
        }
        case M::match: match(c, s, args); return;
        case M::replace: replace(c, s, args); return;
        case M::search: {
            const QRegularExpressionMatch mt = pattern(c, args[0]).match(s);
            args[0] = ESValue::makeNumber(mt.hasMatch() ? static_cast<double>(mt.capturedStart()) : -1);
            return;
        }
        case M::slice: {
            const auto L = static_cast<int32_t>(s.size());
            int32_t b = clampInt(c->toInteger(args[0]));
            int32_t e = args[1].isUndefined() ? L : clampInt(c->toInteger(args[1]));
            auto fix = [L](int32_t v) {
                if (v < 0) {
                    const int64_t w = static_cast<int64_t>(L) + v;
                    return static_cast<int32_t>(w < 1 ? 0 : w);
                }
                return v >= L ? L : v;
            };
            b = fix(b);
            e = fix(e);
            args[0] = e > b ? c->newString(QStringView(s).mid(b, e - b)) : ESValue::makeAtom(esNames().empty);
            return;
        }
        case M::split: split(c, s, args); return;
        case M::substring: {
            const auto L = static_cast<int32_t>(s.size());
            int32_t b = clampInt(c->toInteger(args[0]));
            int32_t e = args[1].isUndefined() ? L : clampInt(c->toInteger(args[1]));
            auto fix = [L](int32_t v) { return v < 1 ? 0 : v > L ? L : v; };
            b = fix(b);
            e = fix(e);
            if (b > e)
                std::swap(b, e);
            args[0] = c->newString(QStringView(s).mid(b, e - b));
            return;
        }
        case M::toLowerCase:
        case M::toLocaleLowerCase: args[0] = c->newString(s.toLower()); return;
        case M::toUpperCase:
        case M::toLocaleUpperCase: args[0] = c->newString(s.toUpper()); return;
        default: badSignature(c);
        }
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<StringMethod>(f->methodNumber) != StringMethod::String)
            c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
        ESValue v = n > 0 ? c->toStringValue(args[0]) : ESValue::makeAtom(esNames().empty);
        c->wrapPrimitive(v);
        return v.object;
    }

private:
    static void match(ESContext* c, const QString& s, ESValue* args)
    {
        const QRegularExpressionMatch mt = pattern(c, args[0]).match(s);
        if (!mt.hasMatch()) {
            args[0] = ESValue::makeNull();
            return;
        }
        std::vector<ESValue> parts;
        for (int i = 0; i <= mt.lastCapturedIndex(); ++i)
            parts.push_back(mt.capturedStart(i) < 0 ? ESValue() : c->newString(mt.captured(i)));
        ESObject* a = c->newArray(static_cast<int>(parts.size()), parts.data());
        c->putProperty(a, 0, esNames().index, ESValue::makeNumber(static_cast<double>(mt.capturedStart())));
        c->putProperty(a, 0, esNames().input, c->newString(s));
        args[0] = ESValue::makeObject(a);
    }

    static void replace(ESContext* c, const QString& s, ESValue* args)
    {
        const QString search = c->toString(args[0]);
        const qsizetype at = s.indexOf(search);
        if (at < 0) {
            args[0] = c->newString(s);
            return;
        }
        QString with;
        if (ESContext::isCallable(args[1])) {
            ESValue callArgs[3] = {c->newString(search), ESValue::makeNumber(static_cast<double>(at)), c->newString(s)};
            ESRootScope roots(c);
            roots.add(callArgs, 3);
            ESValue r;
            c->callFunction(args[1].object, nullptr, 3, callArgs, r);
            with = c->toString(r);
        } else {
            const QString pattern = c->toString(args[1]);
            for (qsizetype i = 0; i < pattern.size(); ++i) {
                const QChar ch = pattern[i];
                if (ch == u'$' && i + 1 < pattern.size()) {
                    const QChar n = pattern[i + 1];
                    if (n == u'$') {
                        with += u'$';
                        ++i;
                        continue;
                    }
                    if (n == u'&') {
                        with += search;
                        ++i;
                        continue;
                    }
                    if (n == u'`') {
                        with += s.left(at);
                        ++i;
                        continue;
                    }
                    if (n == u'\'') {
                        with += s.mid(at + search.size());
                        ++i;
                        continue;
                    }
                }
                with += ch;
            }
        }
        if (static_cast<qint64>(s.size()) + with.size() > kMaxStringLength)
            c->throwError(ESErrorKind::RangeError, QStringLiteral("string too long"));
        args[0] = c->newString(s.left(at) + with + s.mid(at + search.size()));
    }

    static void split(ESContext* c, const QString& s, ESValue* args)
    {
        const uint32_t limit = args[1].isUndefined() ? 0xFFFFFFFFu : c->toUint32(args[1]);
        ESObject* a = c->newArray(0, nullptr);
        ESValue result = ESValue::makeObject(a);
        ESRootScope roots(c);  // the separator's conversion may run a script and a collection
        roots.add(result);
        if (limit == 0) {
            args[0] = result;
            return;
        }
        if (args[0].isUndefined()) {
            denseAppend(c, a, c->newString(s));
            arraySetLength(c, a, 1);
            args[0] = result;
            return;
        }
        const QString sep = c->toString(args[0]);
        uint32_t count = 0;
        auto add = [&](QStringView part) {
            if (count >= c->arrayLimit)
                c->throwError(ESErrorKind::RangeError, QStringLiteral("array too long"));
            denseAppend(c, a, c->newString(part));
            ++count;
        };
        if (sep.isEmpty()) {
            for (qsizetype i = 0; i < s.size() && count < limit; ++i)
                add(QStringView(s).mid(i, 1));
        } else if (s.isEmpty()) {
            add(QStringView());
        } else {
            qsizetype from = 0;
            while (count < limit) {
                const qsizetype at = s.indexOf(sep, from);
                if (at < 0) {
                    add(QStringView(s).mid(from));
                    break;
                }
                add(QStringView(s).mid(from, at - from));
                from = at + sep.size();
            }
        }
        arraySetLength(c, a, count);
        args[0] = result;
    }
};

}  // namespace

ESClass* makeStringClass() { return new ESNativeString; }

void installString(ESContext* c)
{
    ESObject* ctor =
        esDefineConstructor(c, kStringMethods, int(StringMethod::String), c->stringPrototype, c->stringClass);
    esDefineMethods(c, ctor, "String", ESPlace::Static, kStringMethods, c->stringClass);
    esDefineMethods(c, c->stringPrototype, "String", ESPlace::Prototype, kStringMethods, c->stringClass);
    c->putProperty(c->stringPrototype, 0, esNames().length, ESValue::makeNumber(1));
}
