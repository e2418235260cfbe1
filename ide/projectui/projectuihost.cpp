/*
 * Keeps one pointer per neighbour interface for the whole program; the setters replace it without
 * deleting the previous object, so ownership stays with the installer.
 */
#include "ide/projectui/projectuihost.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

ProjectUiHost* host = nullptr;
PropertiesPane* pane = nullptr;
BuildInformation* information = nullptr;
DebugWindows* windows = nullptr;
DesktopOpener* opener = nullptr;

class DesktopServicesOpener : public DesktopOpener {
public:
    bool openDirectory(const QString& directory) override
    {
        // An empty directory answers false without asking the desktop.
        return !directory.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(directory));
    }
};

}  // namespace

void setProjectUiHost(ProjectUiHost* h) { host = h; }
ProjectUiHost* projectUiHost() { return host; }
void setPropertiesPane(PropertiesPane* p) { pane = p; }
PropertiesPane* propertiesPane() { return pane; }
void setBuildInformation(BuildInformation* d) { information = d; }
BuildInformation* buildInformation() { return information; }
void setDebugWindows(DebugWindows* w) { windows = w; }
DebugWindows* debugWindows() { return windows; }
void setDesktopOpener(DesktopOpener* o) { opener = o; }

DesktopOpener* desktopOpener()
{
    // Created on the first call and kept until exit. Installing null brings this fallback back, so
    // callers always get an opener.
    static DesktopServicesOpener desktop;
    return opener ? opener : &desktop;
}
