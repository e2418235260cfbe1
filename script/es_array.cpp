// The Array built-in: the class that keeps "length" in step with the elements, and the methods.
#include "script/es_limits.h"
#include "script/esruntime.h"

#include <cmath>
#include <vector>

namespace {

#define ARRAY_METHODS(M)                                                                                       \
    M(Array, 0, Constructor)                                                                                   \
    M(toString, 0, Prototype)                                                                                  \
    M(toLocaleString, 0, Prototype)                                                                            \
    M(concat, 0, Prototype)                                                                                    \
    M(pop, 0, Prototype)                                                                                       \
    M(push, 0, Prototype)                                                                                      \
    M(reverse, 0, Prototype)                                                                                   \
    M(shift, 0, Prototype)                                                                                     \
    M(slice, 2, Prototype)                                                                                     \
    M(sort, 1, Prototype)                                                                                      \
    M(join, 1, Prototype)                                                                                      \
    M(splice, 2, Prototype)                                                                                    \
    M(unshift, 0, Prototype)
enum class ArrayMethod { ARRAY_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kArrayMethods[] = {ARRAY_METHODS(ES_METHOD_ROW)};

class ESNativeArray : public ESClass {
public:
    ESNativeArray() : ESClass("Array") {}

    void put(ESContext* c, ESObject* a, ESAtom* name, const ESValue& v) override
    {
        if (name == esNames().length) {
            const double d = c->numberValue(v);
            const uint32_t length = c->toUint32(v);
            if (static_cast<double>(length) != d)
                c->throwError(ESErrorKind::RangeError, QStringLiteral("bad array length"));
            arraySetLength(c, a, length);
            return;
        }
        const int32_t index = name->arrayIndex;
        if (index >= 0 && arrayPut(c, a, static_cast<uint32_t>(index), v))
            return;
        ESClass::put(c, a, name, v);
        if (index >= 0 && static_cast<uint32_t>(index) >= arrayLengthOf(c, a))
            arraySetLength(c, a, static_cast<uint32_t>(index) + 1);
    }

    void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override
    {
        using M = ArrayMethod;
        switch (static_cast<M>(f->methodNumber)) {
        case M::Array: args[0] = ESValue::makeObject(make(c, n, args)); return;
        case M::toString:
        case M::toLocaleString:
            if (!c->isArray(self))
                c->throwError(ESErrorKind::TypeError, QStringLiteral("Array.prototype.toString requires an array"));
            args[0] = join(c, self, QStringLiteral(","));
            return;
        case M::concat: concat(c, self, n, args); return;
        case M::pop: {
            const uint32_t L = length(c, self);
            if (L == 0) {
                setLength(c, self, 0);
                args[0] = ESValue();
                return;
            }
            const ESValue v = c->getIndex(self, L - 1);
            c->deleteIndex(self, L - 1);
            setLength(c, self, L - 1);
            args[0] = v;
            return;
        }
        case M::push: {
            const uint32_t L = length(c, self);
            for (int i = 0; i < n; ++i)
                c->putIndex(self, L + static_cast<uint32_t>(i), args[i]);
            const double now = static_cast<double>(L) + n;
            if (!c->isArray(self))
                setLength(c, self, static_cast<uint32_t>(now));
            args[0] = ESValue::makeNumber(now);
            return;
        }
        case M::reverse: {
            const uint32_t L = length(c, self);
            for (uint32_t i = 0; i < L / 2; ++i) {
                const ESValue a = c->getIndex(self, i);
                const ESValue b = c->getIndex(self, L - 1 - i);
                store(c, self, i, b);
                store(c, self, L - 1 - i, a);
            }
            args[0] = ESValue::makeObject(self);
            return;
        }
        case M::shift: {
            const uint32_t L = length(c, self);
            if (L == 0) {
                setLength(c, self, 0);
                args[0] = ESValue();
                return;
            }
            const ESValue first = c->getIndex(self, 0);
            ESRootScope roots(c);
            roots.add(first);
            for (uint32_t i = 1; i < L; ++i)
                c->putIndex(self, i - 1, c->getIndex(self, i));
            c->deleteIndex(self, L - 1);
            setLength(c, self, L - 1);
            args[0] = first;
            return;
        }
        case M::slice: slice(c, self, args); return;
        case M::sort: sort(c, self, args); return;
        case M::join: {
            const QString sep = args[0].isUndefined() ? QStringLiteral(",") : c->toString(args[0]);
            args[0] = join(c, self, sep);
            return;
        }
        case M::splice: splice(c, self, n, args); return;
        case M::unshift: {
            const uint32_t L = length(c, self);
            const auto k = static_cast<uint32_t>(n);
            for (uint32_t i = L; i-- > 0;) {
                ESValue v;
                if (has(c, self, i))
                    c->putIndex(self, i + k, c->getIndex(self, i));
                else
                    c->deleteIndex(self, i + k);
            }
            for (uint32_t i = 0; i < k; ++i)
                c->putIndex(self, i, args[i]);
            setLength(c, self, L + k);
            args[0] = ESValue::makeNumber(static_cast<double>(L) + k);
            return;
        }
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<ArrayMethod>(f->methodNumber) != ArrayMethod::Array)
            c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
        return make(c, n, args);
    }

private:
    static uint32_t length(ESContext* c, ESObject* o)
    {
        const uint32_t L = c->toUint32(o->cls->get(c, o, esNames().length));
        if (L > c->arrayLimit)
            c->throwError(ESErrorKind::RangeError, QStringLiteral("array too long"));
        return L;
    }
    static void setLength(ESContext* c, ESObject* o, uint32_t L)
    {
        o->cls->put(c, o, esNames().length, ESValue::makeNumber(L));
    }
    static bool has(ESContext* c, ESObject* o, uint32_t i)
    {
        ESValue v;
        if (denseGet(o, i, v))
            return true;
        return c->hasProperty(o, ESAtom::forIndex(i));
    }
    // Storing undefined deletes the element instead (reverse's rule).
    static void store(ESContext* c, ESObject* o, uint32_t i, const ESValue& v)
    {
        if (v.isUndefined())
            c->deleteIndex(o, i);
        else
            c->putIndex(o, i, v);
    }

