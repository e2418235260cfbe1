#include "ide/options/environmentoptionsdialog.h"

#include <QStackedWidget>
#include <QTreeWidget>

#include "core/widgets/slotguard.h"
#include "ide/options/acceptors.h"
#include "ide/options/editorpages.h"
#include "ide/options/optionpages.h"

namespace {

QString& rememberedPath()
{
    static QString path;
    return path;
}

void collectItemAcceptors(QTreeWidgetItem* item, QList<PropertyAcceptorInterface*>& out)
{
    for (int i = 0; i < item->childCount(); ++i)
        collectItemAcceptors(item->child(i), out);
    if (auto* a = dynamic_cast<PropertyAcceptorInterface*>(item))
        out << a;
}

void collect(QWidget* widget, QList<PropertyAcceptorInterface*>& out)
{
    if (auto* view = qobject_cast<QTreeWidget*>(widget))
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            collectItemAcceptors(view->topLevelItem(i), out);
    if (auto* a = dynamic_cast<PropertyAcceptorInterface*>(widget))
        out << a;
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            collect(static_cast<QWidget*>(child), out);
}

}  // namespace

EnvironmentOptionsDialog::EnvironmentOptionsDialog(QWidget* parent)
    : TreeDialog(parent, "$environment-options-dialog", true)
{
    setWindowTitle(tr("Environment Options"));
    QWidget* stack = pageStack();
    addPage(QStringLiteral("Environment/Appearance"), new EnvironmentGeneralOptions(stack));
    addPage(QStringLiteral("Environment/Behavior"), new EnvironmentMoreOptions(stack));
    addPage(QStringLiteral("Environment/Projects"), new EnvironmentProjectOptions(stack));
    addPage(QStringLiteral("Environment/Printing"), new EnvironmentPrintingOptions(stack));
    addPage(QStringLiteral("Environment/Workspaces"), new EnvironmentWorkspaceOptions(stack));
    addPage(QStringLiteral("Text Editor/General"), new EditorGeneralOptions(stack));
    addPage(QStringLiteral("Text Editor/More..."), new EditorMoreOptions(stack));
    addPage(QStringLiteral("Text Editor/Even More..."), new EditorEvenMoreOptions(stack));
    addPage(QStringLiteral("Tools/Symbol Browser"), new EnvironmentSymbolBrowserOptions(stack));
    addPage(QStringLiteral("Languages/(Default)"), new EditorLanguageOptions(stack, QStringLiteral("Default")));
    addPage(QStringLiteral("Languages/C and C++"), new EditorLanguageOptions(stack, QStringLiteral("C/C++")));
    addPage(QStringLiteral("Languages/Java"), new EditorLanguageOptions(stack, QStringLiteral("Java")));
    addPage(QStringLiteral("Languages/Assembly language"),
            new EditorLanguageOptions(stack, QStringLiteral("Assembly Language")));
    addPage(QStringLiteral("Text Editor/Code Templates"), new EditorCodeTemplateOptions(stack));
    addPage(QStringLiteral("Text Editor/Color Schemes"), new EditorColorSchemeOptions(stack));
    addPage(QStringLiteral("Debugging/General"), new DebuggerGeneralOptions(stack));
    addPage(QStringLiteral("Debugging/Data Display"), new DebuggerDataOptions(stack));
    addPage(QStringLiteral("Source Control/General"), new SourceControlGeneralOptions(stack));
    addPage(QStringLiteral("Source Control/SourceOffSite"), new SourceControlSourceOffSiteOptions(stack));
    addPage(QStringLiteral("Source Control/CVS"), new SourceControlCVSOptions(stack));
}

QString EnvironmentOptionsDialog::lastPagePath() { return rememberedPath(); }
void EnvironmentOptionsDialog::setLastPagePath(const QString& path) { rememberedPath() = path; }

void EnvironmentOptionsDialog::showLastPage() { showPage(rememberedPath()); }

void EnvironmentOptionsDialog::accept()
{
    rememberedPath() = pageTree()->currentPath();
    QDialog::accept();
    update();
}

void EnvironmentOptionsDialog::reject()
{
    rememberedPath() = pageTree()->currentPath();
    QDialog::reject();
}

QList<PropertyAcceptorInterface*> EnvironmentOptionsDialog::acceptors() const
{
    QList<PropertyAcceptorInterface*> out;
    collect(const_cast<EnvironmentOptionsDialog*>(this), out);
    return out;
}

void EnvironmentOptionsDialog::update()
{
    guarded("EnvironmentOptionsDialog::update", [&] {
        const QList<PropertyAcceptorInterface*> all = acceptors();
        for (PropertyAcceptorInterface* a : all)
            if (!a->isModified())
                a->accept();
        for (PropertyAcceptorInterface* a : all)
            if (a->isModified())
                a->accept();
    });
}

KelvaneEnvironmentOptionsDialog::KelvaneEnvironmentOptionsDialog(QWidget* parent) : EnvironmentOptionsDialog(parent)
{
    QWidget* stack = pageStack();
    addPage(QStringLiteral("Debugging/Target"), new TargetGeneralOptions(stack));
    addPage(QStringLiteral("Tools/Terminal Emulator"), new TerminalEmulatorGeneralOptions(stack));
}
