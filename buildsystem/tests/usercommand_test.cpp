// Commands the user wrote run through the shell with the values of their macros as arguments: run
// for real, whatever a value holds, the command sees it as it is.
#include "testsupport/buildtest.h"

#include "buildsystem/usercommand.h"

#include <QProcess>

namespace {

// The arguments that "printf '%s\n'" received, one per line.
QStringList runArguments(const QStringList& words)
{
    QProcess p;
    p.start(words.value(0), words.mid(1));
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    lines.removeLast();
    return lines;
}

TEST(UserShellCommand, ValuesNeverBecomeShellText)
{
    const QString hostile = "a b'c\"d$(touch pwned)`x`\\;e*";
    const MacroTable macros{{"V", hostile}, {"Dir", "/o p/t"}, {"N", "name"}};
    const struct {
        const char* text;
        QStringList arguments;
    } cases[] = {
        {"printf '%s\\n' $(V)", {hostile}},
        {"printf '%s\\n' \"$(V)\"", {hostile}},
        {"printf '%s\\n' '$(V)'", {hostile}},
        {"printf '%s\\n' pre$(V)post", {"pre" + hostile + "post"}},
        {"printf '%s\\n' \"in $(Dir) out\" 'sq$(N)sq'", {"in /o p/t out", "sqnamesq"}},
        {"printf '%s\\n' $(Dir)/$(N).kvx $(N)", {"/o p/t/name.kvx", "name"}},
        {"printf '%s\\n' \\$(N)", {"name"}},
        // unknown names stay as written, for the shell; defaults are the user's own text
        {"printf '%s\\n' \"$(Unknown:def ault)\" $(HOME:x)", {"def ault", "x"}},
    };
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    for (const auto& c : cases) {
        const QStringList words = userShellCommand(c.text, &macros);
        ASSERT_EQ(words.mid(0, 2), QStringList({"/bin/sh", "-c"}));
        EXPECT_EQ(runArguments(words), c.arguments) << c.text << "\n" << words.join(" | ").toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/pwned"));
    // Without macros the text goes to the shell as it is.
    EXPECT_EQ(userShellCommand("make $(X)", nullptr), QStringList({"/bin/sh", "-c", "make $(X)"}));
}

TEST(ShellQuoted, OneWord)
{
    EXPECT_EQ(shellQuoted("plain"), "'plain'");
    EXPECT_EQ(shellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(shellQuoted(""), "''");
}

}  // namespace
