// The options as defined, compared with the catalogue transcribed in catalogue_expected.tsv.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/qt/escapedlist.h"
#include "core/settings/environment_settings.h"
#include "core/settings/option_table.h"
#include "qt_print.h"

namespace {

// One line of the expected catalogue after parsing. defaultPosition stays -1 when the default cell
// names no position, and minimum and maximum mean something only with hasRange set.
struct ExpectedRow {
    int no = 0;
    QString key;
    int type = -1;
    QString defaultText;
    int defaultPosition = -1;
    QStringList choices;
    bool hasRange = false;
    int minimum = 0, maximum = 0;
    QString special;
    QString category, name, description;
    bool listed = false;
};

// "a", "b, c", "d" -> the quoted texts.
QStringList quotedTexts(const QString& cell)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("\"([^\"]*)\""));
    // Matching the quotes instead of splitting at commas keeps a comma inside a text: "a", "b, c"
    // gives two texts, not three.
    for (auto it = re.globalMatch(cell); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Reads a cell that must hold exactly one quoted text, or the marker (empty). Any other count
// records a failure without stopping the test, and value(0) then gives the first text or an empty
// one.
QString plainText(const QString& cell)
{
    if (cell == QLatin1String("(empty)"))
        return QString();
    const QStringList q = quotedTexts(cell);
    EXPECT_EQ(q.size(), 1) << qPrintable(cell);
    return q.value(0);
}

// Texts that differ from the catalogue on Linux, by row: each one is a deliberate choice.
QString linuxDefault(int no, const QString& catalogueDefault)
{
    // The numbers are the catalogue's own, counted from 1, so they are one higher than the
    // OptionId values.
    switch (no) {
    case 22:  // the desktop's opener instead of a Windows program
        return QStringLiteral("xdg-open");
    case 95:  // under the user's home instead of the installation
        return QDir::homePath() + QStringLiteral("/Projects");
    case 138:  // the user's own data directory, not a shared one
        return sourceOffSiteHomeDefault();
    default: return catalogueDefault;
    }
}

// A second table, kept apart from the built-in one so that the test compares two sources. A
// changed built-in template has to be changed in the included list too.
struct CodeTemplate {
    const char* abbreviation;
    const char* description;
    const char* body;
};
const CodeTemplate kExpectedTemplates[] = {
#include "code_templates_expected.inc"
};

QStringList expectedTemplateTexts()
{
    QStringList out;
    for (const CodeTemplate& t : kExpectedTemplates)
        out << QString::fromUtf8(t.abbreviation) << QString::fromUtf8(t.description) << QString::fromUtf8(t.body);
    return out;
}

// Parses nine tab-separated columns: number, key, type, default, choices or range, category, name,
// listed, description. Problems are recorded with ADD_FAILURE, because the fatal assertions need a
// function returning void. A bad line is left out, so the row count checked by the caller falls
// short as well.
std::vector<ExpectedRow> readExpected()
{
    std::vector<ExpectedRow> rows;
    QFile f(QStringLiteral(KV_SOURCE_DIR "/core/settings/tests/catalogue_expected.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot open the expected catalogue";
        return rows;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    // "Yes" (position 1) gives the quoted text and 1. The quotes stay in the capture because
    // plainText expects them.
    static const QRegularExpression position(QStringLiteral("^(\"[^\"]*\") \\(position (\\d+)\\)$"));
    // 1-10; special-value text "None" gives 1, 10 and the quoted None; the part from the semicolon
    // on may be absent.
    static const QRegularExpression range(QStringLiteral("^(\\d+)-(\\d+)(; special-value text (\"[^\"]*\"))?$"));
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = line.split(QLatin1Char('\t'));
        // Empty cells count, since split keeps them; a row without choices still needs its tab.
        if (c.size() != 9) {
            ADD_FAILURE() << "bad expected row: " << qPrintable(line);
            continue;
        }
        ExpectedRow r;
        r.no = c[0].toInt();
        r.key = plainText(c[1]);
        r.type = c[2].toInt();
        // Tried before the plain form: plainText would accept "Yes" (position 1) too and lose the
        // position without a failure.
        if (const auto m = position.match(c[3]); m.hasMatch()) {
            r.defaultText = plainText(m.captured(1));
            r.defaultPosition = m.captured(2).toInt();
        } else if (c[3] == QLatin1String("<code templates>")) {
            // Joined with the same function as the built-in default, so both sides carry the same
            // escapes.
            r.defaultText = joinEscapedList(expectedTemplateTexts());
        } else if (c[3].startsWith(QLatin1String("<installation directory>"))) {
            // A placeholder that linuxDefault replaces for row 95.
            r.defaultText = QStringLiteral("<installation directory>/Projects");
        } else {
            r.defaultText = plainText(c[3]);
        }
        r.defaultText = linuxDefault(r.no, r.defaultText);
        // Choices and ranges share this column. A range starts with an unquoted digit, so the two
        // cannot be confused; an empty cell leaves the row with neither.
        if (const auto m = range.match(c[4]); m.hasMatch()) {
            r.hasRange = true;
            r.minimum = m.captured(1).toInt();
            r.maximum = m.captured(2).toInt();
            // Without this check a range lacking a special text would pass an empty cell to
            // plainText, which records a failure for it.
            if (m.hasCaptured(4))
                r.special = plainText(m.captured(4));
        } else if (!c[4].isEmpty()) {
            r.choices = quotedTexts(c[4]);
        }
        r.category = plainText(c[5]);
        r.name = plainText(c[6]);
        r.listed = c[7] == QLatin1String("yes");
        r.description = plainText(c[8]);
        rows.push_back(r);
    }
    return rows;
}

// Gives each test its own settings object over an INI file that does not exist yet, so reads fall
// through to the defaults and the user's store is not touched.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<EnvironmentSettings>(dir.filePath(QStringLiteral("settings.ini")));
        settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
    }
    // Declared before the settings so that it is destroyed after them: the directory is still
    // there while the store closes.
    QTemporaryDir dir;
    std::unique_ptr<EnvironmentSettings> settings;
};

