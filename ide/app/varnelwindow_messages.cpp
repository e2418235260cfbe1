// The main window's reports (status bar, error box, Output panes), whether the IDE may exit or
// close its solution, its reactions to changed options, the option dialogs and the "Varnel" script
// object.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include <algorithm>
#include <memory>

#include "buildsystem/diagnostics.h"
#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/app/docklayout.h"
#include "ide/app/varnelapplication.h"
#include "ide/app/varnelwindow.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/disassemblyview.h"
#include "ide/editors/base/colorscheme.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/actions/guiregistry.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/textlogwidget.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/progresslabel.h"
#include "ide/options/environmentoptionsdialog.h"
#include "ide/options/toolconfiguredialog.h"
#include "ide/projectui/projectwindow.h"
#include "ide/script/varnelscriptsystem.h"
#include "script/esclass.h"

namespace {

const QString kTargetLog = QStringLiteral("&Target Log");

OutputWindow* outputWindow() { return qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow"))); }

// Connects a log's signal to the receiver when the log has it: logs of several kinds come here.
void connectIfPresent(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    const QByteArray normal = QMetaObject::normalizedSignature(signal + 1);
    if (sender->metaObject()->indexOfSignal(normal.constData()) >= 0)
        QObject::connect(sender, signal, receiver, slot);
}

// ---- The "Varnel" script object

#define VARNEL_METHODS(M) M(Delay, 1, Prototype) M(SetError, 1, Prototype)
enum class VarnelMethod { VARNEL_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kVarnelMethods[] = {VARNEL_METHODS(ES_METHOD_ROW)};

// Longest stretch a script's wait goes without looking at its run's bounds.
constexpr uint32_t kDelayCheckMilliseconds = 50;

class VarnelScriptClass : public ESClass {
public:
    VarnelScriptClass() : ESClass("Varnel") {}

    void install(ESContext* c)
    {
        ESObject* prototype = c->newObject(c->objectPrototype, c->objectClass);
        esDefineMethods(c, prototype, "Varnel", ESPlace::Prototype, kVarnelMethods, this);
        c->putProperty(c->global, 2, ESAtom::intern("Varnel"), ESValue::makeObject(c->newObject(prototype, this)));
    }

    void call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args) override
    {
        switch (static_cast<VarnelMethod>(f->methodNumber)) {
        case VarnelMethod::Delay: {
            const uint32_t milliseconds = c->toUint32(args[0]);
            args[0] = ESValue();
            delay(c, milliseconds);
            return;
        }
        case VarnelMethod::SetError: {
            const QString text = c->toString(args[0], 10);
            // Ends the run with the text: a script that catches it stops at its next step.
            c->interrupt(text);
            c->throwErrorMessage(ESErrorKind::Error, text);
        }
        }
    }

private:
    // Waits in short stretches, each ended early by Stop; between them the run's own poll decides
    // whether it may go on, so a run without events still meets its time bound.
    static void delay(ESContext* c, uint32_t milliseconds)
    {
        auto* scripts = dynamic_cast<VarnelScriptSystem*>(ScriptSystem::current());
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const qint64 left = qint64(milliseconds) - clock.elapsed();
            if (left <= 0)
                return;
            const auto stretch = uint32_t(std::min<qint64>(left, kDelayCheckMilliseconds));
            if (scripts) {
                if (!scripts->delay(stretch))
                    return;
            } else {
                QThread::msleep(stretch);
            }
            if (!c->poll() || c->interrupted())
                return;
        }
    }
};

}  // namespace

// ---- Messages

void VarnelWindow::showMessage(const QString& text) { statusMessage(PlainMessage, text); }
void VarnelWindow::showError(const QString& text) { statusMessage(ErrorMessage, text); }
void VarnelWindow::showWarning(const QString& text) { statusMessage(WarningMessage, text); }
void VarnelWindow::showNote(const QString& text) { statusMessage(NoteMessage, text); }

void VarnelWindow::displayError(const QString& text)
{
    // The progress of the operation that failed ends with it.
    if (progress) {
        delete progress.data();
        progressOperation.clear();
    }
    if (statusBar()->isVisible() && EnvironmentSettings::instance()->option(OptionId::errorDisplayMode)->intValue() != 0) {
        status->error(QString(text).replace(QStringLiteral("<p>"), QStringLiteral(" ")));
        return;
    }
    errorBoxOpen = true;
    showMessageBox(this, QMessageBox::Critical, QStringLiteral("Kelvane"), text, QMessageBox::Ok);
    errorBoxOpen = false;
}

// ---- Output logs

void VarnelWindow::addOutputLog(QWidget* log, const QString& title)
{
    if (!log)
        return;
    if (OutputWindow* output = outputWindow())
        output->addPane(title, log);
    if (auto* build = qobject_cast<BuildLog*>(log)) {
        // The IDE's build log tells its host, the window, itself. A diagnostic counts its lines from
        // 1, the editor's caret from 0.
        if (build->host() != this)
            connect(build, &BuildLog::locateResult, this,
                    [this](const DiagnosticData& d) { navigateTo(d.path, std::max(d.line - 1, 0), d.column); });
        connect(this, &VarnelWindow::fileLinesChanged, build, &BuildLog::fileLinesChanged);
    }
    connectIfPresent(log, SIGNAL(message(QString)), this, SLOT(showMessage(QString)));
}