    static ESObject* make(ESContext* c, int n, ESValue* args)
    {
        if (n == 1 && args[0].isNumber()) {
            const uint32_t L = c->toUint32(args[0]);
            if (static_cast<double>(L) != args[0].number)
                c->throwError(ESErrorKind::RangeError, QStringLiteral("bad length in array constructor"));
            ESObject* a = c->newArray(0, nullptr);
            arraySetLength(c, a, L);
            return a;
        }
        return c->newArray(n, args);
    }

    static ESValue join(ESContext* c, ESObject* self, const QString& sep)
    {
        const uint32_t L = length(c, self);
        QString out;
        for (uint32_t i = 0; i < L; ++i) {
            if (i)
                out += sep;
            const ESValue v = c->getIndex(self, i);
            if (!v.isNull() && !v.isUndefined())
                out += c->toString(v);
            if (out.size() > kMaxStringLength)
                c->throwError(ESErrorKind::RangeError, QStringLiteral("string too long"));
        }
        return c->newString(out);
    }

    static void concat(ESContext* c, ESObject* self, int n, ESValue* args)
    {
        ESValue result = ESValue::makeObject(c->newArray(0, nullptr));
        ESRootScope roots(c);
        roots.add(result);
        ESObject* r = result.object;
        uint32_t k = 0;
        for (int item = -1; item < n; ++item) {
            const ESValue v = item < 0 ? ESValue::makeObject(self) : args[item];
            if (v.isObject() && c->isArray(v.object)) {
                const uint32_t L = length(c, v.object);
                for (uint32_t i = 0; i < L; ++i) {
                    if (has(c, v.object, i))
                        c->putIndex(r, k, c->getIndex(v.object, i));
                    ++k;
                }
            } else {
                c->putIndex(r, k++, v);
            }
        }
        arraySetLength(c, r, k);
        args[0] = result;
    }

    static uint32_t relative(ESContext* c, const ESValue& v, uint32_t L, uint32_t missing)
    {
        if (v.isUndefined())
            return missing;
        const double d = c->toInteger(v);
        if (d < 0)
            return d + L < 0 ? 0 : static_cast<uint32_t>(d + L);
        return d > L ? L : static_cast<uint32_t>(d);
    }

    static void slice(ESContext* c, ESObject* self, ESValue* args)
    {
        const uint32_t L = length(c, self);
        const uint32_t s = relative(c, args[0], L, 0);
        const uint32_t e = relative(c, args[1], L, L);
        ESValue result = ESValue::makeObject(c->newArray(0, nullptr));
        ESRootScope roots(c);
        roots.add(result);
        uint32_t n = 0;
        for (uint32_t k = s; k < e; ++k, ++n)
            if (has(c, self, k))
                c->putIndex(result.object, n, c->getIndex(self, k));
        arraySetLength(c, result.object, e > s ? e - s : 0);
        args[0] = result;
    }

