// The validators and the base spin box: the rules of each validator as tables, the linear fixup
// against the walk it stands for, and numbers read and written as python3 reads and writes them.
#include "ide/options/validators.h"

#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <chrono>

#include "ide/options/testsupport/hexfixup_walk.h"
#include "testsupport/guitest.h"

namespace {

struct Case {
    const char* input;
    QValidator::State state;
    const char* after;  // the text as validate leaves it
};

template <class V>
void expectCases(const V& validator, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.input);
        int pos = int(text.size());
        EXPECT_EQ(validator.validate(text, pos), c.state) << c.input;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.input;
    }
}

QString randomText(QRandomGenerator& rng, const char* alphabet, int maxLength)
{
    const int n = int(rng.bounded(maxLength + 1));
    const int size = int(qstrlen(alphabet));
    QString t;
    for (int i = 0; i < n; ++i)
        t += QLatin1Char(alphabet[rng.bounded(size)]);
    return t;
}

// One python3 run over all the lines: each output line answers one input line.
QStringList python(const QString& program, const QStringList& lines)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), program});
    if (!p.waitForStarted(10000))
        return {};
    p.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

TEST(HexValidator, BytesDigitsAndWhiteSpace)
{
    HexValidator any(nullptr, -1);
    expectCases(any, {{"ab 12", QValidator::Acceptable, "AB 12"},
                      {"0x12", QValidator::Invalid, "0X12"},
                      {"", QValidator::Intermediate, ""},
                      {"a\tb", QValidator::Acceptable, "A\tB"},
                      {"12g", QValidator::Invalid, "12G"}});
    AIDValidator aid(nullptr);
    const QString sixteen = QStringLiteral("00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff");
    QString seventeen = sixteen + QStringLiteral(" 10");
    QString thirtyThree = QString(33, QLatin1Char('1'));
    QString text = sixteen;
    int pos = 0;
    EXPECT_EQ(aid.validate(text, pos), QValidator::Acceptable);
    EXPECT_EQ(aid.validate(seventeen, pos), QValidator::Invalid);
    // An odd last digit is a byte of its own: 33 digits are 17 bytes.
    EXPECT_EQ(aid.validate(thirtyThree, pos), QValidator::Invalid);
    QString thirtyTwo = QString(32, QLatin1Char('1'));
    EXPECT_EQ(aid.validate(thirtyTwo, pos), QValidator::Acceptable);
}

TEST(HexValidator, FixupRegroupsIntoPairs)
{
    HexValidator v(nullptr, -1);
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"1234", "12 34"}, {"123", "12 03"}, {"AB CD", "AB CD"}, {"", ""}, {"1", "01"},
                 {"A  B", "A  0B"}, {" 12", "12"}, {"1 2 3", "12 03"}, {"12  ", "12 "}};
    for (const auto& c : cases) {
        QString t = QString::fromLatin1(c.in);
        v.fixup(t);
        EXPECT_EQ(t, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(t, walkFixup(QString::fromLatin1(c.in))) << c.in;
    }
    QRandomGenerator rng(7);
    for (int i = 0; i < 3000; ++i) {
        const QString in = randomText(rng, "01 2  AB", 14);
        QString t = in;
        v.fixup(t);
        ASSERT_EQ(t, walkFixup(in)) << qPrintable(in);
    }
}

TEST(HexValidator, FixupIsLinear)
{
    HexValidator v(nullptr, -1);
    QString big;
    for (int i = 0; i < 32767; ++i)
        big += QLatin1Char(i % 7 == 0 ? ' ' : 'A');
    QString t = big;
    const auto start = std::chrono::steady_clock::now();
    v.fixup(t);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(t, walkFixup(big));
    // Generous for a sanitizer build; the benchmark holds the real figure.
    EXPECT_LT(ms, 200.0);
}

