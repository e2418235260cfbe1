#pragma once
// What the option pages ask of the main window: which workspace is current and opening a file in
// its editor. The main window installs itself; without one the editing workspace is current and
// nothing is opened.
#include <QString>

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    // 1 editing, 2 debug, 4 full screen.
    virtual int workspace() const = 0;
    // Opens the file in the editor its type asks for.
    virtual void openFile(const QString& path, bool flag, int modificationState) = 0;
};

void setOptionsHost(OptionsHost* host);  // null: none
OptionsHost* optionsHost();
