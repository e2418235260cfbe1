// Pictures of the option pages, the property grid and the common widgets and dialogs, each in a
// fixed state, for ./dev shots.
#include <QComboBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "core/qt/property.h"
#include "core/settings/environment_settings.h"
#include "ide/editors/source/sourceexpansioneditor.h"
#include "ide/frame/base/findinterface.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/colorwidgets.h"
#include "ide/options/confirmdialog.h"
#include "ide/options/editorpages.h"
#include "ide/options/environmentoptionsdialog.h"
#include "ide/options/finddialog.h"
#include "ide/options/fontdialog.h"
#include "ide/options/pathlistedit.h"
#include "ide/options/propertieschooser.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/options/shortcutbar.h"
#include "ide/options/testsupport/pane_options.h"
#include "ide/options/testsupport/property_fixture.h"
#include "ide/options/testsupport/tabgroup_pages.h"
#include "ide/frame/varneltoolbar.h"
#include "ide/options/toolconfiguredialog.h"
#include "testsupport/shots.h"

namespace {

// Dock windows and tool bars for the workspace page to list, made once.
void defineDockWindows()
{
    static QWidget output, explorer;
    static QMainWindow host;
    static VarnelToolBar build(&host, "build-tool-bar"), debug(&host, "debug-tool-bar");
    output.setWindowTitle(QStringLiteral("Output"));
    explorer.setWindowTitle(QStringLiteral("Project Explorer"));
    build.setWindowTitle(QStringLiteral("Build"));
    debug.setWindowTitle(QStringLiteral("Debug"));
    EnvironmentSettings* s = EnvironmentSettings::instance();
    s->defineDockWindow(&explorer, 0, true, false, false);
    s->defineDockWindow(&output, 3, true, true, false);
    s->defineDockWindow(&build, 0, true, false, false);
    s->defineDockWindow(&debug, 0, false, true, false);
}

// A widget that owns what a shot made besides its widgets (property values, a find target).
template <class T>
class Holding : public QWidget {
public:
    std::unique_ptr<T> held;
};

// Properties of each kind the grid shows, in four categories.
struct SampleProperties : PropertyFixture {
    SampleProperties()
    {
        add(4, "Build", "Output Directory", "$(ProjectDir)/Debug");
        add(0, "Build", "Optimize", "Yes");
        add(12, "Build", "Optimization Level", "Level 2", false, {"None", "Level 1", "Level 2"});
        addRange("Build", "Stack Size", 16, 4096, QString(), "256");
        add(2, "Memory", "Start Address", "0x1100");
        add(13, "Editor", "Highlight Colour", "#ffcc00");
        add(14, "Editor", "Listing Font", QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold).toString());
        add(8, "Build", "Include Directories", "$(ProjectDir)/include;/usr/lib/msp430/include");
        add(5, "", "Linker Script", "lnk430.xcl", true);
        add(4, "Memory", "Device", "MSP430F149")->setReadOnly(true);
    }
};

QWidget* grid(bool grouped)
{
    auto* owner = new Holding<SampleProperties>;
    owner->held = std::make_unique<SampleProperties>();
    owner->setWindowTitle(grouped ? QStringLiteral("Properties (grouped)") : QStringLiteral("Properties"));
    auto* box = new QVBoxLayout(owner);
    auto* view = new PropertyListView(owner);
    box->addWidget(view);
    owner->resize(380, 300);
    view->header()->resizeSection(0, 170);
    if (grouped)
        view->setPropertiesGrouped(owner->held->list.get(), nullptr);
    else
        view->setProperties(owner->held->list.get(), nullptr);
    QTimer::singleShot(150, view, [view, grouped] {
        QTreeWidgetItemIterator it(view);
        for (; *it; ++it)
            if ((*it)->text(0) == (grouped ? QLatin1String("Optimization Level") : QLatin1String("Output Directory")))
                view->setCurrentItem(*it);
    });
    return owner;
}

// The options dialog on one page: its name made of the page path.
void registerDialogShots()
{
    const char* const pages[] = {
        "Environment/Appearance",   "Environment/Behavior",     "Environment/Projects",
        "Environment/Printing",     "Environment/Workspaces",   "Text Editor/General",
        "Text Editor/More...",      "Text Editor/Even More...", "Tools/Symbol Browser",
        "Languages/(Default)",      "Languages/C and C++",      "Languages/Java",
        "Languages/Assembly language", "Text Editor/Code Templates", "Text Editor/Color Schemes",
        "Debugging/General",        "Debugging/Data Display",   "Source Control/General",
        "Source Control/SourceOffSite", "Source Control/CVS",   "Debugging/Target",
        "Tools/Terminal Emulator"};
    static std::vector<QByteArray> names;
    for (const char* page : pages) {
        QString name = QStringLiteral("options-dialog-") + QString::fromLatin1(page).toLower();
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        while (name.endsWith(QLatin1Char('-')))
            name.chop(1);
        names.push_back(name.toLatin1());
        const QString path = QString::fromLatin1(page);
        shots::table().push_back({names.back().constData(), [path]() -> QWidget* {
                                      EnvironmentSettings* s = EnvironmentSettings::instance();
                                      definePaneOptions(s);
                                      defineDockWindows();
                                      installSourceExpansionEditor();
                                      // A root with a password, which the page shows masked.
                                      s->findOption(QStringLiteral("Environment/Source Code Control/CVSExecutable"))
                                          ->setValueText(QStringLiteral("/usr/bin/cvs"));
                                      s->findOption(QStringLiteral("Environment/Source Code Control/CVSRoot"))
                                          ->setValueText(QStringLiteral(":pserver:bob:secret@cvs.example.org:/cvsroot"));
                                      auto* d = new KelvaneEnvironmentOptionsDialog;
                                      d->move(20, 20);
                                      d->showPage(path);
                                      // A template chosen, so that its expansion shows.
                                      if (auto* templates = qobject_cast<EditorCodeTemplateOptions*>(
                                              d->pageStack()->currentWidget()))
                                          templates->templateList()->setCurrentItem(
                                              templates->templateList()->topLevelItem(1));
                                      return d;
                                  },
                                  {}});
    }
}
const bool dialogShots = (registerDialogShots(), true);

