#pragma once
// The installer's view of this system: where things go and the few programs it runs.
//
// Scope: root installs for the whole system, anyone else for themselves; nobody is refused. The
// root prefix (KV_SETUP_ROOT, for staged installs and tests) makes a system install below it, for
// root and anyone else, and comes before every system path; the user's places come from HOME and
// the XDG variables. Nothing here changes anything.
#include <QString>
#include <QStringList>

namespace installsystem {

// The variable that names the root prefix.
inline constexpr const char* kRootPrefixVariable = "KV_SETUP_ROOT";

// Root installs for the whole system; so does a staged install (a prefix is set), for anyone.
bool isSystemScope();
// The prefix as an absolute, clean path; empty when none is set.
QString rootPrefix();
// A prefix is set: the install stays below it and starts nothing that acts on this system.
bool isStaged();
// An absolute system path below the prefix ("/etc" is "<prefix>/etc"; "/" is the prefix itself).
QString systemPath(const QString& absolute);

QString osRootDirectory();        // "/" or the prefix
QString osDirectory();            // <root>/etc
QString programFilesDirectory();  // <root>/opt, or ~/.local/opt for a user
QString homeDirectory();
// XDG places: the variable when it holds an absolute path, else the default below the home folder.
QString configHome();
QString dataHome();
QStringList dataDirectories();    // XDG_DATA_DIRS, else /usr/local/share and /usr/share

// Where the desktop keeps what the installer writes, by scope.
QString settingsDirectory();        // <root>/etc/xdg, or the user's configuration home
QString applicationsDirectory();    // <root>/usr/local/share/applications, or <data home>/applications
QString desktopDirectoriesDirectory();
QString mergedMenusDirectory();     // <settings>/menus/applications-merged
QString mimeDirectory();            // <root>/usr/local/share/mime, or <data home>/mime
QString mimeAppsListPath();         // <settings>/mimeapps.list
// Every folder a desktop entry id is looked up in, first the one we write to.
QStringList applicationLookupDirectories();

// The bit the items' system masks are matched against: a system install answers as the NT family
// does (the device rule applies), a user install as the DOS family (it drops out).
int osVersionBit();
inline constexpr int kNtFamilyMask = 0x78;

// The system's text for an error number, trimmed, without a final full stop.
QString errorText(int error);

// Runs a program of the system (found in PATH) with the arguments and waits for it, at most
// kSystemToolTimeoutMs. Empty when it ran and exited with 0; otherwise why not: "not found",
// "exited with status N" followed by what it wrote on standard error, if anything.
QString runTool(const QStringList& words);
// Whether a program of that name is in PATH.
bool hasTool(const QString& name);

}  // namespace installsystem