    static void splice(ESContext* c, ESObject* self, int n, ESValue* args)
    {
        const uint32_t L = length(c, self);
        const uint32_t start = relative(c, args[0], L, 0);
        // A start without a count removes everything from the start on; no start, nothing.
        const int32_t passed = c->passedArgumentCount();
        double dc = passed == 0 ? 0 : passed == 1 ? L - start : c->toInteger(args[1]);
        dc = std::min(std::max(dc, 0.0), static_cast<double>(L - start));
        const auto del = static_cast<uint32_t>(dc);
        const uint32_t add = n > 2 ? static_cast<uint32_t>(n - 2) : 0;
        ESValue removed = ESValue::makeObject(c->newArray(0, nullptr));
        ESRootScope roots(c);
        roots.add(removed);
        for (uint32_t k = 0; k < del; ++k)
            if (has(c, self, start + k))
                c->putIndex(removed.object, k, c->getIndex(self, start + k));
        arraySetLength(c, removed.object, del);
        auto move = [&](uint32_t from, uint32_t to) {
            if (has(c, self, from))
                c->putIndex(self, to, c->getIndex(self, from));
            else
                c->deleteIndex(self, to);
        };
        if (add < del) {
            for (uint32_t k = start; k < L - del; ++k)
                move(k + del, k + add);
            for (uint32_t k = L; k > L - del + add; --k)
                c->deleteIndex(self, k - 1);
        } else if (add > del) {
            for (uint32_t k = L - del; k > start; --k)
                move(k + del - 1, k + add - 1);
        }
        for (uint32_t k = 0; k < add; ++k)
            c->putIndex(self, start + k, args[2 + k]);
        setLength(c, self, L - del + add);
        args[0] = removed;
    }

    static void sort(ESContext* c, ESObject* self, ESValue* args)
    {
        const ESValue compare = args[0];
        if (!compare.isUndefined() && !ESContext::isCallable(compare))
            c->throwError(ESErrorKind::Error, QStringLiteral("Array.prototype.sort argument is not a function"));
        const uint32_t L = length(c, self);
        if (L > (1u << 26))
            c->throwError(ESErrorKind::RangeError, QStringLiteral("array too long to sort"));
        std::vector<ESValue> values;
        uint32_t undefinedCount = 0;
        for (uint32_t i = 0; i < L; ++i) {
            if (!has(c, self, i))
                continue;
            const ESValue v = c->getIndex(self, i);
            if (v.isUndefined())
                ++undefinedCount;
            else
                values.push_back(v);
        }
        std::vector<ESValue> scratch(values.size());
        ESRootScope roots(c);
        roots.add(values.data(), static_cast<uint32_t>(values.size()));
        roots.add(scratch.data(), static_cast<uint32_t>(scratch.size()));
        roots.add(compare);
        // x goes after y when the order is above 0.
        auto after = [&](const ESValue& x, const ESValue& y) -> bool {
            if (compare.isUndefined()) {
                if (x.isString() && y.isString())
                    return compareText(x.view(), y.view()) > 0;
                return c->toString(x).compare(c->toString(y)) > 0;
            }
            ESValue pair[2] = {x, y};
            ESValue r;
            c->callFunction(compare.object, self, 2, pair, r);
            return c->numberValue(r) > 0;
        };
        // A stable merge sort: sound whatever the comparison function answers.
        for (size_t width = 1; width < values.size(); width *= 2) {
            for (size_t lo = 0; lo < values.size(); lo += 2 * width) {
                const size_t mid = std::min(lo + width, values.size());
                const size_t hi = std::min(lo + 2 * width, values.size());
                size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi)
                    scratch[k++] = after(values[i], values[j]) ? values[j++] : values[i++];
                while (i < mid)
                    scratch[k++] = values[i++];
                while (j < hi)
                    scratch[k++] = values[j++];
            }
            values.swap(scratch);  // both blocks stay under the roots
        }
        uint32_t k = 0;
        for (const ESValue& v : values)
            c->putIndex(self, k++, v);
        for (uint32_t i = 0; i < undefinedCount; ++i)
            c->putIndex(self, k++, ESValue());
        for (; k < L; ++k)
            c->deleteIndex(self, k);
        args[0] = ESValue::makeObject(self);
    }
};

}  // namespace

ESClass* makeArrayClass() { return new ESNativeArray; }

void installArray(ESContext* c)
{
    appendProperty(c, c->arrayPrototype, esNames().length, DontEnum | DontDelete, ESValue::makeNumber(0));
    esDefineConstructor(c, kArrayMethods, int(ArrayMethod::Array), c->arrayPrototype, c->arrayClass);
    esDefineMethods(c, c->arrayPrototype, "Array", ESPlace::Prototype, kArrayMethods, c->arrayClass);
}