TEST(PrefixedHexValidator, PrefixRule)
{
    PrefixedHexValidator v(nullptr, -1);
    expectCases(v, {{"1f", QValidator::Acceptable, "1F"},
                    {"0x1f", QValidator::Acceptable, "0x1F"},
                    {"0x", QValidator::Acceptable, "0x"},
                    {"0x1g", QValidator::Invalid, "0x1G"},
                    {"x", QValidator::Intermediate, "X"},
                    {"1x2", QValidator::Intermediate, "1X2"},
                    {"0xx", QValidator::Invalid, "0XX"},
                    {"", QValidator::Intermediate, ""}});
    PrefixedHexValidator twoBytes(nullptr, 2);
    expectCases(twoBytes, {{"0x1234", QValidator::Acceptable, "0x1234"}, {"0x12345", QValidator::Invalid, "0x12345"}});
    const struct {
        const char* in;
        const char* out;
    } fixes[] = {{"X12", "0x12"}, {"012", "0x012"}, {"", "0x"}, {"0X1", "0x1"}, {"1x2", "0x12"}, {"ab", "0xAB"}};
    for (const auto& f : fixes) {
        QString t = QString::fromLatin1(f.in);
        v.fixup(t);
        EXPECT_EQ(t, QString::fromLatin1(f.out)) << f.in;
    }
}

TEST(FileNameValidator, Names)
{
    FileNameValidator v(nullptr);
    expectCases(v, {{"my file_2", QValidator::Acceptable, "my file_2"},
                    {"main.c", QValidator::Invalid, "main.c"},
                    {"   ", QValidator::Intermediate, "   "},
                    {"a/b", QValidator::Invalid, "a/b"},
                    {"a-b", QValidator::Invalid, "a-b"},
                    {"Größe", QValidator::Acceptable, "Größe"}});
}

TEST(BaseValidator, RangeAndBase)
{
    BaseValidator v(nullptr, nullptr, 16);
    v.setRange(0, 255);
    expectCases(v, {{"FF", QValidator::Acceptable, "FF"},
                    {"100", QValidator::Intermediate, "100"},
                    {"G", QValidator::Invalid, "G"},
                    {"", QValidator::Intermediate, ""},
                    {"-1", QValidator::Intermediate, "-1"},
                    {"0xff", QValidator::Acceptable, "0xff"},
                    {"99999999999999999999", QValidator::Intermediate, "99999999999999999999"}});
    EXPECT_EQ(BaseValidator(nullptr, nullptr, 1).base(), 16);
    EXPECT_EQ(BaseValidator(nullptr, nullptr, 37).base(), 16);
    EXPECT_EQ(BaseValidator(nullptr, nullptr, 2).base(), 2);
    EXPECT_EQ(BaseValidator(nullptr, nullptr, 36).base(), 36);
}

// Random texts read by BaseValidator::parse and by python3's int(text, base) agree, and so do the
// validator's states over a range.
TEST(BaseValidator, AgreesWithPython)
{
    QRandomGenerator rng(11);
    const int bases[] = {2, 8, 10, 16, 36};
    QStringList lines;
    QList<QPair<int, QString>> inputs;
    for (int i = 0; i < 4000; ++i) {
        const int base = bases[i % 5];
        QString text = randomText(rng, "0123456789abfxoBXO+- ", 8);
        if (i % 50 == 0)
            text = QStringLiteral("9223372036854775807") + QString::number(i % 10);
        inputs.append({base, text});
        lines << QString::number(base) + QLatin1Char('\t') + text;
    }
    const QStringList answers = python(QStringLiteral("import sys\n"
                                                      "for line in sys.stdin:\n"
                                                      "    b, t = line.rstrip('\\n').split('\\t', 1)\n"
                                                      "    try:\n"
                                                      "        print(int(t, int(b)))\n"
                                                      "    except ValueError:\n"
                                                      "        print('x')\n"),
                                       lines);
    ASSERT_EQ(answers.size(), inputs.size()) << "python3 did not answer";
    for (int i = 0; i < inputs.size(); ++i) {
        const auto& [base, text] = inputs[i];
        qint64 value = 0;
        bool overflow = false;
        const bool ok = BaseValidator::parse(text, base, &value, &overflow);
        const QString& py = answers[i];
        ASSERT_EQ(ok, py != QLatin1String("x")) << "int('" << qPrintable(text) << "', " << base << ")";
        if (!ok)
            continue;
        bool fits = false;
        const qint64 expected = py.toLongLong(&fits);
        EXPECT_EQ(overflow, !fits) << qPrintable(text);
        if (fits) {
            EXPECT_EQ(value, expected) << qPrintable(text);
        }
        BaseValidator v(nullptr, nullptr, base);
        v.setRange(-100, 100);
        QString t = text;
        int pos = 0;
        const QValidator::State want =
            text.isEmpty() ? QValidator::Intermediate
                           : (fits && expected >= -100 && expected <= 100 ? QValidator::Acceptable
                                                                          : QValidator::Intermediate);
        EXPECT_EQ(v.validate(t, pos), want) << qPrintable(text);
    }
}

