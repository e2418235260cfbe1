#pragma once
// The questions and messages of the providers, which live below the widgets: the IDE installs
// message boxes and the providers' dialogs; without them messages go to standard error (no secret
// in them), every question is answered no and every dialog is cancelled.
#include <QString>
#include <QStringList>

#include <memory>

class IVSSDatabase;
class SourceOffSiteInterface;

// A provider's project picker: the repository's project tree, from which the user chooses the
// project that holds a solution file. Made once and run as often as needed.
class ProjectPicker {
public:
    virtual ~ProjectPicker() = default;
    virtual void setPrompt(const QString& text) = 0;
    // Runs modally; true when accepted.
    virtual bool run() = 0;
    // The path of the project chosen at the last accept; empty when none was selected.
    virtual QString selectedProject() const = 0;
};

// Asks the picker for the project that holds the file: false when it is declined or there is no
// picker to ask.
inline bool pickProjectFor(ProjectPicker* picker, const QString& filePath)
{
    if (!picker)
        return false;
    picker->setPrompt(QStringLiteral("Select VSS project containing \n") + filePath);
    return picker->run();
}

class SourceControlPrompts {
public:
    // The kinds of yes-or-no boxes the providers ask with.
    enum Question {
        // An information box with "&Yes" and "&No", "&No" the default and the Escape button.
        ConfirmYesNo,
        // A question box with Yes and No.
        QuestionYesNo,
        // A warning box with Yes and No.
        WarningYesNo,
    };

    virtual ~SourceControlPrompts() = default;
    // An information box with no parent and one OK button; the text is shown as plain text.
    virtual void information(const QString& caption, const QString& text) = 0;
    // A note for the Output window, asking nothing (a session's login data that was ignored).
    virtual void note(const QString& text) { information(QString(), text); }
    // The CVS login dialog, modal, starting from the CVSROOT given; the accepted text comes back
    // in it. False when cancelled.
    virtual bool cvsLogin(QString& cvsRoot) = 0;
    // True for Yes. The text is shown as plain text.
    virtual bool ask(Question, const QString& caption, const QString& text)
    {
        information(caption, text);
        return false;
    }
    // The SourceSafe login dialog (also the SourceOffSite one): user name, password and one of the
    // databases; the accepted values come back. False when cancelled.
    virtual bool vssLogin(QString& user, QString& password, const QStringList& databases, QString& database)
    {
        (void)user, (void)password, (void)databases, (void)database;
        return false;
    }
    // The SourceOffSite server dialog: the accepted server and port texts come back.
    virtual bool sosServer(QString& server, QString& port)
    {
        (void)server, (void)port;
        return false;
    }
    // Whether the user allows logging in to the server with the password unenciphered (asked once
    // per server, with a warning).
    virtual bool allowPlainLogin(const QString& server)
    {
        (void)server;
        return false;
    }
    // The pickers; null where there is none (every run then counts as cancelled).
    virtual std::unique_ptr<ProjectPicker> vssPicker(IVSSDatabase* database)
    {
        (void)database;
        return nullptr;
    }
    virtual std::unique_ptr<ProjectPicker> sosPicker(SourceOffSiteInterface* provider)
    {
        (void)provider;
        return nullptr;
    }
};

// The program's prompts; null restores the default.
void setSourceControlPrompts(SourceControlPrompts* prompts);
SourceControlPrompts* sourceControlPrompts();
