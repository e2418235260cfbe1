#pragma once
// "action" links: a link of the scheme "action" names a command, which the main window fires through
// the table. Only pages the user may trust fire commands: pages under the installation's html folder,
// however the page was reached (a file URL or a plain path, with "..", symbolic links or "\"
// separators), and pages the IDE writes itself. A link on any other page (a web page, a file
// elsewhere, a preview of the user's own document) fires nothing.
#include <QString>

// Where the page that holds a link came from.
struct LinkPage {
    QString url;             // the page's URL or path, as the view holds it (a "#" part may follow)
    bool generated = false;  // the IDE wrote the page's text itself
};

// The internal name an "action" link names: its text after the scheme's nine characters
// ("action://"), with every "/" and "\" removed; empty when the link is of another scheme.
QString actionLinkName(const QString& link);

// Whether links on the page may fire commands, with `htmlDirectory` the installation's html folder.
bool pageMayFireCommands(const LinkPage& page, const QString& htmlDirectory);

// The command the link fires from that page: its name when the link is an "action" link and the page
// may fire commands, else empty (an empty name fires nothing).
QString commandOfLink(const QString& link, const LinkPage& page, const QString& htmlDirectory);
