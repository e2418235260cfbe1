// The table of scripts and their exact output (edge_cases.txt): syntax and run-time errors with their
// messages, conversions, operators, statements and the built-ins.
#include "script_test_util.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

struct Case {
    QString title, script, expected;
};

std::vector<Case> readCases()
{
    QFile file(QStringLiteral(KV_SOURCE_DIR "/script/tests/edge_cases.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Case> cases;
    QStringList script, expected;
    bool inExpected = false;
    auto flush = [&] {
        if (!cases.empty()) {
            while (!expected.isEmpty() && expected.last().isEmpty())
                expected.removeLast();
            cases.back().script = script.join(u'\n');
            cases.back().expected = expected.join(u'\n');
        }
        script.clear();
        expected.clear();
        inExpected = false;
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("=== "))) {
            flush();
            cases.push_back({line.mid(4), {}, {}});
        } else if (cases.empty() || (line.startsWith(u'#') && !inExpected && script.isEmpty())) {
            continue;
        } else if (line == QLatin1String("---") && !inExpected) {
            inExpected = true;
        } else {
            (inExpected ? expected : script) << line;
        }
    }
    flush();
    return cases;
}

TEST(ScriptEdgeCases, EachScriptPrintsItsExpectedOutput)
{
    const std::vector<Case> cases = readCases();
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases) {
        ScriptRun run;
        EXPECT_EQ(run.run(c.script).toStdString(), c.expected.toStdString()) << c.title.toStdString();
    }
}

}  // namespace
