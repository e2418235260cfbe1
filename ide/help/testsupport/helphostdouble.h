#pragma once
// A stand-in for the main window as the help sees it, for tests and the shots program: it records
// what the help asks (docking, status messages, output lines, browser and favourites requests,
// registrations) and, as the main window does, makes the action table (the program's settings
// object must exist first) and sets it as the process-wide one while it lives.
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

#include "core/qt/jobqueue.h"
#include "ide/actions/actions.h"
#include "ide/help/helphost.h"
#include "testsupport/recordinglog.h"

class HelpHostDouble : public HelpHost {
public:
    using Pane = testsupport::RecordingLog;

    HelpHostDouble() : window(std::make_unique<QWidget>()), table(std::make_unique<Actions>(window.get()))
    {
        Actions::setInstance(table.get());
    }
    ~HelpHostDouble() override
    {
        if (Actions::instance() == table.get())
            Actions::setInstance(nullptr);
    }
    VarnelAction* command(ActionId id) const { return table->action(id); }

    QWidget* mainWindow() override { return window.get(); }
    void dockToolWindow(QWidget* w, int site, bool editing, bool debug, bool fullScreen) override
    {
        docked << w;
        sites << site;
        editingVisible << editing;
        (void)debug;
        (void)fullScreen;
    }
    void showToolWindow(QWidget* w) override
    {
        if (!w)
            return;
        shown << w;
        w->show();
        w->setFocus();
    }
    void statusMessage(const QString& text) override { status = text; }
    void clearStatus() override { status.clear(); }
    TextLogSink* outputPane(const QString& name) override
    {
        auto& p = panes[name];
        if (!p)
            p = std::make_unique<Pane>();
        return p.get();
    }
    void externalBrowserShowURL(const QString& url) override { browsed << url; }
    void addFavorite(const QString& title, const QString& url) override { favorites << qMakePair(title, url); }
    void registerObject(QObject* object, const QString& name) override { registered.insert(name, object); }
    void splashMessage(const QString& text) override { splash << text; }

    Pane* pane(const QString& name) { return panes.count(name) ? panes[name].get() : nullptr; }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Actions> table;
    QList<QWidget*> docked, shown;
    QList<int> sites;
    QList<bool> editingVisible;
    QString status;
    QStringList browsed, splash;
    QList<QPair<QString, QString>> favorites;
    QMap<QString, QObject*> registered;
    std::map<QString, std::unique_ptr<Pane>> panes;
};
