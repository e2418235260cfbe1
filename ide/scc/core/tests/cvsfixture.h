#pragma once
// What the CVS tests share: a settings object of their own, recorded prompts, passwords kept in
// memory, and a repository made with Debian's cvs with two working copies of one module.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "core/settings/environment_settings.h"
#include "project/projectelement.h"
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/core/passwords.h"
#include "ide/scc/core/prompts.h"
#include "ide/scc/testsupport/promptsdouble.h"
#include "testsupport/childprocess.h"
#include "testsupport/confighome.h"
#include "testsupport/qtprint.h"

namespace scctest {

using sccdouble::MemoryPasswords;
using sccdouble::RecordingPrompts;

// A settings object over a fresh INI file, the program's one while it lives, with prompts and
// passwords recorded.
class SccTest : public ::testing::Test {
protected:
    SccTest()
    {
        testsupport::configHome();
        settings = std::make_unique<EnvironmentSettings>(home.filePath(QStringLiteral("kelvane.ini")));
        settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(settings.get());
        setSourceControlPrompts(&prompts);
        setPasswordStore(&passwords);
    }
    ~SccTest() override
    {
        setPasswordStore(nullptr);
        setSourceControlPrompts(nullptr);
        EnvironmentSettings::setInstance(nullptr);
    }
    void set(EnvironmentPropertyValue* option, const QString& text) { option->setValueText(text); }

    QTemporaryDir home;
    std::unique_ptr<EnvironmentSettings> settings;
    RecordingPrompts prompts;
    MemoryPasswords passwords;
};

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

// A repository in a temporary directory: module "mod" imported from the files given, checked out
// as "w1" and "w2". cvs() runs Debian's cvs in a directory of the tree with "-d" the repository.
class CvsRepository {
public:
    explicit CvsRepository(const QMap<QString, QByteArray>& files = {})
    {
        root = dir.path() + QStringLiteral("/repo");
        expectOk(QString(), {QStringLiteral("init")});
        const QString import = dir.path() + QStringLiteral("/import");
        QDir().mkpath(import);
        for (auto it = files.begin(); it != files.end(); ++it)
            writeBytes(import + u'/' + it.key(), it.value());
        expectOk(QStringLiteral("import"), {QStringLiteral("-q"), QStringLiteral("import"), QStringLiteral("-m"),
                                            QStringLiteral("first"), QStringLiteral("mod"), QStringLiteral("V"),
                                            QStringLiteral("R")});
        for (const char* copy : {"w1", "w2"})
            expectOk(QString(), {QStringLiteral("-q"), QStringLiteral("checkout"), QStringLiteral("-d"),
                                 QString::fromLatin1(copy), QStringLiteral("mod")});
    }

    // A path of the tree ("w1/a.c").
    QString operator()(const QString& relative) const { return dir.path() + u'/' + relative; }

    testsupport::RunResult cvs(const QString& where, const QStringList& arguments) const
    {
        std::vector<std::string> words{"-d", root.toStdString()};
        for (const QString& a : arguments)
            words.push_back(QFile::encodeName(a).toStdString());
        return testsupport::runProgram(QFile::encodeName((*this)(where)).toStdString(), "cvs", words);
    }
    void expectOk(const QString& where, const QStringList& arguments) const
    {
        const testsupport::RunResult r = cvs(where, arguments);
        EXPECT_EQ(r.status, 0) << "cvs " << qPrintable(arguments.join(u' ')) << ": " << r.err;
    }
    // Changes a file in one copy and commits it there.
    void commitChange(const QString& file, const QByteArray& bytes) const
    {
        writeBytes((*this)(file), bytes);
        const QFileInfo info(file);
        expectOk(info.path(), {QStringLiteral("-q"), QStringLiteral("commit"), QStringLiteral("-m"),
                               QStringLiteral("change"), QStringLiteral("--"), info.fileName()});
    }

    QTemporaryDir dir;
    QString root;
};

// A file element at an absolute path.
class FileElement {
public:
    explicit FileElement(const QString& path) : node(ProjectElement::File) { node.setFilePath(path); }
    ProjectElement* operator->() { return &node; }
    operator ProjectElement*() { return &node; }

private:
    ProjectElement node;
};

}  // namespace scctest
