/*
 * Turns the providers' questions into modal dialogs run with exec, so a call returns only once the
 * user has answered. Yes-or-no questions come back as a bool; the login questions take their
 * arguments as initial values and overwrite them only when the dialog is accepted. Notes go
 * another way, to one sink shared by the whole program, which installWidgetSourceControlPrompts
 * sets before it hands its prompts object to the providers.
 */
#include "ide/scc/sourcecontrolprompts.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/widgets/messagebox.h"
#include "ide/scc/cvslogindialog.h"
#include "ide/scc/sosdialogs.h"
#include "ide/scc/vssdialogs.h"

void WidgetSourceControlPrompts::information(const QString& caption, const QString& text)
{
    VarnelMessageBox box(caption, text, VarnelMessageBox::Information, VarnelMessageBox::Ok, 0, 0);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool WidgetSourceControlPrompts::cvsLogin(QString& cvsRoot)
{
    CVSLoginDialog dialog(nullptr, cvsRoot);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    cvsRoot = dialog.cvsRoot();
    return true;
}

bool WidgetSourceControlPrompts::ask(Question kind, const QString& caption, const QString& text)
{
    // A kind other than ConfirmYesNo and QuestionYesNo gets the warning icon.
    const VarnelMessageBox::Icon icon = kind == ConfirmYesNo    ? VarnelMessageBox::Information
                                        : kind == QuestionYesNo ? VarnelMessageBox::Question
                                                                : VarnelMessageBox::Warning;
    // Only ConfirmYesNo makes No the default button, so there Enter declines; Escape means No for
    // each kind.
    const int no = kind == ConfirmYesNo
                       ? int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape
                       : int(VarnelMessageBox::No) | VarnelMessageBox::Escape;
    VarnelMessageBox box(caption, text, icon, VarnelMessageBox::Yes, no, 0);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == VarnelMessageBox::Yes;
}

bool WidgetSourceControlPrompts::vssLogin(QString& user, QString& password, const QStringList& databases,
                                          QString& database)
{
    VSSLoginDialog dialog(nullptr, user, password, databases);
    // A name that is not in the list gives -1, and the box then keeps its own first choice.
    const int at = databases.indexOf(database);
    if (at >= 0)
        dialog.databaseBox()->setCurrentIndex(at);
    // Cancelling returns before the assignments, so user, password and database keep the caller's
    // values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = dialog.userEdit()->text();
    password = dialog.passwordEdit()->text();
    database = dialog.databaseBox()->currentText();
    return true;
}

bool WidgetSourceControlPrompts::sosServer(QString& server, QString& port)
{
    SOSServerDialog dialog(nullptr, server, port);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    server = dialog.serverEdit()->text();
    port = dialog.portEdit()->text();
    return true;
}

bool WidgetSourceControlPrompts::allowPlainLogin(const QString& server)
{
    // No is both the default and the Escape answer, so neither Enter nor Escape can allow the
    // plain login.
    VarnelMessageBox box(QStringLiteral("Plain Login"),
                         QStringLiteral("The SourceOffSite server %1 offers only the plain login, which sends your "
                                        "password over the network unenciphered: anyone who can watch the traffic "
                                        "can read it.\n\nAllow the plain login for this server from now on?")
                             .arg(server),
                         VarnelMessageBox::Warning, VarnelMessageBox::Yes,
                         int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape, 0);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == VarnelMessageBox::Yes;
}

std::unique_ptr<ProjectPicker> WidgetSourceControlPrompts::vssPicker(IVSSDatabase* database)
{
    return std::make_unique<VSSExplorer>(database);
}

std::unique_ptr<ProjectPicker> WidgetSourceControlPrompts::sosPicker(SourceOffSiteInterface* provider)
{
    return std::make_unique<SOSExplorer>(provider);
}

namespace {
std::function<void(const QString&)>& noteSink()
{
    // Built on first use and empty until a sink is installed; note() tests for that and falls back
    // to qWarning.
    static std::function<void(const QString&)> sink;
    return sink;
}
}  // namespace

void WidgetSourceControlPrompts::note(const QString& text)
{
    if (noteSink())
        noteSink()(text);
    else
        qWarning("%s", qPrintable(text));
}

void installWidgetSourceControlPrompts(std::function<void(const QString&)> sink)
{
    // Static, because setSourceControlPrompts is given its address and the object must outlive
    // this call. A second call reuses it and replaces only the sink.
    static WidgetSourceControlPrompts prompts;
    noteSink() = std::move(sink);
    setSourceControlPrompts(&prompts);
}
