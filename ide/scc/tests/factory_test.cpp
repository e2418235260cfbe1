// The providers made by the Provider setting and registered with the real session manager.
#include <QTemporaryDir>

#include "ide/frame/sessionmanager.h"
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/core/visualsourcesafeinterface.h"
#include "ide/scc/testsupport/promptsdouble.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "ide/scc/sourcecontrolfactory.h"
#include "ide/scc/tests/scctestsupport.h"

namespace {

// Each test gets its own settings and session manager, but the current provider is global, so the
// destructor has to clear it for the next test.
class Factory : public ::testing::Test {
protected:
    ~Factory() override
    {
        // The destructor body runs before the members are destroyed, so sessions still exists
        // while the provider is unregistered from it.
        destroySourceControlInterface(sessions);
        setSourceControl(nullptr);
    }
    void choose(const char* provider)
    {
        settings->sourceCodeControlProvider()->setValue(QString::fromLatin1(provider));
    }

    guitest::SettingsFile settings;
    SessionManager sessions;
    sccdouble::MemoryPasswords passwords;
};

TEST_F(Factory, EachProviderTextMakesItsProvider)
{
    // The setting's text and the element name are separate things: "Visual SourceSafe" registers
    // as "VSS", and only for CVS are the two the same.
    const struct {
        const char* text;
        const char* element;
        std::function<bool(SourceCodeControlSystemInterface*)> isIt;
    } cases[] = {
        {"Visual SourceSafe", "VSS", [](auto* p) { return dynamic_cast<VisualSourceSafeInterface*>(p) != nullptr; }},
        {"SourceOffSite", "SOS", [](auto* p) { return dynamic_cast<SourceOffSiteInterface*>(p) != nullptr; }},
        {"CVS", "CVS", [](auto* p) { return dynamic_cast<CVSInterface*>(p) != nullptr; }},
    };
    // Nothing is destroyed between the passes, so each creation after the first also replaces the
    // provider before it.
    for (const auto& c : cases) {
        choose(c.text);
        ASSERT_TRUE(createSourceControlInterface(sessions)) << c.text;
        EXPECT_TRUE(c.isIt(sourceControl())) << c.text;
        EXPECT_FALSE(sourceControl()->isLoggedIn());
        // Exactly one key proves that the provider of the pass before was unregistered.
        EXPECT_EQ(sessions.objects().keys(), QStringList{QString::fromLatin1(c.element)});
        EXPECT_EQ(sourceControlElementName(QString::fromLatin1(c.text)), QString::fromLatin1(c.element));
    }
}

TEST_F(Factory, ProviderTexts)
{
    choose("CVS");
    ASSERT_TRUE(createSourceControlInterface(sessions));
    SourceCodeControlSystemInterface* cvs = sourceControl();
    ASSERT_NE(dynamic_cast<CVSInterface*>(cvs), nullptr);
    EXPECT_FALSE(cvs->isLoggedIn());
    EXPECT_EQ(sessions.objects().keys(), QStringList{"CVS"});
    EXPECT_EQ(sessions.objects().value("CVS"), cvs);
    // An element name instead of a provider text, the wrong case, a trailing blank and the empty
    // text: none may match, as the comparison is exact.
    for (const char* text : {"VSS", "cvs", "CVS ", ""}) {
        choose(text);
        EXPECT_FALSE(createSourceControlInterface(sessions)) << text;
        // The pointers are compared, so a new provider of the same type would fail here too.
        EXPECT_EQ(sourceControl(), cvs);
        EXPECT_EQ(sessions.objects().keys(), QStringList{"CVS"});
    }
    EXPECT_EQ(sourceControlElementName(QStringLiteral("CVS")), QStringLiteral("CVS"));
    EXPECT_TRUE(sourceControlElementName(QStringLiteral("VSS")).isEmpty());
    destroySourceControlInterface(sessions);
    EXPECT_EQ(sourceControl(), nullptr);
    EXPECT_TRUE(sessions.objects().isEmpty());
    // A second call with no provider current must do nothing.
    destroySourceControlInterface(sessions);
}

TEST_F(Factory, TheOldProviderGoesFirst)
{
    // This provider lives on the stack and was not made by the factory, so the factory must log it
    // out and unregister it but not delete it.
    RecordingProvider old;
    setSourceControl(&old);
    sessions.registerObject(QStringLiteral("VSS"), &old);
    choose("CVS");
    ASSERT_TRUE(createSourceControlInterface(sessions));
    EXPECT_EQ(old.calls, QStringList{"logout"});
    EXPECT_EQ(sessions.objects().keys(), QStringList{"CVS"});
    EXPECT_NE(sourceControl(), &old);
}

TEST_F(Factory, SessionFileReachesTheProvider)
{
    // The store is global and the double belongs to the fixture, so it is taken out again at the
    // end of the test.
    setPasswordStore(&passwords);
    choose("CVS");
    // The session's root is taken only as the user's settings name it too.
    settings->sourceCodeControlCVSRoot()->setValue(QStringLiteral(":pserver:ann@h:/cvs"));
    // The provider has to be registered under "CVS" before the load, since the session's CVS
    // element is meant for the object of that name.
    ASSERT_TRUE(createSourceControlInterface(sessions));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.kvs"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<!DOCTYPE Kelvane_for_MSP430_Session_File>\n<session><CVS><Login "
        "CVSRoot=\":pserver:ann:pw@h:/cvs\"/></CVS></session>\n");
    // Closed before the load, so that the buffered text is on disk when the session manager reads
    // it.
    f.close();
    ASSERT_TRUE(sessions.load(file));
    auto* cvs = dynamic_cast<CVSInterface*>(sourceControl());
    // Nothing here calls login(): loading the session alone logs the provider in, with the
    // password from the file.
    EXPECT_TRUE(cvs->isLoggedIn());
    EXPECT_EQ(cvs->cvsRoot(), QStringLiteral(":pserver:ann:pw@h:/cvs"));
    // Saved again, the file holds the root without its password.
    const QString text = sessions.sessionText();
    EXPECT_TRUE(text.contains(QStringLiteral("<Login CVSRoot=\":pserver:ann@h:/cvs\"/>"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("pw"))) << qPrintable(text);
    setPasswordStore(nullptr);
}

}  // namespace
