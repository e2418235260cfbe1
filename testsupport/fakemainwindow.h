#pragma once
// A stand-in for the IDE's main window, for the frame's tests, shots, benchmarks and fuzz targets
// and for the later panes' tests: it implements MainWindowServices over real widgets, records every
// call it gets in `calls`, and installs itself as the program's main window while it lives.
//
// Its central widget is laid out as the main window's: the seven dock sites in splitters (three
// at the left, three at the right, one below the documents) and the editor tab group holding the
// documents; tool windows are added to a site with addToolWindow.
//
// Documents are the doubles of editdoubles.h: openTextFile and openHTMLFile load a real code editor,
// openBinaryFile makes a binary editor double, openFile picks by extension (".bin" binary, ".map" a
// document of no session kind, anything else text). A file already open is brought forward. The
// class pair FakeMainWindow : FakeVarnelWindow carries session properties on both levels, the
// second being the stop class, so that the session writes the main window's own classes only.
#include <QFileInfo>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>

#include "core/settings/environment_settings.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varnelfloatingwindow.h"
#include "ide/frame/varneltabgroup.h"
#include "testsupport/editdoubles.h"

// Outside any namespace: a Qt class's name is its element name in the session file.

// The main window's general properties kept in the session.
class FakeVarnelWindow : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration MEMBER buildConfiguration)
    Q_PROPERTY(QString activeProject MEMBER activeProject)
    Q_PROPERTY(QString fileDialogInitialDirectory MEMBER fileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter MEMBER fileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath MEMBER debugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap MEMBER debugSearchFileMap)
public:
    using QMainWindow::QMainWindow;

    QString buildConfiguration;
    QString activeProject;
    QString fileDialogInitialDirectory;
    QString fileDialogDefaultFilter;
    QStringList debugSearchPath;
    QStringList debugSearchFileMap;
};

class FakeMainWindow : public FakeVarnelWindow, public MainWindowServices {
    Q_OBJECT
    Q_PROPERTY(QString autoConnectTarget MEMBER autoConnectTarget)
    Q_PROPERTY(uint autoConnectCapabilities MEMBER autoConnectCapabilities)
    Q_PROPERTY(bool haltTimerA MEMBER haltTimerA)
public:
    FakeMainWindow()
    {
        setObjectName(QStringLiteral("main-window"));
        auto* columns = new QSplitter(Qt::Horizontal, this);
        auto* left = new QSplitter(Qt::Vertical, columns);
        auto* centre = new QSplitter(Qt::Vertical, columns);
        auto* right = new QSplitter(Qt::Vertical, columns);
        editorGroup = new VarnelTabGroup(centre, "editor group");
        editorGroup->setFrameStyle(QFrame::Box | QFrame::Plain);
        editorGroup->setMargin(2);
        editorGroup->setCloseButton(true);
        editorGroup->setEditorGroup(true);
        const char* const names[] = {"TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
                                     "TopRight", "MiddleRight", "BottomRight"};
        for (int i = 0; i < 7; ++i) {
            QSplitter* column = i < 3 ? left : i == 3 ? centre : right;
            sites[i] = new VarnelDockSite(i == 3 ? Qt::Horizontal : Qt::Vertical, column, names[i]);
            sites[i]->installEventFilter(this);
            connect(sites[i], &VarnelDockSite::dockedWidget, this, [this](VarnelDockSite* site, QWidget* page) {
                calls << QStringLiteral("dockedWidget ") + site->objectName() + QLatin1Char(' ') + caption(page);
            });
            connect(sites[i], &VarnelDockSite::undockedWidget, this, [this](VarnelDockSite* site, QWidget* page) {
                calls << QStringLiteral("undockedWidget ") + site->objectName() + QLatin1Char(' ') + caption(page);
            });
        }
        columns->setStretchFactor(1, 1);
        centre->setStretchFactor(0, 1);
        left->hide();
        right->hide();
        setCentralWidget(columns);
        resize(900, 640);
        setMainWindowServices(this);
    }
    ~FakeMainWindow() override
    {
        if (mainWindowServices() == this)
            setMainWindowServices(nullptr);
    }

