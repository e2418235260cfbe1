#pragma once
// The questions and messages of the providers, which live below the widgets: the IDE installs
// message boxes and the providers' login dialogs; without them messages go to standard error (no
// secret in them) and every login is cancelled.
#include <QString>

class SourceControlPrompts {
public:
    virtual ~SourceControlPrompts() = default;
    // An information box with no parent and one OK button; the text is shown as plain text.
    virtual void information(const QString& caption, const QString& text) = 0;
    // The CVS login dialog, modal, starting from the CVSROOT given; the accepted text comes back
    // in it. False when cancelled.
    virtual bool cvsLogin(QString& cvsRoot) = 0;
};

// The program's prompts; null restores the default.
void setSourceControlPrompts(SourceControlPrompts* prompts);
SourceControlPrompts* sourceControlPrompts();
