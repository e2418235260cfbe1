#include "ide/scc/sourcecontrolprompts.h"

#include "core/widgets/messagebox.h"
#include "ide/scc/cvslogindialog.h"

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

void installWidgetSourceControlPrompts()
{
    static WidgetSourceControlPrompts prompts;
    setSourceControlPrompts(&prompts);
}
