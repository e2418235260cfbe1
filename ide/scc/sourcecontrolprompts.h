#pragma once
// The IDE's answers to the providers' questions: the IDE's message box (plain text, so paths and
// server output show as written), the providers' login and server dialogs and their pickers.
#include <functional>

#include "ide/scc/core/prompts.h"

class WidgetSourceControlPrompts : public SourceControlPrompts {
public:
    void information(const QString& caption, const QString& text) override;
    void note(const QString& text) override;
    bool cvsLogin(QString& cvsRoot) override;
    bool ask(Question kind, const QString& caption, const QString& text) override;
    bool vssLogin(QString& user, QString& password, const QStringList& databases, QString& database) override;
    bool sosServer(QString& server, QString& port) override;
    bool allowPlainLogin(const QString& server) override;
    std::unique_ptr<ProjectPicker> vssPicker(IVSSDatabase* database) override;
    std::unique_ptr<ProjectPicker> sosPicker(SourceOffSiteInterface* provider) override;
};

// Makes the widget prompts the program's, for as long as the program runs; their notes go to the
// sink (the main window's Output window), or to the message log without one.
void installWidgetSourceControlPrompts(std::function<void(const QString&)> noteSink = {});
