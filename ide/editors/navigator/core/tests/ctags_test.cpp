// The declaration parser against universal-ctags: a project of C and C++ files (hand-written ones in
// tests/ctags and generated ones) parsed as the navigator parses a project, headers first, and
// listed by ctags. Functions, prototypes, variables, members, classes, structures and namespaces
// agree on file, line, kind, scope and signature, but for the documented gaps below.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "testsupport/childprocess.h"
#include "testsupport/qtprint.h"
#include "testsupport/testdir.h"

namespace {

// ---- the generated part of the project

QString cHeader(int i)
{
    // %1 and %2 stay unfilled until the return, so the optional parts can use them too. Module 0
    // gets all of these parts, module 7 none.
    QString t = QStringLiteral(
        "#ifndef M%1_H\n#define M%1_H\n/* Module %1. */\n#define M%1_SIZE %2\n\n"
        "typedef struct {\n    unsigned int count_%1;\n    unsigned char flags_%1[M%1_SIZE];\n} m%1_state_t;\n\n"
        "struct m%1_pair { int left, right; };\n\n"
        "int m%1_get(int index);\nvoid m%1_set(int index, int value);\n");
    if (i % 3 == 0)
        t += QStringLiteral("const char *m%1_name(void);\n");
    if (i % 4 == 0)
        t += QStringLiteral("unsigned long m%1_sum(const int *values, unsigned int count);\n");
    if (i % 5 == 0)
        t += QStringLiteral("enum m%1_mode { M%1_OFF, M%1_ON };\nextern int m%1_shared;\n");
    // The first arg() fills every %1, the second then finds %2 as the lowest marker: module 3 gets
    // M3_SIZE 7.
    return (t + QStringLiteral("#endif\n")).arg(i).arg(i + 4);
}

QString cSource(int i)
{
    // The tests on i for the name and sum functions repeat those in cHeader(), so that a prototype
    // there has its definition here.
    QString t = QStringLiteral("#include \"m%1.h\"\n\nm%1_state_t m%1_state;\nstatic int m%1_table[8], m%1_used;\n");
    if (i % 2)
        t += QStringLiteral("volatile unsigned char *m%1_port = 0;\n");
    t += QStringLiteral(
        "\n/* Reads one entry. */\nint m%1_get(int index) { return m%1_table[index & 7]; }\n\n"
        "void m%1_set(int index, int value) {\n    m%1_table[index & 7] = value;\n    ++m%1_used;\n}\n");
    if (i % 3 == 0)
        t += QStringLiteral("const char *m%1_name(void) { return \"m%1\"; }\n");
    if (i % 4 == 0)
        t += QStringLiteral(
            "unsigned long m%1_sum(const int *values, unsigned int count) {\n"
            "    unsigned long s = 0;\n    while (count--)\n        s += *values++;\n    return s;\n}\n");
    // The same static helper in every module: each file keeps its own.
    t += QStringLiteral("static int helper(void) { return m%1_used; }\n");
    return t.arg(i);
}

QString cppHeader(int k)
{
    return QStringLiteral(
               "#pragma once\nnamespace units%1 {\n\nclass Base%1 {\npublic:\n    Base%1();\n"
               "    virtual int value() const;\n\nprotected:\n    int stored;\n};\n\n"
               "class Unit%1 : public Base%1 {\npublic:\n    explicit Unit%1(int start);\n    int value() const;\n"
               "    void add(int amount, bool twice);\n    static Unit%1 *create(int start);\n\nprivate:\n"
               "    int extra;\n    struct Cell { int x; };\n};\n\n}\n")
        .arg(k);
}

// The Base methods are defined inside the namespace, opened a second time, and the Unit methods
// outside it by full path, so both ways of finding a class are tried.
QString cppSource(int k)
{
    return QStringLiteral(
               "#include \"unit%1.h\"\n\nnamespace units%1 {\nBase%1::Base%1() : stored(0) { }\n"
               "int Base%1::value() const { return stored; }\n}\n\n"
               "units%1::Unit%1::Unit%1(int start) : extra(start) { }\n"
               "int units%1::Unit%1::value() const { return stored + extra; }\n"
               "void units%1::Unit%1::add(int amount, bool twice) { extra += twice ? 2 * amount : amount; }\n"
               "units%1::Unit%1 *units%1::Unit%1::create(int start) { return new Unit%1(start); }\n")
        .arg(k);
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    // A failed assertion leaves this function only; the calling test runs on, already marked as
    // failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toLatin1());
}

// ---- facts: "<file>:<line> <kind> <scope.name><signature>"

QString signatureOf(QString text)
{
    // Brings both sides to one spelling: "(int index, char * p) const" becomes
    // "(intindex,char*p)". A trailing const is cut off, so constness is not compared.
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    text.replace(QStringLiteral("(void)"), QStringLiteral("()"));
    if (text.endsWith(QLatin1String(")const")))
        text.chop(5);
    return text;
}

// The line is one-based. For example, m1_get in m1.c gives "m1.c:8 function m1_get(intindex)"; an
// empty scope adds no dot.
QString fact(const QString& file, int line, const QString& kind, const QString& scope, const QString& name,
             const QString& signature = QString())
{
    // The arg() with several strings fills all markers in one pass, so a "%1" passed in as the
    // file name survives. ourFacts() depends on this.
    return QStringLiteral("%1:%2 %3 %4%5%6")
        .arg(file, QString::number(line), kind, scope.isEmpty() ? QString() : scope + u'.', name, signature);
}

// A documented difference: the parser passes over, or reads otherwise, what a line of this kind
// declares. Facts of both sides on a matching line are left out of the comparison.
struct Gap {
    const char* what;
    QRegularExpression line;
};

// Each pattern is tried on the single source line that a fact names. "static struct uart_buffer
// rx;" is a gap, while "struct uart_buffer {" is not. The prototype of registers_reset() is left
// out as well, since its first argument fits the same pattern.
const std::vector<Gap>& gaps()
{
    static const std::vector<Gap> table = {
        {"extern declarations: the word after \"extern\" is passed over", QRegularExpression(QStringLiteral("\\bextern\\b"))},
        {"enumerations are passed over", QRegularExpression(QStringLiteral("\\benum\\b"))},
        {"unions are passed over", QRegularExpression(QStringLiteral("\\bunion\\b"))},
        {"typedefs of anything but structures are passed over", QRegularExpression(QStringLiteral("\\btypedef\\b(?!\\s+struct)"))},
        {"macros and other preprocessor lines are passed over", QRegularExpression(QStringLiteral("^\\s*#"))},
        {"templates: the header is passed over, nothing else is known of it", QRegularExpression(QStringLiteral("\\btemplate\\b"))},
        {"the compiler's interrupt keywords, which ctags does not know", QRegularExpression(QStringLiteral("__interrupt"))},
        {"variables named after a structure's closing brace", QRegularExpression(QStringLiteral("^\\s*\\}\\s*\\w+\\s*;"))},
        {"variables declared with \"struct\" or \"class\" before their type",
         QRegularExpression(QStringLiteral("\\b(struct|class)\\s+\\w+\\s+[*&]*\\s*\\w+\\s*[;=,\\[]"))},
        {"pointers to functions as variables or members",
         QRegularExpression(QStringLiteral("^[^(]*\\(\\s*\\*\\s*\\w+\\s*\\)\\s*\\([^;{]*\\)\\s*[;=]"))},
        {"static data members defined outside their class", QRegularExpression(QStringLiteral("^\\s*\\w[\\w\\s*]*::\\w+\\s*="))},
    };
    return table;
}

struct Project {
    QString dir;
    std::map<QString, QStringList> lines;  // file name -> its lines

