#pragma once
// The installer's tests never touch the system. A sandbox points HOME, the XDG variables, TMPDIR
// and the root prefix into a private tree, puts recording stand-ins of udevadm and modprobe first
// in PATH, and fills the macro table as Setup does with a medium in the tree. A guard lists the
// places the installer could write to outside the tree when the test program starts and again
// when it ends, and fails the program when they differ.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "core/qt/fileutil.h"
#include "installer/installapplication.h"
#include "installer/installconfiguration.h"
#include "installer/installmacros.h"
#include "installer/installquestions.h"
#include "installer/installsystem.h"
#include "installer/installwizard.h"
#include "testsupport/testdir.h"

namespace installtest {

inline QString realHome()
{
    static const QString home = QString::fromLocal8Bit(std::getenv("HOME") ? std::getenv("HOME") : "/root");
    return home;
}

// Every entry below the places, with its kind and size.
inline QStringList listing()
{
    QStringList entries;
    const QString home = realHome();
    QStringList deep{QStringLiteral("/opt"), QStringLiteral("/etc/xdg"), QStringLiteral("/etc/udev"),
                     QStringLiteral("/etc/modules-load.d"), QStringLiteral("/usr/local/share"),
                     home + QStringLiteral("/.config/menus"),
                     home + QStringLiteral("/.config/Brackwen Associates Limited"),
                     home + QStringLiteral("/.local/share/applications"),
                     home + QStringLiteral("/.local/share/desktop-directories"),
                     home + QStringLiteral("/.local/share/mime"), home + QStringLiteral("/.local/opt")};
    for (const QString& top : deep) {
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            entries << f.filePath() + QLatin1Char(' ') + QString::number(f.isDir() ? 0 : f.size());
        }
    }
    // The top of /etc and of the real home, and the files there we could write.
    for (const QString& top : {QStringLiteral("/etc"), home})
        for (const QFileInfo& f : QDir(top).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            entries << f.filePath();
    for (const QString& file : {home + QStringLiteral("/.config/mimeapps.list"), QStringLiteral("/etc/xdg/mimeapps.list")})
        if (QFileInfo::exists(file))
            entries << file + QLatin1Char(' ') + QString::number(QFileInfo(file).size());
    entries.sort();
    return entries;
}

class SystemGuard : public ::testing::Environment {
public:
    void SetUp() override { before = listing(); }
    void TearDown() override
    {
        const QStringList after = listing();
        if (after == before)
            return;
        QStringList changed;
        const QSet<QString> a(before.begin(), before.end()), b(after.begin(), after.end());
        for (const QString& e : b - a)
            changed << QStringLiteral("+ ") + e;
        for (const QString& e : a - b)
            changed << QStringLiteral("- ") + e;
        ADD_FAILURE() << "the tests changed the system:\n" << changed.join(QLatin1Char('\n')).toStdString();
    }
    QStringList before;
};
inline ::testing::Environment* const kSystemGuard = ::testing::AddGlobalTestEnvironment(new SystemGuard);

// The medium's folders and one file each (bin also holds the access rule).
inline const QStringList kMediumFolders = {"bin",     "include",  "lib", "html",      "targets",
                                           "samples", "tutorial", "ctl", "templates", "src"};

// The file's bytes, or "<missing>".
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeWholeFile(path, text) == FileWrite::Written;
}

