#pragma once
// The JavaScript Console pane: a console in front of the script engine. Every entered line runs in
// one interpreter context that lives until deleteContext(), so what one line defines the next one
// sees; the result, a thrown error's message or an engine fault is printed before the next prompt.
// The main window puts its script objects into each new context through the installer.
#include <QWidget>

#include <functional>

class ConsoleWidget;
class ESContext;
class QMenu;
struct ESValue;

class JavaScriptConsoleWindow : public QWidget {
    Q_OBJECT
public:
    using ScriptObjectInstaller = std::function<void(ESContext*)>;

    explicit JavaScriptConsoleWindow(QWidget* parent = nullptr);
    ~JavaScriptConsoleWindow() override;

    ConsoleWidget* console() const { return log; }
    ESContext* context() const { return interpreter; }
    // The pane's context menu as it shows at the mouse; the caller owns it.
    QMenu* makeContextMenu();

    // The main window's hook (none: the engine's own objects only).
    static void setScriptObjectInstaller(ScriptObjectInstaller installer);

public Q_SLOTS:
    void deleteContext();
    void inputReady(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text of a value; a conversion that throws gives the thrown value's text, or nothing.
    QString shown(const ESValue& value, bool* threw);

    ConsoleWidget* log;
    ESContext* interpreter = nullptr;
};