void VarnelWindow::addOutputLogWithStatus(QWidget* log, const QString& title)
{
    if (!log)
        return;
    addOutputLog(log, title);
    connectIfPresent(log, SIGNAL(error(QString)), status, SLOT(error(QString)));
    connectIfPresent(log, SIGNAL(warning(QString)), status, SLOT(warning(QString)));
    connectIfPresent(log, SIGNAL(note(QString)), status, SLOT(note(QString)));
}

void VarnelWindow::appendTargetLog(const QString&)
{
    if (targetLogPane)
        return;
    targetLogPane = new BuildLog(this, "target-load-log");
    addOutputLog(targetLogPane, kTargetLog);
}

void VarnelWindow::noteSourceControl(const QString& text)
{
    if (!sourceControlLogPane) {
        sourceControlLogPane = new ::OutputLog(this, "source-control-log");
        addOutputLog(sourceControlLogPane, QStringLiteral("&Source Control"));
    }
    sourceControlLogPane->append(text);
    showNote(text);
}

TextLogSink* VarnelWindow::outputPane(const QString& name)
{
    OutputWindow* output = outputWindow();
    if (!output)
        return nullptr;
    const QString key = QStringLiteral("output-pane ") + name;
    auto* pane = output->findChild<TextLogWidget*>(key);
    if (!pane) {
        pane = new TextLogWidget(output, key.toLatin1().constData());
        output->addPane(name, pane);
    }
    // What the caller writes there is for the user to see.
    output->showPane(name);
    showWindow(output, false);
    return pane;
}

void VarnelWindow::showTargetLog()
{
    OutputWindow* output = outputWindow();
    if (!output)
        return;
    output->showPane(kTargetLog);
    showWindow(output, true);
}

void VarnelWindow::logMenuAboutToShow()
{
    logMenu->clear();
    OutputWindow* output = outputWindow();
    if (!output)
        return;
    const QStringList names = output->paneNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = logMenu->addAction(names.at(i));
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(output->isCurrentPane(names.at(i)));
        connect(item, &QAction::triggered, this, [this, i] { logWindowSelected(i); });
    }
}

void VarnelWindow::logWindowSelected(int id)
{
    const QList<QAction*> items = logMenu->actions();
    OutputWindow* output = outputWindow();
    if (!output || id < 0 || id >= items.size())
        return;
    output->showPane(items.at(id)->text());
    showWindow(output, true);
}

// ---- Options

void VarnelWindow::settingChanged(const QString& key)
{
    if (key.startsWith(QStringLiteral("Environment/Show Contents While Sizing"))) {
        const bool opaque = EnvironmentSettings::instance()->option(OptionId::showContentsWhileSizing)->boolValue();
        dock->setOpaqueResize(opaque);
    }
    if (key == QStringLiteral("Environment/Large Icons")) {
        const int extent = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
        const bool large = EnvironmentSettings::instance()->option(OptionId::largeIcons)->boolValue();
        for (QToolBar* bar : findChildren<QToolBar*>())
            bar->setIconSize(large ? QSize(32, 32) : QSize(extent, extent));
    }
    if (key.startsWith(QStringLiteral("Environment/Workspace")))
        updateWindowVisibilities();
    // The bar and its panes.
    statusBarSettingChanged(key);
    if (key.startsWith(QStringLiteral("Environment/Full Path In Title Bar")))
        updateGUI(nullptr);
    if (key.startsWith(QStringLiteral("Environment/General/Interface Style")))
        interfaceChanged();
    if (key == QStringLiteral("Text Editor/Color Scheme"))
        updateColorScheme();
    if (key == QStringLiteral("Text Editor/Backup File Depth"))
        Edit::setBackupFileDepth(EnvironmentSettings::instance()->option(OptionId::textEditorBackupFileDepth)->intValue());
    if (key.startsWith(QStringLiteral("Environment/Debugger/Disassembly")))
        if (auto* disassembly =
                dynamic_cast<DisassemblyCodeEdit*>(findCodeEditor(Path(QStringLiteral("disassembly")), 2)))
            disassembly->rebuild();
}

void VarnelWindow::updateColorScheme()
{
    const CodeEditColorScheme scheme =
        CodeEditColorScheme::fromString(EnvironmentSettings::instance()->option(OptionId::textEditorColorScheme)->stringListValue());
    TextLogWidget::setDefaultColors(QColor(), scheme.selection);
}

EnvironmentOptionsDialog* VarnelWindow::createEnvironmentOptionsDialog() { return new EnvironmentOptionsDialog(this); }

void VarnelWindow::viewEnvironmentOptionsDialog(const QString& page)
{
    const std::unique_ptr<EnvironmentOptionsDialog> dialog(createEnvironmentOptionsDialog());
    dialog->setWindowIcon(QIcon());
    // No page: the one that was current at the last OK.
    if (page.isNull())
        dialog->showLastPage();
    else
        dialog->showPage(page);
    // Before any OK there is no last page: the first one.
    if (QTreeWidget* tree = dialog->pageTree(); !tree->currentItem() && tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    dialog->exec();
}

void VarnelWindow::viewEditorProperties() { viewEnvironmentOptionsDialog(QStringLiteral("Text Editor/General")); }

void VarnelWindow::toolOptionsClicked() { viewEnvironmentOptionsDialog(QString()); }

void VarnelWindow::toolConfigureClicked()
{
    ToolConfigureDialog dialog(this);
    dialog.exec();
}

// ---- The script object

void VarnelWindow::installScriptObjects(ESContext* context)
{
    static VarnelScriptClass varnel;
    varnel.install(context);
}
