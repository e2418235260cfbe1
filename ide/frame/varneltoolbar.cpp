/*
 * Ties a tool bar's visibility to stored options, one for each of three workspaces, and lets a
 * tool button report the mouse entering and leaving. setWorkspaceVisibility() finds or defines the
 * options and files them under the bar's own pointer; toolbarVisibilityChanged() looks that
 * pointer up and writes Show or Hide. The option keys contain the window title, so the title must
 * be set before setWorkspaceVisibility() runs.
 */
#include "ide/frame/varneltoolbar.h"

#include <QLayout>
#include <QMainWindow>

#include <memory>

#include "core/settings/environment_settings.h"
#include "ide/frame/mainwindowservices.h"

VarnelToolBar::VarnelToolBar(QMainWindow* mainWindow, const char* name) : QToolBar(mainWindow)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (layout()) {
        layout()->setContentsMargins(1, 1, 1, 1);
        layout()->setSpacing(0);
    }
    connect(this, &QToolBar::visibilityChanged, this, &VarnelToolBar::toolbarVisibilityChanged);
}

void VarnelToolBar::setWorkspaceVisibility(const QString& workspaces)
{
    const QString caption = windowTitle();
    bool shown[3] = {false, false, false};
    const char* const words[] = {"edit", "debug", "fullscreen"};
    // Words are matched exactly and not trimmed: "edit,debug" gives shown = {true, true, false},
    // while a word with a space before it is warned about and skipped.
    for (const QString& part : workspaces.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool known = false;
        for (int i = 0; i < 3; ++i)
            if (part == QLatin1String(words[i]))
                known = shown[i] = true;
        if (!known)
            qWarning("VarnelToolBar::setWorkspaceVisibility: bad workspace name %s", qPrintable(part));
    }
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    if (!settings)
        return;
    // Same order as words above: index i picks the word, its flag and its workspace.
    const struct {
        const char* name;
        int mode;
    } spaces[] = {{"Editing", EnvironmentSettings::EditingWorkspace},
                  {"Debug", EnvironmentSettings::DebugWorkspace},
                  {"Full Screen", EnvironmentSettings::FullScreenWorkspace}};
    for (int i = 0; i < 3; ++i) {
        const QString workspace = QString::fromLatin1(spaces[i].name);
        const QString key = QStringLiteral("Environment/Workspace/") + workspace + QStringLiteral("/Toolbars/") + caption;
        EnvironmentPropertyValue* option = settings->findOption(key);
        // shown[i] is just the default of a newly defined option; one that already exists keeps
        // its value.
        if (!option)
            option = settings->defineOption(
                std::make_unique<PropertyClass>(
                    key, QStringLiteral("Edit Workspace Settings"), caption + QStringLiteral(" Toolbar"),
                    QStringLiteral("Show or hide the ") + caption + QStringLiteral(" toolbar when the ") + workspace +
                        QStringLiteral(" workspace is active."),
                    quint8(shown[i] ? 1 : 0), QStringList{QStringLiteral("Hide"), QStringLiteral("Show")}),
                false);
        settings->dockVisibilities(spaces[i].mode).insert(this, option);
    }
}

void VarnelToolBar::toolbarVisibilityChanged(bool visible)
{
    MainWindowServices* main = mainWindowServices();
    // When the main window itself hides, its bars turn invisible too; recording that would store
    // Hide for bars the user left showing.
    if (!main || main->isHiding())
        return;
    if (PropertyValue* option = main->workspaceSettings().value(this))
        option->setValueText(visible ? QStringLiteral("Show") : QStringLiteral("Hide"));
}

VarnelToolButton::VarnelToolButton(QWidget* parent, const char* name) : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void VarnelToolButton::enterEvent(QEnterEvent* e)
{
    // The base handler goes first, so the button's own hover handling is done when listeners hear
    // of the mouse.
    QToolButton::enterEvent(e);
    Q_EMIT entered();
}

void VarnelToolButton::leaveEvent(QEvent* e)
{
    QToolButton::leaveEvent(e);
    Q_EMIT left();
}