TEST(SpinBox, ShowsAndReadsItsBase)
{
    SpinBox box(-1000, 1000, 1, nullptr, "s", 16);
    box.setValue(255);
    EXPECT_EQ(box.text(), QStringLiteral("0xff"));
    bool ok = false;
    EXPECT_EQ(box.mapTextToValue(&ok), 255);
    EXPECT_TRUE(ok);
    box.setBase(10);
    EXPECT_EQ(box.text(), QStringLiteral("255"));
    EXPECT_TRUE(box.prefix().isEmpty());
    box.setBase(99);
    EXPECT_EQ(box.base(), 16);
    box.setValue(-26);
    EXPECT_EQ(box.text(), QStringLiteral("0x-1a"));
    // Typed into the editor: a digit outside the base is refused, one inside taken.
    box.setBase(8);
    auto* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("198"));
    EXPECT_EQ(box.text(), QStringLiteral("1"));
    QTest::keyClicks(edit, QStringLiteral("7"));
    box.interpretText();
    EXPECT_EQ(box.value(), 15);
}

TEST(SpinBox, TextsAgreeWithPythonFormat)
{
    QRandomGenerator rng(5);
    const int bases[] = {2, 8, 10, 16, 7, 36};
    QStringList lines;
    QList<QPair<int, int>> inputs;
    for (int i = 0; i < 600; ++i) {
        const int base = bases[i % 6];
        const int value = int(rng.bounded(200001)) - 100000;
        inputs.append({base, value});
        lines << QStringLiteral("%1 %2").arg(base).arg(value);
    }
    const QStringList answers = python(QStringLiteral("import sys\n"
                                                      "D = '0123456789abcdefghijklmnopqrstuvwxyz'\n"
                                                      "def text(v, b):\n"
                                                      "    if b in (2, 8, 10, 16):\n"
                                                      "        return format(v, {2: 'b', 8: 'o', 10: 'd', 16: 'x'}[b])\n"
                                                      "    s, n = '', abs(v)\n"
                                                      "    while True:\n"
                                                      "        s = D[n % b] + s\n"
                                                      "        n //= b\n"
                                                      "        if n == 0: break\n"
                                                      "    return ('-' if v < 0 else '') + s\n"
                                                      "for line in sys.stdin:\n"
                                                      "    b, v = map(int, line.split())\n"
                                                      "    print(text(v, b))\n"),
                                       lines);
    ASSERT_EQ(answers.size(), inputs.size()) << "python3 did not answer";
    SpinBox box(-100000, 100000, 1, nullptr, nullptr, 10);
    for (int i = 0; i < inputs.size(); ++i) {
        box.setBase(inputs[i].first);
        EXPECT_EQ(box.mapValueToText(inputs[i].second), answers[i]);
        box.setValue(inputs[i].second);
        bool ok = false;
        EXPECT_EQ(box.mapTextToValue(&ok), inputs[i].second);
        EXPECT_TRUE(ok);
    }
}

TEST(SharedValidators, OneEachForTheWholeRun)
{
    EXPECT_EQ(sharedAIDValidator(), sharedAIDValidator());
    EXPECT_NE(dynamic_cast<AIDValidator*>(sharedAIDValidator()), nullptr);
    EXPECT_NE(dynamic_cast<PrefixedHexValidator*>(sharedPrefixedHexValidator()), nullptr);
    auto* ints = qobject_cast<QIntValidator*>(sharedIntegerValidator());
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->bottom(), std::numeric_limits<int>::min());
    EXPECT_EQ(ints->top(), std::numeric_limits<int>::max());
    QLineEdit edit;
    edit.setValidator(sharedPrefixedHexValidator());
    QTest::keyClicks(&edit, QStringLiteral("0x1fg"));
    EXPECT_EQ(edit.text(), QStringLiteral("0x1F"));
}

}  // namespace
