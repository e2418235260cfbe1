// The Date built-in. A time value counts milliseconds from the start of Julian day 0 in local time;
// there is no time-zone conversion, so every UTC method is its local twin.
#include "script/esruntime.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr double kMsPerDay = 86400000.0;

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Julian day number of a proleptic Gregorian date (month 1..12).
int64_t dayNumber(int64_t y, int64_t m, int64_t d)
{
    const int64_t a = floorDiv(14 - m, 12);
    const int64_t yy = y + 4800 - a;
    const int64_t mm = m + 12 * a - 3;
    return d + floorDiv(153 * mm + 2, 5) + 365 * yy + floorDiv(yy, 4) - floorDiv(yy, 100) + floorDiv(yy, 400) - 32045;
}

struct Fields {
    int64_t year, month, day;  // month 1..12
    int64_t hours, minutes, seconds, ms;
    int64_t weekday;
};

Fields fieldsOf(double t)
{
    Fields f;
    const double D = std::floor(t / kMsPerDay);
    double T = std::fmod(t, kMsPerDay);
    if (T < 0)
        T += kMsPerDay;
    const auto J = static_cast<int64_t>(D);
    int64_t l = J + 68569;
    const int64_t n = floorDiv(4 * l, 146097);
    l = l - floorDiv(146097 * n + 3, 4);
    const int64_t i = floorDiv(4000 * (l + 1), 1461001);
    l = l - floorDiv(1461 * i, 4) + 31;
    const int64_t j = floorDiv(80 * l, 2447);
    f.day = l - floorDiv(2447 * j, 80);
    l = floorDiv(j, 11);
    f.month = j + 2 - 12 * l;
    f.year = 100 * (n - 49) + i + l;
    f.hours = static_cast<int64_t>(std::floor(T / 3600000)) % 24;
    f.minutes = static_cast<int64_t>(std::floor(T / 60000)) % 60;
    f.seconds = static_cast<int64_t>(std::floor(T / 1000)) % 60;
    f.ms = static_cast<int64_t>(std::fmod(T, 1000));
    f.weekday = ((J + 1) % 7 + 7) % 7;
    return f;
}

double timeClip(double t) { return std::isfinite(t) && std::fabs(t) > 8.64e15 ? std::nan("") : t; }

double makeTime(double h, double m, double s, double ms)
{
    return std::floor(h) * 3600000 + std::floor(m) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

// Setters: months and days outside their range give NaN (no carry).
double makeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return std::nan("");
    const auto y = static_cast<int64_t>(std::trunc(year));
    const auto m = static_cast<int64_t>(std::trunc(month));
    const auto d = static_cast<int64_t>(std::trunc(date));
    if (m < 0 || m > 11 || std::fabs(year) > 300000)
        return std::nan("");
    if (!QDate::isValid(static_cast<int>(y), static_cast<int>(m + 1), static_cast<int>(d)))
        return std::nan("");
    return static_cast<double>(dayNumber(y, m + 1, d));
}

// The constructor's fields carry over as in ECMAScript (month 12 is January of the next year).
double constructedTime(double y, double m, double d, double h, double min, double s, double ms)
{
    for (double v : {y, m, d, h, min, s, ms})
        if (!std::isfinite(v))
            return std::nan("");
    double year = std::trunc(y);
    if (year >= 0 && year <= 99)
        year += 1900;
    const double month = std::trunc(m);
    if (std::fabs(year) > 300000 || std::fabs(month) > 3600000 || std::fabs(d) > 1e9)
        return std::nan("");
    const double ym = year + std::floor(month / 12);
    const double mn = month - std::floor(month / 12) * 12;
    const double day =
        static_cast<double>(dayNumber(static_cast<int64_t>(ym), static_cast<int64_t>(mn) + 1, 1)) + std::trunc(d) - 1;
    return timeClip(day * kMsPerDay + makeTime(h, min, s, ms));
}

double nowTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return static_cast<double>(d.toJulianDay()) * kMsPerDay + t.msecsSinceStartOfDay();
}

QString dateText(double t, int part)
{
    if (!std::isfinite(t))
        return QStringLiteral("Invalid Date");
    const Fields f = fieldsOf(t);
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(std::floor(t / kMsPerDay)));
    const QTime time(static_cast<int>(f.hours), static_cast<int>(f.minutes), static_cast<int>(f.seconds),
                     static_cast<int>(f.ms));
    if (part == 1)
        return date.toString(Qt::TextDate);
    if (part == 2)
        return time.toString(Qt::TextDate);
    return QDateTime(date, time).toString(Qt::TextDate);
}

