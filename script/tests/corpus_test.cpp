// The differential corpus: every script runs in our engine and in node (a fresh context with a
// print function); what they print and their completion values must be the same.
#include "script_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <map>

namespace {

QString corpusDir() { return QStringLiteral(KV_SOURCE_DIR "/script/tests/corpus"); }

std::map<QString, QString> nodeOutputs(const QStringList& files)
{
    std::map<QString, QString> result;
    QProcess node;
    node.setWorkingDirectory(corpusDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"),
               QStringList{QStringLiteral(KV_SOURCE_DIR "/script/tests/node_driver.js")} + files);
    if (!node.waitForFinished(300000))
        return result;
    const QStringList lines = QString::fromUtf8(node.readAllStandardOutput()).split(u'\n');
    QString current;
    QStringList body;
    auto flush = [&] {
        if (!current.isEmpty())
            result[current] = body.join(u'\n');
        body.clear();
    };
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("### "))) {
            flush();
            current = line.mid(4);
        } else {
            body << line;
        }
    }
    if (!body.isEmpty() && body.last().isEmpty())
        body.removeLast();
    flush();
    return result;
}

// With a collection every few kilobytes the outputs stay the same: nothing reachable is lost.
void runCorpus(uint64_t collectAfter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node is not installed (./dev deps installs it)";
    const QStringList files = QDir(corpusDir()).entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 300);
    const auto expected = nodeOutputs(files);
    ASSERT_EQ(expected.size(), static_cast<size_t>(files.size()));
    for (const QString& name : files) {
        QFile file(corpusDir() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ScriptRun run;
        run.context->collectAfter = collectAfter;
        run.context->threshold = collectAfter;
        const QString ours = run.run(QString::fromUtf8(file.readAll()));
        EXPECT_EQ(ours.toStdString(), expected.at(name).toStdString()) << name.toStdString();
    }
}

TEST(ScriptCorpus, OutputsEqualNodes) { runCorpus(8u << 20); }
TEST(ScriptCorpus, OutputsEqualNodesWithFrequentCollections) { runCorpus(32768); }

}  // namespace
