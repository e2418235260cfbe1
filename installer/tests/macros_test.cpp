// The macro table: passes in name order, path values in native form, self-references stopped.
#include <gtest/gtest.h>

#include "installer/installexceptions.h"
#include "installer/installmacros.h"
#include "installer/testsupport/sandbox.h"
#include "testsupport/qtprint.h"
#include "testsupport/unprivileged.h"

#include <unistd.h>

namespace {

class Macros : public ::testing::Test {
protected:
    installtest::Sandbox sandbox;
    InstallMacros& table = InstallMacros::instance();
};

TEST_F(Macros, ProductTextsAndPathsExpand)
{
    const QString dest = installsystem::programFilesDirectory() + "/Brackwen Associates Limited/Orvanta for MSP430 1.4";
    const struct {
        const char* text;
        QString expected;
        int passes;
    } cases[] = {
        {"$(Product) $(Version) Setup", "Orvanta for MSP430 1.4 Setup", 2},
        // InstallerDir, then DestDir with Product and Version after it in the same pass, then Company.
        {"$(InstallerDir)", dest + "/bin", 4},
        {"$(InstallerDir)/IConf.xml", dest + "/bin/IConf.xml", 4},
        {"no references", "no references", 1},
        {"$(Unknown)/x", "$(Unknown)/x", 1},
        {"$(Product", "$(Product", 1},
        {"$$(Version))", "$1.4)", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expandMacros(QLatin1String(c.text)), c.expected) << c.text;
        EXPECT_EQ(table.lastPasses(), c.passes) << c.text;
    }
}

TEST_F(Macros, PathValuesAreSubstitutedInNativeFormAndOthersAsTheyStand)
{
    // A backslash is a character of a name here: it stays.
    setPathMacro("P", "/a\\b/");
    setMacro("Q", "/a\\b/");
    setPathMacro("Root", "/");
    EXPECT_EQ(expandMacros("$(P)|$(Q)|$(Root)"), "/a\\b|/a\\b/|/");
    // setMacro keeps the flag an entry has.
    setMacro("P", "/c/");
    EXPECT_EQ(expandMacros("$(P)"), "/c");
    // A substitution is looked at again only in a later pass or by a later entry.
    setMacro("A", "$(B)");
    setMacro("B", "b");
    setMacro("C", "$(A)");
    EXPECT_EQ(expandMacros("$(C)"), "b");
}

TEST_F(Macros, ALaterDestinationChangesEveryPathBuiltOnIt)
{
    setMacro("DestDir", "/srv/kv");
    EXPECT_EQ(expandMacros("$(InstallerDir)/IConf.xml"), "/srv/kv/bin/IConf.xml");
    EXPECT_EQ(expandMacros("$(DestDir)/bin/kelvane"), "/srv/kv/bin/kelvane");
}

TEST_F(Macros, AValueThatRefersToItselfIsAnErrorNamingIt)
{
    const struct {
        const char* name;
        const char* value;
        const char* named;
    } cases[] = {
        {"DestDir", "$(DestDir)/x", "DestDir"},
        {"DestDir", "$(ProgramFolderDir)/x", "DestDir"},  // through another macro and back
        {"Loop", "$(Loop)$(Loop)", "Loop"},              // grows at every pass
    };
    for (const auto& c : cases) {
        installtest::Sandbox::identify(sandbox.path("medium"));
        setMacro("ProgramFolderDir", "$(DestDir)");
        setMacro(QLatin1String(c.name), QLatin1String(c.value));
        try {
            expandMacros(QStringLiteral("$(") + QLatin1String(c.name) + ")");
            ADD_FAILURE() << c.value << " expanded";
        } catch (const InstallException& e) {
            EXPECT_TRUE(e.message.contains(QStringLiteral("$(") + QLatin1String(c.named) + ")")) << e.message.toStdString();
        }
    }
}

// A staged install keeps below its prefix whoever runs it: an ordinary user's too, not in their home.
TEST_F(Macros, AStagedInstallStaysBelowItsPrefixForEveryone)
{
    const QString prefix = sandbox.path("root");
    const int status = testsupport::runUnprivileged([&] {
        bool below = true;
        for (const QString& place : {installsystem::programFilesDirectory(), installsystem::osDirectory(),
                                     installsystem::settingsDirectory(), installsystem::applicationsDirectory(),
                                     installsystem::mimeDirectory(), installsystem::mimeAppsListPath()})
            below = below && place.startsWith(prefix + "/");
        return installsystem::isStaged() && installsystem::isSystemScope() && below;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Macros, DestinationsThatCannotBeInstalledTo)
{
    const struct {
        QString destination;
        bool accepted;
    } cases[] = {
        {"/opt/Brackwen", true},
        {installsystem::homeDirectory() + "/kv", true},
        {"relative/path", false},
        {"/", false},
        {"/opt/..", false},
        {installsystem::homeDirectory(), false},
        {installsystem::homeDirectory() + "/", false},
        {"/opt/$(Product)", false},
        {"", false},
        // What the system makes of the path counts, not its text.
        {"/opt/kv/../../../../../../../..", false},
        {"/opt/not/there/../../../..", false},
        {sandbox.path("tmp") + "/" + QString("../").repeated(40), false},
        {sandbox.path("linkToRoot"), false},
        {sandbox.path("linkToRoot") + "/opt/kv", true},
        {sandbox.path("linkToHome"), false},
        {installsystem::homeDirectory() + "/kv/..", false},
        {installsystem::homeDirectory() + "/back\\slash", true},
    };
    ASSERT_EQ(::symlink("/", QFile::encodeName(sandbox.path("linkToRoot")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(installsystem::homeDirectory()).constData(),
                        QFile::encodeName(sandbox.path("linkToHome")).constData()),
              0);
    // Two values that only swap come back as they were: the reference is still there.
    setMacro("DestDir", "$(ProgramFolderDir)");
    setMacro("ProgramFolderDir", "$(DestDir)");
    EXPECT_EQ(expandMacros("$(DestDir)"), "$(DestDir)");
    for (const auto& c : cases)
        EXPECT_EQ(destinationProblem(c.destination).isEmpty(), c.accepted) << c.destination.toStdString();
}

}  // namespace