    // The line is one-based. An unknown file or a line outside it is no gap, so such a fact stays
    // in the comparison and shows up as a difference.
    bool inGap(const QString& file, int line) const
    {
        const auto at = lines.find(file);
        if (at == lines.end() || line < 1 || line > at->second.size())
            return false;
        const QString& text = at->second[line - 1];
        for (const Gap& g : gaps())
            if (g.line.match(text).hasMatch())
                return true;
        return false;
    }
};

// Without a slash lastIndexOf() gives -1, and the whole path is returned.
QString baseName(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// What ctags lists, in the parser's terms: anonymous entities named as the parser names them
// (after their typedef, "(file)" for a namespace), "::" written ".", operators by their symbol.
QStringList ctagsFacts(const Project& p, const QStringList& files, QSet<QString>& classesWithDestructors)
{
    // The letters n, K, S and s ask for line, long kind name, signature and scope, and +p for
    // prototypes. The tags go to standard output, one JSON object to a line.
    QStringList args{QStringLiteral("--output-format=json"), QStringLiteral("--fields=+nKSs"),
                     QStringLiteral("--c-kinds=+p"), QStringLiteral("--c++-kinds=+p"), QStringLiteral("-f"),
                     QStringLiteral("-")};
    std::vector<std::string> words;
    for (const QString& a : args + files)
        words.push_back(a.toStdString());
    // Run inside the project directory, so the bare file names can be found and come back
    // unchanged as "path", the form used as key in Project::lines.
    const testsupport::RunResult run = testsupport::runProgram(p.dir.toStdString(), "ctags", words);
    EXPECT_EQ(run.status, 0) << run.err;
    QList<QJsonObject> tags;
    for (const QByteArray& line : QByteArray::fromStdString(run.out).split('\n'))
        if (!line.trimmed().isEmpty())
            tags << QJsonDocument::fromJson(line).object();
    // Anonymous names and the unions among the scopes.
    QHash<QString, QString> renamed;
    QSet<QString> unions;
    QSet<QString> destructorScopes;
    // A pass of its own, because the names must be complete before any fact is written: a member
    // can be listed before the typedef that renames its scope.
    for (const QJsonObject& t : tags) {
        const QString kind = t.value("kind").toString();
        const QString name = t.value("name").toString();
        // "struct:outer::__anon…": the referenced entity's own name, after its kind and scope.
        const QString typeref = t.value("typeref").toString();
        const QString referenced = typeref.mid(typeref.lastIndexOf(u':') + 1);
        // insert() overwrites, and the member case below asks contains() first, so a typedef's
        // name wins over a member's whichever is listed first. Structures with a tag are renamed
        // too: timer_state becomes timer_state_t.
        if (kind == "typedef" && typeref.startsWith("struct:"))
            renamed.insert(referenced, name);
        // A structure defined inside a C structure takes its member's name.
        if (kind == "member" && typeref.startsWith("struct:") && referenced.startsWith("__anon") &&
            !renamed.contains(referenced))
            renamed.insert(referenced, name);
        if (kind == "namespace" && name.startsWith("__anon"))
            renamed.insert(name, u'(' + baseName(t.value("path").toString()) + u')');
        // A named union is recorded by its own name, an unnamed one by the name its member refers
        // to.
        if (kind == "union" || (kind == "member" && typeref.startsWith("union:")))
            unions.insert(kind == "union" ? name : referenced);
        if (name.startsWith(u'~'))
            destructorScopes.insert(t.value("scope").toString());
    }
    // Turns a ctags scope into a dotted one, part by part: the unnamed structure in port_regs
    // becomes "port_regs_t.irq". An anonymous part without a known name becomes "(Anonymous)".
    const auto rename = [&](const QString& scoped) {
        QStringList parts = scoped.split(QStringLiteral("::"), Qt::SkipEmptyParts);
        for (QString& part : parts)
            part = renamed.value(part, part.startsWith("__anon") ? QStringLiteral("(Anonymous)") : part);
        return parts.join(u'.');
    };
    QStringList out;
    for (const QJsonObject& t : tags) {
        const QString kind = t.value("kind").toString();
        static const QSet<QString> kept{"function", "prototype", "variable", "member", "class", "struct", "namespace"};
        // Typedefs, unions and other kinds have served the first pass and give no facts
        // themselves.
        if (!kept.contains(kind))
            continue;
        const QString file = t.value("path").toString();
        const int line = t.value("line").toInt();
        const QString rawScope = t.value("scope").toString();
        if (p.inGap(file, line))
            continue;
        // Inside a union, or a member of an anonymous structure's type (its structure takes the
        // member's name in the parser).
        bool inUnion = false;
        // One union anywhere in the path is enough: lo and hi in registers.h belong to a structure
        // that itself lies in a union.
        for (const QString& part : rawScope.split(QStringLiteral("::")))
            inUnion |= unions.contains(part);
        const QString typeref = t.value("typeref").toString();
        if (inUnion || (kind == "member" && typeref.startsWith("struct:") && typeref.contains("__anon")))
            continue;
        QString name = t.value("name").toString();
        // Other named entries are not looked up: the variable timer_state shares its name with a
        // structure tag and must not turn into timer_state_t.
        if (kind == "struct" || name.startsWith("__anon"))
            name = renamed.value(name, name.startsWith("__anon") ? QStringLiteral("(Anonymous)") : name);
        if (name.startsWith(QLatin1String("operator")))
            name = name.mid(8).remove(u' ');
        // Destructors: "~Name" reads as a second constructor, and the two are one entry.
        if (destructorScopes.contains(rawScope) && (name.startsWith(u'~') || rawScope.endsWith(name)))
            continue;
        const bool callable = kind == "function" || kind == "prototype";
        out << fact(file, line, kind, rename(rawScope), name, callable ? signatureOf(t.value("signature").toString()) : QString());
    }
    // Handed back renamed, since ourFacts() compares them with the dotted scopes of the parser's
    // entries and must drop the same constructors.
    for (const QString& scope : destructorScopes)
        classesWithDestructors.insert(rename(scope));
    out.sort();
    out.removeDuplicates();
    return out;
}

// Writes the facts of one container, then goes down into its structures, classes and namespaces.
// seen is shared by all levels, so a container reached by two paths is listed once.
void ourFacts(const SourceBrowserContainer& c, const Project& p, bool inClass, QStringList& out,
              QSet<const SourceBrowserContainer*>& seen, const QSet<QString>& destructorScopes)
{
    // Entries hold zero-based lines, hence the + 1. An empty file or a negative line means that
    // this side of the entry is not known, and it gives no fact.
    const auto keep = [&](const QString& file, int line, const QString& text) {
        const QString name = baseName(file);
        if (!file.isEmpty() && line >= 0 && !p.inGap(name, line + 1))
            out << text.arg(name).arg(line + 1);
    };
    // A method is one entry with two places, so it can give a prototype and a function fact, which
    // ctags lists as separate tags.
    for (const SourceBrowserMethod* m : c.methods()) {
        if (destructorScopes.contains(m->scope) && m->scope.endsWith(m->entryName))
            continue;
        // name() is taken to begin with the entry's bare name; what follows it is the signature.
        const QString signature = signatureOf(m->name().mid(m->entryName.size()));
        // fact() takes its line as a number, so 0 is passed and ":0 " is then turned into a
        // marker. The text "%1:%2 prototype ..." is completed by keep().
        keep(m->declarationFile, m->declarationLine, fact("%1", 0, "prototype", m->scope, m->entryName, signature).replace(":0 ", ":%2 "));
        keep(m->definitionFile, m->definitionLine, fact("%1", 0, "function", m->scope, m->entryName, signature).replace(":0 ", ":%2 "));
    }
    for (const SourceBrowserVariable* v : c.variables())
        keep(v->declarationFile, v->declarationLine,
             fact("%1", 0, inClass ? "member" : "variable", v->scope, v->entryName).replace(":0 ", ":%2 "));
    for (const auto& list : {c.structures(), c.classes(), c.namespaces()})
        for (const SourceBrowserContainer* k : list) {
            if (seen.contains(k))
                continue;
            seen.insert(k);
            const char* kind = k->kind == SourceBrowserObject::Class       ? "class"
                               : k->kind == SourceBrowserObject::Structure ? "struct"
                                                                           : "namespace";
            keep(k->declarationFile, k->declarationLine, fact("%1", 0, kind, k->scope, k->entryName).replace(":0 ", ":%2 "));
            // Variables of classes and structures count as members, those of a namespace as
            // variables, as at the root.
            ourFacts(*k, p, k->kind != SourceBrowserObject::Namespace, out, seen, destructorScopes);
        }
}

}  // namespace

// Both sides read the same flat directory, and the facts are compared in both directions. Parsing
// headers before sources into one root lets the parser know a class before it meets the methods
// defined outside it.
TEST(SourceBrowserParserAgainstCtags, AProjectParsesAsCtagsListsIt)
{
    testsupport::TestDir dir;
    Project p;
    p.dir = QString::fromStdString(dir.path);
    QDir fixtures(QStringLiteral(KV_SOURCE_DIR "/ide/editors/navigator/core/tests/ctags"));
    for (const QString& name : fixtures.entryList(QDir::Files)) {
        QFile in(fixtures.filePath(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        writeFile(p.dir + u'/' + name, QString::fromLatin1(in.readAll()));
    }
    for (int i = 0; i < 25; ++i) {
        writeFile(p.dir + QStringLiteral("/m%1.h").arg(i), cHeader(i));
        writeFile(p.dir + QStringLiteral("/m%1.c").arg(i), cSource(i));
    }
    for (int k = 0; k < 6; ++k) {
        writeFile(p.dir + QStringLiteral("/unit%1.h").arg(k), cppHeader(k));
        writeFile(p.dir + QStringLiteral("/unit%1.cpp").arg(k), cppSource(k));
    }
    QStringList headers, sources;
    for (const QString& name : QDir(p.dir).entryList(QDir::Files, QDir::Name)) {
        QFile f(p.dir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Must be filled before either list of facts is made, because inGap() looks up the source
        // lines here.
        p.lines[name] = QString::fromLatin1(f.readAll()).split(u'\n');
        (name.endsWith(".h") ? headers : sources) << name;
    }

    QSet<QString> destructorScopes;
    const QStringList theirs = ctagsFacts(p, headers + sources, destructorScopes);
    // Stops here if ctags gave nothing; otherwise all of the parser's facts would be reported as
    // differences.
    ASSERT_FALSE(theirs.isEmpty());
    SourceBrowserContainer root;
    SourceBrowserCParser parser(&root, nullptr);
    for (const QString& name : headers + sources)
        ASSERT_TRUE(parser.parseFile(p.dir + u'/' + name)) << name.toStdString();
    QStringList ours;
    QSet<const SourceBrowserContainer*> seen;
    ourFacts(root, p, false, ours, seen, destructorScopes);
    ours.sort();
    ours.removeDuplicates();
    // Namespaces opened again in another file are one entry, declared where first met.
    QStringList onlyTheirs, onlyOurs;
    const QSet<QString> ourSet(ours.begin(), ours.end()), theirSet(theirs.begin(), theirs.end());
    for (const QString& t : theirs)
        if (!ourSet.contains(t)) {
            // The fact without its file and line, here " namespace units0". ctags lists
            // unit0.cpp:3 for the reopened namespace, and this is accepted because the parser has
            // the same entity at unit0.h:2.
            const QString entity = t.mid(t.indexOf(u' '));
            const bool reopened = t.contains(QStringLiteral(" namespace ")) &&
                                  std::any_of(ours.begin(), ours.end(), [&](const QString& o) { return o.endsWith(entity); });
            if (!reopened)
                onlyTheirs << t;
        }
    // No allowance is made in this direction: a fact that ctags does not list fails the test.
    for (const QString& o : ours)
        if (!theirSet.contains(o))
            onlyOurs << o;
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // facts that differ.
    EXPECT_EQ(onlyTheirs, QStringList()) << "listed by ctags only";
    EXPECT_EQ(onlyOurs, QStringList()) << "found by the parser only";
}
