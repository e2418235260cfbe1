#include "ide/options/validators.h"

#include <QLocale>

#include <limits>

#include "core/base/numbers.h"
#include "ide/options/options_limits.h"

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F');
}

int asciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return -1;
}

int validBase(int base) { return base >= kMinimumBase && base <= kMaximumBase ? base : 16; }

}  // namespace

// ---- HexValidator ----

HexValidator::HexValidator(QObject* parent, int maximumBytes) : QValidator(parent), maxBytes(maximumBytes) {}

QValidator::State HexValidator::checkDigits(const QString& upper, int maximumBytes)
{
    for (const QChar c : upper)
        if (!isHexDigit(c) && !c.isSpace())
            return Invalid;
    if (maximumBytes != -1) {
        const QByteArray bytes = upper.toLatin1();
        // One byte beyond the maximum is enough to refuse.
        if (hexToBytes(bytes.constData(), nullptr, int(bytes.size()), maximumBytes + 1) > maximumBytes)
            return Invalid;
    }
    return Acceptable;
}

QValidator::State HexValidator::validate(QString& input, int& pos) const
{
    input = input.toUpper();
    if (input.isEmpty() && pos == 0)
        return Intermediate;
    return checkDigits(input, maxBytes);
}

void HexValidator::fixup(QString& input) const
{
    // One pass over the text, in the effect of walking it in place: at every position whose index
    // modulo 3 is 2 a character that is not a space gets a space in front of it; at every other
    // position a space is removed, and the character that moves into its place is passed over.
    const QString in = input;
    const qsizetype n = in.size();
    QString out;
    out.reserve(n + n / 2 + 2);
    qsizetype j = 0;
    while (j < n) {
        const QChar c = in[j];
        if (out.size() % 3 == 2) {
            if (c != QLatin1Char(' '))
                out += QLatin1Char(' ');
            else
                out += in[j++];
        } else if (c == QLatin1Char(' ')) {
            ++j;
            if (j < n)
                out += in[j++];
        } else {
            out += in[j++];
        }
    }
    if (out.size() % 3 == 1)
        out.insert(out.size() - 1, QLatin1Char('0'));
    input = out;
}

AIDValidator::AIDValidator(QObject* parent) : HexValidator(parent, kMaxAidBytes) {}

// ---- PrefixedHexValidator ----

PrefixedHexValidator::PrefixedHexValidator(QObject* parent, int maximumBytes)
    : QValidator(parent), maxBytes(maximumBytes)
{
}

QValidator::State PrefixedHexValidator::validate(QString& input, int& pos) const
{
    input = input.toUpper();
    if (input.isEmpty() && pos == 0)
        return Intermediate;
    const qsizetype xs = input.count(QLatin1Char('X'));
    if (xs == 0)
        return HexValidator::checkDigits(input, maxBytes);
    if (xs > 1)
        return Invalid;
    if (input.size() < 2 || input[0] != QLatin1Char('0') || input[1] != QLatin1Char('X'))
        return Intermediate;
    const QString rest = input.mid(2);
    const State state = HexValidator::checkDigits(rest, maxBytes);
    input = QStringLiteral("0x") + rest;
    return state == Acceptable ? Acceptable : Invalid;
}

void PrefixedHexValidator::fixup(QString& input) const
{
    QString text = input.toUpper();
    if (text.contains(QLatin1Char('X'))) {
        text.remove(QLatin1Char('X'));
        if (text.startsWith(QLatin1Char('0')))
            text.insert(1, QLatin1Char('x'));
        else
            text.prepend(QStringLiteral("0x"));
    } else {
        text.prepend(QStringLiteral("0x"));
    }
    input = text;
}

// ---- FileNameValidator ----

FileNameValidator::FileNameValidator(QObject* parent, const char* name) : QValidator(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QValidator::State FileNameValidator::validate(QString& input, int&) const
{
    if (input.trimmed().isEmpty())
        return Intermediate;
    for (const QChar c : input)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char(' '))
            return Invalid;
    return Acceptable;
}

