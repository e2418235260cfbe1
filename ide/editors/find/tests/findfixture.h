#pragma once
// What the find windows' tests share: a folder tree of sources with what makes searches go wrong
// (nested folders, a link loop, CRLF line ends, a line of 3,000 characters, UTF-8 and Latin-1 files,
// a hidden file, names without a dot), and grep run over it as the oracle of which lines match.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>
#include <unistd.h>

namespace findtest {

using Hits = QList<QPair<QString, int>>;  // (file, line), sorted

class SourceTree {
public:
    SourceTree()
    {
        const QByteArray longLine = QByteArray(2500, 'w') + " alpha " + QByteArray(493, 'z');
        write("main.c", "int alpha = 1;\nint Alpha = 2;\n/* alphabet alpha_x xalpha */\nreturn alpha + alpha + alpha;\n");
        write("Readme", "ALPHA and alpha\nnothing here\n");
        write(".hidden.h", "#define alpha 3\n");
        write("sub/crlf.h", "first\r\nalpha here\r\n\r\nALPHA there\r\n");
        write("sub/deep/long.c", longLine + "\nalpha after the long line\nbeta\n");
        write("sub/deep/latin1.c", "caf\xe9 alpha\nna\xefve\nalpha5 caf\xe9\n");
        write("sub/deep/utf8.c", "caf\xc3\xa9 alpha\n\xe2\x82\xac alpha9\n");
        write("Sub2/notes.txt", "x alpha y\nalphalpha\n");
        // A link from deep inside back to the top: followed, it would never end.
        const QString loop = path("sub/deep/loop");
        EXPECT_EQ(::symlink("../..", QFile::encodeName(loop).constData()), 0);
    }

    QString root() const { return dir.path(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString relative(const QString& file) const { return QDir(dir.path()).relativeFilePath(file); }

    void write(const QString& name, const QByteArray& bytes)
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The (file, line) hits of grep -rn over the tree with the extra options, in the C locale.
    Hits grep(const QStringList& options, const QString& pattern) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("grep"), QStringList{QStringLiteral("-rnZ")} + options +
                                            QStringList{QStringLiteral("-e"), pattern, QStringLiteral(".")});
        p.waitForFinished(10000);
        Hits hits;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const int nul = line.indexOf('\0');
            if (nul < 0)
                continue;
            const QByteArray rest = line.mid(nul + 1);
            hits << qMakePair(QDir::cleanPath(QString::fromLocal8Bit(line.left(nul))), rest.left(rest.indexOf(':')).toInt());
        }
        std::sort(hits.begin(), hits.end());
        return hits;
    }

private:
    QTemporaryDir dir;
};

}  // namespace findtest
