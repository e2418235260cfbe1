#include "ide/help/helpsystem.h"

#include <QAction>
#include <QWidget>

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/help/helpcommands.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helphost.h"
#include "ide/help/helpindexwindow.h"
#include "ide/help/helpprogressdialog.h"
#include "ide/help/helpsearchwindow.h"
#include "ide/options/smallwidgets.h"

HelpSystem* helpSystem = nullptr;
HelpContentsWidget* helpContentsWidget = nullptr;
HelpIndexWindow* helpIndexWindow = nullptr;
HelpSearchWindow* helpSearchWindow = nullptr;

HelpSystem::HelpSystem(QWidget* parent, HelpHost* host, const HelpLocations& where)
    : QObject(parent), host(host), parentWidget(parent), data(std::make_unique<HelpData>(where))
{
    setObjectName(QStringLiteral("help-system"));
    if (host && !helpHost())
        setHelpHost(host);
    struct Window {
        const char* splash;
        ActionId action;
        const char* caption;
        const char* registered;
        bool editing;
    };
    const Window windows[] = {
        {"Creating Help Contents Window...", ActionId::HelpContents, "Contents", "HelpContentsWindow", true},
        {"Creating Help Index Window...", ActionId::HelpIndex, "Index", "HelpIndexWindow", false},
        {"Creating Help Search Window...", ActionId::HelpSearch, "Search", "HelpSearchWindow", false},
    };
    for (int i = 0; i < 3; ++i) {
        const Window& w = windows[i];
        if (host)
            host->splashMessage(QString::fromLatin1(w.splash));
        QWidget* window = nullptr;
        if (i == 0)
            window = contents = new HelpContentsWidget(parent, data.get());
        else if (i == 1)
            window = index = new HelpIndexWindow(parent, data.get());
        else
            window = search = new HelpSearchWindow(parent);
        VarnelAction* command = helpCommand(w.action);
        if (command)
            window->setWindowIcon(command->icon());
        window->setWindowTitle(QString::fromLatin1(w.caption));
        if (host) {
            host->dockToolWindow(window, 4, w.editing, false, false);
            host->registerObject(window, QString::fromLatin1(w.registered));
        }
        if (command)
            connect(command, &VarnelAction::activated, window, [this, window] {
                if (this->host)
                    this->host->showToolWindow(window);
            });
    }
    helpSystem = this;
    helpContentsWidget = contents;
    helpIndexWindow = index;
    helpSearchWindow = search;

    connect(contents, &HelpContentsWidget::pageSelected, this, &HelpSystem::helpSelectionChanged);
    connect(contents, &HelpContentsWidget::pdfPageSelected, this, &HelpSystem::pdfPageSelected);
    connect(contents, &HelpContentsWidget::pdfDestSelected, this, &HelpSystem::pdfDestSelected);
    connect(contents, &HelpContentsWidget::conversionsDone, this, &HelpSystem::initialize);
    connect(index, &HelpIndexWindow::topicSelected, this, &HelpSystem::helpSelectionChanged);
    connect(search, &HelpSearchWindow::search, contents, &HelpContentsWidget::onSearch);
    connect(search, &HelpSearchWindow::topicSelected, this, &HelpSystem::helpSelectionChanged);
}

HelpSystem::~HelpSystem()
{
    if (helpSystem == this) {
        helpSystem = nullptr;
        helpContentsWidget = nullptr;
        helpIndexWindow = nullptr;
        helpSearchWindow = nullptr;
    }
    if (helpHost() == host)
        setHelpHost(nullptr);
}

void HelpSystem::initialize()
{
    // A conversion that ends while the progress dialog runs its events must not start a second
    // generation inside the first.
    if (running)
        return;
    guarded("HelpSystem::initialize", [&] {
        running = true;
        stopRequested = false;
        HelpProgress p;
        p.total = [this](int steps) {
            if (!progress) {
                progress = new HelpProgressDialog(parentWidget, QStringLiteral("Generating index"));
                connect(this, &HelpSystem::generatingIndex, progress, &HelpProgressDialog::setTotalSteps);
                connect(this, &HelpSystem::generatingIndexProgress, progress, &HelpProgressDialog::setProgress);
                connect(progress, &HelpProgressDialog::cancel, this, &HelpSystem::onStopGeneration);
            }
            emit generatingIndex(steps);
        };
        p.step = [this](int done) { emit generatingIndexProgress(done); };
        p.stopRequested = [this] { return stopRequested; };
        const EnvironmentSettings* settings = EnvironmentSettings::instance();
        const QStringList files = settings ? settings->helpSystemFilesList()->stringListValue() : QStringList();
        contents->list()->clearContents();
        index->keywordList()->clear();
        index->keywordsRebuilt();
        source = data->initialize(files, p);
        delete progress;
        progress = nullptr;
        contents->list()->rebuild();
        index->keywordList()->rebuild();
        index->keywordsRebuilt();
        running = false;
        emit initialized();
    });
    running = false;
}

void HelpSystem::onStopGeneration() { stopRequested = true; }

bool HelpSystem::showHelpOnKeyword(const QString& keyword)
{
    bool found = false;
    guarded("HelpSystem::showHelpOnKeyword", [&] {
        if (host)
            host->showToolWindow(index);
        index->keywordField()->setText(keyword);
        found = !keyword.isEmpty() && index->selectedKeyword() == keyword.toLower();
        if (found)
            index->searchClicked();
    });
    return found;
}
