#pragma once
// The IDE's start-up: the fixed order in which every long-lived object is made, from the layout
// file to the shown main window, and the main loop. buildIde makes everything but runs no loop, so
// that tests and benchmarks start the same IDE the program does.
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class EnvironmentSettings;
class GUIBuilder;
class HelpSystem;
class IdeHosts;
class QWidget;
class VarnelScriptSystem;
class VarnelWindow;

struct Ide {
    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<VarnelScriptSystem> scripts;
    QPointer<VarnelWindow> window;
    QPointer<HelpSystem> help;
    QPointer<QWidget> buildLog;
    // The debugger's and the targets' view of the IDE, taken away before the main window goes.
    std::unique_ptr<IdeHosts> hosts;
    // Makes the main window: the product's (ide/kelvane), or a product layer of the tests.
    std::function<VarnelWindow*()> makeWindow;
    // Shows the splash while it builds (the program does; the tests need not).
    bool showSplash = false;
    Ide();
    ~Ide();
};

// The dock windows of start-up, in their order: caption, command, registry name.
struct DockWindowRow {
    const char* caption;
    const char* command;
    const char* registryName;
};
const std::vector<DockWindowRow>& dockWindowRows();

// Reads the layout file (false when it cannot be read: nothing else is made), then makes the main
// window, its dock windows, help, scripts and targets, builds menus and tool bars, wires the
// commands, opens the solution the arguments name (or the last one), restores the layout and
// picks the tip of the day. `arguments` are the program's, its own path first.
bool buildIde(Ide& ide, const QStringList& arguments);

// The text of the current start-up step on the splash; nothing when no splash is showing.
void startupSplashMessage(const QString& text);

// The tip of the day to show: none stored gives 0; the stored number again on the stored day, the
// next one on any other.
int tipOfTheDay(const QString& storedDate, int storedIndex, const QString& today);

// The program: single instance, start-up, the guarded main loop; the exit status. `makeWindow`
// makes the product's main window.
int kelvaneMain(int argc, char** argv, std::function<VarnelWindow*()> makeWindow);
