/*
 * Decides from a URL's text what kind of target it names, and finds the help topic that a focused
 * widget belongs to. dispatchOfLink tests the protocol from linkProtocol first and falls back on
 * completeExtension, so the order of its tests settles the result. setObjectNameKeepingHelp and
 * contextHelpUrl share one widget property: the first saves a help name there before a rename, the
 * second reads it while walking up the parents. writePackageFileRows recurses through a DOM tree
 * and appends HTML rows to the caller's map.
 */
#include "ide/app/helplinks.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "core/qt/macroexpander.h"

QString linkProtocol(const QString& url)
{
    const int at = url.indexOf(QLatin1String("://"));
    if (at <= 0)
        return QString();
    for (int i = 0; i < at; ++i) {
        const QChar c = url.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != QLatin1Char('.'))
            return QString();
    }
    return url.left(at);
}

QString completeExtension(const QString& path)
{
    QString p = path;
    const int hash = p.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        p.truncate(hash);
    // Directories are cut off first so that a dot in one does not count: "v1.2/a.tar.gz#x" gives
    // "tar.gz".
    const int slash = qMax(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    const QString name = p.mid(slash + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

namespace {

QString againstInstallation(const QString& path, const QString& installationDirectory)
{
    // An empty path stays empty instead of turning into the installation directory itself.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return installationDirectory + QLatin1Char('/') + path;
}

}  // namespace

LinkDispatch dispatchOfLink(const QString& url, const QString& installationDirectory)
{
    if (url.isEmpty())
        return {};
    const QString protocol = linkProtocol(url);
    if (protocol == QLatin1String("vw")) {
        if (url == QLatin1String("vw://open-new"))
            return {LinkKind::NewProject, QString()};
        if (url == QLatin1String("vw://open-existing"))
            return {LinkKind::OpenSolutionDialog, QString()};
        return {LinkKind::OpenPath, url.mid(5)};
    }
    if (protocol == QLatin1String("action")) {
        QString name = url.mid(9);
        name.remove(QLatin1Char('/'));
        name.remove(QLatin1Char('\\'));
        return {LinkKind::Action, name};
    }
    if (protocol == QLatin1String("project"))
        return {LinkKind::Project, againstInstallation(url.mid(10), installationDirectory)};
    // Only http and https match in any case; the protocols above must be in lower case. They are
    // tested before the extension so that a web address ending in .html still goes to the external
    // browser.
    const QString lower = protocol.toLower();
    if (lower == QLatin1String("http") || lower == QLatin1String("https"))
        return {LinkKind::External, url};
    const QString extension = completeExtension(url);
    if (protocol == QLatin1String("dynamic") || extension == QLatin1String("htm") || extension == QLatin1String("html"))
        return {LinkKind::HelpPage, url};
    if (extension == QLatin1String("kvp"))
        return {LinkKind::Solution, againstInstallation(url, installationDirectory)};
    return {LinkKind::File, url};
}

bool linkRunsCommands(LinkKind kind)
{
    switch (kind) {
    case LinkKind::NewProject:
    case LinkKind::OpenSolutionDialog:
    case LinkKind::OpenPath:
    case LinkKind::Action:
    case LinkKind::Project: return true;
    // A kind added to LinkKind counts as running nothing until it is listed above.
    default: return false;
    }
}

int increasedTextSize(int size)
{
    switch (size) {
    case 6: return 7;
    case 7: return 8;
    case 10: return 12;
    case 12: return 6;
    // Size 8 steps to 10 here, and so does a size outside the list.
    default: return 10;
    }
}

int decreasedTextSize(int size)
{
    switch (size) {
    case 6: return 12;
    case 7: return 6;
    case 10: return 8;
    case 12: return 10;
    default: return 7;
    }
}

QString contextHelpUrl(const QWidget* focus, const QString& base)
{
    QString anchor;
    // With base "help", a focused "#list" inside "#pane" inside "$watch" gives
    // "help/watch.htm#list". An anchor found without a topic above it is dropped.
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        const QVariant kept = w->property(kHelpNameProperty);
        const QString name = kept.isValid() ? kept.toString() : w->objectName();
        if (name.startsWith(QLatin1Char('#'))) {
            if (anchor.isEmpty())
                anchor = name;
        } else if (name.startsWith(QLatin1Char('$'))) {
            return base + QLatin1Char('/') + name.mid(1) + QStringLiteral(".htm") + anchor;
        }
    }
    return base;
}

void setObjectNameKeepingHelp(QWidget* widget, const QString& name)
{
    // Read before the rename overwrites it. Renaming again from a plain name leaves the property
    // alone, so the help name survives.
    const QString own = widget->objectName();
    if (own.startsWith(QLatin1Char('$')) || own.startsWith(QLatin1Char('#')))
        widget->setProperty(kHelpNameProperty, own);
    widget->setObjectName(name);
}

void writePackageFileRows(QDomNode node, QMap<QString, QString>& rows, const QString& category)
{
    QString current = category;
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement e = node.toElement();
        if (e.isNull())
            continue;
        if (e.tagName() == QLatin1String("file")) {
            MacroExpander expander;
            const QString path =
                MacroExpander::expand(expander.globalMacros(true), e.attribute(QStringLiteral("file_name")));
            QString kind = current;
            if (kind.isEmpty()) {
                if (path.endsWith(QLatin1String(".kvp")))
                    kind = QStringLiteral("Solution Files");
                else if (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html")))
                    kind = QStringLiteral("Documentation");
                else
                    kind = QStringLiteral("ZZ");  // sorts last; shown as "Other Files"
            }
            rows[kind] += QStringLiteral("<tr><td><a href=\"") +
                          QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toHtmlEscaped() + QStringLiteral("\">") +
                          e.attribute(QStringLiteral("title")).toHtmlEscaped() + QStringLiteral("</a></td></tr>");
        } else if (e.tagName() == QLatin1String("group")) {
            // The title holds for the group's children and for the siblings after it, until the
            // next group at this level.
            current = e.attribute(QStringLiteral("title"));
        }
        writePackageFileRows(e.firstChild(), rows, current);
    }
}
