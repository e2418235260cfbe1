/*
 * Checks an XML syntax checker by its verdict, message and error place: on small texts with known
 * answers, on entities that expand enormously, and against two other parsers. For that comparison
 * the XML files of the source tree are read, damaged in random but repeatable ways and written to
 * a temporary folder. Each text is then judged by the checker, by Qt's DOM parser, which has to
 * agree in verdict and error place, and by xmllint, which may differ only as kKnownDifferences
 * allows.
 */
#include "ide/editors/text/xmlsyntaxchecker.h"

#include <gtest/gtest.h>

#include <climits>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <vector>

#include "testsupport/qtprint.h"

namespace {

struct Verdict {
    bool ok = false;
    QString message;
    // check() leaves line and column alone when the text is valid, so a good verdict keeps -1 in
    // both.
    int line = -1;
    int column = -1;
};

// Options 0 keep the checker's present setting, so the default does not switch namespace
// processing off.
Verdict checked(CodeSyntaxXMLChecker& checker, const QString& text, int options = 0)
{
    Verdict v;
    v.ok = checker.check(text, v.message, v.line, v.column, options);
    return v;
}

TEST(XmlSyntaxCheck, VerdictMessageAndPlace)
{
    struct Case {
        const char* text;
        bool ok;
        const char* message;
        int line, column;
    };
    // The place is where reading stopped, not where the fault begins: in the &nope; case, 3
    // characters of the tag and 6 of the reference make column 9.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<r a=\"1\"><!-- c --><?pi x?>t</r>\n", true, "Valid Syntax", -1, -1},
        {"<r>\n  <a>\n</r>", false, "Opening and ending tag mismatch.", 3, 4},
        {"<r>\n<a>", false, "Premature end of document.", 2, 3},
        {"", false, "Premature end of document.", 1, 0},
        {"<r/>\n<s/>", false, "Extra content at end of document.", 2, 4},
        {"<r>&nope;</r>", false, "Entity 'nope' not declared.", 1, 9},
        {"<r a=\"1\" a=\"2\"/>", false, "Attribute 'a' redefined.", 1, 16},
        {"<!DOCTYPE r>\n<!DOCTYPE s>\n<r/>", false, "Multiple DTD sections are not allowed", 2, 12},
        {"<r/>\n<!DOCTYPE r>", false, "Unexpected token", 2, 12},
        {"<r><!DOCTYPE r></r>", false, "Unexpected token", 1, 15},
        {"<!DOCTYPE r [<!ENTITY e 'x&amp;y'>]><r>&e;</r>", true, "Valid Syntax", -1, -1},
        // Without namespace processing a prefix needs no declaration.
        {"<a:r/>", true, "Valid Syntax", -1, -1},
    };
    // One checker serves all cases, so a valid text after a failing one also shows that the old
    // error message is cleared.
    CodeSyntaxXMLChecker checker;
    for (const Case& c : cases) {
        const Verdict v = checked(checker, QString::fromUtf8(c.text));
        EXPECT_EQ(v.ok, c.ok) << c.text;
        EXPECT_EQ(v.message, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(v.line, c.line) << c.text;
        EXPECT_EQ(v.column, c.column) << c.text;
        EXPECT_EQ(checker.errorMessage(), c.ok ? QString() : QString::fromUtf8(c.message)) << c.text;
        if (!c.ok) {
            EXPECT_EQ(checker.errorLine(), c.line) << c.text;
            EXPECT_EQ(checker.errorColumn(), c.column) << c.text;
        }
    }
}

TEST(XmlSyntaxCheck, NamespacesOnlyWhenTheLowFourOptionBitsAreSet)
{
    struct Case {
        int options;
        bool namespaces;
    };
    // All four low bits are needed: 0x1F and -1 have them, 0x7 and 0xE lack one each, and 0x10 has
    // none.
    const Case cases[] = {{0xF, true}, {0x1F, true}, {-1, true}, {0x7, false}, {0xE, false}, {0x10, false}};
    for (const Case& c : cases) {
        CodeSyntaxXMLChecker checker;
        const Verdict v = checked(checker, "<a:r/>", c.options);
        EXPECT_EQ(checker.options(), c.options);
        EXPECT_EQ(checker.namespaceProcessing(), c.namespaces) << c.options;
        // The prefix a is not declared, so the text fails exactly when namespaces are processed.
        EXPECT_EQ(v.ok, !c.namespaces) << c.options;
        if (c.namespaces) {
            EXPECT_EQ(v.message, "Namespace prefix 'a' not declared");
        }
    }
    // Options 0 keep what was set before.
    CodeSyntaxXMLChecker checker;
    // Set this way, 0xF outlasts checks that are given 0, whereas setOptions(0) further down does
    // clear it.
    checker.setOptions(0xF);
    EXPECT_FALSE(checked(checker, "<a:r/>", 0).ok);
    EXPECT_TRUE(checked(checker, "<r xmlns:a=\"u\"><a:s/></r>", 0).ok);
    checker.setOptions(0);
    EXPECT_FALSE(checker.namespaceProcessing());
    // The place of an error is left alone by a check that passes.
    int line = 77, column = 78;
    QString message;
    EXPECT_TRUE(checker.check("<r/>", message, line, column, 0));
    EXPECT_EQ(line, 77);
    EXPECT_EQ(column, 78);
}

TEST(XmlSyntaxCheck, EntitiesThatExpandWithoutBoundFailAtOnce)
{
    // Ten levels of ten references each: one entity of 10^10 characters.
    QString laughs = "<!DOCTYPE l [<!ENTITY a 'aaaaaaaaaa'>";
    QString previous = "a";
    // Each entity refers ten times to the one before, so the text stays short while its expansion
    // grows tenfold with every level.
    for (char level = 'b'; level <= 'k'; ++level) {
        laughs += QStringLiteral("<!ENTITY %1 '").arg(QChar(level));
        for (int i = 0; i < 10; ++i)
            laughs += "&" + previous + ";";
        laughs += "'>";
        previous = QChar(level);
    }
    laughs += "]><l>&k;</l>";
    // An entity within the bound, referenced often enough to make a gigabyte of text.
    QString many = "<!DOCTYPE l [<!ENTITY a '" + QString(4000, 'a') + "'>]><l>";
    // No single reference is large here; the limit has to add up over the whole document to stop
    // this one.
    for (int i = 0; i < 250000; ++i)
        many += "&a;";
    many += "</l>";
    // References in attribute values count too: 50000 elements with two of them each come to 400
    // million characters.
    QString inAttributes = "<!DOCTYPE l [<!ENTITY a '" + QString(4000, 'a') + "'>]><l>";
    for (int i = 0; i < 50000; ++i)
        inAttributes += "<x v=\"&a;&a;\"/>";
    inAttributes += "</l>";
    CodeSyntaxXMLChecker checker;
    for (const QString* text : {&laughs, &many, &inAttributes}) {
        QElapsedTimer timer;
        timer.start();
        const Verdict v = checked(checker, *text);
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.message, "Entity expands to more characters than the entity expansion limit.");
        EXPECT_EQ(v.line, 1);
        EXPECT_LT(timer.elapsed(), 10000);
    }
    // Text that is large on its own is no expansion.
    QString large = "<l>" + QString(17 << 20, 'x') + "</l>";
    EXPECT_TRUE(checked(checker, large).ok);
}

