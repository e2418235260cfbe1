// The behaviour that the engine keeps on purpose (kept_differences.txt): our output is checked, and
// node's too when node is there, so that each listed difference from node is real and each
// behaviour listed as node's is node's.
#include "script_test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Difference {
    QString title, script, ours, node;
    bool same = false;  // ours and node's are one output
};

std::vector<Difference> readDifferences()
{
    QFile file(QStringLiteral(KV_SOURCE_DIR "/script/tests/kept_differences.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Difference> list;
    QStringList* target = nullptr;
    QStringList script, ours, node;
    auto flush = [&] {
        auto trim = [](QStringList& l) {
            while (!l.isEmpty() && l.last().isEmpty())
                l.removeLast();
            return l.join(u'\n');
        };
        if (!list.empty()) {
            list.back().script = trim(script);
            list.back().ours = trim(ours);
            list.back().node = list.back().same ? list.back().ours : trim(node);
        }
        script.clear();
        ours.clear();
        node.clear();
        target = &script;
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("=== "))) {
            flush();
            list.push_back({line.mid(4), {}, {}, {}});
        } else if (list.empty()) {
            continue;
        } else if (line == QLatin1String("--- ours and node")) {
            list.back().same = true;
            target = &ours;
        } else if (line == QLatin1String("--- ours")) {
            target = &ours;
        } else if (line == QLatin1String("--- node")) {
            target = &node;
        } else if (target) {
            *target << line;
        }
    }
    flush();
    return list;
}

QString runNode(const QString& script)
{
    QTemporaryDir dir;
    QFile f(dir.path() + QStringLiteral("/case.js"));
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(script.toUtf8());
    f.close();
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"), {QStringLiteral(KV_SOURCE_DIR "/script/tests/node_driver.js"), f.fileName()});
    node.waitForFinished(60000);
    QStringList lines = QString::fromUtf8(node.readAllStandardOutput()).split(u'\n');
    if (!lines.isEmpty())
        lines.removeFirst();  // the "### file" line
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

TEST(ScriptKeptDifferences, OursAndNodesOutputsAreAsListed)
{
    const auto list = readDifferences();
    ASSERT_FALSE(list.empty());
    const bool haveNode = !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
    for (const Difference& d : list) {
        ScriptRun run;
        EXPECT_EQ(run.run(d.script).toStdString(), d.ours.toStdString()) << d.title.toStdString();
        if (!d.same) {
            EXPECT_NE(d.ours, d.node) << d.title.toStdString();
        }
        if (haveNode) {
            EXPECT_EQ(runNode(d.script).toStdString(), d.node.toStdString()) << d.title.toStdString();
        }
    }
}

}  // namespace
