// The CVS login dialog, the providers' message boxes and the Enabled and Provider handler.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "ide/frame/sessionmanager.h"
#include "ide/scc/core/cvsinterface.h"
#include "ide/scc/cvslogindialog.h"
#include "ide/scc/testsupport/promptsdouble.h"
#include "ide/scc/sourcecontrolfactory.h"
#include "ide/scc/sourcecontrolprompts.h"
#include "ide/scc/sourcecontrolsettings.h"
#include "ide/scc/tests/scctestsupport.h"

namespace {

using namespace scctest;

// Checks the look of the dialog first, then the two ways to leave it from the keyboard.
TEST(CvsLoginDialog, LayoutAndAnswers)
{
    CVSLoginDialog dialog(nullptr, QStringLiteral("/var/cvs"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CVS Login"));
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* columns = qobject_cast<QHBoxLayout*>(dialog.layout());
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->contentsMargins(), QMargins(7, 7, 7, 7));
    EXPECT_EQ(columns->spacing(), 4);
    auto* label = dialog.findChild<QLabel*>();
    EXPECT_EQ(label->text(), QStringLiteral("CVSROOT:"));
    EXPECT_EQ(label->buddy(), dialog.rootEdit());
    QStringList buttons;
    // A star marks the default button, so the one comparison below covers the texts, their order
    // and which button Enter presses.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text() + (b->isDefault() ? QStringLiteral("*") : QString());
    EXPECT_EQ(buttons, (QStringList{"&OK*", "&Cancel"}));
    EXPECT_EQ(dialog.rootEdit()->text(), QStringLiteral("/var/cvs"));

    // Enter accepts the edited text; Escape cancels.
    dialog.show();
    // Selected first, so that the typed root replaces "/var/cvs" instead of being added to it.
    dialog.rootEdit()->selectAll();
    QTest::keyClicks(dialog.rootEdit(), QStringLiteral(":pserver:ann@host:/cvs"));
    QTest::keyClick(dialog.rootEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.cvsRoot(), QStringLiteral(":pserver:ann@host:/cvs"));
    CVSLoginDialog other(nullptr, QString());
    other.show();
    QTest::keyClick(other.rootEdit(), Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

// The edit field and cvsRoot() differ on purpose: the field leaves the password out, and cvsRoot()
// puts it back.
TEST(CvsLoginDialog, PasswordStaysHidden)
{
    const QString root = QStringLiteral(":pserver:ann:s3cret@host:/cvs");
    CVSLoginDialog kept(nullptr, root);
    EXPECT_FALSE(kept.rootEdit()->text().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(kept.cvsRoot(), root);
    // Another path keeps the password; another password replaces it.
    kept.rootEdit()->setText(kept.rootEdit()->text().replace(QStringLiteral("/cvs"), QStringLiteral("/other")));
    // The field held no "s3cret", yet the answer does: the password of the root first given is
    // joined to the edited text.
    EXPECT_EQ(kept.cvsRoot(), QStringLiteral(":pserver:ann:s3cret@host:/other"));
    kept.rootEdit()->setText(QStringLiteral(":pserver:ann:new@host:/cvs"));
    EXPECT_EQ(kept.cvsRoot(), QStringLiteral(":pserver:ann:new@host:/cvs"));
}

// The host part here is "-oProxyCommand=evil", which a program started with it could take for an
// option; the leading dash is what gets it refused.
TEST(CvsLoginDialog, RefusesARootThatWouldRunSomething)
{
    CVSLoginDialog dialog(nullptr, QStringLiteral(":ext:-oProxyCommand=evil:/cvs"));
    dialog.show();
    // Set up before the key press, because the press opens a modal box and does not return until
    // that box is closed.
    Answers answers({pressButton("OK")});
    QTest::keyClick(dialog.rootEdit(), Qt::Key_Return);
    ASSERT_TRUE(answers.allUsed());
    EXPECT_EQ(answers.shown(), QStringList{"CVS Login|The CVSROOT :ext:-oProxyCommand=evil:/cvs is refused: its host "
                                           "begins with \"-\"."});
    // The refusal leaves the dialog open for another try, so its result is still the initial one,
    // which equals Rejected.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(SourceControlMessages, PlainTextWithOneButton)
{
    WidgetSourceControlPrompts prompts;
    QString format, buttons;
    // Registered before information() is called, since that call blocks until its box is answered.
    guitest::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<VarnelMessageBox*>(w);
        // A widget that is no VarnelMessageBox leaves box null and counts as "other", so the test
        // fails without a crash.
        format = box && box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("other");
        for (QPushButton* b : w->findChildren<QPushButton*>())
            buttons += b->text();
        EXPECT_EQ(w->parentWidget(), nullptr);
        // Closes the box; without it information() would not return.
        pressKey(Qt::Key_Return)(w);
    });
    // The tags and the ampersand would show differently as rich text, which is why the format
    // matters.
    prompts.information(QStringLiteral("Checkin (cvs commit)"), QStringLiteral("/w/<b>a.c</b>\ncvs: & more"));
    EXPECT_EQ(format, QStringLiteral("plain"));
    EXPECT_EQ(buttons, QStringLiteral("OK"));

    // The login goes through the dialog.
    QString root = QStringLiteral("/var/cvs");
    guitest::whenModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        edit->setText(QStringLiteral("/other/cvs"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(prompts.cvsLogin(root));
    EXPECT_EQ(root, QStringLiteral("/other/cvs"));
}

// The recording prompts are installed before a handler exists, so a login is counted in
// prompts.logins and opens no dialog.
class SettingsHandler : public ::testing::Test {
protected:
    SettingsHandler() { setSourceControlPrompts(&prompts); }
    ~SettingsHandler() override
    {
        // The provider goes while the prompts are still installed, so a question asked during its
        // logout would still reach the double.
        destroySourceControlInterface(sessions);
        setSourceControlPrompts(nullptr);
    }
    guitest::SettingsFile settings;
    SourceControlHostDouble host;
    SessionManager sessions;
    sccdouble::RecordingPrompts prompts;
};

TEST_F(SettingsHandler, EnabledAndProvider)
{
    settings->sourceCodeControlProvider()->setValue(QStringLiteral("CVS"));
    SourceControlSettingsHandler handler(settings.get(), sessions, &host);
    // The provider was chosen before the handler connected, and Enabled is off, so start() makes
    // nothing.
    handler.start();
    EXPECT_EQ(sourceControl(), nullptr);  // not enabled

    // The handler is called directly by the signal, so provider, login and host calls can be
    // checked as soon as setValue returns.
    settings->sourceCodeControlEnabled()->setValue(true);
    EXPECT_NE(dynamic_cast<CVSInterface*>(sourceControl()), nullptr);
    EXPECT_EQ(sessions.objects().keys(), QStringList{"CVS"});
    EXPECT_EQ(prompts.logins.size(), 1);
    EXPECT_TRUE(sourceControl()->isLoggedIn());
    // The order counts: the explorer is rebuilt from refreshed statuses, and the commands follow
    // last.
    EXPECT_EQ(host.calls, (QStringList{"refreshSourceControlStatus", "rebuildProjectExplorer", "updateSourceControlActions"}));

    // Another provider text that names none: the current one stays, the commands follow.
    host.calls.clear();
    SourceCodeControlSystemInterface* current = sourceControl();
    settings->sourceCodeControlProvider()->setValueText(QStringLiteral("VSS"));
    EXPECT_EQ(sourceControl(), current);
    // No refresh and no rebuild, since no provider was made; only the commands are updated.
    EXPECT_EQ(host.calls, QStringList{"updateSourceControlActions"});

    // The provider chosen again: a new one is made and logged in.
    settings->sourceCodeControlProvider()->setValue(QStringLiteral("CVS"));
    // The setting went from "VSS" back to "CVS", which is a change, so the old CVS provider is
    // replaced and the login count goes from 1 to 2.
    EXPECT_EQ(sessions.objects().keys(), QStringList{"CVS"});
    EXPECT_EQ(sessions.objects().value("CVS"), sourceControl());
    EXPECT_EQ(prompts.logins.size(), 2);

    host.calls.clear();
    settings->sourceCodeControlEnabled()->setValue(false);
    EXPECT_EQ(sourceControl(), nullptr);
    EXPECT_TRUE(sessions.objects().isEmpty());
    EXPECT_EQ(host.calls, QStringList{"updateSourceControlActions"});

    // Other settings are not its business; at start-up an enabled provider is made, not logged in.
    settings->sourceCodeControlCVSRoot()->setValue(QStringLiteral("/x"));
    // The list was not cleared after the switch-off, so the single call is still that one and the
    // root's change added none.
    EXPECT_EQ(host.calls.size(), 1);
    settings->sourceCodeControlEnabled()->setValue(true);
    // Switching on has made a provider and logged it in. Destroying it by hand leaves Enabled on
    // with no provider, the state at program start.
    destroySourceControlInterface(sessions);
    // Counted after that login, so any login by start() would show as a difference.
    const int logins = prompts.logins.size();
    handler.start();
    ASSERT_NE(sourceControl(), nullptr);
    EXPECT_FALSE(sourceControl()->isLoggedIn());
    EXPECT_EQ(prompts.logins.size(), logins);
}

}  // namespace
