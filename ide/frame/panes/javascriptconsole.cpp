#include "ide/frame/panes/javascriptconsole.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>

#include <memory>

#include "core/base/hexception.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/consolewidget.h"
#include "ide/frame/panes/panetools.h"
#include "script/escontext.h"

namespace {

JavaScriptConsoleWindow::ScriptObjectInstaller& installer()
{
    static JavaScriptConsoleWindow::ScriptObjectInstaller hook;
    return hook;
}

const QString kPrompt = QStringLiteral(">");

}  // namespace

void JavaScriptConsoleWindow::setScriptObjectInstaller(ScriptObjectInstaller hook) { installer() = std::move(hook); }

JavaScriptConsoleWindow::JavaScriptConsoleWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_javascript_console_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    log = new ConsoleWidget(this);
    layout->addWidget(log);
    setFocusProxy(log);
    log->installEventFilter(this);
    connect(log, &ConsoleWidget::inputReady, this, &JavaScriptConsoleWindow::inputReady);
    log->appendLine(QStringLiteral("Brackwen JavaScript Interpreter v1.0.0\n"));
    log->appendLine(tr("Each line runs in one lasting context: what it defines stays for the next.\n\n"));
    log->startInput(kPrompt);
}

JavaScriptConsoleWindow::~JavaScriptConsoleWindow() { delete interpreter; }

void JavaScriptConsoleWindow::deleteContext()
{
    delete interpreter;
    interpreter = nullptr;
}

QString JavaScriptConsoleWindow::shown(const ESValue& value, bool* threw)
{
    *threw = false;
    try {
        return interpreter->toString(value, 10);
    } catch (const ESException& e) {
        // A toString of the script's own that throws.
        *threw = true;
        const ESValue thrown = e.value;
        ESRootScope keep(interpreter);
        keep.add(thrown);
        try {
            return interpreter->toString(thrown, 10);
        } catch (const ESException&) {
            return QString();
        }
    }
}

void JavaScriptConsoleWindow::inputReady(const QString& text)
{
    try {
        if (!interpreter) {
            interpreter = ESContext::create();
            if (installer())
                installer()(interpreter);
        }
        const ESCompletion done = interpreter->evaluate(text);
        ESRootScope keep(interpreter);
        keep.add(done.value);
        bool threw = false;
        if (done.kind == ESCompletion::Throw) {
            if (interpreter->hasPrototype(interpreter->errorPrototype(ESErrorKind::Error), done.value)) {
                const ESValue message = interpreter->getProperty(done.value.object, ESAtom::intern("message"));
                keep.add(message);
                log->appendLine(shown(message, &threw) + QLatin1Char('\n'));
            } else {
                log->appendLine(tr("Uncaught exception: ") + shown(done.value, &threw) + QLatin1Char('\n'));
            }
        } else if (!done.value.isUndefined()) {
            const QString result = shown(done.value, &threw);
            log->appendLine((threw ? tr("Uncaught exception: ") : QString()) + result + QLatin1Char('\n'));
        }
    } catch (const HException& e) {
        log->appendLine(QString::fromStdString(e.message) + QLatin1Char('\n'));
    } catch (const ESFatalError& e) {
        log->appendLine(e.text + QLatin1Char('\n'));
    } catch (const ESException&) {
        log->appendLine(tr("Uncaught exception: ") + QLatin1Char('\n'));
    }
    log->startInput(kPrompt);
}

QMenu* JavaScriptConsoleWindow::makeContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "javascript-console-menu");
    log->populateContextMenu(menu);
    if (!log->historyIsEmpty()) {
        menu->addSeparator();
        log->addHistoryMenu(menu);
    }
    dropMenuShortcuts(menu);
    return menu;
}

bool JavaScriptConsoleWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == log && event->type() == QEvent::ContextMenu) {
        std::unique_ptr<QMenu> menu(makeContextMenu());
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