#define DATE_METHODS(M)                                                                                        \
    M(Date, 1, Constructor)                                                                                    \
    M(toString, 0, Prototype)                                                                                  \
    M(toDateString, 0, Prototype)                                                                              \
    M(toTimeString, 0, Prototype)                                                                              \
    M(toLocaleString, 0, Prototype)                                                                            \
    M(toLocaleDateString, 0, Prototype)                                                                        \
    M(toLocaleTimeString, 0, Prototype)                                                                        \
    M(valueOf, 0, Prototype)                                                                                   \
    M(getTime, 0, Prototype)                                                                                   \
    M(getFullYear, 0, Prototype)                                                                               \
    M(getUTCFullYear, 0, Prototype)                                                                            \
    M(getMonth, 0, Prototype)                                                                                  \
    M(getUTCMonth, 0, Prototype)                                                                               \
    M(getDate, 0, Prototype)                                                                                   \
    M(getUTCDate, 0, Prototype)                                                                                \
    M(getDay, 0, Prototype)                                                                                    \
    M(getUTCDay, 0, Prototype)                                                                                 \
    M(getHours, 0, Prototype)                                                                                  \
    M(getUTCHours, 0, Prototype)                                                                               \
    M(getMinutes, 0, Prototype)                                                                                \
    M(getUTCMinutes, 0, Prototype)                                                                             \
    M(getSeconds, 0, Prototype)                                                                                \
    M(getUTCSeconds, 0, Prototype)                                                                             \
    M(getMilliseconds, 0, Prototype)                                                                           \
    M(getUTCMilliseconds, 0, Prototype)                                                                        \
    M(getTimezoneOffset, 0, Prototype)                                                                         \
    M(setTime, 1, Prototype)                                                                                   \
    M(setMilliseconds, 1, Prototype)                                                                           \
    M(setUTCMilliseconds, 1, Prototype)                                                                        \
    M(setSeconds, 2, Prototype)                                                                                \
    M(setUTCSeconds, 2, Prototype)                                                                             \
    M(setMinutes, 2, Prototype)                                                                                \
    M(setUTCMinutes, 3, Prototype)                                                                             \
    M(setHours, 4, Prototype)                                                                                  \
    M(setUTCHours, 4, Prototype)                                                                               \
    M(setDate, 1, Prototype)                                                                                   \
    M(setUTCDate, 1, Prototype)                                                                                \
    M(setMonth, 2, Prototype)                                                                                  \
    M(setUTCMonth, 2, Prototype)                                                                               \
    M(setFullYear, 3, Prototype)                                                                               \
    M(setUTCFullYear, 3, Prototype)                                                                            \
    M(toUTCString, 0, Prototype)