TEST_F(Catalogue, EveryOptionMatchesItsRowInOrder)
{
    const std::vector<ExpectedRow> rows = readExpected();
    // Fatal, because the loop below indexes rows up to kOptionCount.
    ASSERT_EQ(rows.size(), size_t(kOptionCount));
    for (int i = 0; i < kOptionCount; ++i) {
        const ExpectedRow& r = rows[i];
        SCOPED_TRACE(qPrintable(QStringLiteral("row %1 %2").arg(r.no).arg(r.key)));
        // Ties the file's numbering from 1 to the ids from 0. It is fatal so that one missing or
        // moved row does not make every later row fail.
        ASSERT_EQ(r.no, i + 1);
        const PropertyClass* d = settings->option(static_cast<OptionId>(i))->definition();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->key(), r.key);
        EXPECT_EQ(int(d->type()), r.type);
        EXPECT_EQ(d->defaultValue(), r.defaultText);
        if (r.defaultPosition >= 0) {
            // value() gives an empty text for a position past the end, so a wrong position fails
            // the comparison instead of reading out of bounds.
            EXPECT_EQ(d->choices().value(r.defaultPosition), r.defaultText);
        }
        // A row of type 0 leaves its choices empty in the file, while its definition is expected
        // to answer "No" and "Yes".
        const QStringList choices = r.type == 0 && r.choices.isEmpty() ? QStringList{"No", "Yes"} : r.choices;
        EXPECT_EQ(d->choices(), choices);
        if (r.hasRange) {
            EXPECT_EQ(d->minimum(), r.minimum);
            EXPECT_EQ(d->maximum(), r.maximum);
        }
        EXPECT_EQ(d->specialValueText(), r.special);
        EXPECT_EQ(d->category(), r.category);
        EXPECT_EQ(d->name(), r.name);
        EXPECT_EQ(d->description(), r.description);
        // These two hold for every option and have no column in the file.
        EXPECT_FALSE(d->isReadOnly());
        EXPECT_TRUE(d->isPerConfiguration());
    }
}

// Compares membership and order at once: an unlisted option that slips in, or two listed ones that
// swap, makes the lists differ.
TEST_F(Catalogue, OptionListHoldsTheListedRowsInOrder)
{
    QStringList expected;
    for (const ExpectedRow& r : readExpected())
        if (r.listed)
            expected << r.key;
    QStringList listed;
    for (PropertyValue* v : *settings->options())
        listed << v->definition()->key();
    EXPECT_EQ(listed, expected);
}

// findOption can return one option per key, so a shared key would make the other unreachable by
// it. The set drops duplicates, which leaves it smaller than kOptionCount.
TEST_F(Catalogue, KeysAreUnique)
{
    QSet<QString> keys;
    for (int i = 0; i < kOptionCount; ++i)
        keys.insert(settings->option(static_cast<OptionId>(i))->definition()->key());
    EXPECT_EQ(keys.size(), kOptionCount);
}

TEST_F(Catalogue, CodeTemplatesSplitIntoTheBuiltInTriples)
{
    const QStringList texts = settings->textEditorCodeTemplates()->stringListValue();
    // 24 templates of three texts each.
    ASSERT_EQ(texts.size(), 72);
    EXPECT_EQ(texts, expectedTemplateTexts());
    for (const QString& t : texts)
        EXPECT_FALSE(t.isEmpty());
    // The split list alone would not show an error that joining and splitting make alike, so the
    // escaped text is checked as well.
    const QString stored = settings->textEditorCodeTemplates()->definition()->defaultValue();
    EXPECT_TRUE(stored.contains(QStringLiteral("/*! \\\\brief |")));  // "\" doubled
    EXPECT_TRUE(stored.contains(QStringLiteral("  \\;")));            // ";" escaped
    EXPECT_TRUE(stored.contains(QStringLiteral("\n")));               // line feeds kept as they are
}

// The index is the display mode's place in the table, so the order of the ids matters as much as
// their keys and defaults.
TEST_F(Catalogue, DatatipsAreAnArrayInModeTableOrder)
{
    const char* modes[] = {"ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal"};
    const bool on[] = {true, true, false, true, false, true};
    for (int i = 0; i < kDatatipCount; ++i) {
        EnvironmentPropertyValue* v = settings->extendedDatatip(i);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->definition()->key(),
                  QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/") + modes[i]);
        EXPECT_EQ(v->boolValue(), on[i]);
    }
    // One past the end gives null, not the option that follows in the catalogue.
    EXPECT_EQ(settings->extendedDatatip(kDatatipCount), nullptr);
}

TEST_F(Catalogue, DefaultsReadThroughTheTypedAccessors)
{
    EXPECT_EQ(settings->textEditorBackupFileDepth()->intValue(), 1);
    EXPECT_EQ(settings->errorDisplayMode()->intValue(), 1);
    EXPECT_EQ(settings->findInFilesFileType()->stringListValue(), QStringList{"*.*"});
    // The macro comes back unexpanded; valueText gives the text as stored.
    EXPECT_EQ(settings->buildToolChainRootDirectory()->valueText(), QStringLiteral("$(VarnelDir)"));
    EXPECT_TRUE(settings->textEditorHScrollBar()->boolValue());
    // The number is the position of the choice, and 0 is A4 in kStoredPageSizes.
    EXPECT_EQ(settings->printingPageSize()->intValue(), 0);
}

}  // namespace
