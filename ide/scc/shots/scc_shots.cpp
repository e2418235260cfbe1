// Source control's windows for ./dev shots: the Source Control Status window over a solution with
// files in every state, filtered to the different ones with a row's context menu open, the CVS
// login dialog with a root whose password shows masked, the SourceSafe login dialog and picker
// over the stand-in server, and the SourceOffSite server dialog and picker over the mock server.
#include "testsupport/shots.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/cvslogindialog.h"
#include "ide/scc/testsupport/explorerdouble.h"
#include "ide/scc/testsupport/hostdouble.h"
#include "ide/scc/testsupport/promptsdouble.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "ide/scc/testsupport/soslogin.h"
#include "ide/scc/testsupport/sosmockserver.h"
#include "ide/scc/testsupport/vssstandin.h"
#include "ide/scc/scshowstatuswindow.h"
#include "ide/scc/sosdialogs.h"
#include "ide/scc/vssdialogs.h"

namespace {

// A solution "blinky" of two projects, its files controlled, changed, checked out and new.
class StatusShot : public QWidget {
public:
    // Statuses must be in the provider before it is made current and the tree refreshed, and the
    // explorer needs a current item before the window is asked to list anything.
    StatusShot()
    {
        const QString root = QStringLiteral("/home/ann/blinky/");
        // Adds a file item below the folder and stores its status under the item's element, the
        // key used for the solution's own status too.
        auto file = [&](ExplorerItem* folder, const char* name, SourceControlStatus s) {
            ExplorerItem* item = folder->add(SourceControlItem::FileKind, root + QLatin1String(name));
            provider.statuses[item->element()] = s;
        };
        // Builds the status of a controlled file. The name "app/main.c" gives the repository path
        // "/var/cvs/blinky/app/main.c,v", and the three flags follow in the order checked out,
        // different, old version.
        auto controlled = [&](const char* name, bool checkedOut, bool different, bool oldVersion) {
            return SourceControlStatus{true, QStringLiteral("/var/cvs/blinky/") + QLatin1String(name) + ",v",
                                       checkedOut, different, oldVersion};
        };
        provider.statuses[solution.element()] = controlled("blinky.kvp", false, false, false);
        ExplorerItem* app = solution.add(SourceControlItem::ProjectKind, root + QStringLiteral("app/app.kvp"));
        ExplorerItem* sources = app->add(SourceControlItem::FolderKind, root + QStringLiteral("app"));
        file(sources, "app/main.c", controlled("app/main.c", true, true, false));
        file(sources, "app/leds.c", controlled("app/leds.c", false, true, false));
        file(sources, "app/leds.h", controlled("app/leds.h", false, false, false));
        file(sources, "app/timer.c", controlled("app/timer.c", true, false, true));
        // An empty status carries no repository path, which makes this the one file that is new to
        // source control.
        file(sources, "app/notes.txt", {});
        ExplorerItem* boot = solution.add(SourceControlItem::ProjectKind, root + QStringLiteral("boot/boot.kvp"));
        ExplorerItem* startup = boot->add(SourceControlItem::FolderKind, root + QStringLiteral("boot"));
        file(startup, "boot/crt0.s43", controlled("boot/crt0.s43", false, false, true));
        file(startup, "boot/vectors.s43", controlled("boot/vectors.s43", false, true, true));
        setSourceControl(&provider);
        // The call names no provider, so the recording one has to be current by now.
        refreshSourceControlStatus(&solution);
        // The window covers the current item and what lies below it, so choosing the solution
        // brings in both projects.
        explorer.current = &solution;

        setWindowTitle(QStringLiteral("Source Control Status"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window = new SCShowStatusWindow(this);
        window->setExplorer(&explorer);
        window->setHost(&host);
        layout->addWidget(window);
        resize(620, 300);
        window->invalidate();
    }
    // This body runs before the members are destroyed, so the global pointer is cleared while the
    // provider it refers to still exists.
    ~StatusShot() override { setSourceControl(nullptr); }

    // QComboBox emits activated when a user picks an entry, not when code sets the index. The
    // signal is therefore invoked by hand after the index changes, so that whatever listens to it
    // runs as for a real choice.
    void filter(int index)
    {
        window->filter()->setCurrentIndex(index);
        QMetaObject::invokeMethod(window->filter(), "activated", Q_ARG(int, index));
    }

    SourceControlHostDouble host;
    RecordingProvider provider;
    ExplorerDouble explorer;
    ExplorerItem solution{SourceControlItem::SolutionKind, QStringLiteral("/home/ann/blinky/blinky.kvp")};
    // Owned by this widget as its Qt parent; the pointer is kept for the shots below.
    SCShowStatusWindow* window = nullptr;
};

}  // namespace

KV_SHOT(statusAll, "scc-status-window")
{
    auto* s = new StatusShot;
    s->show();
    // The constructor's invalidate() met a hidden window; this one comes after show(), when a
    // rebuild happens at once. Clearing the current row comes last, so that it applies to the
    // rebuilt list.
    s->window->invalidate();
    s->window->list()->setCurrentItem(nullptr);
    return s;
}

KV_SHOT(statusFiltered, "scc-status-different-menu")
{
    auto* s = new StatusShot;
    s->show();
    s->filter(SCShowStatusWindow::Different);
    s->window->list()->setCurrentItem(nullptr);
    // The delay lets the event loop lay out the rows first, since the menu is placed by a row's
    // rectangle. Passing s as context drops the call if the widget is destroyed earlier, and the
    // row is looked up inside, after any rebuild.
    QTimer::singleShot(150, s, [s] {
        VarnelListView* list = s->window->list();
        QTreeWidgetItem* row = list->topLevelItem(0);
        VarnelPopupMenu* menu = s->window->makeContextMenu(row);
        const QRect rect = list->visualItemRect(row);
        // The point lies 250 pixels in from the row's left edge, at half its height. The rectangle
        // is in viewport coordinates, so the viewport, not the list, maps it to the screen.
        const QPoint at(rect.left() + 250, rect.center().y());
        menu->popup(list->viewport()->mapToGlobal(at));
    });
    return s;
}

KV_SHOT(login, "scc-cvs-login")
{
    // In a pserver root the password stands between the user name and the @ sign, so this text
    // gives the dialog one to mask.
    auto* d = new CVSLoginDialog(nullptr, QStringLiteral(":pserver:ann:s3cret@cvs.example.org:/var/cvs"));
    d->show();
    return d;
}

KV_SHOT(vssLogin, "scc-vss-login")
{
    return new VSSLoginDialog(nullptr, QStringLiteral("ann"), QStringLiteral("s3cret"),
                              {QStringLiteral("Firmware"), QStringLiteral("Tools"), QStringLiteral("Archive")});
}

namespace {

// A database of boards and their modules in the stand-in server, logged in to.
struct VssPickerParts {
    VssPickerParts()
    {
        // The account created here has to match the one that Open is given below.
        const QString folder = vssstandin::Server::makeDatabase(dir.filePath(QStringLiteral("db")),
                                                                {{QStringLiteral("ann"), QStringLiteral("pw")}});
        // mkpath also creates missing parents, so "Blinky/Drivers/Timers" brings "Blinky" and
        // "Blinky/Drivers" with it, and the list names just the deepest folders.
        for (const char* p : {"Blinky/Application", "Blinky/Boot", "Blinky/Drivers/Timers", "Blinky/Drivers/Uart",
                              "Sensors/Firmware", "Tools"})
            QDir().mkpath(folder + QStringLiteral("/data/") + QLatin1String(p));
        server.createDatabase(standinDatabase);
        standinDatabase->Open(folder + QStringLiteral("/srcsafe.ini"), QStringLiteral("ann"), QStringLiteral("pw"));
    }
    // Members are destroyed in reverse order: the database goes first, then the server, and the
    // directory holding their files last.
    QTemporaryDir dir;
    vssstandin::Server server;
    std::unique_ptr<IVSSDatabase> standinDatabase;
};

// The parts are a base class, not a member, because bases are built in the order listed: the
// database is open before VSSExplorer's constructor receives it, and it outlives the explorer on
// destruction.
class VssPickerShot : private VssPickerParts, public VSSExplorer {
public:
    VssPickerShot() : VSSExplorer(standinDatabase.get())
    {
        setPrompt(QStringLiteral("Select VSS project containing \n/home/ann/blinky/blinky.kvp"));
        // The qualified name calls Qt's own expandAll, whatever the list's class may declare under
        // that name.
        list()->QTreeWidget::expandAll();
        // Walks the rows at every depth and makes the one with the matching path current; if none
        // matches, the selection is left as it was.
        for (QTreeWidgetItemIterator it(list()); *it; ++it)
            if (projectItemPath(*it) == QLatin1String("$/Blinky/Application"))
                list()->setCurrentItem(*it);
    }
};

// The mock server with a few projects, and a provider logged in to it on the plain channel.
struct SosPickerParts {
    SosPickerParts()
        : mock(QJsonObject{
              {QStringLiteral("greeting"), QStringLiteral("plain")},
              {QStringLiteral("users"), QJsonObject{{QStringLiteral("ann"), sosmock::user(QStringLiteral("pw"))}}},
              {QStringLiteral("projects"),
               QJsonArray{QStringLiteral("$/Blinky"), QStringLiteral("$/Blinky/Application"),
                          QStringLiteral("$/Blinky/Boot"), QStringLiteral("$/Sensors"),
                          QStringLiteral("$/Sensors/Firmware"), QStringLiteral("$/Tools")}}})
    {
        // The prompts are installed before the login, so that questions asked during it reach the
        // recording object. The destructor takes them out again while that object is still alive.
        setSourceControlPrompts(&prompts);
        sosmock::logInToMock(loggedIn, mock, prompts, home.path());
    }
    ~SosPickerParts() { setSourceControlPrompts(nullptr); }
    // The provider is declared last and so is destroyed first, before the prompts, the mock server
    // and the home directory it was logged in with.
    QTemporaryDir home;
    sosmock::MockServer mock;
    sccdouble::RecordingPrompts prompts;
    SourceOffSiteInterface loggedIn;
};

// SOSExplorer queries the server in its constructor, so the login has to be complete by then;
// listing the parts as the first base ensures that.
class SosPickerShot : private SosPickerParts, public SOSExplorer {
public:
    SosPickerShot() : SOSExplorer(&loggedIn)
    {
        setPrompt(QStringLiteral("Select VSS project containing \n/home/ann/blinky/blinky.kvp"));
        list()->QTreeWidget::expandAll();
        for (QTreeWidgetItemIterator it(list()); *it; ++it)
            if (projectItemPath(*it) == QLatin1String("$/Blinky"))
                list()->setCurrentItem(*it);
    }
};

}  // namespace

KV_SHOT(vssPicker, "scc-vss-picker") { return new VssPickerShot; }

KV_SHOT(sosServer, "scc-sos-server")
{
    return new SOSServerDialog(nullptr, QStringLiteral("sos.example.org"), QStringLiteral("8888"));
}

KV_SHOT(sosPicker, "scc-sos-picker") { return new SosPickerShot; }

KV_SHOTS_MAIN()