enum class DateMethod { DATE_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kDateMethods[] = {DATE_METHODS(ES_METHOD_ROW)};

class ESNativeDate : public ESClass {
public:
    ESNativeDate() : ESClass("Date") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int, ESValue* args) override
    {
        using M = DateMethod;
        const auto m = static_cast<M>(f->methodNumber);
        if (m == M::setTime) {  // this is not checked
            const double t = timeClip(c->numberValue(args[0]));
            if (self)
                self->value = ESValue::makeNumber(t);
            args[0] = ESValue::makeNumber(t);
            return;
        }
        if (m == M::getTimezoneOffset) {
            args[0] = ESValue::makeNumber(0);
            return;
        }
        if (f->methodNumber <= int(M::Date) || f->methodNumber > int(M::toUTCString))
            badSignature(c);
        if (!c->isDateObject(self))
            c->throwError(ESErrorKind::TypeError, QStringLiteral("Date object required"));
        const double t = self->value.isNumber() ? self->value.number : 0;
        const bool valid = std::isfinite(t);
        const Fields fl = valid ? fieldsOf(t) : Fields{};
        auto number = [&](double v) { args[0] = ESValue::makeNumber(valid ? v : std::nan("")); };
        switch (m) {
        case M::toString:
        case M::toLocaleString:
        case M::toUTCString: args[0] = c->newString(dateText(t, 0)); return;
        case M::toDateString:
        case M::toLocaleDateString: args[0] = c->newString(dateText(t, 1)); return;
        case M::toTimeString:
        case M::toLocaleTimeString: args[0] = c->newString(dateText(t, 2)); return;
        case M::valueOf: args[0] = self->value.isNumber() ? self->value : ESValue::makeNumber(0); return;
        case M::getTime:
            number(std::floor(t / kMsPerDay) * kMsPerDay +
                   makeTime(static_cast<double>(fl.hours), static_cast<double>(fl.minutes),
                            static_cast<double>(fl.seconds), static_cast<double>(fl.ms)));
            return;
        case M::getFullYear:
        case M::getUTCFullYear: number(static_cast<double>(fl.year)); return;
        case M::getMonth:
        case M::getUTCMonth: number(static_cast<double>(fl.month - 1)); return;
        case M::getDate:
        case M::getUTCDate: number(static_cast<double>(fl.day)); return;
        case M::getDay:
        case M::getUTCDay: number(static_cast<double>(fl.weekday)); return;
        case M::getHours:
        case M::getUTCHours: number(static_cast<double>(fl.hours)); return;
        case M::getMinutes:
        case M::getUTCMinutes: number(static_cast<double>(fl.minutes)); return;
        case M::getSeconds:
        case M::getUTCSeconds: number(static_cast<double>(fl.seconds)); return;
        case M::getMilliseconds:
        case M::getUTCMilliseconds: number(static_cast<double>(fl.ms)); return;
        default: break;
        }
        // Setters: an undefined optional argument keeps the current field.
        auto arg = [&](int i, double current) { return args[i].isUndefined() ? current : c->numberValue(args[i]); };
        const double D = std::floor(t / kMsPerDay);
        double T = std::fmod(t, kMsPerDay);
        const auto h = static_cast<double>(fl.hours), mi = static_cast<double>(fl.minutes),
                   se = static_cast<double>(fl.seconds), ms = static_cast<double>(fl.ms);
        double r;
        switch (m) {
        case M::setMilliseconds:
        case M::setUTCMilliseconds: r = makeTime(h, mi, se, c->numberValue(args[0])) + D * kMsPerDay; break;
        case M::setSeconds:
        case M::setUTCSeconds: r = makeTime(h, mi, c->numberValue(args[0]), arg(1, ms)) + D * kMsPerDay; break;
        case M::setMinutes:
        case M::setUTCMinutes: r = makeTime(h, c->numberValue(args[0]), arg(1, se), arg(2, ms)) + D * kMsPerDay; break;
        case M::setHours:
        case M::setUTCHours: r = makeTime(c->numberValue(args[0]), arg(1, mi), arg(2, se), arg(3, ms)) + D * kMsPerDay; break;
        case M::setDate:
        case M::setUTCDate:
            r = makeDay(static_cast<double>(fl.year), static_cast<double>(fl.month - 1), c->numberValue(args[0])) *
                    kMsPerDay +
                T;
            break;
        case M::setMonth:
        case M::setUTCMonth:
            r = makeDay(static_cast<double>(fl.year), c->numberValue(args[0]), arg(1, static_cast<double>(fl.day))) *
                    kMsPerDay +
                T;
            break;
        case M::setFullYear:
        case M::setUTCFullYear:
            r = makeDay(c->numberValue(args[0]), arg(1, static_cast<double>(fl.month - 1)),
                        arg(2, static_cast<double>(fl.day))) *
                    kMsPerDay +
                T;
            break;
        default: badSignature(c);
        }
        if (!valid)
            r = std::nan("");
        r = timeClip(r);
        self->value = ESValue::makeNumber(r);
        args[0] = ESValue::makeNumber(r);
    }

    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<DateMethod>(f->methodNumber) != DateMethod::Date)
            c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
        double t;
        if (n == 0) {
            t = nowTime();
        } else if (n == 1) {
            ESValue v = args[0];
            c->toPrimitive(v, NoHint);
            if (v.isString()) {
                QDateTime d = QDateTime::fromString(v.text(), Qt::TextDate);
                if (!d.isValid())
                    d = QDateTime::fromString(v.text(), Qt::ISODateWithMs);
                t = d.isValid()
                        ? static_cast<double>(d.date().toJulianDay()) * kMsPerDay + d.time().msecsSinceStartOfDay()
                        : std::nan("");
            } else {
                t = timeClip(c->numberValue(v));
            }
        } else {
            double v[7] = {0, 0, 1, 0, 0, 0, 0};
            for (int i = 0; i < n && i < 7; ++i)
                v[i] = c->numberValue(args[i]);
            t = constructedTime(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        }
        return c->newObjectWithValue(c->datePrototype, c->dateClass, ESValue::makeNumber(t));
    }
};

}  // namespace

ESClass* makeDateClass() { return new ESNativeDate; }

void installDate(ESContext* c)
{
    esDefineConstructor(c, kDateMethods, int(DateMethod::Date), c->datePrototype, c->dateClass);
    c->datePrototype->value = ESValue::makeNumber(std::nan(""));
    c->putProperty(c->datePrototype, 0, esNames().length, ESValue::makeNumber(7));
    esDefineMethods(c, c->datePrototype, "Date", ESPlace::Prototype, kDateMethods, c->dateClass);
}
