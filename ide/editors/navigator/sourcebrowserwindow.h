#pragma once
// The "Source Navigator" dock window: the declarations of the C and C++ files of the active project
// and of the projects it depends on, parsed into one root container and shown in its list, with a
// tool bar that switches among the list's four arrangements and goes to definitions and
// declarations. Only files changed since their last parse are parsed again, headers before
// sources; a file that left the project loses its entries at the next refresh. Files are known by
// their canonical path, letter case kept; only the suffix tests ignore case ("MAIN.CPP" is a source).
//
// The arrangement lives in the option "Environment/Source Browser/Group By"; the window keeps no
// session state of its own.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

#include "ide/editors/navigator/core/sourcebrowserobject.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/navigator/sourcenavigatorhost.h"
#include "ide/frame/base/sessionobject.h"

class EnvironmentPropertyValue;
class QAction;
class QActionGroup;
class QToolBar;
class QToolButton;
class SourceBrowserListView;
class VarnelAction;

class SourceBrowserWindow : public QWidget, public SessionObject {
    Q_OBJECT
public:
    // The host may be null (nothing to parse, nowhere to go).
    SourceBrowserWindow(QWidget* parent, SourceNavigatorHost* host);
    ~SourceBrowserWindow() override;

    SourceBrowserContainer* container() { return &root; }
    SourceBrowserListView* list() const { return listView; }
    QWidget* logWidget() const { return logParts.widget; }
    QToolButton* cycleButton() const { return cycle; }
    QToolBar* toolBar() const { return tools; }
    bool isParsed() const { return parsed; }
    // The paths parsed at the last refreshes and when.
    const QMap<QString, QDateTime>& parseTimes() const { return times; }

    VarnelAction* goToDefinitionAction() const { return goToDefinition; }
    VarnelAction* goToDeclarationAction() const { return goToDeclaration; }
    VarnelAction* refreshAction() const { return refreshCommand; }
    VarnelAction* arrangementAction(int mode) const;

    // Nothing of its own is kept in the session.
    void saveSession(QDomDocument&, QDomElement&) override {}
    void loadSession(QDomDocument&, QDomElement&) override {}

public Q_SLOTS:
    void invalidate();
    void settingChanged(const QString& key);
    void setUpGrouping();
    void refresh();
    void sortAlphabetically();
    void sortByType();
    void sortByAccess();
    void groupByType();
    void cycleGrouping();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setArrangement(int mode);
    void applyListFont();
    VarnelAction* makeAction(const char* name, const QString& text, const QString& menuText, const QString& statusTip,
                             const QString& whatsThis, const char* icon, bool toggle);

    SourceNavigatorHost* host;
    SourceNavigatorHost::OutputLog logParts;
    SourceBrowserContainer root;
    std::unique_ptr<SourceBrowserCParser> parser;
    SourceBrowserListView* listView = nullptr;
    QToolBar* tools = nullptr;
    QToolButton* cycle = nullptr;
    QActionGroup* arrangements = nullptr;
    VarnelAction* goToDefinition = nullptr;
    VarnelAction* goToDeclaration = nullptr;
    VarnelAction* refreshCommand = nullptr;
    VarnelAction* arrangementActions[4] = {};
    EnvironmentPropertyValue* option = nullptr;
    bool parsed = false;
    bool listFilled = false;
    QMap<QString, QDateTime> times;
};