// ---- against xmllint and Qt's DOM parser

// The suite's XML files: projects, solutions, memory maps, layouts, help pages.
QStringList suiteXmlFiles()
{
    QStringList files;
    const QString root = QStringLiteral(KV_SOURCE_DIR);
    // Only folders are searched, so files lying directly in the root are not taken.
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders) {
        if (folder == "out" || folder.startsWith('.'))
            continue;
        QDirIterator it(root + "/" + folder, {"*.xml", "*.kvp", "*.kvs", "*.htm"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // The order found on disk is not fixed, and the random damage is drawn file by file, so
    // without sorting the same seed would give other cases.
    files.sort();
    return files;
}

QString readText(const QString& path)
{
    // A file that cannot be opened is reported as a failure and then yields an empty text.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Well-formed texts made wrong in the ways typing makes them wrong.
QStringList breakages(const QString& text, QRandomGenerator& random)
{
    // Gives at most 11 texts: two cut short, four with a character put in, up to three with one
    // taken out, one with a closing tag renamed and one doubled. Some may still be well-formed,
    // for example when a > lands in plain text, so a caller cannot take them all for bad.
    QStringList out;
    // An empty text has no position for at() to draw.
    if (text.isEmpty())
        return out;
    auto at = [&] { return qsizetype(random.bounded(int(text.size()))); };
    for (int i = 0; i < 2; ++i)
        out << text.left(at());
    for (const char16_t c : {u'<', u'&', u'>', u'"'}) {
        const qsizetype p = at();
        out << text.left(p) + QChar(c) + text.mid(p);
    }
    // One character of the markup gone.
    for (int i = 0; i < 3; ++i) {
        // Goes on from a random place to the next markup character; if none is left, nothing is
        // added.
        qsizetype p = at();
        while (p < text.size() && !QStringLiteral("<>/\"=").contains(text[p]))
            ++p;
        if (p < text.size())
            out << text.left(p) + text.mid(p + 1);
    }
    // A closing tag that no longer matches.
    const qsizetype close = text.indexOf("</", at());
    // The q goes in front of the tag's name, so r becomes qr. Nothing is added when no closing tag
    // follows the random place.
    if (close >= 0 && close + 2 < text.size())
        out << text.left(close + 2) + "q" + text.mid(close + 2);
    out << text + text;
    return out;
}

struct LintVerdict {
    bool ok = true;
    int line = -1;
};

// One xmllint run over every file: a file fails when it has a parser error, at that error's line.
std::map<QString, LintVerdict> xmllint(const QString& xmllintPath, const QStringList& files)
{
    QProcess p;
    // --noout keeps xmllint from printing the documents, and --nonet from fetching anything over
    // the network.
    p.start(xmllintPath, QStringList{"--noout", "--nonet"} + files);
    p.waitForFinished(120000);
    std::map<QString, LintVerdict> verdicts;
    // xmllint names only the files it finds fault with, so each file starts as ok. The caller
    // looks its paths up with at(), which needs an entry for every one.
    for (const QString& f : files)
        verdicts[f] = {};
    // Namespace errors carry another label and do not match, in step with a checker that runs
    // without namespace processing.
    static const QRegularExpression error(QStringLiteral("^(.+):(\\d+): parser error : "));
    const QStringList lines = QString::fromUtf8(p.readAllStandardError()).split('\n');
    for (const QString& l : lines) {
        const QRegularExpressionMatch m = error.match(l);
        if (!m.hasMatch())
            continue;
        LintVerdict& v = verdicts[m.captured(1)];
        // One fault often brings several messages; the first one's line is kept.
        if (v.ok)
            v = {false, m.captured(2).toInt()};
    }
    return verdicts;
}

// Where the two parsers are known to part: by Qt's message and what the text holds, whether the
// verdicts differ or only the line (by how much Qt's line is later), and why.
struct KnownDifference {
    const char* qtMessage;  // regular expressions
    const char* text;
    // True for a row that excuses opposite verdicts, false for one that excuses only a different
    // line.
    bool verdict;
    // Qt's line less xmllint's, looked at only when both call the text bad.
    int lineOffset;
    const char* why;
};

// A difference of lines that depends on the text, not a fixed offset.
constexpr int kAnyLine = INT_MIN;

// An empty text pattern matches every text, so those rows rest on the message alone. The last two
// rows use a negative lookahead: the section opens and its end mark follows nowhere. They search
// with [\s\S] because a dot stops at a line feed.
const KnownDifference kKnownDifferences[] = {
    {"^Extra content at end of document\\.$", "\\x{0}", true, 0,
     "xmllint takes a NUL character after the root element for the end of the file"},
    {"^Unexpected '", "", false, 1,
     "a character out of place at the end of a line: Qt has read the line feed and names the next line"},
    {"^Expected '>', but got ' '\\.$", "", false, 1,
     "a tag or declaration cut short at the end of a line: Qt has read the line feed and names the next line"},
    {"^Expected '#' or '\\[a-zA-Z\\]', but got ' '\\.$", "", false, 1,
     "an ampersand at the end of a line: Qt has read the line feed and names the next line"},
    {"^Premature end of document\\.$", "<!\\[CDATA\\[(?![\\s\\S]*\\]\\]>)", false, kAnyLine,
     "a CDATA section that never ends: Qt names the line it reached last, xmllint the end of the file"},
    {"^Premature end of document\\.$", "<!--(?![\\s\\S]*-->)", false, kAnyLine,
     "a comment that never ends: Qt names the line it reached last, xmllint the end of the file"},
};

const KnownDifference* knownDifference(const Verdict& qt, const QString& text, bool verdictDiffers, int lineOffset)
{
    for (const KnownDifference& k : kKnownDifferences) {
        if (verdictDiffers != k.verdict || (!verdictDiffers && k.lineOffset != kAnyLine && lineOffset != k.lineOffset))
            continue;
        if (QRegularExpression(QString::fromUtf8(k.qtMessage)).match(qt.message).hasMatch() &&
            QRegularExpression(QString::fromUtf8(k.text)).match(text).hasMatch())
            return &k;
    }
    return nullptr;
}

TEST(XmlSyntaxCheck, AgreesWithXmllintAndTheDomParserOnTheSuitesFiles)
{
    const QString lint = QStandardPaths::findExecutable("xmllint");
    ASSERT_FALSE(lint.isEmpty()) << "xmllint (libxml2-utils) is needed";
    const QStringList sources = suiteXmlFiles();
    ASSERT_FALSE(sources.isEmpty());

    QTemporaryDir dir;
    QStringList files;
    std::map<QString, QString> texts;
    QRandomGenerator random(143);
    int n = 0;
    for (const QString& source : sources) {
        const QString text = readText(source);
        QStringList cases{text};
        cases += breakages(text, random);
        for (const QString& t : cases) {
            const QString path = dir.filePath(QStringLiteral("case%1.xml").arg(n++, 4, 10, QChar('0')));
            // f closes at the end of each round, so the text is on disk before xmllint starts.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(t.toUtf8());
            files << path;
            texts[path] = t;
        }
    }
    const std::map<QString, LintVerdict> lintVerdicts = xmllint(lint, files);

    CodeSyntaxXMLChecker checker;
    int good = 0, bad = 0;
    for (const QString& path : files) {
        const QString& text = texts[path];
        // A new checker given options 0 has namespaces off, which matches the false passed to
        // setContent below.
        const Verdict v = checked(checker, text);
        (v.ok ? good : bad)++;

        // Qt's DOM parser: the same verdict, message and place.
        QDomDocument dom;
        QString domMessage;
        int domLine = -1, domColumn = -1;
        const bool domOk = bool(dom.setContent(text, false, &domMessage, &domLine, &domColumn));
        EXPECT_EQ(v.ok, domOk) << path.toStdString() << ": " << v.message.toStdString();
        if (!domOk) {
            EXPECT_EQ(v.message, domMessage) << path.toStdString();
            EXPECT_EQ(v.line, domLine) << path.toStdString();
            EXPECT_EQ(v.column, domColumn) << path.toStdString();
        }

        const LintVerdict& l = lintVerdicts.at(path);
        const bool verdictDiffers = v.ok != l.ok;
        // Lines can be compared only when both found an error, since a valid text has none.
        const bool lineDiffers = !v.ok && !l.ok && v.line != l.line;
        if ((verdictDiffers || lineDiffers) && !knownDifference(v, text, verdictDiffers, v.line - l.line))
            ADD_FAILURE() << path.toStdString() << ": Qt " << (v.ok ? "valid" : "invalid") << " at " << v.line << " ("
                          << v.message.toStdString() << "), xmllint " << (l.ok ? "valid" : "invalid") << " at "
                          << l.line;
    }
    // Both kinds are in the corpus.
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
}

}  // namespace