class Sandbox {
public:
    Sandbox()
    {
        for (const char* name : {"home", "config", "data", "shared", "state", "cache", "tmp", "root", "medium",
                                 "tools"})
            QDir().mkpath(path(name));
        QDir().mkpath(path("shared/applications"));
        set("HOME", path("home"));
        set("XDG_CONFIG_HOME", path("config"));
        set("XDG_DATA_HOME", path("data"));
        set("XDG_DATA_DIRS", path("shared"));
        set("XDG_STATE_HOME", path("state"));
        set("XDG_CACHE_HOME", path("cache"));
        set("TMPDIR", path("tmp"));
        set(installsystem::kRootPrefixVariable, path("root"));
        set("KV_TOOL_LOG", path("tools.log"));
        set("PATH", path("tools") + QLatin1Char(':') + QString::fromLocal8Bit(std::getenv("PATH")));
        for (const char* tool : {"udevadm", "modprobe"}) {
            const QString script = path("tools/") + QLatin1String(tool);
            writeText(script, "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"$KV_TOOL_LOG\"\n");
            ::chmod(QFile::encodeName(script).constData(), 0755);
        }
        identify(path("medium"));
        resetOverwriteAnswers();
        setMessageBoxHook(nullptr);
    }
    ~Sandbox()
    {
        setMessageBoxHook(nullptr);
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    QString path(const char* name) const { return QString::fromStdString(dir(name)); }
    QString path(const QString& name) const { return QString::fromStdString(dir(name.toStdString())); }

    // The macro table as Setup fills it, with the medium at `source`.
    static void identify(const QString& source)
    {
        InstallMacros::instance().clear();
        setProductIdentity(QStringLiteral("Brackwen Associates Limited"), QStringLiteral("Orvanta for MSP430"),
                           QStringLiteral("1.4"), source,
                           installsystem::programFilesDirectory() + QStringLiteral("/$(Company)/$(Product) $(Version)"),
                           QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
                           QStringLiteral("$(Company)/$(Product)"));
    }

    // A medium: every folder with a file, bin with the access rule and a program, Setup at the top.
    void stageMedium(const QString& at = QString()) const
    {
        const QString medium = at.isEmpty() ? path("medium") : at;
        for (const QString& folder : kMediumFolders)
            writeText(medium + QLatin1Char('/') + folder + QStringLiteral("/readme.txt"), folder.toUtf8() + " files\n");
        writeText(medium + QStringLiteral("/bin/tools/azmo"), "#!/bin/sh\n");
        writeText(medium + QStringLiteral("/include/msp430/io.h"), "#define P1OUT 0x21\n");
        copyFile(QStringLiteral(KV_BINARY_DIR "/bin/") + QLatin1String(kDeviceRuleFile),
                 medium + QStringLiteral("/bin/") + QLatin1String(kDeviceRuleFile));
        writeText(medium + QStringLiteral("/Setup"), "#!/bin/sh\nexit 0\n");
        ::chmod(QFile::encodeName(medium + QStringLiteral("/Setup")).constData(), 0755);
    }

    QString destination() const { return expandMacros(QStringLiteral("$(DestDir)")); }

    QStringList toolCalls() const
    {
        QFile f(path("tools.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void set(const char* name, const QString& value)
    {
        const char* old = std::getenv(name);
        if (!saved.count(name))
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    }

    testsupport::TestDir dir;
    std::map<std::string, std::optional<std::string>> saved;
};

// Questions asked while it lives, answered from a table by heading prefix (else the default button).
class Answers {
public:
    Answers()
    {
        setMessageBoxHook([this](const QString& heading, const QString& text, int buttons, int defaultButton) {
            asked << heading;
            texts << text;
            defaults << defaultButton;
            masks << buttons;
            for (const auto& [prefix, answer] : answers)
                if (heading.startsWith(prefix))
                    return answer;
            return defaultButton;
        });
    }
    ~Answers() { setMessageBoxHook(nullptr); }
    void answer(const QString& headingPrefix, int button) { answers.emplace_back(headingPrefix, button); }

    QStringList asked;
    QStringList texts;
    QList<int> defaults;
    QList<int> masks;

private:
    std::vector<std::pair<QString, int>> answers;
};

}  // namespace installtest

namespace installtest {

// An application that only gives the items their mode (no wizard, no pages).
class ModeApplication : public InstallApplication {
public:
    explicit ModeApplication(InstallConfigurationList* list, Mode mode = Typical)
        : InstallApplication(1, argv(), nullptr, list)
    {
        setMode(mode);
    }
    int installationState() const override { return 0; }

private:
    static char** argv()
    {
        static char name[] = "Setup";
        static char* args[] = {name, nullptr};
        return args;
    }
};

}  // namespace installtest