// A find target that finds nothing.
class NothingToFind : public FindInterface {
public:
    bool find(const QRegularExpression&, bool, bool) override { return false; }
};

}  // namespace

KV_SHOT(gridFlat, "property-grid-flat") { return grid(false); }
KV_SHOT(gridGrouped, "property-grid-grouped") { return grid(true); }

KV_SHOT(fontDialog, "font-dialog-fixed-pitch")
{
    auto* d = new FontDialog(true);
    d->setWindowTitle(QStringLiteral("Select Font"));
    d->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    return d;
}

KV_SHOT(colourPopup, "colour-popup")
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Colour"));
    window->resize(240, 260);
    auto* button = new ColorPushButton(QColor(51, 102, 255), window);
    button->move(10, 10);
    QTimer::singleShot(150, button, [button] { button->popup()->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return window;
}

KV_SHOT(find, "find-dialog")
{
    EnvironmentSettings::instance()->textEditorFindHistory()->setValue(QStringList{"msp430_init", "WDTCTL"});
    static NothingToFind target;
    return new FindDialog(&target);
}

KV_SHOT(confirm, "confirm-dialog")
{
    PropertyValue* option = EnvironmentSettings::instance()->textEditorConfirmModifiedFileReload();
    return new ConfirmDialog(QStringLiteral("Reload File"),
                             QStringLiteral("main.c has been modified outside the editor.\nReload it?"),
                             QStringLiteral("Display this warning next time"), option);
}

KV_SHOT(pathList, "path-list-editor")
{
    auto* d = new PropertyPathEditDialog;
    d->setWindowTitle(QStringLiteral("Include Directories"));
    d->pathList()->setLabelText(QStringLiteral("&Paths:"));
    d->pathList()->setPaths({"$(ProjectDir)/include", "/usr/lib/msp430/include", "../common"});
    return d;
}

KV_SHOT(chooser, "properties-chooser")
{
    auto* owner = new Holding<SampleProperties>;
    owner->held = std::make_unique<SampleProperties>();
    owner->setWindowTitle(QStringLiteral("Properties Chooser"));
    auto* box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new PropertiesChooserDialog(owner, owner->held->list.get()));
    owner->resize(380, 360);
    return owner;
}

KV_SHOT(tabBar, "tab-bar-squeezed")
{
    auto* group = new VarnelTabGroup;
    group->setWindowTitle(QStringLiteral("Tabs"));
    for (const char* caption : {"Project Explorer", "Properties", "Output", "Watch 1", "Locals", "Registers",
                                "Memory", "Call Stack", "Breakpoints", "Disassembly"})
        addPage(group, QString::fromLatin1(caption));
    group->setCurrentPage(2);
    group->resize(300, 60);
    return group;
}

KV_SHOT(shortcutBar, "shortcut-bar-scrolled")
{
    auto* bar = new QTqShortcutBar;
    bar->setWindowTitle(QStringLiteral("Favorites"));
    auto* links = new QTqShortcutPane(bar);
    links->setCaption(QStringLiteral("&Favorites"));
    auto* help = new QTqShortcutPane(bar);
    help->setCaption(QStringLiteral("&Help"));
    for (int i = 1; i <= 16; ++i) {
        auto* l = new PixmapLabel;
        l->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
        l->setText(QStringLiteral("Example project %1").arg(i));
        l->setLink(QStringLiteral("file:example%1").arg(i));
        links->container()->addWidget(l);
    }
    bar->resize(200, 260);
    QTimer::singleShot(150, bar, [links] {
        QMetaObject::invokeMethod(links->container(), "scrollDown");
        QMetaObject::invokeMethod(links->container(), "scrollDown");
    });
    return bar;
}

KV_SHOT(toolFile, "tool-dialog-file")
{
    auto* d = new ToolConfigureDialog;
    d->applyComboTextChanged(QStringLiteral("File"));
    return d;
}

KV_SHOT(toolProject, "tool-dialog-project")
{
    auto* d = new ToolConfigureDialog;
    d->m_applyCombo->setCurrentIndex(1);
    d->applyComboTextChanged(QStringLiteral("Project"));
    return d;
}

KV_SHOTS_MAIN()
