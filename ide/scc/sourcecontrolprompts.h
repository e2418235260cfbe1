#pragma once
// The IDE's answers to the providers' questions: the IDE's message box (plain text, so paths and
// program output show as written) and the providers' login dialogs.
#include "ide/scc/core/prompts.h"

class WidgetSourceControlPrompts : public SourceControlPrompts {
public:
    void information(const QString& caption, const QString& text) override;
    bool cvsLogin(QString& cvsRoot) override;
};

// Makes the widget prompts the program's, for as long as the program runs.
void installWidgetSourceControlPrompts();
