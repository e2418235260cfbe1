// The Math object.
#include "script/esruntime.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

#define MATH_FUNCTIONS(M)                                                                                      \
    M(abs, 1, Static)                                                                                          \
    M(acos, 1, Static)                                                                                         \
    M(asin, 1, Static)                                                                                         \
    M(atan, 1, Static)                                                                                         \
    M(atan2, 2, Static)                                                                                        \
    M(ceil, 1, Static)                                                                                         \
    M(cos, 1, Static)                                                                                          \
    M(exp, 1, Static)                                                                                          \
    M(floor, 1, Static)                                                                                        \
    M(log, 1, Static)                                                                                          \
    M(max, 0, Static)                                                                                          \
    M(min, 0, Static)                                                                                          \
    M(pow, 2, Static)                                                                                          \
    M(random, 0, Static)                                                                                       \
    M(round, 1, Static)                                                                                        \
    M(sin, 1, Static)                                                                                          \
    M(sqrt, 1, Static)                                                                                         \
    M(tan, 1, Static)
enum class MathFunction { MATH_FUNCTIONS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kMathFunctions[] = {MATH_FUNCTIONS(ES_METHOD_ROW)};

class ESNativeMath : public ESClass {
public:
    ESNativeMath() : ESClass("Math") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject*, int n, ESValue* args) override
    {
        using F = MathFunction;
        const auto fn = static_cast<F>(f->methodNumber);
        if (fn == F::max || fn == F::min) {
            args[0] = ESValue::makeNumber(extreme(c, n, args, fn == F::max));
            return;
        }
        if (fn == F::random) {
            args[0] = ESValue::makeNumber(static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0));
            return;
        }
        if (f->methodNumber < 0 || f->methodNumber >= static_cast<int>(std::size(kMathFunctions)))
            badSignature(c);
        const double x = c->numberValue(args[0]);
        double r;
        switch (fn) {
        case F::abs: r = std::fabs(x); break;
        case F::acos: r = std::acos(x); break;
        case F::asin: r = std::asin(x); break;
        case F::atan: r = std::atan2(x, 1.0); break;
        case F::atan2: r = std::atan2(x, c->numberValue(args[1])); break;
        case F::ceil: r = std::ceil(x); break;
        case F::cos: r = std::cos(x); break;
        case F::exp: r = std::exp(x); break;
        case F::floor: r = std::floor(x); break;
        case F::log: r = std::log(x); break;
        case F::pow: r = power(x, c->numberValue(args[1])); break;
        case F::round: r = round(x); break;
        case F::sin: r = std::sin(x); break;
        case F::sqrt: r = std::sqrt(x); break;
        case F::tan: r = std::tan(x); break;
        default: badSignature(c);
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
    esDefineMethods(c, math, "Math", ESPlace::Static, kMathFunctions, c->mathClass);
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