// ---- BaseValidator ----

BaseValidator::BaseValidator(QObject* parent, const char* name, int base)
    : QIntValidator(parent), numberBase(validBase(base))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setLocale(QLocale::c());
}

bool BaseValidator::parse(QStringView text, int base, qint64* value, bool* overflow)
{
    if (overflow)
        *overflow = false;
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].isSpace())
        ++b;
    while (e > b && text[e - 1].isSpace())
        --e;
    bool negative = false;
    if (b < e && (text[b] == QLatin1Char('-') || text[b] == QLatin1Char('+')))
        negative = text[b++] == QLatin1Char('-');
    const char prefix = base == 16 ? 'x' : base == 8 ? 'o' : base == 2 ? 'b' : 0;
    if (prefix && e - b >= 2 && text[b] == QLatin1Char('0') && text[b + 1].toLower() == QLatin1Char(prefix))
        b += 2;
    if (b == e)
        return false;
    // Accumulated as a negative number, whose range includes the most negative value.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 v = 0;
    bool saturated = false;
    for (qsizetype i = b; i < e; ++i) {
        const int d = asciiDigit(text[i]);
        if (d < 0 || d >= base)
            return false;
        if (!saturated && (v < (lowest + d) / base))
            saturated = true;
        if (!saturated)
            v = v * base - d;
    }
    if (!negative) {
        if (v == lowest)
            saturated = true;
        v = saturated ? std::numeric_limits<qint64>::max() : -v;
    } else if (saturated) {
        v = lowest;
    }
    if (overflow)
        *overflow = saturated;
    if (value)
        *value = v;
    return true;
}

QValidator::State BaseValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    qint64 value = 0;
    bool overflow = false;
    if (!parse(input, numberBase, &value, &overflow))
        return Invalid;
    if (overflow || value < bottom() || value > top())
        return Intermediate;
    return Acceptable;
}

// ---- SpinBox ----

SpinBox::SpinBox(int minValue, int maxValue, int step, QWidget* parent, const char* name, int base)
    : QSpinBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setRange(minValue, maxValue);
    setSingleStep(step);
    setBase(base);
}

void SpinBox::setBase(int base)
{
    numberBase = validBase(base);
    delete validator;
    validator = new BaseValidator(this, nullptr, numberBase);
    // Setting the prefix redraws the value, now in the new base.
    setPrefix(numberBase == 16 ? QStringLiteral("0x") : QString());
}

QString SpinBox::textFromValue(int value) const { return QString::number(value, numberBase); }

int SpinBox::valueFromText(const QString& text) const
{
    qint64 v = 0;
    if (!BaseValidator::parse(text, numberBase, &v))
        return value();
    return int(qBound(qint64(minimum()), v, qint64(maximum())));
}

int SpinBox::mapTextToValue(bool* ok) const
{
    qint64 v = 0;
    bool overflow = false;
    const bool read = BaseValidator::parse(cleanText(), numberBase, &v, &overflow) && !overflow &&
                      v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    if (ok)
        *ok = read;
    return read ? int(v) : 0;
}

QValidator::State SpinBox::validate(QString& input, int& pos) const
{
    QString number = input;
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;
    if (!validator)  // asked while the constructor sets the range, before the base is set
        return QValidator::Intermediate;
    validator->setRange(minimum(), maximum());
    return validator->validate(number, pos);
}

QValidator* sharedAIDValidator()
{
    static AIDValidator* v = new AIDValidator(nullptr);
    return v;
}

QValidator* sharedIntegerValidator()
{
    static QIntValidator* v = [] {
        auto* iv = new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), nullptr);
        iv->setLocale(QLocale::c());
        return iv;
    }();
    return v;
}

QValidator* sharedPrefixedHexValidator()
{
    static PrefixedHexValidator* v = new PrefixedHexValidator(nullptr, -1);
    return v;
}
