#pragma once
// What the help browser does with a URL, decided from its text alone: which protocol it names,
// where a path in it points, and the browser's text sizes. The main window's showURL acts on the
// decision; links clicked on a page run commands only when the page is one of the installed help
// set or one the IDE wrote (ide/actions/actionlinks.h).
#include <QDomNode>
#include <QMap>
#include <QString>

class QWidget;

enum class LinkKind {
    NewProject,         // vw://open-new
    OpenSolutionDialog, // vw://open-existing
    OpenPath,           // vw://<path>
    Action,             // action://<command>
    Project,            // project://<solution>
    External,           // http and https: the external browser
    HelpPage,           // dynamic://, .htm and .html
    Solution,           // a .kvp path
    File,               // any other text
    Nothing             // empty text
};

struct LinkDispatch {
    LinkKind kind = LinkKind::Nothing;
    // The path, command name or URL the kind acts on.
    QString target;
};

// The URL's protocol: the letters before "://" ("" for a plain path, which is a local file).
QString linkProtocol(const QString& url);
// Everything after the first full stop of the file name of a path or URL (its anchor dropped).
QString completeExtension(const QString& path);
// The decision of showURL for a URL; relative solution paths are taken against the installation.
LinkDispatch dispatchOfLink(const QString& url, const QString& installationDirectory);
// Whether a link of this kind runs a command or opens something by itself.
bool linkRunsCommands(LinkKind kind);

// The browser's text sizes in points: 6, 7, 8, 10, 12; a step past either end wraps.
int increasedTextSize(int size);
int decreasedTextSize(int size);

// Context help: the topic the focus chain names ("$topic" ends the walk, the nearest "#anchor"
// supplies the anchor): base + "/" + topic + ".htm" + anchor; the base alone when no widget names
// a topic. A widget's kept help name (below) counts before its object name.
QString contextHelpUrl(const QWidget* focus, const QString& base);
// Names the widget, keeping a help name ("$topic" or "#anchor") it gave itself in the property
// kHelpNameProperty, so that a window named for the registry and the layout still finds its page.
inline constexpr char kHelpNameProperty[] = "helpName";
void setObjectNameKeepingHelp(QWidget* widget, const QString& name);

// The rows of one package's file table of the installed-packages page, by category, from the
// "file" and "group" elements at and after `node` (and below them); titles are escaped and links
// are file URLs of the expanded paths.
void writePackageFileRows(QDomNode node, QMap<QString, QString>& rows, const QString& category);
