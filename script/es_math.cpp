// The Math object.
#include "script/esruntime.h"

#include <cmath>
#include <cstdlib>

namespace {

class ESNativeMath : public ESClass {
public:
    ESNativeMath() : ESClass("Math") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject*, int n, ESValue* args) override
    {
        const int m = f->methodNumber;
        if (m == 11 || m == 12) {
            args[0] = ESValue::makeNumber(extreme(c, n, args, m == 11));
            return;
        }
        if (m == 14) {
            args[0] = ESValue::makeNumber(static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0));
            return;
        }
        if (m < 1 || m > 18)
            badSignature(c);
        const double x = c->numberValue(args[0]);
        double r;
        switch (m) {
        case 1: r = std::fabs(x); break;
        case 2: r = std::acos(x); break;
        case 3: r = std::asin(x); break;
        case 4: r = std::atan2(x, 1.0); break;
        case 5: r = std::atan2(x, c->numberValue(args[1])); break;
        case 6: r = std::ceil(x); break;
        case 7: r = std::cos(x); break;
        case 8: r = std::exp(x); break;
        case 9: r = std::floor(x); break;
        case 10: r = std::log(x); break;
        case 13: r = power(x, c->numberValue(args[1])); break;
        case 15: r = round(x); break;
        case 16: r = std::sin(x); break;
        case 17: r = std::sqrt(x); break;
        default: r = std::tan(x); break;
        }
        args[0] = ESValue::makeNumber(r);
    }
    ESObject* construct(ESContext* c, ESObject*, int, ESValue*) override
    {
        c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
    }

private:
    // The integer nearest to x, halves upward; -0 for -0.5 up to -0. The distance to the floor is
    // exact, where x + 0.5 is not (it rounds 0.49999999999999994 up to 1).
    static double round(double x)
    {
        double r = std::floor(x);
        if (x - r >= 0.5)
            r += 1;
        return r == 0 && std::signbit(x) ? -0.0 : r;
    }
    static double power(double x, double y)
    {
        // C's pow gives 1 for 1 to a NaN power and for (-1) to an infinite one; scripts want NaN.
        if (std::isnan(y) || (std::fabs(x) == 1 && std::isinf(y)))
            return std::nan("");
        return std::pow(x, y);
    }
    static double extreme(ESContext* c, int n, const ESValue* args, bool max)
    {
        double r = max ? -INFINITY : INFINITY;
        for (int i = 0; i < n; ++i) {
            const double v = c->numberValue(args[i]);
            if (std::isnan(v))
                return v;
            if (max ? (v > r || (v == 0 && r == 0 && !std::signbit(v)))
                    : (v < r || (v == 0 && r == 0 && std::signbit(v))))
                r = v;
        }
        return r;
    }
};

}  // namespace

ESClass* makeMathClass() { return new ESNativeMath; }

void installMath(ESContext* c)
{
    ESObject* math = c->newObject(c->objectPrototype, c->mathClass);
    c->putProperty(c->global, 2, ESAtom::intern("Math"), ESValue::makeObject(math));
    static const ESBuiltin functions[] = {
        {"abs", 1, 1},  {"acos", 1, 2},    {"asin", 1, 3},   {"atan", 1, 4}, {"atan2", 2, 5}, {"ceil", 1, 6},
        {"cos", 1, 7},  {"exp", 1, 8},     {"floor", 1, 9},  {"log", 1, 10}, {"max", 0, 11},  {"min", 0, 12},
        {"pow", 2, 13}, {"random", 0, 14}, {"round", 1, 15}, {"sin", 1, 16}, {"sqrt", 1, 17}, {"tan", 1, 18},
    };
    defineMethods(c, math, "Math.", functions, 18, c->mathClass);
    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"E", std::exp(1.0)},         {"LN10", std::log(10.0)},       {"LN2", std::log(2.0)},
        {"LOG2E", 1 / std::log(2.0)}, {"LOG10E", 1 / std::log(10.0)}, {"PI", 3.141592653589793},
        {"SQRT1_2", std::sqrt(0.5)},  {"SQRT2", std::sqrt(2.0)},
    };
    for (const auto& k : constants)
        c->putProperty(math, 7, ESAtom::intern(k.name), ESValue::makeNumber(k.value));
}