    // A side column shows while one of its sites does, so that the splitter gives it room.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            if (auto* site = qobject_cast<VarnelDockSite*>(watched); site && site != sites[3]) {
                QWidget* column = site->parentWidget();
                bool any = false;
                for (VarnelDockSite* s : sites)
                    any |= s->parentWidget() == column && !s->isHidden();
                column->setVisible(any);
            }
        return FakeVarnelWindow::eventFilter(watched, e);
    }

    // ---- MainWindowServices
    QWidget* mainWindow() override { return this; }
    const char* sessionStopClass() const override { return "FakeVarnelWindow"; }

    VarnelDockSite* dockSite(int index) override { return index >= 0 && index < 7 ? sites[index] : nullptr; }
    // As the main window does: each parent is shown, a site expanded, a tab group shows the page on
    // the way up (raised when asked).
    void showToolWindow(QWidget* window, bool raise) override
    {
        calls << QStringLiteral("showToolWindow ") + caption(window) + (raise ? QStringLiteral(" raised") : QString());
        QWidget* below = nullptr;
        QWidget* belowThat = nullptr;
        for (QWidget* w = window; w && w != this; belowThat = below, below = w, w = w->parentWidget()) {
            if (auto* site = qobject_cast<VarnelDockSite*>(w))
                site->expandDock();
            if (auto* group = qobject_cast<VarnelTabGroup*>(w); group && below == group->pageStack())
                group->showPage(belowThat, raise);
            w->show();
        }
    }
    void focusToolWindow(QWidget* window) override
    {
        calls << QStringLiteral("focusToolWindow ") + caption(window);
        if (!window)
            return;
        showToolWindow(window, true);
        window->setFocus();
        if (documents.contains(window))
            setActive(window);
    }
    void slideToolWindow(QWidget* window) override { calls << QStringLiteral("slideToolWindow ") + caption(window); }
    void floatClosed(VarnelFloatingWindow* window) override
    {
        calls << QStringLiteral("floatClosed ") + caption(window ? window->page() : nullptr);
    }

    int workspace() const override { return currentWorkspace; }
    EnvironmentSettings::WindowOptions& workspaceSettings() override
    {
        return EnvironmentSettings::instance()->dockVisibilities(currentWorkspace);
    }
    bool isHiding() const override { return hiding; }

    QList<QWidget*> visibleToolWindows() override
    {
        QList<QWidget*> out;
        // Shown in its dock, whether the main window itself shows or not.
        for (QWidget* w : toolWindows)
            if (w && w->isVisibleTo(this))
                out << w;
        return out;
    }
    QList<QWidget*> editorWidgets() override
    {
        QList<QWidget*> out;
        for (const QPointer<QWidget>& w : documents)
            if (w)
                out << w.data();
        return out;
    }
    QList<Edit*> openEditors() override
    {
        QList<Edit*> out;
        for (QWidget* w : editorWidgets())
            if (auto* e = dynamic_cast<Edit*>(w); e && !w->windowTitle().isEmpty())
                out << e;
        return out;
    }
    Edit* activeEdit() override { return active ? dynamic_cast<Edit*>(active.data()) : nullptr; }
    CodeEdit* activeCodeEdit(bool fallback) override
    {
        if (auto* code = qobject_cast<CodeEdit*>(active.data()))
            return code;
        return fallback ? qobject_cast<CodeEdit*>(lastCodeEdit.data()) : nullptr;
    }
    void activateEditor(Edit* edit) override
    {
        auto* w = dynamic_cast<QWidget*>(edit);
        calls << QStringLiteral("activateEditor ") + caption(w);
        setActive(w);
        if (w)
            editorGroup->showPage(w, true);
    }
    Edit* findEditor(const Path& path) override
    {
        for (Edit* e : openEditors())
            if (e->fileName() == path)
                return e;
        return nullptr;
    }

    Edit* openFile(const Path& path, bool addToRecentFiles, Edit::ModState state) override
    {
        calls << QStringLiteral("openFile ") + path.nativePath();
        const QString suffix = QFileInfo(path.nativePath()).suffix();
        if (suffix == QLatin1String("bin"))
            return open<frametest::BinaryEditDouble>(path, addToRecentFiles, state);
        if (suffix == QLatin1String("map"))
            return open<frametest::EditDouble>(path, addToRecentFiles, state);
        return openSource(path, SessionEditor::TextEditor, state);
    }
    Edit* openTextFile(const Path& path, bool, Edit::ModState state, const QPixmap&) override
    {
        calls << QStringLiteral("openTextFile ") + path.nativePath();
        return openSource(path, SessionEditor::TextEditor, state);
    }
    Edit* openHTMLFile(const Path& path, bool, Edit::ModState state, const QPixmap&) override
    {
        calls << QStringLiteral("openHTMLFile ") + path.nativePath();
        return openSource(path, SessionEditor::HtmlEditor, state);
    }
    Edit* openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state) override
    {
        calls << QStringLiteral("openBinaryFile ") + path.nativePath();
        return open<frametest::BinaryEditDouble>(path, addToRecentFiles, state);
    }
    Edit* newUntitledEditor(const QString& namePattern) override
    {
        auto* e = new frametest::SourceEditDouble(SessionEditor::TextEditor, 0, this);
        e->setCaption(QString(namePattern).replace(QLatin1String("%1"), QString::number(++untitled)));
        addDocument(e);
        return e;
    }

    QStringList fileFilters(int) const override { return filters; }
    QString filterNameFor(const QString& extension) const override
    {
        for (const QString& f : filters) {
            const int bar = f.indexOf(QLatin1Char('|'));
            if (f.mid(bar + 1).split(QLatin1Char(';')).contains(extension))
                return f.left(bar);
        }
        return QStringLiteral("Other Files");
    }
    QPixmap fileTypeIcon(const QString& path) const override
    {
        return typeIcons.value(QFileInfo(path).suffix().toLower());
    }
    QString installationDirectory() const override { return installation; }

    void registerObject(QObject* object, const QString& name) override
    {
        registered.insert(name, object);
        calls << QStringLiteral("registerObject ") + name;
    }
    void statusMessage(int kind, const QString& text) override
    {
        messages << QString::number(kind) + QLatin1Char(' ') + text;
    }
    void addOutputLogWithStatus(QWidget* log, const QString& title) override
    {
        outputLogs.insert(title, log);
        calls << QStringLiteral("addOutputLogWithStatus ") + title;
    }
    void clearCallFrames() override { calls << QStringLiteral("clearCallFrames"); }

    // ---- What the tests arrange
    // A document window of the main window, in opening order, a page of the editor group; the first
    // becomes active.
    void addDocument(QWidget* w)
    {
        documents << w;
        editorGroup->addTab(w);
        editorGroup->showPage(w, true);
        if (!active)
            setActive(w);
    }
    void setActive(QWidget* w)
    {
        active = w;
        if (qobject_cast<CodeEdit*>(w))
            lastCodeEdit = w;
    }
    // A tool window docked in the site at that position, its tab shown or not (and then shown
    // later through showToolWindow).
    void addToolWindow(QWidget* w, int site = MainWindowServices::TopLeft, bool shown = true)
    {
        toolWindows << w;
        sites[site]->insertTab(w, -1, shown);
        if (shown) {
            sites[site]->tabGroup()->showPage(w, true);
            sites[site]->show();
        }
    }
    // A page with a caption and a size, as a tool window would be.
    static QWidget* makePage(const QString& title)
    {
        auto* page = new QWidget;
        page->setWindowTitle(title);
        page->resize(200, 150);
        return page;
    }

    VarnelDockSite* sites[7] = {};
    VarnelTabGroup* editorGroup = nullptr;

    QStringList calls;
    QStringList messages;
    QHash<QString, QObject*> registered;
    QHash<QString, QWidget*> outputLogs;
    QList<QPointer<QWidget>> documents;
    QList<QPointer<QWidget>> toolWindows;
    QPointer<QWidget> active;
    QPointer<QWidget> lastCodeEdit;
    int currentWorkspace = EnvironmentSettings::EditingWorkspace;
    bool hiding = false;
    int untitled = 0;
    QString installation = QStringLiteral("/usr/lib/kelvane");
    QStringList filters{QStringLiteral("C Source Files|c"), QStringLiteral("C/C++ Header Files|h;hpp"),
                        QStringLiteral("Assembler Source Files|s43;asm"), QStringLiteral("Source Files|c;cpp;s43;asm"),
                        QStringLiteral("Text Files|txt")};
    // The file-type table's icons by lower-case extension.
    QHash<QString, QPixmap> typeIcons;
    QString autoConnectTarget;
    uint autoConnectCapabilities = 0;
    bool haltTimerA = false;

private:
    static QString caption(QWidget* w) { return w ? w->windowTitle() : QStringLiteral("(none)"); }

    QWidget* openWidget(const Path& path)
    {
        if (Edit* e = findEditor(path)) {
            auto* w = dynamic_cast<QWidget*>(e);
            setActive(w);
            return w;
        }
        return nullptr;
    }
    template <class Document>
    Edit* open(const Path& path, bool, Edit::ModState state)
    {
        return openMade(path, state, [this] { return new Document(Path(), this); });
    }
    Edit* openSource(const Path& path, SessionEditor::Kind kind, Edit::ModState state)
    {
        return openMade(path, state, [this, kind] {
            auto* e = new frametest::SourceEditDouble(kind, 0, this);
            e->resize(600, 400);
            return e;
        });
    }
    template <class Make>
    Edit* openMade(const Path& path, Edit::ModState state, Make make)
    {
        if (QWidget* w = openWidget(path))
            return dynamic_cast<Edit*>(w);
        auto* e = make();
        if (!e->load(path)) {
            delete e;
            return nullptr;
        }
        e->setDocumentState(state, false);
        addDocument(e);
        setActive(e);
        return e;
    }
};
