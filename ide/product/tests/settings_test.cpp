// The product's settings object: the target options as the options pages and the target layer find
// them, and the user's own copy of the target definitions, made from the installation's on first use.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "core/qt/fileutil.h"
#include "ide/product/kelvaneenvironmentsettings.h"
#include "testsupport/buildtest.h"

namespace {

class TargetSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(installation() + "/targets");
        make();
    }
    void make()
    {
        settings.reset();
        settings = std::make_unique<KelvaneEnvironmentSettings>(dir.filePath("config/kelvane.ini"));
        settings->defineOptions(installation());
    }
    QString installation() const { return dir.filePath("install"); }
    QString userCopy() const { return dir.filePath("config/targets.xml"); }

    QTemporaryDir dir;
    std::unique_ptr<KelvaneEnvironmentSettings> settings;
};

TEST_F(TargetSettings, TargetOptionsCarryTheirKeysNamesAndDefaults)
{
    struct Case {
        const char* key;
        const char* name;
        const char* value;
    } cases[] = {
        {"Target/Auto Connect", "Enable auto connect on debug start", "Yes"},
        {"Target/Auto Disconnect", "Enable auto disconnect on debug stop", "No"},
        {"Target/Confirm Erase All", "Confirm Erase All", "Yes"},
        {"Target/Enable Load Avoidance", "Enable Load Avoidance", "No"},
        {"Target/Enable Load Verification", "Enable Load Verification", "Yes"},
        {"Target/Enable Processor Check", "Enable Processor Check", "Yes"},
    };
    // The Boolean ones close the list the options pages show, in this order.
    const PropertyValueList& listed = *settings->options();
    ASSERT_GE(listed.size(), int(std::size(cases)));
    const int first = listed.size() - int(std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        EnvironmentPropertyValue* v = settings->findOption(QString::fromLatin1(c.key));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(listed.at(first + i), v);
        EXPECT_EQ(v->definition()->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(v->definition()->category(), QStringLiteral("Target Settings"));
        EXPECT_EQ(v->definition()->choices(), (QStringList{"No", "Yes"}));
        EXPECT_EQ(v->valueText(), QString::fromLatin1(c.value));
    }
    EnvironmentPropertyValue* file = settings->targetDefinitionFilePath();
    EXPECT_EQ(file->definition()->name(), QStringLiteral("Target Definition File"));
    EXPECT_EQ(file->valueText(), userCopy()) << "the installation's folder is not the user's to write";
    EXPECT_FALSE(listed.contains(file));

    // Stored under their keys like every option, and read back by a new settings object.
    settings->targetAutoDisconnect()->setValueText("Yes");
    make();
    EXPECT_TRUE(settings->targetAutoDisconnect()->boolValue());
}

TEST_F(TargetSettings, TheUserCopyIsSeededOnceFromTheInstallation)
{
    const QString installed = installation() + "/targets/targets.xml";
    struct Case {
        const char* why;
        const char* installed;  // null: the installation has none
        const char* existing;   // null: no user copy yet
        bool otherFile;         // the option names another file
        const char* expected;   // the user copy afterwards; null: none
    } cases[] = {
        {"first use copies", "<objects/>", nullptr, false, "<objects/>"},
        {"an existing copy is the user's", "<objects/>", "<mine/>", false, "<mine/>"},
        {"nothing installed, nothing made", nullptr, nullptr, false, nullptr},
        {"another file chosen: no copy", "<objects/>", nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(installed);
        QFile::remove(userCopy());
        settings->targetDefinitionFilePath()->reset();
        if (c.installed) {
            ASSERT_EQ(writeWholeFile(installed, c.installed), FileWrite::Written);
        }
        if (c.existing) {
            QDir().mkpath(QFileInfo(userCopy()).absolutePath());
            ASSERT_EQ(writeWholeFile(userCopy(), c.existing), FileWrite::Written);
        }
        if (c.otherFile)
            settings->targetDefinitionFilePath()->setValueText(dir.filePath("elsewhere.xml"));
        QString reason;
        EXPECT_TRUE(settings->seedTargetDefinitionFile(&reason)) << reason.toStdString();
        EXPECT_EQ(QFileInfo::exists(userCopy()), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(readFile(userCopy()), QByteArray(c.expected));
        }
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere.xml")));
    }

    // A read-only installed file still gives a copy the Targets window can save over.
    QFile::remove(userCopy());
    settings->targetDefinitionFilePath()->reset();
    ASSERT_EQ(writeWholeFile(installed, "<objects/>"), FileWrite::Written);
    QFile(installed).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(settings->seedTargetDefinitionFile());
    EXPECT_TRUE(QFileInfo(userCopy()).permissions() & QFileDevice::WriteOwner);
}

}  // namespace
